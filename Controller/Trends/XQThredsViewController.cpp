/*
 * Runs the trends home: a horizontal pager over the follow list, the hot categories and the topics
 * page, with a title strip in the navigation bar that moves with it. Pages and bar items are built
 * on first request and cached. Page changes asked for by notifications, the follow list and
 * settled scrolls meet in titleDidSelected, which moves the pager, passes on the per-page flags
 * and records selectedIndex_ for later refreshes and camera taps. Publishing adds upload rows
 * above the follow list, whose top inset is recomputed whenever a row comes or goes. A separate
 * window carries the first-registration guide.
 */
#include "Controller/Trends/XQThredsViewController.h"

#include <algorithm>
#include <cmath>

#include "Tools/Compose/XQTrendsEnterWindow.h"
#include "Controller/Trends/XQTrendsHotCategoryViewController.h"
#include "Model/Routes/ForumRoutes.h"
#include "Util/VexorConstants.h"
#include "View/Trends/XQCameraAnimationView.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Create.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Animation.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"
#include "core/XQTheme.h"

namespace {

// The number of pages ties together the strip's titles, the pager's content width, the clamp on
// the stored start page and the event names in titleDidSelected. Changing it means changing all of
// these.
constexpr int64_t kPages = 3;
constexpr double kGuideFade = 0.25;

kit::Size screenSize()
{
    return kit::Screen::mainScreen().bounds().size;
}

// A label sized to its text.
std::shared_ptr<kit::Label> fittedLabel(const std::string& text, const kit::Font& font, const kit::Color& colour)
{
    auto label = kit::Label::create();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(colour);
    // Sizing has to come after the text and font are set, because callers read the resulting frame
    // to centre the label.
    label->sizeToFit();
    return label;
}

} // namespace

std::shared_ptr<XQThredsViewController> XQThredsViewController::init()
{
    return kit::create<XQThredsViewController>();
}

XQThredsViewController::XQThredsViewController() = default;

XQThredsViewController::~XQThredsViewController() = default;

// --- Parts made on first use -------------------------------------------------------------------------

std::shared_ptr<VCTitleScrollView> XQThredsViewController::titleScrollView()
{
    // The three titles stand in page order, so a title's position is the index used by
    // titleDidSelected and by the pager's offset.
    if (titleScrollView_)
        return titleScrollView_;
    titleScrollView_ = VCTitleScrollView::makeWithTArray({"关注", "热门", "话题"},
                                                         XQTheme::rgbOf(XQTheme::tabSelectedTitle));
    auto self = std::dynamic_pointer_cast<XQThredsViewController>(shared_from_this());
    // The pointer handed over shares ownership with the screen but points at its delegate base.
    // The weak reference therefore expires together with the screen and doesn't keep it alive. It
    // relies on shared_from_this, so a shared_ptr must already own the screen when this getter
    // first runs.
    titleScrollView_->setTitleDelegate(
        std::weak_ptr<VCTitleScrollViewDelegate>(std::shared_ptr<VCTitleScrollViewDelegate>(self, this)));
    titleScrollView_->setScrollsToTop(false);
    titleScrollView_->setScrollEnabled(false);
    // Where the bar has less room between its items it narrows the strip; the pieces and the lines
    // between them follow.
    titleScrollView_->setFrame({0, 0, 200, 44});
    titleScrollView_->setIsVerticalLineHidden(false);
    return titleScrollView_;
}

std::shared_ptr<kit::ScrollView> XQThredsViewController::mainScrollView()
{
    if (mainScrollView_)
        return mainScrollView_;
    kit::Size screen = screenSize();
    mainScrollView_ = kit::ScrollView::create({0, 0, screen.width, screen.height});
    mainScrollView_->setPagingEnabled(true);
    // The content is three screens wide and one high. On a 375-point screen that is 1125 points,
    // with pages starting at 0, 375 and 750.
    mainScrollView_->setContentSize({screen.width * kPages, screen.height});
    // The start page is read once, when the pager is made, so selectedIndex_ has to be settled
    // before the first call of this getter. viewDidLoad keeps that order.
    mainScrollView_->setContentOffset({screen.width * static_cast<double>(selectedIndex_), 0});
    mainScrollView_->setScrollsToTop(false);
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    auto self = std::dynamic_pointer_cast<XQThredsViewController>(shared_from_this());
    // The delegate is attached after the starting offset is set, so placing the first page isn't
    // reported to this screen as a scroll.
    mainScrollView_->setDelegate(
        std::weak_ptr<kit::ScrollViewDelegate>(std::shared_ptr<kit::ScrollViewDelegate>(self, this)));
    return mainScrollView_;
}

