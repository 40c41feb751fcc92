/*
 * Builds a bar whose parts are made by the getters on first use and laid out in setup(). The
 * constructor fixes the frame, setup() then measures from the bounds, and the title is placed
 * inside the blurred background while the back button sits on the bar itself. setBarStyle
 * recolours those same three parts without touching the layout.
 */
#include "ui/XQNavgationBar.h"

#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "core/XQTheme.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace {

// The bar's content sits below the 20-point status bar: 10 points under the bar's centre.
constexpr double kContentOffsetY = 10;
constexpr double kBackButtonLeft = 15;
// Taken off the screen width for both sides together: at 375 points the title is 195 wide and
// starts at x 90.
constexpr double kTitleSideRoom = 180;

double navigationBarScreenWidth()
{
    return kit::Screen::mainScreen().bounds().width();
}

} // namespace

std::shared_ptr<XQNavgationBar> XQNavgationBar::create()
{
    return kit::create<XQNavgationBar>();
}

XQNavgationBar::XQNavgationBar() : kit::View(kit::Rect{0, 0, navigationBarScreenWidth(), barHeight}) {}

void XQNavgationBar::setup()
{
    kit::View::setup();
    addSubview(bgView());
    auto back = backButton();
    // Sizing comes first because the frame below reuses the fitted width and height.
    back->sizeToFit();
    // With a height of 64 this is 42, so the 44-point title spans y 20 to 64.
    const double midY = bounds().height() / 2 + kContentOffsetY;
    back->setFrame({kBackButtonLeft, midY - back->frame().height() / 2, back->frame().width(), back->frame().height()});
    addSubview(back);

    auto title = titleLabel();
    const double titleWidth = navigationBarScreenWidth() - kTitleSideRoom;
    const double titleHeight = 44;
    title->setFrame({(bounds().width() - titleWidth) / 2, midY - titleHeight / 2, titleWidth, titleHeight});
    // The background is created with the bar's bounds, so the title's frame holds in its
    // coordinates too.
    bgView()->addSubview(title);
}

void XQNavgationBar::setBarStyle(XQBarStyle style)
{
    barStyle_ = style;
    // Each branch sets all three colours, so nothing of the previous style is left after a switch.
    if (style == XQBarStyle::light) {
        bgView()->setBlurTintColor(kit::Color::whiteColor());
        backButton()->setTintColor(XQTheme::black);
        titleLabel()->setTextColor(XQTheme::black);
        return;
    }
    bgView()->setBlurTintColor(XQTheme::black);
    backButton()->setTintColor(XQTheme::backGray);
    titleLabel()->setTextColor(kit::Color::whiteColor());
}

std::shared_ptr<XQEnlargeEdgeButton> XQNavgationBar::backButton()
{
    if (!backButton_) {
        backButton_ = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::system);
        backButton_->setImage(kit::Image::named("iocn_back"), kit::ControlState::normal);
        backButton_->setTintColor(XQTheme::backGray);
        backButton_->setEnlargeEdge(20);
    }
    return backButton_;
}

std::shared_ptr<kit::Label> XQNavgationBar::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = kit::create<kit::Label>();
        titleLabel_->setTextColor(kit::Color::whiteColor());
        titleLabel_->setTextAlignment(kit::TextAlignment::center);
        titleLabel_->setFont(kit::Font::named("PingFangSC-Medium", 17));
    }
    return titleLabel_;
}

std::shared_ptr<kit::BlurView> XQNavgationBar::bgView()
{
    if (!bgView_)
        bgView_ = kit::BlurView::create(bounds());
    return bgView_;
}
