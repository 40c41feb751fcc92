/*
 * Shows one topic: a header over a blurred banner, upload rows in section 0 and the paged trends
 * in section 1. It opens from a full topic or from an id alone, and then the first parsed answer
 * supplies the topic. The data source's rows are the master list; a parallel list of records is
 * rebuilt from them and shared with the detail container that a row tap pushes. Both lists hold
 * their own like state, so syncLikes carries it across in either direction. Scrolling fades the
 * header out and the custom bar in.
 */
#include "Controller/Trends/XQTrendsTopicDetailViewController.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/NewsRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "api/trend/ATTrendTopicFacade.h"
#include "core/KQUtilImageProcessing.h"
#include "core/RZAutoCodingWarp.h"
#include "core/KQMemberId.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQCommonService.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Image.h"
#include "kit/net/DisplayImageLoading.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Application.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewAnimation.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "ui/XQNavgationBar.h"
#include "ui/XQWebViewController.h"

namespace {

constexpr const char* kTopicAnalytics = "topicDetail";
constexpr const char* kTopicUploadCellId = "XQTrendsTopicDetailUploadCell";
constexpr double kTopicIntroGap = 10;

double topicDetailScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// Used both to measure the introduction line and to draw the activity title. The introduction
// label sets the same 13-point system font by itself, so a font change has to be made in both
// places or placeIntroduction centres the pair by wrong widths.
kit::TextAttributes topicIntroTextAttributes()
{
    return kit::TextAttributes::make(kit::Font::systemFont(13), kit::Color::whiteColor());
}

double topicTextWidth(const std::string& text)
{
    if (text.empty())
        return 0;
    return kit::AttributedString(text, topicIntroTextAttributes()).size().width;
}

std::shared_ptr<kit::Label> genTitleLabel()
{
    auto label = kit::Label::create();
    label->setTextColor(kit::Color::whiteColor());
    label->setTextAlignment(kit::TextAlignment::center);
    return label;
}

bool topicDetailIsWebAddress(const std::string& text)
{
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

} // namespace

// With the topic at hand the titles, the banner and the camera button work before the first page
// answers.
std::shared_ptr<XQTrendsTopicDetailViewController> XQTrendsTopicDetailViewController::initWithTopicModel(
    const ATTopicsModel& topic)
{
    return kit::create<XQTrendsTopicDetailViewController>(topic, topic.topicId);
}

// The topic stays empty until parseResultList takes it from an answer. Until then the header texts
// are blank and the camera button ignores touches.
std::shared_ptr<XQTrendsTopicDetailViewController> XQTrendsTopicDetailViewController::initWithTopicId(int32_t topicId)
{
    return kit::create<XQTrendsTopicDetailViewController>(std::nullopt, topicId);
}

// A route that carries a topic wins over its id; the id is narrowed to 32 bits only when there is
// no topic.
void XQTrendsTopicDetailViewController::registerScreens()
{
    ScreenRouter::shared().registerRoute<XQTrendsTopicDetailRoute>([](const XQTrendsTopicDetailRoute& route) {
        return route.topic ? initWithTopicModel(*route.topic) : initWithTopicId(static_cast<int32_t>(route.topicId));
    });
}

// The header height is worked out once from the screen width at creation: 320 points wide gives
// 320 * 240 / 640 = 120. The layout, the banner size and the scroll effects all read this one
// value, so it has to stay the same for the life of the screen.
XQTrendsTopicDetailViewController::XQTrendsTopicDetailViewController(std::optional<ATTopicsModel> topic,
                                                                     int32_t topicId)
    : XQTableViewController(kit::TableViewStyle::grouped), topicModel_(std::move(topic)), topicId_(topicId),
      headerHeight_(topicDetailScreenWidth() * 240 / 640)
{}

// The topic id is part of the name, so two topics do not share one cache file.
std::string XQTrendsTopicDetailViewController::cacheFileName()
{
    return "XQTrendsTopicDetailViewController_topicId" + std::to_string(topicId_);
}

// --- Life cycle --------------------------------------------------------------------------------------

void XQTrendsTopicDetailViewController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::untouched);
    XQTableViewController::viewDidLoad();
    // Gives records to whatever rows the data source already holds, so the list passed to the
    // container matches the table before the first page is in.
    rebuildTrendModelArray();
    // The empty lastId asks for the start of the list; parseResultList stores the value for the
    // page after it.
    registerPageationMethodClass<ATTrendTopicFacade, ATTrendTopicResult>(
        {{"topicId", topicId_}, {"limit", kPageLimit}, {"lastId", ""}});
    requestFirstPage();
    setupHeaderView();
    setupCustomBar();
    // The button needs a topic to work with. When the screen was opened by id, parseResultList
    // switches it on once the topic has come.
    cameraButton()->setUserInteractionEnabled(topicModel_.has_value());
}

