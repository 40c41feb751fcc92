/*
 * Shows a table of five sections: a banner carousel, a row of hot topics and clock-ins, hot goods
 * in pairs, the trends of the first category three to a row, and a paged list of the newest items,
 * also three to a row. A page 1 answer goes through parseResultList, which replaces the data of
 * the upper sections and stores it in the data source's dictionary, from which readCache fills the
 * same members at load; later pages only add list rows. requestFinished then rebuilds
 * trendModelArray_ and hands it to the detail pager opened from the newest section, which can in
 * turn ask for pages, scroll the table or delete an item. updateIfNeed decides whether the list is
 * visible and old enough to be requested again. Taps are turned into screens, nearly all of them
 * made by ScreenRouter and shown through push.
 */
#include "Controller/Trends/XQTrendsHotCategoryViewController.h"

#include <algorithm>
#include <cmath>

#include "Controller/Trends/XQThredsListViewController.h"
#include "Controller/Trends/XQTrendsUpdateTip.h"
#include "Model/Routes/IdentifyRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/NewsRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "Util/VexorConstants.h"
#include "api/trend/ATTrendHotCategoryListFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "Model/Routes/ClockInRoutes.h"
#include "Model/Routes/GoodsRoutes.h"
#include "Model/Routes/ForumRoutes.h"
#include "Model/Routes/LiveRoutes.h"
#include "core/KQMemberId.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "kit/base/Log.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewAnimation.h"
#include "ui/XQClassName.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "ui/XQWebViewController.h"
#include "core/XQTheme.h"

namespace {

constexpr const char* kHotCategoryUpdateTimeKey = "UPDATETIME";
// Subtracted both from the time stored by parseResultList and from the clock read by updateIfNeed,
// so it cancels out in the difference. Changing it in one place, or while stamped caches exist,
// would distort the age of the list.
constexpr double kHotCategoryReferenceDateOffset = 978307200;
// These keys are shared by parseResultList, which writes the lists, and readCache, which reads
// them back. A renamed key makes lists saved under the old name read as empty until the next page
// 1 arrives.
const char* const kCategoryKey = "categoryListArrayKey";
const char* const kBannerKey = "BannerArrayKey";
const char* const kBannerDictKey = "BannerDictArrayKey";
const char* const kTopicKey = "HottestTopicArrayKey";
const char* const kClockInKey = "HotClockInArrayKey";
const char* const kGoodsKey = "HotGoodsArrayKey";
const char* const kSimpleCellId = "XQTrendHotCategoryCell";

double hotCategoryScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

template <class T> std::vector<T> listFrom(std::map<std::string, kit::Object>& dict, const char* key)
{
    // A missing key and a value that is not a list of T both give an empty list, so a first start
    // without a cache needs no special case: the row counts of the sections simply come out as 0.
    auto it = dict.find(key);
    if (it == dict.end())
        return {};
    return it->second.asListOf<T>().value_or(std::vector<T>{});
}

// A banner as the carousel reads it: its fields by name, those without a value left out.
kit::Json bannerDict(const ATBannerModel& banner)
{
    kit::Json dict = kit::Json::object();
    dict["bannerId"] = banner.bannerId;
    dict["key"] = banner.key;
    if (!banner.title.empty())
        dict["title"] = banner.title;
    if (!banner.url.empty())
        dict["url"] = banner.url;
    if (!banner.val.empty())
        dict["val"] = banner.val;
    return dict;
}

// An http or https address (the scheme in any case) with something after it.
bool hotCategoryIsWebAddress(const std::string& text)
{
    std::string lower = text;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes in the address.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* scheme : {"http://", "https://"}) {
        std::string prefix = scheme;
        if (lower.size() > prefix.size() && lower.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

} // namespace

std::shared_ptr<XQTrendsHotCategoryViewController> XQTrendsHotCategoryViewController::initWithStyle(
    kit::TableViewStyle style)
{
    return kit::create<XQTrendsHotCategoryViewController>(style);
}

XQTrendsHotCategoryViewController::XQTrendsHotCategoryViewController(kit::TableViewStyle style)
    : XQTableViewController(style)
{}

void XQTrendsHotCategoryViewController::viewDidLoad()
{
    // Fills trendModelArray_ from the rows the data source already holds, before the base class
    // sets up the table.
    setTrendModelArray(dataSource()->modelArray());
    setNavgationBarStyle(XQBarStyle::untouched);
    XQTableViewController::viewDidLoad();
    newestId_.clear();
    // The paging parameters have to be registered before requestFirstPage. Both ids start empty
    // here; parseResultList later fills in maxId from page 1 and the last id from each page it
    // understands.
    registerPageationMethodClass<ATTrendHotCategoryListFacade, ATTrendHotCategoryListResult>(
        {{"maxId", newestId_}, {"lastId", ""}});
    requestFirstPage();
    // Fills the upper sections from the stored dictionary so that they have content while the
    // request runs. parseResultList writes page 1 into that same dictionary, so reading it here
    // cannot bring back lists older than an answer already parsed.
    readCache();
    bannerMargin_ = 0;
    // The banner is a third of the screen width: on a screen 375 wide the row is 375 / 3 + 0 = 125
    // high. Both the row height and the carousel's frame are taken from this value, so it must be
    // set before the table asks for rows.
    bannerHeight_ = hotCategoryScreenWidth() / 3 + bannerMargin_;
    tableView()->setBackgroundColor(XQTheme::groupedBackground);
    view()->addSubview(updateTipView());
    // The observer holds the page weakly, so the registered callback does not keep it alive; once
    // the page is gone the lock gives null and the notification does nothing.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    activeToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kApplicationDidBecomeActiveNotification, [weak](const kit::Notification&) {
            if (auto self = std::dynamic_pointer_cast<XQTrendsHotCategoryViewController>(weak.lock()))
                self->updateIfNeed();
        });
}

