// Buying coin in the running program with the store stand-in: the recharge window's product tap,
// the product request, the payment, the signed receipt checked by the sandbox and the profile it
// answers with; the store's failures, a refused receipt, a lost answer and the next launch.
#include "tests/Controller/Recharge/RechargeFixture.h"

#include "Controller/Gift/XQGiftViewController.h"
#include "Controller/Live/XQLiveRoomMainController.h"
#include "Model/Routes/LiveRoutes.h"
#include "Util/IM/XQChatManager.h"
#include "core/KQUtilHud.h"
#include "core/ScreenRouter.h"
#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
#include "kit/services/IMTransport.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "api/pay/ATPayReceiptFacade.h"

namespace recharge_test {
namespace {

class CoinPurchaseTest : public RechargeTest {
protected:
    void releaseScreens() override
    {
        room_.reset();
        RechargeTest::releaseScreens();
    }

    // Live room 9001, opened by its route once the member's chat link is up, as the hot page and
    // the discover tab open it.
    void enterRoom()
    {
        kit::im::makeLocalRoom("conv9001", {"10006"});
        // The member's IM link opens once the first frame is on screen, as the compositor says.
        kit::firstFrameDrawn();
        for (int i = 0; i < 300 && !XQChatManager::sharedInstance().openLinkSucceed(); ++i) {
            advance(0.1);
            runUntilIdle();
        }
        ASSERT_TRUE(XQChatManager::sharedInstance().openLinkSucceed());
        ASSERT_TRUE(ScreenRouter::shared().open(XQLiveRoomTempRoute{.roomId = 9001}, nullptr, false));
        auto nav = delegate_->rootNavController();
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            room_ = std::dynamic_pointer_cast<XQLiveRoomMainController>(nav->topViewController());
            return room_ != nullptr;
        }));
        advance(1.5); // the entrance
        answer();
    }
    // The recharge window, opened where the member opens it: "充值" on the gift panel of a room.
    std::shared_ptr<XQRechareWindow> openWindow()
    {
        if (!room_)
            enterRoom();
        auto gifts = std::dynamic_pointer_cast<XQGiftViewController>(room_ ? room_->giftController() : nullptr);
        EXPECT_TRUE(gifts) << "the room's gift layer";
        if (!gifts)
            return nullptr;
        EXPECT_TRUE(kiv_test::tapView(gifts->bottomInteractView()->giftButton()));
        settle();
        EXPECT_TRUE(kiv_test::tapView(gifts->giftListView()->rechargeButton()));
        settle();
        auto window = XQCashierService::sharedInstance().rechargeWindow();
        EXPECT_TRUE(window->isShowing());
        return window;
    }
    // Taps the product button whose coin text is `coins` ("60Kiv币").
    bool tapProduct(const std::shared_ptr<XQRechareWindow>& window, const std::string& coins)
    {
        for (const auto& button : window->productButtons()) {
            if (button->xqllarLabel()->text() == coins)
                return kiv_test::tapView(button);
        }
        return false;
    }
    bool hudOver(const std::shared_ptr<XQRechareWindow>& window)
    {
        return kit::ProgressHUD::HUDForView(window->window()) != nullptr;
    }
    std::vector<kit::PaymentTransaction> unfinished() { return kit::PaymentQueue::defaultQueue()->transactions(); }
    size_t receiptRequests() { return requestParams("/pay/receipt").size(); }

    std::shared_ptr<XQLiveRoomMainController> room_;
};

TEST_F(CoinPurchaseTest, APurchaseIsCreditedByTheServerAndFinished)
{
    launch(0);
    auto window = openWindow();
    ASSERT_TRUE(tapProduct(window, "60Kiv币"));
    EXPECT_EQ(eventCount("recharge", "giftRecharge_60"), 1u);
    answer();
    // The receipt went as one line of base64, and the window closed once it was on its way.
    auto sent = requestParams("/pay/receipt");
    ASSERT_EQ(sent.size(), 1u);
    const std::string receipt = kit::json::text(sent[0], "receipt");
    EXPECT_EQ(receipt.find('\n'), std::string::npos);
    auto decoded = kit::base64Decode(receipt);
    ASSERT_TRUE(decoded);
    EXPECT_NE(decoded->find("com.kiv.coin.6"), std::string::npos);
    EXPECT_FALSE(window->isShowing());
    EXPECT_FALSE(hudOver(window));
    // The server credited the product's coin; the cached balance is its answer.
    EXPECT_EQ(serverBalance(), 60);
    EXPECT_EQ(currentUserInfo().amount, 60);
    EXPECT_TRUE(unfinished().empty());
    EXPECT_EQ(eventCount("recharge", "giftRechargeSuccess"), 1u);
    // Coin presented with a product is credited too (300 + 10).
    window = openWindow();
    EXPECT_EQ(window->balanceLabel()->text(), "剩余  60Kiv币");
    ASSERT_TRUE(tapProduct(window, "300Kiv币"));
    answer();
    EXPECT_EQ(serverBalance(), 370);
    EXPECT_EQ(currentUserInfo().amount, 370);
}

