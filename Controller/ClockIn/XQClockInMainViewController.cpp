/*
 * Runs a clock-in's main page: a coloured header over a table with the ranking, a marquee, the
 * hottest and the newest records, under a bar that fades in on scroll. The page record sits in the
 * data source's modelDict and is reached through detail(), the newest rows in modelArray; the
 * first result page replaces the record and check-ins edit it in place. A check-in goes from the
 * header's confirm callbacks to the publish screen, whose success or cancel callback settles it. A
 * quick one counts at the tap and can be taken back, a picture one counts after publishing.
 */
#include "Controller/ClockIn/XQClockInMainViewController.h"

#include <algorithm>
#include <limits>

#include "Controller/ClockIn/XQClockInMainPageExtendView.h"
#include "Controller/ClockIn/XQClockInQuickViewController.h"
#include "Controller/ClockIn/XQClockInRankMergedViewController.h"
#include "Controller/ClockIn/XQLocalNotiManager.h"
#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "Util/VexorConstants.h"
#include "View/Base/XQIconLabel.h"
#include "View/ClockIn/XQClockInUserRankCell.h"
#include "View/ClockIn/XQMarqueeCell.h"
#include "api/clockIn/ATClockInDetailFacade.h"
#include "api/trend/ATTrendAddFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "core/KQUserManager.h"
#include "core/KQUser.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQCommonService.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/Screen.h"
#include "kit/base/Log.h"
#include "kit/base/Reflection.h"
#include "kit/base/Timer.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "ui/RZNavigationBaseViewController.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "ui/XQNavgationBar.h"

namespace {

constexpr double kRankTitleHeight = 35;
constexpr double kBandHeight = 21;
constexpr double kHotHeaderHeight = 33;
constexpr double kNewestHeaderHeight = 44;
// setupTableView registers the cells under these identifiers and cellForRowAtIndexPath dequeues by
// them, so both sides must use the same constants.
constexpr const char* kRankCellIdent = "XQClockInUserRankCell";
constexpr const char* kHotCellIdent = "XQHotCellIdent";
constexpr const char* kNewestCellIdent = "XQnewestCellIdent";

// The own place has a row of its own outside the first three, and a band before it after a gap.
bool ownPlaceRow(int32_t rank)
{
    // A rank below 1 isn't among the first three either, so it gets the row. Rank 2 already shows
    // in the top rows, rank 4 gets its own row directly beneath them, and rank 5 also gets the
    // band that marks the skipped places.
    return rank < 1 || rank > 3;
}
bool ownPlaceBand(int32_t rank)
{
    return rank < 1 || rank > 4;
}

std::shared_ptr<kit::Label> sectionLabel(const std::string& text, double size)
{
    auto label = kit::Label::create();
    label->setText(text);
    label->setFont(XQTheme::fontRegular(size));
    label->setTextColor(XQTheme::grayText);
    return label;
}

// "小伙伴排名" with its arrow after it, as the title and image insets of the ranking header place them.
class XQTitleArrowButton final : public kit::Button {
public:
    static std::shared_ptr<XQTitleArrowButton> make() { return kit::create<XQTitleArrowButton>(); }

protected:
    friend class kit::Creation;
    XQTitleArrowButton() : kit::Button(kit::Rect{}, Type::custom) {}
    void layoutSubviews() override
    {
        // Places the contents from the right edge inwards, after the base layout so that these
        // frames win. In a button 75 wide, an arrow 6 wide starts at 69 and a title 56 wide at 75
        // - 6 - 4 - 56 = 9.
        kit::Button::layoutSubviews();
        const kit::Rect b = bounds();
        auto image = imageView();
        kit::Size arrow = image && image->image() ? image->image()->size() : kit::Size{0, 0};
        if (image)
            image->setFrame({b.width() - arrow.width, (b.height() - arrow.height) / 2, arrow.width, arrow.height});
        if (auto title = titleLabel()) {
            kit::Size size = title->intrinsicContentSize();
            title->setFrame(
                {b.width() - arrow.width - 4 - size.width, (b.height() - size.height) / 2, size.width, size.height});
        }
    }
};

std::string memberKey()
{
    auto user = KQUserManager::sharedInstance().loginUser();
    // A guest, or a login with an empty id, gets the key "0", so guests share one cache per
    // clock-in.
    return user && !user->userId.empty() ? user->userId : "0";
}

} // namespace

std::shared_ptr<XQClockInMainViewController> XQClockInMainViewController::initWithClockInModel(
    const ATClockInModel& clockInModel)
{
    // The id comes from the record, so both ways of opening the page lead to the same cache name.
    // Only this one fills openedWith_, which setup prefers to the cached record.
    return kit::create<XQClockInMainViewController>(clockInModel.clockInId, clockInModel);
}

std::shared_ptr<XQClockInMainViewController> XQClockInMainViewController::initWithClockInId(int64_t clockInId)
{
    return kit::create<XQClockInMainViewController>(clockInId, std::nullopt);
}

XQClockInMainViewController::XQClockInMainViewController(int64_t clockInId, std::optional<ATClockInModel> clockInModel)
    : clockInId_(clockInId), openedWith_(std::move(clockInModel))
{}