void XQTrendsHotCategoryViewController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    updateIfNeed();
}

void XQTrendsHotCategoryViewController::readCache()
{
    auto& dict = dataSource()->modelDict();
    categoryListArray_ = listFrom<ATTrendHotCategoryModel>(dict, kCategoryKey);
    // categoryValues_ is a copy made from categoryListArray_, so it has to be dropped whenever
    // that list is replaced, or the cells of section 3 would go on showing the former trends.
    categoryValues_.reset();
    bannerArray_ = listFrom<ATBannerModel>(dict, kBannerKey);
    hottestTopicArray_ = listFrom<ATTopicHotModel>(dict, kTopicKey);
    hotClockInArray_ = listFrom<ATClockInModel>(dict, kClockInKey);
    hotGoodsArray_ = listFrom<ATGoodsModel>(dict, kGoodsKey);
    bannerDictArray_.clear();
    // The carousel's dictionaries are stored as a list of JSON objects, apart from the typed
    // banners. Elements without JSON are skipped, and the array is cleared first so that a missing
    // key leaves the banner section without a row.
    if (auto it = dict.find(kBannerDictKey); it != dict.end() && it->second.list()) {
        for (const auto& element : *it->second.list()) {
            if (element.json())
                bannerDictArray_.push_back(*element.json());
        }
    }
}

void XQTrendsHotCategoryViewController::setIsInMainScreen(bool value)
{
    isInMainScreen_ = value;
    if (value)
        updateIfNeed();
}

void XQTrendsHotCategoryViewController::setTrendModelArray(const std::vector<kit::Object>& rows)
{
    // The snapshot used by the newest cells must go even when the number of rows stays the same,
    // because newestValues can only notice a changed count by itself.
    newestValues_.reset();
    // The vector is emptied and refilled in place, so the shared object handed to the detail pager
    // stays the same one. Rows of another type are left out.
    trendModelArray_->clear();
    for (const auto& object : rows) {
        if (auto row = object.as<ATTrendCoterieModel>())
            trendModelArray_->push_back(row);
    }
}

// Requests page 1 again only if a chain of conditions holds: the trends page is on top of its
// navigation stack, this list is the selected one, the user is not just back from the pager, a
// first answer has come, and the data is older than kRefreshInterval. It is called when the view
// appears, when the app becomes active and when the list becomes the main one, so it must stay
// cheap to call repeatedly.
void XQTrendsHotCategoryViewController::updateIfNeed()
{
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : nullptr;
    auto shown = navigation ? navigation->topViewController() : nullptr;
    const auto* shownScreen = shown.get();
    // typeid on the dereferenced pointer gives the class of the object itself, not the declared
    // base type. A detail screen pushed over the trends page fails this test, so nothing is
    // refreshed underneath it.
    if (!shownScreen || XQClassName(typeid(*shownScreen)) != "XQThredsViewController") {
        kit::log::info("动态页不在主屏幕，不刷新");
        return;
    }
    if (!isInMainScreen_) {
        kit::log::info("热门不在主屏幕，不刷新");
        return;
    }
    // The flag is used up by one skip. As it is tested after the visibility checks, calls made
    // while the pager still covers the page leave it set, and the first call after the return is
    // the one that consumes it.
    if (isBackFromNewestTopic_) {
        isBackFromNewestTopic_ = false;
        kit::log::info("从最热动态返回，不刷新");
        return;
    }
    // Without this test the first appearance would start a second page 1 request beside the one
    // viewDidLoad already sent.
    if (!isFirstRequestDone_) {
        kit::log::info("热门第一次请求还没完成，不刷新");
        return;
    }
    kit::log::info("热门位于主屏幕:1");
    // A missing or non-numeric stamp counts as 0, which gives the greatest possible age and so
    // leads to a request.
    double stored = 0;
    auto& dict = dataSource()->modelDict();
    if (auto it = dict.find(kHotCategoryUpdateTimeKey);
        it != dict.end() && it->second.json() && it->second.json()->is_number())
        stored = it->second.json()->get<double>();
    double elapsed = (kit::date::now() - kHotCategoryReferenceDateOffset) - stored;
    kit::log::info("热门时间差：" + std::to_string(elapsed));
    // The comparison is strict: an age of exactly kRefreshInterval does not yet cause a request.
    if (elapsed > kRefreshInterval)
        requestFirstPage();
}

