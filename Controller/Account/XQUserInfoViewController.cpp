/*
 * Lists a member's profile in a four-section grouped table and turns each tap into an editor, a
 * photo sheet, a picture viewer or the invite code page. The rows are drawn from userInfo_, a copy
 * of the cached profile that is renewed before each appearance, so what an editor wrote to the
 * cache shows on the way back. Section numbers tie the row counts, cells, heights and taps
 * together: 0 avatar, 1 nickname and sex, 2 signature, 3 invite code. A change to one of these
 * methods has to be matched in the others. Building the avatar cell also fills headerImage_, which
 * the invite code page receives later.
 */
#include "Controller/Account/XQUserInfoViewController.h"

#include "Model/Routes/BrowserRoutes.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

#include "Model/Routes/MeRoutes.h"
#include "core/KQUserManager.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "Controller/Account/XQAccountForm.h"
#include "Controller/Account/XQModifyProfileControllers.h"
#include "ui/XQActionSheetView.h"

XQUserInfoViewController::XQUserInfoViewController() = default;

void XQUserInfoViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("用户详情");
    auto table = tableView();
    table->setFrame(view()->bounds());
    table->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    view()->addSubview(table);
    XQAccountForm::insetBelowNavigationBar(*this, *table);
    userInfo_ = KQUserManager::sharedInstance().getUserInfo();
}

void XQUserInfoViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    // The copy is renewed before the reload because the cells are filled from it; in the other
    // order the table would draw the previous profile.
    userInfo_ = KQUserManager::sharedInstance().getUserInfo();
    tableView()->reloadData();
}

// Builds the table on the first call and returns the same one afterwards, so a caller that asks
// before the view has loaded gets the table viewDidLoad later adds.
std::shared_ptr<kit::TableView> XQUserInfoViewController::tableView()
{
    if (tableView_)
        return tableView_;
    tableView_ = kit::TableView::create({}, kit::TableViewStyle::grouped);
    // The controller must already be owned by a shared pointer here, so the constructor cannot
    // call this. The table gets weak references because the controller owns it; strong ones would
    // form a cycle that keeps both alive.
    auto self = kit::sharedFrom(this);
    tableView_->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    tableView_->setSeparatorColor(XQTheme::line);
    tableView_->setBackgroundColor(XQTheme::background);
    return tableView_;
}

int64_t XQUserInfoViewController::numberOfSectionsInTableView(kit::TableView&)
{
    return 4;
}

int64_t XQUserInfoViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    return section == 1 ? 2 : 1;
}

std::shared_ptr<kit::TableViewCell> XQUserInfoViewController::cellForRowAtIndexPath(kit::TableView&,
                                                                                    const kit::IndexPath& indexPath)
{
    auto self = kit::sharedFrom(this);
    if (indexPath.section == 0) {
        auto cell = kit::create<XQUserInfoIconCell>("XQUserInfoIconCell");
        cell->setDelegate(std::weak_ptr<XQUserInfoIconCellDelegate>(self));
        cell->fillModel(userInfo_);
        cell->setAccessoryType(kit::TableViewCellAccessoryType::disclosureIndicator);
        // Taken after fillModel, so it is the image the icon view holds at that moment. Each
        // rebuild of this cell replaces it, and it stays null until the first one is built.
        headerImage_ = cell->userIconView()->image();
        return cell;
    }
    if (indexPath.section == 2) {
        auto cell = kit::create<XQUserInfoIdiographCell>("XQUserInfoIdiographCell");
        cell->fillModel(userInfo_.idiograph);
        cell->setAccessoryType(kit::TableViewCellAccessoryType::disclosureIndicator);
        return cell;
    }
    auto cell = kit::create<kit::TableViewCell>(kit::TableViewCellStyle::value1, "uerInfoIconCell");
    cell->textLabel()->setFont(kit::Font::systemFont(16));
    cell->detailTextLabel()->setFont(kit::Font::systemFont(14));
    cell->detailTextLabel()->setTextColor(XQTheme::lightGrayText);
    if (indexPath.section == 3) {
        cell->textLabel()->setText("我的邀请码");
        cell->detailTextLabel()->setText(userInfo_.code);
        // The row shows no highlight but still gets the arrow below, and its tap is handled by the
        // default case of didSelectRowAtIndexPath.
        cell->setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    } else if (indexPath.row == 0) {
        cell->textLabel()->setText("昵称");
        cell->detailTextLabel()->setText(userInfo_.userName);
    } else {
        cell->textLabel()->setText("性别");
        // The test is on 1 alone, so 2 and any other number read 女.
        cell->detailTextLabel()->setText(userInfo_.sex == 1 ? "男" : "女");
    }
    cell->setAccessoryType(kit::TableViewCellAccessoryType::disclosureIndicator);
    return cell;
}

