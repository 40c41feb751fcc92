/*
 * Builds a reward card over a blurred veil and passes the viewer's choice to its delegate.
 * initWithKol stores the host and the gift row first, because setupViews reads both while laying
 * out. A chosen gift arrives through giftPatternViewDidReward and goes on to the owner, while both
 * exit buttons end in leaveTaped, which reports the leaving and hides the panel. show and hide
 * share the counter shows_, which lets a fade-out that has been overtaken by a new show end
 * without removing the panel.
 */
#include "View/Gift/XQLiveQuickRewardView.h"

#include "kit/graphics/Image.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/ViewAnimation.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"

namespace {

constexpr double kRewardFadeDuration = 0.25;

} // namespace

std::shared_ptr<XQLiveQuickRewardView> XQLiveQuickRewardView::initWithKol(const ATKolModel& kol,
                                                                          const std::vector<ATGiftModel>& gifts)
{
    // Setup runs after creation and not in the constructor, since setupViews calls
    // shared_from_this and needs an object already held by a shared_ptr.
    auto panel = kit::create<XQLiveQuickRewardView>();
    panel->giftView_ = XQGiftPatternView::initWithGifts(gifts);
    panel->giftView_->setShowProgress(false);
    panel->kolModel_ = kol;
    panel->setupViews();
    return panel;
}

void XQLiveQuickRewardView::setupViews()
{
    auto self = shared_from_this();
    backView_ = kit::BlurView::create();
    backView_->setBlurTintColor(kit::Color::fromRGBA(0.08, 0.08, 0.1, 0.6));
    backView_->setLive(true);
    addSubview(backView_);
    kit::makeConstraints(backView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(self); });

    whiteView_ = kit::View::create();
    whiteView_->setBackgroundColor(kit::Color::whiteColor());
    addSubview(whiteView_);
    kit::makeConstraints(whiteView_, [&](kit::ConstraintMaker& make) {
        // The veil fills the panel, so this is 175 pt below the panel's top; the card is centred
        // across but not down.
        make.top().equalTo(backView_).offset(175);
        make.centerX().equalTo(backView_);
        make.size().equalTo(kit::Size{285, 275});
    });

    // The panel owns the buttons and the buttons keep this handler, so a strong capture would form
    // a cycle and the panel would not be freed.
    std::weak_ptr<kit::View> weak = weak_from_this();
    auto leave = [weak] {
        if (auto panel = std::static_pointer_cast<XQLiveQuickRewardView>(weak.lock()))
            panel->leaveTaped();
    };
    leaveButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    leaveButton_->setTitle("默默离开", kit::ControlState::normal);
    leaveButton_->setTitleColor(XQTheme::lightGrayText, kit::ControlState::normal);
    leaveButton_->titleLabel()->setFont(XQTheme::fontRegular(13));
    leaveButton_->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::left);
    leaveButton_->addTarget(leave, kit::ControlEvents::touchUpInside);
    whiteView_->addSubview(leaveButton_);
    kit::makeConstraints(leaveButton_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(whiteView_).offset(15);
        make.right().equalTo(whiteView_).offset(-15);
        make.width().equalTo(75.0);
    });
    auto arrow = kit::ImageView::create();
    arrow->setImage(kit::Image::named("superStarCountArrow"));
    // The arrow lies on the button; by taking no touches it leaves a tap there to the button.
    arrow->setUserInteractionEnabled(false);
    leaveButton_->addSubview(arrow);
    kit::makeConstraints(arrow, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(leaveButton_);
        make.right().equalTo(leaveButton_);
    });

    closeButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    closeButton_->setImage(kit::Image::named("icon_close"), kit::ControlState::normal);
    // Until setCloseStyle is called, the card offers the text button and not the cross.
    closeButton_->setHidden(true);
    closeButton_->addTarget(leave, kit::ControlEvents::touchUpInside);
    whiteView_->addSubview(closeButton_);
    kit::makeConstraints(closeButton_, [&](kit::ConstraintMaker& make) {
        make.top().right().equalTo(whiteView_);
        make.size().equalTo(kit::Size{50, 50});
    });

    headerView_ = kit::ImageView::create();
    // Half of the 60 pt side, which together with the clipping makes the avatar round.
    headerView_->layer().setCornerRadius(30);
    headerView_->setClipsToBounds(true);
    whiteView_->addSubview(headerView_);
    kit::makeConstraints(headerView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{60, 60});
        make.top().equalTo(whiteView_).offset(40);
        make.centerX().equalTo(whiteView_);
    });
    KQUtil::loadImage(headerView_, KQUtil::matchUrl(kolModel_.userInfo.icon, {60, 60}), kDefaultAvatarImage());

    nameLabel_ = kit::Label::create();
    nameLabel_->setText(kolModel_.userInfo.userName);
    nameLabel_->setFont(XQTheme::fontLight(19));
    nameLabel_->setTextColor(XQTheme::black);
    whiteView_->addSubview(nameLabel_);
    kit::makeConstraints(nameLabel_, [&](kit::ConstraintMaker& make) {
        // The name, the reminder and the gifts hang below the avatar in a chain: the avatar ends
        // 100 pt down the card (40 + 60), the name starts at 110, and a taller name pushes down
        // what follows.
        make.top().equalTo(kit::bottomAnchor(headerView_)).offset(10);
        make.centerX().equalTo(headerView_);
    });

    remindLabel_ = kit::Label::create();
    remindLabel_->setText("感谢主播，给他打赏");
    remindLabel_->setFont(XQTheme::fontMedium(20));
    remindLabel_->setTextColor(XQTheme::black);
    whiteView_->addSubview(remindLabel_);
    kit::makeConstraints(remindLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(nameLabel_)).offset(15);
        make.centerX().equalTo(headerView_);
    });

    // self is a pointer to kit::View, which is unrelated to the gift row's delegate interface, so
    // the cast has to go through the dynamic type to reach the other base.
    giftView_->delegate = std::dynamic_pointer_cast<XQGiftPatternViewDelegate>(self);
    whiteView_->addSubview(giftView_);
    kit::makeConstraints(giftView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(giftView_->viewSize());
        make.top().equalTo(kit::bottomAnchor(remindLabel_)).offset(20);
        make.centerX().equalTo(headerView_);
    });
}