std::shared_ptr<XQThredsListViewController> XQThredsViewController::followListController()
{
    if (followListController_)
        return followListController_;
    followListController_ = XQThredsListViewController::init();
    followListController_->setNavgationBarStyle(XQBarStyle::untouched);
    auto self = std::dynamic_pointer_cast<XQThredsViewController>(shared_from_this());
    // Through this delegate the follow list calls changeToHot when its feed comes back empty,
    // which turns the pager to page 1.
    followListController_->setDelegate(std::weak_ptr<XQThredsListViewControllerDelegate>(
        std::shared_ptr<XQThredsListViewControllerDelegate>(self, this)));
    followListController_->setTopViewController(self);
    return followListController_;
}

std::shared_ptr<XQTrendsHotCategoryViewController> XQThredsViewController::hotCategoryController()
{
    if (hotCategoryController_)
        return hotCategoryController_;
    hotCategoryController_ = XQTrendsHotCategoryViewController::initWithStyle(kit::TableViewStyle::grouped);
    hotCategoryController_->setNavgationBarStyle(XQBarStyle::untouched);
    hotCategoryController_->setTopViewController(shared_from_this());
    hotCategoryController_->setIsInMainScreen(true);
    return hotCategoryController_;
}

std::shared_ptr<kit::ViewController> XQThredsViewController::topicListController()
{
    if (topicListController_)
        return topicListController_;
    // A program without the topics feature has no page to show (asked again next time).
    auto made = ScreenRouter::shared().make(XQForumTopicsPageRoute{});
    if (!made)
        return nullptr;
    topicListController_ = made;
    // Both casts are optional: a page that isn't an XQViewController or doesn't implement
    // XQForumTopicsPage is still cached and shown, just without that setting.
    if (auto page = std::dynamic_pointer_cast<XQViewController>(made))
        page->setNavgationBarStyle(XQBarStyle::untouched);
    if (auto page = std::dynamic_pointer_cast<XQForumTopicsPage>(made))
        page->setTopViewController(shared_from_this());
    return topicListController_;
}

std::shared_ptr<XQForumTopicsPage> XQThredsViewController::topicsPage()
{
    // Gives null both when there is no topics page and when the page made doesn't implement the
    // interface, so callers check the result before using it.
    return std::dynamic_pointer_cast<XQForumTopicsPage>(topicListController());
}

std::shared_ptr<kit::BarButtonItem> XQThredsViewController::cameraButtonItem()
{
    if (cameraButtonItem_)
        return cameraButtonItem_;
    cameraButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    cameraButton_->setFrame({0, 0, 44, 30});
    // The 22-point view sits in the middle of the 44 by 30 button: 11 + 22 + 11 = 44 across and 4
    // + 22 + 4 = 30 down.
    cameraAnimationView_ = XQCameraAnimationView::initWithFrame({11, 4, 22, 22});
    cameraButton_->addSubview(cameraAnimationView_);
    // The screen owns the button, so the button's action holds the screen weakly. A strong
    // reference would form a cycle and neither would be released.
    std::weak_ptr<XQThredsViewController> weakSelf = kit::sharedFrom(this);
    cameraButton_->addTarget(
        kit::weakAction(weakSelf, &XQThredsViewController::cameraTaped),
        kit::ControlEvents::touchUpInside);
    cameraButtonItem_ = kit::BarButtonItem::makeWithCustomView(cameraButton_);
    return cameraButtonItem_;
}

