/*
 * Shows the results of two searches in one table, chosen by searchState_: 1 asks for goods and
 * shows goods_, other values ask for brands and show brands_. requestData() numbers each request,
 * answered() accepts only the latest and then reloads the table and decides on the "not found"
 * header. Row choices, taps on the empty table and scrolling go to the weakly held delegate. Rows
 * are counted, filled and chosen by the current searchState_, so changing it calls for new data.
 */
#include "Tools/LinkGoods/XQGoodsSearchViewController.h"

#include "View/Goods/XQLinkGoodsSearchCell.h"
#include "api/search/ATSearchAuthGoodsFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "api/search/ATSearchBrandsFacade.h"
#include "core/KQUtilText.h"
#include "core/XQTheme.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "ui/XQLayout.h"

namespace {
constexpr double kGoodsSearchHeaderHeight = 42;
}

std::shared_ptr<XQGoodsSearchViewController> XQGoodsSearchViewController::init()
{
    return kit::create<XQGoodsSearchViewController>();
}

XQGoodsSearchViewController::XQGoodsSearchViewController()
{
    // Set in the constructor, so both switches are in place before the base class's viewDidLoad()
    // runs.
    setDonotCache(true);
    setDonotAddRefresh(true);
}

void XQGoodsSearchViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::clearColor());
    // Turned off so that the inset set below is the only space at the top; an automatic one would
    // come on top of it.
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto table = tableView();
    table->setBackgroundColor(kit::Color::clearColor());
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    XQLayout::changeInsets(*table, kit::EdgeInsets{XQTheme::navigationBarHeight, 0, 0, 0});
}

void XQGoodsSearchViewController::clearData()
{
    ++serial_; // an answer on its way belongs to what was cleared
    loading_ = false;
    brands_.clear();
    goods_.clear();
    // The base class's data source is emptied as well, although the rows here are read from the
    // two lists.
    dataSource()->modelArray().clear();
    auto table = tableView();
    table->reloadData();
    // Removed directly, because showEmptyHeaderIfNeeded() would put the header up for empty lists
    // while a search text is still set.
    table->setTableHeaderView(nullptr);
}

void XQGoodsSearchViewController::requestData(int32_t type, const std::string& keyword, int32_t goodsBrandId)
{
    // If "a" goes out as request 4 and "ab" as request 5, a late answer to 4 no longer matches
    // serial_ and is dropped, and loading_ stays true until 5 is answered.
    const uint64_t serial = ++serial_;
    loading_ = true;
    // weak_from_this() gives the base type, hence the cast in the closure. An answer that comes
    // after the list is gone does nothing.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto deliver = [weak, serial](bool ok, std::vector<ATGoodsBrandsModel> brands, std::vector<ATGoodsModel> goods) {
        if (auto list = std::dynamic_pointer_cast<XQGoodsSearchViewController>(weak.lock()))
            list->answered(serial, ok, std::move(brands), std::move(goods));
    };
    // One page only: "page" 1 and an empty cursor, as the paging core sends a first page.
    if (searchState_ == 1) {
        lastParams_ = {{"limit", kPageLimit}, {"page", 1},        {"type", type}, {"goodsBrandId", goodsBrandId},
                       {"keyword", keyword},  {"lastId", ""}};
        ATSearchAuthGoodsFacade().requsetWithParams(
            lastParams_, [deliver](kit::Object result, std::optional<kit::Error>, kit::LazyJson) {
                auto answer = result.as<ATSearchAuthGoodsResult>();
                // A missing answer or a status other than 200 counts as failed and delivers empty
                // lists, which answered() then ignores.
                if (answer && answer->status == 200)
                    deliver(true, {}, answer->data.list);
                else
                    deliver(false, {}, {});
            });
    } else {
        lastParams_ = {{"limit", kPageLimit}, {"page", 1}, {"type", type}, {"keyword", keyword}, {"lastId", ""}};
        ATSearchBrandsFacade().requsetWithParams(
            lastParams_, [deliver](kit::Object result, std::optional<kit::Error>, kit::LazyJson) {
                auto answer = result.as<ATSearchBrandsResult>();
                if (answer && answer->status == 200)
                    deliver(true, answer->data.list, {});
                else
                    deliver(false, {}, {});
            });
    }
}

void XQGoodsSearchViewController::answered(uint64_t serial, bool ok, std::vector<ATGoodsBrandsModel> brands,
                                           std::vector<ATGoodsModel> goods)
{
    if (serial != serial_)
        return;
    loading_ = false;
    // A success replaces both lists, so the kind that was not asked for becomes empty. A failure
    // leaves the rows shown so far.
    if (ok) {
        brands_ = std::move(brands);
        goods_ = std::move(goods);
    }
    auto table = tableView();
    table->reloadData();
    showEmptyHeaderIfNeeded();
}

void XQGoodsSearchViewController::showEmptyHeaderIfNeeded()
{
    auto table = tableView();
    const bool empty = searchState_ == 1 ? goods_.empty() : brands_.empty();
    // The header needs both an empty result and a search text: "abc" without goods reads
    // "没找到:abc,请选择已有物品". In other cases a header left from an earlier search is taken away.
    if (!empty || searchContent_.empty()) {
        table->setTableHeaderView(nullptr);
        return;
    }
    auto label = topAddDirectlyLabel();
    label->setText("没找到:" + searchContent_ + (searchState_ == 1 ? ",请选择已有物品" : ",请选择已有品牌"));
    // The size must be fitted before the frame is set, since the frame uses it to centre the
    // label: a height of 18 in the 42 high header gives a top of 12.
    label->sizeToFit();
    label->setFrame({15, (kGoodsSearchHeaderHeight - label->frame().height()) / 2, label->frame().width(),
                     label->frame().height()});
    table->setTableHeaderView(headerView());
}

