/*
 * Registers the model and result classes of the sell group and compiles their lookups. Each facade
 * constructor names ATSellClasses together with its result class. The first call to registered
 * runs registerAll, and every call returns the name it was given. A new class of this group needs
 * its include, an instantiation and a line in registerAll.
 */
#include "api/sell/ATSellClasses.h"

#include "kit/base/ClassRegistration.h"

#include "api/sell/ATSellListFacade.h"
#include "api/sell/ATSellRemindFacade.h"
#include "api/sell/ATSellDetailFacade.h"
#include "api/sell/ATSellStatusFacade.h"
#include "api/sell/ATSellReplyFacade.h"
#include "api/sell/ATSellAddReplyFacade.h"
#include "api/sell/ATSellDelReplyFacade.h"
#include "api/sell/ATSellLightFacade.h"
#include "api/sell/ATSellModel.h"
#include "api/sell/ATSellListModel.h"
#include "api/sell/ATSellDetailModel.h"
#include "api/sell/ATSellReplyListModel.h"
#include "api/sell/ATSellReplyModel.h"
#include "api/sell/ATSellCalendarModel.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATSellModel>();
// An explicit instantiation needs the complete class, which the includes above supply, and may be
// defined only once in the program.
template const kit::ClassInfo* kit::classInfoOf<ATSellListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATSellDetailModel>();
template const kit::ClassInfo* kit::classInfoOf<ATSellReplyListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATSellReplyModel>();
template const kit::ClassInfo* kit::classInfoOf<ATSellCalendarModel>();
template const kit::ClassInfo* kit::classInfoOf<ATSellListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATSellRemindResult>();
template const kit::ClassInfo* kit::classInfoOf<ATSellDetailResult>();
template const kit::ClassInfo* kit::classInfoOf<ATSellStatusResult>();
template const kit::ClassInfo* kit::classInfoOf<ATSellReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATSellAddReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATSellDelReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATSellLightResult>();

void ATSellClasses::registerAll()
{
    // Models go through registerClass, results through resultClassName.
    kit::registerClass<ATSellModel>();
    kit::registerClass<ATSellListModel>();
    kit::registerClass<ATSellDetailModel>();
    kit::registerClass<ATSellReplyListModel>();
    kit::registerClass<ATSellReplyModel>();
    // No result of this group has this model as its payload, so it is listed here by itself.
    kit::registerClass<ATSellCalendarModel>();
    resultClassName<ATSellListResult>();
    resultClassName<ATSellRemindResult>();
    resultClassName<ATSellDetailResult>();
    resultClassName<ATSellStatusResult>();
    resultClassName<ATSellReplyResult>();
    resultClassName<ATSellAddReplyResult>();
    resultClassName<ATSellDelReplyResult>();
    resultClassName<ATSellLightResult>();
}

const char* ATSellClasses::registered(const char* resultClass)
{
    // A function-local static is initialized once, even when threads race to the first call. If
    // registerAll threw, the next call would run it again.
    static const bool once = (registerAll(), true);
    (void)once;
    // The name comes back unchanged, so a caller can wrap it in this call and have registration
    // done first.
    return resultClass;
}
