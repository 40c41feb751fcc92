#pragma once

#include <memory>
#include <optional>

#include "api/forum/ATForumModel.h"
#include "ui/XQTableViewController.h"

// The full list of hot topics ("最热"): topic rows paged with the "lastId" cursor, the first page
// kept in the record named after the class. A tap opens the topic's page on this screen's own
// navigation controller.
class XQForumHotListController final : public XQTableViewController {
public:
    static std::shared_ptr<XQForumHotListController> init();

    std::shared_ptr<ATForumModel> topicAt(int64_t row);

    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQForumHotListController() = default;
    void viewDidLoad() override;
};
