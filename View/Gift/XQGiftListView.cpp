/*
 * Turns touches on a row of gift buttons into reward requests for the panel's delegate and shows
 * the balance the delegate hands back. A touch passes through the button's base class to the
 * panel's target, which uses the button's tag as an index into the gift list; after that the
 * button may open its own combo window, counted down by a timer that is parked between combos. The
 * factory functions run the setup steps only after creation, because those steps take shared and
 * weak pointers to an object that must already be owned.
 */
#include "View/Gift/XQGiftListView.h"

#include <algorithm>
#include <cmath>

#include "kit/base/WeakAction.h"
#include "kit/base/Clock.h"
#include "kit/base/Log.h"
#include "kit/base/Timer.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Event.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewAnimation.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"

namespace {

constexpr kit::Color kGiftLineColour = colorFromHex(0x404040);
constexpr kit::Color kComboColour = colorFromHex(0x14151A);
constexpr double kIconSide = 60;
constexpr double kFadeDuration = 0.2;

std::string balanceText(int32_t balance)
{
    return "余额：" + std::to_string(balance) + " Kiv币";
}

} // namespace

// --- XQGiftListButton ---

std::shared_ptr<XQGiftListButton> XQGiftListButton::initWithRightLine(bool rightLine)
{
    auto button = kit::create<XQGiftListButton>();
    // Views come first: setupTimer ends with showProgress(false), which acts on the progress
    // column built here. Until setupTimer has run, timer_ is null and startContinueHit would
    // dereference it.
    button->setupViews(rightLine);
    button->setupTimer();
    return button;
}

XQGiftListButton::~XQGiftListButton()
{
    // The tick closure stops the timer itself once the button is gone, but a parked timer does not
    // tick, so it has to be invalidated here.
    if (timer_)
        timer_->invalidate();
}

void XQGiftListButton::setupTimer()
{
    // The timer holds the button weakly: it stops with the button and never keeps it alive.
    std::weak_ptr<kit::View> weak = weak_from_this();
    timer_ = kit::Timer::scheduled(kTickInterval, true, [weak](kit::Timer& timer) {
        auto self = std::static_pointer_cast<XQGiftListButton>(weak.lock());
        if (!self) {
            timer.invalidate();
            return;
        }
        self->processChanged();
    });
    timer_->setFireDate(kit::Timer::never);
    isContinueHit_ = false;
    progress_ = 1.0f;
    showProgress(false);
}

void XQGiftListButton::setupViews(bool rightLine)
{
    auto self = shared_from_this();
    // Added first, so the column lies beneath the icon and the labels. It has no constraints:
    // progressDidChange sets its frame by hand from the bounds, which is why each layout pass
    // calls that method.
    progressView_ = kit::View::create();
    progressView_->setBackgroundColor(kComboColour);
    progressView_->setUserInteractionEnabled(false);
    progressView_->setHidden(true);
    addSubview(progressView_);

    iconView_ = kit::ImageView::create();
    iconView_->setImage(kPlaceholderImage());
    iconView_->setContentMode(kit::ContentMode::scaleAspectFill);
    iconView_->setClipsToBounds(true);
    iconView_->setUserInteractionEnabled(false);
    addSubview(iconView_);
    kit::makeConstraints(iconView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{kIconSide, kIconSide});
        make.centerX().equalTo(self);
        make.top().equalTo(self).offset(6);
    });

    nameLabel_ = kit::Label::create();
    nameLabel_->setFont(XQTheme::fontRegular(12));
    nameLabel_->setTextColor(kit::Color::whiteColor());
    addSubview(nameLabel_);
    kit::makeConstraints(nameLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.top().equalTo(kit::bottomAnchor(iconView_));
    });

    costLabel_ = kit::Label::create();
    costLabel_->setText("0Kiv币");
    costLabel_->setFont(XQTheme::fontRegular(10));
    costLabel_->setTextColor(XQTheme::lightGrayText);
    addSubview(costLabel_);
    kit::makeConstraints(costLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.bottom().equalTo(self).offset(-10);
    });

    rightLine_ = kit::View::create();
    rightLine_->setBackgroundColor(kGiftLineColour);
    rightLine_->setHidden(!rightLine);
    addSubview(rightLine_);
    kit::makeConstraints(rightLine_, [&](kit::ConstraintMaker& make) {
        make.top().right().bottom().equalTo(self);
        make.width().equalTo(0.5);
    });
}

void XQGiftListButton::layoutSubviews()
{
    kit::Button::layoutSubviews();
    progressDidChange();
}

