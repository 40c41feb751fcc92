/*
 * Presents the sign-in methods as a two-section table: mobile number and password first, social
 * accounts second. The table callbacks work from local copies of the profile and the bindings,
 * which updateData takes from KQUserManager. Whether the profile holds a mobile number decides the
 * rows, heights, cells and taps of the first section, so those callbacks must use the same test.
 * Binding taps arrive through the cell delegate, go out to XQSocialManager, and a changed binding
 * list comes back through a hook that reloads the table.
 */
#include "Controller/Account/XQAccountSecurityController.h"

#include "Controller/Base/XQNumCell.h"

#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"

#include "core/KQUserManager.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "Controller/Account/XQChangeMobileViewController.h"
#include "Controller/Account/XQModifyPasswordViewController.h"
#include "Model/Routes/LoginRoutes.h"
#include "core/ScreenRouter.h"
#include "Tools/LoginGate/XQSocialManager.h"

namespace {

constexpr kit::Color kTableBackground = XQTheme::background;
constexpr kit::Color kSeparator = XQTheme::line;

// Returns a reference to the one static slot, so that creation, the binding hook and the test
// reset all see the same pointer.
std::shared_ptr<XQAccountSecurityController>& accountSecuritySlot()
{
    static std::shared_ptr<XQAccountSecurityController> instance;
    return instance;
}

struct SocialRow {
    const char* icon;
    const char* name;
    const char* type;
};
// The row index of section 1 picks directly from this array. Adding or removing an entry also
// means changing the row count of 3 in numberOfRowsInSection and the upper bound of 2 in
// cellForRowAtIndexPath. The type strings are compared with those of the bindings in isUnion.
constexpr SocialRow kSocialRows[] = {
    {"share_weixin1_highlight", "微信帐号", "weixin"},
    {"share_qq1_highlight", "QQ帐号", "qq"},
    {"share_weibo1_highlight", "新浪微博", "weibo"},
};

} // namespace

std::shared_ptr<XQAccountSecurityController> XQAccountSecurityController::sharedInstance()
{
    auto& instance = accountSecuritySlot();
    if (!instance) {
        instance = kit::create<XQAccountSecurityController>();
        // A binding made through the social login service shows here at once.
        XQSocialManager::unionListDidChange() = [] {
            // The hook looks the instance up each time instead of capturing it, so after
            // resetForTesting it finds an empty slot and does nothing.
            if (auto shared = accountSecuritySlot())
                shared->reloadData();
        };
    }
    return instance;
}

void XQAccountSecurityController::resetForTesting()
{
    accountSecuritySlot().reset();
}

XQAccountSecurityController::XQAccountSecurityController() = default;

void XQAccountSecurityController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("帐号与安全");
    auto table = tableView();
    table->setFrame(view()->bounds());
    table->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    view()->addSubview(table);
    table->setContentInset({64, 0, 49, 0});
    table->setScrollIndicatorInsets({64, 0, 49, 0});
    // The first row starts below the bar.
    table->setContentOffset({0, -64});
}

void XQAccountSecurityController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->navigationBar()->setTranslucent(true);
    // Only the copies are refreshed at this point; the table is reloaded in viewDidAppear.
    updateData();
}

void XQAccountSecurityController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    reloadData();
}

std::shared_ptr<kit::TableView> XQAccountSecurityController::tableView()
{
    if (tableView_)
        return tableView_;
    tableView_ = kit::TableView::create({}, kit::TableViewStyle::grouped);
    // Taking a shared pointer to this requires the controller to be owned by one already, so the
    // table is made on first use and not in the constructor.
    auto self = kit::sharedFrom(this);
    // The controller owns the table, so the table gets weak references back; strong ones would
    // form a cycle that keeps both alive.
    tableView_->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    tableView_->setSeparatorColor(kSeparator);
    tableView_->setBackgroundColor(kTableBackground);
    return tableView_;
}

void XQAccountSecurityController::updateData()
{
    userInfo_ = KQUserManager::sharedInstance().getUserInfo();
    unionList_ = KQUserManager::sharedInstance().getUsersUnionList();
}

void XQAccountSecurityController::reloadData()
{
    updateData();
    // The member is tested directly because calling tableView() would create the table. A binding
    // change can arrive before the view has loaded, and then only the copies need updating.
    if (tableView_)
        tableView_->reloadData();
}

int32_t XQAccountSecurityController::isUnion(const std::string& type) const
{
    if (!unionList_)
        return 0;
    // The first match wins: with two "qq" bindings of ids 7 and 9, in that order, the result is 7.
    // A missing list and a list without the type both give 0.
    for (const auto& binding : *unionList_)
        if (binding.type == type)
            return binding.unionId;
    return 0;
}

bool XQAccountSecurityController::mobileIsHave() const
{
    return !userInfo_.mobile.empty();
}

// --- Table ----------------------------------------------------------------------------------------------------

int64_t XQAccountSecurityController::numberOfSectionsInTableView(kit::TableView&)
{
    return 2;
}

int64_t XQAccountSecurityController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    // With a number the rows are the number and the password; without one there is a single row
    // that offers to bind a number.
    if (section == 0)
        return mobileIsHave() ? 2 : 1;
    // Section 1 stays in the table but has no rows while appStoreVerify() is true;
    // viewForHeaderInSection drops its heading under the same condition.
    return XQDefaultModel::sharedInstance().appStoreVerify() ? 0 : 3;
}

