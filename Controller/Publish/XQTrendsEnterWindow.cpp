/*
 * Builds a bottom sheet with three entry buttons and a cancel button, and pushes the chosen screen
 * onto the root navigation controller. The views are made at the first showWindow and kept, so
 * later showing and hiding only attach or detach them. Entry buttons and the public Taped methods
 * all end in open. The callbacks hold the object weakly, so its creator must keep it alive while
 * the sheet is up, or taps do nothing.
 */
#include "Controller/Publish/XQTrendsEnterWindow.h"

#include "Util/VexorConstants.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "core/XQTheme.h"

namespace {

constexpr double kSheetHeight = 190;

// The title and image dress the button, screen is the name looked up in ScreenRouter, and action
// is the value recorded for analytics.
struct Entry {
    const char* title;
    const char* image;
    const char* screen;
    const char* action;
};

// Table order is the left-to-right order on the sheet. The Taped methods repeat the screen and
// action pairs, so a change here has to be made there too.
const Entry kEntries[] = {
    {"拍照", "trends_camera_big", "XQCameraViewController", "camera"},
    {"相册", "16_filter", "XQPhotoAlbumViewController", "album"},
    {"小视频", "22_play", "XQVideoRecordViewController", "video"},
};

} // namespace

// The private constructor rules out make_shared. A shared_ptr must own the object, since build
// relies on weak_from_this.
std::shared_ptr<XQTrendsEnterWindow> XQTrendsEnterWindow::init()
{
    return std::shared_ptr<XQTrendsEnterWindow>(new XQTrendsEnterWindow());
}

// Made on first request, so a caller can set its text before the sheet is built; build then places
// this same label.
std::shared_ptr<kit::Label> XQTrendsEnterWindow::descLabel()
{
    if (!descLabel_) {
        descLabel_ = kit::Label::create();
        descLabel_->setFont(kit::Font::systemFont(13));
        descLabel_->setTextColor(XQTheme::grayText);
        descLabel_->setTextAlignment(kit::TextAlignment::center);
    }
    return descLabel_;
}

void XQTrendsEnterWindow::build()
{
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    background_ = kit::View::create({0, 0, screen.width, screen.height});
    background_->setBackgroundColor(kit::Color::fromRGB255(0, 0, 0, 0.5));
    std::weak_ptr<XQTrendsEnterWindow> weak = weak_from_this();
    background_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->hideWindow();
    }));
    auto panel = kit::View::create({0, screen.height - kSheetHeight, screen.width, kSheetHeight});
    panel->setBackgroundColor(kit::Color::whiteColor());
    // This empty handler takes taps on the bare panel, which would otherwise reach the
    // background's recognizer and close the sheet.
    panel->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([](kit::GestureRecognizer&) {}));
    background_->addSubview(panel);
    auto desc = descLabel();
    desc->setFrame({10, 14, screen.width - 20, 18});
    panel->addSubview(desc);
    // The divisor matches the three table entries: a 375-point screen gives 125 each, at x = 0,
    // 125 and 250. A fourth entry would start at the right edge, out of view.
    double width = screen.width / 3;
    for (size_t i = 0; i < std::size(kEntries); ++i) {
        const Entry& entry = kEntries[i];
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setFrame({width * static_cast<double>(i), 44, width, 90});
        button->setImage(kit::Image::named(entry.image), kit::ControlState::normal);
        button->setTitle(entry.title, kit::ControlState::normal);
        button->setTitleColor(XQTheme::black, kit::ControlState::normal);
        button->titleLabel()->setFont(kit::Font::systemFont(14));
        std::string screenName = entry.screen, action = entry.action;
        button->addTarget(
            [weak, screenName, action] {
                if (auto self = weak.lock())
                    self->open(screenName, action);
            },
            kit::ControlEvents::touchUpInside);
        panel->addSubview(button);
    }
    auto cancel = kit::Button::buttonWithType(kit::Button::Type::custom);
    // Relative to the panel: the row starts at 190 - 50 = 140, just below the entry buttons, which
    // end at 44 + 90 = 134.
    cancel->setFrame({0, kSheetHeight - 50, screen.width, 50});
    cancel->setTitle("取消", kit::ControlState::normal);
    cancel->setTitleColor(XQTheme::grayText, kit::ControlState::normal);
    cancel->addTarget(
        [weak] {
            if (auto self = weak.lock())
                self->hideWindow();
        },
        kit::ControlEvents::touchUpInside);
    panel->addSubview(cancel);
    auto line = kit::View::create({0, kSheetHeight - 50, screen.width, 0.5});
    line->setBackgroundColor(XQTheme::line);
    panel->addSubview(line);
}

// Frames come from the screen size at the first call and are not recomputed. With no key window
// nothing is attached, and isShowing stays false.
void XQTrendsEnterWindow::showWindow()
{
    if (!background_)
        build();
    if (auto window = kit::Window::keyWindow())
        window->addSubview(background_);
}

void XQTrendsEnterWindow::hideWindow()
{
    if (background_)
        background_->removeFromSuperview();
}

bool XQTrendsEnterWindow::isShowing() const
{
    return background_ && background_->superview();
}

// The sheet sits on the key window above the navigation stack, so it is removed before the push.
// With no root navigation controller the tap is still recorded and the sheet still closes.
void XQTrendsEnterWindow::open(const std::string& className, const std::string& action)
{
    XQAnalytics::recordEvent(fromHot ? "hotPage" : "trendsHome", {{"version_1", action}});
    hideWindow();
    auto navigation = rootNavController();
    if (navigation)
        navigation->pushViewController(ScreenRouter::shared().makeOrStandIn(className), true);
}

void XQTrendsEnterWindow::cameraTaped()
{
    open("XQCameraViewController", "camera");
}

void XQTrendsEnterWindow::albumTaped()
{
    open("XQPhotoAlbumViewController", "album");
}

void XQTrendsEnterWindow::videoTaped()
{
    open("XQVideoRecordViewController", "video");
}
