/*
 * Runs the common search embedded in a host page, from the bar at rest to the results pane and
 * back. The search display and results container are made on first use and call back into this
 * object as their delegate. Beginning a search hides the surrounding bars, lifts the table and
 * fades the results in; ending it reverses those steps. The host and table are held weakly, so
 * steps that need them are skipped once they are gone. The factories finish setup after
 * construction, because the setup needs shared_from_this.
 */
#include "Controller/Discover/XQCommSearchController.h"

#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/ViewController.h"

namespace {

constexpr double kSearchBarHeight = 44;
// Room between the field's left border and its text (and placeholder), in points.
constexpr double kSearchTextInset = 8;
constexpr double kSearchFadeSeconds = 0.25;

double commSearchWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

} // namespace

std::shared_ptr<XQCommSearchController> XQCommSearchController::initWithContainerController(
    const std::shared_ptr<kit::ViewController>& host, const std::shared_ptr<kit::TableView>& contentTableView,
    const std::optional<std::string>& placeholder)
{
    // The object must already be owned by a shared_ptr here: both searchBar() and
    // observeContentTaps() call shared_from_this.
    auto search = std::shared_ptr<XQCommSearchController>(new XQCommSearchController());
    search->containerController_ = host;
    search->tableView_ = contentTableView;
    search->placeholder_ = placeholder;
    // Asking for the bar builds the search display at once, and that reads the host and
    // placeholder, so those fields are filled first.
    if (contentTableView)
        contentTableView->setTableHeaderView(search->searchBar());
    search->observeContentTaps();
    return search;
}

std::shared_ptr<XQCommSearchController> XQCommSearchController::initWithContainerController(
    const std::shared_ptr<kit::ViewController>& host, const std::optional<std::string>& placeholder)
{
    auto search = std::shared_ptr<XQCommSearchController>(new XQCommSearchController());
    search->containerController_ = host;
    search->placeholder_ = placeholder;
    // Keeps the begin and end callbacks from touching the host's navigation bar. With no table
    // stored, the table shift does nothing either.
    search->isMainScreen_ = false;
    search->observeContentTaps();
    return search;
}

XQCommSearchController::~XQCommSearchController() = default;

void XQCommSearchController::installAsCommonSearch()
{
    // The maker takes the overload with a table even if the table is null; such a search still
    // counts as a main screen and hides the navigation bar.
    XQCommonSearch::setMaker([](const std::shared_ptr<kit::ViewController>& host,
                                const std::shared_ptr<kit::TableView>& table, const std::string& placeholder) {
        return std::static_pointer_cast<XQEmbeddedSearch>(initWithContainerController(host, table, placeholder));
    });
}

void XQCommSearchController::observeContentTaps()
{
    // A white band 20 points high for the status bar area. It is only prepared here; the start of
    // a search puts it on the host's view.
    searchBarStatusMaskView_ = kit::View::create({0, 0, commSearchWidth(), 20});
    searchBarStatusMaskView_->setBackgroundColor(kit::Color::whiteColor());
    // The observer holds a weak pointer, so the registration does not keep this search alive after
    // its host lets go.
    std::weak_ptr<XQCommSearchController> weak = shared_from_this();
    contentTapObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        "kNotificationSearchContentTaped", [weak](const kit::Notification&) {
            if (auto self = weak.lock())
                self->regsienIfActive();
        });
}

// --- Made on first use ---------------------------------------------------------------------------------------

std::shared_ptr<kit::SearchDisplayController> XQCommSearchController::searchController()
{
    if (searchController_)
        return searchController_;
    auto bar = kit::SearchBar::create({0, 0, commSearchWidth(), kSearchBarHeight});
    bar->setPlaceholder(placeholder_.value_or(""));
    bar->setBarTintColor(kit::Color::whiteColor());
    bar->setBackgroundColor(kit::Color::whiteColor());
    bar->setNeedsLayout(); // its field takes its place before the header is shown
    // The host is resolved once, at first use. Since searchBar() and isActive() come through here
    // too, even a simple state query can create the display.
    searchController_ = kit::SearchDisplayController::makeWithSearchBar(bar, containerController_.lock());
    auto self = shared_from_this();
    searchController_->setDelegate(std::static_pointer_cast<kit::SearchDisplayDelegate>(self));
    searchController_->setSearchBarDelegate(std::static_pointer_cast<kit::SearchBarDelegate>(self));
    auto results = searchController_->searchResultsTableView();
    results->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    results->setSeparatorColor(XQTheme::line);
    return searchController_;
}

