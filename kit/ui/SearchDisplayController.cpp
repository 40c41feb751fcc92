/*
 * Runs a search over another controller's view by standing as the search bar's delegate. Editing
 * in the bar leads to setActive(true), which shows the cancel button and lays a container below
 * the bar; text changes then lead to showResults, which puts the results table in or takes it out.
 * Cancelling leads to setActive(false), which undoes both and empties the bar. The two weak
 * delegates are separate: one hears of the search display, the other receives bar events passed on
 * from here. configure must come first, since it makes the results table that the other methods
 * use unchecked.
 */
#include "kit/ui/SearchDisplayController.h"

#include <algorithm>

#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

namespace kit {

// Two steps are needed because configure calls shared_from_this, which works only once a
// shared_ptr owns the controller.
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
    // The bar holds its delegate weakly while the controller holds the bar strongly, so there is
    // no cycle, but someone else must keep the controller alive.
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
    // The flag changes before any callback, so a delegate that calls setActive again with the same
    // value returns at once.
    active_ = active;
    // A callback may drop the owner's last reference; this one keeps the controller alive to the
    // end of the method.
    auto keep = shared_from_this();
    if (active) {
        if (auto d = delegate_.lock())
            d->searchDisplayControllerWillBeginSearch(*this);
        if (searchBar_)
            searchBar_->setShowsCancelButton(true, animated);
        auto contents = contents_.lock();
        if (contents && searchBar_) {
            auto view = contents->view();
            // Pending layout is settled first, so the bar's position is read from its final frame.
            view->layoutIfNeeded();
            Rect bar = searchBar_->convertRect(searchBar_->bounds(), view.get());
            Rect b = view->bounds();
            // The container starts at the bar's lower edge, held within the view. A bar at y 20,
            // 44 high, in a view 480 high gives top 64 and a container 416 high.
            double top = std::clamp(bar.origin.y + bar.size.height, 0.0, b.size.height);
            container_ = View::create({0, top, b.size.width, b.size.height - top});
            container_->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
            view->addSubview(container_);
        }
        if (auto d = delegate_.lock())
            d->searchDisplayControllerDidBeginSearch(*this);
        return;
    }
    if (auto d = delegate_.lock())
        d->searchDisplayControllerWillEndSearch(*this);
    // The table leaves before its container does, and both go after the will-end call, which still
    // finds them in place.
    showResults(false);
    if (container_) {
        container_->removeFromSuperview();
        container_.reset();
    }
    if (searchBar_) {
        searchBar_->setShowsCancelButton(false, animated);
        searchBar_->resignFirstResponder();
        searchBar_->setText("");
    }
    if (auto d = delegate_.lock())
        d->searchDisplayControllerDidEndSearch(*this);
}

// Safe to repeat on each text change: the frame is refreshed every time, but a table already in
// the right parent returns early, so willShowSearchResultsTableView comes once per appearance.
void SearchDisplayController::showResults(bool show)
{
    auto contents = contents_.lock();
    if (!show || !contents || !searchBar_) {
        results_->removeFromSuperview();
        return;
    }
    if (container_) {
        // Under whatever the owner laid into the container.
        results_->setFrame(container_->bounds());
        if (results_->superview() == container_)
            return;
        if (auto d = delegate_.lock())
            d->willShowSearchResultsTableView(*this, *results_);
        container_->insertSubview(results_, 0);
        return;
    }
    // With no container the table goes on the contents view itself, over its other subviews, from
    // the bar's lower edge down. Its height stops at 0 if that edge lies below the view.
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

bool SearchDisplayController::searchBarShouldBeginEditing(SearchBar& bar)
{
    auto d = barDelegate_.lock();
    return !d || d->searchBarShouldBeginEditing(bar);
}

void SearchDisplayController::searchBarTextDidBeginEditing(SearchBar& bar)
{
    // Activation comes before the event is passed on, so the screen's delegate already finds the
    // search active.
    setActive(true);
    if (auto d = barDelegate_.lock())
        d->searchBarTextDidBeginEditing(bar);
}

// The order matters: the table is shown or removed, then the bar delegate hears the text and can
// update its rows, and only then does the table reload. Empty text takes the table away, so there
// is no reload, though the display delegate is still asked.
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
    // The screen's delegate hears of the cancel first, while the search is still active and the
    // bar still holds its text.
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