std::shared_ptr<kit::BarButtonItem> XQThredsViewController::createTopicItem()
{
    if (createTopicItem_)
        return createTopicItem_;
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setFrame({0, 0, 60, 30});
    button->setTitle("创建话题", kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::systemFont(14));
    button->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    button->setTitleEdgeInsets({0, 0, -3, 0});
    std::weak_ptr<XQThredsViewController> weakSelf = kit::sharedFrom(this);
    button->addTarget(
        kit::weakAction(weakSelf, &XQThredsViewController::createTopicTaped),
        kit::ControlEvents::touchUpInside);
    createTopicItem_ = kit::BarButtonItem::makeWithCustomView(button);
    return createTopicItem_;
}

std::shared_ptr<kit::BarButtonItem> XQThredsViewController::spacerItem()
{
    if (!spacerItem_)
        spacerItem_ = kit::BarButtonItem::fixedSpace(-15);
    return spacerItem_;
}

std::shared_ptr<XQTrendsEnterWindow> XQThredsViewController::enterWidow()
{
    // One window is kept and reused by the camera button and the guide, so anything set on it
    // stays until the next caller sets it again.
    if (!enterWidow_)
        enterWidow_ = XQTrendsEnterWindow::init();
    return enterWidow_;
}

// --- Building the screen ------------------------------------------------------------------------------

void XQThredsViewController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::dark);
    XQViewController::viewDidLoad();
    changeNavBarDarkStyle();

    auto search = kit::Button::buttonWithType(kit::Button::Type::custom);
    search->setFrame({0, 0, 30, 60});
    search->setImage(kit::Image::named("icon_search_big"), kit::ControlState::normal);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    std::weak_ptr<XQThredsViewController> weakSelf = kit::sharedFrom(this);
    search->addTarget(
        kit::weakAction(weakSelf, &XQThredsViewController::enterSearch),
        kit::ControlEvents::touchUpInside);
    navigationItem().setLeftBarButtonItem(kit::BarButtonItem::makeWithCustomView(search));
    navigationItem().setRightBarButtonItems({spacerItem(), cameraButtonItem()});

    navigationItem().setTitleView(titleScrollView());
    // The stored start page is forced into 0 to 2, so a value of 5 opens page 2 and a negative one
    // opens page 0. This must happen before mainScrollView() is first called below, since the
    // pager takes its starting offset from selectedIndex_.
    selectedIndex_ = std::clamp<int64_t>(XQDefaultModel::sharedInstance().mainType(), 0, kPages - 1);
    titleScrollView()->updateSelectIndex(selectedIndex_);
    // The bar was given the camera button above, which suits pages 0 and 1. Starting on the topics
    // page needs the swap here because titleDidSelected hasn't run yet.
    if (selectedIndex_ == 2)
        changeRightItem(false);

    kit::Size screen = screenSize();
    auto pager = mainScrollView();
    view()->addSubview(pager);
    auto follow = followListController();
    follow->view()->setFrame({0, 0, screen.width, screen.height});
    follow->view()->setBackgroundColor(kit::Color::clearColor());
    follow->tableView()->setScrollsToTop(false);
    pager->addSubview(follow->view());
    auto hot = hotCategoryController();
    hot->view()->setFrame({screen.width, 0, screen.width, screen.height});
    hot->view()->setBackgroundColor(kit::Color::clearColor());
    auto hotTable = hot->tableView();
    kit::Rect tableFrame = hotTable->frame();
    // The table starts 64 points down and loses the same height, so on a 667-point screen it is
    // 603 high. With clipping turned off below, rows that scroll past its top edge are still drawn
    // in those 64 points.
    hotTable->setFrame({tableFrame.origin.x, 64, tableFrame.size.width, screen.height - 64});
    hotTable->setContentInset({0, 0, 113, 0});
    hotTable->setContentOffset({0, -20});
    hotTable->setClipsToBounds(false);
    hotTable->setScrollsToTop(true);
    pager->addSubview(hot->view());
    // Without a topics page the third slot stays blank; the pager keeps its width of three pages
    // either way.
    if (auto topics = topicListController()) {
        topics->view()->setFrame({2 * screen.width, 0, screen.width, screen.height});
        pager->addSubview(topics->view());
    }
    if (auto page = topicsPage())
        page->setScrollToTop(false);
    // Gives the follow table its basic insets even when nothing is uploading, and places rows for
    // uploads that were added before the view loaded.
    refreshPublishTrendsUI();

    auto& centre = kit::NotificationCenter::defaultCenter();
    // Wraps a member function without arguments as a notification handler. The handler holds the
    // screen weakly and does nothing once the screen is gone, so the notification centre doesn't
    // prolong its life.
    auto on = [weak](void (XQThredsViewController::*action)()) {
        return [weak, action](const kit::Notification&) {
            if (auto self = std::dynamic_pointer_cast<XQThredsViewController>(weak.lock()))
                ((*self).*action)();
        };
    };
    // The returned tokens are kept in observers_ with the screen. A publish notification turns to
    // the follow page, where the upload rows are shown.
    observers_.push_back(centre.addObserver("kNotificationPublishTaped", [weak](const kit::Notification&) {
        if (auto self = std::dynamic_pointer_cast<XQThredsViewController>(weak.lock()))
            self->titleDidSelected(0);
    }));
    observers_.push_back(centre.addObserver("kNotificationLookForTopicTaped", [weak](const kit::Notification&) {
        if (auto self = std::dynamic_pointer_cast<XQThredsViewController>(weak.lock()))
            self->titleDidSelected(2);
    }));
    observers_.push_back(
        centre.addObserver("kNotificationEnterMainPage", on(&XQThredsViewController::startCameraAnimation)));
}