std::vector<kit::Object> XQTrendsHotCategoryViewController::parseResultList(const kit::Object& result)
{
    auto& dict = dataSource()->modelDict();
    // The time is stamped for every answer handed to this method, later pages included, so
    // scrolling further down also puts off the next automatic refresh. The stamp is written to the
    // cache along with the page 1 data by the save below.
    dict[kHotCategoryUpdateTimeKey] = kit::Object(kit::Json(kit::date::now() - kHotCategoryReferenceDateOffset));
    isFirstRequestDone_ = true;
    auto answer = result.as<ATTrendHotCategoryListResult>();
    // An answer of another type yields no rows and leaves the sections, the ids and the cached
    // lists as they were.
    if (!answer)
        return {};
    const ATTrendHotModel& data = answer->data;
    // The upper sections, maxId and the count of new items are taken from page 1 alone. Each list
    // goes both into its member and into the dictionary, and the two must stay in step for
    // readCache to restore the same sections.
    if (currentPage() == 1) {
        firstPageArrived_ = true;
        hottestTopicArray_ = data.topicHot;
        dict[kTopicKey] = kit::Object(data.topicHot);
        hotClockInArray_ = data.clockIn;
        dict[kClockInKey] = kit::Object(data.clockIn);
        bannerArray_ = data.banners;
        bannerDictArray_.clear();
        std::vector<kit::Object> dicts;
        for (const auto& banner : data.banners) {
            bannerDictArray_.push_back(bannerDict(banner));
            dicts.emplace_back(bannerDictArray_.back());
        }
        // The carousel was built from the former dictionaries, so it is taken out of its cell and
        // dropped; bannerView makes a new one when the banner row is next asked for. With no new
        // banners the old view may stay, since section 0 then has no row.
        if (!bannerDictArray_.empty() && bannerView_) {
            bannerView_->removeFromSuperview();
            bannerView_.reset();
        }
        dict[kBannerKey] = kit::Object(data.banners);
        dict[kBannerDictKey] = kit::Object(std::move(dicts));
        newestId_ = data.maxId;
        newTrendsCount_ = data.count;
        // Page 1 fixes the maxId sent with the following requests, while the last id set further
        // down moves on with each page.
        updateRequestParams({{"maxId", newestId_}});
        hotGoodsArray_ = data.goodsHot;
        dict[kGoodsKey] = kit::Object(data.goodsHot);
        categoryListArray_ = data.categoryList;
        categoryValues_.reset();
        dict[kCategoryKey] = kit::Object(data.categoryList);
        // Saved only after all the lists are in the dictionary, so that the cache holds the
        // sections of one and the same answer.
        dataSource()->save();
    }
    setLastId(data.lastId);
    std::vector<kit::Object> rows;
    for (const auto& row : data.list)
        rows.emplace_back(std::make_shared<ATTrendCoterieModel>(row));
    return rows;
}

void XQTrendsHotCategoryViewController::requestFinished()
{
    XQTableViewController::requestFinished();
    // Has to follow the base call, and reads the data source's whole list rather than the latest
    // page, so that trendModelArray_ matches what the table shows.
    setTrendModelArray(dataSource()->modelArray());
    if (trendsDetailRootViewController_) {
        trendsDetailRootViewController_->setTrendsModelArray(trendModelArray_);
        // Set when the pager itself asked for another page. Only then are its neighbouring pages
        // reloaded; on other requests it just receives the new list.
        if (reloadTrendsDetailRootView_) {
            trendsDetailRootViewController_->reloadLeftAndRightData();
            reloadTrendsDetailRootView_ = false;
        }
    }
    // The tip tells of the first page just received: a failed request or a later page shows nothing.
    bool firstPage = firstPageArrived_;
    firstPageArrived_ = false;
    if (firstPage && !doingUpdateTip_ && newTrendsCount_ >= 1 && currentPage() <= 2)
        showUpdateTip();
}

std::shared_ptr<kit::Button> XQTrendsHotCategoryViewController::updateTipView()
{
    // Made once and then reused: viewDidLoad puts it into the view and each showUpdateTip works on
    // that same button.
    if (!updateTipView_)
        updateTipView_ = XQTrendsUpdateTip::make(hotCategoryScreenWidth());
    return updateTipView_;
}

void XQTrendsHotCategoryViewController::showUpdateTip()
{
    // Held until the tip reports its end, so that a page 1 arriving meanwhile does not start a
    // second showing on the same button. The callback refers to the page weakly and does nothing
    // if the page has gone.
    doingUpdateTip_ = true;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    XQTrendsUpdateTip::show(updateTipView(), newTrendsCount_, [weak] {
        if (auto self = std::dynamic_pointer_cast<XQTrendsHotCategoryViewController>(weak.lock()))
            self->doingUpdateTip_ = false;
    });
}

