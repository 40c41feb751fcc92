/*
 * Builds the topic screen as a table of three sections: a recommend carousel, hot topics two to a
 * row, and the paged newest topics. The first page's answer is stored whole in the data source's
 * dictionary, and the carousel and hot rows are read back from it, while newest rows come from the
 * data source's model array. Taps on a carousel page, a hot topic, the hot header or a newest row
 * each record an analytics event and then push a page through one shared helper.
 */
#include "Controller/Forum/XQForumListViewController.h"

#include "kit/ui/Screen.h"

#include <cmath>

#include "Controller/Forum/XQForumHotListController.h"
#include "Util/VexorConstants.h"
#include "View/Forum/XQForumMainTableViewCell.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilLayout.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "api/forum/ATForumListFacade.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "Model/Routes/ForumRoutes.h"

namespace {

// Two identifiers for the same cell class: the first dequeues visible newest rows, the second is
// handed to rowHeightOf when a row's height is asked for.
constexpr const char* kForumRowIdent = "XQForumMainCell";
constexpr const char* kForumPrototypeIdent = "XQForumMainTableViewCell";

} // namespace

std::shared_ptr<kit::ViewController> XQForumTopicPage(const ATForumModel& model)
{
    return ScreenRouter::shared().make(XQForumTopicRoute{.model = model, .forumId = model.forumId});
}

// For callers that hold an id but no topic, such as the carousel; the route's model keeps its
// default value.
std::shared_ptr<kit::ViewController> XQForumTopicPageWithId(int64_t forumId)
{
    return ScreenRouter::shared().make(XQForumTopicRoute{.forumId = forumId});
}

// --- XQRecommendView ----------------------------------------------------------------------------------

std::shared_ptr<XQRecommendView> XQRecommendView::create(const kit::Rect& frame)
{
    return kit::create<XQRecommendView>(frame);
}

XQRecommendView::XQRecommendView(const kit::Rect& frame)
    : kit::View(frame), imageview_(kit::ImageView::create()), maskBgView_(kit::View::create()),
      titleLabel_(kit::Label::create())
{}

// The children are attached here and not in the constructor because the constraints need
// shared_from_this(), which works only once a shared_ptr owns the view.
void XQRecommendView::setup()
{
    kit::View::setup();
    // The order of adding sets the stacking: picture at the bottom, veil over it, title on top so
    // that the veil does not dim the text.
    addSubview(imageview_);
    addSubview(maskBgView_);
    addSubview(titleLabel_);
    imageview_->setContentMode(kit::ContentMode::scaleAspectFill);
    // Aspect fill scales the picture until it covers the view, so one side may stick out; clipping
    // cuts that part off.
    imageview_->setClipsToBounds(true);
    titleLabel_->setFont(XQTheme::fontMedium(16));
    titleLabel_->setTextColor(kit::Color::whiteColor());
    titleLabel_->setTextAlignment(kit::TextAlignment::center);
    titleLabel_->setNumberOfLines(2);
    maskBgView_->setBackgroundColor(XQTheme::veil);
    auto self = shared_from_this();
    kit::makeConstraints(imageview_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(self); });
    kit::makeConstraints(maskBgView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(self); });
    // The centre fixes the vertical position, since no top or bottom is given, and the side
    // offsets limit the width: a view 320 pt wide leaves 260 pt for the title.
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.center().equalTo(self);
        make.left().equalTo(self).offset(30);
        make.right().equalTo(self).offset(-30);
    });
}

// The picture address is chosen for the view's current frame size, so the view must be laid out
// before it is filled.
void XQRecommendView::fillModel(const ATTopicHotModel& model)
{
    KQUtil::loadImage(imageview_, KQUtil::matchUrl(model.url, frame().size));
    titleLabel_->setText(model.title);
}

// --- XQForumRecommendCell -----------------------------------------------------------------------------

std::shared_ptr<XQForumRecommendCell> XQForumRecommendCell::initWithStyle(kit::TableViewCellStyle style,
                                                                          std::string reuseIdentifier)
{
    return kit::create<XQForumRecommendCell>(style, std::move(reuseIdentifier));
}