// --- Appearance ----------------------------------------------------------------------------------------

void XQThredsViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    // The pages' views sit in the pager as plain subviews, so appearance changes are passed on by
    // hand. The call goes to every page that exists, not just the visible one, and each begin here
    // is closed by the end call in viewDidAppear. Leaving out one half would leave the pages in an
    // unfinished transition.
    for (const auto& page : std::initializer_list<std::shared_ptr<kit::ViewController>>{
             followListController(), hotCategoryController(), topicListController()})
        if (page)
            page->beginAppearanceTransition(true, animated);
    kit::NotificationCenter::defaultCenter().post("kNotificationTagDotAnimationStart");
}

void XQThredsViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    // Closes the transition opened in viewWillAppear, with the same list and the same null check
    // for a missing topics page.
    for (const auto& page : std::initializer_list<std::shared_ptr<kit::ViewController>>{
             followListController(), hotCategoryController(), topicListController()})
        if (page)
            page->endAppearanceTransition();
}

void XQThredsViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    // The false marks a disappearance; viewDidDisappear closes this transition in the same way.
    for (const auto& page : std::initializer_list<std::shared_ptr<kit::ViewController>>{
             followListController(), hotCategoryController(), topicListController()})
        if (page)
            page->beginAppearanceTransition(false, animated);
    kit::NotificationCenter::defaultCenter().post("kNotificaitonTagDotAnimationStop");
}

void XQThredsViewController::viewDidDisappear(bool animated)
{
    XQViewController::viewDidDisappear(animated);
    for (const auto& page : std::initializer_list<std::shared_ptr<kit::ViewController>>{
             followListController(), hotCategoryController(), topicListController()})
        if (page)
            page->endAppearanceTransition();
    kit::NotificationCenter::defaultCenter().post("kNotificationVideoStop");
}

// --- Pages ----------------------------------------------------------------------------------------------

void XQThredsViewController::titleDidSelected(int64_t index)
{
    // Indexed by page, so the order must follow the strip's titles. It is read only after the
    // range check below.
    static const char* const kEvents[] = {"attention", "hot", "topic"};
    if (index >= 0 && index < kPages) {
        XQAnalytics::recordEvent("trendsHome", {{"version_1", kEvents[index]}});
        double width = screenSize().width;
        // The move is animated. When it ends, scrollViewDidEndScrollingAnimation works out the
        // index from the offset and comes back here with the page that was reached.
        mainScrollView()->setContentOffset({width * static_cast<double>(index), 0}, true);
        // Scroll-to-top is handed to the chosen page and taken from the others, so the tables
        // lying side by side in the pager don't compete for it. The main-screen flags below follow
        // the same pattern.
        followListController()->tableView()->setScrollsToTop(index == 0);
        hotCategoryController()->tableView()->setScrollsToTop(index == 1);
        auto topics = topicsPage();
        if (topics)
            topics->setScrollToTop(index == 2);
        followListController()->setIsInMainScreen(index == 0);
        hotCategoryController()->setIsInMainScreen(index == 1);
        if (topics)
            topics->setIsInMainScreen(index == 2);
    }
    changeRightItem(index < 2);
    // refreshData and cameraTaped read this value to decide which page they act on, so each route
    // to another page has to pass through this method.
    selectedIndex_ = index;
}

