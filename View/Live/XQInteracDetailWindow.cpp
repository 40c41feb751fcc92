/*
 * Presents one queued question as a card above a dark veil and lets its asker choose an extra
 * payment. showWindow fills the views, picks the asker's or the viewer's layout and fades in;
 * hideWindow reverses the fade and hides the window, which is kept for the next question. The
 * stepper stores its amount in its label's text, which the buttons parse and rewrite. Confirming
 * or tapping the avatar reports to a weakly held delegate along with data from the question last
 * shown. A flag and a counter of showings settle what happens when showing and hiding overlap.
 */
#include "View/Live/XQInteracDetailWindow.h"

#include <charconv>

#include "Util/IM/XQChatConversListModel.h"
#include "Util/VexorConstants.h"
#include "View/Base/XQIconLabel.h"
#include "core/KQUser.h"
#include "core/KQUtilImages.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ViewAnimation.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace {

constexpr kit::Color kCardColor = kit::Color::fromHex(0xF5F5F5);
constexpr kit::Color kPanelLine = kit::Color::fromHex(0xD1D1D1);
constexpr double kCardFadeSeconds = 0.2;
constexpr double kCardStartScale = 1.25;
constexpr double kCardVeilAlpha = 0.6;
constexpr double kCardStartHeight = 308;
constexpr double kPanelHeight = 137;
constexpr double kCardAvatarSide = 60;

