/*
 * Shows releases month by month as pages of a horizontal scroll view, one list per month of the
 * shown year, under a month picker and a year title. The configured range decides which months
 * exist; openOnNearestMonth and computeMonths must run before the pages and the picker are built
 * from them. Swipes, picker taps and year changes end in selectPage, which makes one list the live
 * child and then puts snapshots of its neighbours on either side. currentYear_, currentMonth_ and
 * lastPage_ are shared by these paths, and notInvokeScroll_ keeps scrolls started by code from
 * being handled as swipes.
 */
#include "Controller/News/XQSellCalendarController.h"

#include <algorithm>

#include "Controller/News/XQRemindViewController.h"
#include "Controller/News/XQSellCanendarListController.h"
#include "core/KQUserManager.h"
#include "core/KQUtilImageProcessing.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Date.h"
#include "kit/base/Dispatch.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace {

constexpr double kCalendarNavigationHeight = 64;

// Both ends are inclusive and months count from 1.
struct calendarRange {
    int startYear, startMonth, endYear, endMonth;
};

calendarRange calendarConfiguredRange()
{
    auto& model = XQDefaultModel::sharedInstance();
    return {model.sellStartYear(), model.sellStartMonth(), model.sellEndYear(), model.sellEndMonth()};
}

} // namespace

// Without a release the calendar opens on today's month.
std::shared_ptr<XQSellCalendarController> XQSellCalendarController::init()
{
    return kit::create<XQSellCalendarController>(std::nullopt);
}

// Opens on the month of the release's sale time and scrolls its list to that release.
std::shared_ptr<XQSellCalendarController> XQSellCalendarController::initWithSellMode(const ATSellModel& sell)
{
    return kit::create<XQSellCalendarController>(sell);
}

double XQSellCalendarController::pageWidth() const
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// Sets the first and last month of currentYear_, so it must run after each change of that year.
// With a range from September 2016 to March 2018, 2016 gives 9 to 12, 2017 gives 1 to 12 and 2018
// gives 1 to 3.
void XQSellCalendarController::computeMonths()
{
    calendarRange range = calendarConfiguredRange();
    bMonth_ = currentYear_ == range.startYear ? range.startMonth : 1;
    eMonth_ = currentYear_ == range.endYear ? range.endMonth : 12;
}

// The opening month must have a page: a date outside the range (or a release time that does not
// read) opens the nearest month inside it.
void XQSellCalendarController::openOnNearestMonth()
{
    calendarRange range = calendarConfiguredRange();
    // A month becomes one running number, counted from 0 within its year so that December stays in
    // it: March 2017 is 2017 * 12 + 2 = 24206, and 24206 turns back into year 2017 and month 2 +
    // 1.
    int first = range.startYear * 12 + (range.startMonth - 1);
    int last = range.endYear * 12 + (range.endMonth - 1);
    // std::clamp needs its lower bound not above the upper, so a reversed range shrinks to its
    // first month.
    if (last < first)
        last = first;
    // -1 marks an unusable year or month, which is then replaced by today before clamping.
    int wanted = openYear_ > 0 && openMonth_ >= 1 && openMonth_ <= 12 ? openYear_ * 12 + (openMonth_ - 1) : -1;
    if (wanted < 0) {
        auto today = kit::date::components(kit::date::now());
        wanted = today.year * 12 + (today.month - 1);
    }
    wanted = std::clamp(wanted, first, last);
    openYear_ = wanted / 12;
    openMonth_ = wanted % 12 + 1;
}

