#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kit {

// An account that a social platform has authorised for the app.
struct SocialAccount {
    std::string platformName;
    std::string usid; // the member's id on the platform
    std::string accessToken;
    std::string refreshToken;
    std::string userName;
    std::string iconURL;
};

// The answer codes of a login: 200 authorised; anything else failed or cancelled.
enum SocialResponseCode : int {
    socialResponseSuccess = 200,
    socialResponseCancel = 5010,
    socialResponseFailed = 5011,
};

// Platform names of the three platforms.
inline constexpr const char* kSocialPlatformWeChat = "wxsession";
inline constexpr const char* kSocialPlatformQQ = "qq";
inline constexpr const char* kSocialPlatformWeibo = "sina";

// The hosted social login service over the WeChat, QQ and Weibo SDKs: set up with its app key and
// each platform's ids at start-up, it authorises a member with a platform and keeps the authorised
// accounts by platform name (in memory only: they hold tokens).
//
// Who the member is comes from the identity provider. The app wires its own provider in (the
// sandbox's social login handler); without one a provider of this service answers at once with an
// account that stays the same per home and platform. A provider may also leave the login waiting
// for the platform's answer by address: handleOpenURL() with the platform's scheme and the query
// fields "openid", "access_token", "refresh_token", "name", "icon" (or "error") completes it.
// Main thread only; completions arrive on the main run loop.
class SocialLoginService final : public std::enable_shared_from_this<SocialLoginService> {
public:
    using AccountCallback = std::function<void(std::optional<SocialAccount> account)>;
    using IdentityProvider = std::function<void(const std::string& platformName, AccountCallback done)>;
    using LoginCompletion = std::function<void(int responseCode)>;

    static std::shared_ptr<SocialLoginService> shared();
    static void resetSharedForTesting();

    static std::shared_ptr<SocialLoginService> create(std::string folder);
    explicit SocialLoginService(std::string folder);

    // --- Set-up (the values are settings of the build) ---
    void setAppKey(const std::string& appKey);
    const std::string& appKey() const { return appKey_; }
    void setQQWithAppId(const std::string& appId, const std::string& appKey, const std::string& url);
    void setWeChatWithAppId(const std::string& appId, const std::string& appSecret, const std::string& url);
    void setWeiboSsoWithRedirectURL(const std::string& redirectURL);
    // The link shared when a share names none.
    const std::string& defaultShareURL() const { return shareURL_; }
    // A platform can log in once its ids are set (Weibo needs the Weibo SDK's key and the redirect).
    bool isPlatformConfigured(const std::string& platformName) const;

    void setIdentityProvider(IdentityProvider provider);

    // --- Login ---
    // Authorises the member with the platform; the completion gets the answer code once. A login
    // still waiting on the same platform is answered with socialResponseCancel first.
    void loginWithPlatform(const std::string& platformName, LoginCompletion completion);
    bool isLoginPending(const std::string& platformName) const;
    // The account authorised last for the platform.
    std::optional<SocialAccount> authorizedAccount(const std::string& platformName) const;
    void removeAuthorizedAccount(const std::string& platformName);

    // Incoming addresses: answers a waiting login of the platform whose scheme the address has, and
    // hands the address to that platform's SDK. True when the address was for the service.
    bool handleOpenURL(const std::string& url);

private:
    struct Pending {
        uint64_t serial = 0;
        LoginCompletion completion;
    };

    void finish(const std::string& platformName, uint64_t serial, std::optional<SocialAccount> account);
    std::string platformForScheme(const std::string& scheme) const;
    void defaultIdentity(const std::string& platformName, AccountCallback done) const;

    std::string folder_;
    std::string appKey_;
    std::string qqAppId_;
    std::string qqAppKey_;
    std::string weChatAppId_;
    std::string weChatAppSecret_;
    std::string weiboRedirectURL_;
    std::string shareURL_;
    IdentityProvider provider_;
    std::map<std::string, Pending> pending_;
    std::map<std::string, SocialAccount> accounts_;
    uint64_t nextSerial_ = 1;
};

} // namespace kit