void XQThredsViewController::changeToHot()
{
    titleDidSelected(1);
}

void XQThredsViewController::changeRightItem(bool showCamera)
{
    // Pages 0 and 1 ask for the camera button, page 2 for the create-topic button. The item list
    // is replaced as a whole, so the two never stand in the bar together.
    if (showCamera) {
        navigationItem().setRightBarButtonItems({spacerItem(), cameraButtonItem()});
        return;
    }
    spacerItem()->setWidth(-5);
    navigationItem().setRightBarButtonItems({spacerItem(), createTopicItem()});
}

void XQThredsViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    // Compares with the field and not the getter, so a callback from some other scroll view
    // neither moves the strip nor causes the pager to be built.
    if (&scrollView == mainScrollView_.get())
        titleScrollView()->didScroll(scrollView);
}

void XQThredsViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView)
{
    // A scroll started by code ends here instead of decelerating. Sharing one path keeps the
    // selected page and the strip in step for both kinds of movement.
    scrollViewDidEndDecelerating(scrollView);
}

void XQThredsViewController::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    if (&scrollView != mainScrollView_.get())
        return;
    // Rounds to the nearest page, so small errors in the resting offset don't matter: on a
    // 375-point screen an offset of 749.6 gives 1.999 and so page 2, where truncation would give
    // 1.
    auto index = static_cast<int64_t>(std::lround(scrollView.contentOffset().x / screenSize().width));
    titleDidSelected(index);
    titleScrollView()->didEndDecelerating(scrollView);
}

void XQThredsViewController::refreshData()
{
    // Reloads the page on show and scrolls its table above the first row. The topics page has no
    // branch here, so a call while it is selected does nothing.
    if (selectedIndex_ == 1) {
        auto hot = hotCategoryController();
        hot->requestFirstPage();
        hot->tableView()->setContentOffset({0, -81}, true);
    } else if (selectedIndex_ == 0) {
        auto follow = followListController();
        follow->requestFirstPage();
        // With no uploads the top inset is 64, so this offset lies 81 points above the table's
        // resting position.
        follow->tableView()->setContentOffset({0, -145}, true);
    }
}

// --- Navigation-bar buttons --------------------------------------------------------------------------

void XQThredsViewController::enterSearch()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(ScreenRouter::shared().make(XQSearchTopicRoute{}), true);
}

void XQThredsViewController::cameraTaped()
{
    // Clears the mark that tryCameraTaped sets, so a publish started from the bar isn't taken for
    // one started from the guide.
    XQDefaultModel::sharedInstance().setPublishFromTrySticker(false);
    auto window = enterWidow();
    // The window is reused between taps, so this is written every time and before the window
    // shows; otherwise the value from an earlier page would remain.
    window->analyticsHot = selectedIndex_ == 1;
    window->showWindow();
}

void XQThredsViewController::createTopicTaped()
{
    XQAnalytics::recordEventValue("topicPage", "create");
    if (auto navigation = navigationController())
        navigation->pushViewController(ScreenRouter::shared().make(XQForumPreCreateRoute{}), true);
}

void XQThredsViewController::startCameraAnimation()
{
    // Called for its side effect: it creates cameraAnimationView_ if the notification arrives
    // before the bar item has been built. Without it the next line could use a null pointer.
    cameraButtonItem();
    cameraAnimationView_->setUpAnimation();
}

