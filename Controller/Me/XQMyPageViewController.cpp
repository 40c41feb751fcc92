/*
 * Shows one member's profile as a collection view with three sections: an info cell, a
 * three-column grid of trends under a counters header, and a footer cell. The rows of the grid
 * live in the data source's modelArray, while the info cell and the header read pageModel_.
 * parseResultList fills both from a page answer and keeps a copy of the first page in modelDict,
 * from which viewDidLoad restores it. Code that changes a trend or a counter therefore has to
 * update each copy that is shown or saved. A tapped trend opens a detail container, which calls
 * back into this page for more rows, deletions and scrolling.
 */
#include "Controller/Me/XQMyPageViewController.h"

#include <algorithm>

#include "Model/Routes/BrowserRoutes.h"
#include "Model/Routes/ChatRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/MessageCenterRoutes.h"
#include "Controller/Me/XQPersonalForumViewController.h"
#include "Controller/Me/XQPersonalGoodsViewController.h"
#include "Util/IM/XQChatManager.h"
#include "Util/XQRestrictManager.h"
#include "View/Me/XQMyTrendsCollectionView.h"
#include "api/users/ATUsersAddRestrictionFacade.h"
#include "api/users/ATUsersPageFacade.h"
#include "core/KQMemberId.h"
#include "core/KQUserManager.h"
#include "core/KQUtilJson.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Json.h"
#include "kit/base/WeakAction.h"
#include "kit/services/IMClient.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewLayout.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "ui/XQFooterView.h"

namespace {

// Registration and dequeueing both use this identifier and must agree on it.
constexpr const char* kPageHeaderIdentifier = "XQMyHeaderView";
// Shared by the reusable view, the header inside it and the section's reference size, so the three
// can't drift apart.
constexpr double kPageHeaderHeight = 175;

// The function-local static is built on first use, so a maker can be set from start-up code
// without depending on the order in which globals are initialised. It is empty until
// setTrendsContainerMaker fills it.
XQMemberTrendsContainer::Maker& pageContainerMaker()
{
    static XQMemberTrendsContainer::Maker maker;
    return maker;
}

double pageScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// The trend grid's flow layout keeps every square in its column: a flow layout shares a line's
// spare room out between its items, which spreads a last line of two squares to the two edges
// with a square's hole between them. A full line places its squares where it did.
class XQMyPageGridLayout final : public kit::CollectionViewFlowLayout {
public:
    // Must stay the section number that the controller uses for trends in its data source methods.
    static constexpr int64_t kGridSection = 1;
    // Tied to the division by 3 that gives trendsWidth_. Changing one without the other breaks the
    // columns.
    static constexpr int kColumns = 3;

    // The base layout is asked for the whole width because a square may be moved into `rect` from
    // outside it. With two squares on the last line, the base puts the second at the right edge
    // and placed() moves it to the middle, so a query for the middle alone would miss it.
    std::vector<kit::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const kit::Rect& rect) const override
    {
        // Squares move only sideways: whatever the rows across `rect` hold, placed, then kept
        // where they meet it.
        auto band = kit::CollectionViewFlowLayout::layoutAttributesForElementsInRect(
            {-1e6, rect.minY(), 2e6 + rect.width(), rect.height()});
        std::vector<kit::CollectionViewLayoutAttributes> found;
        for (auto& a : band) {
            placed(a);
            // A square may also have been moved out of `rect`, so the test runs on the final
            // frame.
            if (a.frame.intersects(rect))
                found.push_back(std::move(a));
        }
        return found;
    }
    // Applies the same shift as the query by rect, so both ways of asking give one position for an
    // item.
    std::optional<kit::CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const kit::IndexPath& indexPath) const override
    {
        auto a = kit::CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(indexPath);
        if (a)
            placed(*a);
        return a;
    }

