// Push payloads and opened addresses, as the platform hands them to the app: any payload routes to
// one screen or to none (numbers of any size included: "pt", "XQLocalNotiId" and "v" may be 1e300),
// and any address is for the social login service or not, without fault.
#include <memory>

#include "api/users/ATUsersModel.h"
#include "shell/KivAppDelegate.h"
#include "core/KQUserManager.h"
#include "fuzz/FuzzSupport.h"
#include "kit/base/Clock.h"
#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"
#include "ui/XQRootNavViewController.h"

namespace {

struct Shell {
    std::shared_ptr<KivAppDelegate> delegate;
    std::shared_ptr<kit::Window> window;
};

Shell& shell()
{
    static Shell* shell = [] {
        (void)fuzz::scratchFolder();
        kit::RunLoop::main().reset();
        kit::Clock::useVirtual();
        ATUsersModel profile;
        profile.userId = 7;
        KQUserManager::sharedInstance().saveUser(profile, "token");
        auto* made = new Shell;
        made->delegate = std::make_shared<KivAppDelegate>();
        made->window = kit::Window::create(kit::Rect{0, 0, 375, 667});
        made->window->setRootViewController(made->delegate->rootNavController());
        made->window->makeKeyAndVisible();
        kit::RunLoop::main().advance(0.1);
        return made;
    }();
    return *shell;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& [delegate, window] = shell();
    auto text = fuzz::textOf(data, size);
    (void)delegate->handleOpenURL(kit::Application::sharedApplication(), std::string(text));
    auto payload = kit::json::parse(text);
    if (!payload || !payload->is_object())
        return 0;
    delegate->pushWithInfoDict(*payload);
    kit::RunLoop::main().advance(0.5);
    auto screens = delegate->rootNavController()->viewControllers();
    fuzz::require(screens.size() <= 2, "a payload opens one screen at most");
    delegate->rootNavController()->popToRootViewControllerAnimated(false);
    kit::RunLoop::main().advance(0.5);
    return 0;
}
