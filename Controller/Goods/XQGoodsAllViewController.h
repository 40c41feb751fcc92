#pragma once

#include <memory>

#include "Controller/Goods/XQGoodsDetailSubViewController.h"

// The everything tab ("全部") of a goods page: the mixed rows linked to the item (reviews, trends,
// news, posts, identify requests), newest first. Its first page brings the goods record to the
// page.
class XQGoodsAllViewController final : public XQGoodsDetailSubViewController {
public:
    static std::shared_ptr<XQGoodsAllViewController> initWithGoodsId(int32_t goodsId);

    XQGoodsDetailType detailType() const override { return XQGoodsDetailType::all; }
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    using XQGoodsDetailSubViewController::XQGoodsDetailSubViewController;
    void viewDidLoad() override;
};
