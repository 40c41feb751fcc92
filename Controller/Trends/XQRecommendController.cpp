/*
 * Lists recommended members page by page, keeps a follow mark on each one, and sends the ids still
 * marked when the user confirms. parseResultList turns each server page into shared row models,
 * which the table callbacks read back through rowAt. The cells report taps through their delegate,
 * and setFollow writes the change to those same models, so the selection lives in the models and
 * survives cell reuse. confirmButtonTaped collects the ids from there, and the answer to its
 * request ends in confirmAnswered, which leaves the screen only on acceptance.
 */
#include "Controller/Trends/XQRecommendController.h"

#include "Model/Routes/BrowserRoutes.h"
#include "api/users/ATUsersAddFollowsFacade.h"
#include "api/users/ATUsersRecommendUserFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/net/Error.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace {

// Used for both the height reported to the table and the header view's own frame, which have to
// agree.
constexpr double kRecommendHeaderHeight = 37;
// Serves as the key in offscreenCells() and as the identifier of the one cell used only to measure
// row heights.
constexpr const char* kRecommendMeasureId = "XQRecommendCellForHeight";

} // namespace

std::shared_ptr<XQRecommendController> XQRecommendController::init()
{
    return kit::create<XQRecommendController>();
}

XQRecommendController::XQRecommendController() = default;

void XQRecommendController::viewDidLoad()
{
    // The base screen turns the swipe-back gesture off whenever the screen appears.
    setIsSweepBackDisabled(true);
    XQTableViewController::viewDidLoad();
    setTitle("关注感兴趣的人");
    navigationItem().setLeftBarButtonItems({});
    navigationItem().setHidesBackButton(true);
    // The button belongs to this screen's own navigation item, so a strong reference in its action
    // would keep the screen alive.
    std::weak_ptr<XQRecommendController> weak = kit::sharedFrom(this);
    auto done = kit::BarButtonItem::makeWithTitle("完成", kit::BarButtonItem::Style::done,
                                                  kit::weakAction(weak, &XQRecommendController::confirmButtonTaped));
    done->setTintColor(XQTheme::theme);
    navigationItem().setRightBarButtonItem(done);
    // Has to come before requestFirstPage(), which relies on the registered facade and result
    // type. The empty object means no extra request parameters.
    registerPageationMethodClass<ATUsersRecommendUserFacade, ATUsersRecommendUserResult>(kit::Json::object());
    requestFirstPage();
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
}

void XQRecommendController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::defaultStyle, animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    // The bar was made translucent in viewDidLoad and lies over the table, so the top inset makes
    // the rows start below it.
    KQUtil::change(tableView(), kit::EdgeInsets{64, 0, 0, 0});
}

// Gives one row model per member of the page, or no rows when the result is of another type. The
// loop copies each member, so changing the mark leaves the page object as it arrived.
std::vector<kit::Object> XQRecommendController::parseResultList(const kit::Object& result)
{
    auto page = result.as<ATUsersRecommendUserResult>();
    if (!page)
        return {};
    std::vector<kit::Object> rows;
    for (auto member : page->data.list) {
        // Replaces whatever follow state the server sent, so confirming without touching a row
        // sends the id of every loaded member.
        member.isFollow = 1;
        rows.emplace_back(std::make_shared<ATRecommendUserModel>(std::move(member)));
    }
    return rows;
}

size_t XQRecommendController::rowCount()
{
    return dataSource()->modelArray().size();
}

// Returns null for a row outside the loaded list, and callers rely on that instead of checking the
// range themselves. The sign is tested before the cast to size_t, which would turn -1 into a huge
// index.
std::shared_ptr<ATRecommendUserModel> XQRecommendController::rowAt(int64_t row)
{
    const auto& rows = dataSource()->modelArray();
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return nullptr;
    return rows[static_cast<size_t>(row)].as<ATRecommendUserModel>();
}

int64_t XQRecommendController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(rowCount());
}

std::shared_ptr<kit::TableViewCell> XQRecommendController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                 const kit::IndexPath& indexPath)
{
    auto member = rowAt(indexPath.row);
    // The table needs a cell for each row it asks about, so a row without a model gets a blank
    // one.
    if (!member)
        return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "");
    auto cell = std::dynamic_pointer_cast<XQRecommendCell>(
        tableView.dequeueReusableCellWithIdentifier(XQRecommendCell::kReuseIdentifier));
    if (!cell) {
        cell = XQRecommendCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, XQRecommendCell::kReuseIdentifier);
        // Set once at creation, since a reused cell keeps its delegate. It is weak because the
        // screen owns the table and its cells.
        cell->setDelegate(std::weak_ptr<XQRecommendCellDelegate>(kit::sharedFrom(this)));
    }
    cell->fillModel(member);
    return cell;
}

std::optional<double> XQRecommendController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    auto member = rowAt(indexPath.row);
    if (!member)
        return 0.0;
    // The height is cached in the model and 0 means not yet measured, so a row is normally laid
    // out offscreen once. Code that changes a member's content must set height back to 0, or the
    // old height stays in use.
    if (member->height == 0) {
        auto& measuring = offscreenCells()[kRecommendMeasureId];
        if (!measuring)
            measuring = XQRecommendCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kRecommendMeasureId);
        auto cell = std::static_pointer_cast<XQRecommendCell>(measuring);
        member->height = heightForPrototype(*cell, kit::Object(member), kit::Screen::mainScreen().bounds().size.width);
    }
    return member->height;
}

