/*
 * Compiles the class lookups for the posts models and results, and registers those classes the
 * first time registered is called. That function runs registerAll once and then hands its argument
 * back unchanged, so asking for a name is what triggers the registration. The instantiation list
 * and registerAll cover the same fourteen classes and have to be kept in step.
 */
#include "api/posts/ATPostsClasses.h"

#include "kit/base/ClassRegistration.h"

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

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATPostsModel>();
template const kit::ClassInfo* kit::classInfoOf<ATPostsReplyModel>();
template const kit::ClassInfo* kit::classInfoOf<ATPostsDetailModel>();
template const kit::ClassInfo* kit::classInfoOf<ATPostsListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATPostsListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATPostsDetailResult>();
template const kit::ClassInfo* kit::classInfoOf<ATPostsMoreRecommendResult>();
template const kit::ClassInfo* kit::classInfoOf<ATPostsAddResult>();
template const kit::ClassInfo* kit::classInfoOf<ATPostsAddReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATPostsDelResult>();
template const kit::ClassInfo* kit::classInfoOf<ATPostsDelReplyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATPostsFavResult>();
template const kit::ClassInfo* kit::classInfoOf<ATPostsDelFavResult>();
template const kit::ClassInfo* kit::classInfoOf<ATPostsLightResult>();

// Models go straight to kit::registerClass, while results go through resultClassName, called here
// only for its effect.
void ATPostsClasses::registerAll()
{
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

const char* ATPostsClasses::registered(const char* resultClass)
{
    // The comma gives the static a true to hold after the void registerAll. C++ runs this
    // initialiser once, and threads arriving meanwhile wait for it. Nothing reached from
    // registerAll may call registered, because re-entering the initialisation is undefined.
    static const bool once = (registerAll(), true);
    (void)once;
    return resultClass;
}