XQClockInMainViewController::~XQClockInMainViewController()
{
    stopTimer();
    // An open sheet has a window of its own; dropping the panel here lets its destructor take that
    // window off the screen.
    moreView_.reset();
    kit::log::debug("clockinmainViewcontroller deinit.");
}

void XQClockInMainViewController::setup()
{
    XQTableViewController::setup();
    navTitleLabel_ = XQIconLabel::create();
    navTitleLabel_->label()->setFont(XQTheme::fontMedium(17));
    navTitleLabel_->label()->setTextColor(kit::Color::whiteColor());
    navTitleLabel_->label()->setTextAlignment(kit::TextAlignment::center);
    auto more = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    more->setImage(kit::Image::named("227_white_more"), kit::ControlState::normal);
    more->setEnlargeEdge(20);
    moreButton_ = more;
    // A single cell kept by the page instead of a dequeued one, so that a slide in progress
    // survives a table reload.
    quickCell_ = XQMarqueeCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "");
    auto cached = detail();
    // The record handed in wins over the cached one and is written into it, so title and header
    // agree. Without a cached page there is nothing to update, and detail() stays null until the
    // first answer arrives.
    if (openedWith_) {
        if (cached)
            cached->detail = *openedWith_;
        mainPageHeaderView_ = XQClockInMainPageHeaderView::initWithClockIn(*openedWith_, clockedInToday());
    } else {
        std::optional<ATClockInModel> record;
        if (cached)
            record = cached->detail;
        mainPageHeaderView_ = XQClockInMainPageHeaderView::initWithClockIn(record, clockedInToday());
    }
    setTableViewStyle(kit::TableViewStyle::plain);
}

// Clock-in 12 opened by a guest gives "XQClockInMainViewController_12_0".
std::string XQClockInMainViewController::cacheFileName()
{
    // The record holds the member's own state (check-in, place), so each member has one per clock-in.
    std::string name = "XQClockInMainViewController_" + std::to_string(clockInId_) + "_" + memberKey();
    kit::log::debug("cacheFileName:" + name);
    return name;
}

std::shared_ptr<ATClockInDetailModel> XQClockInMainViewController::detail()
{
    // Returns the shared object in the dictionary, not a copy: a change made through it changes
    // the page's record, and save() then stores it. It is null until a record was cached or
    // fetched. parseResultList and takeBackQuickClockIn put a new object in its place, so fetch it
    // again instead of keeping it.
    auto& dict = dataSource()->modelDict();
    auto it = dict.find(kClockInDetailModelKey);
    return it == dict.end() ? nullptr : it->second.as<ATClockInDetailModel>();
}

bool XQClockInMainViewController::clockedInToday()
{
    auto cached = detail();
    if (!cached)
        return false;
    auto& dict = dataSource()->modelDict();
    auto it = dict.find(kClockInDateKey);
    // A missing date, or one that isn't a number, counts as not checked in.
    if (it == dict.end() || !it->second.json() || !it->second.json()->is_number())
        return false;
    kit::Date stored = it->second.json()->get<double>();
    // The cached flag alone may stem from an earlier day, so the stored date must fall on today as
    // well. A check-in at 23:00 yesterday gives false this morning, though isClockIn is still 1.
    return cached->isClockIn == 1 && kit::date::isSameDay(stored, kit::date::now());
}

void XQClockInMainViewController::viewDidLoad()
{
    // The bar style and the refresh choice are set before the base class loads the view, so that
    // it can take them into account.
    setNavgationBarStyle(XQBarStyle::dark);
    setDonotAddRefresh(true);
    XQTableViewController::viewDidLoad();
    // Added after the base class has built its views, so the bar lies on top of them.
    view()->addSubview(customBar());
    setupNavBar();
    setupTableView();
    // Colours the page from the cache right away; parseResultList sets the colour again from the
    // fetched record.
    applyTint(clockedInToday() ? mainPageHeaderView_->bgSelectedColor() : mainPageHeaderView_->bgNormalColor());
    // The request type and its clockInId must be registered before the first page is asked for.
    registerPageationMethodClass<ATClockInDetailFacade, ATClockInDetailResult>({{"clockInId", clockInId_}});
    requestFirstPage();
}

void XQClockInMainViewController::applyTint(kit::Color color)
{
    // Header and bar share one colour, so the bar blends in when it fades over the header.
    mainPageHeaderView_->setBackgroundColor(color);
    customBar()->bgView()->setBlurTintColor(color);
}

void XQClockInMainViewController::applyNavTitle()
{
    auto cached = detail();
    if (!cached)
        return;
    navTitleLabel_->updateTitle(cached->detail.title);
    // The picture icon appears only for an isImg of exactly 1. Title and icon affect the label's
    // size, which is why callers run layoutNavBar afterwards.
    navTitleLabel_->setIconNamed(cached->detail.isImg == 1 ? "231_pic" : "231_quick");
    customBar()->setNeedsLayout();
}

