#include "api/room/ATRoomClasses.h"

#include "kit/base/ClassRegistry.h"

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

void ATRoomClasses::registerAll() {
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

const char* ATRoomClasses::registered(const char* resultClass) {
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