std::optional<double> XQUserInfoViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                        const kit::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return 90.0;
    if (indexPath.section != 2)
        return 43.0;
    if (height_ == 0) {
        // A cell made only for measuring: it never enters the table, and its idiograph() returns
        // the height for the text it is given.
        auto sizing = kit::create<XQUserInfoIdiographCell>("XQUserInfoIdiographCellForHeight");
        height_ = sizing->idiograph(userInfo_.idiograph);
    }
    return height_;
}

std::optional<double> XQUserInfoViewController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    // With the 0.01 footers, the gap between two sections comes to 20.01 points, while the first
    // section starts almost at the top.
    return section == 0 ? 0.01 : 20.0;
}

std::optional<double> XQUserInfoViewController::heightForFooterInSection(kit::TableView&, int64_t)
{
    return 0.01;
}

void XQUserInfoViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto nav = navigationController();
    // Events are recorded before the navigation controller is checked, so a tap counts even when
    // there is nothing to push onto.
    auto record = [](const char* value) { XQAnalytics::recordEvent("myDetail", {{"version_1", value}}); };
    switch (indexPath.section) {
    // The avatar's event is recorded inside openPhotoSheet, since showUserIcon can lead there as
    // well.
    case 0: openPhotoSheet(); return;
    case 1:
        record(indexPath.row == 0 ? "nickname" : "sex");
        if (nav) {
            if (indexPath.row == 0)
                nav->pushViewController(kit::create<XQModifyUserNameController>(), true);
            else
                nav->pushViewController(kit::create<XQModifySexController>(), true);
        }
        return;
    case 2:
        record("intro");
        if (nav)
            nav->pushViewController(kit::create<XQModifyIdiographController>(), true);
        return;
    // With four sections this is section 3, the invite code.
    default:
        record("code");
        openInviteCode();
        return;
    }
}

// The member's invite code page, with the avatar this screen shows for the shares.
void XQUserInfoViewController::openInviteCode()
{
    XQInviteCodeRoute route;
    route.inviteCode = userInfo_.code;
    route.userName = userInfo_.userName;
    auto page = ScreenRouter::shared().make(route);
    // The cast hands over the image without naming the page's class. A page that does not take
    // one, or a null page, gives a null target and the step is skipped; the image goes in before
    // the push.
    if (auto target = std::dynamic_pointer_cast<XQInviteCodeImageTarget>(page))
        target->setHeaderImage(headerImage_);
    if (auto nav = navigationController(); nav && page)
        nav->pushViewController(page, true);
}

// The avatar row: the sheet that takes a new avatar (a photo or one from the album).
void XQUserInfoViewController::openPhotoSheet()
{
    XQAnalytics::recordEvent("myDetail", {{"version_1", "avatar"}});
    // Each opening makes a new sheet, and the member lets go of the one before.
    actionSheetView_ = kit::create<XQActionSheetView>();
    actionSheetView_->configShareWithStyle(XQActionSheetStyle::avatarSource, shared_from_this());
}

// The avatar picture: the full-screen photo browser over the avatar where the program has one;
// until then the tap does what the row does, so it is never dead.
void XQUserInfoViewController::showUserIcon()
{
    auto& router = ScreenRouter::shared();
    // The router is asked first, so the fallback is chosen before any browser is built.
    if (!router.canMake(XQPhotoBrowserRoute::className)) {
        openPhotoSheet();
        return;
    }
    auto browser = router.make(XQPhotoBrowserRoute{.photoURLs = {userInfo_.icon},
                                                   .sizeFixed = 2,
                                                   .displayDoneButton = false,
                                                   .displayActionButton = true,
                                                   .displayCounterLabel = true,
                                                   .displayArrowButton = false,
                                                   .usePopAnimation = true});
    // The browser is presented over the screen, unlike the editors, which are pushed.
    if (auto nav = navigationController(); nav && browser)
        nav->presentViewController(browser, true);
}
