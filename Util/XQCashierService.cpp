/*
 * Checks and deducts coin on the cached profile, and turns store purchases into coin through the
 * server. A short balance in pay leads through the prompt to the recharge window, whose product
 * tap starts a products request; its response queues a payment, and the queue's update hands the
 * transaction to sendReceipt. receiptVerified then stores the profile, finishes the transaction
 * and runs the remembered success action. The cashier and the table of receipts in flight are
 * process-wide and have no lock, so all steps must run on one thread.
 */
#include "Util/XQCashierService.h"

#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "Util/XQRechareWindow.h"
#include "api/client/ATPayConfigModel.h"
#include "api/pay/ATPayReceiptFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"

namespace {

std::shared_ptr<XQCashierService>& cashierSlot()
{
    // Held by shared_ptr because weak_from_this, which the callbacks and the request delegate rely
    // on, gives an empty pointer for an object that no shared_ptr owns.
    static std::shared_ptr<XQCashierService> cashier;
    return cashier;
}

// Transactions whose receipt request is out, from the cashier's road or the recharge screen's: one
// request per transaction at a time.
std::map<std::string, std::vector<XQCashierService::ReceiptCompletion>>& receiptsInFlight()
{
    // Keyed by transaction identifier. An entry means that a request is out, and its vector keeps
    // the completions in the order they joined.
    static std::map<std::string, std::vector<XQCashierService::ReceiptCompletion>> inFlight;
    return inFlight;
}

std::shared_ptr<kit::View> keyWindowView()
{
    return kit::Application::sharedApplication().keyWindow();
}

} // namespace

XQCashierService& XQCashierService::sharedInstance()
{
    // The reference is good only while something owns the cashier; resetForTesting gives up the
    // slot's share, so don't keep it across a reset.
    return *shared();
}

std::shared_ptr<XQCashierService> XQCashierService::shared()
{
    auto& slot = cashierSlot();
    if (!slot) {
        // The slot is filled before the observer is added, so a call to shared() during
        // registration finds this cashier and doesn't make a second one.
        slot = std::make_shared<XQCashierService>();
        // From now to the end of the process every transaction update reaches the cashier,
        // including the purchases an earlier run left unfinished.
        kit::PaymentQueue::defaultQueue()->addTransactionObserver(slot);
    }
    return slot;
}

void XQCashierService::resetForTesting()
{
    auto& slot = cashierSlot();
    if (slot)
        kit::PaymentQueue::defaultQueue()->removeTransactionObserver(slot);
    slot.reset();
    // A late answer to a request sent before the reset then finds no entry and tells nobody.
    receiptsInFlight().clear();
}

XQCashierService::XQCashierService() = default;
XQCashierService::~XQCashierService() = default;

const std::shared_ptr<XQRechareWindow>& XQCashierService::rechargeWindow()
{
    if (!rechargeWindow_) {
        // The cashier owns the window and the window owns this callback, so a strong capture would
        // be a cycle that never frees either.
        std::weak_ptr<XQCashierService> weak = weak_from_this();
        rechargeWindow_ = XQRechareWindow::initWithRechargeTaped([weak](const ATPayConfigModel& product) {
            if (auto self = weak.lock())
                self->purchaseProduct(product);
        });
    }
    return rechargeWindow_;
}

const std::shared_ptr<XQAlertWindow>& XQCashierService::alertWindow()
{
    if (!alertWindow_) {
        std::weak_ptr<XQCashierService> weak = weak_from_this();
        // Cancel does nothing, so an action remembered by pay stays set until the next short
        // payment or setRechargeSuccessBlock replaces it.
        alertWindow_ = XQAlertWindow::makeWithTitle(
            "余额不足，去充值？", std::string(), "取消", "充值", [] {},
            [weak] {
                if (auto self = weak.lock())
                    self->rechargeAction();
            });
    }
    return alertWindow_;
}

// --- Spending ---

bool XQCashierService::pay(int64_t amount, std::function<void()> rechargeSuccess)
{
    // A price comes from the server: one below zero would raise the balance, so nothing is paid.
    if (amount < 0) {
        kit::log::warning("cashier: refused a payment of " + std::to_string(amount));
        return false;
    }
    const int64_t balance = currentUserInfo().amount;
    // An exact balance is enough: with 100 coins a price of 30 leaves 70, and a price of 100
    // leaves 0. The difference lies between 0 and the balance, so the cast to 32 bits keeps its
    // value whenever the balance itself fits.
    if (balance >= amount) {
        KQUserManager::sharedInstance().setCachedAmount(static_cast<int32_t>(balance - amount));
        return true;
    }
    // Stored before the prompt opens, so the action is in place by the time a recharge can start
    // from it.
    rechargeSuccessBlock_ = std::move(rechargeSuccess);
    showRechargeAlert();
    return false;
}

