/*
 * Runs payments against a local product list, stores the unfinished transactions in a JSON file
 * and writes a receipt of the purchased ones. addPayment() first reports a new transaction to the
 * observers and then posts complete(), which decides the result, stores it and tells the observers
 * again. From then on the transaction stays in the list, across restarts too, until
 * finishTransaction() removes it. The list is the source of both files, so a change to it is
 * followed by save() and writeReceipt(). Queued calls hold weak pointers and do nothing once the
 * queue is gone.
 */
#include "kit/services/PaymentQueue.h"

#include <algorithm>
#include <random>

#include "kit/base/Clock.h"
#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"
#include "kit/services/ServiceFiles.h"

namespace kit {
namespace {

std::shared_ptr<PaymentQueue>& defaultSlot()
{
    static std::shared_ptr<PaymentQueue> queue;
    return queue;
}

std::string newTransactionIdentifier()
{
    static std::mt19937_64 random{std::random_device{}()};
    // The remainder runs from 0 to 899999999, so the added part has nine digits in every case and
    // the identifier 16: a remainder of 5 gives "1000000100000005".
    return "1000000" + std::to_string(100'000'000 + random() % 900'000'000);
}

Json transactionRecord(const PaymentTransaction& transaction)
{
    Json record = Json::object();
    record["transactionIdentifier"] = transaction.transactionIdentifier;
    record["productIdentifier"] = transaction.payment.productIdentifier;
    record["quantity"] = transaction.payment.quantity;
    record["state"] = static_cast<int>(transaction.transactionState);
    record["date"] = transaction.transactionDate;
    // The error keys are written only when there is an error; transactionFromRecord() takes the
    // presence of "errorCode" as the sign of one.
    if (transaction.error) {
        record["errorCode"] = transaction.error->code;
        record["errorDescription"] = transaction.error->description;
    }
    return record;
}

std::optional<PaymentTransaction> transactionFromRecord(const Json& record)
{
    const int64_t state = json::integer(record, "state", -1);
    // A missing state reads as -1 and is refused with the rest outside 1 to 4, so the cast below
    // gets only values in that range. The identifier is required because finishTransaction() finds
    // a transaction by nothing else.
    if (state < 1 || state > 4 || json::text(record, "transactionIdentifier").empty())
        return std::nullopt;
    PaymentTransaction transaction;
    transaction.transactionIdentifier = json::text(record, "transactionIdentifier");
    transaction.payment = {json::text(record, "productIdentifier"), json::integer(record, "quantity", 1)};
    transaction.transactionState = static_cast<PaymentTransactionState>(state);
    transaction.transactionDate = json::number(record, "date");
    if (record.contains("errorCode"))
        transaction.error = Error{kStoreErrorDomain, json::integer(record, "errorCode"),
                                  json::text(record, "errorDescription")};
    return transaction;
}

} // namespace

// The signature covers the compact text of the receipt without its own "signature" field, so a
// receipt gives the same result before and after it is signed. Anything that is not an object is
// signed as an empty object.
std::string storeReceiptSignature(const Json& receipt, const std::string& storeKey)
{
    Json unsigned_ = receipt.is_object() ? receipt : Json::object();
    unsigned_.erase("signature");
    return hmacSha256Hex(storeKey, json::compact(unsigned_));
}

std::shared_ptr<PaymentQueue> PaymentQueue::defaultQueue()
{
    auto& slot = defaultSlot();
    if (!slot)
        slot = create(services::defaultFolder());
    return slot;
}

void PaymentQueue::resetDefaultQueueForTesting()
{
    defaultSlot().reset();
}

// load() only fills the list; the transactions it restores reach an observer when that observer
// registers.
std::shared_ptr<PaymentQueue> PaymentQueue::create(std::string folder)
{
    auto queue = std::make_shared<PaymentQueue>(std::move(folder));
    queue->load();
    return queue;
}

// folder_ is built from servicesFolder_ because the parameter has been moved from by then; this
// needs servicesFolder_ to be declared before folder_.
PaymentQueue::PaymentQueue(std::string folder)
    : servicesFolder_(std::move(folder)), folder_(files::join(servicesFolder_, "store"))
{}

// A list given to setProducts() wins, even an empty one. Otherwise the file is read on each call,
// so an edit to it counts from the next payment on; without a readable array the list is empty and
// complete() finds no product available.
std::vector<Product> PaymentQueue::products() const
{
    if (products_)
        return *products_;
    std::vector<Product> list;
    const auto document = services::readJsonFile(files::join(servicesFolder_, "store-products.json"));
    if (!document || !document->is_array())
        return list;
    for (const auto& record : *document) {
        Product product;
        product.productIdentifier = json::text(record, "productIdentifier");
        if (product.productIdentifier.empty())
            continue;
        product.localizedTitle = json::text(record, "localizedTitle");
        product.localizedDescription = json::text(record, "localizedDescription");
        product.price = json::number(record, "price");
        product.currencyCode = json::text(record, "currencyCode", "CNY");
        list.push_back(std::move(product));
    }
    return list;
}

void PaymentQueue::setProducts(std::vector<Product> products)
{
    products_ = std::move(products);
}

void PaymentQueue::setStoreKey(std::string key)
{
    if (key == storeKey_)
        return;
    storeKey_ = std::move(key);
    // An existing receipt is written again to match the new key, or without a signature when the
    // key is now empty. A key alone does not create a receipt.
    if (files::exists(appStoreReceiptURL()))
        writeReceipt();
}

void PaymentQueue::addTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer)
{
    if (!observer)
        return;
    std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
    observers_.push_back(observer);
    if (transactions_.empty())
        return;
    // The platform hands the unfinished transactions to an observer that registers.
    std::weak_ptr<PaymentQueue> weakSelf = weak_from_this();
    std::weak_ptr<PaymentTransactionObserver> weakObserver = observer;
    RunLoop::main().post([weakSelf, weakObserver] {
        auto self = weakSelf.lock();
        auto target = weakObserver.lock();
        // The list is read when this runs and not when it is posted, so transactions finished in
        // between are left out.
        if (self && target && !self->transactions_.empty())
            target->paymentQueueUpdatedTransactions(*self, self->transactions_);
    });
}

