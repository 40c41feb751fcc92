/*
 * Runs the screen where a member names a new topic, with two request paths that share the search
 * bar's text. Typing goes through textDidChange to search, and the base class's paging brings the
 * answer to parseResultList and requestFinished, which searches again if the text moved on
 * meanwhile. Submitting goes through createPosts, which checks the title locally, then with the
 * server, and then presents the publish screen, offers the existing topic or shows the server's
 * message. When publishing succeeds, a success view covers the page. needShowTab_ carries one
 * decision from pushTopic to viewWillDisappear: whether the tab bar comes back.
 */
#include "Controller/Forum/XQForumCreatePostsViewController.h"

#include "Model/Routes/PublishRoutes.h"
#include "kit/base/WeakAction.h"
#include "kit/base/Create.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <array>

#include "Controller/Forum/XQForumListViewController.h"
#include "Util/VexorConstants.h"
#include "View/Forum/XQCreateForumStepView.h"
#include "View/Forum/XQForumMainTableViewCell.h"
#include "api/forum/ATForumCheckTitleFacade.h"
#include "api/forum/ATForumSearchFacade.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilLayout.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Text.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewAnimation.h"
#include "ui/XQNavigationController.h"

namespace {

constexpr const char* kCreateHint = "话题名简洁明了有助于快速通过审核";
constexpr const char* kCreateHintWithTopics = "已有下列话题可以选择，也可以继续创建该话题";
constexpr const char* kCreateRowIdent = "XQForumCell";

// Tab and the space separators (general category Zs), the full-width space among them.
bool isTitleSpace(const std::string& character)
{
    static const std::array<const char*, 18> kSpaces = {"\t",     " ",      "\u00A0", "\u1680", "\u2000", "\u2001",
                                                        "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
                                                        "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000"};
    return std::any_of(kSpaces.begin(), kSpaces.end(), [&](const char* space) { return character == space; });
}

} // namespace

std::shared_ptr<XQForumCreatePostsViewController> XQForumCreatePostsViewController::init()
{
    return kit::create<XQForumCreatePostsViewController>();
}

std::string XQForumCreatePostsViewController::trimmedTitle(const std::string& text)
{
    // Works on whole composed characters, not bytes, because separators such as the full-width
    // space take several bytes in UTF-8. A full-width space, "a b" and a tab make five characters;
    // begin stops at 1 and end at 4, which gives "a b", so inner spaces stay. A title of
    // separators alone gives an empty string.
    auto characters = kit::composedCharacters(text);
    size_t begin = 0, end = characters.size();
    while (begin < end && isTitleSpace(characters[begin]))
        ++begin;
    while (end > begin && isTitleSpace(characters[end - 1]))
        --end;
    std::string out;
    for (size_t i = begin; i < end; ++i)
        out += characters[i];
    return out;
}

// Counts composed characters, so a Chinese character of three UTF-8 bytes counts as one.
// createPosts lets 20 through and refuses 21.
size_t XQForumCreatePostsViewController::titleLength(const std::string& title)
{
    return kit::composedCharacters(title).size();
}

std::shared_ptr<kit::SearchBar> XQForumCreatePostsViewController::searchBar()
{
    if (!searchBar_)
        searchBar_ = kit::SearchBar::create({0, 0, kit::Screen::mainScreen().bounds().size.width, 44});
    return searchBar_;
}

std::shared_ptr<kit::Label> XQForumCreatePostsViewController::descLabel()
{
    if (!descLabel_)
        descLabel_ = kit::Label::create();
    return descLabel_;
}

std::shared_ptr<kit::Button> XQForumCreatePostsViewController::commitButton()
{
    if (!commitButton_) {
        commitButton_ = kit::create<kit::Button>(kit::Rect{0, 0, 44, 30});
        commitButton_->setTitle("提交", kit::ControlState::normal);
        commitButton_->titleLabel()->setFont(kit::Font::systemFont(16));
        commitButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
        commitButton_->setTitleColor(XQTheme::lightGrayText, kit::ControlState::disabled);
        // The controller owns the button and the button holds this action, so a strong pointer
        // here would keep both alive for ever.
        std::weak_ptr<XQForumCreatePostsViewController> weakSelf = kit::sharedFrom(this);
        commitButton_->addTarget(
            kit::weakAction(weakSelf, &XQForumCreatePostsViewController::createPosts),
            kit::ControlEvents::touchUpInside);
    }
    return commitButton_;
}

