/*
 * Sets up the table look shared by the message pages and asks for the list's first page at each
 * appearance, with row counts and row models both read from the data source's model array.
 */
#include "Controller/MessageCenter/XQMessageListPage.h"

#include "core/KQMemberId.h"
#include "core/KQUtilLayout.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQTheme.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

// Page "XQMessageFavViewController" and member 42 give "vexor.XQMessageFavViewController_42"; the
// name is built anew on every call, so it follows a change of login.
std::string XQMessageListPage::cacheFileName()
{
    return "vexor." + pageName_ + "_" + std::to_string(loginMemberId().value_or(0));
}

void XQMessageListPage::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    auto table = tableView();
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    table->setSeparatorColor(XQTheme::line);
    table->setBackgroundColor(kit::Color::whiteColor());
    KQUtil::changeOriginY(table, -XQTheme::navigationBarHeight);
}

void XQMessageListPage::viewWillAppear(bool animated)
{
    // An opener may start the loading before the page's view is in (its list is registered there).
    loadViewIfNeeded();
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    XQTableViewController::viewWillAppear(animated);
    requestFirstPage();
}

int64_t XQMessageListPage::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::optional<double> XQMessageListPage::heightForHeaderInSection(kit::TableView&, int64_t)
{
    return 0.01;
}
