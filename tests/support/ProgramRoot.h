#pragma once

#include <memory>

#include "core/AppDelegate.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"
#include "shell/KivAppDelegate.h"

namespace kiv_test {

// The program's root navigation in a new visible window at the current screen size, as a launch
// makes it: the new delegate is the shared one and the application's.
inline void openProgramRoot(std::shared_ptr<KivAppDelegate>& delegate, std::shared_ptr<kit::Window>& window)
{
    delegate = std::make_shared<KivAppDelegate>();
    AppDelegate::setShared(delegate);
    kit::Application::sharedApplication().setDelegate(delegate);
    window = kit::Window::create();
    window->setRootViewController(delegate->rootNavController());
    window->makeKeyAndVisible();
}

} // namespace kiv_test