// Tells whether the gesture is on the page, without calling view() before the view is loaded.
// requestFinished asks it so as not to add the gesture twice.
bool XQForumCreatePostsViewController::cancelGestureInstalled()
{
    if (!cancelGesture_ || !isViewLoaded())
        return false;
    const auto& installed = view()->gestureRecognizers();
    return std::find(installed.begin(), installed.end(), cancelGesture_) != installed.end();
}

void XQForumCreatePostsViewController::viewDidLoad()
{
    setDonotCache(true);
    setDonotAddRefresh(true);
    XQTableViewController::viewDidLoad();
    setTitle("创建话题");
    auto root = view();
    auto bar = searchBar();
    bar->setDelegate(std::dynamic_pointer_cast<kit::SearchBarDelegate>(shared_from_this()));
    root->addSubview(bar);
    bar->setFrame({0, XQTheme::navigationBarHeight, kit::Screen::mainScreen().bounds().size.width, 44});
    bar->setPlaceholder("输入话题名");
    bar->setBackgroundColor(kit::Color::whiteColor());
    root->setBackgroundColor(XQTheme::background);

    auto hint = descLabel();
    hint->setText(kCreateHint);
    hint->setFont(XQTheme::fontRegular(15));
    hint->setTextColor(XQTheme::lightGrayText);
    root->addSubview(hint);
    kit::makeConstraints(hint, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(root);
        make.top().equalTo(root).offset(XQTheme::navigationBarHeight + 44 + 15);
    });

    navigationItem().setRightBarButtonItems(
        {kit::BarButtonItem::fixedSpace(-10), kit::BarButtonItem::makeWithCustomView(commitButton())});

    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    cancelGesture_ = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = std::dynamic_pointer_cast<XQForumCreatePostsViewController>(weak.lock()))
            self->cancelInput();
    });
    root->addGestureRecognizer(cancelGesture_);

    registerPageationMethodClass<ATForumSearchFacade, ATForumSearchResult>(kit::Json::object());
    // The order decides the stacking: the table goes above the hint, and the bar, moved last, ends
    // above the table so that rows scroll beneath it.
    root->bringSubviewToFront(tableView());
    root->bringSubviewToFront(bar);
    // The top inset adds the 44 of the search bar and a strip of 48 that leaves the hint in view
    // above the first row. The offset is the negative of the same sum, so the list starts with its
    // first row just under that strip; change both together.
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(tableView()),
                   kit::EdgeInsets{XQTheme::navigationBarHeight + 48 + 44, 0, 0, 0});
    tableView()->setContentOffset({0, -(XQTheme::navigationBarHeight + 48 + 44)});
}

void XQForumCreatePostsViewController::viewWillAppear(bool animated)
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    XQTableViewController::viewWillAppear(animated);
    customSearchBar(searchBar());
    commitButton()->setEnabled(false);
    tabbarHidden(true);
}

void XQForumCreatePostsViewController::viewWillDisappear(bool animated)
{
    XQTableViewController::viewWillDisappear(animated);
    // Normally needShowTab_ is true and the tab bar returns. After pushTopic it is false, so the
    // bar stays hidden under the topic page; the reset to true makes that hold for one departure
    // only.
    tabbarHidden(!needShowTab_);
    needShowTab_ = true;
}

void XQForumCreatePostsViewController::tabbarHidden(bool hidden)
{
    if (auto tabs = tabBarController())
        tabs->setTabBarHidden(hidden);
}

