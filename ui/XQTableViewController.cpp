#include "ui/XQTableViewController.h"

#include <optional>
#include <typeinfo>

#include "core/RZAutoCodingWarp.h"
#include "kit/base/Crypto.h"
#include "kit/ui/FittingSizeCache.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/StoreHouseRefreshControl.h"
#include "ui/XQFooterView.h"
#include "ui/XQInternalInconsistency.h"
#include "ui/XQLayout.h"
#include "ui/XQPageResultReader.h"
#include "ui/XQTableViewCell.h"

XQTableViewController::XQTableViewController() = default;

XQTableViewController::XQTableViewController(kit::TableViewStyle style) : tableViewStyle_(style) {}

XQTableViewController::~XQTableViewController() = default;

void XQTableViewController::viewDidLoad()
{
    XQPageableViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    view()->addSubview(tableView());
}

std::shared_ptr<kit::TableView> XQTableViewController::tableView()
{
    if (tableView_)
        return tableView_;
    // Loading the view builds the table (viewDidLoad asks for it): touched before the view has
    // loaded, the list must not make a second table that no view shows.
    const kit::Rect bounds = view()->bounds();
    if (tableView_)
        return tableView_;
    tableView_ = kit::TableView::create(bounds, tableViewStyle_);
    tableView_->setBackgroundColor(kit::Color::clearColor());
    tableView_->setFrame(bounds);
    auto self = std::dynamic_pointer_cast<XQTableViewController>(shared_from_this());
    tableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    tableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    tableView_->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    XQLayout::changeInsets(*tableView_, kit::EdgeInsets{kTopInset, 0, kBottomInset, 0});
    // A new table starts at its top, the first row under the navigation bar, not behind it.
    tableView_->setContentOffset({0, -kTopInset});
    if (!donotAddRefresh())
        addRefreshWithScrollView(tableView_);
    return tableView_;
}

std::shared_ptr<kit::ViewController> XQTableViewController::tableViewController()
{
    if (!tableViewController_)
        tableViewController_ = kit::create<kit::ViewController>();
    return tableViewController_;
}

namespace {

// What a row shows, as a key of the fitting-size cache: the model's class and all its fields, so
// that a row whose model changed in any field is measured again. The archived fields themselves
// when they are short, else their SHA-256 digest: two models that differ never share a key (a
// shared key would give one of them the other's height; texts that differ only in bytes that are
// no UTF-8 share one, as labels show them alike). Nothing for what is not one model
// (measured each time). The lists keep a measured height in the row's model, so an unchanged row
// is archived only when it is measured.
std::optional<std::string> rowContentKey(const kit::Object& model)
{
    constexpr size_t kLongestKeptText = 96;
    const kit::ClassInfo* info = model.classInfo();
    if (!model.isModel() || !info || !info->archive || !model.instance())
        return std::nullopt;
    const std::string fields =
        info->archive(model.instance().get()).dump(-1, ' ', false, kit::Json::error_handler_t::replace);
    // The mark tells the text from a digest.
    if (fields.size() <= kLongestKeptText)
        return info->name + ":=" + fields;
    return info->name + ":#" + kit::sha256Hex(fields);
}

} // namespace

double XQTableViewController::heightForPrototype(XQTableViewCell& cell, const kit::Object& model, double width)
{
    auto measure = [&] {
        cell.fillModelForHeight(model);
        auto content = cell.contentView();
        auto frame = content->frame();
        frame.size.width = width;
        content->setFrame(frame);
        return kit::AutoLayout::systemLayoutSizeFittingSize(*content, kit::Size{width, 0}, kit::layoutPriorityRequired);
    };
    const std::optional<std::string> key = rowContentKey(model);
    if (!key)
        return measure().height;
    // Kept per prototype class and identifier: two lists may give one identifier to other cells.
    const std::string identifier = std::string(typeid(cell).name()) + "/" + cell.reuseIdentifier();
    return kit::FittingSizeCache::shared().fittingSize(identifier, width, *key, measure).height;
}

void XQTableViewController::updateHeaderTopInset(float inset)
{
    if (auto control = storeRefreshControl())
        control->updateHeaderTopInset(inset);
}

// --- The paging core's operations -----------------------------------------------------------------

std::vector<kit::Object> XQTableViewController::parseResultList(const kit::Object& result)
{
    std::string cursor = lastId();
    auto rows = defaultPageRule(result, currentResponse(), cursor);
    setLastId(std::move(cursor));
    return rows;
}

std::vector<kit::Object> XQTableViewController::defaultPageRule(const kit::Object& result, const kit::Json* response,
                                                                std::string& lastId)
{
    const kit::Json* data = nullptr;
    if (response && response->is_object()) {
        auto it = response->find("data");
        if (it != response->end() && it->is_object())
            data = &*it;
    }
    if (data) {
        auto cursor = data->find("lastId");
        if (cursor != data->end() && cursor->is_string())
            lastId = cursor->get<std::string>();
    }
    auto list = data ? data->find("list") : kit::Json::const_iterator();
    if (!data || list == data->end() || !list->is_array()) {
        // A successful answer with nothing to page: an empty last page.
        lastId.clear();
        return {};
    }
    if (const auto* reader = XQPageResultReader::readerFor(result))
        return (*reader)(result);
    XQInternalInconsistency("cannot auto convert result list.you can override (parseResultList:(id)responseObject)");
}

void XQTableViewController::setupFooterView()
{
    tableView()->setTableFooterView(footerView());
    footerView()->startAnimation();
}

void XQTableViewController::unloadFooterView()
{
    tableView()->setTableFooterView(nullptr);
    footerView()->stopAnimation();
}

void XQTableViewController::reloadData()
{
    tableView()->reloadData();
}

// --- Table and scrolling ---------------------------------------------------------------------------

int64_t XQTableViewController::numberOfRowsInSection(kit::TableView& table, int64_t section)
{
    (void)table;
    (void)section;
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::shared_ptr<kit::TableViewCell> XQTableViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                 const kit::IndexPath& indexPath)
{
    (void)table;
    (void)indexPath;
    XQInternalInconsistency("subclass must be impl (tableview:cellForRowAtIndexPath:)");
}

void XQTableViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    XQPageableViewController::scrollViewDidScroll(scrollView);
    if (donotAddRefresh())
        return;
    if (auto control = storeRefreshControl())
        control->scrollViewDidScroll();
}

void XQTableViewController::scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate)
{
    (void)scrollView;
    (void)willDecelerate;
    if (donotAddRefresh())
        return;
    if (auto control = storeRefreshControl())
        control->scrollViewDidEndDragging();
}

void XQTableViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView)
{
    (void)scrollView;
    if (donotAddRefresh())
        return;
    if (auto control = storeRefreshControl())
        control->scrollViewDidEndDragging();
}
