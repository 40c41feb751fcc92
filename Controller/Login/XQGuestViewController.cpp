/*
 * Shows the front page for people who are not logged in: a sectioned table of news, hot topics and
 * trends between a fixed bar at the top and the login panel at the bottom. viewDidLoad registers
 * the paged request and asks for the first page. parseResultList then splits the answer over the
 * members the sections read, while processOriginResponse settles the calendar card from the raw
 * answer. Taps arrive through the table, the cell delegates or the login panel; they are counted
 * and end in push. hiddenNav_ passes a single hint from a login push to viewWillDisappear.
 */
#include "Controller/Login/XQGuestViewController.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Model/Routes/IdentifyRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "kit/base/Json.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/graphics/Geometry.h"

#include "api/client/ATClientGuestRecommendFacade.h"
#include "Controller/Login/XQLoginViewController.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "Controller/Login/XQTavuLoginController.h"
#include "Model/Routes/NewsRoutes.h"
#include "Model/Routes/ForumRoutes.h"
#include "core/RZAutoCodingWarp.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "Util/VexorConstants.h"

namespace {

// The sections are numbered 0 to 5, and the switches over path.section and section below depend on
// these numbers. A new section needs a case in the row count, the cells and the heights.
constexpr int64_t kSectionCount = 6;
// Kept free at the bottom of the table, so that the last rows can be scrolled clear of the login
// panel.
constexpr double kOverlayHeight = 115;

void recordInfo(const char* value)
{
    XQAnalytics::recordEventVersion2Value("infoPage", value);
}

// Cells are reused, so the text is written each time. News rows and the empty fallback use
// different identifiers and do not share cells.
std::shared_ptr<kit::TableViewCell> textCell(kit::TableView& table, const std::string& identifier,
                                             const std::string& text)
{
    auto cell = table.dequeueOrMake<kit::TableViewCell>(identifier, kit::TableViewCellStyle::defaultStyle);
    cell->textLabel()->setText(text);
    cell->textLabel()->setNumberOfLines(2);
    return cell;
}

} // namespace

XQGuestViewController::CountLabelPlacement XQGuestViewController::countLabelPlacement(int64_t count, kit::Size pixels,
                                                                                      double w, double h)
{
    CountLabelPlacement place{13, w * 39 / 140, h * 48 / 80};
    // From 10000 on the number has five digits or more and needs a smaller font, and on the listed
    // screens a start further left.
    const bool large = count >= 10000;
    // A digit 1 anywhere in the number moves a large count slightly right: at w 172.5, 12345
    // starts at 46.8 and 20000 at 45.6. Small counts do not use this value.
    const double k = std::to_string(count).find('1') != std::string::npos ? 38 : 37;
    // The pixel sizes are doubles, so they are rounded before being compared with whole numbers.
    auto is = [&](double pw, double ph) { return std::lround(pixels.width) == pw && std::lround(pixels.height) == ph; };
    if (is(750, 1334) || is(1242, 2208)) {
        const bool plus = is(1242, 2208);
        if (!large) {
            place.fontSize = plus ? 15.6 : 14.3;
        } else {
            place.fontSize = plus ? 14.4 : 12.1;
            place.top = h * 49 / 80;
            place.left = w * k / 140;
        }
    } else if (is(640, 1136) || is(640, 960)) {
        // On these smaller screens the top stays at the starting value, and the left edge moves
        // only for large counts.
        place.fontSize = large ? 10 : 12;
        if (large)
            place.left = w * k / 140;
    }
    return place;
}

XQGuestViewController::XQGuestViewController() : XQTableViewController(kit::TableViewStyle::grouped) {}

// The panel reports its buttons to this screen as its delegate. viewDidLoad adds only the panel's
// view, so this member is what the screen keeps the controller by.
const std::shared_ptr<XQLoginFragmentController>& XQGuestViewController::loginFragmentController()
{
    if (!loginFragmentController_) {
        loginFragmentController_ = kit::create<XQLoginFragmentController>();
        loginFragmentController_->setDelegate(kit::sharedFrom(this));
        loginFragmentController_->setWhereFromType(0);
    }
    return loginFragmentController_;
}

