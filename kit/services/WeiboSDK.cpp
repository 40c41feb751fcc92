/*
 * Keeps the one shared Weibo SDK object, made on first use, and passes shares to SocialSDK::send()
 * with the target fixed to "weibo"; whether a share counts as delivered depends on registration
 * alone.
 */
#include "kit/services/WeiboSDK.h"

#include "kit/services/ServiceFiles.h"

namespace kit {
namespace {

std::unique_ptr<WeiboSDK>& weiboSDKSlot()
{
    static std::unique_ptr<WeiboSDK> sdk;
    return sdk;
}

} // namespace

WeiboSDK& WeiboSDK::shared()
{
    auto& slot = weiboSDKSlot();
    if (!slot)
        slot = std::make_unique<WeiboSDK>(services::defaultFolder());
    return *slot;
}

void WeiboSDK::resetSharedForTesting()
{
    weiboSDKSlot().reset();
}

WeiboSDK::WeiboSDK(std::string folder) : SocialSDK("weibo", std::move(folder)) {}

bool WeiboSDK::sendRequest(const ShareMessage& message)
{
    return send("weibo", message, isRegistered());
}

} // namespace kit
