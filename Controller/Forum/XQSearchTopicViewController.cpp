/*
 * Couples a search bar to a results page and controls when the keyboard is up. Both parts are
 * built on first use, so their accessors can be called in any order. Text flows one way, from the
 * bar's delegate methods to the results pane, and the pane is reached by a cast that gives null
 * when the routed controller is of another kind. Focus follows the page's appearance, and a
 * notification from the result lists can end it early.
 */
#include "Controller/Forum/XQSearchTopicViewController.h"

#include "core/ScreenRouter.h"
#include "core/XQTheme.h"
#include "kit/ui/Application.h"
#include "kit/ui/TextField.h"

std::shared_ptr<XQSearchTopicViewController> XQSearchTopicViewController::init()
{
    return kit::create<XQSearchTopicViewController>();
}

std::shared_ptr<kit::SearchBar> XQSearchTopicViewController::searchBar()
{
    if (!searchBar_) {
        searchBar_ = kit::SearchBar::create({0, 0, 150, 44});
        searchBar_->setPlaceholder("搜索用户、物品、话题、资讯");
        // shared_from_this() needs a living shared owner, so this accessor can't be called from
        // the constructor.
        searchBar_->setDelegate(std::dynamic_pointer_cast<kit::SearchBarDelegate>(shared_from_this()));
    }
    return searchBar_;
}

std::shared_ptr<kit::ViewController> XQSearchTopicViewController::searchResultController()
{
    if (!searchResultController_) {
        searchResultController_ = ScreenRouter::shared().make(XQSearchResultsRoute{});
        // searchResults() calls back into this method. That ends only because
        // searchResultController_ is already set; with the assignment after this block the two
        // would call each other without end.
        if (auto results = searchResults()) {
            results->setTopViewController(shared_from_this());
            results->setDefaultTabIndex(2);
            results->setDelegate(std::dynamic_pointer_cast<XQSearchContainerControllerDelegate>(shared_from_this()));
        }
    }
    return searchResultController_;
}

std::shared_ptr<XQSearchResultsPane> XQSearchTopicViewController::searchResults()
{
    return std::dynamic_pointer_cast<XQSearchResultsPane>(searchResultController());
}

void XQSearchTopicViewController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::light);
    XQViewController::viewDidLoad();
    navigationItem().setTitleView(searchBar());
    view()->addSubview(searchResultController()->view());
    customSearchBar(searchBar());
    // The result lists post this while the member scrolls them: the keyboard goes away.
    std::weak_ptr<kit::SearchBar> bar = searchBar();
    // The block holds the bar weakly, so a registration doesn't keep it alive, and it leaves the
    // focus alone when the bar doesn't have it.
    contentTapObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        "kNotificationSearchContentTaped", [bar](const kit::Notification&) {
            if (auto strong = bar.lock(); strong && strong->isFirstResponder())
                strong->resignFirstResponder();
        });
}

void XQSearchTopicViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::defaultStyle, true);
    customSearchBar(searchBar());
    if (auto field = searchBar()->searchField())
        field->setTintColor(XQTheme::theme);
    searchBar()->becomeFirstResponder();
}

void XQSearchTopicViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    searchBar()->resignFirstResponder();
}

void XQSearchTopicViewController::customSearchBar(const std::shared_ptr<kit::SearchBar>& bar)
{
    if (auto field = bar->searchField()) {
        field->setClipsToBounds(true);
        field->layer().setBorderWidth(0.5);
        field->layer().setCornerRadius(2);
        field->layer().setBorderColor(XQTheme::fieldBorder);
    }
    bar->setSearchBarStyle(kit::SearchBarStyle::minimal);
}

void XQSearchTopicViewController::textDidChange(kit::SearchBar& bar, const std::string& searchText)
{
    if (auto field = bar.searchField(); field && field->markedTextRange())
        return; // an input-method composition is under way: its commit sends the text
    if (auto results = searchResults())
        results->updateSearchText(searchText);
}

void XQSearchTopicViewController::searchBarSearchButtonClicked(kit::SearchBar& bar)
{
    // An empty bar starts no search, yet the keyboard still goes down, because resigning stands
    // outside the check.
    if (auto results = searchResults(); results && !bar.text().empty())
        results->searchText(bar.text());
    bar.resignFirstResponder();
}
