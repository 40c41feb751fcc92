/*
 * Shows a clock-in's check-in state and counters, and moves the band between its resting and
 * checked-in looks. The model and the isClockIn_ flag are the shared state: the colours are worked
 * out from them on demand, so they have to be set before any view is coloured. The checked-in look
 * is entered through clockInWithAnimation, whether from a tap, from the first setup or from a
 * refresh by fillClockIn, and each entry posts the notification. Only fillClockIn leads back to
 * the resting look.
 */
#include "View/ClockIn/XQClockInMainPageHeaderView.h"

#include <algorithm>
#include <cstdio>

#include "Util/VexorConstants.h"
#include "View/Base/XQTurnNumberView.h"
#include "core/KQUtilLayout.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/Screen.h"
#include "kit/base/Dispatch.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Reflection.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewAnimation.h"

namespace {

// One colour set per kind of clock-in.
struct HeaderColours {
    // The bg pair colours the dot and the sheet above the band, the button pair the round button
    // before and after checking in, and caption the two small titles over the counters.
    uint32_t bgNormal, bgSelected, buttonBefore, buttonAfter, caption;
};
constexpr HeaderColours kPictureColours{0x8E0D30, 0xD4274B, 0xFF4657, 0xD83D5D, 0xF6BFC4};
constexpr HeaderColours kQuickColours{0x373F5E, 0x16A5AF, 0x00DBDB, 0x2DAEB7, 0xB3EDED};

// Both ends are included, which makes 40 - 26 + 1 = 15 images. The first is shown at rest and the
// last once checked in. Spread over kTickDuration, each stays for about 33 ms.
constexpr int kFirstFrame = 26;
constexpr int kLastFrame = 40;
constexpr double kTickDuration = 0.5;

std::string frameName(int number)
{
    // Room for five digits and the terminator; 26 becomes "00026", the name under which the image
    // is looked up.
    char name[8];
    std::snprintf(name, sizeof name, "%05d", number);
    return name;
}

// The dot at rest: a screen height of 800 points leaves a circle 8 points wide, well within the
// 80-point button drawn over it.
kit::AffineTransform restTransform()
{
    return kit::AffineTransform::makeScale(XQClockInMainPageHeaderView::kRestScale,
                                           XQClockInMainPageHeaderView::kRestScale);
}

} // namespace

std::shared_ptr<XQClockInMainPageHeaderView> XQClockInMainPageHeaderView::initWithClockIn(
    std::optional<ATClockInModel> clockInModel, bool isClockIn)
{
    return kit::create<XQClockInMainPageHeaderView>(std::move(clockInModel), isClockIn);
}

XQClockInMainPageHeaderView::XQClockInMainPageHeaderView(std::optional<ATClockInModel> clockInModel, bool isClockIn)
    : kit::View({0, 0, kit::Screen::mainScreen().bounds().size.width, kHeight}), clockInModel_(std::move(clockInModel)),
      isClockIn_(isClockIn)
{}

void XQClockInMainPageHeaderView::setup()
{
    kit::View::setup();
    const double screenHeight = kit::Screen::mainScreen().bounds().size.height;
    // The diameter is the screen height so that the full-size circle also reaches the band's
    // corners. On a 375 × 667 screen the band's diagonal is about 420 points, less than the
    // diameter of 667.
    animateDotView_ = kit::View::create({0, 0, screenHeight, screenHeight});
    animateDotView_->setClipsToBounds(true);
    animateDotView_->layer().setCornerRadius(screenHeight / 2);
    animateDotView_->setTransform(restTransform());
    hookImageView_ = kit::ImageView::create();
    hookImageView_->setImage(kit::Image::named(frameName(kFirstFrame)));
    clockNumLabel_ = XQTurnNumberView::create();
    consNumLabel_ = XQTurnNumberView::create();
    descLabel_ = kit::Label::create();
    confirmButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    // Comes last, as it configures and adds the views created above.
    setupViews();
}

bool XQClockInMainPageHeaderView::isPicture() const
{
    // Without a model this is false, so a header still waiting for its detail wears the quick
    // colours.
    return clockInModel_ && clockInModel_->isImg == 1;
}

kit::Color XQClockInMainPageHeaderView::bgNormalColor() const
{
    return colorFromHex(isPicture() ? kPictureColours.bgNormal : kQuickColours.bgNormal);
}

kit::Color XQClockInMainPageHeaderView::bgSelectedColor() const
{
    return colorFromHex(isPicture() ? kPictureColours.bgSelected : kQuickColours.bgSelected);
}

kit::Color XQClockInMainPageHeaderView::buttonFill(bool checkedIn) const
{
    const auto& colours = isPicture() ? kPictureColours : kQuickColours;
    return colorFromHex(checkedIn ? colours.buttonAfter : colours.buttonBefore);
}

