#pragma once

#include <memory>
#include <string>

#include "kit/services/SocialSDK.h"

namespace kit {

// Where a WeChat share goes.
enum class WeChatScene {
    session = 0,  // a chat with friends
    timeline = 1, // Moments
};

// The WeChat SDK stand-in. Its app answers through addresses whose scheme is the app id.
class WeChatSDK final : public SocialSDK {
public:
    static WeChatSDK& shared();
    static void resetSharedForTesting();

    explicit WeChatSDK(std::string folder);

    bool isWXAppInstalled() const { return isAppInstalled(); }
    bool isWXAppSupportApi() const { return isAppInstalled(); }

    // Sends a share request; false when the app id is not registered or WeChat is not installed
    // (the request is recorded either way).
    bool sendReq(const ShareMessage& message, WeChatScene scene);

    std::string urlScheme() const override { return appId(); }
};

} // namespace kit