// A whole decimal number and nothing else; none for anything else.
std::optional<int64_t> cardDecimal(const std::string& text)
{
    // Parsing must consume the whole text: "300" gives 300, while "", "300a", " 300" and "+300"
    // give none, as does a number too large for 64 bits. A leading minus is accepted, so callers
    // check the sign where it matters.
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

// The frame is taken from the screen's size at the time of creation.
std::shared_ptr<XQInteracDetailWindow> XQInteracDetailWindow::init()
{
    const kit::Size screen = kScreenSize();
    return kit::create<XQInteracDetailWindow>(kit::Rect{0, 0, screen.width, screen.height});
}

XQInteracDetailWindow::XQInteracDetailWindow(const kit::Rect& frame) : kit::Window(frame) {}

// Defined here and not in the header because converting to the base button type needs the full
// XQEnlargeEdgeButton class, which the header only declares.
std::shared_ptr<kit::Button> XQInteracDetailWindow::closeButton() const
{
    return closeButton_;
}

// Every view has to exist before setupUI, which links them to each other. The window starts
// hidden, so hideWindow does nothing until a first showWindow.
void XQInteracDetailWindow::setup()
{
    kit::Window::setup();
    bgView_ = kit::View::create();
    alertView_ = kit::View::create();
    closeButton_ = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    headerImageView_ = kit::ImageView::create();
    userNameLabel_ = kit::Label::create();
    xqllarLabel_ = XQIconLabel::create();
    titleLabel_ = kit::Label::create();
    customContainerView_ = kit::View::create();
    line_ = kit::View::create();
    line1_ = kit::View::create();
    descLabel_ = kit::Label::create();
    reduceButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    xqllarNumLabel_ = kit::Label::create();
    appendButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    okButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    setupUI();
    setHidden(true);
}

void XQInteracDetailWindow::setupUI()
{
    auto self = std::static_pointer_cast<XQInteracDetailWindow>(shared_from_this());
    std::weak_ptr<XQInteracDetailWindow> weak = self;
    // Wraps a member function as a button handler that holds the window weakly. The window owns
    // its buttons, so a strong capture could form a cycle and keep both alive.
    auto on = [weak](void (XQInteracDetailWindow::*action)()) {
        return [weak, action] {
            if (auto window = weak.lock())
                (window.get()->*action)();
        };
    };
    setBackgroundColor(kit::Color::clearColor());
    // The veil goes in first and therefore lies behind the card.
    addSubview(bgView_);
    addSubview(alertView_);
    for (const std::shared_ptr<kit::View>& v :
         std::initializer_list<std::shared_ptr<kit::View>>{closeButton_, headerImageView_, userNameLabel_, xqllarLabel_,
                                                           titleLabel_, customContainerView_})
        alertView_->addSubview(v);
    // All top-up controls sit in this one container, so showWindow can show or hide the panel with
    // a single call.
    for (const std::shared_ptr<kit::View>& v : std::initializer_list<std::shared_ptr<kit::View>>{
             line_, descLabel_, reduceButton_, xqllarNumLabel_, appendButton_, line1_, okButton_})
        customContainerView_->addSubview(v);

    bgView_->setBackgroundColor(XQTheme::black);
    bgView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto window = weak.lock())
            window->hideWindow();
    }));
    kit::makeConstraints(bgView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(self); });

    alertView_->setBackgroundColor(kCardColor);
    alertView_->layer().setCornerRadius(4);
    alertView_->setClipsToBounds(true);
    kit::makeConstraints(alertView_, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kCardWidth);
        make.center().equalTo(self);
    });
    // Kept because the card's height follows the question; 308 only serves until showWindow sets
    // the real value.
    heightConstraint_ = kit::heightAnchor(alertView_).constraintEqualToConstant(kCardStartHeight);
    heightConstraint_->setActive(true);

    closeButton_->setImage(kit::Image::named("icon_close"), kit::ControlState::normal);
    closeButton_->setEnlargeEdge(20);
    closeButton_->addTarget(on(&XQInteracDetailWindow::hideWindow), kit::ControlEvents::touchUpInside);
    kit::makeConstraints(closeButton_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(alertView_).offset(-15);
        make.top().equalTo(alertView_).offset(15);
    });

    // Half the side of 60, which makes the avatar a circle.
    headerImageView_->layer().setCornerRadius(kCardAvatarSide / 2);
    headerImageView_->layer().setMasksToBounds(true);
    headerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    headerImageView_->setUserInteractionEnabled(true);
    headerImageView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto window = weak.lock())
            window->headerTaped();
    }));
    kit::makeConstraints(headerImageView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{kCardAvatarSide, kCardAvatarSide});
        make.centerX().equalTo(alertView_);
        make.top().equalTo(alertView_).offset(15);
    });

    userNameLabel_->setFont(XQTheme::fontLight(14));
    userNameLabel_->setTextColor(XQTheme::black);
    kit::makeConstraints(userNameLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(alertView_);
        make.top().equalTo(kit::bottomAnchor(headerImageView_)).offset(10);
    });

    xqllarLabel_->setIconNamed("232_xqllar");
    xqllarLabel_->label()->setFont(XQTheme::fontLight(13));
    xqllarLabel_->label()->setTextColor(XQTheme::lightGrayText);
    kit::makeConstraints(xqllarLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(alertView_);
        make.top().equalTo(kit::bottomAnchor(userNameLabel_)).offset(7);
    });

    // showWindow measures the question with this font and width, so a change here has to be made
    // there as well.
    titleLabel_->setFont(XQTheme::fontMedium(16));
    titleLabel_->setTextColor(XQTheme::black);
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setPreferredMaxLayoutWidth(kQuestionWidth);
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(alertView_);
        make.top().equalTo(kit::bottomAnchor(xqllarLabel_)).offset(12);
    });

    customContainerView_->setBackgroundColor(kCardColor);
    customContainerView_->layer().setCornerRadius(4);
    customContainerView_->setClipsToBounds(true);
    // The fixed parts down to the panel's end add up to 15 + 60 + 10 + 7 + 12 + 12 + 137 = 253.
    // kAskerExtra is 286, which leaves 33 for the name and amount lines; changing an offset here
    // means adjusting kAskerExtra and kViewerExtra.
    kit::makeConstraints(customContainerView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{kCardWidth, kPanelHeight});
        make.left().equalTo(alertView_);
        make.top().equalTo(kit::bottomAnchor(titleLabel_)).offset(12);
    });

    line_->setBackgroundColor(kPanelLine);
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.height().equalTo(0.5);
        make.width().top().left().equalTo(customContainerView_);
    });

    descLabel_->setFont(XQTheme::fontRegular(12));
    descLabel_->setTextColor(XQTheme::lightGrayText);
    descLabel_->setText("追加打赏，让主播优先回答");
    kit::makeConstraints(descLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(customContainerView_);
        make.top().equalTo(customContainerView_).offset(10);
    });

    xqllarNumLabel_->setFont(XQTheme::fontRegular(15));
    xqllarNumLabel_->setTextColor(XQTheme::black);
    kit::makeConstraints(xqllarNumLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(customContainerView_);
        make.top().equalTo(kit::bottomAnchor(descLabel_)).offset(15);
    });

    reduceButton_->setImage(kit::Image::named("232_reduce"), kit::ControlState::normal);
    reduceButton_->setImage(kit::Image::named("232_reduce_disable"), kit::ControlState::disabled);
    // The stepper starts at its lowest amount, so there is nothing to take off yet.
    reduceButton_->setEnabled(false);
    reduceButton_->addTarget(on(&XQInteracDetailWindow::reduce), kit::ControlEvents::touchUpInside);
    kit::makeConstraints(reduceButton_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(xqllarNumLabel_);
        make.right().equalTo(kit::leftAnchor(xqllarNumLabel_)).offset(-15);
    });

    appendButton_->setImage(kit::Image::named("232_append"), kit::ControlState::normal);
    appendButton_->addTarget(on(&XQInteracDetailWindow::append), kit::ControlEvents::touchUpInside);
    kit::makeConstraints(appendButton_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(xqllarNumLabel_);
        make.left().equalTo(kit::rightAnchor(xqllarNumLabel_)).offset(15);
    });

    // From here down the panel holds 73 + 0.5 + 13 + 44 = 130.5, which fits its height of 137.
    line1_->setBackgroundColor(kPanelLine);
    kit::makeConstraints(line1_, [&](kit::ConstraintMaker& make) {
        make.height().equalTo(0.5);
        make.width().left().equalTo(customContainerView_);
        make.top().equalTo(customContainerView_).offset(73);
    });

    okButton_->setTitle("确定", kit::ControlState::normal);
    okButton_->titleLabel()->setFont(XQTheme::fontMedium(17));
    okButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    okButton_->addTarget(on(&XQInteracDetailWindow::okButtonTaped), kit::ControlEvents::touchUpInside);
    kit::makeConstraints(okButton_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{kCardWidth, 44});
        make.centerX().equalTo(customContainerView_);
        make.top().equalTo(kit::bottomAnchor(line1_)).offset(13);
    });
}

