// The recharge screen reached from the me tab's "我的Kiv币": its rows, a purchase on its own road
// beside the cashier's (one receipt request, one credit), and the customer-service row.
#include "tests/Controller/Recharge/RechargeFixture.h"

#include "Controller/Chat/XQSingleChatViewController.h"
#include "Controller/Me/XQMineViewController.h"
#include "Controller/Recharge/XQRechargeViewController.h"
#include "View/Base/XQIconLabel.h"
#include "View/Recharge/XQRechargeCells.h"
#include "tests/support/NamedScreen.h"
#include "Tools/Compose/XQChatReplyViewController.h"
#include "Util/IM/XQChatManager.h"
#include "kit/services/IMClient.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/FirstFrame.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "sandbox/ImService.h"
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

// The store's receipt refused while the screen is open beside the cashier: both are told the one
// answer, and the member reads its message once.
TEST_F(RechargeScreenTest, ARefusedReceiptIsToldOnce)
{
    launch(0);
    auto queue = kit::PaymentQueue::defaultQueue();
    queue->setStoreKey("a key of another store");
    auto screen = openFromMeTab();
    ASSERT_TRUE(screen);
    KQUtil::clearRecentToasts();
    ASSERT_TRUE(kiv_test::tapView(product(screen, 0)->rechargeButton()));
    answer();
    EXPECT_EQ(requestParams("/pay/receipt").size(), 1u);
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"购买凭证无效"});
    EXPECT_EQ(kit::PaymentQueue::defaultQueue()->transactions().size(), 1u) << "it goes again later";
    EXPECT_EQ(header(screen)->balNumLabel()->label()->text(), "0");
}

// The sandbox's own IM server (Prosody) behind the member's chat client.
class CustomerServiceChatTest : public RechargeScreenTest {
protected:
    sandbox::InProcess::Options sandboxOptions() const override
    {
        sandbox::InProcess::Options options;
        options.im = true;
        return options;
    }
};

// The footer opens the chat with the configured customer-service account, a member the server
// knows (the input is open), and the account answers the member's text in that chat.
TEST_F(CustomerServiceChatTest, TheFooterOpensTheServiceChatAndTheServiceAnswers)
{
    auto& im = sandbox().server().im()->server();
    kit::IMService::shared().useServer(kit::IMServerSettings{im.host(), im.port(), im.domain(), im.roomDomain()});
    launch(0);
    // The member's IM link opens once the first frame is on screen, as the screen's compositor says.
    kit::firstFrameDrawn();
    ASSERT_TRUE(waitFor([] { return XQChatManager::sharedInstance().openLinkSucceed(); }, 60));
    auto screen = openFromMeTab();
    ASSERT_TRUE(screen);
    auto footer = screen->tableView()->cellForRowAtIndexPath({2, 0});
    ASSERT_TRUE(footer);
    ASSERT_TRUE(kiv_test::tapView(footer));
    auto nav = screen->navigationController();
    std::shared_ptr<XQSingleChatViewController> chat;
    ASSERT_TRUE(waitFor([&] {
        chat = std::dynamic_pointer_cast<XQSingleChatViewController>(nav->topViewController());
        return chat != nullptr;
    }, 60)) << "the chat with the service account opens";
    answer(); // /users/isIm
    auto bar = chat->replyController();
    ASSERT_EQ(bar->blackListType(), XQChatReplyViewController::XQChatBlacklistType::outList)
        << "the service account is a member who takes private messages: " << bar->limitMsg();
    ASSERT_TRUE(kiv_test::tapView(bar->inputTextView()));
    settle();
    ASSERT_TRUE(kit::testing::typeText("充值没到账"));
    ASSERT_TRUE(kit::testing::pressReturn());
    settle();
    const size_t sent = chat->dialogArray().size();
    ASSERT_GE(sent, 1u);
    EXPECT_EQ(chat->dialogArray().back()->content, "充值没到账");
    ASSERT_TRUE(waitFor([&] { return chat->dialogArray().size() > sent; }, 60)) << "the service answered";
    settle();
    const auto answer = chat->dialogArray().back();
    EXPECT_FALSE(answer->isMyself);
    EXPECT_EQ(answer->userInfo.userId, 10000);
    EXPECT_EQ(answer->content, "您好，Kiv小助手为您服务，请问有什么可以帮您？");
    EXPECT_FALSE(chat->dialogArray()[sent - 1]->error) << "the member's text went out";
}

TEST_F(RechargeScreenTest, Screenshots)
{
    kiv_test::forEachScreenWidth([&](double width) {
        launch(120);
        auto screen = openFromMeTab();
        ASSERT_TRUE(screen);
        auto window = screen->view()->window();
        ASSERT_TRUE(window);
        kiv_test::letPicturesArrive(window);
        EXPECT_TRUE(kit::testing::screenshot(window, shot("recharge-screen", width)));
    });
}

} // namespace
} // namespace recharge_test
