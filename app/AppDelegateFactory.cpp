#include "app/AppDelegateFactory.h"

#include "kit/ui/Application.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

// Until the application's own delegate is linked in: one window with an empty root screen.
class BareDelegate final : public kit::ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(kit::Application&, const kit::LaunchOptions&) override
    {
        window_ = kit::Window::create();
        auto root = std::make_shared<kit::ViewController>();
        root->view()->setBackgroundColor(kit::Color::whiteColor());
        window_->setRootViewController(root);
        window_->makeKeyAndVisible();
        return true;
    }

private:
    std::shared_ptr<kit::Window> window_;
};

} // namespace

std::shared_ptr<kit::ApplicationDelegate> makeKivAppDelegate() { return std::make_shared<BareDelegate>(); }