void XQTrendsTopicDetailViewController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    // Likes made in the container (on the records) show in the rows.
    if (trendsDetailRootViewController_) {
        // The records are the newer side here, because likes may have changed in the container
        // while it covered this screen; hence the direction from records to rows, and the reload
        // after it.
        syncLikes(false);
        tableView()->reloadData();
    }
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent);
    // The screen draws its own bar, so the navigation controller's bar is hidden here and brought
    // back in viewWillDisappear.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    if (topicModel_) {
        updateHeaderViewTitles();
        updateHeadViewBackground();
    }
}

void XQTrendsTopicDetailViewController::viewDidAppear(bool animated)
{
    XQTableViewController::viewDidAppear(animated);
    // Set a second time once the screen is up, so that a style another screen applied during the
    // transition does not stay.
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent);
}

void XQTrendsTopicDetailViewController::viewWillDisappear(bool animated)
{
    XQTableViewController::viewWillDisappear(animated);
    // The flag covers a single departure: when it is set, the system bar stays hidden for the next
    // screen. It is cleared right after, so the following departure shows the bar again unless the
    // flag is set anew.
    if (!needHideNavBar_) {
        if (auto navigation = navigationController())
            navigation->setNavigationBarHidden(false, animated);
    }
    needHideNavBar_ = false;
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::defaultStyle);
}

// --- Paging ------------------------------------------------------------------------------------------

std::vector<kit::Object> XQTrendsTopicDetailViewController::parseResultList(const kit::Object& result)
{
    // An answer of another type yields no rows and leaves both lastId and the topic as they were.
    auto answer = result.as<ATTrendTopicResult>();
    if (!answer)
        return {};
    const ATTopicTrendListModel& data = answer->data;
    setLastId(data.lastId);
    // Only a screen opened by id gets here, and only until it has a topic; a topic passed in at
    // creation is not replaced by the one in the answer.
    if (!topicModel_) {
        topicModel_ = data.topic;
        updateHeaderViewTitles();
        updateHeadViewBackground();
        cameraButton()->setUserInteractionEnabled(true);
    }
    std::vector<kit::Object> rows;
    rows.reserve(data.list.size());
    // Each trend sits behind a shared pointer, so the height cache and the like changes edit the
    // row in place, and whoever holds the same pointer sees them.
    for (const auto& item : data.list)
        rows.emplace_back(std::make_shared<ATTrendDetailReplyModel>(item));
    return rows;
}

void XQTrendsTopicDetailViewController::requestFinished()
{
    // The base class goes first, since the records are then rebuilt from the rows as it leaves
    // them.
    XQTableViewController::requestFinished();
    rebuildTrendModelArray();
    if (!trendsDetailRootViewController_)
        return;
    trendsDetailRootViewController_->setTrendsModelArray(trendModelArray_);
    // The container's neighbouring pages are reloaded only when the container itself asked for
    // more. A page loaded by scrolling the table just hands over the longer list.
    if (reloadTrendsDetailRootView_) {
        trendsDetailRootViewController_->reloadLeftAndRightData();
        reloadTrendsDetailRootView_ = false;
    }
}

// Brings the live list in line with the rows, in place: a trend already listed keeps its record
// object (the container matches its pages by record, so the shown page is not reloaded), new trends
// get a type-0 record, records of trends no longer listed go.
void XQTrendsTopicDetailViewController::rebuildTrendModelArray()
{
    // Looks up the old records by trend id; if an id occurs twice, emplace keeps the first record.
    // With records for trends 7 and 9 and rows 9, 12, the result is the old record of 9 and a new
    // one for 12, while the record of 7 is dropped.
    std::unordered_map<int32_t, std::shared_ptr<ATTrendCoterieModel>> kept;
    for (const auto& record : *trendModelArray_)
        if (record)
            kept.emplace(record->trends.trendId, record);
    XQTrendCoterieList rebuilt;
    // The records follow the order of the rows, because didSelectRowAtIndexPath uses the row
    // number as an index into them. An object of another type is skipped and would shift all
    // records after it.
    for (const auto& object : dataSource()->modelArray()) {
        auto item = object.as<ATTrendDetailReplyModel>();
        if (!item)
            continue;
        auto found = kept.find(item->detail.trendId);
        if (found != kept.end()) {
            rebuilt.push_back(found->second);
            kept.erase(found); // a trend listed twice gets a second record
            continue;
        }
        // The record gets copies of the trend and the reply, not references into the row. A like
        // changed on one side therefore stays unseen on the other until syncLikes runs.
        auto record = std::make_shared<ATTrendCoterieModel>();
        record->type = 0;
        record->trends = item->detail;
        record->userInfo = item->detail.userInfo;
        record->reply = item->reply;
        rebuilt.push_back(std::move(record));
    }
    *trendModelArray_ = std::move(rebuilt);
}