private:
    // Rewrites x alone; the row's y and the square's size stay as the base layout set them.
    void placed(kit::CollectionViewLayoutAttributes& a) const
    {
        // Headers and the cells of the other sections keep their base frames.
        if (a.indexPath.section != kGridSection || !a.isCell())
            return;
        auto collection = collectionView();
        if (!collection)
            return;
        const double side = a.frame.width();
        // The section's insets of 10 (insetForSectionAtIndex) on either side.
        const double left = 10, room = collection->bounds().width() - 20;
        // On a collection 375 wide with squares of 117, room is 355 and the gap is (355 - 351) / 2
        // = 2. The floor of 0 keeps squares from overlapping when three of them are wider than the
        // room.
        const double gap = std::max(0.0, (room - kColumns * side) / (kColumns - 1));
        // With those numbers the columns start at 10, 129 and 248, and item 4 lands at 129 because
        // 4 % 3 is 1. This relies on the base layout breaking the line after every third square.
        a.frame.origin.x = left + static_cast<double>(a.indexPath.row % kColumns) * (side + gap);
    }
};

// The counters header as the grid's section header.
class XQMyHeaderReusable final : public kit::CollectionReusableView {
public:
    static std::shared_ptr<XQMyHeaderReusable> create(const std::string& id) { return kit::create<XQMyHeaderReusable>(id); }
    const std::shared_ptr<XQMyHeaderView>& header() const { return header_; }

protected:
    friend class kit::Creation;
    explicit XQMyHeaderReusable(const std::string& id) : kit::CollectionReusableView(id, {0, 0, pageScreenWidth(), kPageHeaderHeight}) {}
    void setup() override
    {
        kit::CollectionReusableView::setup();
        header_ = XQMyHeaderView::initWithFrame({0, 0, pageScreenWidth(), kPageHeaderHeight});
        // Makes the header follow the size that the layout gives the reusable view, which may
        // differ from the initial frame.
        header_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
        addSubview(header_);
    }

private:
    // Created in setup() and not in the constructor, so header() returns null before setup() has
    // run.
    std::shared_ptr<XQMyHeaderView> header_;
};

} // namespace

// The member is known from the start, so the header's taps work before the first answer arrives.
std::shared_ptr<XQMyPageViewController> XQMyPageViewController::initWithUserInfo(const ATUsersModel& userInfo)
{
    return kit::create<XQMyPageViewController>(userInfo.userId, userInfo);
}

// userInfo_ stays empty here until parseResultList stores the member from the first page, and
// headerButtonTaped ignores taps until then.
std::shared_ptr<XQMyPageViewController> XQMyPageViewController::initWithUserId(int32_t userId)
{
    return kit::create<XQMyPageViewController>(userId, std::nullopt);
}

// Must run before the router is asked for an XQMyPageRoute. A route that carries a member uses it,
// and its userId is read only when there is none.
void XQMyPageViewController::registerScreens()
{
    ScreenRouter::shared().registerRoute<XQMyPageRoute>([](const XQMyPageRoute& route) {
        return route.userInfo ? initWithUserInfo(*route.userInfo) : initWithUserId(static_cast<int32_t>(route.userId));
    });
}

// While no maker is set, a tap on a trend does nothing.
void XQMyPageViewController::setTrendsContainerMaker(XQMemberTrendsContainer::Maker maker)
{
    pageContainerMaker() = std::move(maker);
}

// loginUserInfo_ is read once, at construction, whereas isOwnPage asks for the login's id on each
// call.
XQMyPageViewController::XQMyPageViewController(int32_t userId, std::optional<ATUsersModel> userInfo)
    : userId_(userId), userInfo_(std::move(userInfo)), loginUserInfo_(KQUserManager::sharedInstance().getUserInfo())
{
}

XQMyPageViewController::~XQMyPageViewController() = default;

bool XQMyPageViewController::isOwnPage() const
{
    return loginMemberId() == userId_;
}

// The id keeps members apart: member 42 gets "XQMyPageViewController_42". Without it, one member's
// cached page could show up on another's.
std::string XQMyPageViewController::cacheFileName()
{
    return "XQMyPageViewController_" + std::to_string(userId_);
}

// Returns copies, so changing the result doesn't touch the rows. An item of another type would be
// skipped and shift the later indexes against the grid. parseResultList adds nothing but trends,
// which keeps the two aligned. The const_cast is there because dataSource() isn't const, and the
// rows are merely read.
std::vector<ATTrendModel> XQMyPageViewController::trends() const
{
    std::vector<ATTrendModel> out;
    for (const auto& item : const_cast<XQMyPageViewController*>(this)->dataSource()->modelArray())
        if (auto trend = item.as<ATTrendModel>())
            out.push_back(*trend);
    return out;
}

std::vector<ATTrendModel> XQMyPageViewController::trendModelArray() const
{
    return trends();
}