// Takes the place of the system bar, which viewWillAppear hides. Its height of 64 matches the top
// inset of the table.
const std::shared_ptr<kit::View>& XQGuestViewController::navBar()
{
    if (!navBar_) {
        double w = kScreenSize().width;
        navBar_ = kit::create<kit::View>(kit::Rect{0, 0, w, 64});
        navBar_->setBackgroundColor(XQTheme::black);
        auto logo = kit::create<kit::ImageView>();
        logo->setImage(kit::Image::named("logo60_50"));
        logo->setContentMode(kit::ContentMode::scaleAspectFill);
        logo->sizeToFit();
        kit::Size size = logo->frame().size;
        // The extra 10 centres the logo in the lower 44 points, below a 20-point status bar. A
        // logo 30 high starts at 27, which puts its middle at 42.
        logo->setFrame({(w - size.width) / 2, (64 - size.height) / 2 + 10, size.width, size.height});
        navBar_->addSubview(logo);
    }
    return navBar_;
}

void XQGuestViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setTitle("Kiv");
    setNavgationBarStyle(XQBarStyle::untouched);
    view()->addSubview(loginFragmentController()->loginContainerView());
    // The bar and the login panel lie over the table, so the insets keep the first and last rows
    // out from under them. The scroll indicator gets the same limits.
    kit::EdgeInsets insets{64, 0, kOverlayHeight, 0};
    tableView()->setContentInset(insets);
    tableView()->setScrollIndicatorInsets(insets);
    view()->addSubview(navBar());
    // The request and result types must be registered before the first page is asked for. The
    // empty object means that no extra parameters are sent.
    registerPageationMethodClass<ATClientGuestRecommendFacade, ATClientGuestRecommendResult>(kit::Json::object());
    requestFirstPage();
}

void XQGuestViewController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(true, animated);
        nav->navigationBar()->setTranslucent(true);
    }
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent, animated);
}

void XQGuestViewController::viewWillDisappear(bool animated)
{
    XQTableViewController::viewWillDisappear(animated);
    // The system bar comes back for the next screen unless a login push asked for it to stay
    // hidden. The flag counts for one disappearance only and is cleared below.
    if (!hiddenNav_) {
        if (auto nav = navigationController())
            nav->setNavigationBarHidden(false, animated);
    }
    hiddenNav_ = false;
}

// Spreads one answer over the page: the trends, calendar card and topics go to members, the first
// news item becomes the top story, and the remaining news are returned as list rows. A result of
// another type gives no rows and changes nothing.
std::vector<kit::Object> XQGuestViewController::parseResultList(const kit::Object& result)
{
    auto typed = result.as<ATClientGuestRecommendResult>();
    if (!typed)
        return {};
    const ATGuestRecommendModel& data = typed->data;
    // The first two trends form the hot pair and the rest fill the lower section: 5 trends give
    // the pair and 3 more. With fewer than two there is no pair, and the trends already held stay.
    if (data.trendList.size() >= 2) {
        leftHotTrendModel_ = std::make_shared<ATTrendModel>(data.trendList[0]);
        rightHotTrendModel_ = std::make_shared<ATTrendModel>(data.trendList[1]);
        trendArray_.clear();
        for (size_t i = 2; i < data.trendList.size(); ++i)
            trendArray_.push_back(std::make_shared<ATTrendModel>(data.trendList[i]));
    }
    sellModel_ = data.sellCalendar;
    hotTopicArray_ = data.topicHot;
    std::vector<kit::Object> rows;
    // Without news the top story already held stays; the check also guards the front() call below.
    if (data.newsList.empty())
        return rows;
    hotNewsModel_ = data.newsList.front();
    for (size_t i = 1; i < data.newsList.size(); ++i)
        rows.emplace_back(data.newsList[i]);
    return rows;
}

