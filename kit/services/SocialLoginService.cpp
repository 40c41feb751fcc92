/*
 * Runs logins with the three social platforms and remembers the accounts they return.
 * loginWithPlatform() files a pending login under the platform's name and asks the identity
 * provider. The answer comes back either through the provider's callback or through
 * handleOpenURL(), and both end in finish(), which takes the login out of pending_, stores the
 * account and calls the completion. A serial number ties an answer to the login that asked for it.
 * The platform ids have to be set before a login, since an unconfigured platform is refused.
 */
#include "kit/services/SocialLoginService.h"

#include "kit/base/Crypto.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/services/DeviceIdentifier.h"
#include "kit/services/QQSDK.h"
#include "kit/services/ServiceFiles.h"
#include "kit/services/WeChatSDK.h"
#include "kit/services/WeiboSDK.h"

namespace kit {
namespace {

std::shared_ptr<SocialLoginService>& socialLoginServiceSlot()
{
    static std::shared_ptr<SocialLoginService> service;
    return service;
}

bool isKnownPlatform(const std::string& name)
{
    return name == kSocialPlatformWeChat || name == kSocialPlatformQQ || name == kSocialPlatformWeibo;
}

} // namespace

std::shared_ptr<SocialLoginService> SocialLoginService::shared()
{
    auto& slot = socialLoginServiceSlot();
    if (!slot)
        slot = create(services::defaultFolder());
    return slot;
}

void SocialLoginService::resetSharedForTesting()
{
    socialLoginServiceSlot().reset();
}

// The service has to be owned by a shared_ptr: loginWithPlatform() takes weak_from_this(), which
// is empty for an object made any other way, and the provider's answers would then be dropped.
std::shared_ptr<SocialLoginService> SocialLoginService::create(std::string folder)
{
    return std::make_shared<SocialLoginService>(std::move(folder));
}

SocialLoginService::SocialLoginService(std::string folder) : folder_(std::move(folder)) {}

void SocialLoginService::setAppKey(const std::string& appKey)
{
    appKey_ = appKey;
}

void SocialLoginService::setQQWithAppId(const std::string& appId, const std::string& appKey, const std::string& url)
{
    qqAppId_ = appId;
    qqAppKey_ = appKey;
    // One link serves both QQ and WeChat, so whichever set-up call comes last decides it.
    shareURL_ = url;
}

void SocialLoginService::setWeChatWithAppId(const std::string& appId, const std::string& appSecret,
                                            const std::string& url)
{
    weChatAppId_ = appId;
    weChatAppSecret_ = appSecret;
    shareURL_ = url;
}

void SocialLoginService::setWeiboSsoWithRedirectURL(const std::string& redirectURL)
{
    weiboRedirectURL_ = redirectURL;
}

bool SocialLoginService::isPlatformConfigured(const std::string& platformName) const
{
    if (platformName == kSocialPlatformWeChat)
        return !weChatAppId_.empty() && !weChatAppSecret_.empty();
    if (platformName == kSocialPlatformQQ)
        return !qqAppId_.empty() && !qqAppKey_.empty();
    if (platformName == kSocialPlatformWeibo)
        return !weiboRedirectURL_.empty();
    return false;
}

void SocialLoginService::setIdentityProvider(IdentityProvider provider)
{
    provider_ = std::move(provider);
}

void SocialLoginService::loginWithPlatform(const std::string& platformName, LoginCompletion completion)
{
    std::weak_ptr<SocialLoginService> weak = weak_from_this();
    if (!isKnownPlatform(platformName) || !isPlatformConfigured(platformName)) {
        // Posted instead of called, so that the completion does not run inside
        // loginWithPlatform().
        RunLoop::main().post([completion = std::move(completion)] {
            if (completion)
                completion(socialResponseFailed);
        });
        return;
    }
    if (auto it = pending_.find(platformName); it != pending_.end()) {
        auto earlier = std::move(it->second.completion);
        pending_.erase(it);
        RunLoop::main().post([earlier = std::move(earlier)] {
            if (earlier)
                earlier(socialResponseCancel);
        });
    }
    // With login 1 waiting on a platform, a second one gets serial 2 and replaces it; a late
    // answer carrying 1 then meets 2 in finish() and is ignored.
    const uint64_t serial = nextSerial_++;
    pending_[platformName] = {serial, std::move(completion)};
    // Holds the service weakly, so a slow provider does not keep it alive.
    AccountCallback done = [weak, platformName, serial](std::optional<SocialAccount> account) {
        // Providers may answer from anywhere: the answer is taken on the main run loop.
        RunLoop::main().post([weak, platformName, serial, account = std::move(account)] {
            if (auto self = weak.lock())
                self->finish(platformName, serial, account);
        });
    };
    if (provider_)
        provider_(platformName, std::move(done));
    else
        defaultIdentity(platformName, std::move(done));
}

bool SocialLoginService::isLoginPending(const std::string& platformName) const
{
    return pending_.count(platformName) != 0;
}

void SocialLoginService::finish(const std::string& platformName, uint64_t serial, std::optional<SocialAccount> account)
{
    auto it = pending_.find(platformName);
    if (it == pending_.end() || it->second.serial != serial)
        return; // answered already (by an address, or replaced by a newer login)
    // The entry goes before the completion runs, so the completion may start another login on the
    // same platform without this one being cancelled as a repeat.
    auto completion = std::move(it->second.completion);
    pending_.erase(it);
    // An account without a usid counts as no account: nothing is stored and the login is answered
    // as cancelled.
    if (account && !account->usid.empty()) {
        account->platformName = platformName;
        accounts_[platformName] = *account;
    }
    const bool authorised = account && !account->usid.empty();
    if (completion)
        completion(authorised ? socialResponseSuccess : socialResponseCancel);
}

std::optional<SocialAccount> SocialLoginService::authorizedAccount(const std::string& platformName) const
{
    if (auto it = accounts_.find(platformName); it != accounts_.end())
        return it->second;
    return std::nullopt;
}

void SocialLoginService::removeAuthorizedAccount(const std::string& platformName)
{
    accounts_.erase(platformName);
}

// Expects a lower-cased scheme, as schemeOf() gives it, and lower-cases the configured ids to
// match: the QQ id "12Ab" answers to "tencent12ab". The empty checks keep an unset id from
// claiming an address.
std::string SocialLoginService::platformForScheme(const std::string& scheme) const
{
    if (scheme.empty())
        return {};
    if (!weChatAppId_.empty() && scheme == lowercased(weChatAppId_))
        return kSocialPlatformWeChat;
    if (!qqAppId_.empty() && scheme == "tencent" + lowercased(qqAppId_))
        return kSocialPlatformQQ;
    const std::string weibo = lowercased(WeiboSDK::shared().urlScheme());
    if (!weibo.empty() && scheme == weibo)
        return kSocialPlatformWeibo;
    return {};
}

bool SocialLoginService::handleOpenURL(const std::string& url)
{
    const std::string platformName = platformForScheme(SocialSDK::schemeOf(url));
    if (platformName.empty())
        return false;
    // The completion runs inside this call. An "error" field or an empty "openid" leaves the
    // account unset, which finish() answers as cancelled.
    if (auto it = pending_.find(platformName); it != pending_.end()) {
        const Json fields = SocialSDK::queryFields(url);
        std::optional<SocialAccount> account;
        if (!fields.contains("error") && !json::text(fields, "openid").empty()) {
            account = SocialAccount{platformName,
                                    json::text(fields, "openid"),
                                    json::text(fields, "access_token"),
                                    json::text(fields, "refresh_token"),
                                    json::text(fields, "name"),
                                    json::text(fields, "icon")};
        }
        finish(platformName, it->second.serial, std::move(account));
    }
    // The SDK is offered the address even when no login was waiting, so its onResponse can still
    // hear of it.
    if (platformName == kSocialPlatformWeChat)
        WeChatSDK::shared().handleOpenURL(url);
    else if (platformName == kSocialPlatformQQ)
        QQSDK::shared().handleOpenURL(url);
    else
        WeiboSDK::shared().handleOpenURL(url);
    return true;
}

void SocialLoginService::defaultIdentity(const std::string& platformName, AccountCallback done) const
{
    // The same member per home and platform, with fresh tokens at every login.
    const std::string usid = md5Hex(DeviceIdentifier::identifierInFolder(folder_) + ":" + platformName).substr(0, 24);
    // The usid is the first 24 of the 32 hex digits; with "qq" and a usid starting "3f9a0c" the
    // user name is "qq_3f9a0c".
    SocialAccount account;
    account.platformName = platformName;
    account.usid = usid;
    account.accessToken = md5Hex(uuidString());
    account.refreshToken = md5Hex(uuidString());
    account.userName = platformName + "_" + usid.substr(0, 6);
    // Called at once, yet the completion still comes later, because the callback posts the answer
    // to the run loop.
    done(std::move(account));
}

} // namespace kit