TEST_F(CoinPurchaseTest, TheStoresFailuresLeaveNoIndicatorAndNoCoin)
{
    launch(0);
    auto queue = kit::PaymentQueue::defaultQueue();
    auto window = openWindow();
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"failed payment", [&] { queue->setPaymentOutcome(kit::PaymentTransactionState::failed); }},
        {"failed product request", [&] { queue->setFailsProductRequests(true); }},
        {"no such product", [&] { queue->setProducts({}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        queue->setPaymentOutcome(kit::PaymentTransactionState::purchased);
        queue->setFailsProductRequests(false);
        c.arrange();
        ASSERT_TRUE(tapProduct(window, "60Kiv币"));
        answer();
        EXPECT_FALSE(hudOver(window));
        EXPECT_TRUE(window->isShowing());
        EXPECT_EQ(receiptRequests(), 0u);
        // A failed payment charged nothing and is finished, so it does not come back.
        EXPECT_TRUE(unfinished().empty());
        EXPECT_EQ(currentUserInfo().amount, 0);
    }
}

TEST_F(CoinPurchaseTest, AForgedReceiptIsRefusedAndNoCoinIsMinted)
{
    launch(0);
    ATUsersModel me = currentUserInfo();
    struct Case {
        const char* name;
        std::string receipt;
    };
    kit::Json unsignedReceipt = {{"receipt_type", "ProductionSandbox"},
                                 {"in_app", kit::Json::array({kit::Json{{"product_id", "com.kiv.coin.588"},
                                                                        {"quantity", 1},
                                                                        {"transaction_id", "1000000999"}}})}};
    kit::Json wrongKey = unsignedReceipt;
    wrongKey["signature"] = kit::hmacSha256Hex("not the store's key", kit::json::compact(unsignedReceipt));
    const Case cases[] = {
        {"no signature", kit::base64Encode(kit::json::compact(unsignedReceipt))},
        {"another key", kit::base64Encode(kit::json::compact(wrongKey))},
        {"not base64", "not a receipt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool done = false;
        std::shared_ptr<ATPayReceiptResult> answerOf;
        ATPayReceiptFacade().receiptreceipt(c.receipt, [&](std::shared_ptr<ATPayReceiptResult> r, auto, auto) {
            answerOf = r;
            done = true;
        });
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_TRUE(answerOf);
        EXPECT_NE(answerOf->status, 200);
        EXPECT_EQ(answerOf->msg, "购买凭证无效");
    }
    EXPECT_EQ(serverBalance(), 0);
}

TEST_F(CoinPurchaseTest, ARefusedReceiptShowsTheMessageAndGoesAgainAtTheNextLaunch)
{
    launch(0);
    auto queue = kit::PaymentQueue::defaultQueue();
    // The store signs with a key the server does not know: refused.
    queue->setStoreKey("a key of another store");
    auto window = openWindow();
    ASSERT_TRUE(tapProduct(window, "60Kiv币"));
    answer();
    EXPECT_EQ(receiptRequests(), 1u);
    EXPECT_TRUE(KQUtil::recentToasts().size() > 0 && KQUtil::recentToasts().back() == "购买凭证无效");
    EXPECT_EQ(unfinished().size(), 1u) << "a refused receipt leaves the transaction in the queue";
    EXPECT_EQ(currentUserInfo().amount, 0);

    // The next launch: the store signs rightly again and the new cashier sends the receipt once.
    queue->setStoreKey(AppSettings::shared().value("storeKey"));
    XQCashierService::resetForTesting();
    XQCashierService::sharedInstance();
    answer();
    EXPECT_EQ(receiptRequests(), 2u);
    EXPECT_EQ(serverBalance(), 60);
    EXPECT_EQ(currentUserInfo().amount, 60);
    EXPECT_TRUE(unfinished().empty());
}

TEST_F(CoinPurchaseTest, AReceiptWhoseAnswerWasLostIsFinishedWithoutASecondCredit)
{
    launch(0);
    auto queue = kit::PaymentQueue::defaultQueue();
    // A purchase whose receipt the server credited, but whose answer was lost with the process.
    XQCashierService::resetForTesting();
    queue->addPayment({"com.kiv.coin.6", 1});
    settle();
    ASSERT_EQ(unfinished().size(), 1u);
    bool credited = false;
    ATPayReceiptFacade().receiptreceipt(*XQCashierService::receiptText(),
                                        [&](std::shared_ptr<ATPayReceiptResult> r, auto, auto) { credited = r && r->status == 200; });
    ASSERT_TRUE(waitFor([&] { return credited; }));
    EXPECT_EQ(serverBalance(), 60);
    EXPECT_EQ(unfinished().size(), 1u);
    // The next launch sends it again: credited already, so 200 with the profile, and finished.
    XQCashierService::sharedInstance();
    answer();
    EXPECT_EQ(receiptRequests(), 2u);
    EXPECT_EQ(serverBalance(), 60);
    EXPECT_EQ(currentUserInfo().amount, 60);
    EXPECT_TRUE(unfinished().empty());
}

TEST_F(CoinPurchaseTest, Screenshots)
{
    for (size_t products : {3u, 5u}) {
        SCOPED_TRACE(std::to_string(products) + " products");
        launch(0, products);
        kiv_test::forEachScreenWidth([&](double width) {
            XQCashierService::resetForTesting();
            auto window = openWindow();
            EXPECT_EQ(window->productButtons().size(), std::min<size_t>(products, 4));
            kiv_test::letPicturesArrive(window->window());
            EXPECT_TRUE(kit::testing::screenshot(window->window(),
                                                 shot("recharge-window-" + std::to_string(products), width)));
            window->hideWindow();
            settle();
        });
        if (products == 3) {
            // A fresh program for the second configuration.
            kit::Application::sharedApplication().setDelegate(nullptr);
            room_.reset();
            delegate_.reset();
            sandbox_.reset();
            kiv_test::resetSharedInstances();
        }
    }
}

} // namespace
} // namespace recharge_test
