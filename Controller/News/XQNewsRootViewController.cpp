/*
 * Shows one news feed per configured title, side by side in a horizontally paging scroll view
 * under a strip of titles. The current feed alone is a live child controller; snapshots of its
 * left and right neighbours fill the places next to it, so a swipe has something to show. The end
 * of a swipe and a tap on a title both lead to selectPage, which swaps the child and then renews
 * the snapshots. When the configuration arrives with other titles, initFinished takes everything
 * down and builds it again from the first page. titleArray_ and controllerArray_ run in parallel,
 * with one index for both.
 */
#include "Controller/News/XQNewsRootViewController.h"

#include "Controller/News/XQNewsListController.h"
#include "core/AppDelegate.h"
#include "core/KQUtilImageProcessing.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Dispatch.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"

namespace {

constexpr uint32_t kRootSelectedTitleColour = 0xFB4265;
// Looked up by the title's position, so the number of entries must match the limit of 7 in
// titleDidSelected.
constexpr const char* kRootTitleAnalytics[] = {"recommend", "basketball", "fashion", "run", "jersey", "football", "others"};

// Returns a copy, empty while there is no configuration model; the screen then stays without feeds
// until initFinished finds titles.
std::vector<ATNewsTitleModel> rootConfiguredTitles()
{
    auto model = XQDefaultModel::sharedInstance().iniModel();
    return model ? model->newsTitle : std::vector<ATNewsTitleModel>{};
}

} // namespace

std::shared_ptr<XQNewsRootViewController> XQNewsRootViewController::init()
{
    return kit::create<XQNewsRootViewController>();
}

XQNewsRootViewController::~XQNewsRootViewController() = default;

double XQNewsRootViewController::pageWidth() const
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// Built on first use, because the snapshots made during viewDidLoad may need it before it has been
// added to the view.
std::shared_ptr<kit::ScrollView> XQNewsRootViewController::mainScrollView()
{
    if (!mainScrollView_) {
        mainScrollView_ = kit::ScrollView::create(view()->bounds());
        mainScrollView_->setPagingEnabled(true);
        mainScrollView_->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(kit::sharedFrom(this)));
        mainScrollView_->setShowsHorizontalScrollIndicator(false);
        mainScrollView_->setDirectionalLockEnabled(true);
        // In UIKit a tap on the status bar works only if a single visible scroll view accepts it;
        // this one and the title strip decline in favour of the feed's table.
        mainScrollView_->setScrollsToTop(false);
    }
    return mainScrollView_;
}

std::vector<std::string> XQNewsRootViewController::titleStringArray()
{
    std::vector<std::string> out;
    for (const auto& title : titleArray_)
        out.push_back(title.newsTitleName);
    return out;
}

void XQNewsRootViewController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::dark);
    XQViewController::viewDidLoad();
    changeNavBarDarkStyle();
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    // Both image views must exist before initSubControllers, which takes the first snapshots; a
    // null image view is skipped there.
    leftScreenShotImageView_ = kit::create<kit::ImageView>();
    leftScreenShotImageView_->setFrame({0, 0, screen.width, screen.height});
    rightScreenShotImageView_ = kit::create<kit::ImageView>();
    rightScreenShotImageView_->setFrame({0, 0, screen.width, screen.height});
    titleArray_ = rootConfiguredTitles();
    titleScrollView_ = VCTitleScrollView::makeWithTArray(titleStringArray(), kRootSelectedTitleColour);
    titleScrollView_->setTitleDelegate(std::static_pointer_cast<VCTitleScrollViewDelegate>(kit::sharedFrom(this)));
    titleScrollView_->setScrollsToTop(false);
    titleScrollView_->setFrame({0, 0, screen.width, 44});
    navigationItem().setTitleView(titleScrollView_);
    // Needs titleArray_ filled, and must come before showFirstList, which takes the first feed
    // from controllerArray_.
    initSubControllers();
    showFirstList();
    view()->addSubview(mainScrollView());
    mainScrollView()->setContentSize({screen.width * static_cast<double>(titleArray_.size()), screen.height});
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    initToken_ = kit::NotificationCenter::defaultCenter().addObserver(kNotificationInitFinished,
                                                                      [weak](const kit::Notification&) {
                                                                          if (auto self = std::dynamic_pointer_cast<XQNewsRootViewController>(weak.lock()))
                                                                              self->initFinished();
                                                                      });
}

void XQNewsRootViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    if (commSearchController_)
        commSearchController_->willAppear();
}

void XQNewsRootViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    if (commSearchController_)
        commSearchController_->didAppear();
}

void XQNewsRootViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    if (commSearchController_)
        commSearchController_->willDisAppear();
}

// Follows the containment order of UIKit: add the child, add its view, then report the move as
// done. With no feeds it does nothing, and currentController_ stays null.
void XQNewsRootViewController::showFirstList()
{
    if (controllerArray_.empty())
        return;
    auto first = controllerArray_.front();
    currentController_ = first;
    addChildViewController(first);
    auto listView = first->view();
    auto frame = listView->frame();
    frame.origin.x = 0;
    listView->setFrame(frame);
    mainScrollView()->addSubview(listView);
    first->didMoveToParentViewController(this);
    attachSearch();
}

// The search belongs to the first feed's table, so it has to be made anew whenever the feeds are
// rebuilt.
void XQNewsRootViewController::attachSearch()
{
    if (controllerArray_.empty())
        return;
    commSearchController_ = XQCommonSearch::make(kit::sharedFrom(this), controllerArray_.front()->tableView(), "搜索资讯");
    if (!commSearchController_)
        return;
    commSearchController_->setDefaultTab(3);
    commSearchController_->setEnterType(1);
}

void XQNewsRootViewController::initSubControllers()
{
    controllerArray_.clear();
    auto self = kit::sharedFrom(this);
    for (const auto& title : titleArray_) {
        auto list = XQNewsListController::initWithNewsTypeId(title.newsTitleId);
        // The feed opens its screens on this controller's navigation controller, which it reaches
        // through this pointer.
        list->setTopViewController(self);
        controllerArray_.push_back(list);
    }
    // Comes last because the snapshots are taken from the feeds just created.
    caputureShot(currentPage_);
}

// Makes the given page current; the same page again is ignored. currentPage_ is set before the
// range check, so its readers have to check the range themselves.
void XQNewsRootViewController::selectPage(int64_t page)
{
    if (page == currentPage_)
        return;
    currentPage_ = page;
    if (page < 0 || static_cast<size_t>(page) >= controllerArray_.size())
        return;
    auto list = controllerArray_[static_cast<size_t>(page)];
    auto frame = list->view()->frame();
    // Each feed sits at its index times the screen width: page 2 on a screen 375 wide starts at
    // 750.
    frame.origin.x = static_cast<double>(page) * pageWidth();
    list->view()->setFrame(frame);
    replaceViewController(list);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // Left for a later turn of the main queue, so that drawing the neighbours does not hold up the
    // switch itself.
    kit::dispatch::main([weak, page] {
        if (auto self = std::dynamic_pointer_cast<XQNewsRootViewController>(weak.lock()))
            self->caputureShot(page);
    });
}

// Without a current child the feed is simply added. Otherwise the old one is told it is leaving,
// and the swap runs with a duration of 0; the completion holds both feeds, so they live until it
// has run.
void XQNewsRootViewController::replaceViewController(const std::shared_ptr<XQNewsListController>& list)
{
    auto old = currentController_;
    addChildViewController(list);
    if (!old) {
        mainScrollView()->addSubview(list->view());
        list->didMoveToParentViewController(this);
        currentController_ = list;
        return;
    }
    old->willMoveToParentViewController(nullptr);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    transitionFromViewController(old, list, 0, [weak, old, list](bool finished) {
        auto self = std::dynamic_pointer_cast<XQNewsRootViewController>(weak.lock());
        if (!self)
            return;
        if (finished) {
            old->removeFromParentViewController();
            list->didMoveToParentViewController(self.get());
        }
        self->currentController_ = list;
    });
}

void XQNewsRootViewController::caputureShot(int64_t page)
{
    updateImageWithPage(page - 1, leftScreenShotImageView_);
    updateImageWithPage(page + 1, rightScreenShotImageView_);
}

