#pragma once
// The whole program launched for a logged-in member on the virtual clock, for the consulting
// reports and the host application form: the me tab's "直播报告" and the discover tab's "我要当主播"
// reached by taps, the balances on the server and on the device, and answers waited for.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/Discover/XQDiscoverViewController.h"
#include "Controller/Me/XQMineViewController.h"
#include "Util/VexorConstants.h"
#include "View/Discover/XQDiscoverCells.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/HttpSession.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Touch.h"
#include "kit/ui/Application.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "sandbox/handlers/Community.h"
#include "shell/KivAppDelegate.h"
#include "ui/XQTabBarViewController.h"

namespace reports_test {

constexpr int64_t kMember = 10001;

// A request's parameters by name, whatever their order.
inline std::map<std::string, std::string> fieldsOf(const kit::Json& params)
{
    std::map<std::string, std::string> out;
    for (auto it = params.begin(); it != params.end(); ++it)
        out[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
    return out;
}

class ReportsTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "reports"; }
    void releaseScreens() override { delegate_.reset(); }

    // The program started for `userId` holding `balance` coin on the server; a program started
    // before in the test is put away first (a start at another width takes that width).
    void launch(int64_t balance = 500, int64_t userId = kMember)
    {
        if (delegate_) {
            if (auto window = delegate_->window())
                window->setHidden(true);
            delegate_.reset();
            settle();
        }
        sandbox();
        setServerBalance(balance, userId);
        login(userId);
        kit::UserDefaults::standard().setString(AppSettings::shared().appVersion(), "lastLoadVersion");
        delegate_ = std::static_pointer_cast<KivAppDelegate>(makeAppDelegate());
        kit::Application::sharedApplication().setDelegate(delegate_);
        kit::Application::sharedApplication().launch({});
        ASSERT_TRUE(waitFor([&] { return !delegate_->isRequestInit(); }));
        advance(3.5);
        settle();
    }

    void setServerBalance(int64_t balance, int64_t userId = kMember)
    {
        sandbox::community::changeById(sandbox().server().store(), "members", "members", "userId", userId,
                                       [&](kit::Json& m) { m["amount"] = balance; });
    }
    int64_t serverBalance(int64_t userId = kMember)
    {
        return kit::json::integer(sandbox::community::ownRecord(sandbox().server().store(), userId), "amount");
    }

    // Runs until no request is out, then settles (twice: an answer may ask again).
    void answer()
    {
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(waitFor([&] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
            settle();
        }
    }

    std::shared_ptr<kit::NavigationController> tabNavigation(size_t index)
    {
        auto tabs = delegate_->tabbarController()->viewControllers();
        return tabs.size() > index ? std::dynamic_pointer_cast<kit::NavigationController>(tabs[index]) : nullptr;
    }
    void tapTab(const std::string& title)
    {
        auto bar = delegate_->tabbarController()->tabBar();
        auto label = kit::testing::findViewByText(bar, title);
        ASSERT_TRUE(label && label->window());
        label->window()->layoutIfNeeded();
        ASSERT_TRUE(kit::testing::tap(label));
        settle();
    }

    // The me tab with its profile, then its "直播报告" tapped and the first page answered.
    template <class Screen> std::shared_ptr<Screen> openReports()
    {
        tapTab("我");
        auto nav = tabNavigation(3);
        auto me = nav ? std::dynamic_pointer_cast<XQMineViewController>(nav->topViewController()) : nullptr;
        EXPECT_TRUE(me);
        if (!me)
            return nullptr;
        EXPECT_TRUE(waitFor([&] { answer(); return me->userInfo().has_value(); }));
        answer();
        EXPECT_TRUE(kiv_test::tapView(me->reportButton()));
        answer();
        return std::dynamic_pointer_cast<Screen>(nav->topViewController());
    }

    // The discover tab with its rooms, then its "我要当主播" tapped.
    template <class Screen> std::shared_ptr<Screen> openApplyForm()
    {
        tapTab("发现");
        auto nav = tabNavigation(1);
        auto discover = nav ? std::dynamic_pointer_cast<XQDiscoverViewController>(nav->viewControllers().front()) : nullptr;
        EXPECT_TRUE(discover);
        if (!discover)
            return nullptr;
        EXPECT_TRUE(waitFor([&] {
            runUntilIdle();
            return discover->rooms().has_value();
        }));
        answer();
        auto grid = discover->collectionView();
        grid->scrollToItemAtIndexPath(kit::IndexPath::forItem(0, 0), kit::CollectionViewScrollPosition::top, false);
        grid->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<XQLiveEnterCell>(grid->cellForItemAtIndexPath(kit::IndexPath::forItem(0, 0)));
        EXPECT_TRUE(cell);
        if (!cell)
            return nullptr;
        EXPECT_TRUE(kiv_test::tapView(cell->applyButton()));
        settle();
        return std::dynamic_pointer_cast<Screen>(nav->topViewController());
    }

    std::vector<kit::Json> sent(const std::string& path) { return requestParams(path); }

    size_t eventCount(const std::string& event, const std::string& value)
    {
        size_t n = 0;
        const std::string attributes = R"({"version_2":")" + value + R"("})";
        for (const auto& e : events())
            n += e.name == event && e.attributes == attributes;
        return n;
    }

    std::string shot(const std::string& name, double width) const
    {
        return std::string(LIVE_SHOTS_DIR) + "/" + name + "-" + std::to_string(static_cast<int>(width)) + ".png";
    }

    std::shared_ptr<KivAppDelegate> delegate_;
};

} // namespace reports_test