std::shared_ptr<XQSearchContainerController> XQCommSearchController::searchResultController()
{
    if (searchResultController_)
        return searchResultController_;
    searchResultController_ = XQSearchContainerController::init();
    searchResultController_->setDelegate(
        std::static_pointer_cast<XQSearchContainerControllerDelegate>(shared_from_this()));
    searchResultController_->setTopViewController(containerController_.lock());
    // The default tab is read once at creation; a value set later takes effect when a search ends
    // and updateTabIndex is called.
    searchResultController_->setDefaultTabIndex(defaultTab_);
    return searchResultController_;
}

std::shared_ptr<kit::ImageView> XQCommSearchController::hairLine()
{
    if (!hairLine_) {
        // Placed at y 44, for use as the navigation bar's bottom line in willDisAppear.
        hairLine_ = kit::ImageView::create({0, 44, commSearchWidth(), 0.5});
        hairLine_->setBackgroundColor(kit::Color::fromHex(0xB2B2B2));
    }
    return hairLine_;
}

std::shared_ptr<kit::View> XQCommSearchController::searchBarLine()
{
    if (!searchBarLine_) {
        // Made without a frame; addLine gives it one from the view it is attached to.
        searchBarLine_ = kit::View::create();
        searchBarLine_->setBackgroundColor(XQTheme::darkLine);
    }
    return searchBarLine_;
}

std::shared_ptr<kit::View> XQCommSearchController::searchContainerView()
{
    return searchController()->searchContainerView();
}

// --- The host's appearance ------------------------------------------------------------------------------------

void XQCommSearchController::willAppear()
{
    auto bar = searchBar();
    customSearchBar(*bar);
    addCancelBtn(*bar);
    // A search can still be active when the host comes back, for instance from a page opened out
    // of the results. willDisAppear showed the navigation bar on leaving, so it has to be hidden
    // again here.
    if (!isActive())
        return;
    tabbarHidden(true);
    if (auto host = containerController_.lock())
        if (auto nav = host->navigationController())
            nav->setNavigationBarHidden(true, true);
}

void XQCommSearchController::didAppear()
{
    if (isActive())
        kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::defaultStyle, true);
    addCancelBtn(*searchBar());
}

void XQCommSearchController::willDisAppear()
{
    auto host = containerController_.lock();
    auto nav = host ? host->navigationController() : nullptr;
    if (!nav)
        return;
    // Shown even in the middle of a search, so the page that comes next has its navigation bar.
    nav->setNavigationBarHidden(false, true);
    auto navBar = nav->navigationBar();
    // The fallback line is itself an image view 0.5 high, so the search finds it on later calls
    // and it is not added twice.
    if (!findHairlineImageViewUnder(navBar))
        navBar->addSubview(hairLine());
}

// --- Helpers --------------------------------------------------------------------------------------------------

void XQCommSearchController::regsienIfActive()
{
    auto bar = searchBar();
    // Only the keyboard focus is given up; the search stays active with its results.
    if (bar->isFirstResponder())
        bar->resignFirstResponder();
}

void XQCommSearchController::tabbarHidden(bool hidden)
{
    auto host = containerController_.lock();
    auto nav = host ? host->navigationController() : nullptr;
    // The tab bar is changed only when the host is the first page of its navigation stack; on a
    // pushed page it keeps its present state.
    if (!nav || nav->viewControllers().empty() || nav->viewControllers().front() != host)
        return;
    if (auto tabs = nav->tabBarController())
        tabs->tabBar()->setHidden(hidden);
}

