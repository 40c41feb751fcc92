/*
 * Runs the settings screen: a table of fixed rows that open other screens, clear the cache or log
 * out. Section and row numbers tie the table methods together, so the row counts, the cells and
 * the tap handler must agree. The cache size is measured in the background as the view loads and
 * comes back to the main thread through sizeMeasured. Clearing may be asked for before that;
 * waitingForClearCache_ and calculateSizeFinished_ then carry the request over until the size is
 * known. Logging out goes through an alert, whose answer arrives in clickedButtonAtIndex.
 */
#include "Controller/Me/XQSettingViewController.h"

#include <cstdio>

#include "Controller/Base/XQDotService.h"
#include "Controller/Base/XQNumCell.h"
#include "Controller/Me/XQAboutViewController.h"
#include "Controller/Me/XQClearCacheView.h"
#include "Controller/Me/XQHelpViewController.h"
#include "Controller/Me/XQRestrictionsViewController.h"
#include "Controller/Me/XQUpdateAPPController.h"
#include "Model/Routes/AccountRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Util/IM/XQChatManager.h"
#include "api/AppSettings.h"
#include "api/users/ATUsersLogoutFacade.h"
#include "core/AppDelegate.h"
#include "core/KQUserManager.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/store/ObjectCache.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"

namespace {

constexpr kit::Color kSettingBackground = kit::Color::fromRGB255(245, 245, 249);
constexpr kit::Color kSettingSeparator = kit::Color::fromRGB255(235, 235, 240);

// Files the action under the key "version_1" of one shared event, so the rows differ by value and
// not by event name.
void recordSettingAction(const char* action)
{
    XQAnalytics::recordEvent("settingDetail", {{"version_1", action}});
}

// Gives two decimals, so 3.5 becomes "3.50M"; snprintf cuts the text to the buffer, so a huge
// value cannot write past it.
std::string settingSizeText(float megabytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2fM", static_cast<double>(megabytes));
    return text;
}

// The object cache's database and its log (where the records live), in megabytes.
float settingObjectCacheSize(const std::string& database)
{
    float total = 0;
    // The "-wal" file is SQLite's write-ahead log, which can hold data not yet moved into the main
    // file. A database of 3145728 bytes with a log of 1048576 bytes gives 3 + 1 = 4.
    for (const auto& path : {database, database + "-wal"})
        total += static_cast<float>(static_cast<double>(KQUtil::fileSizeAtPath(path)) / 1048576.0);
    return total;
}

// Builds a new cell on each call instead of dequeuing one, so no state is carried over from
// another row.
std::shared_ptr<kit::TableViewCell> settingCell(const std::string& text, bool disclosure = true)
{
    auto cell = kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "");
    cell->textLabel()->setText(text);
    cell->textLabel()->setFont(kit::Font::systemFont(17));
    if (disclosure)
        cell->setAccessoryType(kit::TableViewCellAccessoryType::disclosureIndicator);
    return cell;
}

} // namespace

std::shared_ptr<XQSettingViewController> XQSettingViewController::init()
{
    return kit::create<XQSettingViewController>();
}

void XQSettingViewController::registerScreens()
{
    ScreenRouter::shared().registerRoute<XQSettingRoute>([](const XQSettingRoute&) { return init(); });
}

std::string XQSettingViewController::reviewPageUrl()
{
    return "https://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=" +
           AppSettings::shared().value("appStoreId") + "&pageNumber=0&sortOrdering=2&type=Purple+Software&mt=8";
}

std::shared_ptr<kit::TableView> XQSettingViewController::tableView()
{
    if (tableView_)
        return tableView_;
    tableView_ = kit::TableView::create(view()->bounds(), kit::TableViewStyle::grouped);
    tableView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    // Needs a shared_ptr that already owns the screen, so tableView() must not be called from the
    // constructor. The table gets weak pointers because the screen owns the table, and strong ones
    // would form a cycle.
    auto self = kit::sharedFrom(this);
    tableView_->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    tableView_->setBackgroundColor(kSettingBackground);
    tableView_->setSeparatorColor(kSettingSeparator);
    tableView_->setContentInset({XQTheme::navigationBarHeight, 0, 0, 0});
    tableView_->setScrollIndicatorInsets({XQTheme::navigationBarHeight, 0, 0, 0});
    // Matches the top inset, so the table starts with its first row just below the bar: for a bar
    // 64 high the offset is -64.
    tableView_->setContentOffset({0, -XQTheme::navigationBarHeight});
    return tableView_;
}

std::shared_ptr<XQClearCacheView> XQSettingViewController::clearCacheView()
{
    // One view is kept for the whole life of the screen, because showing, refreshing and hiding it
    // happen in separate calls that must reach the same object.
    if (!clearCacheView_)
        clearCacheView_ = XQClearCacheView::init();
    return clearCacheView_;
}

void XQSettingViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->addSubview(tableView());
    setupBasicStyle();
}