void XQMyPageViewController::viewDidLoad()
{
    changeNavBarLightStyle();
    XQCollectionViewController::viewDidLoad();
    setTitle("个人资料");
    // Takes off the two side insets of 10 and two gaps of 2: a screen 375 wide gives (375 - 24) /
    // 3 = 117.
    trendsWidth_ = (pageScreenWidth() - 20 - 4) / 3;
    view()->addSubview(collectionView());
    // Decided once, when the view loads. The sheet behind this button offers to restrict the
    // member, which makes no sense on one's own page.
    if (!isOwnPage()) {
        auto more = kit::Button::buttonWithType(kit::Button::Type::custom);
        more->setImage(kit::Image::namedIfExists("share_more_gray"), kit::ControlState::normal);
        more->setFrame({0, 0, 44, 44});
        // The page owns its navigation item and through it the button, so a strong reference in
        // the action would keep the page alive in a cycle.
        std::weak_ptr<XQMyPageViewController> weak = kit::sharedFrom(this);
        more->addTarget(
            kit::weakAction(weak, &XQMyPageViewController::showActionSheet),
            kit::ControlEvents::touchUpInside);
        navigationItem().setRightBarButtonItem(kit::BarButtonItem::makeWithCustomView(more));
    }
    // The request and its userId parameter have to be registered before the first page is asked
    // for.
    registerPageationMethodClass<ATUsersPageFacade, ATUsersPageResult>({{"userId", userId_}});
    requestFirstPage();
    observeNotifications();
    // Copies the cached page into the existing object and leaves the pointer alone, so whoever
    // holds pageModel_ sees the new values. With nothing cached, pageModel_ keeps its current
    // contents.
    if (auto cached = dataSource()->modelDict().find("pageModel"); cached != dataSource()->modelDict().end())
        if (auto page = cached->second.as<ATPageModel>())
            *pageModel_ = *page;
    // Shows the cached info and counters without waiting for the answer.
    collectionView()->reloadData();
}

void XQMyPageViewController::viewWillAppear(bool animated)
{
    XQCollectionViewController::viewWillAppear(animated);
    if (auto back = navigationItem().leftBarButtonItem())
        back->setTintColor(kit::Color::fromRGB255(21, 21, 26));
}

// Call it once per page: a second call would register the handlers again, and each follow would
// then count twice. The handlers hold the page weakly because the centre is shared and must not
// keep a closed page alive.
void XQMyPageViewController::observeNotifications()
{
    std::weak_ptr<XQMyPageViewController> weak = kit::sharedFrom(this);
    auto& center = kit::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver("addFollowNotice", [weak](const kit::Notification&) {
        if (auto self = weak.lock())
            self->followChanged(+1);
    }));
    observers_.push_back(center.addObserver("delFollowNotice", [weak](const kit::Notification&) {
        if (auto self = weak.lock())
            self->followChanged(-1);
    }));
    observers_.push_back(center.addObserver("bannedUserOK", [weak](const kit::Notification& note) {
        if (auto self = weak.lock())
            KQUtil::showText(kit::json::text(note.userInfo, "msg"), self->view());
    }));
}

// Adjusts the logged-in member's follow count, which appears on the own page alone. Before the
// first answer there is no total to adjust, so the change is left to that answer.
void XQMyPageViewController::followChanged(int delta)
{
    // Comes before the own-page test, so a follow made while another member's page is open is
    // recorded as well.
    if (delta > 0)
        XQAnalytics::recordEvent("profile", {{"version_1", "follow"}});
    if (!isOwnPage() || !myTotalModel_)
        return;
    myTotalModel_->followNum += delta;
    // The header draws from pageModel_, so the new count has to be copied there before the reload.
    // With 12 followed and a delta of -1, both models hold 11.
    pageModel_->total.followNum = myTotalModel_->followNum;
    reloadData();
}

