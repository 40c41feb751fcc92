#include "api/trend/ATTrendClasses.h"

#include "kit/base/ClassRegistry.h"

#include "api/trend/ATTrendListFacade.h"
#include "api/trend/ATTrendHotListFacade.h"
#include "api/trend/ATTrendHotCategoryListFacade.h"
#include "api/trend/ATTrendDetailFacade.h"
#include "api/trend/ATTrendMoreRecommendFacade.h"
#include "api/trend/ATTrendAddFacade.h"
#include "api/trend/ATTrendAddFavFacade.h"
#include "api/trend/ATTrendDelFavFacade.h"
#include "api/trend/ATTrendDelFacade.h"
#include "api/trend/ATTrendAddReplyFacade.h"
#include "api/trend/ATTrendDelReplyFacade.h"
#include "api/trend/ATTrendLightFacade.h"
#include "api/trend/ATTrendFavListFacade.h"
#include "api/trend/ATTrendTopicFacade.h"
#include "api/trend/ATTrendTopicListFacade.h"
#include "api/trend/ATTrendStickersFacade.h"
#include "api/trend/ATTrendVoteFacade.h"
#include "api/trend/ATTrendModel.h"
#include "api/trend/ATImageModel.h"
#include "api/trend/ATTagModel.h"
#include "api/trend/ATTrendCoterieModel.h"
#include "api/trend/ATTrendReplyModel.h"
#include "api/trend/ATTrendDetailModel.h"
#include "api/trend/ATTrendListModel.h"
#include "api/trend/ATTrendsEntryModel.h"
#include "api/trend/ATEntryModel.h"
#include "api/trend/ATVoteModel.h"
#include "api/trend/ATVoteOptionModel.h"
#include "api/trend/ATMoreRecommendListModel.h"
#include "api/trend/ATTrendHotModel.h"
#include "api/trend/ATTrendHotCategoryModel.h"
#include "api/trend/ATTopicHotModel.h"
#include "api/trend/ATTrendHotListModel.h"
#include "api/trend/ATTopicsModel.h"
#include "api/trend/ATTopicsActivityModel.h"
#include "api/trend/ATTopicListModel.h"
#include "api/trend/ATTopicTrendListModel.h"
#include "api/trend/ATTrendDetailReplyModel.h"
#include "api/trend/ATStickersSortListModel.h"
#include "api/trend/ATStickersSortModel.h"
#include "api/trend/ATStickersModel.h"
#include "api/trend/ATEntryIdentifyModel.h"
#include "api/trend/ATReplyLightMsgModel.h"

void ATTrendClasses::registerAll() {
    kit::registerClass<ATTrendModel>();
    kit::registerClass<ATImageModel>();
    kit::registerClass<ATTagModel>();
    kit::registerClass<ATTrendCoterieModel>();
    kit::registerClass<ATTrendReplyModel>();
    kit::registerClass<ATTrendDetailModel>();
    kit::registerClass<ATTrendListModel>();
    kit::registerClass<ATTrendsEntryModel>();
    kit::registerClass<ATEntryModel>();
    kit::registerClass<ATVoteModel>();
    kit::registerClass<ATVoteOptionModel>();
    kit::registerClass<ATMoreRecommendListModel>();
    kit::registerClass<ATTrendHotModel>();
    kit::registerClass<ATTrendHotCategoryModel>();
    kit::registerClass<ATTopicHotModel>();
    kit::registerClass<ATTrendHotListModel>();
    kit::registerClass<ATTopicsModel>();
    kit::registerClass<ATTopicsActivityModel>();
    kit::registerClass<ATTopicListModel>();
    kit::registerClass<ATTopicTrendListModel>();
    kit::registerClass<ATTrendDetailReplyModel>();
    kit::registerClass<ATStickersSortListModel>();
    kit::registerClass<ATStickersSortModel>();
    kit::registerClass<ATStickersModel>();
    kit::registerClass<ATEntryIdentifyModel>();
    kit::registerClass<ATReplyLightMsgModel>();
    resultClassName<ATTrendListResult>();
    resultClassName<ATTrendHotListResult>();
    resultClassName<ATTrendHotCategoryListResult>();
    resultClassName<ATTrendDetailResult>();
    resultClassName<ATTrendMoreRecommendResult>();
    resultClassName<ATTrendAddResult>();
    resultClassName<ATTrendAddFavResult>();
    resultClassName<ATTrendDelFavResult>();
    resultClassName<ATTrendDelResult>();
    resultClassName<ATTrendAddReplyResult>();
    resultClassName<ATTrendDelReplyResult>();
    resultClassName<ATTrendLightResult>();
    resultClassName<ATTrendFavListResult>();
    resultClassName<ATTrendTopicResult>();
    resultClassName<ATTrendTopicListResult>();
    resultClassName<ATTrendStickersResult>();
    resultClassName<ATTrendVoteResult>();
}

const char* ATTrendClasses::registered(const char* resultClass) {
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