// --- Sections ---------------------------------------------------------------------------------------

std::shared_ptr<XQBannerView> XQTrendsHotCategoryViewController::bannerView()
{
    if (!bannerView_) {
        bannerView_ = XQBannerView::makeWithBannerArray(bannerDictArray_);
        auto self = std::dynamic_pointer_cast<XQTrendsHotCategoryViewController>(shared_from_this());
        // The delegate pointer shares ownership with the page but points at its delegate
        // interface. It is stored weakly, so the page owns the carousel without the carousel
        // keeping the page alive.
        bannerView_->setDelegate(
            std::weak_ptr<XQBannerViewDelegate>(std::shared_ptr<XQBannerViewDelegate>(self, this)));
    }
    return bannerView_;
}

XQSimpleStyleCell::CateModels XQTrendsHotCategoryViewController::newestValues()
{
    // Made again when the list changed (setTrendModelArray follows every change; the count guards a
    // change made without it).
    const auto& rows = dataSource()->modelArray();
    // A new vector is built instead of changing the old one, so whoever still holds the earlier
    // snapshot keeps a consistent list. All rows of section 4 share one snapshot and differ only
    // in their starting offset.
    if (!newestValues_ || newestSourceCount_ != rows.size()) {
        auto values = std::make_shared<std::vector<ATTrendCoterieModel>>();
        values->reserve(rows.size());
        for (const auto& object : rows) {
            if (auto row = object.as<ATTrendCoterieModel>())
                values->push_back(*row);
        }
        newestValues_ = std::move(values);
        newestSourceCount_ = rows.size();
    }
    return newestValues_;
}

XQSimpleStyleCell::CateModels XQTrendsHotCategoryViewController::categoryValues()
{
    // Copies the trends of the first category only, the one section 3 shows, and shares that copy
    // among its rows until readCache or a new page 1 resets it.
    if (!categoryValues_)
        categoryValues_ = std::make_shared<const std::vector<ATTrendCoterieModel>>(
            categoryListArray_.empty() ? std::vector<ATTrendCoterieModel>() : categoryListArray_.front().trends);
    return categoryValues_;
}

int64_t XQTrendsHotCategoryViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    switch (section) {
    case 0: return bannerDictArray_.empty() ? 0 : 1;
    case 1: return hottestTopicArray_.empty() ? 0 : 1;
    // Only full rows are counted, as integer division drops the rest: 5 goods give 2 rows, and 8
    // trends give 2 rows of three with the last 2 items not shown. In section 4 such leftovers
    // appear once a further page completes their row.
    case 2: return static_cast<int64_t>(hotGoodsArray_.size() / 2);
    case 3: return categoryListArray_.empty() ? 0 : static_cast<int64_t>(categoryListArray_.front().trends.size() / 3);
    case 4: return static_cast<int64_t>(dataSource()->modelArray().size() / 3);
    default: return 0;
    }
}

std::optional<double> XQTrendsHotCategoryViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                                 const kit::IndexPath& path)
{
    switch (path.section) {
    case 0: return bannerDictArray_.empty() ? 0.0 : bannerHeight_;
    case 1: return XQHotForumAndClockInCell::kHeight;
    case 2: return hotGoodsArray_.empty() ? 0.0 : XQHotGoodsCell::kHeight;
    case 3:
    case 4: return XQSimpleStyleCell::cellHeight();
    default: return 0.0;
    }
}

std::optional<double> XQTrendsHotCategoryViewController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    switch (section) {
    case 2: return hotGoodsArray_.empty() ? 0.0 : 30.0;
    case 3: return 40.0;
    case 4: return 45.0;
    default: return 0.01;
    }
}

std::optional<double> XQTrendsHotCategoryViewController::heightForFooterInSection(kit::TableView&, int64_t section)
{
    return section == 3 ? 10.0 : 0.01;
}