std::shared_ptr<kit::TableViewCell> XQAccountSecurityController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                       const kit::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        if (mobileIsHave() && indexPath.row == 0) {
            auto cell = tableView.dequeueOrMake<XQAccountSecurityMobileCell>("XQAccountSecurityMobileCell");
            cell->fillModel(userInfo_);
            return cell;
        }
        // Row 0 with a number has returned above, so this is the password row.
        if (mobileIsHave()) {
            auto cell = kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "");
            cell->textLabel()->setText("修改密码");
            cell->textLabel()->setFont(kit::Font::systemFont(16));
            cell->setAccessoryType(kit::TableViewCellAccessoryType::disclosureIndicator);
            return cell;
        }
        // Reached only when the profile has no number. The cell may be a reused one, so its font,
        // texts and accessory are set each time.
        auto cell = tableView.dequeueOrMake<XQNumCell>(XQNumCell::kReuseIdentifier, kit::TableViewCellStyle::value1);
        cell->textLabel()->setFont(kit::Font::systemFont(17));
        cell->textLabel()->setText("绑定手机");
        cell->fillModel("去绑定");
        cell->setAccessoryType(kit::TableViewCellAccessoryType::disclosureIndicator);
        return cell;
    }
    auto cell = tableView.dequeueOrMake<XQAccountSecuritySociaCell>("XQAccountSecuritySociaCell");
    cell->setDelegate(std::weak_ptr<XQAccountSecuritySociaCellDelegate>(kit::sharedFrom(this)));
    // The index is capped at the last entry, so a larger row number cannot read past the array.
    // The flag worked out next is the same for all three rows: no mobile number and one binding
    // gives true, while a second binding or a number gives false.
    const SocialRow& row = kSocialRows[std::min<int64_t>(indexPath.row, 2)];
    // The last way to sign in cannot be unbound.
    bool notUnbind = !mobileIsHave() && unionList_ && unionList_->size() == 1;
    int32_t bound = isUnion(row.type);
    cell->fillModel(row.icon, row.name, bound, bound, notUnbind);
    return cell;
}

std::optional<double> XQAccountSecurityController::heightForRowAtIndexPath(kit::TableView&,
                                                                           const kit::IndexPath& indexPath)
{
    // Follows the same test as cellForRowAtIndexPath: the mobile cell is 65 high, the password and
    // bind rows 43.
    if (indexPath.section == 0)
        return (mobileIsHave() && indexPath.row == 0) ? 65.0 : 43.0;
    return 65.0;
}

std::optional<double> XQAccountSecurityController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    return section == 0 ? 15.0 : 40.0;
}

std::optional<double> XQAccountSecurityController::heightForFooterInSection(kit::TableView&, int64_t)
{
    // Nearly zero, so the spacing between sections comes from the header heights alone.
    return 0.01;
}

std::shared_ptr<kit::View> XQAccountSecurityController::viewForHeaderInSection(kit::TableView&, int64_t section)
{
    if (section != 1 || XQDefaultModel::sharedInstance().appStoreVerify())
        return nullptr;
    auto header = kit::View::create({0, 0, view()->bounds().size.width, 30});
    header->setBackgroundColor(kTableBackground);
    auto label = kit::Label::create({15, 10, header->bounds().size.width, 30});
    label->setFont(kit::Font::systemFont(12));
    label->setTextColor(XQTheme::rowTitle);
    label->setText("社交帐号绑定");
    header->addSubview(label);
    return header;
}

void XQAccountSecurityController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    // Done before the section check so that a tapped social row loses its highlight too, although
    // it leads nowhere from here.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section != 0)
        return;
    auto nav = navigationController();
    if (!nav)
        return;
    // Without a number the section has one row, so the index need not be looked at.
    if (!mobileIsHave()) {
        // The bind screen is asked for by route, and nothing is pushed if the router returns none.
        if (auto bind = ScreenRouter::shared().make(XQRegisterRoute{.mode = XQRegisterRoute::modeBind, .userInfo = userInfo_}))
            nav->pushViewController(bind, true);
        return;
    }
    if (indexPath.row == 0) {
        XQAnalytics::recordEvent("accountDetail", {{"version_1", "changeNumber"}});
        nav->pushViewController(kit::create<XQChangeMobileViewController>(), true);
        return;
    }
    XQAnalytics::recordEvent("accountDetail", {{"version_1", "changePassword"}});
    nav->pushViewController(kit::create<XQModifyPasswordViewController>(), true);
}

// --- Binding ---------------------------------------------------------------------------------------------------

void XQAccountSecurityController::startBinding(const char* analyticsValue, const char* platformName, const char* type)
{
    // Recorded before the login starts, so the event counts attempts and not completed bindings.
    XQAnalytics::recordEvent("accountDetail", {{"version_1", analyticsValue}});
    // The platform name and the binding type are separate values and can differ, as "wxsession"
    // and "weixin" do; the type is the one that kSocialRows uses.
    XQSocialManager::socialLoginWithPlatformFromAccount(platformName, type, navigationController());
}

void XQAccountSecurityController::weixinLogin()
{
    startBinding("wechat", "wxsession", "weixin");
}

void XQAccountSecurityController::qqLogin()
{
    startBinding("qq", "qq", "qq");
}

void XQAccountSecurityController::sinaLogin()
{
    startBinding("weibo", "sina", "weibo");
}

void XQAccountSecurityController::tapBackButton()
{
    XQAnalytics::recordEvent("accountDetail", {{"version_1", "back"}});
    XQViewController::tapBackButton();
}
