#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/View.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace kit {
class Button;
class Label;
} // namespace kit

// The owner of a like / comment / share bar; every operation is required.
class XQFavAndShareContainerViewDelegate {
public:
    virtual ~XQFavAndShareContainerViewDelegate() = default;
    // `favButton` (the bar's heart, or the pill's heart when the pill was tapped) already shows the
    // new state (selected: liked).
    virtual void favAndShareContainerViewTapedFav(kit::Button& favButton) = 0;
    virtual void favAndShareContainerViewTapedComment() = 0;
    virtual void favAndShareContainerViewTapedWechatMoment() = 0;
    virtual void favAndShareContainerViewTapedWeibo() = 0;
    virtual void favAndShareContainerViewTapedMore() = 0;
};

// The strip of action controls under a post or a trend: more at the left edge, comment with its
// count 20 pt right of it, the heart with its count 39 pt in from the right edge. It also builds a
// free-standing heart pill (`favOutsideView`) that a trend cell with pictures places in its own
// layout instead of the in-bar heart. The bar only shows state and reports taps: a heart tap by a
// logged-in member flips the heart and the count (± 1) at once, then tells the delegate, which sends
// the request; the bar never rolls that back, so an owner whose request fails sets the state again.
// The owner sizes the bar (favAndShareBarHeight high, unless its layout says otherwise).
class XQFavAndShareContainerView final : public kit::View {
public:
    // The bar's height in the owners' layouts and height sums.
    static constexpr double favAndShareBarHeight = 50;

    static std::shared_ptr<XQFavAndShareContainerView> create();
    // The frame is not used: the bar starts with a zero frame and its owner's constraints size it.
    static std::shared_ptr<XQFavAndShareContainerView> initWithFrame(const kit::Rect& frame);

    std::weak_ptr<XQFavAndShareContainerViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQFavAndShareContainerViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The count the bar shows now.
    int64_t favNum() const { return favNum_; }
    // The count and the heart on both hearts; the zero text "like" for a count below 1.
    void setFavState(int64_t favNum, bool isFav);
    // The same with `zeroText` for a count below 1 (counts of 1 or more show in plain digits).
    void setFavState(int64_t favNum, bool isFav, const std::string& zeroText);
    // The comment count in plain digits, hidden below 1.
    void setCommentNum(int64_t commentNum);
    // true hides the in-bar heart and its count and shows the pill; false the reverse.
    void ajustFavPostion(bool outside);
    bool favIsOutside() const { return favOutside_; }
    // The in-bar heart's pictures for the normal and the selected state (an empty name leaves the
    // state without a picture), and whether it takes taps.
    void setFavImage(const std::string& normal, const std::string& selected, bool canClick);

    const std::shared_ptr<XQEnlargeEdgeButton>& favButton() const { return favButton_; }
    const std::shared_ptr<kit::Label>& favNumLabel() const { return favNumLabel_; }
    const std::shared_ptr<XQEnlargeEdgeButton>& commentButton() const { return commentButton_; }
    const std::shared_ptr<kit::Label>& commentNumLabel() const { return commentNumLabel_; }
    const std::shared_ptr<kit::Button>& moreButton() const { return moreButton_; }
    // The pill (black at 0.6, corner radius 17) with its own heart and count; its owner adds it to
    // its own view and positions it.
    const std::shared_ptr<XQEnlargeEdgeButton>& favOutsideView() const { return favOutsideView_; }
    void setFavOutsideView(std::shared_ptr<XQEnlargeEdgeButton> view) { favOutsideView_ = std::move(view); }
    // The pill's width around its heart and text (10 in, the heart, 5, the text, 9 in): its owner
    // places its left edge, and the pill keeps that edge and follows its text as the count changes.
    double favOutsideFittingWidth() const;
    const std::shared_ptr<kit::Button>& favOutsideButton() const { return favOutsideButton_; }
    const std::shared_ptr<kit::Label>& favOutsideLabel() const { return favOutsideLabel_; }

    // The controls' actions.
    void favTaped(kit::Button& button);
    void outsideFavTaped();
    void commentTyped();
    // Only for a logged-in member.
    void shareMoreTaped();
    // The review-mode "举报" control: opens the same sheet (with its report row) as more does, and
    // likewise only for a logged-in member.
    void reportUp();
    // Bound to no control of this bar; they reach the delegate when called.
    void wechatMomentTaped();
    void weiboTaped();

protected:
    friend class kit::Creation;
    XQFavAndShareContainerView();
    void setup() override;

private:
    void buildOutside();
    // Flips `heart`, moves the count by one and tells the delegate; nothing for a guest.
    void flipHeart(kit::Button& heart);

    std::weak_ptr<XQFavAndShareContainerViewDelegate> delegate_;
    int64_t favNum_ = 0;
    bool favOutside_ = false;
    std::shared_ptr<XQEnlargeEdgeButton> favButton_;
    std::shared_ptr<kit::Label> favNumLabel_;
    std::shared_ptr<XQEnlargeEdgeButton> commentButton_;
    std::shared_ptr<kit::Label> commentNumLabel_;
    std::shared_ptr<kit::Button> moreButton_;
    std::shared_ptr<XQEnlargeEdgeButton> favOutsideView_;
    std::shared_ptr<kit::Button> favOutsideButton_;
    std::shared_ptr<kit::Label> favOutsideLabel_;
};
