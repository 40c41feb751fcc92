/*
 * Keeps three things in step: the title bar, the paged scroll view and the list that is asked for
 * results. The text, its kind and the current type are shared state. A new text goes straight to
 * the current list, while a tab change passes through changeSearchType, which replays the stored
 * text in the same mode. Title bar and pages are built on first use, so calls may come before the
 * view loads.
 */
#include "Controller/Discover/XQSearchContainerController.h"

#include <cmath>

#include "core/KQUtilLayout.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"

namespace {

constexpr double kContainerTitleHeight = 44;

double containerScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

} // namespace

std::shared_ptr<XQSearchContainerController> XQSearchContainerController::init()
{
    return kit::create<XQSearchContainerController>();
}

XQCommSearchType XQSearchContainerController::typeOfIndex(int64_t index)
{
    // Clamping keeps the value usable as an index into lists_ and the event names: -1 becomes 0
    // and 7 becomes 3.
    return static_cast<XQCommSearchType>(std::clamp<int64_t>(index, 0, 3));
}

std::shared_ptr<VCTitleScrollView> XQSearchContainerController::titleScrollView()
{
    if (titleScrollView_)
        return titleScrollView_;
    const double w = containerScreenWidth();
    titleScrollView_ = VCTitleScrollView::makeWithTArray({"用户", "物品", "话题", "资讯"}, 0x01C2C3);
    // Centres a 280-point bar; on a 375-point screen x is 47.5.
    titleScrollView_->setFrame({(w - 280) / 2, 0, 280, kContainerTitleHeight});
    titleScrollView_->setBackgroundColor(XQTheme::lightBackground);
    // shared_from_this needs a shared_ptr owner, so this getter must not run from the constructor.
    titleScrollView_->setTitleDelegate(std::static_pointer_cast<VCTitleScrollViewDelegate>(
        std::dynamic_pointer_cast<XQSearchContainerController>(shared_from_this())));
    titleScrollView_->setIsVerticalLineHidden(false);
    return titleScrollView_;
}

std::shared_ptr<XQMutliViewController> XQSearchContainerController::mutilController()
{
    if (mutilController_)
        return mutilController_;
    std::vector<std::shared_ptr<XQViewController>> pages;
    for (int64_t i = 0; i < 4; ++i) {
        auto list = XQCommSearchResultController::init();
        list->setCurrentSearchType(typeOfIndex(i));
        // The top controller is read once, as the lists are made. Setting another one later does
        // not reach them.
        list->setTopViewController(topViewController());
        // Each list is held twice, by type here for requests and by position in the container for
        // display; both orders must match.
        lists_[static_cast<size_t>(i)] = list;
        pages.push_back(list);
    }
    mutilController_ = XQMutliViewController::makeWithViewControllers(std::move(pages));
    KQUtil::changeOriginY(mutilController_->view(), kContainerTitleHeight);
    mutilController_->setDelegate(std::static_pointer_cast<XQMutliViewControllerDelegate>(
        std::dynamic_pointer_cast<XQSearchContainerController>(shared_from_this())));
    return mutilController_;
}

std::shared_ptr<XQCommSearchResultController> XQSearchContainerController::listAt(XQCommSearchType type)
{
    // Called for its side effect: lists_ holds null pointers until the container has been built.
    mutilController();
    return lists_[static_cast<size_t>(type)];
}

void XQSearchContainerController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    const double w = containerScreenWidth();
    auto header = kit::View::create({0, 0, w, kContainerTitleHeight});
    header->setBackgroundColor(XQTheme::lightBackground);
    header->addSubview(titleScrollView());
    auto line = kit::View::create({0, kContainerTitleHeight - 0.5, w, 0.5});
    line->setBackgroundColor(XQTheme::line);
    line->setAutoresizingMask(kit::Autoresizing::flexibleTopMargin);
    header->addSubview(line);
    view()->addSubview(header);
    KQUtil::changeOriginY(view(), XQTheme::navigationBarHeight);
    view()->addSubview(mutilController()->view());
    view()->setBackgroundColor(kit::Color::clearColor());
    // The tab chosen before the view was there, shown at once.
    auto scroll = mutilController()->scrollView();
    // Layout runs before the offset is set, so that the pages are in place for the jump to the
    // default tab.
    mutilController()->view()->layoutIfNeeded();
    scroll->setContentOffset({static_cast<double>(defaultTabIndex_) * w, 0}, false);
    titleScrollView()->updateSelectIndex(defaultTabIndex_);
    mutilController()->refreshPage(defaultTabIndex_);
}