// The carousel's size is worked out once from the screen width. Its frame keeps the exact product,
// while the second size has the height rounded up to a whole point: 150.4 becomes 151.
XQForumRecommendCell::XQForumRecommendCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier))
{
    double width = kit::Screen::mainScreen().bounds().size.width;
    double height = width * kHeightRatio;
    cycleScrollView_ = XQCycleScrollView::makeWithFrame({0, 0, width, height}, {290, std::ceil(height)});
}

void XQForumRecommendCell::setup()
{
    kit::TableViewCell::setup();
    // Leaves the carousel at the frame computed in the constructor when the table resizes the
    // cell.
    setAutoresizesSubviews(false);
    addSubview(cycleScrollView_);
}

// --- XQForumListViewController ------------------------------------------------------------------------

std::shared_ptr<XQForumListViewController> XQForumListViewController::init(XQForumListType forumListType)
{
    return kit::create<XQForumListViewController>(forumListType);
}

// recommendHeight_ repeats the product that XQForumRecommendCell computes for its carousel; change
// both together, or the row and the carousel differ in height.
XQForumListViewController::XQForumListViewController(XQForumListType forumListType)
    : forumListType_(forumListType), hotHeader_(XQForumListHeaderview::create()),
      newHeader_(XQForumListHeaderview::create()),
      recommendHeight_(kit::Screen::mainScreen().bounds().size.width * XQForumRecommendCell::kHeightRatio)
{}

// Each list type gets a name of its own, so their records do not mix. The enum's number is part of
// the name: type 2 gives "XQForumListViewController_2", and renumbering the enum would point a
// list at another record.
std::string XQForumListViewController::cacheFileName()
{
    return "XQForumListViewController_" + std::to_string(static_cast<int32_t>(forumListType_));
}

void XQForumListViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    auto table = tableView();
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(table),
                   kit::EdgeInsets{0, 0, XQTheme::navigationBarHeight + kHeaderHeight + XQTheme::tabBarHeight, 0});
    table->setContentOffset({0, 0});
    table->setBackgroundColor(XQTheme::groupedBackground);
    // The hot section dequeues by this identifier and uses the result as an XQHotTopicCell without
    // a null check, so the registration must stay and must make that type.
    table->registerCell(kHotTopicIdent, [](const std::string& ident) {
        return XQHotTopicCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
    setTitle("话题");
    registerPageationMethodClass<ATForumListFacade, ATForumListResult>(
        {{"type", static_cast<int32_t>(forumListType_)}});
    requestFirstPage();
}

// Gives null until a first page has been stored under the key; the recommend and hot getters turn
// that into empty lists.
std::shared_ptr<ATForumListModel> XQForumListViewController::forumModel()
{
    auto& dict = dataSource()->modelDict();
    auto it = dict.find(kForumModelKey);
    return it == dict.end() ? nullptr : it->second.as<ATForumListModel>();
}

void XQForumListViewController::setForumModel(std::shared_ptr<ATForumListModel> model)
{
    dataSource()->modelDict()[kForumModelKey] = kit::Object(std::move(model));
    dataSource()->save();
}

// Returns a copy. Code that indexes the list keeps one copy in a local, so the bounds check and
// the access see the same entries.
std::vector<ATTopicHotModel> XQForumListViewController::recommendArray()
{
    auto model = forumModel();
    return model ? model->recommend : std::vector<ATTopicHotModel>{};
}

std::vector<ATForumModel> XQForumListViewController::hotArray()
{
    auto model = forumModel();
    return model ? model->hotList : std::vector<ATForumModel>{};
}

// Counts within the newest section only, so row 0 is the first newest topic however many hot
// topics stand above it. Any row outside the loaded list gives null.
std::shared_ptr<ATForumModel> XQForumListViewController::topicAt(int64_t row)
{
    const auto& list = dataSource()->modelArray();
    if (row < 0 || row >= static_cast<int64_t>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(row)].as<ATForumModel>();
}

// Turns one page's answer into table rows and, on the way, updates the paging cursor and the
// stored model. An answer of another type gives no rows and leaves both as they were.
std::vector<kit::Object> XQForumListViewController::parseResultList(const kit::Object& result)
{
    auto answer = result.as<ATForumListResult>();
    if (!answer)
        return {};
    auto data = std::make_shared<ATForumListModel>(answer->data);
    setLastId(data->lastId);
    // Only the first page replaces the stored model. Later pages add newest rows but must not
    // overwrite the recommend and hot lists, so currentPage() has to be the number of the page
    // being parsed.
    if (currentPage() == 1)
        setForumModel(data);
    std::vector<kit::Object> rows;
    rows.reserve(data->list.size());
    // Every row gets its own copy of the topic and does not depend on the answer staying alive.
    for (const auto& topic : data->list)
        rows.emplace_back(std::make_shared<ATForumModel>(topic));
    return rows;
}

// Section numbers are cast straight to XQForumRegionType elsewhere, so this count and the enum's
// values must agree.
int64_t XQForumListViewController::numberOfSectionsInTableView(kit::TableView&)
{
    return 3;
}

int64_t XQForumListViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    switch (static_cast<XQForumRegionType>(section)) {
    case XQForumRegionType::recommend: return recommendArray().empty() ? 0 : 1;
    // Two topics share a row and an odd one still needs its own: 5 topics give (5 + 1) / 2 = 3
    // rows, 4 give 2, and none give 0.
    case XQForumRegionType::hot: return static_cast<int64_t>((hotArray().size() + 1) / 2);
    case XQForumRegionType::newest: return static_cast<int64_t>(dataSource()->modelArray().size());
    }
    return 0;
}

