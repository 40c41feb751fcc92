#include "api/goods/ATGoodsClasses.h"

#include "kit/base/ClassRegistry.h"

#include "api/goods/ATGoodsDetailInfoFacade.h"
#include "api/goods/ATGoodsMyFacade.h"
#include "api/goods/ATGoodsHotListFacade.h"
#include "api/goods/ATGoodsFollowFacade.h"
#include "api/goods/ATGoodsWantFacade.h"
#include "api/goods/ATGoodsDelWantFacade.h"
#include "api/goods/ATGoodsDelPossessFacade.h"
#include "api/goods/ATGoodsAddCoverFacade.h"
#include "api/goods/ATGoodsScoreFacade.h"
#include "api/goods/ATGoodsDelScoreFacade.h"
#include "api/goods/ATGoodsReplyFacade.h"
#include "api/goods/ATGoodsAddReplyFacade.h"
#include "api/goods/ATGoodsDelReplyFacade.h"
#include "api/goods/ATGoodsReplyLightFacade.h"
#include "api/goods/ATGoodsSearchFacade.h"
#include "api/goods/ATGoodsModel.h"
#include "api/goods/ATGoodsBrandsModel.h"
#include "api/goods/ATGoodsListModel.h"
#include "api/goods/ATGoodsFollowListModel.h"
#include "api/goods/ATGoodsFollowModel.h"
#include "api/goods/ATGoodsDetailModel.h"
#include "api/goods/ATGoodsLabelListModel.h"
#include "api/goods/ATScoreModel.h"
#include "api/goods/ATGoodsScoreReplyListModel.h"
#include "api/goods/ATGoodsScoreReplyModel.h"
#include "api/goods/ATGoodsSearchModel.h"
#include "api/goods/ATGoodsBrandsSearchModel.h"

void ATGoodsClasses::registerAll() {
    kit::registerClass<ATGoodsModel>();
    kit::registerClass<ATGoodsBrandsModel>();
    kit::registerClass<ATGoodsListModel>();
    kit::registerClass<ATGoodsFollowListModel>();
    kit::registerClass<ATGoodsFollowModel>();
    kit::registerClass<ATGoodsDetailModel>();
    kit::registerClass<ATGoodsLabelListModel>();
    kit::registerClass<ATScoreModel>();
    kit::registerClass<ATGoodsScoreReplyListModel>();
    kit::registerClass<ATGoodsScoreReplyModel>();
    kit::registerClass<ATGoodsSearchModel>();
    kit::registerClass<ATGoodsBrandsSearchModel>();
    resultClassName<ATGoodsDetailInfoResult>();
    resultClassName<ATGoodsMyResult>();
    resultClassName<ATGoodsHotListResult>();
    resultClassName<ATGoodsFollowResult>();
    resultClassName<ATGoodsWantResult>();
    resultClassName<ATGoodsDelWantResult>();
    resultClassName<ATGoodsDelPossessResult>();
    resultClassName<ATGoodsAddCoverResult>();
    resultClassName<ATGoodsScoreResult>();
    resultClassName<ATGoodsDelScoreResult>();
    resultClassName<ATGoodsReplyResult>();
    resultClassName<ATGoodsAddReplyResult>();
    resultClassName<ATGoodsDelReplyResult>();
    resultClassName<ATGoodsReplyLightResult>();
    resultClassName<ATGoodsSearchResult>();
}

const char* ATGoodsClasses::registered(const char* resultClass) {
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
