#pragma once

#include <memory>

#include "Controller/Goods/XQGoodsDetailSubViewController.h"
#include "View/Goods/XQGAllBaseCell.h"

struct ATGoodsLabelListModel;

// The everything tab ("全部") of a goods page: the mixed rows linked to the item (reviews, trends,
// news, posts, identify requests) in the server's order, each drawn by the row of its kind and
// opening its own page. Its first page brings the goods record to the page. A row of an unknown
// kind, or without the record of its kind, is an empty 0 pt row that opens nothing.
class XQGoodsAllViewController final : public XQGoodsDetailSubViewController, public XQGAllBaseCellDelegate {
public:
    static std::shared_ptr<XQGoodsAllViewController> initWithGoodsId(int32_t goodsId);

    XQGoodsDetailType detailType() const override { return XQGoodsDetailType::all; }
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    void enterMyPage(const ATUsersModel& userInfo) override;
    void replyTaped(XQTableViewCell& cell) override;
    void askGuestToLogin() override;

    // The content record a row shows (shared with the row), or nothing for an empty row.
    static kit::Object contentOf(const std::shared_ptr<ATGoodsLabelListModel>& row);

protected:
    friend class kit::Creation;
    using XQGoodsDetailSubViewController::XQGoodsDetailSubViewController;
    void viewDidLoad() override;
};