void XQGuestViewController::processOriginResponse(const kit::LazyJson& answer)
{
    // An answer without a release-calendar record clears the one shown before (the answer's
    // outline tells: the record's kind is two levels down). A server may send the releases
    // themselves as a list instead of the card: the card then counts them and takes the first
    // one's texts; an empty list is no card.
    const kit::Json& response = answer.outline();
    const kit::Json* data = response.is_object() && response.contains("data") ? &response["data"] : nullptr;
    // Each step down is taken only if the level above is an object, so an answer of any other
    // shape ends as a null pointer instead of a failed lookup.
    const kit::Json* calendar =
        data && data->is_object() && data->contains("sellCalendar") ? &(*data)["sellCalendar"] : nullptr;
    const kit::Json* list = nullptr;
    // The full tree is requested only when the outline shows a list; for the usual single record
    // the outline is enough.
    if (const kit::Json* tree = calendar && calendar->is_array() ? answer.get() : nullptr)
        list = &(*tree)["data"]["sellCalendar"];
    if (list && list->is_array() && !list->empty()) {
        const kit::Json& first = (*list)[0];
        // A first entry that is not an object gives a blank card, which still gets the count.
        // Three releases yield a card with count 3 and the texts of the first.
        ATSellCalendarModel card = first.is_object() ? kit::reflect::decode<ATSellCalendarModel>(first)
                                                     : ATSellCalendarModel{};
        // The count is capped before it is narrowed, so a huge list cannot turn into a negative
        // number.
        card.count = static_cast<int32_t>(std::min<size_t>(list->size(), INT32_MAX));
        sellModel_ = card;
    } else if (!calendar || !calendar->is_object()) {
        sellModel_.reset();
    }
}

// The header needs both the card and at least one topic. Its height and its view ask this same
// question, so no space is reserved without a view, and the view may read sellModel_ unchecked.
bool XQGuestViewController::hasHeader() const
{
    return sellModel_.has_value() && !hotTopicArray_.empty();
}

int64_t XQGuestViewController::numberOfSectionsInTableView(kit::TableView&)
{
    return kSectionCount;
}

// Section 1 is the top story, 2 the hot topics, 3 the hot pair of trends, 4 the news list and 5
// the other trends; section 0 stays empty. A section without data reports no rows, which is what
// lets the cell code read its model directly.
int64_t XQGuestViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    switch (section) {
    case 1: return hotNewsModel_ ? 1 : 0;
    case 2: return hotTopicArray_.empty() ? 0 : 1;
    case 3: return leftHotTrendModel_ && rightHotTrendModel_ ? 1 : 0;
    case 4: return static_cast<int64_t>(dataSource()->modelArray().size());
    // Two trends share a row, rounded up: 3 trends need 2 rows, 4 also need 2.
    case 5: return static_cast<int64_t>((trendArray_.size() + 1) / 2);
    default: return 0;
    }
}

// Fills a row with one or two trends. Each key is given to the cell with its trend: 0 and 1 for
// the hot pair, the index in trendArray_ for the others.
std::shared_ptr<kit::TableViewCell> XQGuestViewController::trendCell(kit::TableView& table,
                                                                     const std::shared_ptr<ATTrendModel>& left,
                                                                     int64_t leftKey,
                                                                     const std::shared_ptr<ATTrendModel>& right,
                                                                     int64_t rightKey)
{
    auto cell = std::dynamic_pointer_cast<XQTrendsRecommendCell>(
        table.dequeueReusableCellWithIdentifier("XQTrendsTableViewCell"));
    if (!cell)
        cell = XQTrendsRecommendCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQTrendsTableViewCell");
    cell->setDelegate(std::weak_ptr<XQTrendsRecommendCellDelegate>(kit::sharedFrom(this)));
    cell->loadData1(left, leftKey);
    // A reused cell may still show a second trend from its earlier row, so the right half has to
    // be hidden when there is none.
    if (right)
        cell->loadData2(right, rightKey);
    else
        cell->hiddenLoadData2();
    return cell;
}