// Builds the view on the first call and returns the same one afterwards, so it doesn't matter
// whether the base class or viewDidLoad asks first.
std::shared_ptr<kit::CollectionView> XQMyPageViewController::collectionView()
{
    if (auto existing = XQCollectionViewController::collectionView())
        return existing;
    auto layout = std::make_shared<XQMyPageGridLayout>();
    layout->scrollDirection = kit::CollectionViewScrollDirection::vertical;
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 2;
    auto collection = kit::CollectionView::create(view()->bounds(), layout);
    auto self = kit::sharedFrom(this);
    // The page owns the collection view, so the links back to it are weak.
    collection->setDataSource(std::weak_ptr<kit::CollectionViewDataSource>(self));
    collection->setDelegate(std::weak_ptr<kit::CollectionViewDelegate>(self));
    collection->setBackgroundColor(kit::Color::whiteColor());
    collection->setAlwaysBounceVertical(true);
    collection->setContentInset({XQTheme::navigationBarHeight, 0, 0, 0});
    collection->setScrollIndicatorInsets({XQTheme::navigationBarHeight, 0, 0, 0});
    // The inset alone leaves the starting offset at 0, with the top of the content under the
    // navigation bar. The negative offset starts it just below.
    collection->setContentOffset({0, -XQTheme::navigationBarHeight});
    collection->registerCell(XQMyInfoCollectionViewCell::kReuseIdentifier,
                             [](const std::string& id) { return XQMyInfoCollectionViewCell::create(id); });
    // This can run before viewDidLoad has set trendsWidth_. The fallback is the same sum, with 24
    // standing for 20 of insets and 4 of gaps.
    double side = trendsWidth_ > 0 ? trendsWidth_ : (pageScreenWidth() - 24) / 3;
    collection->registerCell(XQMyTrendsCollectionView::kReuseIdentifier,
                             [side](const std::string&) { return XQMyTrendsCollectionView::create({0, 0, side, side}); });
    collection->registerCell(XQMyInfoCollectionFooter::kReuseIdentifier, [](const std::string&) {
        return XQMyInfoCollectionFooter::create({0, 0, pageScreenWidth(), 30});
    });
    collection->registerSupplementaryView(kit::collectionElementKindSectionHeader, kPageHeaderIdentifier,
                                          [](const std::string& id) { return XQMyHeaderReusable::create(id); });
    setCollectionView(collection);
    return collection;
}

// One sheet is created on first use and then reused, so showActionSheet sets its fields again each
// time.
std::shared_ptr<XQActionSheetView> XQMyPageViewController::actionSheetView()
{
    if (!actionSheetView_) {
        actionSheetView_ = kit::create<XQActionSheetView>();
        actionSheetView_->delegate = std::static_pointer_cast<XQActionSheetViewDelegate>(kit::sharedFrom(this));
    }
    return actionSheetView_;
}

// --- Paging ---------------------------------------------------------------------------------------

std::vector<kit::Object> XQMyPageViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<ATUsersPageResult>();
    // A result of another type yields no rows and leaves the member, the totals and the cache as
    // they were.
    if (!answer)
        return rows;
    const ATPageModel& data = answer->data;
    // An empty lastId marks the first page. The test has to come before setLastId below, or the
    // first page would be taken for a later one. Later pages add rows and leave the member, the
    // totals and the cached page alone.
    if (lastId().empty()) {
        userInfo_ = data.userInfo;
        myTotalModel_ = data.total;
        // The balance is the viewer's own only on the own page; another member's page says nothing of it.
        if (isOwnPage())
            if (auto user = KQUserManager::sharedInstance().loginUser())
                user->balance = static_cast<int32_t>(data.total.amount);
        *pageModel_ = data;
        // This is a copy, so later edits to pageModel_ reach the cache only when they are stored
        // here again, as deleteTrendCoterieType does.
        dataSource()->modelDict()["pageModel"] = kit::Object(data);
    }
    setLastId(data.lastId);
    // Each row gets its own copy of the trend, independent of the answer and of pageModel_.
    for (const auto& trend : data.trends)
        rows.emplace_back(std::make_shared<ATTrendModel>(trend));
    return rows;
}

void XQMyPageViewController::requestFinished()
{
    XQCollectionViewController::requestFinished();
    // An open detail container has its own list. Passing it the full one again lets it show the
    // rows it asked for through requestNextPage.
    if (trendsDetail_)
        trendsDetail_->setTrendsModelArray(trends());
}

void XQMyPageViewController::setupFooterView()
{
    // The footer is held weakly and exists only once its cell has been dequeued, so before that,
    // or after the cell is gone, there is nothing to show.
    if (auto footer = myInfoCollectionFooter_.lock())
        footer->footerView()->setHidden(false);
}