void XQClockInMainViewController::setupNavBar()
{
    auto bar = customBar();
    std::weak_ptr<XQClockInMainViewController> weak = std::static_pointer_cast<XQClockInMainViewController>(
        shared_from_this());
    // Existing targets go first, so that one tap runs tapBackButton once and nothing else.
    bar->backButton()->removeAllTargets();
    bar->backButton()->addTarget(
        kit::weakAction(weak, &XQClockInMainViewController::tapBackButton),
        kit::ControlEvents::touchUpInside);
    // The bar starts transparent over the header; scrollViewDidScroll fades it in.
    bar->bgView()->setAlpha(0);
    bar->backButton()->setTintColor(kit::Color::whiteColor());
    bar->addSubview(navTitleLabel_);
    bar->addSubview(moreButton_);
    moreButton_->addTarget(
        kit::weakAction(weak, &XQClockInMainViewController::moreButtonTaped),
        kit::ControlEvents::touchUpInside);
    applyNavTitle();
    layoutNavBar();
}

void XQClockInMainViewController::layoutNavBar()
{
    // Centred on the bar and on the back button's line.
    auto bar = customBar();
    // Pending layout is settled first, because the title and the more button are both aligned to
    // the back button's frame. On a bar 375 wide, a title 101 wide starts at 137 and a more button
    // 22 wide at 375 - 20 - 22 = 333.
    bar->layoutIfNeeded();
    kit::Rect back = bar->backButton()->frame();
    kit::Size title = navTitleLabel_->intrinsicContentSize();
    const double width = bar->bounds().width();
    navTitleLabel_->setFrame({(width - title.width) / 2, back.midY() - title.height / 2, title.width, title.height});
    auto image = moreButton_->imageForState(kit::ControlState::normal);
    kit::Size more = image ? image->size() : kit::Size{22, 22};
    moreButton_->setFrame({width - 20 - more.width, back.midY() - more.height / 2, more.width, more.height});
}

