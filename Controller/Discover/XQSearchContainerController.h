#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "View/News/VCTitleScrollView.h"
#include "ui/XQTableViewController.h"
#include "ui/XQViewController.h"

// Hears a tap on the results page's empty view.
class XQSearchContainerControllerDelegate {
public:
    virtual ~XQSearchContainerControllerDelegate() = default;
    virtual void emptyViewTaped() = 0;
};

// The topics tab of the common search: topic rows for the searched text, first page only; an empty
// answer offers "去创建", which opens the create-topic screen (light bar).
class XQSearchForumResultController final : public XQTableViewController {
public:
    static std::shared_ptr<XQSearchForumResultController> init();

    std::shared_ptr<kit::View> emptyView();
    void search(const std::string& text);
    void enterCreate();

    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void requestFinished() override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQSearchForumResultController() = default;
    void viewDidLoad() override;

private:
    std::shared_ptr<kit::View> emptyView_;
    bool searched_ = false;
    std::string searchedText_;
    std::optional<std::string> pendingText_;
};

// The common search results page under the tabs "用户", "物品", "话题", "资讯". In this form only the
// topics tab searches; the other tabs show their title. Results open on `topViewController`'s
// navigation controller.
class XQSearchContainerController final : public XQViewController, public VCTitleScrollViewDelegate {
public:
    static std::shared_ptr<XQSearchContainerController> init();

    std::shared_ptr<kit::ViewController> topViewController() const { return topViewController_.lock(); }
    void setTopViewController(const std::shared_ptr<kit::ViewController>& top);
    int64_t defaultTabIndex() const { return defaultTabIndex_; }
    void setDefaultTabIndex(int64_t index) { defaultTabIndex_ = index; }
    std::weak_ptr<XQSearchContainerControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQSearchContainerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    int64_t selectedIndex() const { return selectedIndex_; }
    const std::string& searchTextValue() const { return text_; }
    const std::shared_ptr<XQSearchForumResultController>& forumResults() const { return forumResults_; }

    // The text now typed, kept for the result lists.
    void updateSearchText(const std::string& text);
    // Searches the text in the result lists.
    void searchText(const std::string& text);

    void titleDidSelected(int64_t index) override;

protected:
    friend class kit::Creation;
    XQSearchContainerController();
    void viewDidLoad() override;

private:
    void showTab(int64_t index);

    std::weak_ptr<kit::ViewController> topViewController_;
    int64_t defaultTabIndex_ = 0;
    int64_t selectedIndex_ = 0;
    std::weak_ptr<XQSearchContainerControllerDelegate> delegate_;
    std::string text_;
    std::shared_ptr<VCTitleScrollView> tabs_;
    std::shared_ptr<XQSearchForumResultController> forumResults_;
    std::shared_ptr<kit::View> placeholder_;
};