void XQSettingViewController::setupBasicStyle()
{
    setTitle("设置");
    // Placeholder for the cache row, shown until sizeMeasured puts the measured text in its place.
    cacheSize_ = "正在计算...";
    setAutomaticallyAdjustsScrollViewInsets(true);
    calculateCacheSize();
}

void XQSettingViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    // Runs on each return to the screen too, so the number of rows in section 3 and the red dot
    // for a new version are read afresh.
    tableView()->reloadData();
}

void XQSettingViewController::tapBackButton()
{
    recordSettingAction("back");
    XQViewController::tapBackButton();
}

void XQSettingViewController::calculateCacheSize()
{
    // Walking the folders can take long, so it is done off the main thread. The block holds the
    // screen weakly and touches it just in the inner main-thread block; if the screen is gone by
    // then, the result is dropped.
    std::weak_ptr<XQSettingViewController> weak = kit::sharedFrom(this);
    std::string database = kit::store::ObjectCache::shared().path();
    std::string home = kit::files::documentsFolder();
    kit::dispatch::async([weak, database] {
        float total = KQUtil::folderSizeAtPath(XQClearCacheView::warpFolder()) + settingObjectCacheSize(database) +
                      KQUtil::folderSizeAtPath(XQClearCacheView::videoFolder()) +
                      KQUtil::folderSizeAtPath(KQUtil::imageCachePath()) +
                      KQUtil::folderSizeAtPath(KQUtil::imageCachePathDefault());
        // The text is formatted in the capture, still on the background thread, and so the main
        // thread receives a finished string.
        kit::dispatch::main([weak, size = settingSizeText(total)] {
            if (auto self = weak.lock())
                self->sizeMeasured(size);
        });
    });
}

void XQSettingViewController::sizeMeasured(const std::string& size)
{
    cacheSize_ = size;
    // Must be set before showClearCacheView is called below, or that method would take its waiting
    // branch again and the clearing would not start.
    calculateSizeFinished_ = true;
    tableView()->reloadData();
    if (waitingForClearCache_)
        showClearCacheView();
}

// Entered from a tap on the cache row and again from sizeMeasured. If the size is not known yet,
// the view opens without it, the wait is noted and the method returns; the second entry then
// updates the open view and goes on to the clearing. If the size is known at the tap, the view
// opens with it and the clearing follows at once.
void XQSettingViewController::showClearCacheView()
{
    if (!calculateSizeFinished_) {
        clearCacheView()->showWithoutCacheSize();
        waitingForClearCache_ = true;
        return;
    }
    // The flag is still true when the call comes from sizeMeasured, which means the view is
    // already on screen and needs a refresh, not a second showing.
    if (!waitingForClearCache_)
        clearCacheView()->showWithCacheSize(cacheSize_);
    else
        clearCacheView()->refreshCacheSize(cacheSize_);
    beginClearCache();
}

void XQSettingViewController::beginClearCache()
{
    std::weak_ptr<XQSettingViewController> weak = kit::sharedFrom(this);
    clearCacheView()->clearCacheOnCompletion([weak](bool success) {
        auto self = weak.lock();
        if (!self)
            return;
        if (success) {
            // Written directly, without measuring the folders again; after a failure the old size
            // stays in the row.
            self->cacheSize_ = "0.00M";
            self->tableView()->reloadData();
        }
        // Reset after success and failure alike, so that the next tap opens the view again instead
        // of refreshing a hidden one.
        self->waitingForClearCache_ = false;
        // The delay leaves the outcome visible for a moment. Capturing the weak pointer, not self,
        // lets the screen go away meanwhile. The failure text comes after hide(), when the view no
        // longer covers it.
        kit::dispatch::after(1.5, [weak, success] {
            auto later = weak.lock();
            if (!later)
                return;
            later->clearCacheView()->hide();
            if (!success)
                KQUtil::showText("清除缓存失败", later->view());
        });
    });
}

void XQSettingViewController::push(std::shared_ptr<kit::ViewController> screen)
{
    // A null screen, such as a route the router could not make, or the lack of a navigation
    // controller turns the tap into a no-op.
    if (screen && navigationController())
        navigationController()->pushViewController(std::move(screen), true);
}

void XQSettingViewController::clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex)
{
    // Index 0 is the cancel button and 1 the confirm button, in the order they are given to the
    // alert; the tag ties the answer to the logout question.
    if (alertView.tag() == kLogoutAlertTag && buttonIndex == 1)
        logout();
}

void XQSettingViewController::logout()
{
    // The token is read first, because the local logout below ends the session it belongs to. With
    // no user, an empty optional is passed.
    auto user = KQUserManager::sharedInstance().loginUser();
    ATUsersLogoutFacade().logoutloginToken(user ? std::optional<std::string>(user->token) : std::nullopt,
                                           [](std::shared_ptr<ATUsersLogoutResult>, std::optional<kit::Error>,
                                              kit::LazyJson) {});
    XQChatManager::sharedInstance().closeLink();
    KQUserManager::sharedInstance().logout();
    if (auto delegate = AppDelegate::shared())
        delegate->showGuestView(true, false);
}

