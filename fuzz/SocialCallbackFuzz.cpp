// The social platforms' answers by address: any address is either not for the login service or
// answers the waiting login, which then ends exactly once, authorised only with an "openid".
#include "fuzz/FuzzSupport.h"
#include "kit/base/Json.h"
#include "kit/services/SocialLoginService.h"
#include "kit/services/SocialSDK.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string url(fuzz::textOf(data, size));
    (void)kit::SocialSDK::schemeOf(url);
    kit::Json fields = kit::SocialSDK::queryFields(url);
    fuzz::require(fields.is_object(), "query fields are a dictionary");
    for (const auto& [key, value] : fields.items())
        fuzz::require(!key.empty() && value.is_string(), "query fields are named texts");

    auto service = kit::SocialLoginService::create(fuzz::scratchFolder());
    service->setWeChatWithAppId("wxfuzz", "secret", "http://share.example/");
    service->setQQWithAppId("1234", "key", "http://share.example/");
    service->setIdentityProvider([](const std::string&, kit::SocialLoginService::AccountCallback) {
        // The platform answers by address only.
    });
    int answers = 0;
    int code = -1;
    for (const char* platform : {kit::kSocialPlatformWeChat, kit::kSocialPlatformQQ}) {
        service->loginWithPlatform(platform, [&](int responseCode) {
            ++answers;
            code = responseCode;
        });
    }
    fuzz::require(answers == 0, "a login waits for its platform's answer");
    bool handled = service->handleOpenURL(url);
    if (!handled) {
        fuzz::require(answers == 0, "an address for nobody answers no login");
        return 0;
    }
    fuzz::require(answers == 1, "an address answers one waiting login once");
    bool authorised = code == kit::socialResponseSuccess;
    fuzz::require(!authorised || !kit::json::text(fields, "openid").empty(), "only an openid authorises");
    return 0;
}
