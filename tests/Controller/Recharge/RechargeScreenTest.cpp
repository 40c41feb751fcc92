// The recharge screen reached from the me tab's "我的Kiv币": its rows, a purchase on its own road
// beside the cashier's (one receipt request, one credit), and the customer-service row.
#include "tests/Controller/Recharge/RechargeFixture.h"

#include "Controller/Me/XQMineViewController.h"
#include "Controller/Recharge/XQRechargeViewController.h"
#include "View/Base/XQIconLabel.h"
#include "View/Recharge/XQRechargeCells.h"
#include "tests/support/NamedScreen.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "ui/XQTabBarViewController.h"

namespace recharge_test {
namespace {

class RechargeScreenTest : public RechargeTest {
protected:
    // The screen opened by a tap on the me tab's balance row.
    std::shared_ptr<XQRechargeViewController> openFromMeTab()
    {
        auto tabs = delegate_->tabbarController();
        auto title = kit::testing::findViewByText(tabs->tabBar(), "我");
        EXPECT_TRUE(title && title->window());
        if (!title || !title->window())
            return nullptr;
        title->window()->layoutIfNeeded();
        // The tab's title lies inside its tab button: the touch lands on the button.
        EXPECT_TRUE(kit::testing::tap(title));
        settle();
        auto nav = std::dynamic_pointer_cast<kit::NavigationController>(tabs->viewControllers()[3]);
        auto me = std::dynamic_pointer_cast<XQMineViewController>(nav->topViewController());
        EXPECT_TRUE(me);
        if (!me)
            return nullptr;
        answer();
        EXPECT_TRUE(kiv_test::tapView(me->coinButton()));
        settle();
        return std::dynamic_pointer_cast<XQRechargeViewController>(nav->topViewController());
    }
    std::shared_ptr<XQRechargeHeaderCell> header(const std::shared_ptr<XQRechargeViewController>& screen)
    {
        return std::dynamic_pointer_cast<XQRechargeHeaderCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    }
    std::shared_ptr<XQRechargeCell> product(const std::shared_ptr<XQRechargeViewController>& screen, int64_t row)
    {
        return std::dynamic_pointer_cast<XQRechargeCell>(screen->tableView()->cellForRowAtIndexPath({1, row}));
    }
};

TEST_F(RechargeScreenTest, TheMeTabOpensTheBalanceAndTheProducts)
{
    launch(120, 3);
    auto screen = openFromMeTab();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "我的Kiv币");
    auto table = screen->tableView();
    ASSERT_EQ(table->numberOfSections(), 3);
    ASSERT_EQ(table->numberOfRowsInSection(1), 3);
    EXPECT_EQ(header(screen)->balNumLabel()->label()->text(), "120");
    const char* prices[] = {"￥6", "￥30", "￥98"};
    for (int64_t row = 0; row < 3; ++row) {
        auto cell = product(screen, row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(table->rectForRowAtIndexPath({1, row}).size.height, 53);
        EXPECT_EQ(cell->rechargeButton()->titleForState(kit::ControlState::normal).value_or(""), prices[row]);
    }
    EXPECT_EQ(product(screen, 0)->descLabel()->text(), "60 Kiv币");
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).size.height, 135);
    EXPECT_EQ(table->rectForRowAtIndexPath({2, 0}).size.height, 30);
}

TEST_F(RechargeScreenTest, APurchaseOnTheScreenIsSentOnceAndReloadsTheBalance)
{
    launch(5);
    auto screen = openFromMeTab();
    ASSERT_TRUE(screen);
    // The cashier observes the same queue; together they send one request for the transaction.
    ASSERT_TRUE(kiv_test::tapView(product(screen, 1)->rechargeButton()));
    EXPECT_EQ(eventCount("live", "recharge_300"), 1u);
    answer();
    EXPECT_EQ(requestParams("/pay/receipt").size(), 1u);
    EXPECT_EQ(serverBalance(), 5 + 300 + 10);
    EXPECT_EQ(header(screen)->balNumLabel()->label()->text(), "315");
    EXPECT_EQ(eventCount("recharge", "rechargeSuccess"), 1u);
    EXPECT_TRUE(kit::PaymentQueue::defaultQueue()->transactions().empty());
    EXPECT_EQ(screen->navigationController()->topViewController(), screen) << "the screen stays open";
}

TEST_F(RechargeScreenTest, AnEarlierUnfinishedPurchaseIsSentWhenTheScreenOpens)
{
    launch(0);
    // A purchase whose answer was lost with the process: nobody observes when it completes.
    XQCashierService::resetForTesting();
    kit::PaymentQueue::defaultQueue()->addPayment({"com.kiv.coin.6", 1});
    settle();
    ASSERT_EQ(kit::PaymentQueue::defaultQueue()->transactions().size(), 1u);
    auto screen = openFromMeTab();
    ASSERT_TRUE(screen);
    answer();
    EXPECT_EQ(requestParams("/pay/receipt").size(), 1u);
    EXPECT_EQ(header(screen)->balNumLabel()->label()->text(), "60");
}

// Without a customer-service account in the configuration the footer says so; the header and
// the product rows outside their buttons take no tap.
TEST_F(RechargeScreenTest, TheFooterWithoutAnAccountTellsTheMember)
{
    sandbox().server().store().update("client_init", [](kit::Json& init) { init.erase("customerUserInfo"); });
    launch(0);
    auto screen = openFromMeTab();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(kiv_test::tapView(header(screen)));
    ASSERT_TRUE(kiv_test::tapView(product(screen, 0)));
    settle();
    EXPECT_EQ(screen->navigationController()->topViewController(), screen);
    EXPECT_EQ(requestParams("/pay/receipt").size(), 0u);
    auto footer = screen->tableView()->cellForRowAtIndexPath({2, 0});
    ASSERT_TRUE(footer);
    ASSERT_TRUE(kiv_test::tapView(footer));
    settle();
    auto toasts = KQUtil::recentToasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "连接客服失败");
}

TEST_F(RechargeScreenTest, Screenshots)
{
    launch(120);
    kiv_test::forEachScreenWidth([&](double width) {
        auto host = kiv_test::HostWindow::open(XQRechargeViewController::init());
        settle();
        kiv_test::letPicturesArrive(host.window);
        EXPECT_TRUE(kit::testing::screenshot(host.window, shot("recharge-screen", width)));
        host.window->setHidden(true);
    });
}

} // namespace
} // namespace recharge_test