// Builds a title bar laid out for a height of 40, with an arrow button at the right only when an
// action is given.
std::shared_ptr<kit::View> XQTrendsHotCategoryViewController::headerViewWithTitle(const std::string& title,
                                                                                  std::function<void()> action)
{
    auto header = kit::View::create({0, 0, hotCategoryScreenWidth(), 40});
    header->setBackgroundColor(kit::Color::whiteColor());
    header->setAutoresizingMask(kit::Autoresizing::flexibleHeight);
    auto label = kit::Label::create({10, 0, hotCategoryScreenWidth() - 20, 40});
    label->setAutoresizingMask(kit::Autoresizing::flexibleHeight);
    label->setText(title);
    label->setFont(kit::Font::systemFont(13));
    label->setTextColor(XQTheme::grayText);
    header->addSubview(label);
    if (action) {
        auto button = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
        auto image = kit::Image::named("superStarCountArrow");
        button->setImage(image, kit::ControlState::normal);
        // Without the image a size of 16 by 16 keeps the button in place. On a width of 375 it
        // then stands at x = 375 - 8 - 16 = 351 and y = (40 - 16) / 2 = 12.
        kit::Size size = image ? image->size() : kit::Size{16, 16};
        button->setFrame({hotCategoryScreenWidth() - 8 - size.width, (40 - size.height) / 2, size.width, size.height});
        // Header heights differ from the 40 used here: the goods header is 30 high. The flexible
        // margins above and below share the difference, so the button stays centred, with 7
        // instead of 12 on either side in that case.
        button->setAutoresizingMask(kit::Autoresizing::flexibleTopMargin | kit::Autoresizing::flexibleBottomMargin);
        button->setEnlargeEdge(15);
        button->addTarget(std::move(action), kit::ControlEvents::touchUpInside);
        header->addSubview(button);
    }
    return header;
}

std::shared_ptr<kit::View> XQTrendsHotCategoryViewController::viewForHeaderInSection(kit::TableView&, int64_t section)
{
    // The headers are kept in members and hold their button's action. A strong pointer in that
    // action would close a circle of page, header and action, and the page would never be
    // released.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto self = [weak] { return std::dynamic_pointer_cast<XQTrendsHotCategoryViewController>(weak.lock()); };
    switch (section) {
    case 0: {
        auto blank = kit::View::create();
        blank->setBackgroundColor(kit::Color::whiteColor());
        return blank;
    }
    case 2:
        if (hotGoodsArray_.empty())
            return nullptr;
        if (!goodsHeader_)
            goodsHeader_ = headerViewWithTitle("物品", [self] {
                if (auto s = self())
                    s->moreHotGoodsTaped();
            });
        return goodsHeader_;
    case 3:
        if (categoryListArray_.empty())
            return nullptr;
        if (!hottestHeader_)
            hottestHeader_ = headerViewWithTitle("最热", [self] {
                if (auto s = self())
                    s->moreHotTrendsTaped();
            });
        return hottestHeader_;
    case 4:
        if (dataSource()->modelArray().empty())
            return nullptr;
        if (!newestHeader_)
            newestHeader_ = headerViewWithTitle("最新", nullptr);
        return newestHeader_;
    default: return nullptr;
    }
}

std::shared_ptr<kit::View> XQTrendsHotCategoryViewController::viewForFooterInSection(kit::TableView&, int64_t section)
{
    if (section != 3 || categoryListArray_.empty())
        return nullptr;
    if (!hottestFooter_) {
        double w = hotCategoryScreenWidth();
        hottestFooter_ = kit::View::create({0, 0, w, 10});
        hottestFooter_->setBackgroundColor(kit::Color::whiteColor());
        // The line is 0.5 thick and starts at 9.5, so it lies on the bottom edge of the footer,
        // which is 10 high. It is indented by 10 on the left and runs to the right edge.
        auto line = kit::View::create({10, 9.5, w - 10, 0.5});
        line->setBackgroundColor(XQTheme::line);
        hottestFooter_->addSubview(line);
    }
    return hottestFooter_;
}

