#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kit/base/Json.h"
#include "kit/services/ShareOutbox.h"

namespace kit {

// What the WeChat, QQ and Weibo SDK stand-ins share: the app id registered with the SDK, whether
// the social app is on the device, the address scheme it calls the app back with, and the outbox
// that receives the share requests. Main thread only.
class SocialSDK {
public:
    virtual ~SocialSDK() = default;

    // Registers the app's id (or key) with the SDK; false for an empty one.
    bool registerApp(const std::string& appId);
    const std::string& appId() const { return appId_; }
    bool isRegistered() const { return !appId_.empty(); }

    // The social app is on the device unless told otherwise: by setAppInstalled(), or by the
    // environment variable KIV_SOCIAL_MISSING listing the SDK's name ("wechat,qq,weibo").
    bool isAppInstalled() const { return installed_; }
    void setAppInstalled(bool installed) { installed_ = installed; }

    const std::string& name() const { return name_; }
    // The scheme of the addresses through which the social app answers ("" before registration).
    virtual std::string urlScheme() const = 0;

    // Takes an address the social app opened the app with: true when it is one of the SDK's
    // answers, which then goes to onResponse as the address's query fields.
    bool handleOpenURL(const std::string& url);
    std::function<void(const Json& response)> onResponse;

    ShareOutbox& outbox() { return outbox_; }

    // The query fields of an address as a JSON object of texts (percent escapes resolved).
    static Json queryFields(const std::string& url);
    // The scheme of an address, lower-cased ("" when it has none).
    static std::string schemeOf(const std::string& url);

protected:
    SocialSDK(std::string name, std::string folder);

    // Records the request in the outbox; returns `delivered`.
    bool send(const std::string& target, const ShareMessage& message, bool delivered);

private:
    std::string name_;
    std::string appId_;
    bool installed_ = true;
    ShareOutbox outbox_;
};

} // namespace kit
