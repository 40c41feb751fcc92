#include "kit/ui/SearchDisplayController.h"

#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

namespace kit {

std::shared_ptr<SearchDisplayController> SearchDisplayController::makeWithSearchBar(
    const std::shared_ptr<SearchBar>& searchBar, const std::shared_ptr<ViewController>& contentsController)
{
    auto controller = std::make_shared<SearchDisplayController>();
    controller->configure(searchBar, contentsController);
    return controller;
}

void SearchDisplayController::configure(const std::shared_ptr<SearchBar>& searchBar,
                                        const std::shared_ptr<ViewController>& contentsController)
{
    searchBar_ = searchBar;
    contents_ = contentsController;
    results_ = TableView::create({});
    if (searchBar)
        searchBar->setDelegate(shared_from_this());
}

void SearchDisplayController::setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    results_->setDataSource(std::move(dataSource));
}

void SearchDisplayController::setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    results_->setDelegate(std::move(delegate));
}

void SearchDisplayController::setActive(bool active, bool animated)
{
    if (active == active_)
        return;
    active_ = active;
    auto keep = shared_from_this();
    if (active) {
        if (auto d = delegate_.lock())
            d->searchDisplayControllerWillBeginSearch(*this);
        if (searchBar_)
            searchBar_->setShowsCancelButton(true, animated);
        return;
    }
    showResults(false);
    if (searchBar_) {
        searchBar_->setShowsCancelButton(false, animated);
        searchBar_->resignFirstResponder();
        searchBar_->setText("");
    }
    if (auto d = delegate_.lock())
        d->searchDisplayControllerDidEndSearch(*this);
}

void SearchDisplayController::showResults(bool show)
{
    auto contents = contents_.lock();
    if (!show || !contents || !searchBar_) {
        results_->removeFromSuperview();
        return;
    }
    auto view = contents->view();
    Rect bar = searchBar_->convertRect(searchBar_->bounds(), view.get());
    Rect b = view->bounds();
    double top = bar.origin.y + bar.size.height;
    results_->setFrame({0, top, b.size.width, std::max(0.0, b.size.height - top)});
    if (results_->superview() == view)
        return;
    if (auto d = delegate_.lock())
        d->willShowSearchResultsTableView(*this, *results_);
    view->addSubview(results_);
}

void SearchDisplayController::searchBarTextDidBeginEditing(SearchBar& bar)
{
    setActive(true);
    if (auto d = barDelegate_.lock())
        d->searchBarTextDidBeginEditing(bar);
}

void SearchDisplayController::textDidChange(SearchBar& bar, const std::string& searchText)
{
    auto keep = shared_from_this();
    showResults(active_ && !searchText.empty());
    if (auto d = barDelegate_.lock())
        d->textDidChange(bar, searchText);
    bool reload = true;
    if (auto d = delegate_.lock())
        reload = d->shouldReloadTableForSearchString(*this, searchText);
    if (reload && results_->superview())
        results_->reloadData();
}

void SearchDisplayController::searchBarSearchButtonClicked(SearchBar& bar)
{
    if (auto d = barDelegate_.lock())
        d->searchBarSearchButtonClicked(bar);
}

void SearchDisplayController::searchBarCancelButtonClicked(SearchBar& bar)
{
    auto keep = shared_from_this();
    if (auto d = barDelegate_.lock())
        d->searchBarCancelButtonClicked(bar);
    setActive(false, true);
}

bool SearchDisplayController::shouldChangeTextInRange(SearchBar& bar, TextRange range, const std::string& text)
{
    auto d = barDelegate_.lock();
    return !d || d->shouldChangeTextInRange(bar, range, text);
}

} // namespace kit