// Each branch checks its data again, and a path that fits none of them gets the plain cell at the
// end, so a request for a row that no longer has data does not read past a list.
std::shared_ptr<kit::TableViewCell> XQTrendsHotCategoryViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                             const kit::IndexPath& path)
{
    auto self = std::dynamic_pointer_cast<XQTrendsHotCategoryViewController>(shared_from_this());
    double w = hotCategoryScreenWidth();
    if (path.section == 0 && !bannerDictArray_.empty()) {
        auto cell = table.dequeueReusableCellWithIdentifier("XQTrendHotCategoryHeadCell");
        if (!cell)
            cell = kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "XQTrendHotCategoryHeadCell");
        cell->setFrame({0, 0, w, bannerHeight_});
        cell->contentView()->setBackgroundColor(kit::Color::whiteColor());
        cell->contentView()->setFrame(cell->bounds());
        auto banner = bannerView();
        // There is a single carousel, and it is added only while it has no parent. After
        // parseResultList has dropped the old one, the new view arrives here without a parent and
        // is put into the cell.
        if (!banner->superview()) {
            banner->setFrame({bannerMargin_, bannerMargin_, w - 2 * bannerMargin_, bannerHeight_ - bannerMargin_});
            cell->contentView()->addSubview(banner);
        }
        return cell;
    }
    if (path.section == 1 && !hottestTopicArray_.empty()) {
        auto cell = std::dynamic_pointer_cast<XQHotForumAndClockInCell>(
            table.dequeueReusableCellWithIdentifier(XQHotForumAndClockInCell::kReuseIdentifier));
        if (!cell) {
            cell = XQHotForumAndClockInCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                           XQHotForumAndClockInCell::kReuseIdentifier);
            cell->setDelegate(std::weak_ptr<XQHotForumAndClockInCellDelegate>(
                std::shared_ptr<XQHotForumAndClockInCellDelegate>(self, this)));
        }
        cell->fillData(hotClockInArray_, hottestTopicArray_);
        return cell;
    }
    // A negative row is raised to 0 before the cast, since -1 as size_t would turn into a huge
    // index.
    auto index = static_cast<size_t>(std::max<int64_t>(0, path.row));
    // Both goods of the pair must exist: row 1 uses items 2 and 3 and therefore needs at least 4
    // goods. This agrees with the halved count in numberOfRowsInSection.
    if (path.section == 2 && 2 * index + 1 < hotGoodsArray_.size()) {
        auto cell = std::dynamic_pointer_cast<XQHotGoodsCell>(
            table.dequeueReusableCellWithIdentifier(XQHotGoodsCell::kReuseIdentifier));
        if (!cell) {
            cell = XQHotGoodsCell::init();
            cell->setDelegate(
                std::weak_ptr<XQHotGoodsCellDelegate>(std::shared_ptr<XQHotGoodsCellDelegate>(self, this)));
        }
        cell->fillModel(hotGoodsArray_[2 * index], hotGoodsArray_[2 * index + 1]);
        return cell;
    }
    if (path.section == 3 || path.section == 4) {
        auto cell = std::dynamic_pointer_cast<XQSimpleStyleCell>(
            table.dequeueReusableCellWithIdentifier(kSimpleCellId));
        if (!cell)
            cell = XQSimpleStyleCell::makeWithStyle(kit::TableViewCellStyle::defaultStyle, kSimpleCellId);
        // Each cell receives the whole shared list and the index of its first item, so row 2
        // starts at item 6. Sections 3 and 4 share one kind of cell, which is why the list is
        // chosen anew each time a cell is handed out.
        if (path.section == 3 && !categoryListArray_.empty())
            cell->fill(categoryValues(), static_cast<int64_t>(3 * index));
        else
            cell->fill(newestValues(), static_cast<int64_t>(3 * index));
        cell->setDelegate(
            std::weak_ptr<XQSimpleStyleCellDelegate>(std::shared_ptr<XQSimpleStyleCellDelegate>(self, this)));
        return cell;
    }
    return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "");
}

void XQTrendsHotCategoryViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
}

// --- Navigation -------------------------------------------------------------------------------------

void XQTrendsHotCategoryViewController::push(const std::shared_ptr<kit::ViewController>& screen)
{
    // When a page holding this list is known, its navigation controller is used; the list's own
    // serves only if there is no such page. A missing navigation controller or screen means that
    // nothing is pushed.
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : navigationController();
    if (navigation && screen)
        navigation->pushViewController(screen, true);
}

void XQTrendsHotCategoryViewController::showTopicDetail(int64_t topicId)
{
    push(ScreenRouter::shared().make(XQTrendsTopicDetailRoute{.topicId = topicId}));
}

void XQTrendsHotCategoryViewController::showTrendsDetailForTrendId(int64_t trendId)
{
    XQAnalytics::recordEvent("hotPage", {{"version_1", "hotTrendPhoto"}});
    push(ScreenRouter::shared().make(XQTrendsDetailRoute{.trendId = trendId}));
}

void XQTrendsHotCategoryViewController::showMyPage(int64_t userId)
{
    XQAnalytics::recordEvent("hotPage", {{"version_1", "activeUserAvant"}});
    push(ScreenRouter::shared().make(XQMyPageRoute{.userId = userId}));
}

void XQTrendsHotCategoryViewController::showNews(int64_t newsId)
{
    push(ScreenRouter::shared().make(XQNewsContentRoute{.newsId = newsId}));
}

void XQTrendsHotCategoryViewController::bannerViewTapedBanner(int64_t bannerId, int64_t key, const std::string& val)
{
    // The tapped banner is looked up by id in the current list, so a tap on a banner that has
    // since been replaced opens nothing.
    auto it = std::find_if(bannerArray_.begin(), bannerArray_.end(),
                           [&](const ATBannerModel& b) { return b.bannerId == bannerId; });
    if (it == bannerArray_.end())
        return;
    // A copy rather than a reference, so the fields stay valid even if bannerArray_ is replaced
    // before the method ends.
    ATBannerModel banner = *it;
    kit::log::info("key:" + std::to_string(key) + ", value:" + val);
    XQAnalytics::recordEvent("hotPage", {{"version_1", "banner[" + banner.title + "]"}});
    auto& router = ScreenRouter::shared();
    // Every key but the web page (5) and the identify home (6) names an item by its id: a value
    // that is no exact id opens nothing.
    const auto exact = exactDecimalId(val);
    if (!exact && banner.key != 5 && banner.key != 6)
        return;
    // The 0 reaches no route: only keys 5 and 6 get this far without an exact id, and their cases
    // do not use it.
    const int64_t id = exact.value_or(0);
    // The key of the stored banner decides the screen, not the key passed in with the tap, which
    // is only logged. The value, in contrast, is the one passed in.
    switch (banner.key) {
    case 1: showTopicDetail(id); break;
    case 2: showMyPage(id); break;
    case 3: showTrendsDetailForTrendId(id); break;
    case 4: showNews(id); break;
    case 5:
        // Only web addresses open in the in-app browser.
        if (hotCategoryIsWebAddress(val))
            push(XQWebViewController::makeWithUrl(val, " "));
        break;
    case 6: push(router.make(XQIdentifyHomeRoute{})); break;
    case 7: push(router.make(XQForumTopicRoute{.forumId = id})); break;
    case 8: push(router.make(XQPostsDetailRoute{.postsId = id})); break;
    case 9: push(router.make(XQGoodsDetailRoute{.goodsId = id, .title = ""})); break;
    case 10: push(router.make(XQClockInMainRoute{.clockInId = id})); break;
    case 11:
        push(router.make(XQLiveRoomTempRoute{.roomId = id}));
        XQAnalytics::recordEventVersion2Value("live", "bannerEnterRoom_" + val);
        break;
    default: break;
    }
}