void XQGiftListButton::showProgress(bool shown)
{
    if (progressView_)
        progressView_->setHidden(!shown);
    progressDidChange();
}

void XQGiftListButton::progressDidChange()
{
    if (!progressView_)
        return;
    // The dark column rises from the bottom to the share of the window left.
    const kit::Rect box = bounds();
    // With a height of 120 and progress_ at 0.25 the column is 30 high and starts at y 90, so its
    // lower edge stays on the button's bottom.
    const double height = box.size.height * std::clamp(static_cast<double>(progress_), 0.0, 1.0);
    progressView_->setFrame({0, box.size.height - height, box.size.width, height});
}

void XQGiftListButton::touchesEnded(const kit::TouchSet& touches, const kit::Event* event)
{
    // Worked out before the base class handles the touch, since that may end the tracking this
    // test reads. The empty check guards front().
    const bool tapped = !touches.empty() && isTracking() && isEnabled() &&
                        isInsideForTracking(touches.front()->locationInView(this));
    // A target may release the last other reference to this button while the tap is delivered;
    // keep holds it until the members below have been used.
    auto keep = shared_from_this();
    // The targets first: they read isContinueHit as it was before this tap.
    kit::Button::touchesEnded(touches, event);
    if (tapped && needProccess_)
        startContinueHit();
}

void XQGiftListButton::startContinueHit()
{
    // Serves start and restart alike: a tap at progress_ 0.4 puts it back to 1 and makes the next
    // tick due at once. With that first tick at time zero, the 101 ticks span 100 intervals of
    // 0.03 s, which gives the 3 s.
    timer_->setFireDate(kit::Clock::now());
    isContinueHit_ = true;
    progress_ = 1.0f;
    showProgress(true);
}

void XQGiftListButton::processChanged()
{
    // Repeated float subtraction leaves a tiny positive rest after 100 steps; the next one goes
    // below zero, where the clamp makes it exactly 0 and the branch below ends the combo.
    progress_ = std::max(0.0f, progress_ - kTickStep);
    if (progress_ <= 0.0f) {
        timer_->setFireDate(kit::Timer::never);
        isContinueHit_ = false;
        progress_ = 1.0f;
        showProgress(false);
        return;
    }
    progressDidChange();
}

void XQGiftListButton::fillModel(const ATGiftModel& gift)
{
    costLabel_->setText(std::to_string(gift.amount) + "Kiv币");
    nameLabel_->setText(gift.name);
    // Only effect 0 lets a tap open the combo window; with another value touchesEnded delivers the
    // tap and leaves the window alone.
    needProccess_ = gift.effect == 0;
    KQUtil::loadImage(iconView_, KQUtil::matchUrl(gift.icon, {kIconSide, kIconSide}), kPlaceholderImage());
}

// --- XQGiftListView ---

std::shared_ptr<XQGiftListView> XQGiftListView::initWithFullScreen(bool fullScreen)
{
    auto panel = kit::create<XQGiftListView>();
    panel->isFullScreen_ = fullScreen;
    // Has to be set, like isFullScreen_, before setupViews, which copies the width into the button
    // constraints.
    panel->buttonWidth_ = kScreenSize().width / 4;
    panel->setupViews();
    return panel;
}

