#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Controller/Base/XQCommonSearch.h"
#include "Controller/Discover/XQSearchContainerController.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/SearchDisplayController.h"

namespace kit {
class ImageView;
class TableView;
class TextField;
class View;
class ViewController;
} // namespace kit

// The common search over users, goods, topics and news, attached to a host page that keeps it and
// forwards its appearance. Its bar heads the host's table; while a search is active the results
// container lies over the search display's container view, the host's navigation bar and (on a
// root page) the tab bar are hidden, typed text asks for recommendations and the search button for
// full results; the end of a search puts everything back and returns to the default tab.
class XQCommSearchController final : public XQEmbeddedSearch,
                                     public kit::SearchBarDelegate,
                                     public kit::SearchDisplayDelegate,
                                     public XQSearchContainerControllerDelegate,
                                     public std::enable_shared_from_this<XQCommSearchController> {
public:
    // Provides this search to the screens that embed the common search (XQCommonSearch::make).
    static void installAsCommonSearch();

    // The bar becomes `contentTableView`'s header (when there is a table).
    static std::shared_ptr<XQCommSearchController> initWithContainerController(
        const std::shared_ptr<kit::ViewController>& host, const std::shared_ptr<kit::TableView>& contentTableView,
        const std::optional<std::string>& placeholder);
    // The host places the bar itself and keeps its navigation bar while searching.
    static std::shared_ptr<XQCommSearchController> initWithContainerController(
        const std::shared_ptr<kit::ViewController>& host, const std::optional<std::string>& placeholder);
    ~XQCommSearchController() override;

    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(std::optional<std::string> text) { placeholder_ = std::move(text); }
    const std::string& selectedPlaceholder() const { return selectedPlaceholder_; }
    void setSelectedPlaceholder(std::string text) { selectedPlaceholder_ = std::move(text); }
    int64_t defaultTab() const { return defaultTab_; }
    void setDefaultTab(int64_t tab) override { defaultTab_ = tab; }
    int64_t enterType() const { return enterType_; }
    void setEnterType(int64_t type) override { enterType_ = type; }
    bool isMainScreen() const { return isMainScreen_; }
    void setIsMainScreen(bool value) { isMainScreen_ = value; }

    std::shared_ptr<kit::SearchDisplayController> searchController();
    std::shared_ptr<kit::SearchBar> searchBar() { return searchController()->searchBar(); }
    std::shared_ptr<XQSearchContainerController> searchResultController();
    std::shared_ptr<kit::ImageView> hairLine();
    std::shared_ptr<kit::View> searchBarLine();
    const std::shared_ptr<kit::View>& searchBarStatusMaskView() const { return searchBarStatusMaskView_; }
    std::shared_ptr<kit::View> searchContainerView();
    bool isActive() { return searchController()->isActive(); }

    void willAppear() override;
    void didAppear() override;
    void willDisAppear() override;

    void regsienIfActive();
    void tabbarHidden(bool hidden);
    static std::shared_ptr<kit::ImageView> findHairlineImageViewUnder(const std::shared_ptr<kit::View>& view);
    void customSearchBar(kit::SearchBar& bar);
    static std::shared_ptr<kit::TextField> textFieldInSearchBar(kit::SearchBar& bar);
    std::shared_ptr<kit::View> cancelBarInSearchBar(kit::SearchBar& bar);
    void addCancelBtn(kit::SearchBar& bar);
    void addLine(const std::shared_ptr<kit::View>& view);

    // The analytics of a search beginning from a page of `enterType` (event, version-2 or not).
    static const char* eventOfEnterType(int64_t enterType);

    // kit::SearchBarDelegate
    bool searchBarShouldBeginEditing(kit::SearchBar& bar) override;
    void textDidChange(kit::SearchBar& bar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(kit::SearchBar& bar) override;
    // kit::SearchDisplayDelegate
    void searchDisplayControllerWillBeginSearch(kit::SearchDisplayController& controller) override;
    void searchDisplayControllerDidBeginSearch(kit::SearchDisplayController& controller) override;
    bool shouldReloadTableForSearchString(kit::SearchDisplayController& controller,
                                          const std::string& searchString) override;
    void searchDisplayControllerWillEndSearch(kit::SearchDisplayController& controller) override;
    void searchDisplayControllerDidEndSearch(kit::SearchDisplayController& controller) override;
    // XQSearchContainerControllerDelegate
    void emptyViewTaped() override;

private:
    XQCommSearchController() = default;
    void observeContentTaps();
    void moveTable(double dy);

    std::weak_ptr<kit::ViewController> containerController_;
    std::weak_ptr<kit::TableView> tableView_;
    std::optional<std::string> placeholder_;
    std::string selectedPlaceholder_ = "搜索用户、物品、话题、资讯";
    int64_t defaultTab_ = 0;
    int64_t enterType_ = 0;
    bool isMainScreen_ = true;
    std::shared_ptr<kit::ImageView> hairLine_;
    std::shared_ptr<kit::SearchDisplayController> searchController_;
    std::shared_ptr<kit::View> searchBarStatusMaskView_;
    std::shared_ptr<XQSearchContainerController> searchResultController_;
    std::shared_ptr<kit::View> searchBarLine_;
    std::shared_ptr<kit::View> cancelButton_;
    kit::ObserverToken contentTapObserver_{};
};