// Called at each appearance: the styling may be repeated, but the line view is added once, which
// the searchLine_ test ensures.
void XQForumCreatePostsViewController::customSearchBar(const std::shared_ptr<kit::SearchBar>& bar)
{
    if (auto field = bar->searchField()) {
        field->setClipsToBounds(true);
        field->layer().setBorderWidth(0.5);
        field->layer().setBorderColor(XQTheme::fieldBorder);
        field->layer().setCornerRadius(2);
    }
    bar->setSearchBarStyle(kit::SearchBarStyle::minimal);
    if (!searchLine_) {
        searchLine_ = kit::View::create();
        searchLine_->setBackgroundColor(XQTheme::line);
        bar->addSubview(searchLine_);
        kit::makeConstraints(searchLine_, [&](kit::ConstraintMaker& make) {
            make.width().equalTo(kit::Screen::mainScreen().bounds().size.width);
            make.height().equalTo(0.5);
            make.left().bottom().equalTo(std::static_pointer_cast<kit::View>(bar));
        });
    }
}

void XQForumCreatePostsViewController::cancelInput()
{
    if (searchBar_ && searchBar_->isFirstResponder())
        searchBar_->resignFirstResponder();
}

void XQForumCreatePostsViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    XQTableViewController::scrollViewDidScroll(scrollView);
    cancelInput();
}

std::vector<kit::Object> XQForumCreatePostsViewController::parseResultList(const kit::Object& result)
{
    // Copies every topic into its own shared object, the form in which topicAt later reads the
    // rows back. Without an answer it returns no rows.
    auto answer = result.as<ATForumSearchResult>();
    std::vector<kit::Object> rows;
    // An answer for text the member has cleared since: the list stays empty.
    if (!answer || searchBar()->text().empty())
        return rows;
    for (const auto& topic : answer->data.list)
        rows.emplace_back(std::make_shared<ATForumModel>(topic));
    setLastId(""); // the first page only
    return rows;
}

void XQForumCreatePostsViewController::search(const std::string& keyword)
{
    // The parameters are updated even while a request is running, because requestFinished reads
    // the newest keyword back from them. With "a" in flight and "ab" typed, the parameters hold
    // "ab", searchedKeyword_ stays "a" and searchPending_ is set.
    updateRequestParams({{"keyword", keyword}});
    if (isRequestFirstPage() || isRequestNextPage()) {
        // Asked again once the answer in flight has come.
        searchPending_ = true;
        return;
    }
    searchedKeyword_ = keyword;
    searchPending_ = false;
    requestFirstPage();
}

void XQForumCreatePostsViewController::requestFinished()
{
    XQTableViewController::requestFinished();
    auto root = view();
    // The tap gesture belongs to the empty page. Once there are rows it is taken off so that taps
    // reach them, and scrolling puts the keyboard away instead.
    if (dataSource()->modelArray().empty()) {
        if (!cancelGestureInstalled())
            root->addGestureRecognizer(cancelGesture_);
    } else {
        root->removeGestureRecognizer(cancelGesture_);
    }
    if (searchPending_) {
        // Cleared before the new search, which may set it again. After "a" has finished, a typed
        // "ab" is searched; text that went back to "a" is not, since that was the keyword just
        // asked, and an empty field ends the chain.
        searchPending_ = false;
        std::string keyword = params().value("keyword", "");
        std::string typed = searchBar()->text();
        if (!typed.empty() && keyword == typed && keyword != searchedKeyword_)
            search(keyword);
    }
}

void XQForumCreatePostsViewController::textDidChange(kit::SearchBar& bar, const std::string& searchText)
{
    // Raw text decides here, so spaces alone enable the button; createPosts trims them and reports
    // an empty title.
    commitButton()->setEnabled(!searchText.empty());
    if (searchText.empty()) {
        // Old rows go at once, without a request. A search still in flight is covered by
        // parseResultList, which drops an answer when the field is empty.
        dataSource()->modelArray().clear();
        tableView()->reloadData();
        searchPending_ = false;
        return;
    }
    // Marked text is still being composed, for example pinyin not yet turned into characters, so
    // no search is sent for it.
    if (auto field = bar.searchField(); field && field->markedTextRange())
        return;
    search(searchText);
}

