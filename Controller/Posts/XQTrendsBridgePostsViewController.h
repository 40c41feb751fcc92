#pragma once

#include <cstdint>
#include <memory>

#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "api/trend/ATTrendCoterieModel.h"
#include "ui/XQViewController.h"

namespace kit {
class Label;
class TableView;
} // namespace kit
class XQTrendsDetailRootHeaderView;

// The shared detail page of one feed item, in its least form: a trend shows in the trend detail
// page (embedded), a post shows its topic title and text. Its author bar (`headView`, screen width
// x 88) is shown by the page's host, the swipe container.
class XQTrendsBridgePostsViewController final : public XQViewController,
                                                public XQTrendsDetailViewControllerDelegate {
public:
    static std::shared_ptr<XQTrendsBridgePostsViewController> init();

    int64_t eq() const { return eq_; }
    void setEq(int64_t eq) { eq_ = eq; }
    const std::shared_ptr<ATTrendCoterieModel>& item() const { return item_; }
    // The trend or post id of the item (posts for type 3, trends otherwise).
    int64_t unionId() const { return unionId_; }
    int64_t itemType() const { return itemType_; }
    void setShowKeyboard(bool value) { showKeyboard_ = value; }
    std::shared_ptr<XQTrendsDetailRootHeaderView> headView();
    std::shared_ptr<XQTrendsDetailViewController> detailPage() const { return detailPage_; }
    std::shared_ptr<kit::TableView> tableView() const;

    // The detail page shows its own copy of the trend once loaded: a like made there reaches the
    // item, which the container's opener shares.
    void favStateChagned(const std::shared_ptr<ATTrendModel>& trend) override;

    // Keeps the item and shows it (a new detail page loads it).
    void updateWithTrendsModel(const std::shared_ptr<ATTrendCoterieModel>& item);
    // Shows another item; the same item again changes nothing.
    void setTrendModel(const std::shared_ptr<ATTrendCoterieModel>& item);

protected:
    friend class kit::Creation;
    XQTrendsBridgePostsViewController() = default;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void showItem();

    int64_t eq_ = 0;
    int64_t unionId_ = 0;
    int64_t itemType_ = 0;
    bool showKeyboard_ = false;
    bool atTop_ = false;
    std::shared_ptr<ATTrendCoterieModel> item_;
    std::shared_ptr<XQTrendsDetailRootHeaderView> headView_;
    std::shared_ptr<XQTrendsDetailViewController> detailPage_;
    std::shared_ptr<kit::Label> postLabel_;
};
