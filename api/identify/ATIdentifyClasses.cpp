/*
 * Gathers the identify group's models and results in one place and registers them on first use.
 * registered is the entry point: it makes sure registerAll has run, then returns the class name it
 * was given. A class that joins the group needs its header, its instantiation and its line in
 * registerAll.
 */
#include "api/identify/ATIdentifyClasses.h"

#include "kit/base/ClassRegistration.h"

#include "api/identify/ATIdentifyCenterFacade.h"
#include "api/identify/ATIdentifyMyFacade.h"
#include "api/identify/ATIdentifyDetailFacade.h"
#include "api/identify/ATIdentifyAddFacade.h"
#include "api/identify/ATIdentifyEditFacade.h"
#include "api/identify/ATIdentifyReplyFacade.h"
#include "api/identify/ATIdentifyDelReplyFacade.h"
#include "api/identify/ATIdentifyLightFacade.h"
#include "api/identify/ATIdentifyGetReportFacade.h"
#include "api/identify/ATIdentifyGuideFacade.h"
#include "api/identify/ATIdentifyResetTimeFacade.h"
#include "api/identify/ATIdentifyRestraintFacade.h"
#include "api/identify/ATIdentifyResultsQuestionedFacade.h"
#include "api/identify/ATIdentifyUnlockFacade.h"
#include "api/identify/ATIdentifyModel.h"
#include "api/identify/ATIdentifyCenterModel.h"
#include "api/identify/ATIdentifyDetailModel.h"
#include "api/identify/ATIdentifyReplyModel.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyModel>();
// Explicit instantiation emits each lookup in this translation unit and needs the complete type,
// hence the includes of all the facades and models above.
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyCenterModel>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyDetailModel>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyReplyModel>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyCenterResult>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyMyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyDetailResult>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyAddResult>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyEditResult>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyDelReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyLightResult>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyGetReportResult>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyGuideResult>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyResetTimeResult>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyRestraintResult>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyResultsQuestionedResult>();
template const kit::ClassInfo* kit::classInfoOf<ATIdentifyUnlockResult>();

void ATIdentifyClasses::registerAll()
{
    // Models are registered directly with the kit.
    kit::registerClass<ATIdentifyModel>();
    kit::registerClass<ATIdentifyCenterModel>();
    kit::registerClass<ATIdentifyDetailModel>();
    kit::registerClass<ATIdentifyReplyModel>();
    // Results go through resultClassName instead; whatever it may return is not used here.
    resultClassName<ATIdentifyCenterResult>();
    resultClassName<ATIdentifyMyResult>();
    resultClassName<ATIdentifyDetailResult>();
    resultClassName<ATIdentifyAddResult>();
    resultClassName<ATIdentifyEditResult>();
    resultClassName<ATIdentifyReplyResult>();
    resultClassName<ATIdentifyDelReplyResult>();
    resultClassName<ATIdentifyLightResult>();
    resultClassName<ATIdentifyGetReportResult>();
    resultClassName<ATIdentifyGuideResult>();
    resultClassName<ATIdentifyResetTimeResult>();
    resultClassName<ATIdentifyRestraintResult>();
    resultClassName<ATIdentifyResultsQuestionedResult>();
    resultClassName<ATIdentifyUnlockResult>();
}

// The name passed in comes back unchanged, so a caller can wrap it in this call and still use it
// as the class name.
const char* ATIdentifyClasses::registered(const char* resultClass)
{
    // A local static is initialised once, even when several threads arrive together, and the comma
    // expression turns the void call into a bool. Nothing run by registerAll may call registered,
    // since re-entering this initialisation is undefined behaviour.
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