// Copies the like state between a row and its record; `toRecords` says which way.
void XQTrendsTopicDetailViewController::syncLikes(bool toRecords, int32_t onlyTrendId)
{
    // An onlyTrendId of 0 stands for every trend. The inner loop does not stop at the first match,
    // so all records of a trend listed twice get the like state.
    for (const auto& object : dataSource()->modelArray()) {
        auto item = object.as<ATTrendDetailReplyModel>();
        if (!item || (onlyTrendId != 0 && item->detail.trendId != onlyTrendId))
            continue;
        for (const auto& record : *trendModelArray_) {
            if (!record || record->type != 0 || record->trends.trendId != item->detail.trendId)
                continue;
            // Both sides are ATTrendModel, so one pair of references serves both directions. Only
            // the like flag and the like count are copied; other fields keep their own values.
            ATTrendModel& from = toRecords ? item->detail : record->trends;
            ATTrendModel& to = toRecords ? record->trends : item->detail;
            to.isFav = from.isFav;
            to.fav = from.fav;
        }
    }
}

// Returns null for a row out of range as well as for an object of another type, so callers have to
// check or pass on the null.
std::shared_ptr<ATTrendDetailReplyModel> XQTrendsTopicDetailViewController::itemAt(int64_t row)
{
    const auto& list = dataSource()->modelArray();
    if (row < 0 || row >= static_cast<int64_t>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(row)].as<ATTrendDetailReplyModel>();
}

// --- Table -------------------------------------------------------------------------------------------

int64_t XQTrendsTopicDetailViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    if (section == 0)
        return static_cast<int64_t>(uploadTrendsArray_.size());
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::optional<double> XQTrendsTopicDetailViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                                 const kit::IndexPath& path)
{
    if (path.section == 0)
        return kUploadRowHeight;
    auto item = itemAt(path.row);
    if (!item)
        return 0.0;
    // A height of 0 means not measured yet. The measured value is kept in the row itself, so code
    // that changes what a trend shows has to set it back to 0 or the old height stays in use.
    if (item->detail.height != 0)
        return item->detail.height;
    // One cell outside the table is kept just for measuring and refilled for each row, which
    // spares building a cell per measurement.
    if (!heightCell_)
        heightCell_ = XQTrendsTopicDetailCell::initWithStyle(kit::TableViewCellStyle::subtitle,
                                                             XQTrendsTopicDetailCell::kHeightReuseIdentifier);
    item->detail.height = heightForPrototype(*heightCell_, kit::Object(item), topicDetailScreenWidth());
    return item->detail.height;
}

std::optional<double> XQTrendsTopicDetailViewController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    // The first section's header holds the topic texts. The 0.1 keeps the second one practically
    // flat, so the trends follow the upload rows without a visible gap.
    return section == 0 ? headerHeight_ : 0.1;
}

std::optional<double> XQTrendsTopicDetailViewController::heightForFooterInSection(kit::TableView&, int64_t)
{
    return 0.1;
}

std::shared_ptr<kit::View> XQTrendsTopicDetailViewController::viewForHeaderInSection(kit::TableView&, int64_t section)
{
    return section == 0 ? headerView() : nullptr;
}

std::shared_ptr<kit::TableViewCell> XQTrendsTopicDetailViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                             const kit::IndexPath& path)
{
    if (path.section == 0) {
        auto cell = table.dequeueReusableCellWithIdentifier(kTopicUploadCellId);
        if (!cell) {
            cell = kit::create<XQTableViewCell>(kit::TableViewCellStyle::subtitle, kTopicUploadCellId);
            cell->setSelectionStyle(kit::TableViewCellSelectionStyle::none);
            cell->setBackgroundColor(XQTheme::theme);
        }
        // The upload owns its cell, which lives on across reloads; the table's cell is just a host
        // for it. A view has one parent, so adding it here takes it out of its former host. The
        // row is checked because uploads can go while the table still asks for them.
        if (path.row < static_cast<int64_t>(uploadTrendsArray_.size()))
            cell->contentView()->addSubview(uploadTrendsArray_[static_cast<size_t>(path.row)]->cell());
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<XQTrendsTopicDetailCell>(
        table.dequeueReusableCellWithIdentifier(XQTrendsTopicDetailCell::kReuseIdentifier));
    if (!cell)
        cell = XQTrendsTopicDetailCell::initWithStyle(kit::TableViewCellStyle::subtitle,
                                                      XQTrendsTopicDetailCell::kReuseIdentifier);
    cell->fillModel(itemAt(path.row));
    cell->setDelegate(kit::sharedFrom(this));
    return cell;
}

void XQTrendsTopicDetailViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    // Upload rows do not open anything, and neither does a row without a trend.
    if (path.section != 1 || !itemAt(path.row))
        return;
    XQAnalytics::recordEvent(kTopicAnalytics, {{"version_1", "topicDetailCell"}});
    // The container receives the shared list itself, not a copy. Since rebuildTrendModelArray
    // assigns into that same list, later pages and deletions reach the container too.
    auto container = XQTrendsDetailRootViewController::initWithTrendsModel(trendModelArray_, path.row);
    container->setDelegate(kit::sharedFrom(this));
    trendsDetailRootViewController_ = container;
    push(container);
}

