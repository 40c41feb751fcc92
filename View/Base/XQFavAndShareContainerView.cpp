/*
 * Builds the action strip and a separate heart pill, and turns taps into delegate calls. The
 * in-bar heart and the pill show one shared state, favNum_ plus the selected flag, and setFavState
 * writes both, so either can be shown at any time. Taps on the two hearts meet in flipHeart, which
 * updates the display before the delegate hears of it. setup must create the controls, the pill
 * included, before it sets the first state, because the setters use them unchecked. The delegate
 * is held weakly, and without one a tap is simply not reported.
 */
#include "View/Base/XQFavAndShareContainerView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Util/VexorConstants.h"
#include "core/KQUtilLayout.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace {

constexpr double kFavBarTouchMargin = 20;

std::shared_ptr<kit::Label> favBarCountLabel()
{
    auto label = kit::Label::create();
    label->setFont(XQTheme::fontRegular(12));
    label->setTextColor(XQTheme::grayText);
    label->setBackgroundColor(kit::Color::whiteColor());
    label->setClipsToBounds(true);
    return label;
}

} // namespace

std::shared_ptr<XQFavAndShareContainerView> XQFavAndShareContainerView::create()
{
    return kit::create<XQFavAndShareContainerView>();
}

std::shared_ptr<XQFavAndShareContainerView> XQFavAndShareContainerView::initWithFrame(const kit::Rect&)
{
    return create();
}

XQFavAndShareContainerView::XQFavAndShareContainerView() : kit::View(kit::Rect{}) {}

void XQFavAndShareContainerView::setup()
{
    kit::View::setup();
    // The bar owns its buttons and they hold their actions, so an action with a strong pointer to
    // the bar would keep it alive for good. The weak pointer breaks that ring, and an action that
    // runs after the bar is gone does nothing.
    std::weak_ptr<kit::View> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<XQFavAndShareContainerView>(weak.lock()); };

    favButton_ = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    favButton_->setImage(kit::Image::named("231_fav_un"), kit::ControlState::normal);
    favButton_->setImage(kit::Image::named("231_fav"), kit::ControlState::selected);
    favButton_->setEnlargeEdge(kFavBarTouchMargin);
    favButton_->addTarget(
        [self] {
            if (auto bar = self())
                bar->favTaped(*bar->favButton_);
        },
        kit::ControlEvents::touchUpInside);
    favNumLabel_ = favBarCountLabel();

    commentButton_ = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    commentButton_->setImage(kit::Image::named("231_reply"), kit::ControlState::normal);
    commentButton_->setEnlargeEdge(kFavBarTouchMargin);
    commentButton_->addTarget(
        [self] {
            if (auto bar = self())
                bar->commentTyped();
        },
        kit::ControlEvents::touchUpInside);
    commentNumLabel_ = favBarCountLabel();

    moreButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    // Read once, while the bar is built: a later change of the value leaves existing bars as they
    // are. Both variants end in shareMoreTaped, since reportUp just forwards to it.
    if (XQDefaultModel::sharedInstance().appStoreVerify() >= 1) {
        moreButton_->setTitle(std::string("举报"), kit::ControlState::normal);
        moreButton_->setTitleColor(XQTheme::lightGrayText, kit::ControlState::normal);
        moreButton_->titleLabel()->setFont(kit::Font::systemFont(16));
        moreButton_->addTarget(
            [self] {
                if (auto bar = self())
                    bar->reportUp();
            },
            kit::ControlEvents::touchUpInside);
    } else {
        moreButton_->setImage(kit::Image::named("231_share"), kit::ControlState::normal);
        moreButton_->addTarget(
            [self] {
                if (auto bar = self())
                    bar->shareMoreTaped();
            },
            kit::ControlEvents::touchUpInside);
    }

    addSubview(favButton_);
    addSubview(favNumLabel_);
    addSubview(commentButton_);
    addSubview(commentNumLabel_);
    addSubview(moreButton_);
    setBackgroundColor(kit::Color::whiteColor());

    auto bar = shared_from_this();
    std::shared_ptr<kit::View> more = moreButton_;
    std::shared_ptr<kit::View> comment = commentButton_;
    std::shared_ptr<kit::View> fav = favButton_;
    // Only this control is centred on the bar itself; the others centre on it, so shifting it
    // vertically shifts the whole row.
    kit::makeConstraints(more, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(bar);
        make.centerY().equalTo(bar);
    });
    kit::makeConstraints(comment, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(more)).offset(20);
        make.centerY().equalTo(more);
    });
    kit::makeConstraints(commentNumLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(comment)).offset(5);
        make.centerY().equalTo(more);
    });
    kit::makeConstraints(fav, [&](kit::ConstraintMaker& make) {
        // The count starts 5 after the heart, which leaves it 39 - 5 = 34 before the bar's right
        // edge.
        make.right().equalTo(bar).offset(-39);
        make.centerY().equalTo(more);
    });
    kit::makeConstraints(favNumLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(fav)).offset(5);
        make.centerY().equalTo(more);
    });
    // Has to come before the three calls below: setFavState and ajustFavPostion dereference the
    // pill's parts without a check.
    buildOutside();
    setFavState(0, false);
    setCommentNum(0);
    ajustFavPostion(false);
}

