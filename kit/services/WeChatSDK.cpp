/*
 * Keeps the one shared WeChat SDK object, made on first use with the services folder of that
 * moment, and turns a share into a request that SocialSDK::send() records.
 */
#include "kit/services/WeChatSDK.h"

#include "kit/services/ServiceFiles.h"

namespace kit {
namespace {

std::unique_ptr<WeChatSDK>& weChatSDKSlot()
{
    static std::unique_ptr<WeChatSDK> sdk;
    return sdk;
}

} // namespace

WeChatSDK& WeChatSDK::shared()
{
    auto& slot = weChatSDKSlot();
    if (!slot)
        slot = std::make_unique<WeChatSDK>(services::defaultFolder());
    return *slot;
}

void WeChatSDK::resetSharedForTesting()
{
    weChatSDKSlot().reset();
}

WeChatSDK::WeChatSDK(std::string folder) : SocialSDK("wechat", std::move(folder)) {}

bool WeChatSDK::sendReq(const ShareMessage& message, WeChatScene scene)
{
    // A scene other than timeline is recorded as "session".
    const char* target = scene == WeChatScene::timeline ? "timeline" : "session";
    return send(target, message, isRegistered() && isAppInstalled());
}

} // namespace kit
