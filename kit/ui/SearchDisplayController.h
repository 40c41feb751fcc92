#pragma once

#include <memory>

#include "kit/ui/SearchBar.h"

namespace kit {

class SearchDisplayController;
class TableView;
class TableViewDataSource;
class View;
class TableViewDelegate;
class ViewController;

// Told as the search display starts and ends; every operation is optional.
class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;
    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController& controller) { (void)controller; }
    // The search has begun: the container view is in place.
    virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController& controller) { (void)controller; }
    // The search is about to end: the container view is still in place.
    virtual void searchDisplayControllerWillEndSearch(SearchDisplayController& controller) { (void)controller; }
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController& controller) { (void)controller; }
    // The results table is about to be laid over the contents (insets and looks go here).
    virtual void willShowSearchResultsTableView(SearchDisplayController& controller, TableView& tableView)
    {
        (void)controller;
        (void)tableView;
    }
    // Whether the results table reloads for the new search text.
    virtual bool shouldReloadTableForSearchString(SearchDisplayController& controller, const std::string& searchString)
    {
        (void)controller;
        (void)searchString;
        return true;
    }
};

// The minimal search display: it watches its search bar; editing makes it active (with the bar's
// cancel button). While active, a container view covers the contents controller's view below the
// bar (the owner lays its own results into it), and while the bar holds text a results table lies
// in that container, under what the owner put there. The cancel button ends the search, empties the bar and takes the table away. Its owner
// keeps it and stays the search bar's delegate through it (bar events are passed on). A subclass
// may change how activation runs (setActive); it is made with make_shared and then configure().
class SearchDisplayController : public SearchBarDelegate, public std::enable_shared_from_this<SearchDisplayController> {
public:
    static std::shared_ptr<SearchDisplayController> makeWithSearchBar(
        const std::shared_ptr<SearchBar>& searchBar, const std::shared_ptr<ViewController>& contentsController);

    const std::shared_ptr<SearchBar>& searchBar() const { return searchBar_; }
    std::shared_ptr<ViewController> searchContentsController() const { return contents_.lock(); }
    const std::shared_ptr<TableView>& searchResultsTableView() const { return results_; }
    void setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    void setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate);
    std::weak_ptr<SearchDisplayDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<SearchDisplayDelegate> delegate) { delegate_ = std::move(delegate); }
    // The bar's events after the display has handled them (the screen's own search bar delegate).
    void setSearchBarDelegate(std::weak_ptr<SearchBarDelegate> delegate) { barDelegate_ = std::move(delegate); }

    bool isActive() const { return active_; }
    // The view over the contents below the bar while the search is active; none otherwise.
    const std::shared_ptr<View>& searchContainerView() const { return container_; }
    virtual void setActive(bool active, bool animated = false);

    // SearchBarDelegate
    bool searchBarShouldBeginEditing(SearchBar& bar) override;
    void searchBarTextDidBeginEditing(SearchBar& bar) override;
    void textDidChange(SearchBar& bar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(SearchBar& bar) override;
    void searchBarCancelButtonClicked(SearchBar& bar) override;
    bool shouldChangeTextInRange(SearchBar& bar, TextRange range, const std::string& text) override;

    SearchDisplayController() = default;
    ~SearchDisplayController() override = default;
    // Binds the bar and the contents controller and makes the results table (the factory's work).
    void configure(const std::shared_ptr<SearchBar>& searchBar,
                   const std::shared_ptr<ViewController>& contentsController);

private:
    void showResults(bool show);

    std::shared_ptr<SearchBar> searchBar_;
    std::weak_ptr<ViewController> contents_;
    std::shared_ptr<TableView> results_;
    std::shared_ptr<View> container_;
    std::weak_ptr<SearchDisplayDelegate> delegate_;
    std::weak_ptr<SearchBarDelegate> barDelegate_;
    bool active_ = false;
};

} // namespace kit
