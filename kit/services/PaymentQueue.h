#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/net/Error.h"

namespace kit {

class PaymentQueue;

// A product of the store.
struct Product {
    std::string productIdentifier;
    std::string localizedTitle;
    std::string localizedDescription;
    double price = 0;
    std::string currencyCode = "CNY";
};

struct Payment {
    std::string productIdentifier;
    int64_t quantity = 1;
};

// The states of a transaction, numbered as the platform numbers them.
enum class PaymentTransactionState : int {
    purchasing = 0,
    purchased = 1,
    failed = 2,
    restored = 3,
    deferred = 4,
};

struct PaymentTransaction {
    std::string transactionIdentifier;
    Payment payment;
    PaymentTransactionState transactionState = PaymentTransactionState::purchasing;
    double transactionDate = 0;
    std::optional<Error> error; // for a failed transaction
};

// Who is told about the queue's transactions: the app's cashier and the recharge screen.
class PaymentTransactionObserver {
public:
    virtual ~PaymentTransactionObserver() = default;
    virtual void paymentQueueUpdatedTransactions(PaymentQueue& queue,
                                                 const std::vector<PaymentTransaction>& transactions)
    {
        (void)queue;
        (void)transactions;
    }
};

inline constexpr const char* kStoreErrorDomain = "SKErrorDomain";

class Json;
// The store's signature of a receipt: HMAC-SHA256 under the store key of the compact text of the
// receipt without its "signature" member. The app's server checks it with the same key.
std::string storeReceiptSignature(const Json& receipt, const std::string& storeKey);

// The platform's in-app purchase: the store's products, the default payment queue and the app's
// receipt. The products are read from "store-products.json" in the services folder (a JSON list of
// {"productIdentifier", "localizedTitle", "localizedDescription", "price", "currencyCode"}) unless
// set with setProducts(). A payment for a known product reports "purchasing" and then "purchased"
// on the main run loop (or the outcome set with setPaymentOutcome); a purchased transaction stays in
// the queue, kept in the services folder across runs, until the app finishes it, and is handed
// again to every observer that registers later. While purchased transactions are unfinished the
// receipt file (appStoreReceiptURL) lists them as JSON; the app sends it base64-encoded to its
// server. Main thread only.
class PaymentQueue final : public std::enable_shared_from_this<PaymentQueue> {
public:
    static std::shared_ptr<PaymentQueue> defaultQueue();
    static void resetDefaultQueueForTesting();

    static std::shared_ptr<PaymentQueue> create(std::string folder);
    explicit PaymentQueue(std::string folder);

    // --- The store ---
    std::vector<Product> products() const;
    void setProducts(std::vector<Product> products);
    // Tests and the shell: how the next payments end (purchased by default; failed, deferred).
    void setPaymentOutcome(PaymentTransactionState outcome) { outcome_ = outcome; }
    // Tests and the shell: while set, product requests fail (the store cannot be reached).
    void setFailsProductRequests(bool fails) { failsProductRequests_ = fails; }
    bool failsProductRequests() const { return failsProductRequests_; }
    // The key the store signs its receipts with (the build settings' "storeKey"); without one the
    // receipt carries no signature and a server refuses it.
    void setStoreKey(std::string key);

    // --- The queue ---
    void addTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer);
    void removeTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer);
    void addPayment(const Payment& payment);
    void finishTransaction(const PaymentTransaction& transaction);
    // Unfinished transactions (purchased, failed or deferred), oldest first.
    std::vector<PaymentTransaction> transactions() const { return transactions_; }

    // --- The receipt ---
    // The receipt file's path; the file exists once a purchase has been made. It holds
    // {"receipt_type", "in_app": [{"product_id", "quantity", "transaction_id", "purchase_date_ms"}],
    // "signature"}, one entry per unfinished purchased transaction.
    std::string appStoreReceiptURL() const;

    static constexpr int64_t errorUnknown = 0;
    static constexpr int64_t errorPaymentInvalid = 3;
    static constexpr int64_t errorStoreProductNotAvailable = 5;

private:
    void report(std::vector<PaymentTransaction> transactions);
    void complete(PaymentTransaction transaction);
    void load();
    void save() const;
    void writeReceipt() const;

    std::string servicesFolder_;
    std::string folder_;
    std::optional<std::vector<Product>> products_;
    std::vector<std::weak_ptr<PaymentTransactionObserver>> observers_;
    std::vector<PaymentTransaction> transactions_;
    PaymentTransactionState outcome_ = PaymentTransactionState::purchased;
    bool failsProductRequests_ = false;
    std::string storeKey_;
};

} // namespace kit
