/*
 * Runs a keyword search and feeds its topics to the table of a search display controller.
 * updateSearchText starts a first-page request or parks the text, requestFinished picks a parked
 * text up, and parseResultList turns the answer into the row objects that topicAt hands to the
 * table methods. The display controller is held weakly, so its users here check for null.
 */
#include "Controller/Forum/XQTopicSearchResultViewController.h"

#include "kit/ui/Screen.h"

#include "Controller/Forum/XQForumListViewController.h"
#include "Controller/Forum/XQForumPreCreateViewController.h"
#include "Controller/Forum/XQTopicSearchEmptyView.h"
#include "Util/VexorConstants.h"
#include "View/Forum/XQForumMainTableViewCell.h"
#include "api/forum/ATForumSearchFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

namespace {

constexpr const char* kSearchForumRowIdent = "XQSearchForumCell";

} // namespace

std::shared_ptr<XQTopicSearchResultViewController> XQTopicSearchResultViewController::init()
{
    return kit::create<XQTopicSearchResultViewController>();
}

void XQTopicSearchResultViewController::viewDidLoad()
{
    setDonotCache(true);
    XQTableViewController::viewDidLoad();
    registerPageationMethodClass<ATForumSearchFacade, ATForumSearchResult>(kit::Json::object());
}

void XQTopicSearchResultViewController::updateSearchText(const std::string& text)
{
    if (isFirstLoad_) {
        view(); // the facade is registered by viewDidLoad
        isFirstLoad_ = false;
    }
    updateRequestParams({{"keyword", text}});
    // Only the newest waiting text is kept: with "a" being searched, "ab" and then "abc" leave
    // just "abc" to search after the answer.
    if (isRequestFirstPage() || isRequestNextPage()) {
        pendingText_ = text;
        return;
    }
    searchedText_ = text;
    pendingText_.reset();
    requestFirstPage();
}

void XQTopicSearchResultViewController::requestFinished()
{
    XQTableViewController::requestFinished();
    if (pendingText_) {
        // The text is copied and the slot emptied before the call, because updateSearchText may
        // fill the slot again. A text equal to the one just answered, as after "a", "ab" and back
        // to "a", needs no second request.
        std::string text = *pendingText_;
        pendingText_.reset();
        if (text != searchedText_)
            updateSearchText(text);
    }
}

void XQTopicSearchResultViewController::reloadData()
{
    if (auto display = displayController())
        display->searchResultsTableView()->reloadData();
}

std::vector<kit::Object> XQTopicSearchResultViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    // An answer of another type gives an empty list instead of an error.
    auto answer = result.as<ATForumSearchResult>();
    if (!answer)
        return rows;
    // Each topic is copied into an object of its own, stored under the type that topicAt asks for;
    // the two must stay the same.
    for (const auto& topic : answer->data.list)
        rows.emplace_back(std::make_shared<ATForumModel>(topic));
    setLastId(""); // the first page only
    return rows;
}

std::shared_ptr<kit::View> XQTopicSearchResultViewController::searchEmptyView()
{
    if (searchEmptyView_)
        return searchEmptyView_;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // This controller owns the view and the view's button owns the block, so a strong capture
    // would be a cycle that keeps all three alive.
    searchEmptyView_ = makeTopicSearchEmptyView([weak] {
        if (auto self = std::dynamic_pointer_cast<XQTopicSearchResultViewController>(weak.lock()))
            self->enterCreateTopic();
    });
    return searchEmptyView_;
}

void XQTopicSearchResultViewController::enterCreateTopic()
{
    XQAnalytics::recordEventValue("topicPage", "searchCretae");
    // The page is pushed on the navigation controller of the searched contents. If a link of that
    // chain is null nothing opens, though the event has been recorded.
    auto display = displayController();
    auto contents = display ? display->searchContentsController() : nullptr;
    if (auto navigation = contents ? contents->navigationController() : nullptr)
        navigation->pushViewController(XQForumPreCreateViewController::init(), true);
}

std::shared_ptr<ATForumModel> XQTopicSearchResultViewController::topicAt(int64_t row)
{
    const auto& list = dataSource()->modelArray();
    // The range is checked on signed numbers, before the cast would turn -1 into a huge index.
    // With three rows, 0 to 2 give a topic and the rest null.
    if (row < 0 || row >= static_cast<int64_t>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(row)].as<ATForumModel>();
}

int64_t XQTopicSearchResultViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    // The row count also switches the empty state: whenever the table asks for it, the view is
    // laid over the table or taken off.
    size_t count = dataSource()->modelArray().size();
    auto empty = searchEmptyView();
    auto display = displayController();
    if (count == 0 && display && display->searchResultsTableView()) {
        auto results = display->searchResultsTableView();
        empty->setFrame(results->bounds());
        results->addSubview(empty);
    } else {
        empty->removeFromSuperview();
    }
    return static_cast<int64_t>(count);
}

std::shared_ptr<kit::TableViewCell> XQTopicSearchResultViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                             const kit::IndexPath& path)
{
    auto cell = table.dequeueOrMake<XQForumMainTableViewCell>(kSearchForumRowIdent,
                                                              kit::TableViewCellStyle::defaultStyle);
    if (auto topic = topicAt(path.row))
        cell->fillModel(*topic);
    return cell;
}

std::optional<double> XQTopicSearchResultViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                                 const kit::IndexPath& path)
{
    return rowHeightOf<XQForumMainTableViewCell>(topicAt(path.row), kSearchForumRowIdent);
}

void XQTopicSearchResultViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    auto topic = topicAt(path.row);
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : nullptr;
    if (topic && navigation)
        navigation->pushViewController(XQForumTopicPage(*topic), true);
}
