/*
 * Shows the hottest goods as a paged table and opens an item's page on a tap. viewDidLoad
 * registers the request and asks for the first page, and parseResultList turns an answer into
 * shared ATGoodsModel rows and passes on the cursor. The table callbacks read those rows from the
 * data source, each checking the range first. Row heights are kept in the models, where 0 means
 * not yet measured.
 */
#include "Controller/Goods/XQHotGoodsListViewController.h"

#include "Controller/Goods/XQGoodsDetailFrameViewController.h"
#include "View/Goods/XQGoodsListCell.h"
#include "api/goods/ATGoodsHotListFacade.h"
#include "core/KQUtilLayout.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

std::shared_ptr<XQHotGoodsListViewController> XQHotGoodsListViewController::init()
{
    return kit::create<XQHotGoodsListViewController>();
}

void XQHotGoodsListViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setTitle("最热物品");
    // The empty object means that the request has no fixed parameters of its own. The registration
    // comes before requestFirstPage, which relies on it.
    registerPageationMethodClass<ATGoodsHotListFacade, ATGoodsHotListResult>(kit::Json::object());
    requestFirstPage();
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(tableView()),
                   kit::EdgeInsets{XQTheme::navigationBarHeight, 0, 0, 0});
}

std::vector<kit::Object> XQHotGoodsListViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<ATGoodsHotListResult>();
    const kit::Json* response = currentResponse();
    // The key is tested before it is looked up. An answer without a "data" object gives no rows,
    // and the cursor of an earlier page is not kept.
    if (!answer || !response || !response->contains("data") || !(*response)["data"].is_object()) {
        setLastId("");
        return rows;
    }
    setLastId(answer->data.lastId);
    for (const auto& goods : answer->data.goods)
        rows.emplace_back(std::make_shared<ATGoodsModel>(goods));
    return rows;
}

int64_t XQHotGoodsListViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::optional<double> XQHotGoodsListViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                            const kit::IndexPath& path)
{
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return 0.0;
    auto goods = rows[static_cast<size_t>(path.row)].as<ATGoodsModel>();
    if (!goods)
        return 0.0;
    // Asking twice for the same row measures once: the first call finds 0, stores 70.5 and raises
    // measured_ by one, and the second finds 70.5 and returns it.
    if (goods->height == 0) {
        // Both layouts are 70.5 pt high whatever they show: the prototype is measured unfilled.
        auto prototype = cellForReuseidentifier<XQGoodsListCell>(kHeightIdentifier);
        goods->height = heightForPrototype(*prototype, kit::Object(), kit::Screen::mainScreen().bounds().size.width);
        ++measured_;
    }
    return goods->height;
}

std::shared_ptr<kit::TableViewCell> XQHotGoodsListViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                        const kit::IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<XQGoodsListCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = XQGoodsListCell::initWithReuseIdentifier(kCellIdentifier);
    const auto& rows = dataSource()->modelArray();
    // A row outside the list still gets a cell, only without a call to fill it.
    if (path.row >= 0 && path.row < static_cast<int64_t>(rows.size()))
        if (auto goods = rows[static_cast<size_t>(path.row)].as<ATGoodsModel>())
            cell->fillHotGoods(*goods);
    return cell;
}

void XQHotGoodsListViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    // The tap is recorded before the range check, so it counts even when no page can be opened.
    XQAnalytics::recordEventVersion2Value("hotPage", "moreHotGoods");
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return;
    auto goods = rows[static_cast<size_t>(path.row)].as<ATGoodsModel>();
    // The goods page is pushed only when there is both a model and a navigation controller to push
    // it on.
    if (goods && navigationController())
        navigationController()->pushViewController(XQGoodsDetailFrameViewController::initWithModel(*goods), true);
}
