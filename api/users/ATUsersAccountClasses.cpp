/*
 * Gathers the models and facade results of the account group, first by instantiating their class
 * lookups and then by registering them by name. The two lists run in the same order: the explicit
 * instantiations emit the lookup code, and registerAll() enters the same classes in the registry
 * at run time. registered() wraps registerAll() so that it runs once, then hands back the result
 * name it was given. A class added to the group needs its header here and a line in both lists.
 */
#include "api/users/ATUsersAccountClasses.h"

#include "kit/base/ClassRegistration.h"

#include "api/users/ATUsersMobileLoginFacade.h"
#include "api/users/ATUsersTavuLoginFacade.h"
#include "api/users/ATUsersAuthorizeFacade.h"
#include "api/users/ATUsersMobileRegisterFacade.h"
#include "api/users/ATUsersBindFacade.h"
#include "api/users/ATUsersGetRegisterMobileCodeFacade.h"
#include "api/users/ATUsersGetRetrieveMobileCodeFacade.h"
#include "api/users/ATUsersGetUnionMobileCodeFacade.h"
#include "api/users/ATUsersVerifyMobileCodeFacade.h"
#include "api/users/ATUsersRetrievePasswordFacade.h"
#include "api/users/ATUsersChangePasswordFacade.h"
#include "api/users/ATUsersChangeMobileFacade.h"
#include "api/users/ATUsersLogoutFacade.h"
#include "api/users/ATUsersFollowFacade.h"
#include "api/users/ATUsersAddFollowsFacade.h"
#include "api/users/ATUsersDelUsersFollowsFacade.h"
#include "api/users/ATUsersRestrictionFacade.h"
#include "api/users/ATUsersAddRestrictionFacade.h"
#include "api/users/ATUsersDelRestrictionFacade.h"
#include "api/users/ATUsersAntispamFacade.h"
#include "api/users/ATUsersBannedUserFacade.h"
#include "api/users/ATUsersIsImFacade.h"
#include "api/users/ATUsersRecommendUserFacade.h"
#include "api/users/ATUsersSuperStarListFacade.h"
#include "api/users/ATUsersCollectListFacade.h"
#include "api/users/ATUsersAddCollectFacade.h"
#include "api/users/ATUsersDelCollectFacade.h"
#include "api/users/ATUsersMyFavFacade.h"
#include "api/users/ATUsersAddFeedbackFacade.h"
#include "api/users/ATUsersGetFeedbackListFacade.h"
#include "api/users/ATUsersReportFacade.h"
#include "api/users/ATSocialModel.h"
#include "api/users/ATLoginModel.h"
#include "api/users/ATRecommendMsgModel.h"
#include "api/users/ATBindStatusModel.h"
#include "api/users/ATIsImModel.h"
#include "api/users/ATRecommendUserModel.h"
#include "api/users/ATRecommendUserListModel.h"
#include "api/users/ATSuperStarListModel.h"
#include "api/users/ATCollectModel.h"
#include "api/users/ATCollectListModel.h"
#include "api/users/ATFavModel.h"
#include "api/users/ATFavListModel.h"
#include "api/users/ATFeedbackModel.h"
#include "api/users/ATFeedbackListModel.h"
#include "api/users/ATUsersNoticeModel.h"
#include "api/users/ATUserTagListModel.h"
#include "api/users/ATMyForumModel.h"
#include "api/users/ATMyIdentifyModel.h"
#include "api/users/ATRestraintModel.h"
#include "api/users/ATRestraintMsgModel.h"
#include "api/users/ATReportModel.h"
#include "api/users/ATReportDetailModel.h"
#include "api/users/ATAccuseModel.h"
#include "api/users/ATGuestRecommendModel.h"
#include "api/users/ATGuestTotalModel.h"
#include "api/users/ATKolModel.h"
#include "api/users/ATRecommendModel.h"
#include "api/users/ATUsersTopModel.h"
#include "api/users/ATUserTagModel.h"

