/*
 * Makes the API's data classes known to the class registry and compiles the class lookups for one
 * group of them. registerAll is the single entry point: it first hands over to the per-area
 * groups, then registers the client and user models listed here, and last the result types of the
 * client and user requests. The types instantiated above it are the same ones, in the same order,
 * that it goes on to register itself, so the two lists have to be kept in step.
 */
#include "api/ATClasses.h"

#include "kit/base/ClassRegistration.h"
#include "api/ATMethodFacade.h"

#include "api/clockIn/ATClockInClasses.h"
#include "api/forum/ATForumClasses.h"
#include "api/goods/ATGoodsClasses.h"
#include "api/identify/ATIdentifyClasses.h"
#include "api/news/ATNewsClasses.h"
#include "api/notice/ATNoticeClasses.h"
#include "api/pay/ATPayClasses.h"
#include "api/posts/ATPostsClasses.h"
#include "api/room/ATRoomClasses.h"
#include "api/search/ATSearchClasses.h"
#include "api/sell/ATSellClasses.h"
#include "api/tag/ATTagClasses.h"
#include "api/trend/ATTrendClasses.h"
#include "api/union/ATUnionClasses.h"
#include "api/users/ATUsersAccountClasses.h"
#include "api/client/ATBannerModel.h"
#include "api/client/ATInitModel.h"
#include "api/client/ATNewsTitleModel.h"
#include "api/client/ATPageModel.h"
#include "api/client/ATPayConfigModel.h"
#include "api/client/ATQiNiuModel.h"
#include "api/client/ATupdateVersionWordDataModel.h"
#include "api/client/ATupdateVersionWordModel.h"
#include "api/users/ATFollowListModel.h"
#include "api/users/ATMyModel.h"
#include "api/users/ATMyTotalModel.h"
#include "api/users/ATUnionModel.h"
#include "api/users/ATUsersCodeModel.h"
#include "api/users/ATUsersGroupModel.h"
#include "api/users/ATUsersModel.h"
#include "api/users/ATUsersStatusModel.h"
#include "api/client/ATClientAccuseFacade.h"
#include "api/client/ATClientGuestRecommendFacade.h"
#include "api/client/ATClientGuestTotalFacade.h"
#include "api/client/ATClientInitFacade.h"
#include "api/client/ATClientQiNiuTokenFacade.h"
#include "api/client/ATClientUpdateVersionWordFacade.h"
#include "api/users/ATUsersCodeFacade.h"
#include "api/users/ATUsersImagesListFacade.h"
#include "api/users/ATUsersMyFacade.h"
#include "api/users/ATUsersPageFacade.h"
#include "api/users/ATUsersSetFacade.h"
#include "api/users/ATUsersTagsListFacade.h"
#include "api/users/ATUsersTrendFacade.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATBannerModel>();
// Each of these lines is an explicit instantiation definition, which makes the compiler emit the
// function for that type in this translation unit. The type must be complete at this point, which
// is why the model headers are included above. A program may contain only one such definition per
// type, so a class listed here must not be instantiated this way in another group's source as
// well.
template const kit::ClassInfo* kit::classInfoOf<ATInitModel>();
template const kit::ClassInfo* kit::classInfoOf<ATNewsTitleModel>();
template const kit::ClassInfo* kit::classInfoOf<ATPageModel>();
template const kit::ClassInfo* kit::classInfoOf<ATPayConfigModel>();
template const kit::ClassInfo* kit::classInfoOf<ATQiNiuModel>();
template const kit::ClassInfo* kit::classInfoOf<ATupdateVersionWordDataModel>();
template const kit::ClassInfo* kit::classInfoOf<ATupdateVersionWordModel>();
template const kit::ClassInfo* kit::classInfoOf<ATFollowListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATMyModel>();
template const kit::ClassInfo* kit::classInfoOf<ATMyTotalModel>();
template const kit::ClassInfo* kit::classInfoOf<ATUnionModel>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersCodeModel>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersGroupModel>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersModel>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersStatusModel>();
// From here on the types are request results instead of models. They are instantiated in the same
// way but registered through a different call in registerAll.
template const kit::ClassInfo* kit::classInfoOf<ATClientAccuseResult>();
template const kit::ClassInfo* kit::classInfoOf<ATClientGuestRecommendResult>();
template const kit::ClassInfo* kit::classInfoOf<ATClientGuestTotalResult>();
template const kit::ClassInfo* kit::classInfoOf<ATClientInitResult>();
template const kit::ClassInfo* kit::classInfoOf<ATClientQiNiuTokenResult>();
template const kit::ClassInfo* kit::classInfoOf<ATClientUpdateVersionWordResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersCodeResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersImagesListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersMyResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersPageResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersSetResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersTagsListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersTrendResult>();

// Runs straight through with no guard against a second call and no result to check, so a repeated
// call repeats every registration below.
void ATClasses::registerAll()
{
    // Fifteen groups register their own classes first. A class added to one of these areas belongs
    // in that group's registerAll, and needs no line here.
    ATClockInClasses::registerAll();
    ATForumClasses::registerAll();
    ATGoodsClasses::registerAll();
    ATIdentifyClasses::registerAll();
    ATNewsClasses::registerAll();
    ATNoticeClasses::registerAll();
    ATPayClasses::registerAll();
    ATPostsClasses::registerAll();
    ATRoomClasses::registerAll();
    ATSearchClasses::registerAll();
    ATSellClasses::registerAll();
    ATTagClasses::registerAll();
    ATTrendClasses::registerAll();
    ATUnionClasses::registerAll();
    // This group does not cover all user classes: the user models and user results named further
    // down are registered directly by this function.
    ATUsersAccountClasses::registerAll();
    // The sixteen models of this group. A new one needs its header, an instantiation above and a
    // line here; leaving out this line still compiles, but this function then does not register
    // the class.
    kit::registerClass<ATBannerModel>();
    kit::registerClass<ATInitModel>();
    kit::registerClass<ATNewsTitleModel>();
    kit::registerClass<ATPageModel>();
    kit::registerClass<ATPayConfigModel>();
    kit::registerClass<ATQiNiuModel>();
    kit::registerClass<ATupdateVersionWordDataModel>();
    kit::registerClass<ATupdateVersionWordModel>();
    kit::registerClass<ATFollowListModel>();
    kit::registerClass<ATMyModel>();
    kit::registerClass<ATMyTotalModel>();
    kit::registerClass<ATUnionModel>();
    kit::registerClass<ATUsersCodeModel>();
    kit::registerClass<ATUsersGroupModel>();
    kit::registerClass<ATUsersModel>();
    kit::registerClass<ATUsersStatusModel>();
    // The thirteen result types go through resultClassName instead of registerClass. Its return
    // value is dropped, so the call is made here for its effect and not for the name. A new
    // request result belongs in this block and in the instantiation list above.
    resultClassName<ATClientAccuseResult>();
    resultClassName<ATClientGuestRecommendResult>();
    resultClassName<ATClientGuestTotalResult>();
    resultClassName<ATClientInitResult>();
    resultClassName<ATClientQiNiuTokenResult>();
    resultClassName<ATClientUpdateVersionWordResult>();
    resultClassName<ATUsersCodeResult>();
    resultClassName<ATUsersImagesListResult>();
    resultClassName<ATUsersMyResult>();
    resultClassName<ATUsersPageResult>();
    resultClassName<ATUsersSetResult>();
    resultClassName<ATUsersTagsListResult>();
    resultClassName<ATUsersTrendResult>();
}
