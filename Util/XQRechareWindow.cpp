/*
 * Builds the recharge sheet in a window of its own: a dark veil and a white panel that slides in
 * from below by animating one constraint. Up to four products of the held configuration become
 * buttons when the sheet is built, each tagged with its index; a tap looks that index up in the
 * configuration held by then and passes the product to the rechargeTaped callback. Showing and
 * hiding finish later than the calls that start them, and showCount_ keeps an overtaken hide from
 * closing a sheet that was shown again.
 */
#include "Util/XQRechareWindow.h"

#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/PopAnimation.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

#include "Util/VexorConstants.h"
#include "Util/XQCustomerService.h"
#include "api/client/ATInitModel.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"

namespace {

constexpr size_t kMostProducts = 4;
constexpr double kButtonHeight = 60;

std::vector<ATPayConfigModel> heldProducts()
{
    // Gives the caller its own copy of the list, and an empty one while no configuration is held.
    auto init = XQDefaultModel::sharedInstance().iniModel();
    return init ? init->pay : std::vector<ATPayConfigModel>{};
}

} // namespace

// --- XQRechargeButton ---

std::shared_ptr<XQRechargeButton> XQRechargeButton::initWithXqllarString(const std::string& xqllarString,
                                                                         const std::string& rmbString)
{
    // Setup is a separate step after creation because it calls shared_from_this, which needs an
    // object already owned by a shared_ptr.
    auto button = kit::create<XQRechargeButton>();
    button->setupUI(xqllarString, rmbString);
    return button;
}

void XQRechargeButton::setupUI(const std::string& xqllarString, const std::string& rmbString)
{
    layer().setCornerRadius(4);
    setClipsToBounds(true);
    layer().setBorderWidth(0.5);
    layer().setBorderColor(XQTheme::lightGrayText);

    auto self = shared_from_this();
    xqllarLabel_ = kit::Label::create();
    xqllarLabel_->setText(xqllarString);
    xqllarLabel_->setFont(XQTheme::fontRegular(15));
    xqllarLabel_->setTextColor(XQTheme::black);
    addSubview(xqllarLabel_);
    kit::makeConstraints(xqllarLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.top().equalTo(self).offset(10);
    });

    rmbLabel_ = kit::Label::create();
    rmbLabel_->setText(rmbString);
    rmbLabel_->setFont(XQTheme::fontMedium(20));
    rmbLabel_->setTextColor(XQTheme::black);
    addSubview(rmbLabel_);
    kit::makeConstraints(rmbLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(self);
        // The negative offset starts the price 4 points above the bottom edge of the coin label,
        // which draws the two lines together.
        make.top().equalTo(kit::bottomAnchor(xqllarLabel_)).offset(-4);
    });
}

// --- XQRechareWindow ---

std::shared_ptr<XQRechareWindow> XQRechareWindow::initWithRechargeTaped(RechargeTaped rechargeTaped)
{
    // The shared_ptr has to own the object before setupUI runs: without an owner weak_from_this is
    // empty, and the sheet's taps would do nothing.
    std::shared_ptr<XQRechareWindow> window(new XQRechareWindow());
    window->rechargeTaped_ = std::move(rechargeTaped);
    window->setupUI();
    return window;
}

XQRechareWindow::~XQRechareWindow()
{
    // Hidden explicitly, so the sheet doesn't stay on screen if something else still holds the
    // window.
    if (window_)
        window_->setHidden(true);
}

bool XQRechareWindow::isShowing() const
{
    // Still true while a hide is fading, since the window is only marked hidden when the fade
    // ends.
    return window_ && !window_->isHidden();
}

