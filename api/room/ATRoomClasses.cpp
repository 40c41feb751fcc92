/*
 * Compiles the class lookups for the room models and results, and registers those classes on the
 * first call to registered. The explicit instantiations come first, then registerAll walks the
 * same twenty-two classes, nine models and thirteen results. A function-local static in registered
 * makes sure the walk is completed once, before any name is handed back.
 */
#include "api/room/ATRoomClasses.h"

#include "kit/base/ClassRegistration.h"

#include "api/room/ATRoomDetailFacade.h"
#include "api/room/ATRoomSmallFacade.h"
#include "api/room/ATRoomAttentionFacade.h"
#include "api/room/ATRoomDelAttentionFacade.h"
#include "api/room/ATRoomApplyFacade.h"
#include "api/room/ATRoomSolveFacade.h"
#include "api/room/ATRoomSolveQueueFacade.h"
#include "api/room/ATRoomRewardAppendFacade.h"
#include "api/room/ATRoomRewardFacade.h"
#include "api/room/ATRoomRewardTopFacade.h"
#include "api/room/ATRoomSolveListFacade.h"
#include "api/room/ATRoomSolveDetailFacade.h"
#include "api/room/ATRoomCloseSolveFacade.h"
#include "api/room/ATRoomDetailModel.h"
#include "api/room/ATRoomModel.h"
#include "api/room/ATStreamModel.h"
#include "api/room/ATGiftModel.h"
#include "api/room/ATSolveModel.h"
#include "api/room/ATSolveQueueModel.h"
#include "api/room/ATSolveListModel.h"
#include "api/room/ATRewardTopListModel.h"
#include "api/room/ATRewardTopModel.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATRoomDetailModel>();
// An explicit instantiation needs the complete class, so the header of each model and result is
// included above. The same instantiation may be defined only once in the whole program, so these
// lines must not be repeated in another source.
template const kit::ClassInfo* kit::classInfoOf<ATRoomModel>();
template const kit::ClassInfo* kit::classInfoOf<ATStreamModel>();
template const kit::ClassInfo* kit::classInfoOf<ATGiftModel>();
template const kit::ClassInfo* kit::classInfoOf<ATSolveModel>();
template const kit::ClassInfo* kit::classInfoOf<ATSolveQueueModel>();
template const kit::ClassInfo* kit::classInfoOf<ATSolveListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATRewardTopListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATRewardTopModel>();
template const kit::ClassInfo* kit::classInfoOf<ATRoomDetailResult>();
template const kit::ClassInfo* kit::classInfoOf<ATRoomSmallResult>();
template const kit::ClassInfo* kit::classInfoOf<ATRoomAttentionResult>();
template const kit::ClassInfo* kit::classInfoOf<ATRoomDelAttentionResult>();
template const kit::ClassInfo* kit::classInfoOf<ATRoomApplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATRoomSolveResult>();
template const kit::ClassInfo* kit::classInfoOf<ATRoomSolveQueueResult>();
template const kit::ClassInfo* kit::classInfoOf<ATRoomRewardAppendResult>();
template const kit::ClassInfo* kit::classInfoOf<ATRoomRewardResult>();
template const kit::ClassInfo* kit::classInfoOf<ATRoomRewardTopResult>();
template const kit::ClassInfo* kit::classInfoOf<ATRoomSolveListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATRoomSolveDetailResult>();
template const kit::ClassInfo* kit::classInfoOf<ATRoomCloseSolveResult>();

// Registers the nine models first and then the thirteen results. A class added to the
// instantiations above but left out here would be compiled without being registered by this group.
void ATRoomClasses::registerAll()
{
    kit::registerClass<ATRoomDetailModel>();
    kit::registerClass<ATRoomModel>();
    kit::registerClass<ATStreamModel>();
    kit::registerClass<ATGiftModel>();
    kit::registerClass<ATSolveModel>();
    kit::registerClass<ATSolveQueueModel>();
    kit::registerClass<ATSolveListModel>();
    kit::registerClass<ATRewardTopListModel>();
    kit::registerClass<ATRewardTopModel>();
    resultClassName<ATRoomDetailResult>();
    resultClassName<ATRoomSmallResult>();
    resultClassName<ATRoomAttentionResult>();
    resultClassName<ATRoomDelAttentionResult>();
    resultClassName<ATRoomApplyResult>();
    resultClassName<ATRoomSolveResult>();
    resultClassName<ATRoomSolveQueueResult>();
    resultClassName<ATRoomRewardAppendResult>();
    resultClassName<ATRoomRewardResult>();
    resultClassName<ATRoomRewardTopResult>();
    resultClassName<ATRoomSolveListResult>();
    resultClassName<ATRoomSolveDetailResult>();
    resultClassName<ATRoomCloseSolveResult>();
}

// Returns the pointer it was given, untouched and unchecked; the argument plays no part in the
// registration, so any first caller registers the whole group.
const char* ATRoomClasses::registered(const char* resultClass)
{
    // registerAll returns void, so the comma operator supplies the true that initialises the flag.
    // If registerAll threw, the static would stay uninitialised and the next call would run it
    // again.
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