void XQClockInMainViewController::setupTableView()
{
    auto table = tableView();
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(table), kit::EdgeInsets{0, 0, 0, 0});
    table->setTableHeaderView(mainPageHeaderView_);
    // shared_from_this gives a base class pointer, so the cast goes down to this class before it
    // goes up to the delegate interface.
    mainPageHeaderView_->setDelegate(std::static_pointer_cast<XQClockInMainPageHeaderViewDelegate>(
        std::static_pointer_cast<XQClockInMainViewController>(shared_from_this())));
    table->registerCell(kRankCellIdent, [](const std::string& ident) {
        return XQClockInUserRankCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
    table->registerCell(kHotCellIdent, [](const std::string& ident) {
        return XQSimpleStyleCell::makeWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
    table->registerCell(kNewestCellIdent, [](const std::string& ident) {
        return XQLessStyleCell::makeWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
}

std::vector<kit::Object> XQClockInMainViewController::parseResultList(const kit::Object& result)
{
    auto answer = result.as<ATClockInDetailResult>();
    if (!answer)
        return {};
    auto data = std::make_shared<ATClockInDetailModel>(answer->data);
    // Only the first page renews the record, title, header, colours and cache; later pages add
    // rows and nothing else to the screen.
    if (currentPage() == 1) {
        // Stored before applyNavTitle, which reads the title back through detail().
        dataSource()->modelDict()[kClockInDetailModelKey] = kit::Object(data);
        applyNavTitle();
        layoutNavBar();
        // The header takes the fresh record first, so that the colours are those of this clock-in
        // (a page opened by id knew no kind before).
        mainPageHeaderView_->fillClockIn(*data);
        applyTint(data->isClockIn < 1 ? mainPageHeaderView_->bgNormalColor() : mainPageHeaderView_->bgSelectedColor());
        dataSource()->save();
    }
    // Taken from every page, so that paging goes on from the latest answer and not from the first.
    setLastId(data->lastId);
    std::vector<kit::Object> rows;
    rows.reserve(data->list.size());
    for (const auto& record : data->list)
        rows.emplace_back(std::make_shared<ATTrendCoterieModel>(record));
    return rows;
}

// --- Life cycle ----------------------------------------------------------------------------------------

void XQClockInMainViewController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent);
}

void XQClockInMainViewController::viewDidAppear(bool animated)
{
    XQTableViewController::viewDidAppear(animated);
    // The marquee ticks only while the page is on screen: it starts here and stops in
    // viewWillDisappear.
    resetTimer();
}

void XQClockInMainViewController::viewWillDisappear(bool animated)
{
    XQTableViewController::viewWillDisappear(animated);
    // The flag is false only for the disappearance caused by presenting the publish screen. It is
    // set back right after, so the next departure shows the navigation bar again.
    if (showNavWhenDisappear_)
        if (auto navigation = navigationController())
            navigation->setNavigationBarHidden(false, animated);
    showNavWhenDisappear_ = true;
    stopTimer();
}

void XQClockInMainViewController::tapBackButton()
{
    XQTableViewController::tapBackButton();
    stopTimer();
}

void XQClockInMainViewController::stopTimer()
{
    // May be called with no timer or with one already invalid. Clearing the pointer also makes
    // isMarqueeRunning report false.
    if (timer_ && timer_->isValid())
        timer_->invalidate();
    timer_.reset();
}

bool XQClockInMainViewController::isMarqueeRunning() const
{
    return timer_ && timer_->isValid();
}

void XQClockInMainViewController::resetTimer()
{
    // The old timer ends first, so two timers never advance the marquee together.
    stopTimer();
    // The timer repeats, so a strong pointer in its handler would keep the page alive for as long
    // as it runs.
    std::weak_ptr<XQClockInMainViewController> weak = std::static_pointer_cast<XQClockInMainViewController>(
        shared_from_this());
    timer_ = kit::Timer::scheduled(kMarqueeInterval, true, [weak](kit::Timer&) {
        if (auto self = weak.lock())
            self->quickMarqueeTimerExec();
    });
}

void XQClockInMainViewController::quickMarqueeTimerExec()
{
    // The list is read afresh at each tick, since a new first page may have changed its length.
    auto records = shortList();
    if (records.empty())
        return;
    currentIndex_ += 1;
    // With three records the index goes 0, 1, 2 and then back to 0. The same check catches an
    // index left over from a longer list.
    if (currentIndex_ >= static_cast<int64_t>(records.size()))
        currentIndex_ = 0;
    quickCell_->scrollTo(records[static_cast<size_t>(currentIndex_)].trends);
}

// --- Fading on scroll --------------------------------------------------------------------------------------

void XQClockInMainViewController::changeAlpha(kit::View& view, double offset, double min, double max, bool directUp)
{
    // With directUp the view starts visible and fades out as the offset grows; without it the view
    // starts hidden and fades in. Below min the alpha stays at its starting value, so a negative
    // offset from overscrolling can't push it out of range.
    if (offset < min)
        view.setAlpha(directUp ? 1 : 0);
    if (offset > max) {
        view.setAlpha(directUp ? 0 : 1);
        return;
    }
    if (offset < min)
        return;
    double a = (offset - min) / max;
    view.setAlpha(directUp ? 1 - a : a);
}

void XQClockInMainViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    XQTableViewController::scrollViewDidScroll(scrollView);
    double y = scrollView.contentOffset().y;
    // The bar's background comes in between 20 and 50 points, while the header's description goes
    // within the first 5, so the text has left before the bar covers it.
    changeAlpha(*customBar()->bgView(), y, 20, 50, false);
    changeAlpha(*mainPageHeaderView_->descLabel(), y, 0, 5, true);
}

// --- Sections ----------------------------------------------------------------------------------------------

std::vector<ATTrendCoterieModel> XQClockInMainViewController::hotList()
{
    // Gives the caller a copy, and an empty list when there is no record, so callers need no null
    // check of their own.
    auto cached = detail();
    return cached ? cached->hotList : std::vector<ATTrendCoterieModel>{};
}

std::vector<ATTrendCoterieModel> XQClockInMainViewController::shortList()
{
    auto cached = detail();
    return cached ? cached->shortList : std::vector<ATTrendCoterieModel>{};
}

bool XQClockInMainViewController::hasOwnPlace()
{
    // A member's place comes with a member; a guest's answer carries none.
    auto cached = detail();
    return cached && cached->my.userInfo.userId > 0;
}

int64_t XQClockInMainViewController::numberOfSectionsInTableView(kit::TableView&)
{
    // One for each section named in the switches below. rankTitle has a header but no rows.
    return 6;
}

int64_t XQClockInMainViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    auto cached = detail();
    switch (section) {
    case topPlaces: return cached ? static_cast<int64_t>(cached->top.size()) : 0;
    // hasOwnPlace is true only when a record exists, so cached may be read after it without a
    // check of its own.
    case ownPlace: return hasOwnPlace() && ownPlaceRow(cached->my.rank) ? 1 : 0;
    case marquee: return shortList().empty() ? 0 : 1;
    case hottest: {
        const auto count = static_cast<int64_t>(hotList().size());
        kit::log::debug("hot list :" + std::to_string(count));
        // Three records share a row, rounded up: 7 records give (7 + 2) / 3 = 3 rows.
        return (count + 2) / 3;
    }
    // Two records share a row, rounded up: 5 records give 3 rows, the last one half filled.
    case newest: return (static_cast<int64_t>(dataSource()->modelArray().size()) + 1) / 2;
    default: return 0;
    }
}

std::optional<double> XQClockInMainViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    switch (path.section) {
    case topPlaces:
    case ownPlace: return XQClockInUserRankCell::kRowHeight;
    case marquee: return XQMarqueeCell::kRowHeight;
    case hottest: return XQSimpleStyleCell::cellHeight();
    case newest: return XQLessStyleCell::cellHeight();
    default: return 0;
    }
}

std::optional<double> XQClockInMainViewController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    auto cached = detail();
    switch (section) {
    case rankTitle: return kRankTitleHeight;
    // Keep these conditions equal to those in viewForHeaderInSection; if they differ, the table
    // shows an empty gap or gives a header no height.
    case ownPlace: return hasOwnPlace() && ownPlaceBand(cached->my.rank) ? kBandHeight : 0;
    case hottest: return hotList().empty() ? 0 : kHotHeaderHeight;
    case newest: return kNewestHeaderHeight;
    default: return 0;
    }
}