void XQSellCalendarController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    if (KQUserManager::sharedInstance().isLogin()) {
        saveButtom_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        saveButtom_->setFrame({0, 5, 60, 15});
        saveButtom_->setTitle(std::string("我的提醒"), kit::ControlState::normal);
        saveButtom_->titleLabel()->setFont(kit::Font::systemFont(15));
        saveButtom_->setTitleColor(kit::Color::fromRGB255(84, 86, 94), kit::ControlState::normal);
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        saveButtom_->addTarget([weak] {
            auto self = weak.lock();
            if (!self)
                return;
            XQAnalytics::recordEventValue("calendarMain", "mine");
            if (auto navigation = self->navigationController())
                navigation->pushViewController(XQRemindViewController::init(), true);
        }, kit::ControlEvents::touchUpInside);
        navigationItem().setRightBarButtonItem(kit::BarButtonItem::makeWithCustomView(saveButtom_));
    }
    if (sellModel_) {
        if (auto date = kit::date::parse(sellModel_->sellTime, "yyyy-MM-dd HH:mm")) {
            auto fields = kit::date::components(*date);
            openYear_ = fields.year;
            openMonth_ = fields.month;
        }
    } else {
        auto fields = kit::date::components(kit::date::now());
        openYear_ = fields.year;
        openMonth_ = fields.month;
    }
    // The steps from here depend on each other: the clamped month gives the current year, the year
    // gives its month bounds, and the lists, pages and picker are built from those.
    openOnNearestMonth();
    currentYear_ = openYear_;
    currentMonth_ = openMonth_;
    computeMonths();
    leftScreenShotImageView_ = kit::create<kit::ImageView>();
    leftScreenShotImageView_->setFrame({0, 0, screen.width, screen.height});
    rightScreenShotImageView_ = kit::create<kit::ImageView>();
    rightScreenShotImageView_->setFrame({0, 0, screen.width, screen.height});
    calendarRange range = calendarConfiguredRange();
    titleView_ = XQSellTitleView::initWithFrame({0, 0, 100, 44}, range.startYear, range.endYear);
    titleView_->setDelegate(std::static_pointer_cast<XQSellTitleViewDelegate>(kit::sharedFrom(this)));
    titleView_->setCurrentYear(openYear_);
    navigationItem().setTitleView(titleView_);

    double top = kCalendarNavigationHeight + kMonthPickerHeight;
    mainScrollView_ = kit::ScrollView::create({0, top, screen.width, screen.height - top});
    mainScrollView_->setPagingEnabled(true);
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setDirectionalLockEnabled(true);
    mainScrollView_->setScrollsToTop(false);
    mainScrollView_->setClipsToBounds(true);
    mainScrollView_->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(kit::sharedFrom(this)));
    // Needs mainScrollView_ to exist already, since it sets that view's content size and offset.
    initSubControllers();
    if (curPage() >= 0 && curPage() < static_cast<int>(controllerArray_.size())) {
        auto list = controllerArray_[static_cast<size_t>(curPage())];
        currentController_ = list;
        addChildViewController(list);
        auto listView = list->view();
        listView->setFrame({curPage() * pageWidth(), 0, screen.width, screen.height - top});
        mainScrollView_->addSubview(listView);
        list->updateWithYear(currentYear_, currentMonth_);
        if (sellModel_)
            list->scrollToSellModel(*sellModel_);
        list->didMoveToParentViewController(this);
        // The first list was attached by hand above, so selectPage must take this page as already
        // shown.
        lastPage_ = curPage();
    }
    view()->setClipsToBounds(true);
    view()->addSubview(mainScrollView_);
    view()->addSubview(monthPickerView());
}

// Built on first use from the month bounds and the opening date, so the first call has to come
// after those are set.
std::shared_ptr<XQMonthPickerView> XQSellCalendarController::monthPickerView()
{
    if (!monthPickerView_) {
        monthPickerView_ = XQMonthPickerView::initWithFrame({0, kCalendarNavigationHeight, pageWidth(), kMonthPickerHeight},
                                                            bMonth_, eMonth_, openYear_);
        monthPickerView_->setCurrentMonth(openMonth_);
        monthPickerView_->setDelegate(std::static_pointer_cast<XQMonthPickerViewDelegate>(kit::sharedFrom(this)));
    }
    return monthPickerView_;
}

// Replaces the lists with one per month of currentYear_: with bMonth_ 9 and four months, pages 0
// to 3 hold months 9 to 12. Attaching a list is left to the caller.
void XQSellCalendarController::initSubControllers()
{
    controllerArray_.clear();
    auto self = kit::sharedFrom(this);
    for (int i = 0; i < monthCount(); ++i) {
        auto list = XQSellCanendarListController::initWithYear(currentYear_, bMonth_ + i);
        list->setTopViewController(self);
        controllerArray_.push_back(list);
    }
    kit::Size pages = mainScrollView_->bounds().size;
    mainScrollView_->setContentSize({pageWidth() * std::max(0, monthCount()), pages.height});
    setOffsetX(curPage() * pageWidth());
}

// Scrolls by code while notInvokeScroll_ mutes the scroll callbacks, so the caller has to select
// the page itself.
void XQSellCalendarController::setOffsetX(double x)
{
    notInvokeScroll_ = true;
    // Lets only the latest scroll lift the mute. If a second call follows within the delay, the
    // first timer finds serial 2 instead of its own 1 and leaves the flag set for the second
    // timer.
    uint64_t serial = ++scrollSerial_;
    mainScrollView_->setContentOffset({x, 0}, true);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    kit::dispatch::after(kScrollGuard, [weak, serial] {
        auto self = std::dynamic_pointer_cast<XQSellCalendarController>(weak.lock());
        if (self && self->scrollSerial_ == serial)
            self->notInvokeScroll_ = false;
    });
}

