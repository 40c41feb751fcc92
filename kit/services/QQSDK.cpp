/*
 * Keeps one QQ share object, made on first use, and passes share requests on to the base class.
 */
#include "kit/services/QQSDK.h"

#include "kit/services/ServiceFiles.h"

namespace kit {
namespace {

std::unique_ptr<QQSDK>& qQSDKSlot()
{
    static std::unique_ptr<QQSDK> sdk;
    return sdk;
}

} // namespace

QQSDK& QQSDK::shared()
{
    auto& slot = qQSDKSlot();
    if (!slot)
        slot = std::make_unique<QQSDK>(services::defaultFolder());
    return *slot;
}

void QQSDK::resetSharedForTesting()
{
    // The slot is the sole owner, so references obtained earlier from shared() dangle after this.
    qQSDKSlot().reset();
}

QQSDK::QQSDK(std::string folder) : SocialSDK("qq", std::move(folder)) {}

bool QQSDK::sendReq(const ShareMessage& message)
{
    return send("qq", message, isRegistered() && isAppInstalled());
}

} // namespace kit