std::shared_ptr<kit::View> XQClockInMainViewController::viewForHeaderInSection(kit::TableView&, int64_t section)
{
    auto cached = detail();
    switch (section) {
    case rankTitle: return sectionOneHeaderView();
    case ownPlace: return hasOwnPlace() && ownPlaceBand(cached->my.rank) ? sectionTwoHeaderView() : nullptr;
    case hottest: return hotList().empty() ? nullptr : sectionHotHeaderView();
    case newest: return sectionNewestHeaderView();
    default: return nullptr;
    }
}

std::shared_ptr<kit::View> XQClockInMainViewController::sectionOneHeaderView()
{
    // Built on first use and then reused by each reload, so the width is the screen's width at
    // that moment.
    if (sectionOneHeaderView_)
        return sectionOneHeaderView_;
    const double width = kit::Screen::mainScreen().bounds().size.width;
    auto header = kit::View::create({0, 0, width, kRankTitleHeight});
    header->setBackgroundColor(kit::Color::whiteColor());
    auto label = sectionLabel("排行榜", 13);
    kit::Size size = label->intrinsicContentSize();
    label->setFrame({20, (kRankTitleHeight - size.height) / 2, size.width, size.height});
    auto button = XQTitleArrowButton::make();
    button->setTitle(std::string("小伙伴排名"), kit::ControlState::normal);
    button->titleLabel()->setFont(XQTheme::fontRegular(13));
    button->setTitleColor(XQTheme::grayText, kit::ControlState::normal);
    button->setImage(kit::Image::named("superStarCountArrow"), kit::ControlState::normal);
    button->setImageEdgeInsets({0, 70, 0, 0});
    button->setTitleEdgeInsets({0, -25, 0, 0});
    // Ends 20 points from the right edge to match the caption's left margin: on a screen 375 wide
    // it covers 280 to 355. XQTitleArrowButton lines its contents up with the end of these 75
    // points.
    button->setFrame({width - 20 - 75, 0, 75, kRankTitleHeight});
    std::weak_ptr<XQClockInMainViewController> weak = std::static_pointer_cast<XQClockInMainViewController>(
        shared_from_this());
    button->addTarget(
        kit::weakAction(weak, &XQClockInMainViewController::enterRankDetail),
        kit::ControlEvents::touchUpInside);
    auto line = kit::View::create({0, kRankTitleHeight - 0.5, width, 0.5});
    line->setBackgroundColor(XQTheme::line);
    header->addSubview(label);
    header->addSubview(button);
    header->addSubview(line);
    sectionOneHeaderView_ = header;
    return header;
}

std::shared_ptr<kit::View> XQClockInMainViewController::sectionTwoHeaderView()
{
    if (sectionTwoHeaderView_)
        return sectionTwoHeaderView_;
    // The band is itself a button, so a tap anywhere on it opens the full ranking. No frame is set
    // here; heightForHeaderInSection gives its height.
    auto band = kit::Button::buttonWithType(kit::Button::Type::custom);
    band->setImage(kit::Image::named("share_more_gray"), kit::ControlState::normal);
    band->setBackgroundColor(XQTheme::background);
    std::weak_ptr<XQClockInMainViewController> weak = std::static_pointer_cast<XQClockInMainViewController>(
        shared_from_this());
    band->addTarget(
        kit::weakAction(weak, &XQClockInMainViewController::enterRankDetail),
        kit::ControlEvents::touchUpInside);
    sectionTwoHeaderView_ = band;
    return band;
}

std::shared_ptr<kit::View> XQClockInMainViewController::sectionHotHeaderView()
{
    if (sectionHotHeaderView_)
        return sectionHotHeaderView_;
    auto header = kit::View::create({0, 0, kit::Screen::mainScreen().bounds().size.width, kHotHeaderHeight});
    header->setBackgroundColor(kit::Color::whiteColor());
    auto label = sectionLabel("最热", 12);
    kit::Size size = label->intrinsicContentSize();
    label->setFrame({20, (kHotHeaderHeight - size.height) / 2, size.width, size.height});
    header->addSubview(label);
    sectionHotHeaderView_ = header;
    return header;
}

std::shared_ptr<kit::View> XQClockInMainViewController::sectionNewestHeaderView()
{
    if (sectionNewestHeaderView_)
        return sectionNewestHeaderView_;
    auto header = kit::View::create({0, 0, kit::Screen::mainScreen().bounds().size.width, kNewestHeaderHeight});
    header->setBackgroundColor(kit::Color::whiteColor());
    auto label = sectionLabel("最新", 12);
    kit::Size size = label->intrinsicContentSize();
    // Set 15 points from the top, not centred like the captions of the other headers.
    label->setFrame({20, 15, size.width, size.height});
    header->addSubview(label);
    sectionNewestHeaderView_ = header;
    return header;
}

