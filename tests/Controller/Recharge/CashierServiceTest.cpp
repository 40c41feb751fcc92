// The cashier in the running program: payments against the cached balance, the short-balance
// notice and prompt, the once-per-device first-gift confirmation, and the prompt's recharge road.
#include <limits>
#include <optional>
#include <string>

#include "tests/Controller/Recharge/RechargeFixture.h"

#include "core/KQUtilFiles.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"

namespace recharge_test {
namespace {

class CashierServiceTest : public RechargeTest {
protected:
    // The first-gift confirmation, if one shows.
    std::shared_ptr<kit::AlertController> confirmation()
    {
        return kiv_test::visibleAlert();
    }
    bool tapAction(const std::shared_ptr<kit::AlertController>& alert, const std::string& title)
    {
        // The card places its buttons when it is laid out, as a drawn frame would.
        if (auto window = alert->view()->window())
            window->layoutIfNeeded();
        for (const auto& button : alert->actionButtons()) {

            if (button->titleForState(kit::ControlState::normal).value_or("") == title) {
                bool tapped = kiv_test::tapView(button);
                settle();
                return tapped;
            }
        }
        return false;
    }
};

TEST_F(CashierServiceTest, PaysFromTheCachedBalanceAndPromptsWhenShort)
{
    launch(100);
    auto& cashier = XQCashierService::sharedInstance();
    int notices = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(XQCashierServiceRechargeAlert, [&](const kit::Notification& n) {
        EXPECT_FALSE(cashier.alertWindow()->isShowing()) << "the notice goes before the prompt";
        EXPECT_EQ(n.object, nullptr);
        ++notices;
    });
    struct Case {
        int32_t balance;
        int64_t amount;
        bool paid;
        int32_t after;
    };
    const Case cases[] = {{100, 100, true, 0}, {99, 100, false, 99}, {0, 1, false, 0}, {0, 0, true, 0}, {7, 0, true, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " pays " + std::to_string(c.amount));
        KQUserManager::sharedInstance().setCachedAmount(c.balance);
        notices = 0;
        EXPECT_EQ(cashier.pay(c.amount), c.paid);
        EXPECT_EQ(currentUserInfo().amount, c.after);
        EXPECT_EQ(notices, c.paid ? 0 : 1);
        if (!c.paid) {
            settle();
            EXPECT_TRUE(cashier.alertWindow()->isShowing());
            EXPECT_EQ(cashier.alertWindow()->titleLabel()->text(), "余额不足，去充值？");
            EXPECT_EQ(cashier.alertWindow()->subLabel()->text(), "剩余 " + std::to_string(c.balance) + "Kiv币");
            // "取消" only closes the prompt.
            ASSERT_TRUE(kiv_test::tapView(cashier.alertWindow()->leftButton()));
            settle();
            EXPECT_FALSE(cashier.alertWindow()->isShowing());
            EXPECT_FALSE(cashier.rechargeWindow()->isShowing());
        }
    }
    // The deduction lives in memory only: the server's balance is untouched and comes back.
    EXPECT_EQ(serverBalance(), 100);
    // A refund shows in the next prompt.
    KQUserManager::sharedInstance().setCachedAmount(10);
    cashier.refund(40);
    EXPECT_EQ(currentUserInfo().amount, 50);
    EXPECT_FALSE(cashier.pay(51));
    settle();
    EXPECT_EQ(cashier.alertWindow()->subLabel()->text(), "剩余 50Kiv币");
    ASSERT_TRUE(kiv_test::tapView(cashier.alertWindow()->leftButton()));
    settle();
    refreshProfile();
    EXPECT_EQ(currentUserInfo().amount, 100);
}

// A price below zero (a server's fault) pays nothing: the balance stays, no prompt or notice shows,
// and a remembered recharge action stays as it was.
TEST_F(CashierServiceTest, APriceBelowZeroIsRefused)
{
    launch(100);
    auto& cashier = XQCashierService::sharedInstance();
    int notices = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(XQCashierServiceRechargeAlert,
                                                                      [&](const kit::Notification&) { ++notices; });
    int runs = 0;
    cashier.setRechargeSuccessBlock([&] { ++runs; });
    struct Case {
        int32_t balance;
        int64_t amount;
    };
    const Case cases[] = {{100, -1}, {100, -100}, {0, -50}, {7, std::numeric_limits<int64_t>::min()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " pays " + std::to_string(c.amount));
        KQUserManager::sharedInstance().setCachedAmount(c.balance);
        EXPECT_FALSE(cashier.pay(c.amount, [] {}));
        settle();
        EXPECT_EQ(currentUserInfo().amount, c.balance);
        EXPECT_FALSE(cashier.alertWindow()->isShowing());
    }
    EXPECT_EQ(notices, 0);
    ASSERT_TRUE(cashier.rechargeSuccessBlock());
    cashier.rechargeSuccessBlock()();
    EXPECT_EQ(runs, 1);
    // The balance still pays what it covers, and is short for what it does not.
    KQUserManager::sharedInstance().setCachedAmount(10);
    EXPECT_TRUE(cashier.pay(10));
    EXPECT_EQ(currentUserInfo().amount, 0);
    EXPECT_FALSE(cashier.pay(1));
    settle();
    EXPECT_TRUE(cashier.alertWindow()->isShowing());
    ASSERT_TRUE(kiv_test::tapView(cashier.alertWindow()->leftButton()));
    settle();
    EXPECT_EQ(serverBalance(), 100);
}

TEST_F(CashierServiceTest, ARememberedActionStaysWhileTheBalanceSuffices)
{
    launch(20);
    auto& cashier = XQCashierService::sharedInstance();
    int runs = 0;
    EXPECT_FALSE(cashier.pay(30, [&] { ++runs; }));
    ASSERT_TRUE(cashier.rechargeSuccessBlock());
    EXPECT_TRUE(cashier.pay(5, [] {}));
    cashier.rechargeSuccessBlock()();
    EXPECT_EQ(runs, 1) << "a payment that succeeds leaves the remembered action in place";
    EXPECT_FALSE(cashier.pay(30));
    EXPECT_FALSE(cashier.rechargeSuccessBlock()) << "a short payment without an action clears it";
    ASSERT_TRUE(kiv_test::tapView(cashier.alertWindow()->leftButton()));
    settle();
}

TEST_F(CashierServiceTest, TheFirstGiftIsConfirmedOncePerDevice)
{
    launch(30);
    auto& cashier = XQCashierService::sharedInstance();
    std::vector<bool> results;
    auto record = [&](bool paid) { results.push_back(paid); };

    // "取消": nothing paid, nothing told, and the next gift asks again.
    cashier.preparePay(10, record);
    settle();
    auto alert = confirmation();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle().value_or(""), "送给主播10Kiv币");
    EXPECT_EQ(alert->message().value_or(""), "以后不再提示");
    ASSERT_TRUE(tapAction(alert, "取消"));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(currentUserInfo().amount, 30);