// The image is taken off first, so a page past either end leaves no old picture behind. On page 0
// the left image goes away and the right one shows page 1; after moving to page 1 they show pages
// 0 and 2.
void XQNewsRootViewController::updateImageWithPage(int64_t page, const std::shared_ptr<kit::ImageView>& imageView)
{
    if (!imageView)
        return;
    imageView->removeFromSuperview();
    if (page < 0 || static_cast<size_t>(page) >= controllerArray_.size() || static_cast<size_t>(page) >= titleArray_.size())
        return;
    // Asking for the view loads a feed that was not shown yet, so its viewDidLoad runs now, while
    // its first request waits for viewWillAppear.
    auto listView = controllerArray_[static_cast<size_t>(page)]->view();
    imageView->setImage(KQUtil::capture(listView));
    auto frame = imageView->frame();
    frame.origin.x = static_cast<double>(page) * pageWidth();
    imageView->setFrame(frame);
    mainScrollView()->addSubview(imageView);
}

void XQNewsRootViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    if (titleScrollView_)
        titleScrollView_->didScroll(scrollView);
}

void XQNewsRootViewController::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    // Paging stops on multiples of the width, so the division gives the index: 750 / 375 is page
    // 2.
    selectPage(static_cast<int64_t>(scrollView.contentOffset().x / pageWidth()));
    if (titleScrollView_)
        titleScrollView_->didEndDecelerating(scrollView);
}

// The page is switched at once, without waiting for the animated scroll, so the real feed is
// already in its place when the scroll arrives.
void XQNewsRootViewController::titleDidSelected(int64_t index)
{
    mainScrollView()->setContentOffset({static_cast<double>(index) * pageWidth(), 0}, true);
    selectPage(index);
    if (index >= 0 && index < 7)
        XQAnalytics::recordEventValue("infoPage", kRootTitleAnalytics[index]);
}

// Equal means the same ids in the same order. Names are not compared, so a new name alone does not
// rebuild the feeds.
bool XQNewsRootViewController::isEqualNewsTitle(const std::vector<ATNewsTitleModel>& titles) const
{
    if (titles.size() != titleArray_.size())
        return false;
    for (size_t i = 0; i < titles.size(); ++i)
        if (titles[i].newsTitleId != titleArray_[i].newsTitleId)
            return false;
    return true;
}

// Unchanged titles end here, which keeps the member's page and scroll position. Otherwise the old
// child and search are removed before new feeds are made.
void XQNewsRootViewController::initFinished()
{
    auto titles = rootConfiguredTitles();
    if (isEqualNewsTitle(titles))
        return;
    titleArray_ = titles;
    titleScrollView_->updateTitles(titleStringArray());
    if (currentController_) {
        currentController_->willMoveToParentViewController(nullptr);
        // Asking an unloaded controller for its view would load it just to remove it.
        if (currentController_->isViewLoaded())
            currentController_->view()->removeFromSuperview();
        currentController_->removeFromParentViewController();
        currentController_ = nullptr;
    }
    commSearchController_.reset();
    // The rebuilt lists start over: the first page, at offset 0, its neighbour's snapshot new
    // and the search at the head of the new first table.
    currentPage_ = 0;
    mainScrollView()->setContentOffset({0, 0});
    titleScrollView_->updateSelectIndex(0);
    initSubControllers();
    showFirstList();
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    // Must follow the number of titles: three titles on a screen 375 wide give 1125 points to page
    // through.
    mainScrollView()->setContentSize({screen.width * static_cast<double>(titleArray_.size()), screen.height});
}

void XQNewsRootViewController::refreshData()
{
    // The feeds are created in viewDidLoad, so without this a refresh before the first showing
    // would find an empty array and do nothing.
    loadViewIfNeeded();
    if (controllerArray_.empty())
        return;
    if (currentPage_ < 0 || static_cast<size_t>(currentPage_) >= controllerArray_.size())
        return;
    auto list = controllerArray_[static_cast<size_t>(currentPage_)];
    list->requestFirstPage();
    // Moves the table down past its top to show the indicator; the feed's requestFinished brings
    // it back when the first page has ended.
    list->tableView()->setContentOffset({0, -145}, true);
}