// The lookups of this group's classes, and so their field walks, are compiled here once.
template const kit::ClassInfo* kit::classInfoOf<ATSocialModel>();
// An explicit instantiation definition emits the function in this object file even if nothing here
// calls it. The language allows one such definition per specialization in the whole program, so a
// class listed here must not be listed in another source file as well. The type has to be complete
// at this point, which is why the model headers are included above.
template const kit::ClassInfo* kit::classInfoOf<ATLoginModel>();
template const kit::ClassInfo* kit::classInfoOf<ATRecommendMsgModel>();
template const kit::ClassInfo* kit::classInfoOf<ATBindStatusModel>();
template const kit::ClassInfo* kit::classInfoOf<ATIsImModel>();
template const kit::ClassInfo* kit::classInfoOf<ATRecommendUserModel>();
// The model keeps a std::vector of ATRecommendUserModel, which is only forward declared before the
// struct. Its header includes the element's header after the struct, so by this line the element
// is complete and the vector's operations can be compiled.
template const kit::ClassInfo* kit::classInfoOf<ATRecommendUserListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATSuperStarListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATCollectModel>();
template const kit::ClassInfo* kit::classInfoOf<ATCollectListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATFavModel>();
template const kit::ClassInfo* kit::classInfoOf<ATFavListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATFeedbackModel>();
template const kit::ClassInfo* kit::classInfoOf<ATFeedbackListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersNoticeModel>();
template const kit::ClassInfo* kit::classInfoOf<ATUserTagListModel>();
template const kit::ClassInfo* kit::classInfoOf<ATMyForumModel>();
template const kit::ClassInfo* kit::classInfoOf<ATMyIdentifyModel>();
template const kit::ClassInfo* kit::classInfoOf<ATRestraintModel>();
template const kit::ClassInfo* kit::classInfoOf<ATRestraintMsgModel>();
template const kit::ClassInfo* kit::classInfoOf<ATReportModel>();
template const kit::ClassInfo* kit::classInfoOf<ATReportDetailModel>();
template const kit::ClassInfo* kit::classInfoOf<ATAccuseModel>();
template const kit::ClassInfo* kit::classInfoOf<ATGuestRecommendModel>();
template const kit::ClassInfo* kit::classInfoOf<ATGuestTotalModel>();
template const kit::ClassInfo* kit::classInfoOf<ATKolModel>();
template const kit::ClassInfo* kit::classInfoOf<ATRecommendModel>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersTopModel>();
template const kit::ClassInfo* kit::classInfoOf<ATUserTagModel>();
// From here on the classes are the facades' answers. ATUsersAddCollectResult and
// ATUsersAddFeedbackResult, for instance, both derive from ATResult<std::string>, yet they need
// separate lines because they are distinct types with their own className.
template const kit::ClassInfo* kit::classInfoOf<ATUsersMobileLoginResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersTavuLoginResult>();
// This answer derives from ATResult<ATSocialModel>, whose loginInfo leads on to ATLoginModel and
// ATRecommendMsgModel, so one login answer draws on several models of this group.
template const kit::ClassInfo* kit::classInfoOf<ATUsersAuthorizeResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersMobileRegisterResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersBindResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersGetRegisterMobileCodeResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersGetRetrieveMobileCodeResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersGetUnionMobileCodeResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersVerifyMobileCodeResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersRetrievePasswordResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersChangePasswordResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersChangeMobileResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersLogoutResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersFollowResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersAddFollowsResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersDelUsersFollowsResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersRestrictionResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersAddRestrictionResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersDelRestrictionResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersAntispamResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersBannedUserResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersIsImResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersRecommendUserResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersSuperStarListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersCollectListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersAddCollectResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersDelCollectResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersMyFavResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersAddFeedbackResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersGetFeedbackListResult>();
template const kit::ClassInfo* kit::classInfoOf<ATUsersReportResult>();

