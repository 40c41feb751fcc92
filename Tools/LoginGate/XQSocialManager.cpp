/*
 * Runs the chain from a social account to a session or a binding. Both entry points go through
 * authorise, which sets the service up, asks the platform for the account and passes it on. The
 * login path then asks the server and either finishes the login or opens the registration form,
 * while the binding path refreshes the cached account list. The closures hold the controller
 * strongly, so the screen lives until the answers have come.
 */
#include "Tools/LoginGate/XQSocialManager.h"

#include "kit/services/SocialLoginService.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"
#include "kit/base/Json.h"

#include "api/union/ATUnionBindFacade.h"
#include "api/users/ATUsersAuthorizeFacade.h"
#include "Model/Routes/LoginRoutes.h"
#include "core/ScreenRouter.h"
#include "Tools/LoginGate/XQLoginSupport.h"
#include "core/AppDelegate.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/KQUtilHud.h"

namespace {

// The platform's login; `authorised` runs with the account when the service answered 200.
void authorise(const std::string& platform, const std::shared_ptr<kit::ViewController>& controller,
               std::function<void(const kit::SocialAccount&)> authorised)
{
    XQSocialManager::configureService();
    auto service = kit::SocialLoginService::shared();
    // The caller hears nothing when the member cancels, the platform fails or no account is found:
    // the flow just ends, and no indicator has been shown yet.
    service->loginWithPlatform(platform, [platform, controller, authorised = std::move(authorised)](int code) {
        if (code != kit::socialResponseSuccess)
            return;
        auto account = kit::SocialLoginService::shared()->authorizedAccount(platform);
        if (!account)
            return;
        authorised(*account);
    });
}

std::shared_ptr<kit::View> viewOf(const std::shared_ptr<kit::ViewController>& controller)
{
    return controller ? controller->view() : nullptr;
}

} // namespace

// A single slot, not a list: assigning a new function replaces the earlier listener, and an empty
// one means nobody is told.
std::function<void()>& XQSocialManager::unionListDidChange()
{
    static std::function<void()> slot;
    return slot;
}

void XQSocialManager::configureService()
{
    // Runs before each authorisation, and repeating it is harmless: the key and each platform are
    // set just while they are still missing. A setting that changes after that does not reach the
    // service.
    auto service = kit::SocialLoginService::shared();
    const auto& settings = AppSettings::shared();
    if (service->appKey().empty())
        service->setAppKey(settings.value("socialAppKey"));
    std::string url = settings.value("shareWebHost");
    if (!service->isPlatformConfigured(kit::kSocialPlatformWeChat))
        service->setWeChatWithAppId(settings.value("weChatAppId"), settings.value("weChatAppSecret"), url);
    if (!service->isPlatformConfigured(kit::kSocialPlatformQQ))
        service->setQQWithAppId(settings.value("qqAppId"), settings.value("qqAppKey"), url);
    if (!service->isPlatformConfigured(kit::kSocialPlatformWeibo))
        service->setWeiboSsoWithRedirectURL(settings.value("weiboRedirectUri"));
}

void XQSocialManager::socialLoginWithPlatform(const std::string& platform, const std::string& type,
                                              const std::shared_ptr<kit::ViewController>& controller)
{
    // Checked before authorising, because the indicator, the messages and the next screen all
    // depend on the controller.
    if (!controller)
        return;
    authorise(platform, controller,
              [type, controller](const kit::SocialAccount& account) { processOnServer(account, type, controller); });
}

void XQSocialManager::processOnServer(const kit::SocialAccount& account, const std::string& type,
                                      const std::shared_ptr<kit::ViewController>& controller)
{
    KQUtil::showHud(viewOf(controller));
    ATUsersAuthorizeFacade().authorizeexpire(0, account.refreshToken, type, account.accessToken, account.usid,
                                             [controller](std::shared_ptr<ATUsersAuthorizeResult> result,
                                                          std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
                                                 // Comes before the checks, so the indicator goes
                                                 // away on a missing answer and on a refusal too.
                                                 KQUtil::hideHud(viewOf(controller));
                                                 if (!result)
                                                     return;
                                                 if (result->status != 200) {
                                                     KQUtil::showText(result->msg, viewOf(controller));
                                                     return;
                                                 }
                                                 processAuthResult(*result, controller);
                                             });
}

void XQSocialManager::processAuthResult(const ATUsersAuthorizeResult& result,
                                        const std::shared_ptr<kit::ViewController>& controller)
{
    const ATSocialModel& data = result.data;
    // Here next decides: 1 means the member can be logged in now, and any other value leads to the
    // registration form.
    if (data.next == 1) {
        // The order matters: the user and token are stored before the login screens close and the
        // app is told, so code that reacts to the login finds the member already saved.
        XQLoginSupport::saveLogin(data);
        XQLoginSupport::dismissLoginFlow(controller);
        AppDelegate::shared()->loginSeccess();
        return;
    }
    // The form starts out with what the platform account supplied. The social id comes from the
    // login part of the answer, the icon, name and sex from the user part.
    auto form = ScreenRouter::shared().make(XQFinishRegSocialRoute{.socialId = data.loginInfo.socialId,
                                                                   .icon = data.userInfo.icon,
                                                                   .nickName = data.userInfo.userName,
                                                                   .sex = data.userInfo.sex});
    // Without a controller or a navigation stack the form is dropped and the member stays where
    // they are.
    if (auto nav = controller ? controller->navigationController() : nullptr)
        nav->pushViewController(form, true);
}

// Differs from the login path in its server call and its ending: the member is already logged in,
// so no session is saved and no screen changes.
void XQSocialManager::socialLoginWithPlatformFromAccount(const std::string& platform, const std::string& type,
                                                         const std::shared_ptr<kit::ViewController>& controller)
{
    if (!controller)
        return;
    authorise(platform, controller, [type, controller](const kit::SocialAccount& account) {
        KQUtil::showHud(viewOf(controller));
        ATUnionBindFacade().bindexpire(0, account.refreshToken, type, account.accessToken, account.usid,
                                       [controller](std::shared_ptr<ATUnionBindResult> result,
                                                    std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
                                           KQUtil::hideHud(viewOf(controller));
                                           if (!result)
                                               return;
                                           if (result->status == 200) {
                                               // The list is saved before the listener runs,
                                               // because the listener reloads from the saved copy.
                                               KQUserManager::sharedInstance().saveATUsersUnionListForModel(
                                                   result->data);
                                               if (auto& changed = unionListDidChange())
                                                   changed();
                                           }
                                           // Shown for a success as well as a refusal, with the
                                           // server's own text.
                                           KQUtil::showText(result->msg, viewOf(controller));
                                       });
    });
}
