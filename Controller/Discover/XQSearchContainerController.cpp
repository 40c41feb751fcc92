#include "Controller/Discover/XQSearchContainerController.h"

#include "kit/ui/Screen.h"

#include "Controller/Forum/XQForumCreatePostsViewController.h"
#include "Controller/Forum/XQForumListViewController.h"
#include "Controller/Forum/XQTopicSearchEmptyView.h"
#include "Util/VexorConstants.h"
#include "View/Forum/XQForumMainTableViewCell.h"
#include "api/forum/ATForumSearchFacade.h"
#include "core/KQUtilLayout.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQTheme.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

namespace {

constexpr const char* kSearchContainerRowIdent = "XQSearchForumCell";
constexpr double kSearchTabsHeight = 40;

} // namespace

// --- XQSearchForumResultController --------------------------------------------------------------------

std::shared_ptr<XQSearchForumResultController> XQSearchForumResultController::init()
{
    return kit::create<XQSearchForumResultController>();
}

void XQSearchForumResultController::viewDidLoad()
{
    setDonotCache(true);
    setDonotAddRefresh(true);
    XQTableViewController::viewDidLoad();
    registerPageationMethodClass<ATForumSearchFacade, ATForumSearchResult>(kit::Json::object());
    view()->addSubview(emptyView());
}

std::shared_ptr<kit::View> XQSearchForumResultController::emptyView()
{
    if (emptyView_)
        return emptyView_;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    emptyView_ = makeTopicSearchEmptyView([weak] {
        if (auto self = std::dynamic_pointer_cast<XQSearchForumResultController>(weak.lock()))
            self->enterCreate();
    });
    emptyView_->setFrame(view()->bounds());
    emptyView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    emptyView_->setHidden(true);
    return emptyView_;
}

void XQSearchForumResultController::search(const std::string& text)
{
    view();
    if (text.empty())
        return;
    updateRequestParams({{"keyword", text}});
    if (isRequestFirstPage() || isRequestNextPage()) {
        pendingText_ = text;
        return;
    }
    searched_ = true;
    searchedText_ = text;
    pendingText_.reset();
    requestFirstPage();
}

void XQSearchForumResultController::requestFinished()
{
    XQTableViewController::requestFinished();
    emptyView()->setHidden(!(searched_ && dataSource()->modelArray().empty()));
    if (pendingText_) {
        std::string text = *pendingText_;
        pendingText_.reset();
        if (text != searchedText_)
            search(text);
    }
}

void XQSearchForumResultController::enterCreate()
{
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : navigationController();
    if (!navigation)
        return;
    auto create = XQForumCreatePostsViewController::init();
    create->setNavgationBarStyle(XQBarStyle::light);
    navigation->pushViewController(create, true);
}

std::vector<kit::Object> XQSearchForumResultController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<ATForumSearchResult>();
    if (!answer)
        return rows;
    for (const auto& topic : answer->data.list)
        rows.emplace_back(std::make_shared<ATForumModel>(topic));
    setLastId("");
    return rows;
}

int64_t XQSearchForumResultController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::shared_ptr<kit::TableViewCell> XQSearchForumResultController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                         const kit::IndexPath& path)
{
    auto cell = table.dequeueOrMake<XQForumMainTableViewCell>(kSearchContainerRowIdent,
                                                              kit::TableViewCellStyle::defaultStyle);
    const auto& rows = dataSource()->modelArray();
    if (path.row >= 0 && path.row < static_cast<int64_t>(rows.size()))
        cell->fillModel(rows[static_cast<size_t>(path.row)]);
    return cell;
}

std::optional<double> XQSearchForumResultController::heightForRowAtIndexPath(kit::TableView&,
                                                                             const kit::IndexPath& path)
{
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return 0.0;
    auto topic = rows[static_cast<size_t>(path.row)].as<ATForumModel>();
    return rowHeightOf<XQForumMainTableViewCell>(topic, kSearchContainerRowIdent);
}

void XQSearchForumResultController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return;
    auto topic = rows[static_cast<size_t>(path.row)].as<ATForumModel>();
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : nullptr;
    if (topic && navigation)
        navigation->pushViewController(XQForumTopicPage(*topic), true);
}

// --- XQSearchContainerController ----------------------------------------------------------------------

std::shared_ptr<XQSearchContainerController> XQSearchContainerController::init()
{
    return kit::create<XQSearchContainerController>();
}

XQSearchContainerController::XQSearchContainerController() : forumResults_(XQSearchForumResultController::init()) {}

void XQSearchContainerController::setTopViewController(const std::shared_ptr<kit::ViewController>& top)
{
    topViewController_ = top;
    forumResults_->setTopViewController(top);
}

void XQSearchContainerController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    auto root = view();
    double width = kit::Screen::mainScreen().bounds().size.width;
    root->setBackgroundColor(XQTheme::background);
    tabs_ = VCTitleScrollView::makeWithTArray({"用户", "物品", "话题", "资讯"}, XQTheme::rgbOf(XQTheme::theme),
                                              width / 4);
    tabs_->setFrame({0, XQTheme::navigationBarHeight, width, kSearchTabsHeight});
    tabs_->setBackgroundColor(kit::Color::whiteColor());
    tabs_->setTitleDelegate(std::static_pointer_cast<VCTitleScrollViewDelegate>(
        std::dynamic_pointer_cast<XQSearchContainerController>(shared_from_this())));
    root->addSubview(tabs_);
    double top = XQTheme::navigationBarHeight + kSearchTabsHeight;
    auto listView = forumResults_->view();
    listView->setFrame({0, top, width, root->bounds().size.height - top});
    root->addSubview(listView);
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(forumResults_->tableView()), kit::EdgeInsets{0, 0, 0, 0});
    forumResults_->tableView()->setContentOffset({0, 0});
    auto label = kit::Label::create();
    label->setFont(XQTheme::fontRegular(15));
    label->setTextColor(XQTheme::lightGrayText);
    label->setTextAlignment(kit::TextAlignment::center);
    label->setFrame({0, top + 80, width, 20});
    placeholder_ = label;
    root->addSubview(placeholder_);
    showTab(defaultTabIndex_);
}

void XQSearchContainerController::showTab(int64_t index)
{
    static const char* const kTabTitles[] = {"用户", "物品", "话题", "资讯"};
    if (index < 0 || index > 3)
        return;
    selectedIndex_ = index;
    tabs_->updateSelectIndex(index);
    forumResults_->view()->setHidden(index != 2);
    placeholder_->setHidden(index == 2);
    if (auto label = std::dynamic_pointer_cast<kit::Label>(placeholder_))
        label->setText(std::string("搜索") + kTabTitles[index]);
}

void XQSearchContainerController::titleDidSelected(int64_t index)
{
    showTab(index);
    if (index == 2 && !text_.empty())
        forumResults_->search(text_);
}

void XQSearchContainerController::updateSearchText(const std::string& text)
{
    text_ = text;
}

void XQSearchContainerController::searchText(const std::string& text)
{
    text_ = text;
    forumResults_->search(text);
}