// Makes the list of this page the live child and does nothing if the page is already selected.
void XQSellCalendarController::selectPage(int page)
{
    if (page == lastPage_)
        return;
    lastPage_ = page;
    if (page < 0 || page >= static_cast<int>(controllerArray_.size()))
        return;
    auto list = controllerArray_[static_cast<size_t>(page)];
    kit::Size pages = mainScrollView_->bounds().size;
    // updateImageWithPage may have moved this view to the origin for a snapshot, so its place in
    // the row of pages is set again.
    list->view()->setFrame({page * pageWidth(), 0, pages.width, pages.height});
    list->updateWithYear(currentYear_, currentMonth_);
    addChildViewController(list);
    auto old = currentController_;
    if (old && old != list) {
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        // The block holds both lists, so they outlive the transition even if a year change clears
        // controllerArray_ meanwhile. The screen itself is held weakly.
        transitionFromViewController(old, list, 0, [weak, old, list](bool finished) {
            auto self = std::dynamic_pointer_cast<XQSellCalendarController>(weak.lock());
            if (!self)
                return;
            if (finished) {
                list->didMoveToParentViewController(self.get());
                old->willMoveToParentViewController(nullptr);
                old->removeFromParentViewController();
            }
            self->currentController_ = list;
        });
    } else {
        // The old year's lists are gone: the new one simply takes the page.
        if (old && old->isViewLoaded() && old != list)
            old->view()->removeFromSuperview();
        mainScrollView_->addSubview(list->view());
        list->didMoveToParentViewController(this);
        currentController_ = list;
    }
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    kit::dispatch::after(kSnapshotDelay, [weak, page] {
        auto self = std::dynamic_pointer_cast<XQSellCalendarController>(weak.lock());
        // If another page was chosen during the delay, these neighbours are out of date and that
        // page's own timer places the right ones.
        if (!self || self->lastPage_ != page)
            return;
        self->updateImageWithPage(page - 1, self->leftScreenShotImageView_);
        self->updateImageWithPage(page + 1, self->rightScreenShotImageView_);
    });
}

void XQSellCalendarController::updateImageWithPage(int page, const std::shared_ptr<kit::ImageView>& imageView)
{
    // Removed before the range check, so at the first or last page no old snapshot stays beside
    // the list.
    imageView->removeFromSuperview();
    if (page < 0 || page >= static_cast<int>(controllerArray_.size()))
        return;
    auto listView = controllerArray_[static_cast<size_t>(page)]->view();
    kit::Size pages = mainScrollView_->bounds().size;
    listView->setFrame({0, 0, pages.width, pages.height});
    imageView->setImage(KQUtil::capture(listView));
    imageView->setFrame({page * pageWidth(), 0, pages.width, pages.height});
    mainScrollView_->addSubview(imageView);
}

void XQSellCalendarController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    if (notInvokeScroll_)
        return;
    // The distance from the current page in page widths, negative towards the previous month: on
    // page 2 with a width of 320, offset 720 gives (720 - 640) / 320 = 0.25.
    double fraction = (scrollView.contentOffset().x - curPage() * pageWidth()) / pageWidth();
    monthPickerView()->updatePresent(std::clamp(fraction, -1.0, 1.0));
}

void XQSellCalendarController::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    // Whole pages are counted from the year's first month: with bMonth_ 9, a width of 320 and
    // offset 640, the month is 11. It is set before selectPage, which passes it on to the list.
    currentMonth_ = bMonth_ + static_cast<int>(scrollView.contentOffset().x / pageWidth());
    selectPage(curPage());
    monthPickerView()->endUpdatePresent();
}

void XQSellCalendarController::scrollViewDidEndScrollingAnimation(kit::ScrollView&)
{
    if (!notInvokeScroll_)
        selectPage(curPage());
}

void XQSellCalendarController::monthDidChanged(int month)
{
    XQAnalytics::recordEventValue("calendarMain", "month");
    currentMonth_ = month;
    setOffsetX(curPage() * pageWidth());
    selectPage(curPage());
}

// Steps one year and ignores a step that would leave the configured range. The title is set here,
// as yearUpdate does not touch it.
void XQSellCalendarController::jumpYear(bool next)
{
    int year = currentYear_ + (next ? 1 : -1);
    calendarRange range = calendarConfiguredRange();
    if (year < range.startYear || year > range.endYear)
        return;
    titleView_->setCurrentYear(year);
    yearUpdate(year);
}

void XQSellCalendarController::yearUpdate(int year)
{
    // The year bar reports every rest, also on the shown year: that changes nothing.
    if (year == currentYear_)
        return;
    int oldYear = currentYear_;
    currentYear_ = year;
    computeMonths();
    bool forward = year > oldYear;
    // Enters the new year from the side it was reached: going forward opens its first month, going
    // back its last.
    currentMonth_ = forward ? bMonth_ : eMonth_;
    monthPickerView()->updateWithBeginMonth(bMonth_, eMonth_, year);
    // The new year's page can have the same index as the old one, and selectPage would then return
    // early and keep the old year's list on screen.
    lastPage_ = -1;
    initSubControllers();
    selectPage(curPage());
    int month = currentMonth_;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The picker gets its month in a later turn of the main queue, after its rebuild above. The
    // month is captured by value, so a change of currentMonth_ in between does not alter it.
    kit::dispatch::main([weak, month] {
        if (auto self = std::dynamic_pointer_cast<XQSellCalendarController>(weak.lock()))
            self->monthPickerView()->setCurrentMonth(month);
    });
}

void XQSellCalendarController::tapBackButton()
{
    XQViewController::tapBackButton();
    XQAnalytics::recordEventValue("infoComment", "back");
}
