#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "kit/net/Error.h"

class XQAlertWindow;
struct ATUsersAddRestrictionResult;

// Puts another member on the logged-in member's blacklist after asking in the alert window. One
// shared manager holds the latest question's window so that it stays alive while it shows. Main
// thread only.
class XQRestrictManager final {
public:
    using Finished =
        std::function<void(std::shared_ptr<ATUsersAddRestrictionResult> result, std::optional<kit::Error> error)>;

    static XQRestrictManager& sharedInstance();

    // Asks; on "拉黑Ta" sends /users/addRestriction for the user id stored then (the latest
    // request's) and hands the answer to `finished` unchanged. Cancelling never calls `finished`;
    // the caller tests the status and shows the message.
    void restrictUser(int32_t userId, Finished finished);

    int32_t userId() const { return userId_; }
    const std::shared_ptr<XQAlertWindow>& alertWindow() const { return alertWindow_; }

private:
    XQRestrictManager() = default;
    void sendRestriction(const Finished& finished);

    std::shared_ptr<XQAlertWindow> alertWindow_;
    int32_t userId_ = 0;
};
