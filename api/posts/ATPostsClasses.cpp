#include "api/posts/ATPostsClasses.h"

#include "kit/base/ClassRegistry.h"

#include "api/posts/ATPostsListFacade.h"
#include "api/posts/ATPostsDetailFacade.h"
#include "api/posts/ATPostsMoreRecommendFacade.h"
#include "api/posts/ATPostsAddFacade.h"
#include "api/posts/ATPostsAddReplyFacade.h"
#include "api/posts/ATPostsDelFacade.h"
#include "api/posts/ATPostsDelReplyFacade.h"
#include "api/posts/ATPostsFavFacade.h"
#include "api/posts/ATPostsDelFavFacade.h"
#include "api/posts/ATPostsLightFacade.h"
#include "api/posts/ATPostsModel.h"
#include "api/posts/ATPostsReplyModel.h"
#include "api/posts/ATPostsDetailModel.h"
#include "api/posts/ATPostsListModel.h"

void ATPostsClasses::registerAll() {
    kit::registerClass<ATPostsModel>();
    kit::registerClass<ATPostsReplyModel>();
    kit::registerClass<ATPostsDetailModel>();
    kit::registerClass<ATPostsListModel>();
    resultClassName<ATPostsListResult>();
    resultClassName<ATPostsDetailResult>();
    resultClassName<ATPostsMoreRecommendResult>();
    resultClassName<ATPostsAddResult>();
    resultClassName<ATPostsAddReplyResult>();
    resultClassName<ATPostsDelResult>();
    resultClassName<ATPostsDelReplyResult>();
    resultClassName<ATPostsFavResult>();
    resultClassName<ATPostsDelFavResult>();
    resultClassName<ATPostsLightResult>();
}

const char* ATPostsClasses::registered(const char* resultClass) {
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
