/*
 * Puts the guide picture and a close button in a window of their own and keeps that window in one
 * function-local static. The static is both the owner and the sign that the guide is showing: show
 * fills it, close empties it, and window hands it out.
 */
#include "ui/XQFirstRegistGuide.h"

#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

namespace {

constexpr double kCloseSide = 30;

std::shared_ptr<kit::Window>& guideWindow()
{
    static std::shared_ptr<kit::Window> window;
    return window;
}

} // namespace

void XQFirstRegistGuide::show()
{
    if (guideWindow())
        return;
    auto bounds = kit::Screen::mainScreen().bounds();
    auto window = kit::Window::create(bounds);
    window->setWindowLevel(kit::Window::levelAlert);
    window->setBackgroundColor(kit::Color::fromWhite(0, 0.6));

    auto picture = kit::ImageView::createWithImage(kit::Image::named("231_guide"));
    // A picture that can't be loaded counts as 170 by 170, so the close button still gets a
    // sensible place.
    auto size = picture->image() ? picture->image()->size() : kit::Size{170, 170};
    picture->setFrame({bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height});
    window->addSubview(picture);

    auto close = kit::Button::buttonWithType(kit::Button::Type::custom);
    close->setImage(kit::Image::named("icon_close"), kit::ControlState::normal);
    // Centred on the picture's right edge, ending 8 points above its top: for a right edge of 300
    // and a top of 200 the frame is {285, 162, 30, 30}.
    close->setFrame(
        {picture->frame().maxX() - kCloseSide / 2, picture->frame().minY() - kCloseSide - 8, kCloseSide, kCloseSide});
    close->setAccessibilityIdentifier("XQFirstRegistGuide.close");
    close->addTarget([] { XQFirstRegistGuide::close(); }, kit::ControlEvents::touchUpInside);
    window->addSubview(close);

    window->setHidden(false);
    guideWindow() = window;
}

void XQFirstRegistGuide::close()
{
    if (auto window = guideWindow()) {
        window->setHidden(true);
        guideWindow().reset();
    }
}

std::shared_ptr<kit::Window> XQFirstRegistGuide::window()
{
    return guideWindow();
}