std::shared_ptr<kit::TableViewCell> XQClockInMainViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                       const kit::IndexPath& path)
{
    auto self = std::static_pointer_cast<XQClockInMainViewController>(shared_from_this());
    switch (path.section) {
    case topPlaces:
    // Ranking cells leave here unfilled; willDisplayCell puts in the entry just before the row
    // shows.
    case ownPlace: return table.dequeueReusableCellWithIdentifier(kRankCellIdent, path);
    case marquee: {
        auto records = shortList();
        // A reload during a slide must not overwrite the moving text, so the first record is
        // filled in only while the cell is at rest.
        if (!records.empty() && !quickCell_->isSliding())
            quickCell_->fill(records.front().trends);
        return quickCell_;
    }
    case hottest: {
        auto cell = std::dynamic_pointer_cast<XQSimpleStyleCell>(
            table.dequeueReusableCellWithIdentifier(kHotCellIdent, path));
        // The cell gets the whole list and the index of its first record: row 2 starts at record
        // 6.
        cell->fill(std::make_shared<const std::vector<ATTrendCoterieModel>>(hotList()), path.row * 3);
        cell->setDelegate(std::static_pointer_cast<XQSimpleStyleCellDelegate>(self));
        return cell;
    }
    case newest: {
        auto cell = std::dynamic_pointer_cast<XQLessStyleCell>(
            table.dequeueReusableCellWithIdentifier(kNewestCellIdent, path));
        cell->setDelegate(std::static_pointer_cast<XQLessStyleCellDelegate>(self));
        const auto& rows = dataSource()->modelArray();
        // Row 1 shows records 2 and 3. With an odd count the last row has no right record, and
        // rightModel stays null.
        const size_t left = static_cast<size_t>(path.row * 2);
        // These pointers address the trends inside a row while sharing ownership of the whole row,
        // so the record lives as long as the cell holds it. They point into the page's own data,
        // not at copies.
        std::shared_ptr<ATTrendModel> leftModel;
        std::shared_ptr<ATTrendModel> rightModel;
        if (left < rows.size())
            if (auto row = rows[left].as<ATTrendCoterieModel>())
                leftModel = std::shared_ptr<ATTrendModel>(row, &row->trends);
        if (left + 1 < rows.size())
            if (auto row = rows[left + 1].as<ATTrendCoterieModel>())
                rightModel = std::shared_ptr<ATTrendModel>(row, &row->trends);
        cell->fill(leftModel, rightModel);
        return cell;
    }
    default: return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, std::string());
    }
}

void XQClockInMainViewController::willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath& path)
{
    auto rank = dynamic_cast<XQClockInUserRankCell*>(&cell);
    auto cached = detail();
    // Cells of the other sections fail the cast and were already filled in cellForRowAtIndexPath.
    if (!rank || !cached)
        return;
    // The index is checked against the current record, which may have been replaced since the
    // table counted its rows.
    if (path.section == topPlaces && path.row < static_cast<int64_t>(cached->top.size())) {
        rank->fillModel(cached->top[static_cast<size_t>(path.row)]);
        rank->changeUsername(false);
        // The last of the top rows has no line beneath it.
        rank->line()->setHidden(path.row == static_cast<int64_t>(cached->top.size()) - 1);
    } else if (path.section == ownPlace && hasOwnPlace()) {
        rank->fillModel(cached->my);
        rank->changeUsername(true);
        rank->line()->setHidden(true);
    }
}

void XQClockInMainViewController::pushScreen(const std::shared_ptr<kit::ViewController>& screen)
{
    // Lets callers pass on the router's result unchecked; a null screen leaves the page where it
    // is.
    if (!screen)
        return;
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void XQClockInMainViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    auto cached = detail();
    auto& router = ScreenRouter::shared();
    // Only ranking and marquee rows are handled here. Taps on the hottest and newest cards arrive
    // through simpleViewTaped and didSelected.
    if (path.section == topPlaces && cached && path.row < static_cast<int64_t>(cached->top.size())) {
        pushScreen(router.make(XQMyPageRoute{.userInfo = cached->top[static_cast<size_t>(path.row)].userInfo}));
    } else if (path.section == ownPlace && hasOwnPlace()) {
        pushScreen(router.make(XQMyPageRoute{.userInfo = cached->my.userInfo}));
    } else if (path.section == marquee) {
        XQAnalytics::recordEventVersion2Value("clockIn", "enterQuickList");
        pushScreen(XQClockInQuickViewController::initWithClockId(clockInId_));
    }
}

// --- The check-in ----------------------------------------------------------------------------------------

void XQClockInMainViewController::clockInMainPageHeaderViewWillConfirm()
{
    // Keeps the member on the page between the tap and the publish screen;
    // clockInMainPageHeaderViewDidConfirm turns the button on again.
    customBar()->backButton()->setUserInteractionEnabled(false);
    // The page as it stood, so that a refused record can be taken back.
    if (auto cached = detail()) {
        auto& dict = dataSource()->modelDict();
        auto date = dict.find(kClockInDateKey);
        // The record is copied by value, because updateAfterClockIn below edits the shared object.
        // A missing date is kept as nil, which tells takeBackQuickClockIn to erase the key.
        beforeQuickCheckIn_ = BeforeCheckIn{*cached, date == dict.end() ? kit::Object() : date->second};
    }
    // Tells the later steps that the numbers are already raised, so a successful publish doesn't
    // count the same check-in twice.
    countedAtTap_ = true;
    updateAfterClockIn(std::nullopt);
}

