#pragma once

#include <memory>
#include <string>

#include "View/Trends/XQSuperStarCells.h"
#include "ui/XQTableViewController.h"

// The list of the community's super stars ("/users/superStarList", 20 a page): one row per member
// with a follow button and up to four pictures; a row opens the member's page. The first page is
// kept in the record named after the class, so the last visit's list shows at once.
class XQTrendsHotSuperStarViewController final : public XQTableViewController {
public:
    static std::shared_ptr<XQTrendsHotSuperStarViewController> initWithTitle(std::string title);

    // The row model at `row`, or null outside the list.
    std::shared_ptr<ATRecommendUserModel> rowAt(int64_t row);
    size_t rowCount();

    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void tapBackButton() override;

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    explicit XQTrendsHotSuperStarViewController(std::string title);
    void viewDidLoad() override;

private:
    std::string title_;
};
