#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/services/PaymentQueue.h"
#include "kit/services/ProductsRequest.h"

#include "View/Recharge/XQRechargeCells.h"
#include "api/client/ATPayConfigModel.h"
#include "ui/XQTableViewController.h"

struct ATPayReceiptResult;

// "我的Kiv币": the cached coin balance, the coin products of the held configuration and the
// customer-service row. A product's button buys it on the screen's own road: a product request, a
// payment on the default payment queue, the receipt to /pay/receipt; on status 200 the transaction
// is finished, the returned profile stored and the list reloaded. The screen observes the payment
// queue from the loading of its view to its release. It makes no request of its own.
class XQRechargeViewController final : public XQTableViewController,
                                       public kit::ProductsRequestDelegate,
                                       public kit::PaymentTransactionObserver,
                                       public XQRechargeCellDelegate {
public:
    static std::shared_ptr<XQRechargeViewController> init();
    ~XQRechargeViewController() override;

    const std::string rechargeHeaderCellIdent = "rechargeHeaderCell";
    const std::string rechargeFooterCellIdent = "rechargeFooterCell";
    const std::string rechargeCellIdent = "rechargeCell";

    // Read once from the held configuration, then kept for the screen's life.
    const std::vector<ATPayConfigModel>& payArray();
    void setPayArray(std::vector<ATPayConfigModel> list) { payArray_ = std::move(list); }

    void rechargeTaped(XQRechargeCell& cell) override;
    void productsRequestDidReceiveResponse(kit::ProductsRequest& request,
                                           const kit::ProductsResponse& response) override;
    void requestDidFailWithError(kit::ProductsRequest& request, const kit::Error& error) override;
    void paymentQueueUpdatedTransactions(kit::PaymentQueue& queue,
                                         const std::vector<kit::PaymentTransaction>& transactions) override;

    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQRechargeViewController() = default;
    void viewDidLoad() override;

private:
    void receiptVerified(const kit::PaymentTransaction& transaction, const std::optional<ATPayReceiptResult>& result,
                         bool first);
    void connectCustomerService();

    std::optional<std::vector<ATPayConfigModel>> payArray_;
    bool observing_ = false;
};