void PaymentQueue::removeTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer)
{
    // Observers that no longer exist are dropped on the same pass.
    std::erase_if(observers_, [&](const auto& weak) {
        auto other = weak.lock();
        return !other || other == observer;
    });
}

// Returns before any observer is called. The transaction joins the list and the file only in
// complete(), so one whose completion has not run yet does not survive the process.
void PaymentQueue::addPayment(const Payment& payment)
{
    PaymentTransaction transaction;
    transaction.transactionIdentifier = newTransactionIdentifier();
    transaction.payment = payment;
    transaction.transactionDate = Clock::now();
    report({transaction});
    std::weak_ptr<PaymentQueue> weak = weak_from_this();
    RunLoop::main().post([weak, transaction] {
        if (auto self = weak.lock())
            self->complete(transaction);
    });
}

// Decides the result in a fixed order: quantity first, then product, then the configured outcome_.
// A quantity of 0 for an unknown product therefore fails with errorPaymentInvalid, and outcome_
// counts only for a payment that passes both checks.
void PaymentQueue::complete(PaymentTransaction transaction)
{
    const auto known = products();
    const bool available = std::any_of(known.begin(), known.end(), [&](const Product& product) {
        return product.productIdentifier == transaction.payment.productIdentifier;
    });
    if (transaction.payment.quantity < 1) {
        transaction.transactionState = PaymentTransactionState::failed;
        transaction.error = Error{kStoreErrorDomain, errorPaymentInvalid, "the quantity must be at least 1"};
    } else if (!available) {
        transaction.transactionState = PaymentTransactionState::failed;
        transaction.error = Error{kStoreErrorDomain, errorStoreProductNotAvailable, "the product is not available"};
    } else {
        transaction.transactionState = outcome_;
        if (outcome_ == PaymentTransactionState::failed)
            transaction.error = Error{kStoreErrorDomain, errorUnknown, "the payment could not be made"};
    }
    // The time of completion replaces the time of the request, and it is what the receipt shows as
    // the purchase date.
    transaction.transactionDate = Clock::now();
    // Failed transactions are kept as well and wait for finishTransaction(). Storing comes before
    // telling the observers, because one may finish the transaction inside its callback and it has
    // to be in the list by then.
    transactions_.push_back(transaction);
    save();
    writeReceipt();
    // Told at once: the completion itself already runs on the main run loop.
    auto observers = observers_;
    // Walks a copy, so an observer can add or remove observers from its callback without
    // disturbing the loop.
    for (const auto& weak : observers) {
        if (auto observer = weak.lock())
            observer->paymentQueueUpdatedTransactions(*this, {transaction});
    }
}