void XQTrendsTopicDetailViewController::push(const std::shared_ptr<kit::ViewController>& screen)
{
    if (auto navigation = navigationController(); navigation && screen)
        navigation->pushViewController(screen, true);
}

// --- Cells -------------------------------------------------------------------------------------------

void XQTrendsTopicDetailViewController::fav(ATTrendModel& trend)
{
    XQAnalytics::recordEvent(kTopicAnalytics, {{"version_1", "topicDetailFavor"}});
    // The id is copied because the trend reference may no longer be valid when the answer comes.
    // The callback finds the row again by this id.
    int32_t trendId = trend.trendId;
    // The weak pointer lets the screen be closed while the request runs; a late answer then does
    // nothing.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    XQCommonService::sharedInstance().fav(trend, view(), [weak, trendId](bool accepted) {
        auto self = std::dynamic_pointer_cast<XQTrendsTopicDetailViewController>(weak.lock());
        if (accepted || !self)
            return;
        // Refused or failed: the like goes back to what it was (the service showed the message).
        for (const auto& object : self->dataSource()->modelArray()) {
            auto item = object.as<ATTrendDetailReplyModel>();
            if (!item || item->detail.trendId != trendId)
                continue;
            // Undoing is a plain flip of the present state, which counts on the service having
            // flipped it when the tap was made. A refused like at isFav 1 and fav 5 goes back to 0
            // and 4; a refused unlike at 0 and 4 goes back to 1 and 5. The count is held at 0 or
            // above.
            bool wasLiked = item->detail.isFav != 0;
            item->detail.isFav = wasLiked ? 0 : 1;
            item->detail.fav = std::max(0, item->detail.fav + (wasLiked ? -1 : 1));
            break;
        }
        // The records got the new state right after the tap, so they have to be taken back along
        // with the row.
        self->syncLikes(true, trendId);
        self->tableView()->reloadData();
    });
    // Runs as soon as the service call returns, without waiting for the answer, so the container
    // shows the same like state as the row.
    syncLikes(true, trendId);
}

void XQTrendsTopicDetailViewController::enterMyPage(const ATUsersModel& user)
{
    XQAnalytics::recordEvent(kTopicAnalytics, {{"version_1", "topicDetailAvant"}});
    push(ScreenRouter::shared().make(XQMyPageRoute{.userId = user.userId}));
}

// --- The container -----------------------------------------------------------------------------------

void XQTrendsTopicDetailViewController::requestNextPageFormTrendDetailRootView()
{
    // Set before the request, so that requestFinished finds the flag even if the answer is there
    // at once.
    reloadTrendsDetailRootView_ = true;
    requestNextPage();
}

// The type is ignored and unionId is compared with the trend ids. The row goes first, since the
// rebuild derives the records from the rows and so drops the matching one. An unknown id changes
// no list and just reloads the table.
void XQTrendsTopicDetailViewController::deleteTrendCoterieType(int64_t, int64_t unionId)
{
    auto& list = dataSource()->modelArray();
    auto it = std::find_if(list.begin(), list.end(), [unionId](const kit::Object& object) {
        auto item = object.as<ATTrendDetailReplyModel>();
        return item && item->detail.trendId == unionId;
    });
    if (it != list.end()) {
        list.erase(it);
        rebuildTrendModelArray();
        if (trendsDetailRootViewController_)
            trendsDetailRootViewController_->setTrendsModelArray(trendModelArray_);
    }
    tableView()->reloadData();
}

void XQTrendsTopicDetailViewController::scrollToTrend(int64_t row)
{
    if (row < 0 || row >= static_cast<int64_t>(dataSource()->modelArray().size()))
        return;
    // Trends are in section 1, so the container's index serves as the row number there. The jump
    // is not animated.
    tableView()->scrollToRowAtIndexPath(kit::IndexPath::forRow(row, 1), kit::TableViewScrollPosition::top, false);
}