void XQMyPageViewController::unloadFooterView()
{
    if (auto footer = myInfoCollectionFooter_.lock())
        footer->footerView()->setHidden(true);
}

void XQMyPageViewController::reloadData()
{
    collectionView()->reloadData();
}

void XQMyPageViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    XQCollectionViewController::scrollViewDidScroll(scrollView);
}

// --- Taps -----------------------------------------------------------------------------------------

void XQMyPageViewController::push(std::shared_ptr<kit::ViewController> screen)
{
    // Accepts null, so callers can pass on whatever the router or a factory returns. Without a
    // navigation controller the screen is dropped.
    if (screen && navigationController())
        navigationController()->pushViewController(std::move(screen), true);
}

void XQMyPageViewController::headerButtonTaped(uint64_t tag)
{
    // The trends are already on this page, so their counter leads nowhere. Without a member there
    // is nobody to open a screen for.
    if (!userInfo_ || tag == XQMyHeaderView::kTrendsTag)
        return;
    const ATUsersModel& member = *userInfo_;
    // Before the first answer the next screens get a default-constructed total.
    ATMyTotalModel total = myTotalModel_.value_or(ATMyTotalModel{});
    auto& router = ScreenRouter::shared();
    switch (tag) {
    case XQMyHeaderView::kFollowTag:
        XQAnalytics::recordEvent("profile", {{"version_1", "follow"}});
        // The first field picks the list: 1 for those the member follows, 2 for the fans.
        push(router.make(XQFansListRoute{1, member.userId}));
        break;
    case XQMyHeaderView::kFansTag:
        XQAnalytics::recordEvent("profile", {{"version_1", "fans"}});
        push(router.make(XQFansListRoute{2, member.userId}));
        break;
    case XQMyHeaderView::kLikeTag:
        XQAnalytics::recordEvent("profile", {{"version_1", "favor"}});
        push(router.make(XQMergedFavRoute{.userInfo = member, .myTotal = total}));
        break;
    case XQMyHeaderView::kGoodsTag:
        XQAnalytics::recordEvent("profile", {{"version_1", "goods"}});
        push(XQPersonalGoodsViewController::initWithUserInfo(member, total));
        break;
    case XQMyHeaderView::kForumTag:
        XQAnalytics::recordEvent("profile", {{"version_1", "forum"}});
        push(XQPersonalForumViewController::initWithUserModel(member));
        break;
    case XQMyHeaderView::kClockInTag: push(router.make(XQPersonalClockInRoute{.userInfo = member})); break;
    default:
        break;
    }
}

void XQMyPageViewController::showUserIcon(const std::string& iconUrl)
{
    auto browser = ScreenRouter::shared().make(XQPhotoBrowserRoute{.photoURLs = {iconUrl},
                                                                   .sizeFixed = 2,
                                                                   .displayDoneButton = false,
                                                                   .displayActionButton = true,
                                                                   .displayCounterLabel = true,
                                                                   .displayArrowButton = false,
                                                                   .usePopAnimation = true});
    // The browser is presented over the navigation controller, not pushed, so the page stays on
    // its stack.
    if (auto nav = navigationController(); nav && browser)
        nav->presentViewController(browser, true);
}

void XQMyPageViewController::enterSingleChat(const ATUsersModel& member)
{
    auto& chat = XQChatManager::sharedInstance();
    if (!chat.defaultClient())
        return;
    // The answer may come after the page has been closed. The weak reference lets it go, and the
    // captured member is a copy, so it outlives the caller's argument.
    std::weak_ptr<XQMyPageViewController> weak = kit::sharedFrom(this);
    // The members' one conversation, with both members' names and avatars, as the chat list shows it.
    chat.createConversationWithTargetUser(
        member, [weak, member](std::shared_ptr<kit::IMConversation> conversation, std::optional<kit::Error> error) {
            // A failure closes and reopens the link, so a later try starts on a new one. This
            // comes before the page is locked, so it happens even when the page is gone.
            if (error || !conversation) {
                XQChatManager::sharedInstance().closeLink();
                XQChatManager::sharedInstance().openLink();
                return;
            }
            auto self = weak.lock();
            if (!self)
                return;
            self->push(ScreenRouter::shared().make(
                XQSingleChatRoute{.targetUser = member, .conversationId = conversation->conversationId()}));
        });
}

