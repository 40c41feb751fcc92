#include "api/news/ATNewsClasses.h"

#include "kit/base/ClassRegistry.h"

#include "api/news/ATNewsListFacade.h"
#include "api/news/ATNewsBodyFacade.h"
#include "api/news/ATNewsReplyListFacade.h"
#include "api/news/ATNewsAddReplyFacade.h"
#include "api/news/ATNewsAddReplyLightFacade.h"
#include "api/news/ATNewsDelReplyFacade.h"
#include "api/news/ATNewsSearchFacade.h"
#include "api/news/ATNewsCheatsFacade.h"
#include "api/news/ATNewsModel.h"
#include "api/news/ATNewsAndSellModel.h"
#include "api/news/ATNewsListModel.h"
#include "api/news/ATNewsBodyModel.h"
#include "api/news/ATNewsReplyListModel.h"
#include "api/news/ATNewsReplyModel.h"
#include "api/news/ATNewsSearchModel.h"

void ATNewsClasses::registerAll() {
    kit::registerClass<ATNewsModel>();
    kit::registerClass<ATNewsAndSellModel>();
    kit::registerClass<ATNewsListModel>();
    kit::registerClass<ATNewsBodyModel>();
    kit::registerClass<ATNewsReplyListModel>();
    kit::registerClass<ATNewsReplyModel>();
    kit::registerClass<ATNewsSearchModel>();
    resultClassName<ATNewsListResult>();
    resultClassName<ATNewsBodyResult>();
    resultClassName<ATNewsReplyListResult>();
    resultClassName<ATNewsAddReplyResult>();
    resultClassName<ATNewsAddReplyLightResult>();
    resultClassName<ATNewsDelReplyResult>();
    resultClassName<ATNewsSearchResult>();
    resultClassName<ATNewsCheatsResult>();
}

const char* ATNewsClasses::registered(const char* resultClass) {
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