std::shared_ptr<kit::TableViewCell> XQGuestViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                 const kit::IndexPath& path)
{
    switch (path.section) {
    case 1: return textCell(table, "XQNewsTableViewCell", hotNewsModel_->title);
    case 2: {
        auto cell = std::dynamic_pointer_cast<XQTrendsHotCategoryHottestTopicCell>(
            table.dequeueReusableCellWithIdentifier("XQGuestHottestTopicCell"));
        if (!cell)
            cell = XQTrendsHotCategoryHottestTopicCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                                      "XQGuestHottestTopicCell");
        cell->setDelegate(std::weak_ptr<XQTrendsHotCategoryHottestTopicCellDelegate>(kit::sharedFrom(this)));
        cell->fillHottestTopicArray(hotTopicArray_, true);
        return cell;
    }
    case 3: return trendCell(table, leftHotTrendModel_, 0, rightHotTrendModel_, 1);
    case 4: {
        auto news = dataSource()->modelArray()[static_cast<size_t>(path.row)].as<ATNewsModel>();
        return textCell(table, "XQNewsTableViewCell", news ? news->title : "");
    }
    case 5: {
        // Row 1 starts at index 2 and puts index 3 on the right. With 3 trends index 3 does not
        // exist, so the right side is null and the row shows a single trend.
        size_t first = static_cast<size_t>(path.row) * 2;
        if (first >= trendArray_.size())
            break;
        auto right = first + 1 < trendArray_.size() ? trendArray_[first + 1] : nullptr;
        return trendCell(table, trendArray_[first], static_cast<int64_t>(first), right,
                         static_cast<int64_t>(first + 1));
    }
    default: break;
    }
    return textCell(table, "XQGuestEmptyCell", "");
}

std::optional<double> XQGuestViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    switch (path.section) {
    case 1:
    case 4: return 90.0;
    // Passes the same flag as fillHottestTopicArray does for the cell, so the height fits what the
    // cell shows; change both together.
    case 2: return XQTrendsHotCategoryHottestTopicCell::suitableHeightDidHideTitle(true);
    case 3:
    case 5: {
        // One unfilled measuring row gives every trend row's height.
        auto measuring = cellForReuseidentifier<XQTrendsRecommendCell>("XQTrendsRecommendCellHeight");
        double width = kScreenSize().width;
        auto content = measuring->contentView();
        // The full screen width is set before measuring, because the fitted height depends on the
        // width the content has to fill.
        content->setFrame({0, 0, width, content->frame().size.height});
        return kit::AutoLayout::systemLayoutSizeFittingSize(*content, kit::Size{width, 0}, kit::layoutPriorityRequired)
            .height;
    }
    default: return 20.0;
    }
}

std::optional<double> XQGuestViewController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    if (section == 1 && hasHeader()) {
        // Two equal buttons share the width after margins of 10 at both sides and a gap of 10. At
        // 375 wide each is 172.5, and the header is about 78.9 plus 10 high.
        // viewForHeaderInSection repeats this sum and must agree with it.
        double w = (kScreenSize().width - 20 - 10) * 0.5;
        return w * 16 / 35 + 10;
    }
    // Close to nothing but not zero, since grouped tables commonly read zero as a request for
    // their default spacing.
    return 0.01;
}

std::optional<double> XQGuestViewController::heightForFooterInSection(kit::TableView&, int64_t)
{
    return 0.01;
}

std::shared_ptr<kit::View> XQGuestViewController::viewForHeaderInSection(kit::TableView&, int64_t section)
{
    if (section != 1 || !hasHeader())
        return nullptr;
    double screenWidth = kScreenSize().width;
    double w = (screenWidth - 20 - 10) * 0.5;
    double h = w * 16 / 35;
    auto header = kit::create<kit::View>(kit::Rect{0, 0, screenWidth, h + 10});
    // The button actions hold the screen weakly, so a header kept by the table does not keep the
    // screen alive.
    std::weak_ptr<XQGuestViewController> weak = kit::sharedFrom(this);

    auto calendar = kit::Button::buttonWithType(kit::Button::Type::custom);
    calendar->setBackgroundImage(kit::Image::named("22_sellCalendar_enter"), kit::ControlState::normal);
    calendar->setFrame({10, 10, w, h});
    calendar->addTarget(
        kit::weakAction(weak, &XQGuestViewController::enterSellCalendar),
        kit::ControlEvents::touchUpInside);
    auto count = kit::create<kit::Label>();
    count->setText(std::to_string(sellModel_->count));
    CountLabelPlacement place = countLabelPlacement(sellModel_->count, kit::Screen::mainScreen().pixelSize(), w, h);
    count->setFont(kit::Font::systemFont(place.fontSize));
    // The label takes its size from the text first; the placement then supplies only the corner.
    count->sizeToFit();
    kit::Size size = count->frame().size;
    count->setFrame({place.left, place.top, size.width, size.height});
    calendar->addSubview(count);
    header->addSubview(calendar);

    auto identify = kit::Button::buttonWithType(kit::Button::Type::custom);
    identify->setBackgroundImage(kit::Image::named("22_identify_enter"), kit::ControlState::normal);
    // Measured from the right edge: at 375 wide it starts at 192.5, 10 points after the calendar
    // button ends.
    identify->setFrame({screenWidth - 10 - w, 10, w, h});
    identify->addTarget(
        kit::weakAction(weak, &XQGuestViewController::enterIndent),
        kit::ControlEvents::touchUpInside);
    header->addSubview(identify);
    return header;
}