kit::Color XQClockInMainPageHeaderView::captionColor() const
{
    return colorFromHex(isPicture() ? kPictureColours.caption : kQuickColours.caption);
}

const std::shared_ptr<kit::View>& XQClockInMainPageHeaderView::animateDotContainerView()
{
    // The first call moves the dot into the container, so setup must have created the dot by then.
    // The container clips, which keeps the growing circle inside the band. The colour is chosen on
    // this first call only; later changes set it on the dot directly.
    if (!animateDotContainerView_) {
        animateDotContainerView_ = kit::View::create();
        animateDotContainerView_->setClipsToBounds(true);
        animateDotContainerView_->addSubview(animateDotView_);
        animateDotView_->setBackgroundColor(isClockIn_ ? bgSelectedColor() : bgNormalColor());
    }
    return animateDotContainerView_;
}

const std::shared_ptr<kit::View>& XQClockInMainPageHeaderView::maskBGView()
{
    if (!maskBGView_)
        maskBGView_ = kit::View::create();
    return maskBGView_;
}

std::shared_ptr<kit::Label> XQClockInMainPageHeaderView::genStateLabel() const
{
    auto label = kit::Label::create();
    // Taken from the model at the moment of creation, which is why fillClockIn colours both
    // captions again.
    label->setTextColor(captionColor());
    label->setNumberOfLines(1);
    label->setFont(XQTheme::fontRegular(12));
    return label;
}

const std::shared_ptr<kit::Label>& XQClockInMainPageHeaderView::clockLabel()
{
    if (!clockLabel_)
        clockLabel_ = genStateLabel();
    return clockLabel_;
}

const std::shared_ptr<kit::Label>& XQClockInMainPageHeaderView::constantLabel()
{
    if (!constantLabel_)
        constantLabel_ = genStateLabel();
    return constantLabel_;
}

const std::vector<std::shared_ptr<kit::Image>>& XQClockInMainPageHeaderView::imageArray()
{
    // Filled on first use and kept, so a header that never plays the tick does not load the whole
    // sequence.
    if (imageArray_.empty())
        for (int frame = kFirstFrame; frame <= kLastFrame; ++frame)
            imageArray_.push_back(kit::Image::named(frameName(frame)));
    return imageArray_;
}

void XQClockInMainPageHeaderView::setupViews()
{
    clockLabel()->setText("打卡人数");
    constantLabel()->setText("坚持天数");
    for (const auto& counter : {clockNumLabel_, consNumLabel_}) {
        counter->setTextColor(kit::Color::whiteColor());
        counter->setFont(XQTheme::fontLight(25));
    }
    std::weak_ptr<XQClockInMainPageHeaderView> weak = std::static_pointer_cast<XQClockInMainPageHeaderView>(
        shared_from_this());
    confirmButton_->addTarget(
        kit::weakAction(weak, &XQClockInMainPageHeaderView::confirmTaped),
        kit::ControlEvents::touchUpInside);
    confirmButton_->setImage(kit::Image::named("226_clockIn_click_hand"), kit::ControlState::normal);
    confirmButton_->setImageEdgeInsets({7, 0, 0, 0});
    // Stands in for the hand while the button is selected, leaving the tick in hookImageView_ as
    // the picture on the button.
    confirmButton_->setImage(kit::Image::blank(1, 1), kit::ControlState::selected);
    confirmButton_->layer().setCornerRadius(kButtonWidth / 2);
    confirmButton_->setClipsToBounds(true);
    confirmButton_->setBackgroundColor(buttonFill(false));
    // Without a model the counters and the description get no values here; they wait for
    // fillClockIn.
    if (clockInModel_) {
        clockNumLabel_->setNumber(clockInModel_->total);
        consNumLabel_->setNumber(clockInModel_->num);
        descLabel_->setText(clockInModel_->about);
        confirmButton_->setSelected(isClockIn_);
        if (isClockIn_) {
            confirmButton_->setBackgroundColor(buttonFill(true));
            // This runs during setup, so the notification goes out before the subviews below have
            // been added.
            clockInWithAnimation(false);
        }
    }
    descLabel_->setFont(XQTheme::fontRegular(10));
    descLabel_->setTextColor(kit::Color::whiteColor());
    descLabel_->setTextAlignment(kit::TextAlignment::center);
    // The order is the stacking order: the dot's container lies at the back, and the tick image
    // lies over the button.
    for (const std::shared_ptr<kit::View>& view : std::initializer_list<std::shared_ptr<kit::View>>{
             animateDotContainerView(), clockNumLabel_, consNumLabel_, confirmButton_, hookImageView_, clockLabel(),
             constantLabel(), descLabel_, maskBGView()})
        addSubview(view);
    hookImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    // The tick image covers the button exactly, so it has to let touches through for the button to
    // receive taps.
    hookImageView_->setUserInteractionEnabled(false);
    // Has to follow the loop above: the constraints tie the subviews to this view and to each
    // other, and the lazily made ones are read there through their fields.
    setupConstraints();
}