// --- Upload rows -------------------------------------------------------------------------------------

std::shared_ptr<XQUploadController> XQTrendsTopicDetailViewController::controllerOf(XQPublishCell& cell) const
{
    // Uploads are told apart by the address of their cell, not by content, so the caller has to
    // pass the very cell the upload owns.
    for (const auto& upload : uploadTrendsArray_) {
        if (upload->cell().get() == &cell)
            return upload;
    }
    return nullptr;
}

void XQTrendsTopicDetailViewController::removeUpload(const std::shared_ptr<XQUploadController>& controller)
{
    // The cell is taken out of its host first; otherwise the reused host could go on showing an
    // upload that has left the list. The controller passed in has to be a pointer held outside
    // uploadTrendsArray_, because std::erase moves the elements while it still compares with it.
    controller->cell()->removeFromSuperview();
    std::erase(uploadTrendsArray_, controller);
    refreshPublishTrendsUI();
}

void XQTrendsTopicDetailViewController::refresh(XQPublishCell& cell)
{
    if (auto upload = controllerOf(cell))
        upload->publish();
}

void XQTrendsTopicDetailViewController::deleteCell(XQPublishCell& cell)
{
    if (auto upload = controllerOf(cell))
        removeUpload(upload);
}

void XQTrendsTopicDetailViewController::publishCellPopShareView(XQPublishCell& cell)
{
    auto upload = controllerOf(cell);
    if (!upload)
        return;
    auto share = XQPublishShareView::sharedInstance();
    // The share view is one shared object, so this screen has to name itself delegate each time
    // before showing it.
    share->setDelegate(kit::sharedFrom(this));
    auto row = upload->cell();
    // The cell's frame is relative to the table cell that hosts it, while the share view is placed
    // by the coordinates of this screen's view, hence the conversion. A cell without a parent has
    // nothing to convert from and gives its plain frame.
    kit::Rect frame = row->superview() ? row->superview()->convertRect(row->frame(), view().get()) : row->frame();
    share->showWith(row, frame, true);
}

void XQTrendsTopicDetailViewController::publishShareViewToTarget(XQShareTarget target,
                                                                 const std::shared_ptr<XQPublishCell>& cell)
{
    if (!cell)
        return;
    if (auto upload = controllerOf(*cell))
        upload->shareThrendsToTarget(static_cast<int64_t>(target));
}

void XQTrendsTopicDetailViewController::publishShareViewHide(const std::shared_ptr<XQPublishCell>& cell)
{
    if (cell)
        cell->hide();
}

void XQTrendsTopicDetailViewController::removePublishController(const std::shared_ptr<XQUploadController>& controller,
                                                                const ATTrendModel& trend, bool onlyInsert)
{
    // With onlyInsert the new trend is put on top and the upload row stays. Without it the row is
    // removed and no trend is added, so a caller that wants both has to make two calls.
    if (onlyInsert) {
        addTrendsModel(trend);
        return;
    }
    // The share view may still be open for the row about to vanish, so it is closed before the row
    // goes.
    auto share = XQPublishShareView::sharedInstance();
    if (share->isShow())
        share->hide();
    removeUpload(controller);
}

void XQTrendsTopicDetailViewController::addTrendsModel(const ATTrendModel& trend)
{
    auto item = std::make_shared<ATTrendDetailReplyModel>();
    item->detail = trend;
    auto& list = dataSource()->modelArray();
    // The new trend goes to the front of the rows, and the rebuild then puts its record at the
    // same index. Without the rebuild every row tap would open the trend next to the one tapped.
    list.insert(list.begin(), kit::Object(item));
    rebuildTrendModelArray();
    tableView()->reloadData();
}

void XQTrendsTopicDetailViewController::refreshPublishTrendsUI()
{
    // Upload cells are detached before the reload because a host cell may come back for another
    // row. Each upload's cell is added again in cellForRowAtIndexPath.
    for (const auto& upload : uploadTrendsArray_)
        upload->cell()->removeFromSuperview();
    tableView()->reloadData();
}

// --- Header and bar ----------------------------------------------------------------------------------

std::shared_ptr<kit::Image> XQTrendsTopicDetailViewController::defaultHeaderBgImage()
{
    if (!defaultHeaderBgImage_)
        defaultHeaderBgImage_ = KQUtil::createImageWithColor(XQTheme::buttonGray);
    return defaultHeaderBgImage_;
}

