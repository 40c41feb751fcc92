#pragma once

#include <string>

#include "core/RZAutoCodingWarp.h"
#include "ui/XQTableViewController.h"

// What the three pages of the message centre (and its likes page) share: a white, line-less table
// lifted by the navigation bar's height into the centre's container, a first page asked for on
// every appearance, and a first-page record named after the page and the logged-in member, so
// one member never sees another's notices.
class XQMessageListPage : public XQTableViewController {
public:
    // "vexor.<class>_<member id>" (no member: "_0").
    std::string cacheFileName() override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;

protected:
    friend class kit::Creation;
    explicit XQMessageListPage(std::string pageName) : pageName_(std::move(pageName)) {}
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The row's model of type M, or null.
    template <class M> std::shared_ptr<M> rowAt(int64_t row)
    {
        const auto& rows = dataSource()->modelArray();
        if (row < 0 || row >= static_cast<int64_t>(rows.size()))
            return nullptr;
        return rows[static_cast<size_t>(row)].as<M>();
    }

private:
    std::string pageName_;
};