void XQGiftListView::setupViews()
{
    auto self = shared_from_this();
    backView_ = kit::BlurView::create();
    backView_->setBackgroundColor(colorFromHex(0x000000, 0.6));
    backView_->setBlurTintColor(kit::Color::fromRGBA(0.1, 0.1, 0.1, 0.5));
    // Live: it shows what the screen draws beneath the panel, never the panel's own gifts.
    backView_->setLive(true);
    addSubview(backView_);
    kit::makeConstraints(backView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(self); });

    bottomView_ = kit::View::create();
    addSubview(bottomView_);
    kit::makeConstraints(bottomView_, [&](kit::ConstraintMaker& make) {
        make.left().right().bottom().equalTo(self);
        make.height().equalTo(kBottomHeight);
    });
    bottomLine_ = kit::View::create();
    bottomLine_->setBackgroundColor(kGiftLineColour);
    bottomView_->addSubview(bottomLine_);
    kit::makeConstraints(bottomLine_, [&](kit::ConstraintMaker& make) {
        make.top().left().right().equalTo(bottomView_);
        make.height().equalTo(0.5);
    });
    remainLabel_ = kit::Label::create();
    remainLabel_->setText(balanceText(0));
    remainLabel_->setFont(XQTheme::fontRegular(15));
    remainLabel_->setTextColor(kit::Color::whiteColor());
    bottomView_->addSubview(remainLabel_);
    kit::makeConstraints(remainLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(bottomView_).offset(15);
        make.centerY().equalTo(bottomView_);
    });
    rechargeButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    rechargeButton_->setTitle("充值", kit::ControlState::normal);
    rechargeButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    rechargeButton_->titleLabel()->setFont(XQTheme::fontRegular(15));
    std::weak_ptr<kit::View> weak = weak_from_this();
    // The panel owns this button, so a target holding the panel strongly would form a cycle and
    // neither would be freed. The gift buttons' closures below are weak for the same reason.
    rechargeButton_->addTarget(kit::weakAction(weak, &XQGiftListView::rechargeTaped),
                               kit::ControlEvents::touchUpInside);
    bottomView_->addSubview(rechargeButton_);
    kit::makeConstraints(rechargeButton_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{50, 50});
        make.right().top().equalTo(bottomView_);
    });

    // Four buttons then share the screen's height instead of its width: on a 375 by 667 screen
    // each is 166.75 wide rather than 93.75.
    if (isFullScreen_)
        buttonWidth_ = kScreenSize().height / 4;
    for (int i = 0; i < 4; ++i) {
        auto button = XQGiftListButton::initWithRightLine(i < 3);
        // The tag is the button's index in giftArr_; giftTaped relies on it, and updateGifts fills
        // the buttons in the same order.
        button->setTag(i);
        std::weak_ptr<kit::View> weakButton = button;
        button->addTarget(
            [weak, weakButton] {
                auto panel = std::static_pointer_cast<XQGiftListView>(weak.lock());
                auto tapped = std::static_pointer_cast<XQGiftListButton>(weakButton.lock());
                if (panel && tapped)
                    panel->giftTaped(*tapped);
            },
            kit::ControlEvents::touchUpInside);
        addSubview(button);
        kit::makeConstraints(button, [&](kit::ConstraintMaker& make) {
            make.top().equalTo(self);
            make.bottom().equalTo(kit::topAnchor(bottomView_));
            make.left().equalTo(self).offset(i * buttonWidth_);
            make.width().equalTo(buttonWidth_);
        });
        buttonArr_.push_back(button);
    }
}

void XQGiftListView::updateGifts(const std::vector<ATGiftModel>& gifts, int32_t balance)
{
    giftArr_ = gifts;
    updateBalance(balance);
    for (size_t i = 0; i < buttonArr_.size(); ++i) {
        // Two gifts show buttons 0 and 1 and hide 2 and 3. From the fifth gift on, items stay in
        // giftArr_ but have no button.
        const bool shown = i < giftArr_.size();
        buttonArr_[i]->setHidden(!shown);
        if (shown)
            buttonArr_[i]->fillModel(giftArr_[i]);
    }
}

void XQGiftListView::updateBalance(int32_t balance)
{
    remainLabel_->setText(balanceText(balance));
}

void XQGiftListView::show()
{
    std::weak_ptr<kit::View> weak = weak_from_this();
    kit::ViewAnimation::animateWithDuration(kFadeDuration, [weak] {
        if (auto panel = weak.lock())
            panel->setAlpha(1);
    });
}

void XQGiftListView::hide()
{
    // The test is on the hidden flag, which neither fade sets; a panel faded out earlier passes it
    // and is animated to alpha 0 again.
    if (isHidden())
        return;
    std::weak_ptr<kit::View> weak = weak_from_this();
    kit::ViewAnimation::animateWithDuration(kFadeDuration, [weak] {
        if (auto panel = weak.lock())
            panel->setAlpha(0);
    });
}

void XQGiftListView::rechargeTaped()
{
    XQAnalytics::recordEventVersion2Value("live", "giftRecharge");
    hide();
    if (auto owner = delegate.lock())
        owner->giftListViewWillRecharge();
}

void XQGiftListView::giftTaped(XQGiftListButton& button)
{
    kit::log::debug(std::string("连击吗:") + (button.isContinueHit() ? "true" : "false"));
    auto owner = delegate.lock();
    if (!owner)
        return;
    // A negative tag would become a huge index in this cast; the sign is tested as well, so
    // nothing outside giftArr_ is read.
    const auto index = static_cast<size_t>(button.tag());
    if (button.tag() < 0 || index >= giftArr_.size())
        return;
    // The owner may call the completion after the panel is gone; it then finds no panel and does
    // nothing.
    std::weak_ptr<kit::View> weak = weak_from_this();
    owner->giftListViewDidReward(giftArr_[index], button.isContinueHit(), [weak](int32_t balance) {
        if (auto panel = std::static_pointer_cast<XQGiftListView>(weak.lock()))
            panel->updateBalance(balance);
    });
}