void XQRechareWindow::setupUI()
{
    const kit::Size screen = kScreenSize();
    window_ = kit::Window::create({0, 0, screen.width, screen.height});
    window_->setHidden(true);
    // The callbacks below are held by views inside window_, which this object owns, so a strong
    // capture would keep the sheet alive for good.
    std::weak_ptr<XQRechareWindow> weak = weak_from_this();

    bgView_ = kit::View::create();
    bgView_->setBackgroundColor(XQTheme::black);
    bgView_->setAlpha(0.85);
    window_->addSubview(bgView_);
    kit::makeConstraints(bgView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(window_); });
    bgView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->hideWindow();
    }));

    auto panel = kit::View::create();
    panel->setBackgroundColor(kit::Color::whiteColor());
    window_->addSubview(panel);
    kit::makeConstraints(panel, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(window_);
        make.size().equalTo(kit::Size{screen.width, kPanelHeight});
    });
    // With kPanelHeight as its constant the panel's bottom lies one panel height below the
    // window's, just out of view; at 0 the two bottoms meet. The constraint is kept because
    // moveSheet animates this constant.
    constraint_ = kit::bottomAnchor(panel).constraintEqualToAnchor(kit::bottomAnchor(window_), kPanelHeight);
    kit::LayoutConstraint::activateConstraints({constraint_});

    balanceLabel_ = kit::Label::create();
    balanceLabel_->setFont(XQTheme::fontRegular(15));
    balanceLabel_->setTextColor(XQTheme::lightGrayText);
    panel->addSubview(balanceLabel_);
    kit::makeConstraints(balanceLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(panel).offset(15);
        make.top().equalTo(panel).offset(15);
    });
    updateBalance();

    auto close = kit::Button::buttonWithType(kit::Button::Type::custom);
    close->setImage(kit::Image::named("icon_close"), kit::ControlState::normal);
    close->setAccessibilityIdentifier("rechargeClose");
    close->addTarget(kit::weakAction(weak, &XQRechareWindow::hideWindow), kit::ControlEvents::touchUpInside);
    panel->addSubview(close);
    kit::makeConstraints(close, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(balanceLabel_);
        make.right().equalTo(panel).offset(-15);
    });

    auto line = kit::View::create();
    line->setBackgroundColor(XQTheme::darkLine);
    panel->addSubview(line);
    kit::makeConstraints(line, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(panel);
        make.top().equalTo(panel).offset(50);
        make.size().equalTo(kit::Size{screen.width, 0.5});
    });

    setupProducts(panel, line);
    // Puts the panel in its lowered place now, so the first show has a settled position to slide
    // up from.
    window_->layoutIfNeeded();
}

void XQRechareWindow::setupProducts(const std::shared_ptr<kit::View>& panel, const std::shared_ptr<kit::View>& line)
{
    // The 45 points are three gaps of 15: left edge, middle and right edge. On a screen 375 wide
    // each button is 165, and 15 + 165 + 15 + 165 + 15 = 375.
    const double width = (kScreenSize().width - 45) / 2;
    std::weak_ptr<XQRechareWindow> weak = weak_from_this();
    const auto products = heldProducts();
    for (size_t i = 0; i < products.size() && i < kMostProducts; ++i) {
        auto button = XQRechargeButton::initWithXqllarString(std::to_string(products[i].amount) + "Kiv币",
                                                             "￥" + std::to_string(products[i].money));
        // The tag is the only link from a button to its product; buttonTaped reads it back as the
        // index.
        button->setTag(static_cast<int64_t>(i));
        // The button stores this action, so holding the button strongly inside it would be a
        // cycle.
        std::weak_ptr<kit::Button> weakButton = button;
        button->addTarget(
            [weak, weakButton] {
                auto self = weak.lock();
                auto tapped = weakButton.lock();
                if (self && tapped)
                    self->buttonTaped(tapped);
            },
            kit::ControlEvents::touchUpInside);
        panel->addSubview(button);
        // Indexes 0 and 1 form the first row and 2 and 3 the second, whose top is 20 + 60 + 15 =
        // 95. Only two row tops exist, so raising kMostProducts also needs a new rule for rowTop.
        const bool secondColumn = i % 2 == 1;
        const double rowTop = i / 2 == 0 ? 20 : 95;
        // Read before this button is pushed, so back() is the left neighbour: button 0 for index
        // 1, button 2 for index 3.
        auto before = secondColumn ? buttons_.back() : nullptr;
        kit::makeConstraints(button, [&](kit::ConstraintMaker& make) {
            make.size().equalTo(kit::Size{width, kButtonHeight});
            make.top().equalTo(kit::topAnchor(line)).offset(rowTop);
            if (before)
                make.left().equalTo(kit::rightAnchor(before)).offset(15);
            else
                make.left().equalTo(panel).offset(15);
        });
        buttons_.push_back(button);
    }

    auto service = kit::Button::buttonWithType(kit::Button::Type::custom);
    service->setTitle("充值问题 请联系客服", kit::ControlState::normal);
    service->titleLabel()->setFont(XQTheme::fontRegular(12));
    service->setTitleColor(XQTheme::lightGrayText, kit::ControlState::normal);
    service->addTarget(kit::weakAction(weak, &XQRechareWindow::connectCustomerService),
                       kit::ControlEvents::touchUpInside);
    panel->addSubview(service);
    // Without products the link sits where the first row would be.
    kit::makeConstraints(service, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(panel);
        // The last button is always in the lowest row, so the link falls below the whole grid: 100
        // points under the line's top with two products, 175 with three.
        if (buttons_.empty())
            make.top().equalTo(kit::topAnchor(line)).offset(20);
        else
            make.top().equalTo(kit::bottomAnchor(buttons_.back())).offset(20);
    });
}

