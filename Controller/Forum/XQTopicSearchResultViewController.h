#pragma once

#include <memory>
#include <optional>
#include <string>

#include "api/forum/ATForumModel.h"
#include "kit/ui/SearchDisplayController.h"
#include "ui/XQTableViewController.h"

// The topics that match a search text, as the result list of a search display controller: topic
// rows, and when nothing matches an empty state whose "去创建" opens the create-topic conditions.
// Only the first page of an answer shows; nothing is cached. A text passed while a search runs is
// searched once its answer has come.
class XQTopicSearchResultViewController final : public XQTableViewController {
public:
    static std::shared_ptr<XQTopicSearchResultViewController> init();

    std::shared_ptr<kit::SearchDisplayController> displayController() const { return displayController_.lock(); }
    void setDisplayController(const std::shared_ptr<kit::SearchDisplayController>& controller)
    {
        displayController_ = controller;
    }
    std::shared_ptr<kit::View> searchEmptyView();
    bool isFirstLoad() const { return isFirstLoad_; }

    void updateSearchText(const std::string& text);
    void enterCreateTopic();
    std::shared_ptr<ATForumModel> topicAt(int64_t row);

    void reloadData() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void requestFinished() override;

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQTopicSearchResultViewController() = default;
    void viewDidLoad() override;

private:
    std::weak_ptr<kit::SearchDisplayController> displayController_;
    std::shared_ptr<kit::View> searchEmptyView_;
    bool isFirstLoad_ = true;
    // The text of the search in flight, and the latest text passed while it ran.
    std::string searchedText_;
    std::optional<std::string> pendingText_;
};
