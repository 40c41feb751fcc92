#include "Controller/Forum/XQTopicSearchResultViewController.h"

#include "kit/ui/Screen.h"

#include "Controller/Forum/XQForumListViewController.h"
#include "Controller/Forum/XQForumPreCreateViewController.h"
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
    auto answer = result.as<ATForumSearchResult>();
    if (!answer)
        return rows;
    for (const auto& topic : answer->data.list)
        rows.emplace_back(std::make_shared<ATForumModel>(topic));
    setLastId(""); // the first page only
    return rows;
}

std::shared_ptr<kit::View> XQTopicSearchResultViewController::searchEmptyView()
{
    if (searchEmptyView_)
        return searchEmptyView_;
    auto empty = kit::View::create();
    empty->setBackgroundColor(XQTheme::background);
    auto label = kit::Label::create();
    label->setText("暂时没有这个话题哦");
    label->setFont(XQTheme::fontRegular(17));
    label->setTextColor(XQTheme::grayText);
    empty->addSubview(label);
    kit::makeConstraints(label, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(empty);
        make.top().equalTo(empty).offset(kit::Screen::mainScreen().bounds().size.height / 4);
    });
    auto button = kit::create<kit::Button>();
    button->setTitle("去创建", kit::ControlState::normal);
    button->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    button->layer().setCornerRadius(4);
    button->setClipsToBounds(true);
    button->layer().setBorderWidth(0.5);
    button->layer().setBorderColor(XQTheme::theme);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    button->addTarget(
        [weak] {
            if (auto self = std::dynamic_pointer_cast<XQTopicSearchResultViewController>(weak.lock()))
                self->enterCreateTopic();
        },
        kit::ControlEvents::touchUpInside);
    empty->addSubview(button);
    kit::makeConstraints(button, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(120.0);
        make.height().equalTo(40.0);
        make.centerX().equalTo(empty);
        make.top().equalTo(kit::bottomAnchor(label)).offset(40);
    });
    searchEmptyView_ = empty;
    return searchEmptyView_;
}

void XQTopicSearchResultViewController::enterCreateTopic()
{
    XQAnalytics::recordEventValue("topicPage", "searchCretae");
    auto display = displayController();
    auto contents = display ? display->searchContentsController() : nullptr;
    if (auto navigation = contents ? contents->navigationController() : nullptr)
        navigation->pushViewController(XQForumPreCreateViewController::init(), true);
}

std::shared_ptr<ATForumModel> XQTopicSearchResultViewController::topicAt(int64_t row)
{
    const auto& list = dataSource()->modelArray();
    if (row < 0 || row >= static_cast<int64_t>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(row)].as<ATForumModel>();
}

int64_t XQTopicSearchResultViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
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
    auto topic = topicAt(path.row);
    if (!topic)
        return 0.0;
    if (topic->height == 0) {
        auto prototype = cellForReuseidentifier<XQForumMainTableViewCell>(kSearchForumRowIdent);
        topic->height = heightForPrototype(*prototype, kit::Object(topic),
                                           kit::Screen::mainScreen().bounds().size.width);
    }
    return topic->height;
}

void XQTopicSearchResultViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    auto topic = topicAt(path.row);
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : nullptr;
    if (topic && navigation)
        navigation->pushViewController(XQForumTopicPage(*topic), true);
}
