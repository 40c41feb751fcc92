#include "Controller/Discover/XQCommSearchController.h"

#include "Controller/Discover/XQSearchContainerController.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"

namespace {
constexpr double kSearchBarHeight = 44;
}

std::shared_ptr<XQCommSearchController> XQCommSearchController::initWithContainerController(
    const std::shared_ptr<kit::ViewController>& host, const std::shared_ptr<kit::TableView>& contentTableView,
    const std::string& placeholder)
{
    auto search = std::shared_ptr<XQCommSearchController>(new XQCommSearchController());
    search->host_ = host;
    search->searchBar_ = kit::SearchBar::create({0, 0, kit::Screen::mainScreen().bounds().size.width, kSearchBarHeight});
    search->searchBar_->setPlaceholder(placeholder);
    search->searchBar_->setDelegate(std::static_pointer_cast<kit::SearchBarDelegate>(search));
    search->searchBar_->setNeedsLayout(); // its field takes its place before the header is shown
    if (contentTableView)
        contentTableView->setTableHeaderView(search->searchBar_);
    return search;
}

void XQCommSearchController::installAsCommonSearch()
{
    XQCommonSearch::setMaker([](const std::shared_ptr<kit::ViewController>& host,
                                const std::shared_ptr<kit::TableView>& table, const std::string& placeholder) {
        return std::static_pointer_cast<XQEmbeddedSearch>(initWithContainerController(host, table, placeholder));
    });
}

const char* XQCommSearchController::eventOfEnterType(int64_t enterType)
{
    switch (enterType) {
    case 1: return "infoPage";
    case 2: return "topicPage";
    case 3: return "trendsHome";
    default: return "discoveryHome";
    }
}

void XQCommSearchController::willAppear()
{
    if (auto field = searchBar_->searchField())
        field->setTintColor(XQTheme::theme);
}

void XQCommSearchController::didAppear() {}

void XQCommSearchController::willDisAppear()
{
    searchBar_->resignFirstResponder();
}

void XQCommSearchController::searchBarTextDidBeginEditing(kit::SearchBar&)
{
    XQAnalytics::recordEventVersion2Value(eventOfEnterType(enterType_), "search");
}

void XQCommSearchController::searchBarSearchButtonClicked(kit::SearchBar& bar)
{
    bar.resignFirstResponder();
    auto host = host_.lock();
    auto navigation = host ? host->navigationController() : nullptr;
    if (!navigation)
        return;
    auto results = XQSearchContainerController::init();
    results->setTopViewController(host);
    results->setDefaultTabIndex(defaultTab_);
    results->updateSearchText(bar.text());
    results_ = results;
    navigation->pushViewController(results, true);
    if (!bar.text().empty())
        results->searchText(bar.text());
}

void XQCommSearchController::searchBarCancelButtonClicked(kit::SearchBar& bar)
{
    bar.setText("");
    bar.resignFirstResponder();
}