// Only the news sections react here. Topics and trends share their rows between several targets,
// so their cells report taps through their delegates instead.
void XQGuestViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    // The article opens as a guest reads it (the login panel in place of the composer).
    auto openArticle = [this](const ATNewsModel& news) {
        XQNewsContentRoute route;
        route.newsModel = news;
        route.newsId = news.newsId;
        route.guest = true;
        push(ScreenRouter::shared().make(route));
    };
    if (path.section == 1 && hotNewsModel_) {
        recordInfo("infomation");
        openArticle(*hotNewsModel_);
        return;
    }
    if (path.section == 4) {
        recordInfo("moreInfo");
        const auto& rows = dataSource()->modelArray();
        if (path.row >= 0 && static_cast<size_t>(path.row) < rows.size())
            if (auto news = rows[static_cast<size_t>(path.row)].as<ATNewsModel>())
                openArticle(*news);
    }
}

// The common exit for the screens opened here. It does nothing when the router gives no screen or
// when there is no navigation stack.
void XQGuestViewController::push(const std::shared_ptr<kit::ViewController>& screen)
{
    if (!screen)
        return;
    if (auto nav = navigationController())
        nav->pushViewController(screen, true);
}

void XQGuestViewController::showTrendsDetail(const ATTrendModel& trend)
{
    // Compared by id because the trend arrives as a plain reference, not as one of the stored
    // pointers. The result only chooses the name under which the tap is counted.
    bool hot = (leftHotTrendModel_ && leftHotTrendModel_->trendId == trend.trendId) ||
               (rightHotTrendModel_ && rightHotTrendModel_->trendId == trend.trendId);
    recordInfo(hot ? "trend" : "moreTrend");
    push(ScreenRouter::shared().make(XQTrendsDetailRoute{.trend = trend, .guest = true}));
}

// The type decides what unionId refers to: a forum for 2, a trend for 1. Other types open nothing
// and ask the guest to log in.
void XQGuestViewController::hottestTopicCellTapedTopic(const ATTopicHotModel& topic)
{
    recordInfo("topic");
    if (topic.type == 2) {
        push(ScreenRouter::shared().make(XQForumTopicRoute{.forumId = topic.unionId}));
        return;
    }
    if (topic.type == 1) {
        push(ScreenRouter::shared().make(XQTrendsDetailRoute{.trendId = topic.unionId}));
        return;
    }
    KQUtil::showText("请先登录", view());
}

void XQGuestViewController::pushLoginViewController()
{
    XQAnalytics::recordEvent("firstPage", kit::Json{{"version_1", "login"}});
    // Set before the push, which triggers viewWillDisappear; set later, the system bar would
    // already be on its way in. The register push leaves the flag alone, so its screen gets the
    // bar.
    hiddenNav_ = true;
    push(kit::create<XQLoginViewController>());
}

void XQGuestViewController::pushTavuLoginController()
{
    XQAnalytics::recordEvent("firstPage", kit::Json{{"version_1", "tavu"}});
    hiddenNav_ = true;
    push(kit::create<XQTavuLoginController>());
}

void XQGuestViewController::pushRegisterViewController()
{
    XQAnalytics::recordEvent("firstPage", kit::Json{{"version_1", "register"}});
    push(kit::create<XQRegisterViewController>());
}

// Called by the left header button; like the other content taps it is counted under "infoPage",
// while the login panel's buttons count under "firstPage".
void XQGuestViewController::enterSellCalendar()
{
    recordInfo("calendar");
    push(ScreenRouter::shared().make(XQSellCalendarRoute{}));
}

void XQGuestViewController::enterIndent()
{
    recordInfo("identify");
    push(ScreenRouter::shared().make(XQIdentifyHomeRoute{}));
}