void XQMyPageViewController::showActionSheet()
{
    auto sheet = actionSheetView();
    sheet->showRestrictButton = true;
    sheet->restrictUserId = userId_;
    sheet->configShareWithStyle(XQActionSheetStyle::blacklist, nullptr);
}

void XQMyPageViewController::restrictUser(int32_t userId)
{
    std::weak_ptr<XQMyPageViewController> weak = kit::sharedFrom(this);
    XQRestrictManager::sharedInstance().restrictUser(
        userId, [weak](std::shared_ptr<ATUsersAddRestrictionResult> result, std::optional<kit::Error>) {
            auto self = weak.lock();
            // Shows the message that came with the result. With no result, or with the page
            // closed, nothing appears.
            if (self && result)
                KQUtil::showText(result->msg, self->view());
        });
}

// Removes a trend from each place that holds it: the grid's rows, the cached first page and the
// detail container's list. The first argument isn't used; the trend's id alone decides.
void XQMyPageViewController::deleteTrendCoterieType(int64_t, int64_t trendId)
{
    auto& rows = dataSource()->modelArray();
    auto hit = std::find_if(rows.begin(), rows.end(), [&](const kit::Object& item) {
        auto trend = item.as<ATTrendModel>();
        return trend && trend->trendId == trendId;
    });
    if (hit != rows.end()) {
        rows.erase(hit);
        // The cached first page loses it too, so it does not come back with the next visit.
        auto& cachedTrends = pageModel_->trends;
        auto gone = std::find_if(cachedTrends.begin(), cachedTrends.end(),
                                 [&](const ATTrendModel& t) { return t.trendId == trendId; });
        // A trend loaded with a later page isn't in the cached first page, so finding nothing here
        // is normal.
        if (gone != cachedTrends.end()) {
            cachedTrends.erase(gone);
            dataSource()->modelDict()["pageModel"] = kit::Object(*pageModel_);
        }
        // Saving comes after both edits, so the stored rows and the stored page agree.
        dataSource()->save();
        if (trendsDetail_)
            trendsDetail_->setTrendsModelArray(trends());
    }
    reloadData();
}

void XQMyPageViewController::scrollToTrend(int64_t index)
{
    // Rows may just have been added or removed, so pending layout is finished first and the item's
    // position is current. The index counts within the grid section and has to be a valid row.
    collectionView()->layoutIfNeeded();
    collectionView()->scrollToItemAtIndexPath({1, index}, kit::CollectionViewScrollPosition::top, false);
}

// --- Collection view ------------------------------------------------------------------------------

int64_t XQMyPageViewController::numberOfSectionsInCollectionView(kit::CollectionView&)
{
    // Section 0 is the info cell, 1 the trends and 2 the footer. The layout, the sizes and the
    // insets rely on this order.
    return 3;
}

int64_t XQMyPageViewController::numberOfItemsInSection(kit::CollectionView&, int64_t section)
{
    return section == 1 ? static_cast<int64_t>(dataSource()->modelArray().size()) : 1;
}

std::shared_ptr<kit::CollectionViewCell> XQMyPageViewController::cellForItemAtIndexPath(kit::CollectionView& c,
                                                                                       const kit::IndexPath& p)
{
    if (p.section == 0) {
        auto cell = std::static_pointer_cast<XQMyInfoCollectionViewCell>(
            c.dequeueReusableCellWithReuseIdentifier(XQMyInfoCollectionViewCell::kReuseIdentifier, p));
        cell->delegate = std::static_pointer_cast<XQMyInfoCollectionViewCellDelegate>(kit::sharedFrom(this));
        cell->containerView = view();
        cell->fillModel(pageModel_);
        return cell;
    }
    if (p.section == 1) {
        auto cell = std::static_pointer_cast<XQMyTrendsCollectionView>(
            c.dequeueReusableCellWithReuseIdentifier(XQMyTrendsCollectionView::kReuseIdentifier, p));
        const auto& rows = dataSource()->modelArray();
        // If the rows have become fewer than the collection view expects, the cell is returned
        // without being filled, and no read goes past the end.
        if (p.item() >= 0 && p.item() < static_cast<int64_t>(rows.size()))
            if (auto trend = rows[static_cast<size_t>(p.item())].as<ATTrendModel>())
                cell->fillModel(*trend);
        return cell;
    }
    auto footer = std::static_pointer_cast<XQMyInfoCollectionFooter>(
        c.dequeueReusableCellWithReuseIdentifier(XQMyInfoCollectionFooter::kReuseIdentifier, p));
    // Starts hidden, and setupFooterView reveals it. Each reload that dequeues this cell hides it
    // again.
    footer->footerView()->setHidden(true);
    // Remembered weakly, because the collection view owns its cells.
    myInfoCollectionFooter_ = footer;
    return footer;
}

