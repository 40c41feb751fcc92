/*
 * Shows one month of releases as a table and keeps it in step with a year and month that can be
 * changed later. The month becomes a request parameter, the response is turned into model rows,
 * and the table callbacks read those rows back from the data source. An empty month shows a
 * placeholder, but only once a response has been parsed, which cacheIsNull_ tracks. A thin line
 * above the first row follows the pull-down so that the timeline seems to go on upwards.
 */
#include "Controller/News/XQSellCanendarListController.h"

#include <cmath>
#include <cstdio>

#include "Tools/LoginGate/XQLoginBoxViewController.h"
#include "Controller/News/XQSellDetailViewController.h"
#include "View/Base/XQNewsLook.h"
#include "View/News/XQSellListCell.h"
#include "api/sell/ATSellListFacade.h"
#include "core/KQUserManager.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQAnalytics.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

std::shared_ptr<XQSellCanendarListController> XQSellCanendarListController::initWithYear(int year, int month)
{
    return kit::create<XQSellCanendarListController>(year, month);
}

// The month is padded to two digits: 2018 and 3 give "201803". Two ints of any value fit in the 32
// bytes.
std::string XQSellCanendarListController::sellTimeText(int year, int month)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d", year, month);
    return text;
}

// Built from the current year_ and month_, so the name changes as soon as updateWithYear stores a
// new month.
std::string XQSellCanendarListController::cacheFileName()
{
    return "XQSellCanendarListController" + std::to_string(year_) + std::to_string(month_);
}

void XQSellCanendarListController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    setTitle("发售日历");
    // Read after the base class has loaded and before the first request, so it tells whether there
    // were rows to show without the network.
    cacheIsNull_ = dataSource()->modelArray().empty();
    registerPageationMethodClass<ATSellListFacade, ATSellListResult>({{"sellTime", sellTimeText(year_, month_)}});
    // A list made with a zero year or month sends nothing here; it waits for updateWithYear.
    if (year_ != 0 && month_ != 0)
        requestFirstPage();
    auto table = tableView();
    table->setContentInset({0, 0, 144, 0});
    table->setScrollIndicatorInsets({0, 0, 144, 0});
    table->setContentOffset({0, 0});
    buildEmptyView();
    topLine_ = kit::View::create();
    topLine_->setFrame({XQSellListCell::kTimelineX, 0, 1, 100});
    topLine_->setBackgroundColor(kit::Color::fromRGB255(199, 199, 215));
    view()->addSubview(topLine_);
}

void XQSellCanendarListController::buildEmptyView()
{
    kit::Rect bounds = tableView()->bounds();
    emptyView_ = kit::View::create();
    emptyView_->setFrame({0, 0, bounds.size.width, bounds.size.height});
    // The placeholder lies over the table, so it must let touches through for the table to stay
    // scrollable.
    emptyView_->setUserInteractionEnabled(false);
    auto image = kit::create<kit::ImageView>();
    image->setImage(kit::Image::named("sell_list_empty"));
    // The fallback size keeps the layout below valid when the image cannot be loaded.
    kit::Size size = image->image() ? image->image()->size() : kit::Size{100, 100};
    // The image centre sits 164 above the middle: a height of 600 gives 136, so a 100 high image
    // starts at 86.
    double centreY = bounds.size.height / 2 - 164;
    image->setFrame({(bounds.size.width - size.width) / 2, centreY - size.height / 2, size.width, size.height});
    emptyView_->addSubview(image);
    auto label = kit::create<kit::Label>();
    label->setText("本月暂无信息,敬请期待~");
    label->setFont(XQNewsLook::face("PingFangSC-Light", 18));
    label->setTextColor(kit::Color::fromRGB255(170, 170, 187));
    // Sizes are rounded up below so that a fractional text width does not cut off the last
    // character.
    kit::Size fit = label->sizeThatFits({bounds.size.width, 100});
    label->setFrame({(bounds.size.width - std::ceil(fit.width)) / 2, image->frame().maxY() + 35, std::ceil(fit.width),
                     std::ceil(fit.height)});
    emptyView_->addSubview(label);
    emptyView_->setHidden(true);
    view()->addSubview(emptyView_);
}

// The fields are stored before the request, because cacheFileName reads them. The new parameters
// must also be in place before requestFirstPage, or the old month would be asked for again.
void XQSellCanendarListController::updateWithYear(int year, int month)
{
    year_ = year;
    month_ = month;
    updateRequestParams({{"sellTime", sellTimeText(year, month)}});
    requestFirstPage();
}