// The recommend section gets height 0 here and no view from viewForHeaderInSection, so the
// carousel starts without a title bar.
std::optional<double> XQForumListViewController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    return section == static_cast<int64_t>(XQForumRegionType::recommend) ? 0 : kHeaderHeight;
}

std::shared_ptr<kit::View> XQForumListViewController::viewForHeaderInSection(kit::TableView&, int64_t section)
{
    switch (static_cast<XQForumRegionType>(section)) {
    case XQForumRegionType::hot:
        hotHeader_->iconImageView()->setImage(kit::Image::named("232_posts_hot"));
        hotHeader_->titleLabel()->setText("最热");
        // Set here because shared_from_this() cannot be used in the constructor, where the header
        // is made. Repeated calls just set the same delegate again.
        hotHeader_->setDelegate(std::dynamic_pointer_cast<XQForumListHeaderViewDelegate>(shared_from_this()));
        return hotHeader_;
    case XQForumRegionType::newest:
        newHeader_->iconImageView()->setImage(kit::Image::named("232_posts_new"));
        // The newest header is given no delegate here and leads nowhere, so its arrow is hidden.
        newHeader_->arrowImageView()->setHidden(true);
        newHeader_->titleLabel()->setText("最新");
        return newHeader_;
    case XQForumRegionType::recommend: break;
    }
    return nullptr;
}

// One cell is made on first use and kept for the controller's life, outside the table's reuse
// queue, so scrolling away and back does not build a second carousel.
std::shared_ptr<XQForumRecommendCell> XQForumListViewController::recommendCell()
{
    if (!recommendCell_) {
        recommendCell_ = XQForumRecommendCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "");
        recommendCell_->cycleScrollView()->setDelegate(
            std::dynamic_pointer_cast<XQCycleScrollViewDelegate>(shared_from_this()));
    }
    return recommendCell_;
}

std::shared_ptr<kit::TableViewCell> XQForumListViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                     const kit::IndexPath& path)
{
    switch (static_cast<XQForumRegionType>(path.section)) {
    case XQForumRegionType::recommend: {
        auto cell = recommendCell();
        // The count is set before the reload so that the carousel rebuilds with the current number
        // of pages; updateViewForIndex fills them.
        cell->cycleScrollView()->setDataSourceCount(static_cast<int64_t>(recommendArray().size()));
        cell->cycleScrollView()->reloadData();
        return cell;
    }
    case XQForumRegionType::hot: {
        auto cell = std::dynamic_pointer_cast<XQHotTopicCell>(
            table.dequeueReusableCellWithIdentifier(kHotTopicIdent, path));
        cell->setDelegate(std::dynamic_pointer_cast<XQHotTopicCellDelegate>(shared_from_this()));
        auto hot = hotArray();
        // Row r shows topics 2r and 2r + 1. With 5 topics, row 2 takes index 4 on the left, while
        // index 5 is out of range and the right model stays empty.
        size_t left = static_cast<size_t>(path.row) * 2;
        std::optional<ATForumModel> leftModel, rightModel;
        if (left < hot.size())
            leftModel = hot[left];
        if (left + 1 < hot.size())
            rightModel = hot[left + 1];
        cell->fillLeftModel(leftModel, rightModel);
        return cell;
    }
    case XQForumRegionType::newest: break;
    }
    auto cell = table.dequeueOrMake<XQForumMainTableViewCell>(kForumRowIdent, kit::TableViewCellStyle::defaultStyle);
    if (auto topic = topicAt(path.row))
        cell->fillModel(*topic);
    return cell;
}