void XQTrendsHotCategoryViewController::hotForumAndClockInCellEnterForum(const ATTopicHotModel& topic)
{
    auto& router = ScreenRouter::shared();
    // The type tells what unionId refers to. Its numbering is separate from the banner keys: a
    // forum is type 2 here but key 7 there, and a post is 3 here but 8 there.
    switch (topic.type) {
    case 0: showTopicDetail(topic.unionId); break;
    case 1: showTrendsDetailForTrendId(topic.unionId); break;
    case 2: push(router.make(XQForumTopicRoute{.forumId = topic.unionId})); break;
    case 3: push(router.make(XQPostsDetailRoute{.postsId = topic.unionId})); break;
    default: break;
    }
}

void XQTrendsHotCategoryViewController::hotForumAndClockInCellEnterClockInMainPage(const ATClockInModel& clockIn)
{
    push(ScreenRouter::shared().make(XQClockInMainRoute{.clockInId = clockIn.clockInId}));
}

void XQTrendsHotCategoryViewController::hotForumAndClockInCellEnterMoreClockIn()
{
    auto top = topViewController(); // the page holding this list, when it is one of its tabs
    ScreenRouter::shared().open(XQClockInListRoute{}, top ? top.get() : this);
}

void XQTrendsHotCategoryViewController::goodsViewTaped(const ATGoodsModel& goods)
{
    XQAnalytics::recordEventVersion2Value("hotPage", "hotGoods");
    push(ScreenRouter::shared().make(XQGoodsDetailRoute{.goodsId = goods.goodsId, .title = goods.title}));
}

void XQTrendsHotCategoryViewController::simpleViewTapedModel(XQSimpleStyleCell& cell, const ATTrendCoterieModel& model)
{
    // Both trend sections use the same cell and delegate, so only the cell's place in the table
    // tells which one was tapped. A cell that is no longer in the table has no path, and its tap
    // is ignored.
    auto path = tableView()->indexPathForCell(cell);
    if (!path)
        return;
    if (path->section == 3)
        showTrendsDetail(model);
    else if (path->section == 4)
        showTrendsDetailFromTrendsHotCategoryCell(model);
}

void XQTrendsHotCategoryViewController::showTrendsDetail(const ATTrendCoterieModel& model)
{
    auto& router = ScreenRouter::shared();
    // The type also says which part of the model to read: trends for 0, posts for 3 and room for
    // 8. Other types open nothing.
    switch (model.type) {
    case 0:
        if (!model.trends.videoUrl.empty())
            XQAnalytics::recordEventVersion2Value("hotPage", "trendsVideo");
        XQAnalytics::recordEventVersion2Value("hotPage", "hotTrends");
        push(router.make(XQTrendsDetailRoute{.trend = model.trends}));
        break;
    case 3:
        XQAnalytics::recordEventVersion2Value("hotPage", model.posts.images.empty() ? "hotText" : "hotPost");
        push(router.make(XQPostsDetailRoute{.postsId = model.posts.postsId, .showKeyboard = false}));
        break;
    case 8:
        push(router.make(XQLiveRoomTempRoute{.roomId = model.room.roomId}));
        XQAnalytics::recordEventVersion2Value("live", "hotEnterRoom_" + model.room.kol.userInfo.userName);
        break;
    default: break;
    }
}