void XQClockInMainViewController::clockInMainPageHeaderViewDidConfirm()
{
    // Each way out must turn the back button on again: the two early returns do so directly, the
    // normal path once the publish screen is up.
    auto back = customBar()->backButton();
    auto cached = detail();
    if (!cached) {
        back->setUserInteractionEnabled(true);
        return;
    }
    const ATClockInModel& record = cached->detail;
    auto screen = ScreenRouter::shared().make(XQPublishClockInRoute{record, cached->isAttend > 0});
    auto receiver = std::dynamic_pointer_cast<XQPublishClockInReceiver>(screen);
    if (!screen || !receiver) {
        back->setUserInteractionEnabled(true);
        return;
    }
    receiver->setPlaceHolderText(record.hint);
    receiver->setDelegate(std::static_pointer_cast<XQPublishClockInViewControllerDelegate>(
        std::static_pointer_cast<XQClockInMainViewController>(shared_from_this())));
    // Must be set before presenting, because viewWillDisappear reads it and would otherwise bring
    // the navigation bar back behind the publish screen.
    showNavWhenDisappear_ = false;
    auto flow = kit::NavigationController::makeWithRootViewController<RZNavigationBaseViewController>(screen);
    std::weak_ptr<kit::Button> weakBack = back;
    presentViewController(flow, true, [weakBack] {
        if (auto button = weakBack.lock())
            button->setUserInteractionEnabled(true);
    });
    // A picture check-in is only done once its picture is published.
    if (!countedAtTap_) {
        // The record stays as it is for now. A successful publish marks the day as done, a cancel
        // only clears this flag.
        pictureCheckInPending_ = true;
        return;
    }
    // clockedInToday needs both the flag and the date; saving them now keeps the check-in when the
    // page is opened again.
    cached->isClockIn = 1;
    dataSource()->modelDict()[kClockInDateKey] = kit::Object(kit::Json(kit::date::now()));
    dataSource()->save();
}

void XQClockInMainViewController::publishClockInViewControllerDidSucceed(const ATTrendModel& trend)
{
    auto cached = detail();
    if (!cached)
        return;
    // With a picture clock-in the header shows its check-in only now, after the publish.
    if (cached->detail.isImg > 0)
        mainPageHeaderView_->clockInWithAnimation(true);
    // Makes up for what clockInMainPageHeaderViewDidConfirm held back: flag, date and cache are
    // written together.
    if (pictureCheckInPending_) {
        pictureCheckInPending_ = false;
        cached->isClockIn = 1;
        dataSource()->modelDict()[kClockInDateKey] = kit::Object(kit::Json(kit::date::now()));
        dataSource()->save();
    }
    if (countedAtTap_) {
        // The tap counted this check-in already: the publish only brings its record.
        beforeQuickCheckIn_.reset();
        insertNewRecord(trend);
        return;
    }
    // Nothing was counted at the tap, so the numbers go up and the record goes in together.
    updateAfterClockIn(trend);
}

void XQClockInMainViewController::publishClockInViewControllerDidCancel(bool remind, kit::Date date)
{
    auto cached = detail();
    // Cleared before the return below: an abandoned picture check-in has changed nothing, so there
    // is nothing to take back.
    pictureCheckInPending_ = false;
    if (!cached || cached->detail.isImg > 0)
        return;
    // Copied, because the answer comes later, when the page may hold a different record.
    ATClockInModel record = cached->detail;
    std::weak_ptr<XQClockInMainViewController> weak = std::static_pointer_cast<XQClockInMainViewController>(
        shared_from_this());
    auto facade = std::make_shared<ATTrendAddFacade>();
    // Closing the publish screen doesn't undo a quick check-in; it is sent without any text. The
    // callback holds the facade so that it lasts until the answer, but holds the page only weakly,
    // so leaving the page isn't delayed.
    facade->addclockInId(record.clockInId, 0, 0, "", "", "", "", "", std::nullopt,
                         [weak, facade, record, remind, date](std::shared_ptr<ATTrendAddResult> result,
                                                              std::optional<kit::Error> error, kit::LazyJson) {
                             auto self = weak.lock();
                             if (!self)
                                 return;
                             if (result && result->status == 200) {
                                 // Once accepted, the check-in can't be taken back any more, and
                                 // only then is the reminder scheduled.
                                 self->beforeQuickCheckIn_.reset();
                                 if (remind)
                                     XQLocalNotiManager::shareInstance().addClockInNoti(record, date);
                                 return;
                             }
                             // The server's message comes first, then the error's description;
                             // with neither, the check-in is taken back without a message.
                             self->takeBackQuickClockIn(result ? result->msg : (error ? error->description : ""));
                         });
}

void XQClockInMainViewController::takeBackQuickClockIn(const std::string& message)
{
    countedAtTap_ = false;
    auto before = std::move(beforeQuickCheckIn_);
    // An optional that was moved from still holds a value, so it needs an explicit reset to count
    // as empty.
    beforeQuickCheckIn_.reset();
    if (before) {
        auto& dict = dataSource()->modelDict();
        // This is a new object, so a pointer taken from detail() earlier still shows the withdrawn
        // check-in.
        dict[kClockInDetailModelKey] = kit::Object(std::make_shared<ATClockInDetailModel>(before->detail));
        if (before->date.isNil())
            dict.erase(kClockInDateKey);
        else
            dict[kClockInDateKey] = before->date;
        dataSource()->save();
        mainPageHeaderView_->fillClockIn(before->detail);
        applyTint(before->detail.isClockIn < 1 ? mainPageHeaderView_->bgNormalColor()
                                               : mainPageHeaderView_->bgSelectedColor());
        // A full reload, since the raised number may stand in the own row or in one of the top
        // rows.
        tableView()->reloadData();
    }
    if (!message.empty())
        KQUtil::showText(message, view());
}