std::shared_ptr<kit::ImageView> XQCommSearchController::findHairlineImageViewUnder(const std::shared_ptr<kit::View>& view)
{
    if (!view)
        return nullptr;
    // Depth first, with the view itself tested before its subviews. An image view at most 1 point
    // high counts as the hairline, so one 0.5 high matches and an icon 20 high does not.
    if (auto image = std::dynamic_pointer_cast<kit::ImageView>(view); image && image->bounds().height() <= 1.0)
        return image;
    for (const auto& sub : view->subviews())
        if (auto found = findHairlineImageViewUnder(sub))
            return found;
    return nullptr;
}

void XQCommSearchController::customSearchBar(kit::SearchBar& bar)
{
    // The field keeps a thin border, its text set in from it; the bar draws no background of its own.
    if (bar.searchTextHorizontalAdjustment() != kSearchTextInset)
        bar.setSearchTextHorizontalAdjustment(kSearchTextInset);
    // Runs at each appearance of the host; it sets fixed values, so repeating it changes nothing
    // further.
    if (auto field = textFieldInSearchBar(bar)) {
        field->layer().setBorderWidth(0.5);
        field->layer().setBorderColor(kit::Color::fromHex(0xDDDDDD));
        field->layer().setCornerRadius(2);
        field->setClipsToBounds(true);
        field->setTintColor(XQTheme::theme);
    }
    bar.setSearchBarStyle(kit::SearchBarStyle::minimal);
}

std::shared_ptr<kit::TextField> XQCommSearchController::textFieldInSearchBar(kit::SearchBar& bar)
{
    return bar.searchField();
}

std::shared_ptr<kit::View> XQCommSearchController::cancelBarInSearchBar(kit::SearchBar& bar)
{
    XQAnalytics::recordEventValue("topicPage", "searchCancel");
    return bar.cancelButton();
}

void XQCommSearchController::addCancelBtn(kit::SearchBar& bar)
{
    // The bar keeps its own cancel button in place.
    (void)bar;
}

void XQCommSearchController::addLine(const std::shared_ptr<kit::View>& view)
{
    auto line = searchBarLine();
    // There is one line per search, and it stays with the first view it was added to; later calls
    // return here.
    if (!view || line->superview())
        return;
    // Sits on the bottom edge: a view 44 high puts it at y 43.5. The flexible top margin keeps it
    // at that edge when the height changes.
    line->setFrame({0, view->bounds().height() - 0.5, commSearchWidth(), 0.5});
    line->setAutoresizingMask(kit::Autoresizing::flexibleTopMargin);
    view->addSubview(line);
}

const char* XQCommSearchController::eventOfEnterType(int64_t enterType)
{
    // Type 0, the initial value, and unknown numbers fall to the discovery page. Type 3 is also
    // the one the caller records through the version-2 event.
    switch (enterType) {
    case 1: return "infoPage";
    case 2: return "topicPage";
    case 3: return "trendsHome";
    default: return "discoveryHome";
    }
}

void XQCommSearchController::moveTable(double dy)
{
    auto table = tableView_.lock();
    if (!table)
        return;
    kit::ViewAnimation::animateWithDuration(0.2, [&] {
        auto frame = table->frame();
        // The shift is relative to the present frame: -44 at the start of a search and +44 at its
        // end cancel out, so the two calls must stay paired.
        frame.origin.y += dy;
        table->setFrame(frame);
    });
}

// --- Search bar -----------------------------------------------------------------------------------------------

bool XQCommSearchController::searchBarShouldBeginEditing(kit::SearchBar&)
{
    XQAnalytics::recordEventValue("topicPage", "search");
    // Sets the results to recommendations before any text arrives, creating the container on first
    // use.
    searchResultController()->updateListsTextType(XQSearchTextType::Recommend);
    return true;
}

void XQCommSearchController::textDidChange(kit::SearchBar& bar, const std::string& searchText)
{
    // Marked text is still being composed, such as pinyin letters not yet turned into characters,
    // and should not be searched.
    if (auto field = textFieldInSearchBar(bar); field && field->markedTextRange())
        return; // an input-method composition is under way
    auto results = searchResultController();
    // Clearing the field hides the lists, yet the empty text is still passed on so the container
    // learns of the change.
    results->setContentHidden(searchText.empty());
    results->updateSearchText(searchText);
}