// Finds the tapped item's place among the newest rows and opens a pager there on the shared list.
// The pager is kept in a member so that later pages and deletions can be passed on to it.
std::shared_ptr<XQTrendsDetailRootViewController> XQTrendsHotCategoryViewController::createTrendsRootControllerWith(
    const ATTrendCoterieModel& model)
{
    const auto& rows = dataSource()->modelArray();
    size_t index = 0;
    for (; index < rows.size(); ++index) {
        auto row = rows[index].as<ATTrendCoterieModel>();
        if (!row)
            continue;
        if (row->type != model.type)
            continue;
        // Posts are known by their post id; every kind of trend by its trend id.
        if (model.type == 3 ? row->posts.postsId == model.posts.postsId : row->trends.trendId == model.trends.trendId)
            break;
    }
    // The index was counted in the data source's rows but is used in trendModelArray_. The two
    // agree as long as every row is an ATTrendCoterieModel, the only type parseResultList
    // produces. An item that was not found gives an index past the end, and the pager opens at 0.
    int64_t position = index < trendModelArray_->size() ? static_cast<int64_t>(index) : 0;
    auto container = XQTrendsDetailRootViewController::initWithTrendsModel(trendModelArray_, position);
    auto self = std::dynamic_pointer_cast<XQTrendsHotCategoryViewController>(shared_from_this());
    container->setDelegate(std::weak_ptr<XQTrendsDetailRootViewControllerDelegate>(
        std::shared_ptr<XQTrendsDetailRootViewControllerDelegate>(self, this)));
    trendsDetailRootViewController_ = container;
    return container;
}

void XQTrendsHotCategoryViewController::showTrendsDetailFromTrendsHotCategoryCell(const ATTrendCoterieModel& model)
{
    if (model.type == 8) {
        // A live room is no trend: it opens its room, as in the hottest section.
        showTrendsDetail(model);
        return;
    }
    if (model.type != 0) {
        XQAnalytics::recordEventVersion2Value("hotPage", model.posts.images.empty() ? "newText" : "newPost");
    } else {
        if (!model.trends.videoUrl.empty())
            XQAnalytics::recordEventVersion2Value("hotPage", "trendsVideo");
        XQAnalytics::recordEventVersion2Value("hotPage", "newTrends");
    }
    push(createTrendsRootControllerWith(model));
    // Lets updateIfNeed skip one refresh on the way back, so the return from the pager does not
    // itself replace the list. The live room branch returns earlier and leaves the flag alone, so
    // coming back from a room can refresh as usual.
    isBackFromNewestTopic_ = true;
}

void XQTrendsHotCategoryViewController::moreHotTrendsTaped()
{
    XQAnalytics::recordEventVersion2Value("hotPage", "moreHot");
    if (categoryListArray_.empty())
        return;
    // The first category is the one whose trends fill section 3, so the full list opened here
    // continues what the section shows.
    const auto& first = categoryListArray_.front();
    push(XQThredsListViewController::initWithType(1, first.trendHotCategoryId, first.title));
}

void XQTrendsHotCategoryViewController::moreHotGoodsTaped()
{
    XQAnalytics::recordEventVersion2Value("hotPage", "moreGoods");
    push(ScreenRouter::shared().make(XQHotGoodsListRoute{}));
}

void XQTrendsHotCategoryViewController::requestNextPageFormTrendDetailRootView()
{
    requestNextPage();
    // The request is an ordinary next page of this list. The flag makes requestFinished reload the
    // pager's neighbouring pages once the longer list has been handed over.
    reloadTrendsDetailRootView_ = true;
}

void XQTrendsHotCategoryViewController::scrollToTrend(int64_t index)
{
    auto n = static_cast<int64_t>(dataSource()->modelArray().size());
    // Only items in full rows have a cell to scroll to. With 20 items the limit is (20 / 3) * 3 =
    // 18: index 17 scrolls to row 5, while 18 and 19 are ignored, as is a negative index.
    if ((n / 3) * 3 > index && index >= 0)
        tableView()->scrollToRowAtIndexPath(kit::IndexPath::forRow(index / 3, 4), kit::TableViewScrollPosition::top,
                                            false);
}

// Removes an item deleted elsewhere from the data source, then rebuilds the list shared with the
// pager, so that table and pager keep the same items. Without a match no row is removed, and
// section 4 is merely reloaded.
void XQTrendsHotCategoryViewController::deleteTrendCoterieType(int64_t type, int64_t unionId)
{
    auto& rows = dataSource()->modelArray();
    if (!trendModelArray_->empty()) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const kit::Object& object) {
            auto row = object.as<ATTrendCoterieModel>();
            if (!row || row->type != type)
                return false;
            // The id is compared with the post id for type 3 and with the trend id otherwise. The
            // type is tested first because a post and a trend may carry the same number.
            return type == 3 ? row->posts.postsId == unionId : row->trends.trendId == unionId;
        });
        if (it != rows.end())
            rows.erase(it);
        setTrendModelArray(rows);
        if (trendsDetailRootViewController_)
            trendsDetailRootViewController_->setTrendsModelArray(trendModelArray_);
    }
    // The whole section is reloaded because every item after the removed one moves up a place
    // across the rows of three, and the row count can fall: from 9 items to 8 it goes from 3 rows
    // to 2.
    tableView()->reloadSections({4}, kit::TableViewRowAnimation::automatic);
}