void XQThredsViewController::camerButtomShake()
{
    // Makes sure cameraButton_ exists before its layer is used below.
    cameraButtonItem();
    auto shake = kit::BasicAnimation::make("transform.rotation.z");
    shake->fromValue = -0.3;
    shake->toValue = 0.3;
    // One swing takes 0.1 s and is played back again, so five repeats of 0.2 s last about a
    // second.
    shake->duration = 0.1;
    shake->autoreverses = true;
    shake->repeatCount = 5;
    kit::addAnimation(cameraButton_->layer(), shake, "camerRotationAnimation");
}

// --- Upload rows -------------------------------------------------------------------------------------------

void XQThredsViewController::addUpload(const std::shared_ptr<XQUploadController>& controller)
{
    auto self = std::dynamic_pointer_cast<XQThredsViewController>(shared_from_this());
    // The row's buttons report to this screen, which finds the upload again through controllerOf.
    // The delegate is set before the row is placed on screen.
    controller->cell()->setDelegate(
        std::weak_ptr<XQPublishCellDelegate>(std::shared_ptr<XQPublishCellDelegate>(self, this)));
    // New uploads go to the end of the array, and refreshPublishTrendsUI lays the array out in
    // reverse, so the newest row appears on top.
    uploadTrendsArray_.push_back(controller);
    refreshPublishTrendsUI();
}

void XQThredsViewController::publishTrends(std::vector<std::shared_ptr<XQTagImageModel>> tagImages,
                                           std::string voteTitles, std::string content,
                                           std::vector<ATGoodsModel> goodsArray, std::vector<std::string> atUsers)
{
    auto self = std::dynamic_pointer_cast<XQThredsViewController>(shared_from_this());
    // The upload gets this screen as its weak owner and reports back through
    // removePublishController. The array filled by addUpload is what keeps the upload alive here.
    addUpload(XQUploadController::initWithTagImages(
        std::move(tagImages), std::move(voteTitles), std::move(content), std::move(atUsers), std::move(goodsArray),
        std::weak_ptr<XQUploadControllerOwner>(std::shared_ptr<XQUploadControllerOwner>(self, this))));
}

void XQThredsViewController::publishVideo(std::string videoPath, std::string content,
                                          std::vector<ATGoodsModel> goodsArray, std::vector<std::string> atUsers)
{
    auto self = std::dynamic_pointer_cast<XQThredsViewController>(shared_from_this());
    addUpload(XQUploadController::initWithVideoUrl(
        std::move(videoPath), std::move(content), std::move(atUsers), std::move(goodsArray),
        std::weak_ptr<XQUploadControllerOwner>(std::shared_ptr<XQUploadControllerOwner>(self, this))));
}

void XQThredsViewController::refreshPublishTrendsUI()
{
    // Rows are taken out and added again, so the method can be called at any time and always
    // rebuilds the stack from the array.
    for (const auto& upload : uploadTrendsArray_)
        upload->cell()->removeFromSuperview();
    size_t n = uploadTrendsArray_.size();
    double top = 64;
    for (size_t i = 0; i < n; ++i) {
        auto cell = uploadTrendsArray_[i]->cell();
        double h = cell->frame().size.height;
        kit::Rect f = cell->frame();
        // The last upload gets the first slot below 64. With two rows of 60 points, index 0 lands
        // at 64 + 60 * 1 = 124 and index 1 at 64. The sum relies on all rows having the same
        // height.
        cell->setFrame({0, 64 + h * static_cast<double>(n - 1 - i), f.size.width, h});
        mainScrollView()->addSubview(cell);
    }
    // The follow table begins below the stack: two rows of 60 points give 64 + 120 = 184. With no
    // uploads the inset falls back to 64.
    if (n > 0)
        top = 64 + uploadTrendsArray_.back()->cell()->frame().size.height * static_cast<double>(n);
    auto follow = followListController();
    auto table = follow->tableView();
    // The rows belong to the pager and not to the table, so the table leaves room for them through
    // its inset. The refresh header is given the same value, and the offset below puts the first
    // trend right under the stack.
    table->setContentInset({top, 0, 49, 0});
    follow->updateHeaderTopInset(static_cast<float>(top));
    table->setContentOffset({0, -top});
}