std::shared_ptr<kit::View> XQGoodsSearchViewController::headerView()
{
    // Built once and kept, because emptyHeaderLabel() recognises the header by comparing pointers.
    if (!headerView_) {
        headerView_ = kit::View::create(
            kit::Rect{0, 0, kit::Screen::mainScreen().bounds().size.width, kGoodsSearchHeaderHeight});
        headerView_->setBackgroundColor(XQTheme::lightBackground);
        headerView_->addSubview(topAddDirectlyLabel());
    }
    return headerView_;
}

std::shared_ptr<kit::Label> XQGoodsSearchViewController::topAddDirectlyLabel()
{
    if (!topAddDirectlyLabel_) {
        topAddDirectlyLabel_ = kit::Label::create();
        topAddDirectlyLabel_->setTextColor(XQTheme::lightGrayText);
        topAddDirectlyLabel_->setFont(kit::Font::systemFont(15));
        topAddDirectlyLabel_->setClipsToBounds(true);
        topAddDirectlyLabel_->setNumberOfLines(1);
    }
    return topAddDirectlyLabel_;
}

std::shared_ptr<kit::TapGestureRecognizer> XQGoodsSearchViewController::cancelGesture()
{
    if (!cancelGesture_) {
        // The list owns the recognizer, so a strong pointer in its closure would keep both alive
        // forever.
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        cancelGesture_ = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto list = std::dynamic_pointer_cast<XQGoodsSearchViewController>(weak.lock()))
                list->cancelInput();
        });
    }
    return cancelGesture_;
}

std::shared_ptr<kit::Label> XQGoodsSearchViewController::emptyHeaderLabel() const
{
    // The cast is needed because the table accessor is not const; nothing is changed. The members
    // are read directly, so asking never creates the header, and null comes back while the table
    // shows no header or another one.
    auto self = const_cast<XQGoodsSearchViewController*>(this);
    if (!headerView_ || self->tableView()->tableHeaderView() != headerView_)
        return nullptr;
    return topAddDirectlyLabel_;
}

void XQGoodsSearchViewController::cancelInput()
{
    if (auto owner = delegate_.lock())
        owner->goodsSearchViewControllerDidCancelInput();
}

void XQGoodsSearchViewController::confirmSearchResult()
{
    // The call carries no text, so the delegate has to know the search content itself.
    if (auto owner = delegate_.lock())
        owner->goodsSearchViewControllerDidSelectSearchContent();
}

int64_t XQGoodsSearchViewController::numberOfRowsInSection(kit::TableView& table, int64_t)
{
    // The table may ask often, so the same recognizer is added each time instead of a new one.
    // Removal looks at the member and not the getter, which would create a recognizer just to
    // remove it.
    const auto rows = static_cast<int64_t>(searchState_ == 1 ? goods_.size() : brands_.size());
    // On an empty table (the header included) a tap ends the input; rows take their own taps.
    if (rows == 0)
        table.addGestureRecognizer(cancelGesture());
    else if (cancelGesture_)
        table.removeGestureRecognizer(cancelGesture_);
    return rows;
}

std::optional<double> XQGoodsSearchViewController::heightForHeaderInSection(kit::TableView&, int64_t)
{
    return 0.01;
}

std::optional<double> XQGoodsSearchViewController::heightForFooterInSection(kit::TableView&, int64_t)
{
    return 0.01;
}

std::shared_ptr<kit::TableViewCell> XQGoodsSearchViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                       const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<XQLinkGoodsSearchCell>(
        tableView.dequeueReusableCellWithIdentifier(XQLinkGoodsSearchCell::kReuseIdentifier));
    // Nothing to reuse, or a cell of another class, leads to a new cell under the same identifier,
    // so that it can be reused later.
    if (!cell)
        cell = XQLinkGoodsSearchCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                    XQLinkGoodsSearchCell::kReuseIdentifier);
    const auto row = static_cast<size_t>(indexPath.row);
    // The index is checked against the list in use; a row beyond its end still returns a cell,
    // only without filling it. Brands have no second text and pass an empty one.
    if (searchState_ == 1) {
        if (row < goods_.size())
            cell->fillCell(searchState_, goods_[row].brandName, goods_[row].title, goods_[row].type);
    } else if (row < brands_.size()) {
        cell->fillCell(searchState_, brands_[row].brandName, "", brands_[row].type);
    }
    return cell;
}

std::optional<double> XQGoodsSearchViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return XQLinkGoodsSearchCell::kRowHeight;
}

void XQGoodsSearchViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    auto owner = delegate_.lock();
    // A negative row must not reach the cast below, where it would turn into a huge unsigned
    // number.
    if (!owner || indexPath.row < 0)
        return;
    const auto row = static_cast<size_t>(indexPath.row);
    if (searchState_ == 1) {
        if (row < goods_.size()) {
            // A copy, because the delegate may clear the list or start a new search while handling
            // the choice, and a reference into the vector would then dangle. The brand branch does
            // the same.
            ATGoodsModel chosen = goods_[row];
            owner->goodsSearchViewControllerDidSelectGoods(chosen);
        }
    } else if (row < brands_.size()) {
        ATGoodsBrandsModel chosen = brands_[row];
        owner->goodsSearchViewControllerDidSelectBrand(chosen);
    }
}

void XQGoodsSearchViewController::scrollViewDidScroll(kit::ScrollView&)
{
    // Every scroll ends the input; the list never pages or refreshes.
    cancelInput();
}