// Without a model nothing changes, and a card already on screen stays as it is. It may be called
// while the card is showing or fading out; the content is then replaced and the fade-in starts
// over.
void XQInteracDetailWindow::showWindow(const std::shared_ptr<ATSolveQueueModel>& model)
{
    if (!model)
        return;
    // Kept beyond hiding, since the confirm and avatar handlers pass it to the delegate.
    solveModel_ = model;
    const ATUsersModel& asker = model->userInfo;
    KQUtil::loadImage(headerImageView_,
                      asker.icon.empty() ? std::string() : KQUtil::matchUrl(asker.icon, {kCardAvatarSide, kCardAvatarSide}));
    userNameLabel_->setText(asker.userName);
    xqllarLabel_->updateTitle(std::to_string(model->amount));
    titleLabel_->setText(model->question);
    const double h = vexorTextSize(kQuestionWidth, XQTheme::fontMedium(16), model->question).height;

    auto user = currentLoginUser();
    // The login id is text and the asker's id a number, so the text is parsed first. With nobody
    // logged in, an id that isn't a plain number, or an asker id of 0, the viewer's layout is
    // used.
    const auto me = user ? cardDecimal(user->userId) : std::nullopt;
    const bool isAsker = me && *me == asker.userId && asker.userId != 0;
    customContainerView_->setHidden(!isAsker);
    // For a question 20 high the card becomes 306 for the asker and 194 for anyone else. The
    // stepper returns to 100 here, which is also why the reduce button is disabled below.
    if (isAsker) {
        heightConstraint_->setConstant(h + kAskerExtra);
        xqllarNumLabel_->setText(std::to_string(kStep));
    } else {
        heightConstraint_->setConstant(h + kViewerExtra);
    }
    reduceButton_->setEnabled(false);

    // The new count tells the completion of a fade-out still under way that it is outdated, and
    // clearing hiding_ lets this showing be closed again.
    ++showCount_;
    hiding_ = false;
    bgView_->setAlpha(0);
    alertView_->setAlpha(0);
    alertView_->setTransform(kit::AffineTransform::makeScale(kCardStartScale, kCardStartScale));
    makeKeyAndVisible();
    // Applies the new texts and height before the animation starts, so that only the alphas and
    // the scale are animated.
    layoutIfNeeded();
    std::weak_ptr<XQInteracDetailWindow> weak = std::static_pointer_cast<XQInteracDetailWindow>(shared_from_this());
    kit::ViewAnimation::animateWithDuration(kCardFadeSeconds, [weak] {
        auto window = weak.lock();
        if (!window)
            return;
        window->bgView_->setAlpha(kCardVeilAlpha);
        window->alertView_->setAlpha(1);
        window->alertView_->setTransform(kit::AffineTransform::identity());
    });
}

