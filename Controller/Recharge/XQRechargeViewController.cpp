/*
 * Shows the balance, the coin products and a service row in three table sections, and carries a
 * purchase from the tap to the finished transaction. A tap starts a product request, its answer
 * queues a payment, the queue reports the purchase back, and the cashier sends the receipt and
 * hands the server's verdict to receiptVerified. Each step starts from the callback of the one
 * before, so a failure at one point simply ends the chain. The product list is shared by the table
 * methods and the tap handler, which is why rows and products keep the same index.
 */
#include "Controller/Recharge/XQRechargeViewController.h"

#include "kit/base/Log.h"
#include "kit/ui/TableView.h"

#include "Util/VexorConstants.h"
#include "Util/XQCashierService.h"
#include "Util/XQCustomerService.h"
#include "View/Base/XQIconLabel.h"
#include "api/client/ATInitModel.h"
#include "api/pay/ATPayReceiptFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQRechargeViewController> XQRechargeViewController::init()
{
    return kit::create<XQRechargeViewController>();
}

XQRechargeViewController::~XQRechargeViewController()
{
    // The queue holds its observers weakly; forgetting the expired entry keeps the list short.
    if (observing_)
        kit::PaymentQueue::defaultQueue()->removeTransactionObserver(nullptr);
}

const std::vector<ATPayConfigModel>& XQRechargeViewController::payArray()
{
    // An empty optional means "not read yet", which differs from an empty list. When no
    // configuration is held at the first call, the empty list is what gets stored, and a
    // configuration arriving later is not picked up unless setPayArray replaces the list.
    if (!payArray_) {
        auto held = XQDefaultModel::sharedInstance().iniModel();
        payArray_ = held ? held->pay : std::vector<ATPayConfigModel>{};
    }
    return *payArray_;
}

void XQRechargeViewController::viewDidLoad()
{
    setDonotAddRefresh(true);
    XQTableViewController::viewDidLoad();
    setTitle("我的Kiv币");
    kit::PaymentQueue::defaultQueue()->addTransactionObserver(
        std::dynamic_pointer_cast<kit::PaymentTransactionObserver>(shared_from_this()));
    // Tells the destructor that the queue was joined; a screen released before its view was loaded
    // leaves the queue alone.
    observing_ = true;
    auto table = tableView();
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    table->registerCell(rechargeHeaderCellIdent,
                        [](const std::string& id) { return kit::create<XQRechargeHeaderCell>(kit::TableViewCellStyle::defaultStyle, id); });
    table->registerCell(rechargeFooterCellIdent,
                        [](const std::string& id) { return kit::create<XQRechargeFooterCell>(kit::TableViewCellStyle::defaultStyle, id); });
    table->registerCell(rechargeCellIdent,
                        [](const std::string& id) { return kit::create<XQRechargeCell>(kit::TableViewCellStyle::defaultStyle, id); });
    table->reloadData();
}

// --- The list ---

int64_t XQRechargeViewController::numberOfSectionsInTableView(kit::TableView&)
{
    return 3;
}

int64_t XQRechargeViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    // Section 1 has one row per product, the balance and service sections one fixed row. Five
    // products give 1, 5 and 1 rows.
    return section == 1 ? static_cast<int64_t>(payArray().size()) : 1;
}

std::optional<double> XQRechargeViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    switch (indexPath.section) {
    case 0:
        return XQRechargeHeaderCell::kHeight;
    case 1:
        return XQRechargeCell::kHeight;
    default:
        return XQRechargeFooterCell::kHeight;
    }
}

std::shared_ptr<kit::TableViewCell> XQRechargeViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                    const kit::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto cell = std::static_pointer_cast<XQRechargeHeaderCell>(
            tableView.dequeueReusableCellWithIdentifier(rechargeHeaderCellIdent, indexPath));
        // The amount comes from the stored user, so a new balance appears after saveUserInfo has
        // run and the table is reloaded, in the order receiptVerified keeps.
        cell->balNumLabel()->updateTitle(std::to_string(currentUserInfo().amount));
        return cell;
    }
    if (indexPath.section == 1) {
        auto cell = std::static_pointer_cast<XQRechargeCell>(
            tableView.dequeueReusableCellWithIdentifier(rechargeCellIdent, indexPath));
        cell->delegate = std::dynamic_pointer_cast<XQRechargeCellDelegate>(shared_from_this());
        const auto row = static_cast<size_t>(indexPath.row);
        // Keeps a row beyond the list from reading past its end; such a cell is returned without
        // being filled.
        if (row < payArray().size())
            cell->fillData(payArray()[row]);
        return cell;
    }
    return tableView.dequeueReusableCellWithIdentifier(rechargeFooterCellIdent, indexPath);
}

void XQRechargeViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, false);
    // Only the service row reacts to selection. Products are bought through the button in their
    // cell, which arrives in rechargeTaped.
    if (indexPath.section == 2)
        connectCustomerService();
}

// --- Buying ---

void XQRechargeViewController::rechargeTaped(XQRechargeCell& cell)
{
    // The product is found from the cell's present position, because a reused cell can stand for
    // different rows over time. A cell without an index path, or one outside the product section,
    // buys nothing.
    auto indexPath = tableView()->indexPathForCell(cell);
    if (!indexPath || indexPath->section != 1 || indexPath->row < 0 ||
        static_cast<size_t>(indexPath->row) >= payArray().size())
        return;
    const ATPayConfigModel product = payArray()[static_cast<size_t>(indexPath->row)];
    if (product.productId.empty())
        return;
    auto request = kit::ProductsRequest::makeWithProductIdentifiers({product.productId});
    request->setDelegate(std::dynamic_pointer_cast<kit::ProductsRequestDelegate>(shared_from_this()));
    request->start();
    // The indicator covers the product request only; both the response and the failure callback
    // take it down again.
    KQUtil::showHud(view());
    XQAnalytics::recordEventVersion2Value("live", "recharge_" + std::to_string(product.amount));
}

void XQRechargeViewController::productsRequestDidReceiveResponse(kit::ProductsRequest&,
                                                                 const kit::ProductsResponse& response)
{
    kit::log::debug("recharge: " + std::to_string(response.products.size()) + " products");
    KQUtil::hideHud(view());
    // A store that does not know the id answers with an empty list, and no payment is made. Since
    // exactly one id was asked for, the first product is the one tapped; it is bought once.
    if (response.products.empty())
        return;
    kit::PaymentQueue::defaultQueue()->addPayment({response.products.front().productIdentifier, 1});
}

void XQRechargeViewController::requestDidFailWithError(kit::ProductsRequest&, const kit::Error& error)
{
    kit::log::debug("recharge: product request failed: " + error.description);
    KQUtil::hideHud(view());
}

void XQRechargeViewController::paymentQueueUpdatedTransactions(kit::PaymentQueue&,
                                                               const std::vector<kit::PaymentTransaction>& transactions)
{
    // The receipt's answer can come after the screen is gone. The weak pointer lets the screen be
    // released meanwhile, and the answer is then ignored here.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    for (const auto& transaction : transactions) {
        kit::log::debug("recharge: transaction " + transaction.transactionIdentifier);
        // Transactions in other states are passed over without being finished.
        if (transaction.transactionState != kit::PaymentTransactionState::purchased)
            continue;
        // The transaction is captured by value, since the reference belongs to the queue's list
        // and the callback may outlive it.
        XQCashierService::sendReceipt(transaction, [weak, transaction](const std::optional<ATPayReceiptResult>& result, bool first) {
            if (auto self = std::static_pointer_cast<XQRechargeViewController>(weak.lock()))
                self->receiptVerified(transaction, result, first);
        });
    }
}

void XQRechargeViewController::receiptVerified(const kit::PaymentTransaction& transaction,
                                               const std::optional<ATPayReceiptResult>& result, bool first)
{
    // Without an answer the transaction stays unfinished, so the purchase is not lost to a failed
    // request.
    if (!result)
        return;
    if (result->status != 200) {
        // The cashier was told the same answer: the message shows once.
        if (first && !result->msg.empty())
            KQUtil::showText(result->msg, view());
        return;
    }
    // Finishing waits for status 200, because a finished transaction leaves the queue and its
    // receipt would no longer be offered again.
    kit::PaymentQueue::defaultQueue()->finishTransaction(transaction);
    // A reply whose profile has no valid id, such as userId 0, must not overwrite the stored user.
    if (result->data.userId >= 1)
        saveUserInfo(result->data);
    tableView()->reloadData();
    XQAnalytics::recordEventVersion2Value("recharge", "rechargeSuccess");
}

// --- Customer service ---

void XQRechargeViewController::connectCustomerService()
{
    if (!XQCustomerService::available()) {
        KQUtil::showText("连接客服失败", view());
        return;
    }
    XQCustomerService::openChat(this);
}