void XQRechareWindow::updateBalance()
{
    // The label holds plain text that doesn't follow the profile, so showWindow and hideWindow
    // both call this to refresh it.
    balanceLabel_->setText("剩余  " + std::to_string(currentUserInfo().amount) + "Kiv币");
}

void XQRechareWindow::moveSheet(double constant)
{
    auto spring = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayoutConstraintConstant);
    spring->toValue = constant;
    kit::pop::addAnimation(*constraint_, spring, "showAnimation");
}

void XQRechareWindow::showWindow()
{
    ++showCount_;
    // The veil starts clear on each show, whatever alpha the last fade or the setup left, so that
    // the fade-in is seen in full.
    bgView_->setAlpha(0);
    window_->makeKeyAndVisible();
    std::weak_ptr<kit::View> weakVeil = bgView_;
    kit::ViewAnimation::animateWithDuration(kFadeDuration, [weakVeil] {
        if (auto veil = weakVeil.lock())
            veil->setAlpha(kShownVeilAlpha);
    });
    moveSheet(0);
    updateBalance();
}

void XQRechareWindow::hideWindow()
{
    std::weak_ptr<XQRechareWindow> weak = weak_from_this();
    // Remembers which show this hide belongs to, for the check when the fade ends.
    const uint64_t shownAs = showCount_;
    kit::ViewAnimation::animateWithDuration(
        kFadeDuration,
        [weak] {
            if (auto self = weak.lock())
                self->bgView_->setAlpha(0);
        },
        [weak, shownAs](bool) {
            auto self = weak.lock();
            // If the sheet is hidden at count 1 and shown again during the fade, the count is 2
            // when this runs, so the window stays. Without the check the reopened sheet would
            // vanish.
            if (self && self->showCount_ == shownAs)
                self->window_->setHidden(true);
        });
    // The panel slides down while the veil fades; the window stays visible until the fade ends so
    // that both can be seen.
    moveSheet(kPanelHeight);
    updateBalance();
}

void XQRechareWindow::buttonTaped(const std::shared_ptr<kit::Button>& button)
{
    const auto products = heldProducts();
    // A negative tag would wrap to a huge index in this cast, which is why the check below also
    // looks at the tag itself.
    const auto index = static_cast<size_t>(button->tag());
    // A later configuration with fewer products: the tap has nothing to buy.
    if (button->tag() < 0 || index >= products.size() || products[index].productId.empty())
        return;
    if (rechargeTaped_)
        rechargeTaped_(products[index]);
}

void XQRechareWindow::connectCustomerService()
{
    // Checked before hiding, so the sheet doesn't close when there is no account to talk to.
    if (!XQCustomerService::available())
        return;
    // The chat is pushed on the root navigation controller, beneath this window, so the sheet has
    // to get out of its way.
    hideWindow();
    XQCustomerService::openChat(nullptr);
}