void XQSearchContainerController::setDefaultTabIndex(int64_t index)
{
    // Before the view loads the index is only stored, and viewDidLoad applies it. Afterwards the
    // pages scroll with animation. Neither way asks a list for the text here.
    if (isViewLoaded())
        mutilController()->scrollView()->setContentOffset({static_cast<double>(index) * containerScreenWidth(), 0}, true);
    defaultTabIndex_ = index;
    searchType_ = typeOfIndex(index);
}

void XQSearchContainerController::setContentHidden(bool hidden)
{
    contentHidden_ = hidden;
    mutilController()->view()->setHidden(hidden);
    if (!gesture_) {
        // The controller owns the gesture and the gesture owns this closure, so a strong capture
        // would form a cycle and keep both alive.
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        gesture_ = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto self = std::dynamic_pointer_cast<XQSearchContainerController>(weak.lock()))
                self->emptyTap();
        });
    }
    // The tap is attached only while the content is hidden; otherwise it could compete with
    // touches on the lists.
    if (hidden)
        view()->addGestureRecognizer(gesture_);
    else
        view()->removeGestureRecognizer(gesture_);
}

void XQSearchContainerController::emptyTap()
{
    if (auto delegate = delegate_.lock())
        delegate->emptyViewTaped();
}

void XQSearchContainerController::changeSearchType(XQCommSearchType type)
{
    searchType_ = type;
    // Without a text only the type is remembered, and the next text goes to that tab. An empty
    // string still counts as a text.
    if (!searchText_)
        return;
    auto list = listAt(type);
    if (searchTextType_ == XQSearchTextType::Recommend)
        list->requestRecommend(*searchText_);
    else
        list->requestSearch(*searchText_);
}

void XQSearchContainerController::updateSearchText(const std::string& text)
{
    // Mode and text are stored before the request so that a later tab change repeats the same kind
    // of request.
    searchTextType_ = XQSearchTextType::Recommend;
    searchText_ = text;
    listAt(searchType_)->requestRecommend(text);
}

void XQSearchContainerController::searchText(const std::string& text)
{
    searchTextType_ = XQSearchTextType::Search;
    searchText_ = text;
    listAt(searchType_)->requestSearch(text);
}

void XQSearchContainerController::updateListsTextType(XQSearchTextType type)
{
    mutilController();
    for (const auto& list : lists_) {
        list->setSearchTextType(type);
        bool hasRows = !list->dataSource()->modelArray().empty();
        // With no rows, Search shows the empty view and Recommend hides it; with rows it is hidden
        // in both cases.
        list->emptyView()->setHidden(hasRows || type == XQSearchTextType::Recommend);
    }
}

void XQSearchContainerController::titleDidSelected(int64_t index)
{
    static const char* const kTabEvents[] = {"searchUser", "searchGoods", "searchTopic", "searchNews"};
    mutilController()->scrollView()->setContentOffset({static_cast<double>(index) * containerScreenWidth(), 0}, true);
    // The request is made here because the end of the scroll animation only updates the title bar.
    changeSearchType(typeOfIndex(index));
    XQAnalytics::recordEventVersion2Value("commonSearch", kTabEvents[static_cast<size_t>(typeOfIndex(index))]);
}

int64_t XQSearchContainerController::pageOf(const kit::ScrollView& scrollView) const
{
    double w = containerScreenWidth();
    // The cast drops the fraction: at width 375, offset 750 gives page 2 and 700 gives page 1. A
    // zero width gives page 0 instead of a division by zero.
    return w > 0 ? static_cast<int64_t>(scrollView.contentOffset().x / w) : 0;
}

void XQSearchContainerController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    titleScrollView()->didScroll(scrollView);
}

void XQSearchContainerController::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    titleScrollView()->didEndDecelerating(scrollView);
    // A swipe has no title tap behind it, so the new page's list is asked once the scrolling has
    // settled.
    changeSearchType(typeOfIndex(pageOf(scrollView)));
}

void XQSearchContainerController::scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView)
{
    titleScrollView()->didEndDecelerating(scrollView);
}

void XQSearchContainerController::updateTabIndex(int64_t index)
{
    changeSearchType(typeOfIndex(index));
    auto scroll = mutilController()->scrollView();
    // The jump is not animated, so the title bar and pageOf below already read the new offset.
    scroll->setContentOffset({static_cast<double>(index) * containerScreenWidth(), 0}, false);
    titleScrollView()->didEndDecelerating(*scroll);
    mutilController()->refreshPage(pageOf(*scroll));
}