// Enters the models first and the results second. There is no guard in this function: a direct
// call walks the whole list again and relies on repeated registration being harmless, while
// registered() adds the once-only guard. The classes are named one by one because C++ has no
// built-in way to get from a string to a type.
void ATUsersAccountClasses::registerAll()
{
    kit::registerClass<ATSocialModel>();
    kit::registerClass<ATLoginModel>();
    kit::registerClass<ATRecommendMsgModel>();
    kit::registerClass<ATBindStatusModel>();
    kit::registerClass<ATIsImModel>();
    kit::registerClass<ATRecommendUserModel>();
    kit::registerClass<ATRecommendUserListModel>();
    kit::registerClass<ATSuperStarListModel>();
    kit::registerClass<ATCollectModel>();
    kit::registerClass<ATCollectListModel>();
    kit::registerClass<ATFavModel>();
    kit::registerClass<ATFavListModel>();
    kit::registerClass<ATFeedbackModel>();
    kit::registerClass<ATFeedbackListModel>();
    kit::registerClass<ATUsersNoticeModel>();
    kit::registerClass<ATUserTagListModel>();
    kit::registerClass<ATMyForumModel>();
    kit::registerClass<ATMyIdentifyModel>();
    kit::registerClass<ATRestraintModel>();
    kit::registerClass<ATRestraintMsgModel>();
    kit::registerClass<ATReportModel>();
    kit::registerClass<ATReportDetailModel>();
    kit::registerClass<ATAccuseModel>();
    kit::registerClass<ATGuestRecommendModel>();
    kit::registerClass<ATGuestTotalModel>();
    kit::registerClass<ATKolModel>();
    kit::registerClass<ATRecommendModel>();
    kit::registerClass<ATUsersTopModel>();
    kit::registerClass<ATUserTagModel>();
    // The results go through resultClassName instead of kit::registerClass. What each call returns
    // is dropped, so the calls stand here for their effect on the registry; removing them as
    // unused expressions would take the results out of this pass.
    resultClassName<ATUsersMobileLoginResult>();
    resultClassName<ATUsersTavuLoginResult>();
    resultClassName<ATUsersAuthorizeResult>();
    resultClassName<ATUsersMobileRegisterResult>();
    resultClassName<ATUsersBindResult>();
    resultClassName<ATUsersGetRegisterMobileCodeResult>();
    resultClassName<ATUsersGetRetrieveMobileCodeResult>();
    resultClassName<ATUsersGetUnionMobileCodeResult>();
    resultClassName<ATUsersVerifyMobileCodeResult>();
    resultClassName<ATUsersRetrievePasswordResult>();
    resultClassName<ATUsersChangePasswordResult>();
    resultClassName<ATUsersChangeMobileResult>();
    resultClassName<ATUsersLogoutResult>();
    resultClassName<ATUsersFollowResult>();
    resultClassName<ATUsersAddFollowsResult>();
    resultClassName<ATUsersDelUsersFollowsResult>();
    resultClassName<ATUsersRestrictionResult>();
    resultClassName<ATUsersAddRestrictionResult>();
    resultClassName<ATUsersDelRestrictionResult>();
    resultClassName<ATUsersAntispamResult>();
    resultClassName<ATUsersBannedUserResult>();
    resultClassName<ATUsersIsImResult>();
    resultClassName<ATUsersRecommendUserResult>();
    resultClassName<ATUsersSuperStarListResult>();
    resultClassName<ATUsersCollectListResult>();
    resultClassName<ATUsersAddCollectResult>();
    resultClassName<ATUsersDelCollectResult>();
    resultClassName<ATUsersMyFavResult>();
    resultClassName<ATUsersAddFeedbackResult>();
    resultClassName<ATUsersGetFeedbackListResult>();
    resultClassName<ATUsersReportResult>();
}

// Returns the pointer it was given, with the group's registration done before it. A first call
// with "ATUsersLogoutResult" runs the whole of registerAll(); a later call with
// "ATUsersBindResult" only passes the guard and returns that name.
const char* ATUsersAccountClasses::registered(const char* resultClass)
{
    // The comma operator runs registerAll(), then yields true as the value to initialize the
    // static with. The language runs this initializer on the first pass and makes other threads
    // that arrive meanwhile wait for it. If registerAll() throws, the static stays uninitialized
    // and the next call tries again. Nothing reached from registerAll() may call registered() on
    // the same thread, since re-entering the initialization is undefined behaviour.
    static const bool once = (registerAll(), true);
    (void)once;
    // The pointer is passed through without a copy or a null check, so it stays valid just as long
    // as the caller's string.
    return resultClass;
}