void XQCashierService::refund(int64_t amount)
{
    // Adds to the balance as it stands now, not to the one before the payment, so a server profile
    // that arrived in between stays the base.
    KQUserManager::sharedInstance().setCachedAmount(static_cast<int32_t>(currentUserInfo().amount + amount));
}

void XQCashierService::payWithoutAction(int64_t amount, const std::function<void(bool)>& passBlock)
{
    // With no success action given, a short balance here also drops one that an earlier pay
    // remembered.
    const bool paid = pay(amount, nullptr);
    if (passBlock)
        passBlock(paid);
}

void XQCashierService::preparePay(int64_t amount, std::function<void(bool paid)> passBlock)
{
    if (!KQUtil::isFirstLoadForKey(firstLoadKey_)) {
        payWithoutAction(amount, passBlock);
        return;
    }
    auto alert = kit::AlertController::alertControllerWithTitle("送给主播" + std::to_string(amount) + "Kiv币",
                                                                std::string("以后不再提示"),
                                                                kit::AlertControllerStyle::alert);
    // firstPayAlert_ keeps the alert and with it these handlers, so they hold the cashier weakly
    // to avoid a cycle.
    std::weak_ptr<XQCashierService> weak = weak_from_this();
    alert->addAction(kit::AlertAction::actionWithTitle(
        "确定", kit::AlertActionStyle::defaultStyle, [weak, amount, passBlock](kit::AlertAction&) {
            if (auto self = weak.lock())
                self->payWithoutAction(amount, passBlock);
        }));
    alert->addAction(kit::AlertAction::actionWithTitle(
        "取消", kit::AlertActionStyle::cancel, [weak](kit::AlertAction&) {
            if (auto self = weak.lock())
                KQUtil::removeFirstLoadForKey(self->firstLoadKey_);
        }));
    firstPayAlert_ = alert;
    // Over every window: the gift panel may sit in a room shown full screen above the root one.
    alert->showInOwnWindow();
}

void XQCashierService::showRechargeAlert()
{
    kit::NotificationCenter::defaultCenter().post(XQCashierServiceRechargeAlert);
    const auto& alert = alertWindow();
    // The prompt is built once and reused, so the balance line is written anew each time; the
    // forced layout then fits the new text before the window appears.
    alert->subLabel()->setText("剩余 " + std::to_string(currentUserInfo().amount) + "Kiv币");
    alert->window()->setNeedsLayout();
    alert->window()->layoutIfNeeded();
    alert->showWindow();
}

void XQCashierService::rechargeAction()
{
    rechargeWindow()->showWindow();
    XQAnalytics::recordEventVersion2Value("recharge", "giftTapRecharge");
}

// --- Buying ---

void XQCashierService::purchaseProduct(const ATPayConfigModel& product)
{
    if (product.productId.empty())
        return;
    auto request = kit::ProductsRequest::makeWithProductIdentifiers({product.productId});
    // Set before start, so that no answer can arrive without a receiver.
    request->setDelegate(weak_from_this());
    request->start();
    // The indicator stays up from the product request into the payment. An empty or failed product
    // answer takes it down, and so does a purchased or failed transaction.
    KQUtil::showHud(rechargeWindow()->window());
    XQAnalytics::recordEventVersion2Value("recharge", "giftRecharge_" + std::to_string(product.amount));
}

void XQCashierService::productsRequestDidReceiveResponse(kit::ProductsRequest&, const kit::ProductsResponse& response)
{
    kit::log::debug("cashier: " + std::to_string(response.products.size()) + " products");
    if (response.products.empty()) {
        // Nothing to pay: the indicator would otherwise stay over the window.
        KQUtil::hideHud(rechargeWindow()->window());
        return;
    }
    // purchaseProduct asks for a single identifier, so the first product is the one that was
    // tapped.
    kit::PaymentQueue::defaultQueue()->addPayment({response.products.front().productIdentifier, 1});
}

void XQCashierService::requestDidFailWithError(kit::ProductsRequest&, const kit::Error& error)
{
    kit::log::debug("cashier: product request failed: " + error.description);
    KQUtil::hideHud(rechargeWindow()->window());
}

