// KivAppDelegate: set-up of the hosted services at launch. Every identifier, key, secret and address
// is a setting of the build (settings/kiv-settings.json); each call returns at once.
#include "shell/KivAppDelegate.h"

#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "kit/services/AnalyticsService.h"
#include "kit/services/BackendService.h"
#include "kit/services/CrashReporter.h"
#include "kit/services/SocialLoginService.h"
#include "kit/services/WeChatSDK.h"
#include "kit/services/WeiboSDK.h"

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void KivAppDelegate::setupSocialShare()
{
    const auto& settings = AppSettings::shared();
    kit::WeChatSDK::shared().registerApp(settings.value("weChatAppId"));
    kit::WeiboSDK::shared().registerApp(settings.value("weiboAppKey"));
}

void KivAppDelegate::setupSocialAndAnalytics()
{
    const auto& settings = AppSettings::shared();
    auto social = kit::SocialLoginService::shared();
    std::string shareUrl = settings.value("shareWebHost");
    social->setAppKey(settings.value("socialAppKey"));
    social->setQQWithAppId(settings.value("qqAppId"), settings.value("qqAppKey"), shareUrl);
    social->setWeChatWithAppId(settings.value("weChatAppId"), settings.value("weChatAppSecret"), shareUrl);
    social->setWeiboSsoWithRedirectURL(settings.value("weiboRedirectUri"));

    kit::AnalyticsConfig config;
    config.appKey = settings.value("socialAppKey");
    config.crashReportEnabled = false;
    auto& analytics = kit::AnalyticsService::shared();
    // The version first: the start's record carries it.
    analytics.setAppVersion(settings.appVersion());
    analytics.startWithConfigure(config);
}

void KivAppDelegate::setupBackendWithLaunchOptions(const kit::LaunchOptions& options)
{
    const auto& settings = AppSettings::shared();
    auto& backend = kit::BackendService::shared();
    backend.setAllowCrashReport(true);
    backend.setApplicationId(settings.value("backendAppId"), settings.value("backendClientKey"));
    backend.trackAppOpenedWithLaunchOptions(options);
    if (KQUserManager::sharedInstance().isLogin())
        openChatClient();
}

void KivAppDelegate::registerBackendDeviceToken(const std::string& deviceToken)
{
    // The token arrives as text; the backend takes its raw bytes. Anything but hexadecimal pairs
    // is not a token.
    if (deviceToken.empty() || deviceToken.size() % 2 != 0)
        return;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < deviceToken.size(); i += 2) {
        int high = hexValue(deviceToken[i]), low = hexValue(deviceToken[i + 1]);
        if (high < 0 || low < 0)
            return;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    kit::BackendService::shared().setDeviceToken(bytes);
}

void KivAppDelegate::setupHostedServices(const kit::LaunchOptions& options)
{
    setupSocialShare();
    setupSocialAndAnalytics();
    setupBackendWithLaunchOptions(options);
    auto& crashes = kit::CrashReporter::shared();
    // The version first: starting writes the set-up file, which records it.
    crashes.setAppVersion(AppSettings::shared().appVersion());
    crashes.startWithAppKey(AppSettings::shared().value("crashReportAppId"), {"crash-reporter"});
}