void XQClockInMainPageHeaderView::setupConstraints()
{
    auto self = std::static_pointer_cast<kit::View>(shared_from_this());
    const kit::Size screen = kit::Screen::mainScreen().bounds().size;
    // Half of the free space beside the button, which centres each caption in it: at a width of
    // 375 there are 147.5 points on each side, so the captions are centred 73.75 points from the
    // button's edges.
    const double side = (screen.width - kButtonWidth) / 4;
    std::shared_ptr<kit::View> button = confirmButton_;
    kit::makeConstraints(button, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{kButtonWidth, kButtonWidth});
        make.bottom().equalTo(self).offset(-25);
        make.centerX().equalTo(self);
    });
    kit::makeConstraints(descLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.left().equalTo(self).offset(60);
        make.right().equalTo(self).offset(-60);
        make.bottom().equalTo(kit::topAnchor(button)).offset(-15);
    });
    kit::makeConstraints(animateDotContainerView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(self); });
    std::shared_ptr<kit::View> hook = hookImageView_;
    kit::makeConstraints(hook, [&](kit::ConstraintMaker& make) { make.edges().equalTo(button); });
    std::shared_ptr<kit::View> clock = clockLabel_;
    std::shared_ptr<kit::View> constant = constantLabel_;
    kit::makeConstraints(clock, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(kit::centerYAnchor(button)).offset(-13);
        make.centerX().equalTo(kit::leftAnchor(button)).offset(-side);
    });
    kit::makeConstraints(constant, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(kit::centerYAnchor(button)).offset(-13);
        make.centerX().equalTo(kit::rightAnchor(button)).offset(side);
    });
    std::shared_ptr<kit::View> clockNum = clockNumLabel_;
    std::shared_ptr<kit::View> consNum = consNumLabel_;
    kit::makeConstraints(clockNum, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(clock));
        make.centerX().equalTo(kit::centerXAnchor(clock));
    });
    kit::makeConstraints(consNum, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(constant));
        make.centerX().equalTo(kit::centerXAnchor(constant));
    });
    // A screen-sized sheet standing on the band's top edge. It lies outside the header's bounds
    // and continues the band's colour upwards.
    kit::makeConstraints(maskBGView_, [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(kit::topAnchor(self));
        make.left().equalTo(self);
        make.size().equalTo(screen);
    });
}

void XQClockInMainPageHeaderView::layoutSubviews()
{
    kit::View::layoutSubviews();
    kit::Rect b = bounds();
    // The dot has no constraints; it is placed by its centre, which holds at both scales, whereas
    // a frame would be affected by the transform.
    animateDotView_->setCenter({b.width() / 2, b.height() / 2});
}

void XQClockInMainPageHeaderView::confirmTaped()
{
    // The button becomes selected as soon as the check-in starts, so a second tap during the
    // animation ends here too.
    if (confirmButton_->isSelected() || !clockInModel_)
        return;
    // A picture clock-in leaves the button and the flag untouched; the state changes only when
    // clockInWithAnimation or fillClockIn is called later.
    if (clockInModel_->isImg == 1) {
        XQAnalytics::recordEventVersion2Value("clockIn", "clockInPic");
        if (auto delegate = delegate_.lock())
            delegate->clockInMainPageHeaderViewDidConfirm();
        return;
    }
    XQAnalytics::recordEventVersion2Value("clockIn", "clockIn");
    XQAnalytics::recordEventValue("clockInCategroy", clockInModel_->title + "_0");
    // Sent before any state changes, so the delegate still finds isClockIn false here.
    if (auto delegate = delegate_.lock())
        delegate->clockInMainPageHeaderViewWillConfirm();
    std::weak_ptr<XQClockInMainPageHeaderView> weak = std::static_pointer_cast<XQClockInMainPageHeaderView>(
        shared_from_this());
    // The completion holds the header weakly: if the header is gone before the delay has passed,
    // DidConfirm is not sent.
    clockInWithAnimation(true, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->delegate_.lock())
            delegate->clockInMainPageHeaderViewDidConfirm();
    });
}