// This and the getters below build their view on first call and keep it, so an answer that fills
// the titles does not depend on the header having been set up already.
std::shared_ptr<kit::View> XQTrendsTopicDetailViewController::headerView()
{
    if (!headerView_) {
        headerView_ = kit::View::create({0, 0, topicDetailScreenWidth(), headerHeight_});
        // Clear, because the banner is not part of this view: it lies in the table behind it and
        // shows through.
        headerView_->setBackgroundColor(kit::Color::clearColor());
    }
    return headerView_;
}

std::shared_ptr<kit::ImageView> XQTrendsTopicDetailViewController::headerBgImgView()
{
    if (!headerBgImgView_) {
        headerBgImgView_ = kit::ImageView::createWithImage(defaultHeaderBgImage());
        headerBgImgView_->setContentMode(kit::ContentMode::scaleAspectFill);
        // The picture fills the frame and can be larger than it, and scrolling changes the frame's
        // height; clipping keeps the excess off the rows.
        headerBgImgView_->setClipsToBounds(true);
    }
    return headerBgImgView_;
}

std::shared_ptr<kit::Label> XQTrendsTopicDetailViewController::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = genTitleLabel();
        titleLabel_->setFont(kit::Font::boldSystemFont(20));
    }
    return titleLabel_;
}

std::shared_ptr<kit::Label> XQTrendsTopicDetailViewController::introLabel()
{
    if (!introLabel_) {
        introLabel_ = genTitleLabel();
        introLabel_->setFont(kit::Font::systemFont(13));
    }
    return introLabel_;
}

std::shared_ptr<kit::Label> XQTrendsTopicDetailViewController::countLabel()
{
    if (!countLabel_) {
        countLabel_ = genTitleLabel();
        countLabel_->setFont(kit::Font::systemFont(11));
    }
    return countLabel_;
}

std::shared_ptr<kit::Label> XQTrendsTopicDetailViewController::navTitleLabel()
{
    if (!navTitleLabel_) {
        navTitleLabel_ = genTitleLabel();
        navTitleLabel_->setFont(kit::Font::boldSystemFont(20));
    }
    return navTitleLabel_;
}

std::shared_ptr<kit::Button> XQTrendsTopicDetailViewController::detailButton()
{
    if (!detailButton_) {
        detailButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        detailButton_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
        detailButton_->setContentMode(kit::ContentMode::left);
        // This screen owns the button, so a strong pointer in the action would form a cycle and
        // keep both alive.
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        detailButton_->addTarget(kit::weakAction(weak, &XQTrendsTopicDetailViewController::enterActivityDetail),
                                 kit::ControlEvents::touchUpInside);
    }
    return detailButton_;
}

std::shared_ptr<kit::ImageView> XQTrendsTopicDetailViewController::barBgImgView()
{
    if (!barBgImgView_) {
        barBgImgView_ = kit::ImageView::createWithImage(defaultHeaderBgImage());
        barBgImgView_->setContentMode(kit::ContentMode::scaleAspectFill);
        barBgImgView_->setBackgroundColor(kit::Color::clearColor());
        barBgImgView_->setClipsToBounds(true);
    }
    return barBgImgView_;
}

std::shared_ptr<kit::Button> XQTrendsTopicDetailViewController::cameraButton()
{
    if (!cameraButton_) {
        cameraButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        cameraButton_->setTitle("发话题", kit::ControlState::normal);
        cameraButton_->titleLabel()->setFont(kit::Font::boldSystemFont(12));
        cameraButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
        cameraButton_->layer().setBorderWidth(1);
        cameraButton_->layer().setBorderColor(XQTheme::theme);
        cameraButton_->layer().setCornerRadius(3);
        cameraButton_->setClipsToBounds(true);
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        cameraButton_->addTarget(kit::weakAction(weak, &XQTrendsTopicDetailViewController::cameraTaped),
                                 kit::ControlEvents::touchUpInside);
    }
    return cameraButton_;
}

void XQTrendsTopicDetailViewController::setupHeaderView()
{
    auto table = tableView();
    table->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    // With no insets the table rests at offset 0 with the header at its very top.
    // scrollViewDidScroll measures all its effects from that zero.
    table->setContentInset({});
    table->setScrollIndicatorInsets({});
    table->setContentOffset({0, 0});
    auto background = headerBgImgView();
    background->setFrame({0, 0, topicDetailScreenWidth(), headerHeight_});
    // Index 0 puts the banner behind the header and the rows. It has a plain frame and no
    // constraints, since scrollViewDidScroll sets that frame again on each step.
    table->insertSubview(background, 0);

    auto header = headerView();
    auto title = titleLabel();
    auto intro = introLabel();
    auto count = countLabel();
    auto detail = detailButton();
    for (const auto& v : std::initializer_list<std::shared_ptr<kit::View>>{title, intro, detail, count})
        header->addSubview(v);
    // The offsets grow with the header height. For h = 120, h - 64 is 56, so the count is centred
    // 56 * 3 / 14 = 12 above the header's bottom and the introduction 56 * 2 / 7 = 16 above the
    // top of the count.
    double h = headerHeight_;
    kit::makeConstraints(title, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(header).offset(30);
        make.centerX().equalTo(header);
    });
    kit::makeConstraints(count, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(header);
        make.centerY().equalTo(kit::bottomAnchor(header)).offset(-(h - 64) * 3 / 14);
    });
    kit::makeConstraints(intro, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(kit::topAnchor(count)).offset(-(h - 64) * 2 / 7);
    });
    kit::makeConstraints(detail, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(intro)).offset(kTopicIntroGap);
        make.centerY().equalTo(intro);
    });
    placeIntroduction();
    updateHeaderViewTitles();
}

