#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/base/NotificationCenter.h"
#include "kit/ui/AlertView.h"

namespace kit {
class View;
}
class XQFollowButtonView;

// Told the new follow state after every change the server accepted.
class XQFollowButtonControllerDelgate {
public:
    virtual ~XQFollowButtonControllerDelgate() = default;
    virtual void changeFollowValue(int32_t isFollow) = 0;
};

// Owns a follow button, talks to the server when it is tapped and records analytics. A host sets
// `type` and `style` (and, on the blacklist page, restriction mode), puts `followButtonView()` in
// its layout and calls updateFollow for every member it shows. Follows at once; unfollows after a
// confirmation; in restriction mode the same button lifts a blacklist entry ("取消限制").
class XQFollowButtonController final : public kit::AlertViewDelegate,
                                       public std::enable_shared_from_this<XQFollowButtonController> {
public:
    static constexpr int64_t kUnfollowAlertTag = 37;

    static std::shared_ptr<XQFollowButtonController> create();

    bool restrictionMode() const { return restrictionMode_; }
    void setRestrictionMode(bool value) { restrictionMode_ = value; }
    // Where the button stands: decides the analytics event and (5) the small variant.
    uint64_t type() const { return type_; }
    void setType(uint64_t type) { type_ = type; }
    // 1: the member-page variant of the button.
    uint64_t style() const { return style_; }
    void setStyle(uint64_t style) { style_ = style; }
    // Made on first access; set `type` and `style` before.
    std::shared_ptr<XQFollowButtonView> followButtonView();

    // Shows `state` for the member `userId`; toasts of refusals go to `view`.
    void updateFollow(uint64_t state, int64_t userId, const std::shared_ptr<kit::View>& view);

    void followButtonTaped();
    // The unfollow confirmation was answered (1 confirms).
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;
    void changeFollow();

    // The analytics event of a button at `type`.
    static std::string analyticsEventForType(uint64_t type);

    int32_t isFollow = 0; // 0 not followed, 1 followed, 2 followed both ways
    int32_t userId = 0;
    std::weak_ptr<kit::View> view;
    std::weak_ptr<XQFollowButtonControllerDelgate> delegate;

private:
    void liftRestriction();
    void follow();
    void unfollow();
    void answeredAfterReuse(bool accepted);
    // A follow or unfollow went out (the spinner shows) / came back. The request client never
    // answers a request whose login expired, so the end of the session stops the spinner too.
    void requestStarted();
    void requestEnded();

    int requestsInFlight_ = 0;
    kit::ObserverToken sessionEnd_;

    bool restrictionMode_ = false;
    uint64_t type_ = 0;
    uint64_t style_ = 0;
    std::shared_ptr<XQFollowButtonView> followButtonView_;
};
