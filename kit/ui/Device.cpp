/*
 * Keeps the one process-wide device record and, when the orientation is set, resizes the windows
 * and the views that fill them before telling observers.
 */
#include "kit/ui/Device.h"

#include <cstdlib>

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

Device::Device()
{
    // An empty value counts the same as an unset variable.
    const char* version = std::getenv("KIV_SYSTEM_VERSION");
    systemVersion_ = version && *version ? version : "9.0";
}

Device& Device::current()
{
    static Device device;
    return device;
}

void Device::setOrientation(Orientation orientation)
{
    orientation_ = orientation;
    Size size = Screen::mainScreen().bounds().size;
    // The screen's bounds are taken as portrait: 320 by 480 becomes 480 by 320.
    if (isLandscape())
        size = {size.height, size.width};
    for (const auto& window : Window::allWindows()) {
        window->setFrame({0, 0, size.width, size.height});
        // The root's view fills the window, and so does each controller presented over it.
        for (auto shown = window->rootViewController(); shown; shown = shown->presentedViewController())
            if (shown->isViewLoaded() && shown->view()->window() == window)
                shown->view()->setFrame(window->bounds());
    }
    NotificationCenter::defaultCenter().post(kDeviceOrientationDidChangeNotification);
}

} // namespace kit
