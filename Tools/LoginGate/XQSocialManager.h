#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kit {
struct SocialAccount;
class ViewController;
} // namespace kit
struct ATUsersAuthorizeResult;

// Turns a WeChat, QQ or Weibo account into a session (or binds it to the logged-in member): the
// social login service authorises the member with the platform, then the account's ids go to the
// server. A known account is logged in at once; an unknown one goes on to the finish-registration
// form. The controller is the screen the flow runs on: indicators and toasts show over its view,
// and its navigation controller is dismissed or receives the next screen. Nothing of the account
// or of the answers is logged. Main thread only.
class XQSocialManager final {
public:
    XQSocialManager() = delete;

    static void socialLoginWithPlatform(const std::string& platform, const std::string& type,
                                        const std::shared_ptr<kit::ViewController>& controller);
    static void socialLoginWithPlatformFromAccount(const std::string& platform, const std::string& type,
                                                   const std::shared_ptr<kit::ViewController>& controller);
    static void processOnServer(const kit::SocialAccount& account, const std::string& type,
                                const std::shared_ptr<kit::ViewController>& controller);
    static void processAuthResult(const ATUsersAuthorizeResult& result,
                                  const std::shared_ptr<kit::ViewController>& controller);

    // Sets the social login service up from the settings (its key and each platform's ids); runs
    // once, before the first login.
    static void configureService();
    // Told after a binding answered 200 and the bound-account list was cached (the account
    // security screen reloads from it).
    static std::function<void()>& unionListDidChange();
};