    // "确定" with a short balance: the recharge prompt, and the gift is told it was not paid.
    cashier.preparePay(40, record);
    settle();
    alert = confirmation();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(tapAction(alert, "确定"));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(cashier.alertWindow()->isShowing());
    ASSERT_TRUE(kiv_test::tapView(cashier.alertWindow()->leftButton()));
    settle();

    // Answered once: later gifts pay at once, for any member on this device.
    cashier.preparePay(10, record);
    settle();
    EXPECT_FALSE(confirmation());
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(currentUserInfo().amount, 20);
    EXPECT_FALSE(KQUtil::isFirstLoadForKey(cashier.firstLoadKey()));
}

TEST_F(CashierServiceTest, ThePromptsRechargeButtonOpensTheRechargeWindow)
{
    launch(0);
    auto& cashier = XQCashierService::sharedInstance();
    EXPECT_FALSE(cashier.pay(10));
    settle();
    ASSERT_TRUE(kiv_test::tapView(cashier.alertWindow()->rightButton()));
    settle();
    EXPECT_FALSE(cashier.alertWindow()->isShowing());
    EXPECT_TRUE(cashier.rechargeWindow()->isShowing());
    EXPECT_EQ(cashier.rechargeWindow()->balanceLabel()->text(), "剩余  0Kiv币");
    EXPECT_EQ(eventCount("recharge", "giftTapRecharge"), 1u);
    // A tap on the dimmed area closes it at the end of the fade.
    auto veil = cashier.rechargeWindow()->bgView();
    kit::testing::tapAt(cashier.rechargeWindow()->window(), {10, 10});
    settle();
    EXPECT_FALSE(cashier.rechargeWindow()->isShowing());
    EXPECT_DOUBLE_EQ(veil->alpha(), 0);
}

TEST_F(CashierServiceTest, Screenshots)
{
    launch(35);
    kiv_test::forEachScreenWidth([&](double width) {
        XQCashierService::resetForTesting();
        auto& cashier = XQCashierService::sharedInstance();
        EXPECT_FALSE(cashier.pay(100));
        settle();
        kiv_test::letPicturesArrive(cashier.alertWindow()->window());
        EXPECT_TRUE(kit::testing::screenshot(cashier.alertWindow()->window(), shot("balance-prompt", width)));
        ASSERT_TRUE(kiv_test::tapView(cashier.alertWindow()->leftButton()));
        settle();
    });
}

} // namespace
} // namespace recharge_test
