#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "api/trend/ATTopicsModel.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Previewing.h"
#include "ui/XQTableViewController.h"

class XQTrendsTopicListCell;

// A paged list of trend topics, one topic list row each, made to be a page of a container screen
// that says when it is on screen (`isInMainScreen`) and pushes screens for it (`topViewController`).
// The first page is kept in the cache record named after the class, with the time of the last
// answer under "UPDATETIME" (seconds since 1 January 2001); the page on screen asks for its first
// page again when it appears, when the application becomes active or when it becomes the page on
// screen and that time lies more than 300 s back. A tapped topic, or a firm press on one of its
// pictures carried through, opens that topic's page.
class XQTrendsTopicListViewController final : public XQTableViewController,
                                              public kit::ViewControllerPreviewingDelegate {
public:
    static constexpr double kRefreshInterval = 300;
    static constexpr int32_t kPageLimit = 20;
    static constexpr double kOutsideRowHeight = 102;

    static std::shared_ptr<XQTrendsTopicListViewController> create();

    bool isInMainScreen() const { return isInMainScreen_; }
    void setIsInMainScreen(bool value);
    void updateIfNeed();
    void updateLastUpdateTime();

    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;

    // The topic at a row, or null outside the list.
    std::shared_ptr<ATTopicsModel> topicAt(int64_t row);
    // The topic page of a row (records the analytics event), or null outside the list.
    std::shared_ptr<kit::ViewController> topicPageForRow(int64_t row);

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // Force touch: the preview is the page of the topic whose picture is pressed; a commit pushes it.
    std::shared_ptr<kit::ViewController> previewingContextViewControllerForLocation(
        kit::ViewControllerPreviewing& context, kit::Point location) override;
    void previewingContextCommitViewController(kit::ViewControllerPreviewing& context,
                                               const std::shared_ptr<kit::ViewController>& controller) override;

protected:
    friend class kit::Creation;
    XQTrendsTopicListViewController() = default;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void push(const std::shared_ptr<kit::ViewController>& screen);

    bool isInMainScreen_ = false;
    std::shared_ptr<XQTrendsTopicListCell> heightCell_;
    kit::ObserverToken activeToken_;
};