// The introduction and the activity title form one line centred as a pair with a gap of 10; a
// missing text counts as width 0.
void XQTrendsTopicDetailViewController::placeIntroduction()
{
    std::string intro = topicModel_ ? topicModel_->intro : "";
    std::string activity = topicModel_ && topicModel_->activity ? topicModel_->activity->title : "";
    // On a 320-point screen with texts 100 and 90 wide, left is (320 - 190 - 10) / 2 = 60. The
    // introduction then spans 60 to 160 and the activity title 170 to 260, which leaves 60 on the
    // right as well.
    double left = (topicDetailScreenWidth() - (topicTextWidth(intro) + topicTextWidth(activity)) - kTopicIntroGap) / 2;
    // The old left constraint has to go before a new one is made; two different left offsets on
    // one label would contradict each other.
    if (introTitleConstraint_)
        introTitleConstraint_->uninstall();
    auto header = headerView();
    introTitleConstraint_ = kit::makeConstraints(introLabel(), [&](kit::ConstraintMaker& make) {
                                make.left().equalTo(header).offset(left);
                            }).front();
}

// Can be called any number of times, with or without a topic: without one the texts are emptied
// and the activity button is hidden. The line is placed last because its position depends on the
// widths of the texts just set.
void XQTrendsTopicDetailViewController::updateHeaderViewTitles()
{
    std::string title = topicModel_ ? topicModel_->title : "";
    titleLabel()->setText(title);
    navTitleLabel()->setText(title);
    introLabel()->setText(topicModel_ ? topicModel_->intro : "");
    countLabel()->setText(topicModel_ ? topicModel_->remark : "");
    bool hasActivity = topicModel_ && topicModel_->activity;
    detailButton()->setHidden(!hasActivity);
    if (hasActivity)
        detailButton()->setAttributedTitle(
            kit::AttributedString(topicModel_->activity->title, topicIntroTextAttributes()), kit::ControlState::normal);
    placeIntroduction();
}

void XQTrendsTopicDetailViewController::updateHeadViewBackground()
{
    if (!topicModel_)
        return;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto placeholder = defaultHeaderBgImage();
    // The plain picture goes in first, so the header is never blank while the banner loads and has
    // something to keep if loading fails.
    headerBgImgView()->setImage(placeholder);
    // Reduced to the header's pixels at rest (the bar, as wide and lower, needs no more), then
    // blurred: the blur's radius is in points, so the reduced copy blurs as the picture did.
    const double scale = kit::Screen::mainScreen().scale();
    const kit::DisplayBox box{topicDetailScreenWidth() * scale, headerHeight_ * scale,
                              kit::DisplayBox::Fit::aspectFill};
    kit::net::loadImageForDisplay(
        kit::net::ImageLoader::shared(), topicModel_->banner, box, kit::net::ImageLoader::none, nullptr,
        [weak](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>& error,
               kit::net::ImageCacheType cacheType, bool, const std::string&) {
            auto self = std::dynamic_pointer_cast<XQTrendsTopicDetailViewController>(weak.lock());
            if (!self || error || !image)
                return; // the default picture stays in the header and the bar
            double scale = kit::Screen::mainScreen().scale();
            // Dividing by the scale keeps the blur at 9 pixels on each screen: 4.5 points at scale
            // 2, 3 points at scale 3. A scale of 0 or less is replaced by 1 to avoid a division by
            // zero.
            auto blurred = image->applyBlur(9 / (scale > 0 ? scale : 1), kit::Color::fromWhite(0.3, 0.6), 1.0);
            if (!blurred)
                return;
            auto header = self->headerBgImgView();
            header->setImage(blurred);
            self->barBgImgView()->setImage(blurred);
            // Only a freshly loaded picture fades in. One from a cache appears at once, so coming
            // back to this screen, which runs this method again, does not make the header flicker.
            // The fade acts on the banner's alpha, not on the header view's, which scrolling
            // controls.
            if (cacheType == kit::net::ImageCacheType::none) {
                header->setAlpha(0);
                kit::ViewAnimation::animateWithDuration(0.5, [header] { header->setAlpha(1); });
            }
        });
}