// Recommend and hot rows have fixed heights; only a newest row's height depends on its topic.
std::optional<double> XQForumListViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    switch (static_cast<XQForumRegionType>(path.section)) {
    case XQForumRegionType::recommend: return recommendHeight_;
    case XQForumRegionType::hot: return XQHotTopicCell::kRowHeight;
    case XQForumRegionType::newest: break;
    }
    return rowHeightOf<XQForumMainTableViewCell>(topicAt(path.row), kForumPrototypeIdent);
}

void XQForumListViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    // Runs before the section test so that a row in any section loses its highlight. Carousel and
    // hot topic taps arrive through their own delegate methods, so only newest rows go on from
    // here.
    table.deselectRowAtIndexPath(path, true);
    if (path.section != static_cast<int64_t>(XQForumRegionType::newest))
        return;
    auto topic = topicAt(path.row);
    if (!topic)
        return;
    XQAnalytics::recordEventVersion2Value("newTopicPage", "newTopicDetail");
    pushOnTop(XQForumTopicPage(*topic));
}

// Fills one carousel page. The index is checked against the current list, because the stored model
// may have changed since the carousel was given its count.
void XQForumListViewController::updateViewForIndex(int64_t index, const std::shared_ptr<kit::View>& containerView,
                                                   kit::Size)
{
    auto recommend = recommendArray();
    if (index < 0 || index >= static_cast<int64_t>(recommend.size()) || !containerView)
        return;
    // A view added on an earlier call is found by its tag and refilled, so a container holds one
    // recommend view and not a growing stack.
    auto view = std::dynamic_pointer_cast<XQRecommendView>(containerView->viewWithTag(XQRecommendView::kReuseTag));
    if (!view) {
        view = XQRecommendView::create();
        view->setTag(XQRecommendView::kReuseTag);
        containerView->addSubview(view);
        kit::makeConstraints(view, [&](kit::ConstraintMaker& make) { make.edges().equalTo(containerView); });
        // fillModel reads the frame size to choose the picture, and the new view was created
        // without a frame, so the constraints must be applied first.
        containerView->layoutIfNeeded();
    }
    view->fillModel(recommend[static_cast<size_t>(index)]);
}

void XQForumListViewController::didSelected(int64_t index)
{
    // The carousel may still show a page of a longer list than the refreshed one: such a tap opens nothing.
    auto recommend = recommendArray();
    if (index < 0 || index >= static_cast<int64_t>(recommend.size()))
        return;
    // The entry carries no full topic, so its unionId serves as the forum id to open and also ends
    // the event name: 42 records "recommendTopic_42".
    int32_t unionId = recommend[static_cast<size_t>(index)].unionId;
    XQAnalytics::recordEventVersion2Value("newTopicPage", "recommendTopic_" + std::to_string(unionId));
    pushOnTop(XQForumTopicPageWithId(unionId));
}

// The hot cell passes the topic itself, so no index has to be checked against a list that may have
// been refreshed.
void XQForumListViewController::hotTopicTaped(const ATForumModel& model)
{
    XQAnalytics::recordEventVersion2Value("newTopicPage", "hotTopicDetail");
    pushOnTop(XQForumTopicPage(model));
}

void XQForumListViewController::headerTaped()
{
    XQAnalytics::recordEventVersion2Value("newTopicPage", "hotTopic");
    pushOnTop(XQForumHotListController::init());
}

// Uses the navigation controller of the topmost screen, not this controller's own. Without a top
// screen, a navigation controller or a page to show, nothing is pushed.
void XQForumListViewController::pushOnTop(const std::shared_ptr<kit::ViewController>& screen)
{
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : nullptr;
    if (navigation && screen)
        navigation->pushViewController(screen, true);
}
