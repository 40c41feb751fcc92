/*
 * Lists the members the user has restricted and opens a member's page on a tap. The base class
 * does the paging: viewDidLoad registers the facade and asks for the first page, and the table
 * methods read the rows from dataSource(). A notification that a restriction was lifted requests
 * the first page again. The label for an empty list is switched by the row count, so it follows
 * each reload.
 */
#include "Controller/Me/XQRestrictionsViewController.h"

#include "Controller/Me/XQMyPageViewController.h"
#include "View/Base/XQFansListCell.h"
#include "api/users/ATUsersRestrictionFacade.h"
#include "api/users/ATUsersStatusModel.h"
#include "core/KQUserManager.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQTheme.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"

std::shared_ptr<XQRestrictionsViewController> XQRestrictionsViewController::initWithStyle(kit::TableViewStyle style)
{
    return kit::create<XQRestrictionsViewController>(style);
}

// Each member's blacklist is their own: B never sees the rows A restricted.
std::string XQRestrictionsViewController::cacheFileName()
{
    // The id is read at the time of the call: for a login id of "42" the name ends in "_42".
    return "vexor.XQRestrictionsViewController_" + KQUserManager::sharedInstance().loginUserId();
}

std::shared_ptr<kit::Label> XQRestrictionsViewController::emptyLabel()
{
    if (!emptyLabel_) {
        emptyLabel_ = kit::Label::create();
        emptyLabel_->setFont(kit::Font::systemFont(17));
        emptyLabel_->setTextColor(XQTheme::lightGrayText);
        emptyLabel_->setText("还没有限制任何小伙伴儿");
        // Gives the label its size once, so that the layout step has to set just its centre.
        emptyLabel_->sizeToFit();
    }
    return emptyLabel_;
}

void XQRestrictionsViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setTitle("黑名单");
    // Registered before requestFirstPage, which loads through this facade; the empty JSON object
    // adds no parameters of its own.
    registerPageationMethodClass<ATUsersRestrictionFacade, ATUsersRestrictionResult>(kit::Json::object());
    requestFirstPage();
    tableView()->setBackgroundColor(kit::Color::fromHex(0xF5F5F9));
    tableView()->setSeparatorStyle(kit::TableViewCellSeparatorStyle::singleLine);
    tableView()->setSeparatorColor(XQTheme::line);
    // The observer's token is a field of this screen, so a strong capture in the callback could
    // keep the screen alive through its own observer.
    std::weak_ptr<XQRestrictionsViewController> weak = kit::sharedFrom(this);
    cancelRestriction_ = kit::NotificationCenter::defaultCenter().addObserver(
        "kNotificationCancelRestriction", [weak](const kit::Notification&) {
            if (auto self = weak.lock())
                self->requestFirstPage();
        });
    tableView()->addSubview(emptyLabel());
}

void XQRestrictionsViewController::viewDidLayoutSubviews()
{
    XQTableViewController::viewDidLayoutSubviews();
    auto table = tableView()->frame();
    auto label = emptyLabel();
    // Sits 50 above the middle and is worked out again on each layout pass: a table 600 high puts
    // the centre at y = 250.
    label->setCenter({table.width() / 2, table.height() / 2 - 50});
}

int64_t XQRestrictionsViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    auto rows = static_cast<int64_t>(dataSource()->modelArray().size());
    emptyLabel()->setHidden(rows > 0);
    return rows;
}

std::optional<double> XQRestrictionsViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return XQFansListCell::kRowHeight;
}

std::optional<double> XQRestrictionsViewController::heightForHeaderInSection(kit::TableView&, int64_t)
{
    return 0.01;
}

std::shared_ptr<kit::TableViewCell> XQRestrictionsViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                        const kit::IndexPath& path)
{
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // type; either way a new one is made in restrict mode.
    auto cell = std::dynamic_pointer_cast<XQFansListCell>(table.dequeueReusableCellWithIdentifier(identCell));
    if (!cell) {
        cell = XQFansListCell::initWithRestrictMode(kit::TableViewCellStyle::defaultStyle, identCell);
        cell->setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    }
    const auto& rows = dataSource()->modelArray();
    // A path outside the current rows yields a cell that is not filled here, instead of a read
    // past the end of the array.
    if (path.row >= 0 && path.row < static_cast<int64_t>(rows.size()))
        cell->fillModel(rows[static_cast<size_t>(path.row)]);
    return cell;
}

void XQRestrictionsViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return;
    // A row that does not convert to ATUsersStatusModel makes the tap do nothing, as does the lack
    // of a navigation controller.
    auto member = rows[static_cast<size_t>(path.row)].as<ATUsersStatusModel>();
    if (member && navigationController())
        navigationController()->pushViewController(XQMyPageViewController::initWithUserInfo(member->userInfo), true);
}