void XQForumCreatePostsViewController::searchBarSearchButtonClicked(kit::SearchBar& bar)
{
    bar.resignFirstResponder();
    search(bar.text());
}

std::shared_ptr<ATForumModel> XQForumCreatePostsViewController::topicAt(int64_t row)
{
    // Returns null for a row outside the list, so callers stay within bounds if an index path and
    // the rows disagree. The cell is then left unfilled and a tap does nothing.
    const auto& list = dataSource()->modelArray();
    if (row < 0 || row >= static_cast<int64_t>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(row)].as<ATForumModel>();
}

int64_t XQForumCreatePostsViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    size_t count = dataSource()->modelArray().size();
    // The hint follows the row count from here, so reloading the table is enough to switch it: no
    // rows show the naming advice, one or more the note on existing topics.
    descLabel()->setText(count == 0 ? kCreateHint : kCreateHintWithTopics);
    return static_cast<int64_t>(count);
}

std::shared_ptr<kit::TableViewCell> XQForumCreatePostsViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                            const kit::IndexPath& path)
{
    auto cell = table.dequeueOrMake<XQForumMainTableViewCell>(kCreateRowIdent, kit::TableViewCellStyle::defaultStyle);
    cell->setBackgroundColor(kit::Color::whiteColor());
    if (auto topic = topicAt(path.row))
        cell->fillModel(*topic);
    return cell;
}

std::optional<double> XQForumCreatePostsViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                                const kit::IndexPath& path)
{
    return rowHeightOf<XQForumMainTableViewCell>(topicAt(path.row), kCreateRowIdent);
}

void XQForumCreatePostsViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    if (auto topic = topicAt(path.row))
        pushTopic(*topic);
}

void XQForumCreatePostsViewController::pushTopic(const ATForumModel& topic)
{
    // Set before the push, because viewWillDisappear reads the flag as this page leaves.
    needShowTab_ = false;
    if (auto navigation = navigationController())
        navigation->pushViewController(XQForumTopicPage(topic), true);
}

void XQForumCreatePostsViewController::showAlert(std::optional<std::string> title, const std::string& message)
{
    kit::AlertView::makeWithTitle(std::move(title), message, {}, "好")->show();
}

void XQForumCreatePostsViewController::createPosts()
{
    XQAnalytics::recordEventValue("topicPage", "createSubimt");
    cancelInput();
    // A second tap while the server check runs ends here, so one check is in flight at a time.
    if (checking_)
        return;
    std::string title = trimmedTitle(searchBar()->text());
    if (title.empty()) {
        showAlert(std::nullopt, "标题不能为空");
        return;
    }
    if (titleLength(title) > kTitleLimit) {
        showAlert(std::nullopt, "标题不能超多20个汉字哦~");
        return;
    }
    // Set only after the local checks have passed: their early returns never reach the callback,
    // which is the place that clears it.
    checking_ = true;
    KQUtil::showHud(view());
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The server checks the title that will be published: the trimmed one.
    ATForumCheckTitleFacade().checkTitletitle(title, [weak, title](std::shared_ptr<ATForumCheckTitleResult> result,
                                                                   std::optional<kit::Error>,
                                                                   std::shared_ptr<const kit::Json> json) {
        auto self = std::dynamic_pointer_cast<XQForumCreatePostsViewController>(weak.lock());
        if (!self)
            return;
        // Flag and progress display are cleared before the result is looked at, so a request
        // without a result, which shows no message here, still lets the member submit again.
        self->checking_ = false;
        KQUtil::hideHud(self->view());
        if (!result)
            return;
        if (result->status == 200) {
            self->searchBar()->setText("");
            auto publish = ScreenRouter::shared().make(XQPublishCreateForumRoute{.forumTitle = title});
            // The router returns a general screen, so the success callback can be attached only if
            // that screen implements the delegating interface; otherwise it is presented without
            // one.
            if (auto delegating = std::dynamic_pointer_cast<XQPublishCreateForumDelegating>(publish))
                delegating->setPublishCreateForumDelegate(
                    std::dynamic_pointer_cast<XQPublishCreateForumViewControllerDelegate>(self));
            auto navigation = XQNavigationController::makeWithRoot(publish);
            if (auto own = self->navigationController())
                own->presentViewController(navigation, true);
            return;
        }
        // The topic kept from an earlier check is dropped first. If this answer has no "data"
        // object or its forumId is 0, sameForumModel_ stays empty and "去看看" opens nothing.
        if (result->status == 1106) {
            // The topic of the answer, when the server sent one.
            self->sameForumModel_.reset();
            if (json && json->contains("data") && (*json)["data"].is_object() && result->data.forumId != 0)
                self->sameForumModel_ = result->data;
            kit::AlertView::makeWithTitle("已有相同话题", "不能创建相同名称的话题喲~",
                                          std::dynamic_pointer_cast<kit::AlertViewDelegate>(self), "好", {"去看看"})
                ->show();
            return;
        }
        self->showAlert(std::string(), result->msg);
    });
}

