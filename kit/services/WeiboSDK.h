#pragma once

#include <memory>
#include <string>

#include "kit/services/SocialSDK.h"

namespace kit {

// The Weibo SDK stand-in. Its app answers through addresses of the scheme "wb" followed by the app
// key. Without the Weibo app the SDK still takes a share (through its own web page).
class WeiboSDK final : public SocialSDK {
public:
    static WeiboSDK& shared();
    static void resetSharedForTesting();

    explicit WeiboSDK(std::string folder);

    bool isWeiboAppInstalled() const { return isAppInstalled(); }

    // Sends a share request; false only when the app key is not registered (the request is
    // recorded either way).
    bool sendRequest(const ShareMessage& message);

    std::string urlScheme() const override { return appId().empty() ? std::string() : "wb" + appId(); }
};

} // namespace kit
