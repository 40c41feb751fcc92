// The application delegate of a screen test whose screens present or push through the app's root
// navigation: that root is the test's own navigation controller.
#pragma once

#include <cstdint>
#include <memory>

#include "core/AppDelegate.h"
#include "kit/ui/NavigationController.h"

namespace kiv_test {

class NavigationHostDelegate final : public AppDelegate {
public:
    explicit NavigationHostDelegate(std::shared_ptr<kit::NavigationController> nav) : nav_(std::move(nav)) {}
    std::shared_ptr<kit::NavigationController> rootNavController() override { return nav_; }
    void showGuestView(bool, bool) override {}
    void loginSeccess() override {}
    void selectTabIndex(int64_t) override {}

private:
    std::shared_ptr<kit::NavigationController> nav_;
};

} // namespace kiv_test