// Clearing cacheIsNull_ comes first, so even a result of another type lets the placeholder appear.
// The rows are copies of the page's models, each with its own shared pointer.
std::vector<kit::Object> XQSellCanendarListController::parseResultList(const kit::Object& result)
{
    cacheIsNull_ = false;
    auto page = result.as<ATSellListResult>();
    if (!page)
        return {};
    // One page per month: the cursor is never taken.
    setLastId("");
    std::vector<kit::Object> rows;
    for (const auto& sell : page->data.list)
        rows.emplace_back(std::make_shared<ATSellModel>(sell));
    return rows;
}

// Entries of another type are left out, so an index into this vector matches a table row only when
// the data source holds nothing but releases.
std::vector<std::shared_ptr<ATSellModel>> XQSellCanendarListController::rows()
{
    std::vector<std::shared_ptr<ATSellModel>> out;
    for (const auto& row : dataSource()->modelArray())
        if (auto sell = row.as<ATSellModel>())
            out.push_back(sell);
    return out;
}

// Null for a row outside the list or an entry of another type; callers here check for it before
// use.
std::shared_ptr<ATSellModel> XQSellCanendarListController::rowAt(int64_t row)
{
    const auto& list = dataSource()->modelArray();
    if (row < 0 || static_cast<size_t>(row) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(row)].as<ATSellModel>();
}

int64_t XQSellCanendarListController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    auto count = static_cast<int64_t>(dataSource()->modelArray().size());
    // The table can ask for its row count before buildEmptyView has run, hence the null check. The
    // placeholder shows only with zero rows and cacheIsNull_ false, so a first load does not flash
    // "nothing this month".
    if (emptyView_)
        emptyView_->setHidden(count > 0 || cacheIsNull_);
    return count;
}

// True when the row has the same formatTime as the one above. For days A, A, B the results are
// false, true, false, and row 0 has no predecessor, so it is never hidden.
bool XQSellCanendarListController::isDotHidden(const kit::IndexPath& indexPath)
{
    if (indexPath.row <= 0)
        return false;
    auto row = rowAt(indexPath.row);
    auto previous = rowAt(indexPath.row - 1);
    return row && previous && row->formatTime == previous->formatTime;
}

std::shared_ptr<kit::TableViewCell> XQSellCanendarListController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                        const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<XQSellListCell>(tableView.dequeueReusableCellWithIdentifier("XQSellListCell"));
    if (!cell)
        cell = XQSellListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQSellListCell");
    auto row = rowAt(indexPath.row);
    if (!row)
        return cell;
    cell->setIsDotHidden(isDotHidden(indexPath));
    // Tells the cell that it ends the timeline: in a list of 5, row 4 gives 4 + 1 == 5.
    bool last = static_cast<size_t>(indexPath.row) + 1 == dataSource()->modelArray().size();
    cell->fillModel(*row, last);
    return cell;
}

std::optional<double> XQSellCanendarListController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return XQSellListCell::kRowHeight;
}

void XQSellCanendarListController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    auto row = rowAt(indexPath.row);
    if (!row)
        return;
    // The guest branch returns before the analytics event and before the row is deselected.
    if (!KQUserManager::sharedInstance().isLogin()) {
        // The login box presents from this list.
        auto box = XQLoginBoxViewController::shareInstance();
        box->setTopController(kit::sharedFrom(this));
        box->show();
        return;
    }
    XQAnalytics::recordEvent("calendarMain", kit::Json{{"version_1", "cell"}});
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The navigation controller of the top page is preferred; the list's own one serves only when
    // there is no top page.
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : navigationController();
    if (navigation)
        navigation->pushViewController(XQSellDetailViewController::initWithSellId(row->sellId), true);
}

// Finds the release by sellId and puts its row at the top without animation. Nothing moves when
// the id is not in the list, so the rows have to be loaded before the call.
void XQSellCanendarListController::scrollToSellModel(const ATSellModel& sell)
{
    const auto& list = dataSource()->modelArray();
    for (size_t i = 0; i < list.size(); ++i) {
        auto row = list[i].as<ATSellModel>();
        if (row && row->sellId == sell.sellId) {
            // The page's size (the calendar sized the view after it loaded).
            tableView()->setFrame(view()->bounds());
            // Reload and layout come before the scroll, because the target position depends on row
            // positions computed for the new frame.
            tableView()->reloadData();
            tableView()->layoutIfNeeded();
            tableView()->scrollToRowAtIndexPath({0, static_cast<int64_t>(i)}, kit::TableViewScrollPosition::top, false);
            return;
        }
    }
}

void XQSellCanendarListController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    XQTableViewController::scrollViewDidScroll(scrollView);
    if (topLine_)
        topLine_->setFrame({XQSellListCell::kTimelineX, 0, 1, std::max(0.0, -scrollView.contentOffset().y)});
}
