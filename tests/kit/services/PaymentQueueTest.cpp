/*
 * Drives a purchase queue and a product lookup against a small catalogue on disk, with one
 * recording object that acts both as the queue's observer and as the request's delegate. Answers
 * arrive through the run loop, so a test issues its calls, runs the loop until idle and then reads
 * what was recorded. The queue is a shared object: the fixture resets it once the temporary home
 * exists and again before that home is removed, so no test inherits another's transactions. What
 * the queue keeps on disk is checked through its receipt and by building a second queue on the
 * same home.
 */
#include "ServicesTest.h"
#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/services/ProductsRequest.h"

namespace kit {
namespace {

class RecordingObserver : public PaymentTransactionObserver, public ProductsRequestDelegate {
public:
    // Updates are appended over all callbacks, so a test sees every state in the order it was
    // reported and not just the last batch.
    void paymentQueueUpdatedTransactions(PaymentQueue&, const std::vector<PaymentTransaction>& transactions) override
    {
        for (const auto& transaction : transactions)
            updates.push_back(transaction);
    }
    void productsRequestDidReceiveResponse(ProductsRequest&, const ProductsResponse& answer) override
    {
        response = answer;
    }

    std::vector<PaymentTransaction> updates;
    std::optional<ProductsResponse> response;
};

class PaymentQueueTest : public testing::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        PaymentQueue::resetDefaultQueueForTesting();
        // The catalogue must be in place before the tests ask about products. Its third entry has
        // no productIdentifier, so the lookups also show that such an entry does not hide the two
        // good ones.
        ASSERT_TRUE(files::writeAtomically(files::join(folder, "store-products.json"), R"([
            {"productIdentifier": "com.kiv.coin60", "localizedTitle": "60 Kiv币", "price": 6},
            {"productIdentifier": "com.kiv.coin300", "localizedTitle": "300 Kiv币", "price": 30},
            {"localizedTitle": "no identifier"}
        ])"));
        queue = PaymentQueue::defaultQueue();
        observer = std::make_shared<RecordingObserver>();
        queue->addTransactionObserver(observer);
    }
    void TearDown() override
    {
        PaymentQueue::resetDefaultQueueForTesting();
        ServicesTest::TearDown();
    }

    std::vector<PaymentTransactionState> states() const
    {
        std::vector<PaymentTransactionState> list;
        for (const auto& update : observer->updates)
            list.push_back(update.transactionState);
        return list;
    }

    std::shared_ptr<PaymentQueue> queue;
    std::shared_ptr<RecordingObserver> observer;
};

TEST_F(PaymentQueueTest, ProductsRequestAnswersFromTheLocalCatalogue)
{
    // One identifier is in the catalogue and one is not, so the answer has to be split:
    // com.kiv.coin300 comes back as a product and com.kiv.gone as an invalid identifier.
    auto request = ProductsRequest::makeWithProductIdentifiers({"com.kiv.coin300", "com.kiv.gone"});
    request->setDelegate(observer);
    request->start();
    request.reset(); // the request keeps itself until it has answered
    EXPECT_FALSE(observer->response);
    runUntilIdle();
    ASSERT_TRUE(observer->response);
    ASSERT_EQ(observer->response->products.size(), 1u);
    EXPECT_EQ(observer->response->products[0].localizedTitle, "300 Kiv币");
    EXPECT_DOUBLE_EQ(observer->response->products[0].price, 30);
    EXPECT_EQ(observer->response->invalidProductIdentifiers, std::vector<std::string>{"com.kiv.gone"});
}

TEST_F(PaymentQueueTest, PurchaseGivesAReceiptUntilFinished)
{
    EXPECT_FALSE(files::exists(queue->appStoreReceiptURL()));
    queue->addPayment({"com.kiv.coin60", 1});
    runUntilIdle();
    EXPECT_EQ(states(), (std::vector{PaymentTransactionState::purchasing, PaymentTransactionState::purchased}));
    const PaymentTransaction purchased = observer->updates.back();
    // Both updates must describe one transaction, so the identifier given with purchasing has to
    // stay the same in purchased.
    EXPECT_EQ(purchased.transactionIdentifier, observer->updates.front().transactionIdentifier);

    const auto receipt = files::read(queue->appStoreReceiptURL());
    ASSERT_TRUE(receipt);
    // The receipt has to survive a base64 round trip, and its encoded form must be one unbroken
    // line.
    const std::string text = base64Encode(*receipt);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const auto decoded = json::parse(*base64Decode(text));
    ASSERT_TRUE(decoded);
    ASSERT_EQ((*decoded)["in_app"].size(), 1u);
    EXPECT_EQ((*decoded)["in_app"][0]["product_id"], "com.kiv.coin60");
    EXPECT_EQ((*decoded)["in_app"][0]["transaction_id"], purchased.transactionIdentifier);

    // Finishing takes the transaction off the queue and out of in_app. The receipt file itself
    // stays and must still parse, now with an empty list.
    queue->finishTransaction(purchased);
    EXPECT_TRUE(queue->transactions().empty());
    EXPECT_TRUE((*json::parse(*files::read(queue->appStoreReceiptURL())))["in_app"].empty());
}

TEST_F(PaymentQueueTest, UnfinishedPurchaseIsHandedAgainAfterARestart)
{
    queue->addPayment({"com.kiv.coin300", 1});
    runUntilIdle();
    ASSERT_EQ(queue->transactions().size(), 1u);

    // Only the shared instance is dropped. The fixture's queue pointer keeps the old object alive,
    // which lets the last check compare its transaction identifier with the one the new queue
    // reports.
    PaymentQueue::resetDefaultQueueForTesting(); // the next run
    auto later = std::make_shared<RecordingObserver>();
    auto again = PaymentQueue::defaultQueue();
    again->addTransactionObserver(later);
    EXPECT_TRUE(later->updates.empty());
    runUntilIdle();
    // The new queue reports one update, already purchased: the purchasing step is not replayed.
    ASSERT_EQ(later->updates.size(), 1u);
    EXPECT_EQ(later->updates[0].transactionState, PaymentTransactionState::purchased);
    EXPECT_EQ(later->updates[0].payment.productIdentifier, "com.kiv.coin300");
    EXPECT_EQ(later->updates[0].transactionIdentifier, queue->transactions()[0].transactionIdentifier);
}

TEST_F(PaymentQueueTest, FailedPayments)
{
    // Three payments that fail for different reasons: a product not in the catalogue, a quantity
    // of zero, and a valid payment made to fail by the outcome set just before it. The codes are
    // expected in the order the payments were added.
    queue->addPayment({"com.kiv.unknown", 1});
    queue->addPayment({"com.kiv.coin60", 0});
    queue->setPaymentOutcome(PaymentTransactionState::failed);
    queue->addPayment({"com.kiv.coin60", 1});
    runUntilIdle();
    std::vector<int64_t> codes;
    for (const auto& update : observer->updates) {
        // Other states are passed over, so the check does not depend on whether a purchasing
        // update came before the failure.
        if (update.transactionState == PaymentTransactionState::failed) {
            ASSERT_TRUE(update.error);
            codes.push_back(update.error->code);
        }
    }
    EXPECT_EQ(codes, (std::vector<int64_t>{PaymentQueue::errorStoreProductNotAvailable,
                                           PaymentQueue::errorPaymentInvalid, PaymentQueue::errorUnknown}));
    EXPECT_FALSE(files::exists(queue->appStoreReceiptURL())) << "nothing bought, no receipt";
}

} // namespace
} // namespace kit