void XQCommSearchController::searchBarSearchButtonClicked(kit::SearchBar& bar)
{
    if (bar.text().empty())
        return;
    // The keyboard goes away first, leaving the results in view; the full search then runs on the
    // text as it stands.
    bar.resignFirstResponder();
    searchResultController()->searchText(bar.text());
}

// --- Search display -------------------------------------------------------------------------------------------

void XQCommSearchController::searchDisplayControllerWillBeginSearch(kit::SearchDisplayController& controller)
{
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::defaultStyle, true);
    auto host = containerController_.lock();
    if (isMainScreen_ && host)
        if (auto nav = host->navigationController())
            nav->setNavigationBarHidden(true, true);
    // The longer prompt is shown only during the search; the end callback puts the host's own
    // placeholder back.
    controller.searchBar()->setPlaceholder(selectedPlaceholder_);
    tabbarHidden(true);
    if (auto table = tableView_.lock()) {
        // The bar comes up under the status band: the table at its top, moved up by the bar's height.
        table->setContentOffset({0, -table->contentInset().top});
        moveTable(-kSearchBarHeight);
    }
    const char* event = eventOfEnterType(enterType_);
    if (enterType_ == 3)
        XQAnalytics::recordEventVersion2Value(event, "search");
    else
        XQAnalytics::recordEventValue(event, "search");
}

void XQCommSearchController::searchDisplayControllerDidBeginSearch(kit::SearchDisplayController& controller)
{
    auto results = searchResultController();
    // The results view fills the search display's container and follows its size through the mask.
    if (auto container = searchContainerView()) {
        auto resultsView = results->view();
        resultsView->setFrame(container->bounds());
        resultsView->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
        container->addSubview(resultsView);
    }
    // Nothing is typed yet, so the lists stay hidden while the pane fades in; textDidChange
    // reveals them at the first text.
    results->setContentHidden(true);
    auto resultsView = results->view();
    resultsView->setAlpha(0);
    // The block holds its own shared pointer to the view, which keeps the view alive for the
    // animation.
    kit::ViewAnimation::animateWithDuration(kSearchFadeSeconds, [resultsView] { resultsView->setAlpha(1); });
    cancelButton_ = cancelBarInSearchBar(*controller.searchBar());
    // Added only when it has no parent; the end of a search takes it off again, so each search
    // starts by adding it.
    if (!searchBarStatusMaskView_->superview())
        if (auto host = containerController_.lock())
            host->view()->addSubview(searchBarStatusMaskView_);
}

bool XQCommSearchController::shouldReloadTableForSearchString(kit::SearchDisplayController&, const std::string&)
{
    // The display's own table shows no rows (and so no "no results" line); the band stays on top.
    if (auto parent = searchBarStatusMaskView_->superview())
        parent->addSubview(searchBarStatusMaskView_);
    return true;
}

void XQCommSearchController::searchDisplayControllerWillEndSearch(kit::SearchDisplayController& controller)
{
    XQAnalytics::recordEventValue("topicPage", "searchCancel");
    // Light status bar text returns as the search closes, replacing the default style set when it
    // began.
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent, true);
    auto host = containerController_.lock();
    if (isMainScreen_ && host)
        if (auto nav = host->navigationController())
            nav->setNavigationBarHidden(false, true);
    controller.searchBar()->setPlaceholder(placeholder_.value_or(""));
    auto resultsView = searchResultController()->view();
    kit::ViewAnimation::animateWithDuration(kSearchFadeSeconds, [resultsView] { resultsView->setAlpha(0); });
    tabbarHidden(false);
    // Brings the table back down by the 44 points it was moved up at the start.
    moveTable(kSearchBarHeight);
    searchBarStatusMaskView_->removeFromSuperview();
}

void XQCommSearchController::searchDisplayControllerDidEndSearch(kit::SearchDisplayController&)
{
    // Done after the search has ended, so the next one opens on the default tab whatever tab was
    // last chosen.
    searchResultController()->updateTabIndex(defaultTab_);
}

void XQCommSearchController::emptyViewTaped()
{
    auto display = searchController();
    // Toggles the display: a tap on the empty pane during a search ends it through the usual end
    // callbacks.
    display->setActive(!display->isActive(), true);
}
