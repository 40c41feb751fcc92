#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Controller/Discover/XQCommSearchResultController.h"
#include "Model/Routes/DiscoverRoutes.h"
#include "View/News/VCTitleScrollView.h"
#include "ui/XQMutliViewController.h"
#include "ui/XQViewController.h"

namespace kit {
class TapGestureRecognizer;
}

// The common search's results in four tabs, "用户", "物品", "话题", "资讯": a title bar over a paged
// container of one result list per tab, changed by a title tap or a swipe. It keeps the text and
// whether it was typed or submitted, and each change of text or tab asks the list on show for it.
// The lists open pages on `topViewController`'s navigation controller, so it is set first.
class XQSearchContainerController final : public XQViewController,
                                          public VCTitleScrollViewDelegate,
                                          public XQMutliViewControllerDelegate,
                                          public XQSearchResultsPane {
public:
    static std::shared_ptr<XQSearchContainerController> init();

    std::weak_ptr<XQSearchContainerControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQSearchContainerControllerDelegate> delegate) override { delegate_ = std::move(delegate); }
    std::shared_ptr<kit::ViewController> topViewController() const { return topViewController_.lock(); }
    void setTopViewController(const std::shared_ptr<kit::ViewController>& top) override { topViewController_ = top; }
    const std::optional<std::string>& searchText() const { return searchText_; }
    XQCommSearchType searchType() const { return searchType_; }
    XQSearchTextType searchTextType() const { return searchTextType_; }
    int64_t defaultTabIndex() const { return defaultTabIndex_; }
    void setDefaultTabIndex(int64_t index) override;
    bool contentHidden() const { return contentHidden_; }
    void setContentHidden(bool hidden);

    std::shared_ptr<VCTitleScrollView> titleScrollView();
    std::shared_ptr<XQMutliViewController> mutilController();
    // The list of a tab (made with the container's lists).
    std::shared_ptr<XQCommSearchResultController> listAt(XQCommSearchType type);

    // Shows a tab at once and asks its list again for the current text.
    void updateTabIndex(int64_t index);
    void updateSearchText(const std::string& text) override;
    void searchText(const std::string& text) override;
    // Every list takes the kind; an empty list shows its empty view only for a submitted search.
    void updateListsTextType(XQSearchTextType type);
    void emptyTap();

    void titleDidSelected(int64_t index) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;

    static XQCommSearchType typeOfIndex(int64_t index);

protected:
    friend class kit::Creation;
    XQSearchContainerController() = default;
    void viewDidLoad() override;

private:
    void changeSearchType(XQCommSearchType type);
    int64_t pageOf(const kit::ScrollView& scrollView) const;

    std::weak_ptr<XQSearchContainerControllerDelegate> delegate_;
    std::optional<std::string> searchText_;
    XQCommSearchType searchType_ = XQCommSearchType::Users;
    XQSearchTextType searchTextType_ = XQSearchTextType::Recommend;
    int64_t defaultTabIndex_ = 0;
    std::weak_ptr<kit::ViewController> topViewController_;
    std::shared_ptr<VCTitleScrollView> titleScrollView_;
    std::shared_ptr<XQMutliViewController> mutilController_;
    std::array<std::shared_ptr<XQCommSearchResultController>, 4> lists_;
    bool contentHidden_ = false;
    std::shared_ptr<kit::TapGestureRecognizer> gesture_;
};