// The pill is not added to the bar. Whoever places it gives it a superview and a frame; only its
// inside is constrained here.
void XQFavAndShareContainerView::buildOutside()
{
    std::weak_ptr<kit::View> weak = weak_from_this();
    favOutsideView_ = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    favOutsideView_->setBackgroundColor(XQTheme::deepVeil);
    favOutsideView_->layer().setCornerRadius(17);
    favOutsideView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth);
    favOutsideView_->setEnlargeEdge(kFavBarTouchMargin);
    favOutsideView_->addTarget(kit::weakAction(weak, &XQFavAndShareContainerView::outsideFavTaped),
                               kit::ControlEvents::touchUpInside);
    favOutsideButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    favOutsideButton_->setImage(kit::Image::named("231_fav_un_out"), kit::ControlState::normal);
    favOutsideButton_->setImage(kit::Image::named("231_fav"), kit::ControlState::selected);
    favOutsideButton_->setUserInteractionEnabled(false); // the pill takes the tap
    favOutsideLabel_ = kit::Label::create();
    favOutsideLabel_->setFont(XQTheme::fontRegular(14));
    favOutsideLabel_->setTextColor(kit::Color::whiteColor());
    favOutsideLabel_->setClipsToBounds(true);
    favOutsideView_->addSubview(favOutsideButton_);
    favOutsideView_->addSubview(favOutsideLabel_);
    std::shared_ptr<kit::View> pill = favOutsideView_;
    std::shared_ptr<kit::View> heart = favOutsideButton_;
    kit::makeConstraints(heart, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(pill).offset(10);
        make.centerY().equalTo(pill);
    });
    // The 10 before the heart and the 5 and 9 here are the margins favOutsideFittingWidth adds up,
    // so they have to change together.
    kit::makeConstraints(favOutsideLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(heart)).offset(5);
        make.right().equalTo(pill).offset(-9);
        make.centerY().equalTo(pill);
    });
}

void XQFavAndShareContainerView::setFavState(int64_t favNum, bool isFav)
{
    setFavState(favNum, isFav, "like");
}

void XQFavAndShareContainerView::setFavState(int64_t favNum, bool isFav, const std::string& zeroText)
{
    // The raw count is kept even when zeroText is shown: for -3 the labels read zeroText while
    // favNum() returns -3. zeroText itself is not stored, so a later call of the two-argument
    // form, as flipHeart makes, goes back to "like".
    favNum_ = favNum;
    favButton_->setSelected(isFav);
    const std::string text = favNum >= 1 ? std::to_string(favNum) : zeroText;
    favNumLabel_->setText(text);
    favOutsideLabel_->setText(text);
    favOutsideLabel_->setFont(XQTheme::fontRegular(favNum >= 1 ? 13 : 14));
    favOutsideButton_->setSelected(isFav);
    // The new text, font and heart must be set by now, because the fitting width is measured from
    // them. A pill without a superview has not been placed yet and keeps its frame; otherwise only
    // the width changes.
    if (favOutsideView_ && favOutsideView_->superview()) {
        kit::Rect frame = favOutsideView_->frame();
        frame.size.width = favOutsideFittingWidth();
        favOutsideView_->setFrame(frame);
    }
}