std::shared_ptr<kit::CollectionReusableView> XQMyPageViewController::viewForSupplementaryElementOfKind(
    kit::CollectionView& c, const std::string& kind, const kit::IndexPath& p)
{
    auto header = std::static_pointer_cast<XQMyHeaderReusable>(c.dequeueReusableSupplementaryViewOfKind(kind, kPageHeaderIdentifier, p));
    header->header()->delegate = std::static_pointer_cast<XQMyHeaderViewDelegate>(kit::sharedFrom(this));
    // Reads the total from pageModel_, not myTotalModel_, so a changed counter must be copied
    // there to appear.
    header->header()->fillModel(pageModel_->total);
    return header;
}

void XQMyPageViewController::didSelectItemAtIndexPath(kit::CollectionView&, const kit::IndexPath& p)
{
    auto list = trends();
    // Rejects taps on the info cell and the footer, and indexes beyond the list. Item and list
    // index match because each row is a trend.
    if (p.section != 1 || p.item() < 0 || p.item() >= static_cast<int64_t>(list.size()) || !pageContainerMaker())
        return;
    // The page keeps the container in trendsDetail_, and the container receives these callbacks.
    // Weak captures stop the two from keeping each other alive.
    std::weak_ptr<XQMyPageViewController> weak = kit::sharedFrom(this);
    XQMemberTrendsContainer::Opener opener{
        .requestNextPage =
            kit::weakAction(weak, &XQMyPageViewController::requestNextPage),
        .deleteTrend =
            [weak](int64_t type, int64_t trendId) {
                if (auto self = weak.lock())
                    self->deleteTrendCoterieType(type, trendId);
            },
        .scrollToTrend =
            [weak](int64_t index) {
                if (auto self = weak.lock())
                    self->scrollToTrend(index);
            },
    };
    // Kept after the push so that requestFinished and deleteTrendCoterieType can hand it fresh
    // lists. The maker may return null, hence the test before the push.
    trendsDetail_ = pageContainerMaker()(list, p.item(), std::move(opener));
    if (trendsDetail_)
        push(trendsDetail_->screen());
}

std::optional<kit::Size> XQMyPageViewController::sizeForItemAtIndexPath(kit::CollectionView&, const kit::IndexPath& p)
{
    double w = pageScreenWidth();
    // The height depends on the member's text, so a new pageModel_ needs a reload to resize the
    // cell.
    if (p.section == 0)
        return kit::Size{w, XQMyInfoCollectionViewCell::heightForIdiograph(pageModel_->userInfo.idiograph)};
    if (p.section == 1)
        return kit::Size{trendsWidth_, trendsWidth_};
    return kit::Size{w, 30};
}

std::optional<kit::EdgeInsets> XQMyPageViewController::insetForSectionAtIndex(kit::CollectionView&, int64_t section)
{
    // XQMyPageGridLayout repeats these side insets as its left of 10 and its 20 off the width.
    // Change them together.
    return section == 1 ? kit::EdgeInsets{10, 10, 10, 10} : kit::EdgeInsets{0, 0, 0, 0};
}

std::optional<double> XQMyPageViewController::minimumLineSpacingForSectionAtIndex(kit::CollectionView&, int64_t)
{
    // Equals the gap between columns, which also works out at 2 when the collection is as wide as
    // the screen.
    return 2;
}

std::optional<double> XQMyPageViewController::minimumInteritemSpacingForSectionAtIndex(kit::CollectionView&, int64_t)
{
    // A minimum of 0 leaves room for three squares on a line, and the layout's placed() then sets
    // the real gap between them.
    return 0;
}

std::optional<kit::Size> XQMyPageViewController::referenceSizeForHeaderInSection(kit::CollectionView&, int64_t section)
{
    // The zero size leaves the info and footer sections without a header.
    return section == 1 ? kit::Size{pageScreenWidth(), kPageHeaderHeight} : kit::Size{0, 0};
}