void XQForumCreatePostsViewController::clickedButtonAtIndex(kit::AlertView&, int64_t buttonIndex)
{
    // Index 1 is "去看看", the one button besides "好"; the topic is tested too because the server may
    // not have sent it.
    if (buttonIndex == 1 && sameForumModel_)
        pushTopic(*sameForumModel_);
}

void XQForumCreatePostsViewController::tapBackButton()
{
    // Also the action of the success view's button, so that way out is recorded as the same event.
    XQAnalytics::recordEventValue("topicPage", "createBack");
    XQTableViewController::tapBackButton();
}

std::shared_ptr<kit::View> XQForumCreatePostsViewController::createSuccessView()
{
    if (createSuccessView_)
        return createSuccessView_;
    auto success = kit::View::create(view()->bounds());
    success->setBackgroundColor(kit::Color::whiteColor());
    // Starts almost transparent so that publishCreateForumViewControllerDidSucceed can fade it in
    // to 1.
    success->setAlpha(0.01);
    auto step = XQCreateForumStepView::init();
    step->setStep(XQCreateForumStep::review);
    success->addSubview(step);
    kit::makeConstraints(step, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(250.0);
        make.height().equalTo(40.0);
        make.centerX().equalTo(success);
        make.top().equalTo(success).offset(XQTheme::navigationBarHeight + 20);
    });
    auto label = kit::Label::create();
    label->setText("话题成功提交！\n我们会尽快审核并给你反馈");
    label->setNumberOfLines(2);
    label->setTextAlignment(kit::TextAlignment::center);
    success->addSubview(label);
    kit::makeConstraints(label, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(success);
        make.top().equalTo(kit::bottomAnchor(step)).offset(40);
    });
    auto back = kit::create<kit::Button>();
    back->setTitle("回到话题首页", kit::ControlState::normal);
    back->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    back->layer().setBorderWidth(0.5);
    back->layer().setBorderColor(XQTheme::theme);
    back->layer().setCornerRadius(4);
    back->setClipsToBounds(true);
    std::weak_ptr<XQForumCreatePostsViewController> weakSelf = kit::sharedFrom(this);
    back->addTarget(
        kit::weakAction(weakSelf, &XQForumCreatePostsViewController::tapBackButton),
        kit::ControlEvents::touchUpInside);
    success->addSubview(back);
    kit::makeConstraints(back, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(120.0);
        make.height().equalTo(40.0);
        make.centerX().equalTo(success);
        make.top().equalTo(kit::bottomAnchor(label)).offset(100);
    });
    createSuccessView_ = success;
    return createSuccessView_;
}

void XQForumCreatePostsViewController::publishCreateForumViewControllerDidSucceed()
{
    auto success = createSuccessView();
    view()->addSubview(success);
    // The submit button goes, since the success view now covers the form it belongs to.
    navigationItem().setRightBarButtonItems({});
    std::weak_ptr<kit::View> weak = success;
    kit::ViewAnimation::animateWithDuration(0.25, [weak] {
        if (auto view = weak.lock())
            view->setAlpha(1);
    });
}