void XQThredsViewController::removeUpload(const std::shared_ptr<XQUploadController>& controller)
{
    // The row must leave the pager before its upload leaves the array, because
    // refreshPublishTrendsUI removes only the rows of uploads still listed and would leave this
    // one on screen.
    controller->cell()->removeFromSuperview();
    std::erase(uploadTrendsArray_, controller);
    refreshPublishTrendsUI();
}

void XQThredsViewController::removePublishController(const std::shared_ptr<XQUploadController>& controller,
                                                     const ATTrendModel& trend, bool onlyInsert)
{
    // With onlyInsert the new trend goes into the follow list and the upload row stays. Otherwise
    // the row is removed and the trend isn't used, so the two calls cover separate steps.
    if (onlyInsert) {
        followListController()->addTrendsModel(trend);
        return;
    }
    auto share = XQPublishShareView::sharedInstance();
    // The share view is opened on an upload's row, so it is closed before a row is taken away.
    if (share->isShow())
        share->hide();
    removeUpload(controller);
}

std::shared_ptr<XQUploadController> XQThredsViewController::controllerOf(XQPublishCell& cell) const
{
    for (const auto& upload : uploadTrendsArray_) {
        // Matches by address, as the row itself is the only link back to its upload. A row whose
        // upload has already been removed gives null, and callers then do nothing.
        if (upload->cell().get() == &cell)
            return upload;
    }
    return nullptr;
}

void XQThredsViewController::refresh(XQPublishCell& cell)
{
    if (auto upload = controllerOf(cell))
        upload->publish();
}

void XQThredsViewController::deleteCell(XQPublishCell& cell)
{
    // The local copy keeps the upload alive, and the reference passed on valid, while removeUpload
    // erases the array's own entry.
    if (auto upload = controllerOf(cell))
        removeUpload(upload);
}

void XQThredsViewController::publishCellPopShareView(XQPublishCell& cell)
{
    auto upload = controllerOf(cell);
    if (!upload)
        return;
    auto share = XQPublishShareView::sharedInstance();
    auto self = std::dynamic_pointer_cast<XQThredsViewController>(shared_from_this());
    // The share view is a shared instance, so its delegate is set on every opening and before it
    // shows, whichever object used it last.
    share->setDelegate(
        std::weak_ptr<XQPublishShareViewDelegate>(std::shared_ptr<XQPublishShareViewDelegate>(self, this)));
    share->showWith(upload->cell(), upload->cell()->frame(), false);
}

void XQThredsViewController::publishShareViewToTarget(XQShareTarget target, const std::shared_ptr<XQPublishCell>& cell)
{
    if (!cell)
        return;
    // The choice arrives with the row and not the upload, so the upload is looked up again. If it
    // has been removed in the meantime, the choice is dropped.
    if (auto upload = controllerOf(*cell))
        upload->shareThrendsToTarget(static_cast<int64_t>(target));
}

void XQThredsViewController::publishShareViewHide(const std::shared_ptr<XQPublishCell>& cell)
{
    if (cell)
        cell->hide();
}

// --- First-registration guide --------------------------------------------------------------------------