// The observers are looked up when the posted call runs, so one that registers after addPayment()
// but before that turn is told too.
void PaymentQueue::report(std::vector<PaymentTransaction> transactions)
{
    std::weak_ptr<PaymentQueue> weak = weak_from_this();
    RunLoop::main().post([weak, transactions = std::move(transactions)] {
        auto self = weak.lock();
        if (!self)
            return;
        auto observers = self->observers_;
        for (const auto& item : observers) {
            if (auto observer = item.lock())
                observer->paymentQueueUpdatedTransactions(*self, transactions);
        }
    });
}

// Matches by identifier alone; an unknown one leaves both files untouched. The receipt is rebuilt
// from what remains, so a finished purchase disappears from it and has to be read from the receipt
// before this call.
void PaymentQueue::finishTransaction(const PaymentTransaction& transaction)
{
    const auto before = transactions_.size();
    std::erase_if(transactions_, [&](const PaymentTransaction& item) {
        return item.transactionIdentifier == transaction.transactionIdentifier;
    });
    if (transactions_.size() == before)
        return;
    save();
    writeReceipt();
}

// Returns a plain file path, not a URL with a scheme.
std::string PaymentQueue::appStoreReceiptURL() const
{
    return files::join(folder_, "receipt");
}

void PaymentQueue::load()
{
    const auto document = services::readJsonFile(files::join(folder_, "transactions.json"));
    if (!document)
        return;
    for (const auto& record : json::list(*document, "transactions")) {
        // A record that cannot be restored is skipped without giving up the others.
        if (auto transaction = transactionFromRecord(record))
            transactions_.push_back(std::move(*transaction));
    }
}

void PaymentQueue::save() const
{
    Json list = Json::array();
    for (const auto& transaction : transactions_)
        list.push_back(transactionRecord(transaction));
    Json document = Json::object();
    document["transactions"] = std::move(list);
    services::writeJsonFile(files::join(folder_, "transactions.json"), document);
}

void PaymentQueue::writeReceipt() const
{
    Json purchases = Json::array();
    for (const auto& transaction : transactions_) {
        if (transaction.transactionState != PaymentTransactionState::purchased)
            continue;
        Json item = Json::object();
        item["product_id"] = transaction.payment.productIdentifier;
        item["quantity"] = transaction.payment.quantity;
        item["transaction_id"] = transaction.transactionIdentifier;
        // Seconds become whole milliseconds: 1700000000.5 is written as 1700000000500.
        item["purchase_date_ms"] = static_cast<int64_t>(transaction.transactionDate * 1000);
        purchases.push_back(std::move(item));
    }
    // No receipt appears before the first purchase, but an existing one is rewritten even with no
    // purchases left; otherwise it would go on listing finished ones.
    if (purchases.empty() && !files::exists(appStoreReceiptURL()))
        return;
    Json receipt = Json::object();
    receipt["receipt_type"] = "ProductionSandbox";
    receipt["in_app"] = std::move(purchases);
    // Signed last, once the other fields are in place, since the signature covers them all.
    if (!storeKey_.empty())
        receipt["signature"] = storeReceiptSignature(receipt, storeKey_);
    files::writeAtomically(appStoreReceiptURL(), json::compact(receipt));
}

} // namespace kit