void XQCashierService::paymentQueueUpdatedTransactions(kit::PaymentQueue& queue,
                                                       const std::vector<kit::PaymentTransaction>& transactions)
{
    for (const auto& transaction : transactions) {
        kit::log::debug("cashier: transaction " + transaction.transactionIdentifier);
        switch (transaction.transactionState) {
        case kit::PaymentTransactionState::purchasing:
            kit::log::debug("Purchasing");
            break;
        case kit::PaymentTransactionState::purchased:
            // An update at launch can come before the recharge window was ever opened;
            // rechargeWindow() then builds it here.
            KQUtil::hideHud(rechargeWindow()->window());
            // Not finished at this point: receiptVerified does that after the server's yes, so a
            // purchase whose receipt doesn't get through stays in the queue.
            receiptRoad(transaction);
            break;
        case kit::PaymentTransactionState::failed:
            KQUtil::hideHud(rechargeWindow()->window());
            kit::log::debug("Failed");
            // A failed payment charged nothing; left in the queue it would come back at every launch.
            queue.finishTransaction(transaction);
            break;
        case kit::PaymentTransactionState::restored:
            kit::log::debug("Restored");
            break;
        case kit::PaymentTransactionState::deferred:
            kit::log::debug("Deferred");
            break;
        }
    }
}

std::optional<std::string> XQCashierService::receiptText()
{
    const std::string path = kit::PaymentQueue::defaultQueue()->appStoreReceiptURL();
    if (path.empty())
        return std::nullopt;
    auto bytes = kit::files::read(path);
    // An empty file counts as no receipt, like a missing path or a failed read, so the server is
    // never sent an empty text.
    if (!bytes || bytes->empty())
        return std::nullopt;
    return kit::base64Encode(*bytes);
}

bool XQCashierService::sendReceipt(const kit::PaymentTransaction& transaction, ReceiptCompletion completion)
{
    const std::string id = transaction.transactionIdentifier;
    auto& waiting = receiptsInFlight();
    if (auto it = waiting.find(id); it != waiting.end()) {
        it->second.push_back(std::move(completion)); // told the answer of the request already out
        return true;
    }
    auto receipt = receiptText();
    if (!receipt)
        return false;
    // Entered only once the receipt is read, and before the request goes out. An entry without a
    // request would make later calls for this transaction join it and wait for an answer that
    // never comes, while an answer that comes at once must already find its entry.
    waiting[id].push_back(std::move(completion));
    ATPayReceiptFacade().receiptreceipt(
        *receipt, [id](std::shared_ptr<ATPayReceiptResult> result, std::optional<kit::Error>, kit::LazyJson) {
            // Taking the entry out before any completion runs lets a completion call sendReceipt
            // again and start a new request, and keeps the list from changing while it is walked.
            auto node = receiptsInFlight().extract(id);
            kit::log::debug("receipt: " + (result ? std::to_string(result->status) : std::string("no answer")));
            if (node.empty())
                return;
            const auto answer = result ? std::optional<ATPayReceiptResult>(*result) : std::nullopt;
            // With two completions waiting, the first is called with true and the second with
            // false, both with the same answer.
            bool first = true;
            for (const auto& told : node.mapped()) {
                if (told)
                    told(answer, first);
                first = false;
            }
        });
    return true;
}

void XQCashierService::receiptRoad(const kit::PaymentTransaction& transaction)
{
    std::weak_ptr<XQCashierService> weak = weak_from_this();
    // The transaction is captured by value, because the queue's vector is only lent for the length
    // of the update.
    const bool sent = sendReceipt(transaction, [weak, transaction](const std::optional<ATPayReceiptResult>& result, bool first) {
        if (auto self = weak.lock())
            self->receiptVerified(transaction, result, first);
    });
    // The window closes as soon as the receipt is out or has joined a running request, without
    // waiting for the answer; with no receipt to send it stays open.
    if (sent)
        rechargeWindow()->hideWindow();
}

void XQCashierService::receiptVerified(const kit::PaymentTransaction& transaction,
                                       const std::optional<ATPayReceiptResult>& result, bool first)
{
    if (!result)
        return; // a transport failure: the transaction stays and its receipt goes again later
    // This is the status inside the answer, checked after an answer has arrived at all. Any other
    // value leaves the transaction unfinished and skips the success action.
    if (result->status != 200) {
        if (first && !result->msg.empty())
            KQUtil::showText(result->msg, keyWindowView());
        return;
    }
    // The profile is stored before the success action runs, so when the answer carries one, that
    // action already sees the credited balance.
    if (result->data.userId >= 1)
        saveUserInfo(result->data);
    else
        KQUserManager::sharedInstance().saveUserInfo(); // credited, but no profile came: ask for it
    // Finishing takes the transaction out of the queue, so doing it any earlier would lose the
    // chance to send the receipt again.
    kit::PaymentQueue::defaultQueue()->finishTransaction(transaction);
    if (rechargeSuccessBlock_)
        rechargeSuccessBlock_();
    XQAnalytics::recordEventVersion2Value("recharge", "giftRechargeSuccess");
}
