#pragma once

#include <cstdint>
#include <memory>

#include "kit/ui/Button.h"

namespace kit {
class ActivityIndicatorView;
}

// The follow button: shows one of the three follow states (0 not followed, 1 followed, 2 followed
// both ways) as an outlined title with an icon. Style 1 is the member-page variant, icon above the
// title. While a change is on its way the button shows a spinner instead of its icon.
class XQFollowButtonView : public kit::Button {
public:
    static std::shared_ptr<XQFollowButtonView> create();

    // 1: the member-page variant; anything else: the standard one.
    uint64_t style() const { return style_; }
    void setStyle(uint64_t style) { style_ = style; }

    // Shows `state` (titles, colours, border and icon of the variant).
    virtual void updateFollow(int32_t state);
    // A new grey spinner over the button in place of its icon (not for the member-page variant).
    void showActivityIndicatorView();
    // Stops the current spinner; the icon comes back with the next updateFollow.
    void hideActivityIndicatorView();

    std::shared_ptr<kit::ActivityIndicatorView> activityIndicatorView;
    int32_t isFollow = 0; // the state last shown

protected:
    friend class kit::Creation;
    XQFollowButtonView();
    void setup() override;

private:
    void updateStandard(int32_t state);
    void updateMemberPage(int32_t state);

    uint64_t style_ = 0;
};

// The small variant of the single trend view: right-aligned, borderless, "关注" while not followed,
// and no longer tappable once followed.
class XQSimpleFollowButtonView final : public XQFollowButtonView {
public:
    static std::shared_ptr<XQSimpleFollowButtonView> create();

    void updateFollow(int32_t state) override;

    int32_t isFollowed = 0; // the state last shown

protected:
    friend class kit::Creation;
    XQSimpleFollowButtonView();
    void setup() override;
};