double XQFavAndShareContainerView::favOutsideFittingWidth() const
{
    // With a heart 18 wide and a text of 20.3, the text counts as 21 and the result is 10 + 18 + 5
    // + 21 + 9 = 63. Rounding up keeps the label from being narrower than its text, and a negative
    // intrinsic width counts as 0.
    const double heart = favOutsideButton_->intrinsicContentSize().width;
    const double text = std::ceil(favOutsideLabel_->intrinsicContentSize().width);
    return 10 + std::max(0.0, heart) + 5 + std::max(0.0, text) + 9;
}

void XQFavAndShareContainerView::setCommentNum(int64_t commentNum)
{
    commentNumLabel_->setText(std::to_string(commentNum));
    commentNumLabel_->setHidden(commentNum < 1);
}

void XQFavAndShareContainerView::ajustFavPostion(bool outside)
{
    favOutside_ = outside;
    favButton_->setHidden(outside);
    favNumLabel_->setHidden(outside);
    // setFavImage writes this same switch, so the later call wins: to show an in-bar heart that
    // takes no taps, call setFavImage with canClick false after ajustFavPostion(false).
    favButton_->setUserInteractionEnabled(!outside);
    favOutsideView_->setHidden(!outside);
    favOutsideView_->setUserInteractionEnabled(outside);
    favOutsideView_->setEnlargeEdge(outside ? kFavBarTouchMargin : 0);
}

void XQFavAndShareContainerView::setFavImage(const std::string& normal, const std::string& selected, bool canClick)
{
    favButton_->setImage(normal.empty() ? nullptr : kit::Image::named(normal), kit::ControlState::normal);
    favButton_->setImage(selected.empty() ? nullptr : kit::Image::named(selected), kit::ControlState::selected);
    favButton_->setUserInteractionEnabled(canClick);
}

void XQFavAndShareContainerView::flipHeart(kit::Button& heart)
{
    if (!isLogin())
        return;
    if (kSystemVersion() >= 8.0f)
        KQUtil::animateScala(heart.shared_from_this());
    // From an unliked 7 a tap gives a liked 8, and the next tap an unliked 7 again. The
    // setFavState call below brings the other heart and both count labels in line with the tapped
    // one.
    const bool selected = !heart.isSelected();
    heart.setSelected(selected);
    // A count never drops below 0, whatever the count shown before the tap.
    setFavState(selected ? favNum_ + 1 : std::max<int64_t>(favNum_ - 1, 0), selected);
    // Told last, so favNum() and both hearts already hold the new state when the delegate reads
    // them.
    if (auto owner = delegate_.lock())
        owner->favAndShareContainerViewTapedFav(heart);
}

void XQFavAndShareContainerView::favTaped(kit::Button& button)
{
    flipHeart(button);
}

void XQFavAndShareContainerView::outsideFavTaped()
{
    // The pill only catches the tap. The selected state lives in the heart inside it, so that is
    // the button to flip and to hand to the delegate.
    flipHeart(*favOutsideButton_);
}

void XQFavAndShareContainerView::commentTyped()
{
    // Unlike the heart and the share control, this has no login check: a guest's tap reaches the
    // delegate too.
    if (auto owner = delegate_.lock())
        owner->favAndShareContainerViewTapedComment();
}

void XQFavAndShareContainerView::shareMoreTaped()
{
    if (!isLogin())
        return;
    if (auto owner = delegate_.lock())
        owner->favAndShareContainerViewTapedMore();
}

void XQFavAndShareContainerView::reportUp()
{
    shareMoreTaped();
}

// Neither this nor weiboTaped checks for a login, so a caller that needs a member has to check
// first.
void XQFavAndShareContainerView::wechatMomentTaped()
{
    if (auto owner = delegate_.lock())
        owner->favAndShareContainerViewTapedWechatMoment();
}

void XQFavAndShareContainerView::weiboTaped()
{
    if (auto owner = delegate_.lock())
        owner->favAndShareContainerViewTapedWeibo();
}