void XQThredsViewController::showFirstRegistGuide()
{
    kit::Rect bounds = view()->bounds();
    // The guide lives in a window of its own, above the navigation bar. The field holds the window
    // while the guide is up, and fadeOutGuide hides and releases it.
    guideWindow_ = kit::Window::create(kit::Screen::mainScreen().bounds());
    guideWindow_->setBackgroundColor(kit::Color::clearColor());
    guideWindow_->setAlpha(1);
    guideWindow_->makeKeyAndVisible();
    guideBackground_ = kit::View::create(bounds);
    guideBackground_->setBackgroundColor(kit::Color::fromRGB255(0, 0, 0, 0.7));
    // Starts transparent and is faded in by the animation at the end. The box is a subview, so it
    // fades along with the background.
    guideBackground_->setAlpha(0);
    guideWindow_->addSubview(guideBackground_);

    // Centres a box of 270 by 340: with bounds of 375 by 667 its corner lies at 52.5, 163.5.
    // Everything placed in the box uses coordinates relative to that corner.
    auto box = kit::View::create({(bounds.size.width - 270) / 2, (bounds.size.height - 340) / 2, 270, 340});
    box->setBackgroundColor(kit::Color::fromRGB255(250, 250, 250));
    box->layer().setCornerRadius(3);
    guideBackground_->addSubview(box);
    auto picture = kit::ImageView::createWithImage(kit::Image::named("231_guide"));
    picture->setFrame({50, 45, 170, 170});
    box->addSubview(picture);
    std::weak_ptr<XQThredsViewController> weakSelf = kit::sharedFrom(this);
    auto close = kit::Button::buttonWithType(kit::Button::Type::custom);
    close->setFrame({230, 0, 40, 40});
    close->setImage(kit::Image::named("icon_close"), kit::ControlState::normal);
    close->addTarget(
        kit::weakAction(weakSelf, &XQThredsViewController::closeGuideTaped),
        kit::ControlEvents::touchUpInside);
    box->addSubview(close);
    auto label = fittedLabel("球星贴纸赞不赞", kit::Font::boldSystemFont(18), XQTheme::black);
    kit::Size size = label->frame().size;
    // The label goes 20 points below the picture, which starts at 45 and is 170 high, so its top
    // is at 235. Its x centres the measured width: a text 110 wide starts at 80.
    label->setFrame({(270 - size.width) / 2, 45 + 170 + 20, size.width, size.height});
    box->addSubview(label);
    auto tryButton = kit::Button::buttonWithType(kit::Button::Type::custom);
    tryButton->setFrame({0, 340 - 47, 270, 47});
    tryButton->setTitle("我要试试", kit::ControlState::normal);
    tryButton->titleLabel()->setFont(kit::Font::boldSystemFont(17));
    tryButton->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    tryButton->addTarget(
        kit::weakAction(weakSelf, &XQThredsViewController::tryCameraTaped),
        kit::ControlEvents::touchUpInside);
    box->addSubview(tryButton);
    // Lies on the button's top edge at 293 and is added after the button, so it is drawn over it.
    auto line = kit::View::create({0, 340 - 47, 270, 0.5});
    line->setBackgroundColor(XQTheme::line);
    box->addSubview(line);

    auto background = guideBackground_;
    kit::ViewAnimation::animateWithDuration(kGuideFade, [background] { background->setAlpha(1); });
}

void XQThredsViewController::fadeOutGuide(std::function<void()> then)
{
    // The background tells whether a guide is up. Without one the method returns at once and the
    // follow-up isn't called.
    auto background = guideBackground_;
    if (!background)
        return;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    kit::ViewAnimation::animateWithDuration(
        kGuideFade, [background] { background->setAlpha(0); },
        [weak, then = std::move(then)](bool) {
            auto self = std::dynamic_pointer_cast<XQThredsViewController>(weak.lock());
            if (!self)
                return;
            if (self->guideBackground_)
                self->guideBackground_->removeFromSuperview();
            self->guideBackground_.reset();
            // The window is hidden before the reference is dropped, and the follow-up comes after
            // both, so whatever it opens doesn't appear under the guide.
            if (self->guideWindow_)
                self->guideWindow_->setHidden(true);
            self->guideWindow_.reset();
            // closeGuideTaped passes nullptr, which makes an empty function; calling it unchecked
            // would throw.
            if (then)
                then();
        });
}

void XQThredsViewController::closeGuideTaped()
{
    fadeOutGuide(nullptr);
}

void XQThredsViewController::tryCameraTaped()
{
    XQAnalytics::recordEventVersion2Value("login", "emptyMoblie");
    // Marks the coming publish as started from the guide. The mark stays until something clears
    // it, as cameraTaped does.
    XQDefaultModel::sharedInstance().setPublishFromTrySticker(true);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The album opens as the follow-up of the fade, not straight from the tap, so the guide's
    // window is gone by then.
    fadeOutGuide([weak] {
        if (auto self = std::dynamic_pointer_cast<XQThredsViewController>(weak.lock()))
            self->enterWidow()->albumTaped();
    });
}
