#pragma once

#include <functional>

namespace kit {

class ViewController;

// A process-wide hook into every view controller's appearance (the platform lets a program swap
// its own handling into the base controller's will-appear and did-disappear). `willAppear` runs
// right before a controller's viewWillAppear, `didDisappear` right after its viewDidDisappear, for
// every controller: the program's screens and the containers alike. Main thread. Installing
// replaces the hooks; an empty function removes one.
struct AppearanceHooks {
    std::function<void(ViewController&)> willAppear;
    std::function<void(ViewController&)> didDisappear;
};
void setAppearanceHooks(AppearanceHooks hooks);
const AppearanceHooks& appearanceHooks();

} // namespace kit