void XQTrendsTopicDetailViewController::setupCustomBar()
{
    auto bar = customBar();
    view()->addSubview(bar);
    auto background = barBgImgView();
    background->setFrame(bar->bounds());
    background->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    // The picture lies directly above the bar's own background, and the button and title are added
    // after it so that they stay in front.
    bar->insertSubviewAboveSubview(background, bar->bgView());
    auto camera = cameraButton();
    auto title = navTitleLabel();
    bar->addSubview(camera);
    bar->addSubview(title);
    // At rest the bar is see-through apart from its buttons, as the header below already shows the
    // title; scrollViewDidScroll turns these layers on.
    background->setAlpha(0);
    bar->bgView()->setAlpha(0);
    bar->bgView()->setBlurTintColor(XQTheme::buttonGray);
    title->setAlpha(0); // the bar's back button already sends tapBackButton (the base screen's)
    kit::makeConstraints(title, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(bar);
        make.centerY().equalTo(bar).offset(10);
    });
    kit::makeConstraints(camera, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{50, 25});
        make.right().equalTo(bar).offset(-15);
        make.centerY().equalTo(bar).offset(10);
    });
}

void XQTrendsTopicDetailViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    XQTableViewController::scrollViewDidScroll(scrollView);
    double y = scrollView.contentOffset().y;
    double h = headerHeight_;
    double l = (h - 64) * 2 / 7;
    // The header texts fade out over the first l points. For h = 120, l is 56 * 2 / 7 = 16: full
    // at y below 1, 1 - 7.5 / 15 = 0.5 at y = 8.5, and gone beyond 16.
    double alpha = y < 1 ? 1 : (y > l ? 0 : 1 - (y - 1) / (l - 1));
    headerView()->setAlpha(alpha);
    // The two titles swap without a fade as soon as the table leaves its rest position, so they
    // are not seen together.
    titleLabel()->setAlpha(y > 0 ? 0 : 1);
    navTitleLabel()->setAlpha(y > 0 ? 1 : 0);
    // The bar gets its background once less than 64 points of the header remain on screen, which
    // for h = 120 is at y above 56.
    double barAlpha = y > h - 64 ? 1 : 0;
    customBar()->bgView()->setAlpha(barAlpha);
    barBgImgView()->setAlpha(barAlpha);
    if (y < h) {
        auto background = headerBgImgView();
        kit::Rect frame = background->frame();
        // The banner's top follows the visible top while its bottom stays at h. With h = 120,
        // pulling down to y = -30 gives a height of 150, so the picture grows into the gap; at y =
        // 40 it shrinks to 80. From y = h on the frame is left alone, as the height would be zero
        // or negative.
        background->setFrame({frame.origin.x, y, frame.size.width, h - y});
    }
}

void XQTrendsTopicDetailViewController::enterActivityDetail()
{
    XQAnalytics::recordEvent(kTopicAnalytics, {{"version_1", "eventDetail"}});
    if (!topicModel_ || !topicModel_->activity)
        return;
    const ATTopicsActivityModel& activity = *topicModel_->activity;
    // The kinds but the web page name their item by its id: a value that is no exact id opens nothing.
    const auto exact = exactDecimalId(activity.unionId);
    // For type 3 unionId holds an address, so failing to parse as a number is expected there. For
    // the other types "12" opens item 12, while a text that is no exact id ends here.
    if (!exact && activity.typeId != 3)
        return;
    // The fallback 0 can only arise for type 3, which does not use the id.
    const int64_t id = exact.value_or(0);
    auto& router = ScreenRouter::shared();
    switch (activity.typeId) {
    case 0: push(router.make(XQNewsContentRoute{.newsId = id})); break;
    case 1: push(XQTrendsDetailViewController::initWithTrendsId(id)); break;
    case 2: push(router.make(XQMyPageRoute{.userId = id})); break;
    case 3:
        // Only web addresses open in the in-app browser.
        if (topicDetailIsWebAddress(activity.unionId))
            push(XQWebViewController::makeWithUrl(activity.unionId, " "));
        break;
    default: break;
    }
}

void XQTrendsTopicDetailViewController::tapBackButton()
{
    // Recorded before the base class acts, since that call may close the screen.
    XQAnalytics::recordEvent(kTopicAnalytics, {{"version_1", "back"}});
    XQTableViewController::tapBackButton();
}