// A second call during the fade returns early, so repeated taps on the veil or the close button
// start only one animation.
void XQInteracDetailWindow::hideWindow()
{
    if (isHidden() || hiding_)
        return;
    hiding_ = true;
    // Remembers which showing is being closed, for the comparison in the completion.
    const uint64_t shownAs = showCount_;
    std::weak_ptr<XQInteracDetailWindow> weak = std::static_pointer_cast<XQInteracDetailWindow>(shared_from_this());
    kit::ViewAnimation::animateWithDuration(
        kCardFadeSeconds,
        [weak] {
            auto window = weak.lock();
            if (!window)
                return;
            window->bgView_->setAlpha(0);
            window->alertView_->setAlpha(0);
            window->alertView_->setTransform(kit::AffineTransform::makeScale(kCardStartScale, kCardStartScale));
        },
        [weak, shownAs](bool) {
            auto window = weak.lock();
            // Shown again while fading out: that showing wins.
            if (!window || window->showCount_ != shownAs)
                return;
            window->hiding_ = false;
            window->setHidden(true);
        });
}

// Turns false as soon as hideWindow begins, although the window remains visible until the fade
// ends.
bool XQInteracDetailWindow::isShowing() const
{
    return !isHidden() && !hiding_;
}

std::optional<int64_t> XQInteracDetailWindow::stepperValue() const
{
    return cardDecimal(xqllarNumLabel_->text());
}

// Goes down one step but never to zero: 300 becomes 200, 200 becomes 100 and disables the button,
// and at 100 the result of 0 is refused.
void XQInteracDetailWindow::reduce()
{
    const auto v = stepperValue();
    if (!v)
        return;
    const int64_t n = *v - kStep;
    if (n <= 0)
        return;
    xqllarNumLabel_->setText(std::to_string(n));
    reduceButton_->setEnabled(n > kStep);
}

// Stops at kMaximum: 4900 becomes 5000, and a further tap does nothing although the button stays
// enabled. After any increase the amount is at least 200, so reducing is possible again.
void XQInteracDetailWindow::append()
{
    const auto v = stepperValue();
    if (!v || *v >= kMaximum)
        return;
    xqllarNumLabel_->setText(std::to_string(*v + kStep));
    reduceButton_->setEnabled(true);
}

// Reports the stepper's amount, not the total paid. If the delegate is gone, the event is still
// recorded.
void XQInteracDetailWindow::okButtonTaped()
{
    const auto v = stepperValue();
    if (v && solveModel_ && *v > 0) {
        if (auto d = delegate_.lock())
            d->append(*v, solveModel_);
        XQAnalytics::recordEventVersion2Value("live", "rechargeXqllarafterask");
    }
    // Runs in every case, even when the amount can't be read, and after the delegate's call, so
    // the card closes whatever the delegate did.
    hideWindow();
}

void XQInteracDetailWindow::headerTaped()
{
    if (!solveModel_)
        return;
    // Here hiding comes before the delegate's call, so isShowing() is already false when the
    // delegate reacts. Hiding doesn't clear solveModel_, so the user can still be read from it.
    hideWindow();
    if (auto d = delegate_.lock())
        d->interactDetailHeaderViewTaped(solveModel_->userInfo);
}
