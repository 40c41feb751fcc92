#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Tools/Compose/XQAtViewController.h"
#include "kit/ui/TableView.h"

// The mention search's results: followed users not yet picked whose names contain the typed text
// (Latin letters in any case), then a row that asks the server's user search for the text. A tapped
// result goes to the picker's addSearchResult.
class XQAtSearchDelegateImpl final : public kit::TableViewDataSource,
                                     public kit::TableViewDelegate,
                                     public std::enable_shared_from_this<XQAtSearchDelegateImpl> {
public:
    using Pair = std::pair<XQAtEntry, std::string>; // entry and its initial

    std::weak_ptr<XQAtViewController> atViewController;

    void updateDataSource(std::vector<Pair> users) { allFollowUsersArray_ = std::move(users); }
    void updateInputString(const std::string& text);
    void searchMore();
    // True when `text` is present and contains `other` exactly; an empty `other` never matches.
    static bool containsString(const std::optional<std::string>& text, const std::string& other);

    const std::vector<XQAtEntry>& dataSource() const { return dataSource_; }
    const std::string& inputString() const { return inputString_; }
    bool remoteSearchMode() const { return remoteSearchMode_; }

    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

private:
    std::vector<Pair> allFollowUsersArray_;
    std::vector<XQAtEntry> dataSource_;
    std::string inputString_;
    bool remoteSearchMode_ = false;
};
