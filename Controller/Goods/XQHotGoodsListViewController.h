#pragma once

#include <memory>
#include <vector>

#include "ui/XQTableViewController.h"

// "最热物品": the server's hottest goods, paged by its cursor (the server chooses the page size),
// one hot-goods row per item; a row opens the goods page. The first page is kept and shows at once
// on the next visit. Row heights are measured once per item and kept in it.
class XQHotGoodsListViewController final : public XQTableViewController {
public:
    static constexpr const char* kCellIdentifier = "XQGoodsHotListIdent";
    static constexpr const char* kHeightIdentifier = "XQGoodsHotListIdentHeight";

    static std::shared_ptr<XQHotGoodsListViewController> init();

    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // How many rows were measured (each model once).
    int measuredRowCount() const { return measured_; }

protected:
    friend class kit::Creation;
    XQHotGoodsListViewController() = default;
    void viewDidLoad() override;

private:
    int measured_ = 0;
};