void XQClockInMainViewController::updateAfterClockIn(const std::optional<ATTrendModel>& record)
{
    // Shows a check-in at once, without waiting for the server. Ranks are not worked out again
    // here; the next first page brings them. The bar and the header's count change even when there
    // is no record.
    auto cached = detail();
    if (cached)
        cached->isClockIn = 1;
    customBar()->bgView()->setBlurTintColor(mainPageHeaderView_->bgSelectedColor());
    mainPageHeaderView_->addClockNum();
    if (record)
        insertNewRecord(*record);
    if (!cached || !hasOwnPlace())
        return;
    auto& my = cached->my;
    // The number is raised on the entry that is visible. At rank 12 that is the own row; at rank 2
    // the own row is hidden, so the member's entry among the top places is found by user id and
    // raised instead.
    if (ownPlaceRow(my.rank)) {
        my.num += 1;
        my.total += 1;
        tableView()->reloadSections({ownPlace}, kit::TableViewRowAnimation::none);
        return;
    }
    auto place = std::find_if(cached->top.begin(), cached->top.end(), [&](const ATClockInUsersModel& entry) {
        return entry.userInfo.userId == my.userInfo.userId;
    });
    if (place == cached->top.end())
        return;
    place->num += 1;
    place->total += 1;
    tableView()->reloadSections({topPlaces}, kit::TableViewRowAnimation::none);
}

void XQClockInMainViewController::insertNewRecord(const ATTrendModel& record)
{
    auto row = std::make_shared<ATTrendCoterieModel>();
    row->trends = record;
    row->type = 0;
    auto& rows = dataSource()->modelArray();
    // The newest record goes in front. This shifts every left and right pair by one, so the whole
    // section is reloaded and not just its first row.
    rows.insert(rows.begin(), kit::Object(row));
    tableView()->reloadSections({newest}, kit::TableViewRowAnimation::automatic);
}

// --- Other actions -------------------------------------------------------------------------------------

void XQClockInMainViewController::enterRankDetail()
{
    // Both the ranking title's button and the band lead here; without a record there is no
    // clock-in to pass on.
    auto cached = detail();
    if (!cached)
        return;
    XQAnalytics::recordEventVersion2Value("clockIn", "rankAll");
    pushScreen(XQClockInRankMergedViewController::initWithClockIn(cached->detail));
}

void XQClockInMainViewController::moreButtonTaped()
{
    auto cached = detail();
    if (!cached)
        return;
    XQAnalytics::recordEventVersion2Value("clockIn", "more");
    // The page must hold the panel, because the panel's own handlers refer to it only weakly.
    // Assigning a new one releases the previous panel, whose destructor hides its window.
    moreView_ = XQClockInMainPageExtendView::initWithClockIn(cached->detail, cached->isAttend == 1);
    moreView_->show();
}

void XQClockInMainViewController::simpleViewTaped(int64_t index)
{
    auto records = hotList();
    // The index counts through the whole hot list, not within one row, and is checked because the
    // list may have changed since the cell was filled.
    if (index < 0 || index >= static_cast<int64_t>(records.size()))
        return;
    XQAnalytics::recordEventVersion2Value("clockIn", "enterHotDetail");
    pushScreen(ScreenRouter::shared().make(XQTrendsDetailRoute{.trend = records[static_cast<size_t>(index)].trends}));
}

void XQClockInMainViewController::didSelected(const std::shared_ptr<ATTrendModel>& model)
{
    if (!model)
        return;
    pushScreen(ScreenRouter::shared().make(XQTrendsDetailRoute{.trend = *model}));
    auto cached = detail();
    XQAnalytics::recordEventVersion2Value("clockIn",
                                          cached && cached->detail.isImg == 1 ? "enterPicDetail" : "enterDetail");
}

void XQClockInMainViewController::favTaped(const std::shared_ptr<ATTrendModel>& model)
{
    // The lookup compares pointers, not ids. This works because the newest cells were given
    // pointers into the page's own rows.
    if (!model)
        return;
    // The row that showed the tap sends it, so that a refused like is taken back on the card too.
    for (const auto& visible : tableView()->visibleCells())
        if (auto cell = std::dynamic_pointer_cast<XQLessStyleCell>(visible))
            if (cell->leftModel() == model || cell->rightModel() == model) {
                cell->sendFav(model);
                return;
            }
    // Reached when no visible card holds the record, for example after it has scrolled away; the
    // like is then sent without a card to update.
    XQCommonService::sharedInstance().fav(*model, view());
}

void XQClockInMainViewController::enterMyPage(const ATUsersModel& user)
{
    XQAnalytics::recordEventValue("goodsDetail", "avatar");
    pushScreen(ScreenRouter::shared().make(XQMyPageRoute{.userInfo = user}));
}
