/*
 * Declares the paged clock-in list, which adds row content, row height and tap handling to the
 * shared table controller.
 */
#pragma once

#include <memory>

#include "ui/XQTableViewController.h"

// "全部版块": every clock-in, page by page; a row opens that clock-in's main page.
class XQClockInListViewController final : public XQTableViewController {
public:
    // Registration and dequeuing both use this constant, so the two cannot drift apart.
    static constexpr const char* kReuseIdentifier = "XQClockInListCellIdent";

    static std::shared_ptr<XQClockInListViewController> init();

    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    // The constructor is protected, so init() goes through kit::create, which needs this
    // friendship.
    friend class kit::Creation;
    XQClockInListViewController() = default;
    void viewDidLoad() override;
};
