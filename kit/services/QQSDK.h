#pragma once

#include <memory>
#include <string>

#include "kit/services/SocialSDK.h"

namespace kit {

// The QQ SDK stand-in (its OAuth object and its share interface). Its app answers through
// addresses of the scheme "tencent" followed by the app id.
class QQSDK final : public SocialSDK {
public:
    static QQSDK& shared();
    static void resetSharedForTesting();

    explicit QQSDK(std::string folder);

    bool isQQInstalled() const { return isAppInstalled(); }
    bool isQQSupportApi() const { return isAppInstalled(); }

    // Sends a share request; false when the app id is not registered or QQ is not installed (the
    // request is recorded either way).
    bool sendReq(const ShareMessage& message);

    std::string urlScheme() const override { return appId().empty() ? std::string() : "tencent" + appId(); }
};

} // namespace kit