void XQLiveQuickRewardView::setCloseStyle(XQLiveQuickRewardViewCloseStyle style)
{
    // The two conditions are opposites, so exactly one of the two buttons is visible whatever
    // style comes in.
    closeButton_->setHidden(style != XQLiveQuickRewardViewCloseStyle::close);
    leaveButton_->setHidden(style == XQLiveQuickRewardViewCloseStyle::close);
}

void XQLiveQuickRewardView::show()
{
    // Outdates a hide still fading. If show made the count 1 and hide noted 1, a second show makes
    // it 2, and the old completion finds 2 against 1 and leaves the panel in place.
    ++shows_;
    // Set outside the animation, so that the fade has transparent as its starting point.
    setAlpha(0);
    std::weak_ptr<kit::View> weak = weak_from_this();
    kit::ViewAnimation::animateWithDuration(kRewardFadeDuration, [weak] {
        if (auto panel = weak.lock())
            panel->setAlpha(1);
    });
}

void XQLiveQuickRewardView::hide()
{
    std::weak_ptr<kit::View> weak = weak_from_this();
    // Copied by value now; reading shows_ in the completion alone could not tell whether a show
    // came in between.
    const uint64_t shownAs = shows_;
    kit::ViewAnimation::animateWithDuration(
        kRewardFadeDuration,
        [weak] {
            if (auto panel = weak.lock())
                panel->setAlpha(0);
        },
        [weak, shownAs](bool) {
            auto panel = std::static_pointer_cast<XQLiveQuickRewardView>(weak.lock());
            // Shown again meanwhile: it stays.
            if (panel && panel->shows_ == shownAs)
                panel->removeFromSuperview();
        });
}

// The owner hears first, while the panel is still in the view tree. Without an owner the panel
// still fades out.
void XQLiveQuickRewardView::leaveTaped()
{
    if (auto owner = delegate.lock())
        owner->liveQuickRewardViewClosedWithoutReward();
    hide();
}

// Does not hide the panel: after a gift the owner decides when to call hide. The combo flag is
// dropped, and the host is passed as a reference to the panel's own copy, valid as long as the
// panel lives.
void XQLiveQuickRewardView::giftPatternViewDidReward(const ATGiftModel& gift, bool)
{
    if (auto owner = delegate.lock())
        owner->liveQuickRewardViewWillReward(*this, kolModel_, gift);
}

// Nothing is passed on for this event, so the owner does not hear of it.
void XQLiveQuickRewardView::giftPatternViewWillApplyConsulting(const ATGiftModel&) {}