// --- Table ------------------------------------------------------------------------------------------

int64_t XQSettingViewController::numberOfSectionsInTableView(kit::TableView&)
{
    // Sections 0 to 3 have their own cases in the switches below; section 4, the logout row, is
    // handled by default.
    return 5;
}

int64_t XQSettingViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    if (section == 2)
        return 3;
    // While appStoreVerify() is true the update row is left out, so row 1 of this section is not
    // asked for and cannot be tapped.
    if (section == 3)
        return XQDefaultModel::sharedInstance().appStoreVerify() ? 1 : 2;
    return 1;
}

std::optional<double> XQSettingViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return 43;
}

std::optional<double> XQSettingViewController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    return section == 0 ? 15 : 2.5;
}

std::shared_ptr<kit::TableViewCell> XQSettingViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                   const kit::IndexPath& path)
{
    // didSelectRowAtIndexPath switches on the same numbers; a row moved here has to be moved there
    // and in the row counts as well.
    switch (path.section) {
    case 0: return settingCell("帐号与安全");
    case 1: return settingCell("黑名单");
    case 2: {
        if (path.row == 0)
            return settingCell("去评分");
        if (path.row == 1)
            return settingCell("意见反馈");
        // The value1 style has a detail label beside the title, which the size text needs; the
        // text is taken from cacheSize_ at each reload.
        auto cell = kit::create<kit::TableViewCell>(kit::TableViewCellStyle::value1, "XQSettingViewCell");
        cell->textLabel()->setText("清理缓存");
        cell->textLabel()->setFont(kit::Font::systemFont(17));
        cell->detailTextLabel()->setText(cacheSize_);
        cell->setAccessoryType(kit::TableViewCellAccessoryType::disclosureIndicator);
        return cell;
    }
    case 3: {
        if (path.row == 0)
            return settingCell("关于");
        // This cell may be a reused one, so its title, font, arrow and red dot are set on every
        // pass.
        auto cell = table.dequeueOrMake<XQNumCell>(XQNumCell::kReuseIdentifier, kit::TableViewCellStyle::defaultStyle);
        cell->textLabel()->setText("更新");
        cell->textLabel()->setFont(kit::Font::systemFont(17));
        cell->setAccessoryType(kit::TableViewCellAccessoryType::disclosureIndicator);
        cell->openRedDotForNewVersion();
        return cell;
    }
    default: {
        auto cell = kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "");
        auto label = kit::Label::create(cell->contentView()->bounds());
        // The label grows with the content view, so the centred text stays in the middle when the
        // cell gets its final width.
        label->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
        label->setText("退出登录");
        label->setFont(kit::Font::systemFont(17));
        label->setTextAlignment(kit::TextAlignment::center);
        cell->contentView()->addSubview(label);
        return cell;
    }
    }
}

void XQSettingViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    // Clears the highlight at once, so the row is not still selected when the user comes back from
    // the pushed screen.
    table.deselectRowAtIndexPath(path, true);
    switch (path.section) {
    case 0:
        recordSettingAction("acount");
        push(ScreenRouter::shared().make(XQAccountSecurityRoute{}));
        return;
    case 1:
        XQAnalytics::recordEventVersion2Value("settingDetail", "limit");
        push(XQRestrictionsViewController::initWithStyle(kit::TableViewStyle::grouped));
        return;
    case 2:
        if (path.row == 0) {
            recordSettingAction("score");
            kit::Application::sharedApplication().openURL(reviewPageUrl());
        } else if (path.row == 1) {
            recordSettingAction("advice");
            push(XQHelpViewController::init());
        } else {
            recordSettingAction("recycle");
            showClearCacheView();
        }
        return;
    case 3:
        if (path.row == 0) {
            recordSettingAction("about");
            push(XQAboutViewController::init());
            return;
        }
        // Hides the update dot as soon as the row is tapped; the reload in viewWillAppear then
        // sets up the row again on return.
        XQDotService::sharedInstance().hiddenUpdateVersion(XQNumCell::kUpdateDotKey);
        recordSettingAction("update");
        push(XQUpdateAPPController::init());
        return;
    default: {
        recordSettingAction("logout");
        auto alert = kit::AlertView::makeWithTitle(std::string(""), std::string("确定要退出登录吗？"),
                                                   std::static_pointer_cast<kit::AlertViewDelegate>(kit::sharedFrom(this)),
                                                   std::string("取消"), {"确定"});
        // Set before the alert is shown, since clickedButtonAtIndex ignores an alert without this
        // tag.
        alert->setTag(kLogoutAlertTag);
        alert->show();
        return;
    }
    }
}