std::optional<double> XQRecommendController::heightForHeaderInSection(kit::TableView&, int64_t)
{
    return kRecommendHeaderHeight;
}

std::shared_ptr<kit::View> XQRecommendController::viewForHeaderInSection(kit::TableView&, int64_t)
{
    double width = kit::Screen::mainScreen().bounds().size.width;
    auto header = kit::View::create({0, 0, width, kRecommendHeaderHeight});
    header->setBackgroundColor(XQTheme::background);
    auto label = kit::Label::create();
    label->setFrame({15, 3, width, kRecommendHeaderHeight});
    label->setFont(kit::Font::systemFont(12));
    label->setTextColor(XQTheme::sectionHeaderText);
    label->setText("关注选中的人");
    header->addSubview(label);
    return header;
}

// --- Ticks and pictures -------------------------------------------------------------------------------

void XQRecommendController::setFollow(int32_t userId, int32_t value)
{
    // The scan goes on after a match, so a member who appears on two pages has both rows changed.
    // The table is not reloaded here.
    for (const auto& object : dataSource()->modelArray()) {
        if (auto member = object.as<ATRecommendUserModel>(); member && member->userInfo.userId == userId)
            member->isFollow = value;
    }
}

// Only marks the member locally; nothing reaches the server until the user confirms.
void XQRecommendController::addUserId(int32_t userId)
{
    XQAnalytics::recordEvent("interested", {{"version_1", "follow"}});
    setFollow(userId, 1);
}

void XQRecommendController::delUserId(int32_t userId)
{
    XQAnalytics::recordEvent("interested", {{"version_1", "follow"}});
    setFollow(userId, 0);
}

// Does nothing when the router gives no browser or the screen is in no navigation controller.
void XQRecommendController::presentBrowser(const XQPhotoBrowserRoute& route)
{
    auto browser = ScreenRouter::shared().make(route);
    if (auto navigation = navigationController(); navigation && browser)
        navigation->presentViewController(browser, true);
}

void XQRecommendController::showUserIcon(const std::string& url)
{
    XQAnalytics::recordEvent("interested", {{"version_1", "avatar"}});
    presentBrowser({.photoURLs = {url},
                    .sizeFixed = 2,
                    .displayDoneButton = false,
                    .displayActionButton = true,
                    .displayCounterLabel = true,
                    .displayArrowButton = false,
                    .usePopAnimation = true});
}

void XQRecommendController::showImages(const std::vector<std::string>& urls, int32_t index)
{
    XQAnalytics::recordEvent("interested", {{"version_1", "photo"}});
    // Route fields not named here, such as sizeFixed, keep their defaults. The index makes the
    // browser open at the picture asked for.
    presentBrowser({.photoURLs = urls,
                    .displayDoneButton = false,
                    .displayActionButton = true,
                    .displayCounterLabel = true,
                    .usePopAnimation = true,
                    .initialPageIndex = index});
}

// --- Confirming ----------------------------------------------------------------------------------------

void XQRecommendController::confirmButtonTaped()
{
    XQAnalytics::recordEvent("interested", {{"version_1", "complete"}});
    // Rebuilt on each tap from the current marks, walking from the last row to the first: rows 11
    // (marked), 12 (unmarked) and 13 (marked) give "13", "11". An empty selection is sent too,
    // because only an accepted answer leaves the screen.
    userIdArray_.clear();
    const auto& rows = dataSource()->modelArray();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (auto member = it->as<ATRecommendUserModel>(); member && member->isFollow != 0)
            userIdArray_.push_back(std::to_string(member->userInfo.userId));
    }
    // A second tap while a request runs sends nothing; confirmAnswered clears the flag.
    if (confirming_)
        return;
    confirming_ = true;
    KQUtil::showHud(view());
    // The callback holds the screen weakly, so an answer arriving after the screen is gone is
    // dropped. It holds the facade strongly to keep it alive until the answer comes.
    std::weak_ptr<XQRecommendController> weak = kit::sharedFrom(this);
    auto facade = std::make_shared<ATUsersAddFollowsFacade>();
    facade->addFollowsgoodsIds(std::nullopt, userIdArray_,
                               [weak, facade](std::shared_ptr<ATUsersAddFollowsResult> result,
                                              std::optional<kit::Error> error, std::shared_ptr<const kit::Json>) {
                                   auto self = weak.lock();
                                   if (!self)
                                       return;
                                   // The result is tested before the error: any status other than
                                   // 200 counts as a refusal and passes on the server's text,
                                   // while a timeout passes on its own description.
                                   if (result && result->status == 200)
                                       self->confirmAnswered(true, "");
                                   else if (result)
                                       self->confirmAnswered(false, result->msg);
                                   else if (error && error->code == kit::net::kURLErrorTimedOut)
                                       self->confirmAnswered(false, error->localizedDescription());
                                   else
                                       self->confirmAnswered(false, ""); // the request client has shown the failure
                               });
}

// The flag and the HUD are cleared before the outcome is looked at, so the user can confirm again
// after a refusal. An empty message means there is nothing to show.
void XQRecommendController::confirmAnswered(bool accepted, const std::string& message)
{
    confirming_ = false;
    KQUtil::hideHud(view());
    if (!accepted) {
        if (!message.empty())
            KQUtil::showText(message, view());
        return;
    }
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
