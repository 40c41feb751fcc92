#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <vector>
#include <string>

#include "kit/services/PaymentQueue.h"
#include "kit/services/ProductsRequest.h"

struct ATPayConfigModel;
struct ATPayReceiptResult;
class XQAlertWindow;
class XQRechareWindow;
namespace kit {
class AlertController;
}

// Posted (no object, no user info) when a payment finds the balance short, before the prompt shows.
inline constexpr const char* XQCashierServiceRechargeAlert = "XQCashierServiceRechargeAlert";

// The one place where coin is spent on the device. A caller asks the cashier first and sends its
// own server request only on yes: the cashier checks the coin balance of the cached profile,
// deducts the amount from it at once (in memory, never saved: the next profile from the server
// replaces it), gives an amount back on request, asks once per device before the first gift and,
// on a short balance, posts XQCashierServiceRechargeAlert and offers to recharge.
//
// It is also the buying road: the delegate of the product requests it starts from the recharge
// window and the observer of the default payment queue from its creation to the end of the process.
// A purchased transaction's receipt goes to the server (/pay/receipt), which credits the coin and
// answers with the profile; only then is the transaction finished. The balance shown is always the
// server's answer, never a client-side credit. Main thread only.
class XQCashierService final : public kit::ProductsRequestDelegate,
                               public kit::PaymentTransactionObserver,
                               public std::enable_shared_from_this<XQCashierService> {
public:
    static XQCashierService& sharedInstance();
    static std::shared_ptr<XQCashierService> shared();
    // Tests: the next sharedInstance is a new cashier (the old one stops observing the queue).
    static void resetForTesting();
    ~XQCashierService() override;

    // The recharge window, made on first use with purchaseProduct as its product action.
    const std::shared_ptr<XQRechareWindow>& rechargeWindow();
    // The insufficient-balance prompt, made on first use.
    const std::shared_ptr<XQAlertWindow>& alertWindow();
    const std::function<void()>& rechargeSuccessBlock() const { return rechargeSuccessBlock_; }
    void setRechargeSuccessBlock(std::function<void()> block) { rechargeSuccessBlock_ = std::move(block); }
    const std::string& firstLoadKey() const { return firstLoadKey_; }

    // True when the amount was deducted; false when the balance is short: the prompt shows and
    // `rechargeSuccess` is remembered (none clears a remembered action). An amount below zero pays
    // nothing and returns false, with no prompt and the balance untouched.
    bool pay(int64_t amount, std::function<void()> rechargeSuccess);
    bool pay(int64_t amount) { return pay(amount, nullptr); }
    void refund(int64_t amount);
    // Asks the first-gift confirmation when due ("确定" pays, "取消" pays nothing and asks again next
    // time; passBlock is then not called), else pays at once; passBlock gets the payment's result.
    void preparePay(int64_t amount, std::function<void(bool paid)> passBlock);
    void showRechargeAlert();

    // --- Buying coin ---
    void purchaseProduct(const ATPayConfigModel& product);
    void productsRequestDidReceiveResponse(kit::ProductsRequest& request,
                                           const kit::ProductsResponse& response) override;
    void requestDidFailWithError(kit::ProductsRequest& request, const kit::Error& error) override;
    void paymentQueueUpdatedTransactions(kit::PaymentQueue& queue,
                                         const std::vector<kit::PaymentTransaction>& transactions) override;

    // The receipt road shared with the recharge screen: reads the receipt and sends it for the
    // transaction; while a request for that transaction is out (from either road) no second one
    // goes and the completion is told that request's answer. The completion runs on the main
    // thread with the answer, or none on a transport failure. False when there is no receipt to
    // send (nothing will be told). `first` is true for the first completion told of an answer:
    // only that one shows a refusal's message, so the member reads it once.
    using ReceiptCompletion = std::function<void(const std::optional<ATPayReceiptResult>& result, bool first)>;
    static bool sendReceipt(const kit::PaymentTransaction& transaction, ReceiptCompletion completion);
    // The one-line base64 text of the receipt file; none when there is no readable receipt.
    static std::optional<std::string> receiptText();

    XQCashierService();

private:
    void payWithoutAction(int64_t amount, const std::function<void(bool)>& passBlock);
    void rechargeAction();
    void receiptRoad(const kit::PaymentTransaction& transaction);
    void receiptVerified(const kit::PaymentTransaction& transaction, const std::optional<ATPayReceiptResult>& result,
                         bool first);

    std::shared_ptr<XQRechareWindow> rechargeWindow_;
    std::shared_ptr<XQAlertWindow> alertWindow_;
    std::function<void()> rechargeSuccessBlock_;
    const std::string firstLoadKey_ = "firstPayForGift";
    std::shared_ptr<kit::AlertController> firstPayAlert_;
};