void XQClockInMainPageHeaderView::clockInWithAnimation(bool animated, std::function<void()> completion)
{
    // Flag and selection change at once, before anything moves, so isClockIn is already true while
    // the animation runs.
    isClockIn_ = true;
    confirmButton_->setSelected(true);
    maskBGView()->setBackgroundColor(bgSelectedColor());
    animateDotView_->setBackgroundColor(bgSelectedColor());
    if (animated) {
        auto dot = animateDotView_;
        auto button = confirmButton_;
        const kit::Color after = buttonFill(true);
        kit::ViewAnimation::animateWithDuration(
            kDotDuration,
            [dot, button, after] {
                dot->setTransform(kit::AffineTransform::identity());
                button->setBackgroundColor(after);
            },
            [completion = std::move(completion)](bool) {
                if (completion)
                    kit::dispatch::after(kConfirmDelay, completion);
            });
        KQUtil::animateScala(confirmButton_, 1.1f, 0.9f, 1.0f, static_cast<float>(kDotDuration), 0.1f);
        auto tick = kit::KeyframeAnimation::make("contents");
        for (const auto& frame : imageArray())
            tick->values.emplace_back(frame);
        // Discrete steps from one image to the next without blending between them.
        tick->calculationMode = kit::KeyframeAnimation::CalculationMode::discrete;
        tick->duration = kTickDuration;
        // Together with the fill mode this holds the last frame after the run, until the animation
        // is removed by its key.
        tick->removedOnCompletion = false;
        tick->fillMode = kit::FillMode::forwards;
        kit::addAnimation(hookImageView_->layer(), tick, "contentani");
        // What the layer keeps once the frames have run; the finished animation then goes, so that a
        // checked-in header is no running animation the screen draws again every frame.
        hookImageView_->setImage(imageArray().back());
        // The delayed block does not keep the image view alive; if the view has gone, there is
        // nothing to remove.
        std::weak_ptr<kit::ImageView> hook = hookImageView_;
        kit::dispatch::after(kTickDuration, [hook] {
            if (auto view = hook.lock())
                kit::removeAnimation(view->layer(), "contentani");
        });
    } else {
        hookImageView_->setImage(kit::Image::named(frameName(kLastFrame)));
        animateDotView_->setTransform(kit::AffineTransform::identity());
    }
    // Stays null without a model, and the notification is posted all the same, so observers have
    // to allow for an empty object. With a model they get a copy, which later refreshes of this
    // header do not alter.
    std::shared_ptr<void> object;
    kit::Json info = kit::Json::object();
    if (clockInModel_) {
        object = std::make_shared<ATClockInModel>(*clockInModel_);
        // The record travels in the user info too: observers that do not know the object's type
        // (the discover grid) read it there.
        info["clockInModel"] = kit::reflect::archive(*clockInModel_);
    }
    kit::NotificationCenter::defaultCenter().post(kNotificationClockInAdd, object, info);
}

void XQClockInMainPageHeaderView::fillClockIn(const ATClockInDetailModel& detail)
{
    // Both an id of 0 and an empty title are needed to count as missing; a detail with either of
    // them is shown.
    if (detail.detail.clockInId == 0 && detail.detail.title.empty())
        return;
    // Flag and model come first because the colours below are derived from them, and the new
    // detail may be of the other kind.
    isClockIn_ = detail.isClockIn == 1;
    clockInModel_ = detail.detail;
    confirmButton_->setBackgroundColor(buttonFill(isClockIn_));
    maskBGView()->setBackgroundColor(isClockIn_ ? bgSelectedColor() : bgNormalColor());
    animateDotView_->setBackgroundColor(isClockIn_ ? bgSelectedColor() : bgNormalColor());
    confirmButton_->setSelected(detail.isClockIn > 0);
    if (confirmButton_->isSelected()) {
        // Brings the dot to full size and shows the last tick frame without movement. It also
        // posts the notification, so each refresh with a checked-in detail announces it again.
        clockInWithAnimation(false);
        maskBGView()->setBackgroundColor(bgSelectedColor());
    } else {
        // Undoes the checked-in look: the dot shrinks back, and a tick animation still on the
        // layer is removed, since it would otherwise cover the first frame set next.
        animateDotView_->setTransform(restTransform());
        kit::removeAnimation(hookImageView_->layer(), "contentani");
        hookImageView_->setImage(kit::Image::named(frameName(kFirstFrame)));
        maskBGView()->setBackgroundColor(bgNormalColor());
    }
    clockLabel()->setTextColor(captionColor());
    constantLabel()->setTextColor(captionColor());
    consNumLabel_->setNumber(detail.detail.num);
    clockNumLabel_->setNumber(detail.detail.total);
    descLabel_->setText(detail.detail.about);
}

void XQClockInMainPageHeaderView::addClockNum()
{
    // Only the displayed counters move; the stored model keeps its total and num, and the next
    // fillClockIn replaces both numbers with those of its detail.
    consNumLabel_->increase(1);
    clockNumLabel_->increase(1);
}
