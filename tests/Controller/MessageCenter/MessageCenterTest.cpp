// The message centre through the program's start-up: its openers, pages, taps, dots, the quick
// reply composer's sends and faults, the fans lists, and the centre's pictures.
#include <algorithm>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/Base/XQDotService.h"
#include "Controller/Discover/XQDiscoverViewController.h"
#include "Controller/MessageCenter/XQFansListViewController.h"
#include "Controller/MessageCenter/XQMessageFavViewController.h"
#include "Controller/MessageCenter/XQMessageViewController.h"
#include "Controller/MessageCenter/XQMessageTargets.h"
#include "Controller/MessageCenter/XQQuickReplyViewController.h"
#include "View/MessageCenter/XQMessageNoticeCell.h"
#include "View/MessageCenter/XQMessageQuickReplyCell.h"
#include "View/MessageCenter/XQMessageReplyCell.h"
#include "View/Base/XQClockInTextView.h"
#include "kit/base/Text.h"
#include "kit/ui/WebBrowserViewController.h"
#include "Tools/Pictures/XQImagesViewerController.h"
#include "Tools/Pictures/XQPhotoTagEditViewController.h"
#include "Tools/Pictures/ZPKAsset.h"
#include "Tools/Pictures/ZPKAssetCell.h"
#include "Tools/Pictures/ZPKAssetTablePicker.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "Model/Routes/MessageCenterRoutes.h"
#include "kit/base/Files.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/AssetsLibrary.h"
#include "kit/media/SampleLibrary.h"
#include "View/Editor/ZPKOverlayImageView.h"
#include "ui/XQDoneButton.h"
#include "View/Discover/XQDiscoverCells.h"
#include "View/Base/XQFansListCell.h"
#include "api/AppSettings.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"
#include "core/ScreenRouter.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/HttpSession.h"
#include "kit/graphics/Image.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "shell/KivAppDelegate.h"
#include "ui/XQTabBarViewController.h"
#include "ui/XQFollowButtonView.h"

namespace {

// The member that launch() logs in unless a test names another, and the owner whose follow and
// fans lists the fans tests ask for. List kinds 3 and 4 pass 2001 in the same route field instead,
// and their requests carry a trendId key where the other kinds carry userId.
constexpr int64_t kMember = 10001;

// Changes nothing but the kind, the other fields keeping their defaults, so a case table can state
// a fault such as a dropped answer in one expression.
sandbox::Fault faultOf(sandbox::Fault::Kind kind)
{
    sandbox::Fault fault;
    fault.kind = kind;
    return fault;
}

// The class name of a shown screen.
std::string screenName(const std::shared_ptr<kit::ViewController>& screen)
{
    // A null screen gives the empty text, which equals no class name, so a comparison with an
    // expected page fails with a readable value instead of dereferencing null.
    if (!screen)
        return std::string();
    // typeid on a reference to a polymorphic object gives the class of the object itself. Asked of
    // the shared pointer it would name the pointer type, the same for all screens.
    const kit::ViewController& shown = *screen;
    return kit::typeName(typeid(shown));
}

// Starts the program's own delegate against a sandbox server and drives it by touches. launch()
// comes first, since the helpers reach the screens through delegate_. From there the usual path is
// openEntrances(), openCentre(), replyRow() to find a row, openComposer() to tap its "回复", and
// backToCentre() between cases. Request logs and analytics records pile up during a test, so
// checks take a count before the action and compare it afterwards rather than expecting fixed
// totals.
class MessageCenterTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "message-centre"; }
    void TearDown() override
    {
        // The main screen is set by a static call and the pictures suite changes it. Without this
        // reset, a later test in the same process would lay out at the compact or large size.
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        AppTest::TearDown();
    }
    // Lets go of the fixture's hold on the delegate. The helpers that go through delegate_ must
    // not be called after this.
    void releaseScreens() override { delegate_.reset(); }

    // The order is part of the contract: the sandbox and the login are in place before the
    // delegate is made, and the delegate is set on the application before the application
    // launches. Tests then find the start-up requests finished and the first screens settled.
    void launch(int64_t userId = kMember)
    {
        sandbox();
        login(userId);
        // Stores the running version as the last loaded one, so start-up finds the two equal and
        // not a version it has yet to load.
        kit::UserDefaults::standard().setString(AppSettings::shared().appVersion(), "lastLoadVersion");
        // The cast is unchecked, so makeAppDelegate() must return a KivAppDelegate; the fixture
        // needs that type for the tab bar, the root stack and the window.
        delegate_ = std::static_pointer_cast<KivAppDelegate>(makeAppDelegate());
        kit::Application::sharedApplication().setDelegate(delegate_);
        kit::Application::sharedApplication().launch({});
        // Waits on the delegate's own flag and not on a fixed time, because the start-up requests
        // are answered by the sandbox and can take a varying number of turns.
        ASSERT_TRUE(waitFor([&] { return !delegate_->isRequestInit(); }));
        advance(3.5);
        settle();
    }

    std::shared_ptr<kit::NavigationController> discoverNavigation()
    {
        // Discover is the second tab, index 1. Fewer than two tabs, or a tab that is not a
        // navigation stack, gives null.
        auto tabs = delegate_->tabbarController()->viewControllers();
        return tabs.size() > 1 ? std::dynamic_pointer_cast<kit::NavigationController>(tabs[1]) : nullptr;
    }

    // The discover tab by a tap on "发现", its answers in; its message entrances row.
    std::shared_ptr<XQDiscoverTwoCell> openEntrances()
    {
        auto bar = delegate_->tabbarController()->tabBar();
        // Layout runs before the search by text, so the tap is aimed at the tab item's current
        // frame.
        bar->window()->layoutIfNeeded();
        EXPECT_TRUE(kit::testing::tap(kit::testing::findViewByText(bar, "发现")));
        settle();
        auto nav = discoverNavigation();
        // Looks at the bottom of the stack, not its top. Pages left pushed over discover would
        // still give this screen but cover the row to be tapped, so tests that come here again pop
        // to the root first. The checks in here are EXPECTs because googletest's ASSERT macros
        // need a function returning void; null tells the caller of a failure.
        auto screen = nav ? std::dynamic_pointer_cast<XQDiscoverViewController>(nav->viewControllers().front()) : nullptr;
        if (!screen)
            return nullptr;
        // Waits for rooms to be set at all, not for it to have contents, so an empty answer would
        // count as arrived too.
        EXPECT_TRUE(waitFor([&] {
            runUntilIdle();
            return screen->rooms().has_value();
        }));
        answersIn();
        auto grid = screen->collectionView();
        // The entrances row is item 0 of section 2. It is scrolled to the middle and laid out
        // before the lookup, because the caller taps the buttons of the cell returned here and
        // they have to be on screen.
        grid->scrollToItemAtIndexPath(kit::IndexPath::forItem(0, 2), kit::CollectionViewScrollPosition::centeredVertically,
                                      false);
        grid->layoutIfNeeded();
        return std::dynamic_pointer_cast<XQDiscoverTwoCell>(grid->cellForItemAtIndexPath(kit::IndexPath::forItem(0, 2)));
    }

    void answersIn()
    {
        // Five rounds of 0.1, half a second in all. Running and advancing take turns so that an
        // answer whose handler starts a further request or timer is followed up in a later round.
        // This is a fixed allowance and waits for no condition: where a certain request matters,
        // tests call waitFor first and this afterwards.
        for (int i = 0; i < 5; ++i) {
            runUntilIdle();
            advance(0.1);
        }
        settle();
    }

    // The top of the discover stack. Screens opened over the tabs live on the root stack and do
    // not show up here, so the push and fans tests read that stack themselves.
    std::shared_ptr<kit::ViewController> top() { return discoverNavigation()->topViewController(); }

    // Pages are numbered as the titles stand: 0 is "通知", 1 is "互动", and another value falls to the
    // chat button, "私信". Discover must be at its root. The result is null when the entrances row
    // is not found or the tap brought up some other screen, so callers assert it.
    std::shared_ptr<XQMessageViewController> openCentre(int page)
    {
        auto two = openEntrances();
        if (!two)
            return nullptr;
        auto button = page == 0 ? two->notifyButton() : page == 1 ? two->interactButton() : two->chatButton();
        EXPECT_TRUE(kiv_test::tapView(button));
        answersIn();
        return std::dynamic_pointer_cast<XQMessageViewController>(top());
    }

    std::vector<std::string> eventValues(const std::string& name)
    {
        // Values come out in the order the events were recorded, version_2 when there is one,
        // otherwise version_1: {"version_1":"a","version_2":"b"} gives "b". Attributes that do not
        // parse to an object still add an empty value, so the size stays the number of events with
        // that name and can be compared before and after a tap.
        std::vector<std::string> out;
        for (const auto& e : events()) {
            if (e.name != name)
                continue;
            // The last argument turns exceptions off, so malformed attributes come back as a value
            // that is not an object and take the empty branch below.
            auto attributes = kit::Json::parse(e.attributes, nullptr, false);
            out.push_back(attributes.is_object() ? attributes.value("version_2", attributes.value("version_1", ""))
                                                 : "");
        }
        return out;
    }

    std::shared_ptr<kit::View> navText(const std::string& text)
    {
        auto bar = discoverNavigation()->navigationBar();
        bar->window()->layoutIfNeeded();
        return kit::testing::findViewByText(bar, text);
    }

    // The screen that presents over the discover stack now (the stack itself or a screen holding
    // it), or the stack when nothing is presented.
    std::shared_ptr<kit::ViewController> presenter()
    {
        auto nav = discoverNavigation();
        // Asked from the innermost outwards, the first one with something presented wins. The
        // casts give the braced list a single element type. When nobody presents, the stack is
        // returned, and its presentedViewController() is then null, which callers read as nothing
        // shown.
        for (std::shared_ptr<kit::ViewController> candidate :
             {std::static_pointer_cast<kit::ViewController>(nav),
              std::static_pointer_cast<kit::ViewController>(delegate_->tabbarController()),
              std::static_pointer_cast<kit::ViewController>(delegate_->rootNavController()),
              delegate_->window()->rootViewController()})
            if (candidate && candidate->presentedViewController())
                return candidate;
        return nav;
    }

    // Puts the whole set of switches under one key, so an empty object is how a test turns the
    // earlier ones off again.
    void setUploadSwitches(kit::Json switches) { sandbox().server().store().put("upload_switches", std::move(switches)); }

    // The replies page brought row by row into view, as a finger scrolls it (later pages load on the
    // way), to the first row whose notice `wanted` takes: that row's cell on screen and its notice.
    template <class Cell>
    std::pair<std::shared_ptr<Cell>, std::shared_ptr<ATNoticeTrendsModel>>
    replyRow(XQMessageViewController& centre, const std::function<bool(const ATNoticeTrendsModel&)>& wanted)
    {
        // Callers may come from another page, as the pictures test does from the chats. Tapping
        // the title moves the centre as a member would, and the rows are read after that.
        if (centre.shownPage() != 1) {
            EXPECT_TRUE(kiv_test::tapView(kit::testing::findViewByText(centre.titleScrollView(), "互动")));
            answersIn();
        }
        auto page = centre.replyController();
        // Rows being there is not enough: the first page's request must be over too, so that the
        // row numbers walked below do not refer to a list about to be filled again.
        if (!waitFor([&] { return !page->dataSource()->modelArray().empty() && !page->isRequestFirstPage(); }))
            return {};
        auto table = page->tableView();
        // The size is read anew on each turn, so rows added by a later page lengthen the walk.
        // With 20 rows and no match, rows 0 to 18 are passed over and row 19 is dragged; if the
        // list is then 40 long the walk goes on at row 20, and if it is still 20 the walk ends and
        // the pair comes back empty.
        for (int64_t row = 0; row < static_cast<int64_t>(page->dataSource()->modelArray().size()); ++row) {
            // A row holding another kind of model gives null here and counts as not wanted.
            auto notice = page->dataSource()->modelArray()[static_cast<size_t>(row)].as<ATNoticeTrendsModel>();
            const bool taken = notice && wanted(*notice);
            const bool last = row + 1 == static_cast<int64_t>(page->dataSource()->modelArray().size());
            // Rows passed over in the middle are not scrolled to. Only a match, or the last row
            // known so far, moves the table.
            if (!taken && !last)
                continue;
            table->scrollToRowAtIndexPath(kit::IndexPath::forRow(row, 0),
                                          taken ? kit::TableViewScrollPosition::middle
                                                : kit::TableViewScrollPosition::bottom,
                                          false);
            auto window = table->window();
            if (!window)
                return {};
            window->layoutIfNeeded();
            if (!taken) {
                // At the end of the rows: a finger pushes past it, which asks for the next page.
                const auto mid = table->convertPoint(table->bounds().center(), nullptr);
                // The finger goes up 300 points around the table's middle, from 150 below to 150
                // above, which pulls the content up past its last row. Waiting until quiet lets
                // the new page arrive before the loop looks at the size again.
                kit::testing::drag(window, {mid.x, mid.y + 150}, {mid.x, mid.y - 150}, 0.3);
                EXPECT_TRUE(kiv_test::waitUntilQuiet());
                continue;
            }
            // The wait and the second layout come before the lookup, so the cell handed back is
            // the one standing at this row once scrolling and loading are done.
            EXPECT_TRUE(kiv_test::waitUntilQuiet());
            window->layoutIfNeeded();
            // A row that `wanted` takes but another cell class shows does not end the search.
            // Callers therefore put the condition that decides the cell class, canQuickReply(),
            // into their predicate as well.
            if (auto cell = std::dynamic_pointer_cast<Cell>(table->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0))))
                return {cell, notice};
        }
        return {};
    }

    // The composer that "回复" opens on the first answerable, undeleted reply row `wanted` takes.
    std::shared_ptr<XQQuickReplyViewController> openComposer(
        XQMessageViewController& centre, const std::function<bool(const ATNoticeTrendsModel&)>& wanted,
        std::shared_ptr<ATNoticeTrendsModel>* tapped = nullptr)
    {
        // Two conditions are added to the caller's: canQuickReply() makes the row an
        // XQMessageQuickReplyCell, the type searched for, and isDel == 0 is needed because "回复" on
        // a deleted comment opens nothing, as ReplyRowsTakeTheirCellAndTheirTapsReachTheCentre
        // checks.
        auto [cell, notice] = replyRow<XQMessageQuickReplyCell>(centre, [&](const ATNoticeTrendsModel& n) {
            return XQMessageReplyViewController::canQuickReply(n) && n.isDel == 0 && wanted(n);
        });
        if (!cell)
            return nullptr;
        EXPECT_TRUE(kiv_test::tapView(cell->replyButton()));
        answersIn();
        // The notice is handed out so that a test can compare what was sent with the ids and names
        // of the row it came from.
        if (tapped)
            *tapped = notice;
        return std::dynamic_pointer_cast<XQQuickReplyViewController>(top());
    }

    // Whether, among the records written since the first `from`, the event `name` with `value` came
    // before the page whose class is `page` began to show (and the page did).
    bool recordedBeforePage(size_t from, const std::string& name, const std::string& value, const std::string& page)
    {
        // `from` is the size of this same list taken just before the tap, so older records of the
        // same event or page are left out. An event and then the page gives true; the page first
        // gives false at once, even if the event follows; no page at all gives false.
        auto records = analyticsRecords("");
        bool recorded = false;
        for (size_t i = from; i < records.size(); ++i) {
            const auto& r = records[i];
            const auto attributes = r.value("attributes", kit::Json::object());
            // The value may stand under either key, so both are compared.
            if (r.value("type", "") == "event" && r.value("event", "") == name &&
                (attributes.value("version_2", "") == value || attributes.value("version_1", "") == value))
                recorded = true;
            const std::string begun = r.value("page", "");
            // The page name is matched by its ending, so text ahead of the class name does not
            // matter. The length test must come first: for a recorded name shorter than `page` the
            // unsigned difference would wrap to a huge position, and compare() would throw.
            if (r.value("type", "") == "pageBegin" && begun.size() >= page.size() &&
                begun.compare(begun.size() - page.size(), page.size(), page) == 0)
                return recorded;
        }
        return false;
    }

    // Back on the centre, the toasts of the last send gone.
    void backToCentre()
    {
        // Discover and the centre opened from it are the first two on the stack, so popping stops
        // at two. With the composer already gone the loop does nothing. settle() inside the loop
        // lets one pop finish before the stack is counted again.
        while (discoverNavigation()->viewControllers().size() > 2) {
            discoverNavigation()->popViewControllerAnimated(false);
            settle();
        }
        // Time for the last toast to go, so that the next case does not find it on the window.
        advance(2.0);
        settle();
    }

    // Set by launch() and null until then. The application is given the same delegate, and
    // releaseScreens() drops the fixture's share.
    std::shared_ptr<KivAppDelegate> delegate_;
};

// Counts the list requests before the tap on an entrance and again once the page is up. A
// difference of exactly one shows that the entrance's early request serves the page and that the
// page does not ask a second time when it appears.
TEST_F(MessageCenterTest, EachDiscoverEntranceOpensItsPageAskedForBeforeThePush)
{
    launch();
    struct Case {
        int page;
        const char* list; // nullptr: the chat list asks its own service
        const char* event;
    };
    const Case cases[] = {{0, "/notice/officials", "notice"}, {1, "/notice/trendsReply", "reply"}, {2, nullptr, "fav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        auto two = openEntrances();
        ASSERT_TRUE(two);
        // The request count is taken before the tap, because the request may already be in the log
        // by the time the centre is on screen. The chat page has no path to look up, and its zero
        // is not used.
        const size_t before = c.list ? sandbox_->requestLog(c.list).size() : 0;
        const size_t shown = eventValues("noticeCenter").size();
        auto button = c.page == 0 ? two->notifyButton() : c.page == 1 ? two->interactButton() : two->chatButton();
        ASSERT_TRUE(kiv_test::tapView(button));
        answersIn();
        auto centre = std::dynamic_pointer_cast<XQMessageViewController>(top());
        ASSERT_TRUE(centre);
        EXPECT_EQ(centre->title(), "消息中心");
        EXPECT_EQ(centre->shownPage(), c.page);
        EXPECT_EQ(centre->titleScrollView()->currentPage(), c.page);
        if (c.list) {
            // First wait for one request, then let further answers in, and only then compare
            // exactly. A comparison right after the wait would miss a duplicate request that
            // arrives a little later.
            EXPECT_TRUE(waitFor([&] { return sandbox_->requestLog(c.list).size() > before; }));
            answersIn();
            EXPECT_EQ(sandbox_->requestLog(c.list).size(), before + 1) << "one first page, asked before the push";
        }
        auto values = eventValues("noticeCenter");
        // The growth is checked before back() is read, so the value compared belongs to this
        // opening and not to an earlier case.
        ASSERT_GT(values.size(), shown);
        EXPECT_EQ(values.back(), c.event);
        // A swipe across the pages does nothing.
        auto pages = centre->mutilController()->scrollView();
        // The offset before the drag is the reference. On page 0 a leftward drag of 280 points
        // would bring in page 1 if the pages could be swiped, so neither the offset nor the shown
        // page may change.
        const double x = pages->contentOffset().x;
        auto window = pages->window();
        const double y = pages->convertPoint(pages->bounds().center(), nullptr).y;
        kit::testing::drag(window, {300, y}, {20, y}, 0.3);
        answersIn();
        EXPECT_EQ(pages->contentOffset().x, x);
        EXPECT_EQ(centre->shownPage(), c.page);
        // Back to the root, because the next case has to tap the entrances row, which the centre
        // now covers.
        discoverNavigation()->popToRootViewControllerAnimated(false);
        settle();
    }
}

// A push tapped while the app is away opens the centre over the tabs on its page, titled, its list
// asked once, its page recorded on appearance, the swipe-back off.
TEST_F(MessageCenterTest, EachMessagePushOpensTheCentreOnItsPage)
{
    launch();
    struct Case {
        int pt;
        int page;
        const char* list; // nullptr: the chat list asks its own service
        const char* event;
    };
    // Kinds 0 and 1 lead to the notices, 2 and 3 to the replies and 8 to the chats. The event is
    // the value the page records when it appears, the same that the discover entrances expect.
    const Case cases[] = {{0, 0, "/notice/officials", "notice"},
                          {1, 0, "/notice/officials", "notice"},
                          {2, 1, "/notice/trendsReply", "reply"},
                          {3, 1, "/notice/trendsReply", "reply"},
                          {8, 2, nullptr, "fav"}};
    auto& app = kit::Application::sharedApplication();
    auto root = delegate_->rootNavController();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pt);
        const size_t asked = c.list ? sandbox_->requestLog(c.list).size() : 0;
        // The notification is delivered between resigning and becoming active, and the idle run in
        // between lets it be handled while the app is still away. In another order the test would
        // cover a push that arrives in front of the member.
        app.resignActive();
        app.deliverRemoteNotification(kit::Json{{"pt", c.pt}});
        runUntilIdle();
        app.becomeActive();
        answersIn();
        // Read from the root stack, not through top(), since this centre opens over the tabs and
        // not inside discover.
        auto centre = std::dynamic_pointer_cast<XQMessageViewController>(root->topViewController());
        ASSERT_TRUE(centre);
        EXPECT_EQ(centre->title(), "消息中心");
        EXPECT_EQ(centre->shownPage(), c.page);
        EXPECT_EQ(centre->titleScrollView()->currentPage(), c.page);
        EXPECT_TRUE(centre->isSweepBackDisabled());
        if (c.list) {
            ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog(c.list).size() > asked; }));
            answersIn();
            EXPECT_EQ(sandbox_->requestLog(c.list).size(), asked + 1) << "one first page";
        }
        auto values = eventValues("noticeCenter");
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.back(), c.event) << "its page recorded on appearance";
        // Without this pop the next case could find the centre of the previous push on top and
        // pass on it.
        root->popToRootViewControllerAnimated(false);
        settle();
    }
}

// Walks the titles with one of them tapped twice, then checks the dots on leaving. The dots are
// switched on by hand, so the test does not depend on unread counts in the sample, and their going
// dark can be put down to the centre being left.
TEST_F(MessageCenterTest, TitleTapsChangePagesAndLeavingHidesTheMessageDots)
{
    launch();
    auto centre = openCentre(0);
    ASSERT_TRUE(centre);
    struct Tap {
        const char* title;
        int page;
        const char* event;
    };
    // "私信" stands twice in a row: a tap on the title already chosen must leave page 2 shown, with
    // "fav" still the last value recorded.
    for (const Tap& t : {Tap{"互动", 1, "reply"}, Tap{"私信", 2, "fav"}, Tap{"私信", 2, "fav"}, Tap{"通知", 0, "notice"}}) {
        SCOPED_TRACE(t.title);
        ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(centre->titleScrollView(), t.title)));
        answersIn();
        EXPECT_EQ(centre->shownPage(), t.page);
        EXPECT_EQ(eventValues("noticeCenter").back(), t.event);
    }
    // The message dots of the discover tab and the tab bar light, then go when the centre is left.
    auto& dots = XQDotService::sharedInstance();
    std::vector<std::shared_ptr<kit::View>> lit;
    for (const auto& keys : std::vector<std::vector<std::string>>{
             {"officialNum", "trendsReplyNum", "trendsFavNum", "XQLeanCloudKey_chatParentDotNum", "identifyNum"},
             {"trendsReplyNum", "trendsFavNum"}}) {
        // Dots are stored under a key combined from a list of names, so these lists have to match
        // the ones used at registration. A combination that is not registered is passed over, and
        // the check below asks that at least one was found.
        auto found = dots.commonKeysDotViewDict().find(XQDotService::combinedKey(keys));
        if (found == dots.commonKeysDotViewDict().end())
            continue;
        found->second->setHidden(false);
        lit.push_back(found->second);
    }
    ASSERT_FALSE(lit.empty()) << "the discover tab registers the message parent dots";
    // Leaves by the back item as a member does, not by a pop in code, so that whatever hangs on
    // that button runs too.
    ASSERT_TRUE(kiv_test::tapBackItem(centre));
    answersIn();
    for (const auto& dot : lit)
        EXPECT_TRUE(dot->isHidden());
    EXPECT_FALSE(dots.commKeyFocusDict()[std::string(XQLeanCloudKey) + XQChatInnerDotKey]);
}

// Walks the replies until one answerable row with a deleted comment and one with a live comment
// are found, checking the cell class and the kept height on the way, then taps "回复" on both. The
// deleted one must do nothing at all, the live one must open the composer for its own notice.
TEST_F(MessageCenterTest, ReplyRowsTakeTheirCellAndTheirTapsReachTheCentre)
{
    launch();
    auto centre = openCentre(1);
    ASSERT_TRUE(centre);
    auto page = centre->replyController();
    ASSERT_TRUE(waitFor([&] { return page->dataSource()->modelArray().size() >= 20 && !page->isRequestFirstPage(); }));
    auto table = page->tableView();
    std::shared_ptr<XQMessageQuickReplyCell> deleted, live;
    // Stops as soon as both kinds are found. Each row is scrolled to and laid out before its cell
    // is asked for, since the checks below read the cell and the height measured for it.
    for (int64_t row = 0; row < page->tableView()->numberOfRowsInSection(0) && (!deleted || !live); ++row) {
        table->scrollToRowAtIndexPath(kit::IndexPath::forRow(row, 0), kit::TableViewScrollPosition::middle, false);
        table->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
        auto notice = page->dataSource()->modelArray()[static_cast<size_t>(row)].as<ATNoticeTrendsModel>();
        ASSERT_TRUE(cell && notice);
        auto quick = std::dynamic_pointer_cast<XQMessageQuickReplyCell>(cell);
        // Compared as two truth values, so it fails both when an answerable row gets the plain
        // cell and when a plain row gets the one with "回复".
        EXPECT_EQ(quick != nullptr, XQMessageReplyViewController::canQuickReply(*notice)) << row;
        EXPECT_GE(notice->height, quick ? 110.5 : 80.5) << "measured once, kept on the notice";
        if (quick && notice->isDel > 0 && !deleted)
            deleted = quick;
        if (quick && notice->isDel == 0 && !live)
            live = quick;
    }
    ASSERT_TRUE(deleted && live) << "the sample has answerable rows with and without a deleted comment";
    // Taken before the first tap, this serves both: after the deleted row the count must be
    // unchanged, and after the live row the search for "quickReply" begins at this index.
    const size_t before = eventValues("noticeCenter").size();
    table->scrollToRowAtIndexPath(*table->indexPathForCell(*deleted), kit::TableViewScrollPosition::middle, false);
    ASSERT_TRUE(kiv_test::tapView(deleted->replyButton()));
    answersIn();
    EXPECT_EQ(top(), centre) << "回复 on a deleted comment does nothing";
    EXPECT_EQ(eventValues("noticeCenter").size(), before);
    // The live row may have left the screen when the deleted one was brought to the middle, so it
    // is scrolled back before its button is tapped.
    table->scrollToRowAtIndexPath(*table->indexPathForCell(*live), kit::TableViewScrollPosition::middle, false);
    ASSERT_TRUE(kiv_test::tapView(live->replyButton()));
    answersIn();
    auto composer = std::dynamic_pointer_cast<XQQuickReplyViewController>(top());
    ASSERT_TRUE(composer);
    // The ids are compared to show that the composer answers the tapped row and not the deleted
    // one tried before it.
    EXPECT_EQ(composer->noticeModel().noticeTrendsId, live->noticeModel()->noticeTrendsId);
    auto values = eventValues("noticeCenter");
    // "quickReply" comes before the centre's leaving records the page again on its return.
    EXPECT_NE(std::find(values.begin() + static_cast<long>(before), values.end(), "quickReply"), values.end());
}

// A tapped row opens what its notice names: a page pushed on the discover stack, an http(s)
// address in the browser over it, or nothing; a tapped avatar opens the writer's page.
TEST_F(MessageCenterTest, TappedRowsAndAvatarsOpenWhatTheirNoticeNames)
{
    launch();
    auto centre = openCentre(0);
    ASSERT_TRUE(centre);
    auto nav = discoverNavigation();
    // Puts a target into the same words as shownAndBack below, so the two can be compared as plain
    // text: nothing is the empty text, an address is "browser " and the address, a page is its
    // class name.
    auto expected = [](const std::optional<XQMessageTarget>& target) {
        if (!target)
            return std::string();
        return target->isWeb() ? "browser " + target->webUrl : target->className;
    };
    // What the tap brought up (as `expected` names it), put away again.
    auto shownAndBack = [&]() {
        answersIn();
        std::string shown;
        // What is presented is looked at first, because a browser presented over the stack leaves
        // top() equal to the centre and would pass for nothing. A presented screen other than the
        // browser is named "presented", which matches no expected text and so fails the row.
        auto holder = presenter();
        if (auto presented = std::dynamic_pointer_cast<kit::NavigationController>(holder->presentedViewController())) {
            auto browser = std::dynamic_pointer_cast<kit::WebBrowserViewController>(presented->topViewController());
            shown = browser ? "browser " + browser->url() : "presented";
            holder->dismissViewController(false);
        } else if (top() != centre) {
            shown = screenName(top());
            // Pops to the centre itself and not just one step, so the next row starts from the
            // same place however many screens the tap pushed.
            nav->popToViewController(centre, false);
        }
        settle();
        return shown;
    };
    // Returns the cell now standing at the row. Callers ask again after a screen has come and gone
    // instead of keeping the earlier cell.
    auto showRow = [&](kit::TableView& table, int64_t row) {
        table.scrollToRowAtIndexPath(kit::IndexPath::forRow(row, 0), kit::TableViewScrollPosition::middle, false);
        table.layoutIfNeeded();
        return table.cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
    };

    // Notices: rows until one of each outcome has shown.
    auto notices = centre->noticeController();
    ASSERT_TRUE(waitFor([&] { return !notices->dataSource()->modelArray().empty() && !notices->isRequestFirstPage(); }));
    answersIn();
    std::set<std::string> outcomes;
    const int64_t noticeRows = static_cast<int64_t>(notices->dataSource()->modelArray().size());
    // Goes on until a page, an address and a row that opens nothing have come up, or the rows run
    // out. The rows met on the way are checked as well.
    for (int64_t row = 0; row < noticeRows && outcomes.size() < 3; ++row) {
        SCOPED_TRACE("notice row " + std::to_string(row));
        auto notice = notices->dataSource()->modelArray()[static_cast<size_t>(row)].as<ATUsersNoticeModel>();
        ASSERT_TRUE(notice);
        const std::string want = expected(XQMessageTargets::noticeTarget(*notice));
        auto cell = showRow(*notices->tableView(), row);
        ASSERT_TRUE(cell);
        // The row's text side, away from a follow button at its right end.
        kit::testing::tapAt(cell->window(), cell->convertPoint({cell->bounds().width() * 0.4, 20}, nullptr));
        runUntilIdle();
        EXPECT_EQ(shownAndBack(), want);
        // rfind with position 0 asks whether the text begins with "browser ". Classing by the
        // expected text is enough, since the line above has compared it with what was shown.
        outcomes.insert(want.empty() ? "nothing" : want.rfind("browser ", 0) == 0 ? "browser" : "page");
    }
    EXPECT_EQ(outcomes.size(), 3u) << "the sample's notices open a page, an address, and nothing";

    // Replies: a row's tap and its writer's avatar.
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(centre->titleScrollView(), "互动")));
    answersIn();
    auto replies = centre->replyController();
    ASSERT_TRUE(waitFor([&] { return replies->dataSource()->modelArray().size() >= 10 && !replies->isRequestFirstPage(); }));
    answersIn();
    int opened = 0;
    // Ten rows, two taps in each: the text has to lead to the reply's target and the avatar to the
    // writer, also on rows whose text opens nothing.
    for (int64_t row = 0; row < 10; ++row) {
        SCOPED_TRACE("reply row " + std::to_string(row));
        auto notice = replies->dataSource()->modelArray()[static_cast<size_t>(row)].as<ATNoticeTrendsModel>();
        ASSERT_TRUE(notice);
        // The text and the avatar of either kind of reply row.
        auto parts = [&]() -> std::pair<std::shared_ptr<kit::View>, std::shared_ptr<kit::View>> {
            // The two cell classes keep the avatar under different names, imgView() and
            // headerView(), so both are tried. Neither matching gives nulls, which the assertion
            // on the text stops.
            auto cell = showRow(*replies->tableView(), row);
            if (auto plain = std::dynamic_pointer_cast<XQMessageReplyCell>(cell))
                return {plain->titleLabel(), plain->imgView()};
            if (auto quick = std::dynamic_pointer_cast<XQMessageQuickReplyCell>(cell))
                return {quick->titleLabel(), quick->headerView()};
            return {nullptr, nullptr};
        };
        // A finger on the row's text (a label: the row under it takes the tap).
        auto text = parts().first;
        ASSERT_TRUE(text);
        kit::testing::tapAt(text->window(), text->convertPoint(text->bounds().center(), nullptr));
        runUntilIdle();
        const std::string want = expected(XQMessageTargets::replyTarget(*notice));
        EXPECT_EQ(shownAndBack(), want);
        // Counts the rows that had a target. Without it the loop would also pass on a sample where
        // none of the ten opens anything.
        opened += want.empty() ? 0 : 1;
        // parts() is called again because the first tap may have covered the table and come back,
        // so the row is scrolled to and its cell looked up once more.
        ASSERT_TRUE(kiv_test::tapView(parts().second));
        EXPECT_EQ(shownAndBack(), expected(XQMessageTargets::memberTarget(notice->userInfo)));
    }
    EXPECT_GT(opened, 0);
}

// Each answerable kind, opened by the "回复" of a sample row of that kind, sends to its endpoint
// with the row's ids, the token asked first and once; the server takes it, and the composer
// toasts the answer and pops.
TEST_F(MessageCenterTest, TheComposerSendsEachKindToItsEndpoint)
{
    launch();
    auto centre = openCentre(1);
    ASSERT_TRUE(centre);
    struct Case {
        int32_t type;
        const char* path;
        const char* replyKey; // the answered reply: the notice's trendsReplyId
        const char* itemKey;  // its item: the notice's trendsId
        bool pictures;
    };
    // Both ids come from the same two notice fields, but the endpoints name them differently: for
    // kind 14 trendsReplyId goes out as replyId and trendsId as postsId. The last column says
    // whether the kind takes pictures, which decides both the picture area on screen and the
    // images parameter.
    const Case cases[] = {
        {4, "/trend/addReply", "trendReplyId", "trendId", true},
        {14, "/posts/addReply", "replyId", "postsId", true},
        {12, "/sell/addReply", "sellReplyId", "sellId", true},
        {11, "/news/addReply", "newsReplyId", "newsId", true},
        {6, "/identify/reply", "identifyReplyId", "identifyId", true},
        {27, "/goods/addReply", "scoreReplyId", "scoreId", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::shared_ptr<ATNoticeTrendsModel> row;
        auto composer = openComposer(*centre, [&](const ATNoticeTrendsModel& n) { return n.type == c.type; }, &row);
        ASSERT_TRUE(composer && row) << "the sample has an answerable row of kind " << c.type;
        // For a kind without pictures the picture area is not in the view tree at all, so its
        // superview is checked and not a hidden flag.
        EXPECT_EQ(composer->imagesContainerView()->superview() != nullptr, c.pictures);
        EXPECT_EQ(composer->placeHolderLabel()->text(), "回复" + row->userInfo.userName);
        ASSERT_TRUE(composer->contentTextView()->isFirstResponder());
        // Both counts are taken after the composer has opened and before the send, so requests
        // made while opening are not charged to it.
        const size_t tokens = sandbox_->requestLog("/client/qiNiuToken").size();
        const size_t sent = sandbox_->requestLog(c.path).size();
        // Blanks at both ends are typed on purpose; the content check below compares the whole
        // text and would notice a trimmed one.
        ASSERT_TRUE(kit::testing::typeText("  同款已入  "));
        // Cleared so that the last toast read below is this send's and not "回复成功" from the case
        // before.
        KQUtil::clearRecentToasts();
        ASSERT_TRUE(kiv_test::tapView(composer->sendButton()));
        // Nothing runs between the two taps, so the second comes while the first send is under
        // way. One token request and one reply request in the logs show that it was ignored.
        ASSERT_TRUE(kiv_test::tapView(composer->sendButton())) << "a second tap while sending";
        ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog(c.path).size() > sent; }));
        answersIn();
        EXPECT_EQ(sandbox_->requestLog("/client/qiNiuToken").size(), tokens + 1) << "the token comes first, once";
        ASSERT_EQ(sandbox_->requestLog(c.path).size(), sent + 1) << "a double tap sends once";
        // The newest request to this path, which is this send's, as the count has just been
        // checked to have grown by one.
        auto params = requestParams(c.path).back();
        EXPECT_EQ(kit::json::text(params, c.replyKey), std::to_string(row->trendsReplyId));
        EXPECT_EQ(kit::json::text(params, c.itemKey), std::to_string(row->trendsId));
        // Kind 6 sends one extra field, question, with "0".
        if (c.type == 6)
            EXPECT_EQ(kit::json::text(params, "question"), "0");
        // Kind 27 also needs the goods the score belongs to, taken from the notice's score detail
        // and not from its two ids.
        if (c.type == 27)
            EXPECT_EQ(kit::json::text(params, "goodsId"), std::to_string(row->scoreDetail.goodsId));
        EXPECT_EQ(kit::json::text(params, "content"), "  同款已入  ") << "sent as typed";
        EXPECT_FALSE(params.contains("report"));
        // For kinds that take pictures the key is there even when none was picked, with an empty
        // value; for kind 27 it is left out altogether.
        EXPECT_EQ(params.contains("images"), c.pictures);
        if (c.pictures)
            EXPECT_EQ(kit::json::text(params, "images"), "") << "no picture: the empty text";
        EXPECT_EQ(top(), centre) << "an accepted reply pops";
        ASSERT_FALSE(KQUtil::recentToasts().empty());
        EXPECT_EQ(KQUtil::recentToasts().back(), "回复成功");
        backToCentre();
    }
}

// A plain reply row opens its item from its picture, its clock-in summary or its arrow as from the
// row itself; "replyCell" is recorded before the page opens.
TEST_F(MessageCenterTest, AReplyRowsPictureSummaryAndArrowOpenItsItem)
{
    launch();
    auto centre = openCentre(1);
    ASSERT_TRUE(centre);
    auto nav = discoverNavigation();
    // The notice types whose right side comes from trendsDetail; the picture and clock-in cases
    // below both start from this test.
    auto trendKind = [](const ATNoticeTrendsModel& n) { return n.type == 1 || n.type == 2 || n.type == 23; };
    struct Case {
        const char* what;
        std::function<bool(const ATNoticeTrendsModel&)> row;
        std::function<std::shared_ptr<kit::View>(XQMessageReplyCell&)> part;
    };
    // Each predicate picks a row whose right side shows just the part to be tapped. Images decide
    // between the first two: with images the picture shows, while the clock-in summary needs
    // isClockIn == 1, detail type 0 and no images. The arrow belongs to types 24 to 26 with a
    // scoreId above 0. The ids above 0 make sure there is an item to open.
    const std::vector<Case> cases{
        {"picture",
         [&](const ATNoticeTrendsModel& n) {
             return trendKind(n) && n.trendsDetail.trendId > 0 && !n.trendsDetail.images.empty();
         },
         [](XQMessageReplyCell& c) { return std::static_pointer_cast<kit::View>(c.rightImgView()); }},
        {"clock-in summary",
         [&](const ATNoticeTrendsModel& n) {
             return trendKind(n) && n.trendsDetail.trendId > 0 && n.trendsDetail.type == 0 &&
                    n.trendsDetail.isClockIn == 1 && n.trendsDetail.images.empty();
         },
         [](XQMessageReplyCell& c) { return std::static_pointer_cast<kit::View>(c.rightImgViewClockin()); }},
        {"arrow", [](const ATNoticeTrendsModel& n) { return n.type >= 24 && n.type <= 26 && n.scoreDetail.scoreId > 0; },
         [](XQMessageReplyCell& c) { return std::static_pointer_cast<kit::View>(c.arrowView()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Answerable rows are shut out because they are shown by the other cell class; on those
        // the cast inside replyRow would fail and the search would walk on.
        auto [cell, notice] = replyRow<XQMessageReplyCell>(*centre, [&](const ATNoticeTrendsModel& n) {
            return !XQMessageReplyViewController::canQuickReply(n) && c.row(n);
        });
        ASSERT_TRUE(cell) << "the sample has such a row";
        auto part = c.part(*cell);
        // Checked before the tap, so a row whose part is hidden fails here and not later as a page
        // that did not open.
        ASSERT_FALSE(part->isHidden());
        auto target = XQMessageTargets::replyTarget(*notice);
        // The target is asserted before its class name is read below, as a notice may have none.
        ASSERT_TRUE(target);
        const size_t from = analyticsRecords("").size();
        ASSERT_TRUE(kiv_test::tapView(part));
        answersIn();
        EXPECT_EQ(screenName(top()), target->className);
        EXPECT_TRUE(recordedBeforePage(from, "noticeCenter", "replyCell", target->className));
        // The centre stays on its replies page, so the next replyRow call starts again from row 0
        // without changing pages.
        nav->popToViewController(centre, false);
        settle();
    }
}

// A likes page under its host: each row's sentence by its kind, 80-point rows, a row's tap and its
// writer's avatar, each recorded before the host opens the liked item or the member.
TEST_F(MessageCenterTest, TheLikesPageSaysWhatWasLikedAndItsTapsReachTheHost)
{
    launch();
    auto centre = openCentre(1);
    ASSERT_TRUE(centre);
    auto nav = discoverNavigation();
    auto likes = XQMessageFavViewController::init();
    // The likes page reports its taps to a delegate, and here the centre plays that part while it
    // lies under the host on the same stack. The pages it opens are pushed over the host, which is
    // why the test pops to the host and not to the centre.
    likes->setDelegate(std::static_pointer_cast<XQMessageFavViewControllerDelegate>(centre));
    auto host = kit::create<XQViewController>();
    host->addChildViewController(likes);
    const auto screen = kit::Screen::mainScreen().bounds().size;
    // A child page does not place itself: it starts under the navigation bar and takes what is
    // left of the screen's height. It is framed before its view is added and the host is pushed.
    likes->view()->setFrame({0, XQTheme::navigationBarHeight, screen.width, screen.height - XQTheme::navigationBarHeight});
    host->view()->addSubview(likes->view());
    nav->pushViewController(host, false);
    ASSERT_TRUE(waitFor([&] { return !likes->dataSource()->modelArray().empty() && !likes->isRequestFirstPage(); }));
    answersIn();
    auto table = likes->tableView();
    // The sentence of a like, by what was liked and whether it is still there.
    auto sentence = [](const ATNoticeTrendsModel& n) -> std::string {
        // A trend or a post counts as deleted when its detail has no id, so type 1 with trendId 0
        // reads "该动态已删除". The remaining types are comments, which use isDel and add the comment's
        // own text.
        if (n.type == 1)
            return n.trendsDetail.trendId >= 1 ? "喜欢 我的动态" : "该动态已删除";
        if (n.type == 16)
            return n.postsDetail.postsId >= 1 ? "喜欢 我的帖子" : "该帖子已删除";
        return n.isDel == 1 ? "该评论已删除" : "喜欢 我的评论 " + n.reply.content;
    };
    std::set<std::string> seen;
    int64_t openerRow = -1;
    std::shared_ptr<ATNoticeTrendsModel> openerNotice;
    // Looks at 30 rows at most, enough for the sample to show the six sentences counted below.
    for (int64_t row = 0; row < table->numberOfRowsInSection(0) && row < 30; ++row) {
        SCOPED_TRACE(row);
        table->scrollToRowAtIndexPath(kit::IndexPath::forRow(row, 0), kit::TableViewScrollPosition::middle, false);
        ASSERT_TRUE(kiv_test::waitUntilQuiet());
        auto cell = std::dynamic_pointer_cast<XQMessageReplyCell>(table->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
        auto notice = likes->dataSource()->modelArray()[static_cast<size_t>(row)].as<ATNoticeTrendsModel>();
        ASSERT_TRUE(cell && notice);
        EXPECT_EQ(cell->titleLabel()->text(), sentence(*notice));
        EXPECT_DOUBLE_EQ(cell->frame().height(), 80);
        // A live comment's sentence holds its own text and would differ from row to row, so those
        // are counted under one name. That leaves two sentences for a trend, two for a post, the
        // live comment and the deleted one, six in all.
        const bool comment = notice->type != 1 && notice->type != 16 && notice->isDel != 1;
        seen.insert(comment ? "a comment" : sentence(*notice));
        // Remembers the first like that has something to open. The tap waits until the walk is
        // over, so that opening a page does not disturb it.
        if (openerRow < 0 && XQMessageTargets::favTarget(*notice)) {
            openerRow = row;
            openerNotice = notice;
        }
    }
    EXPECT_EQ(seen.size(), 6u) << "the sample's likes say each sentence";
    ASSERT_GE(openerRow, 0) << "a like whose item opens";
    table->scrollToRowAtIndexPath(kit::IndexPath::forRow(openerRow, 0), kit::TableViewScrollPosition::middle, false);
    ASSERT_TRUE(kiv_test::waitUntilQuiet());
    table->window()->layoutIfNeeded();
    // The cell is fetched anew after scrolling back, since the one seen during the walk may serve
    // another row by now.
    auto opener =
        std::dynamic_pointer_cast<XQMessageReplyCell>(table->cellForRowAtIndexPath(kit::IndexPath::forRow(openerRow, 0)));
    ASSERT_TRUE(opener);
    const std::string page = XQMessageTargets::favTarget(*openerNotice)->className;
    size_t from = analyticsRecords("").size();
    // A finger on the row's picture (or its text): a like row's picture takes no tap, the row does.
    auto under = opener->rightImgView()->isHidden() ? std::static_pointer_cast<kit::View>(opener->titleLabel())
                                                   : std::static_pointer_cast<kit::View>(opener->rightImgView());
    // Touches a point in the window and not the view directly, so whichever view takes touches at
    // that spot gets it, here the row.
    kit::testing::tapAt(under->window(), under->convertPoint(under->bounds().center(), nullptr));
    answersIn();
    EXPECT_EQ(screenName(top()), page);
    EXPECT_TRUE(recordedBeforePage(from, "noticeCenter", "favorCell", page));
    nav->popToViewController(host, false);
    settle();
    // Moved forward for the second tap, so the check on "favorAvator" looks at records made after
    // the first page was opened and closed.
    from = analyticsRecords("").size();
    ASSERT_TRUE(kiv_test::tapView(opener->imgView()));
    answersIn();
    EXPECT_EQ(screenName(top()), "XQMyPageViewController");
    EXPECT_TRUE(recordedBeforePage(from, "noticeCenter", "favorAvator", "XQMyPageViewController"));
}

// Tries two texts that count as empty, one a character too long and one exactly at the limit. The
// refused ones must send nothing and keep the composer, after which leaving it is tried too.
TEST_F(MessageCenterTest, TheComposerChecksItsTextAndAsksBeforeLeaving)
{
    launch();
    auto centre = openCentre(1);
    ASSERT_TRUE(centre);
    auto trendReply = [](const ATNoticeTrendsModel& n) { return n.type == 0; };
    struct Case {
        std::string text;
        const char* alert;
    };
    // The shoe emoji takes four bytes in UTF-8 and two units in UTF-16. Five hundred of them are
    // 2000 bytes or 1000 units, so the case that passes shows the limit is counted in characters
    // as the member sees them.
    std::string emoji500, emoji501;
    for (int i = 0; i < 500; ++i)
        emoji500 += "👟";
    emoji501 = emoji500 + "👟";
    // The last case types 502 characters, the 500 emoji with a blank at either end, and still
    // passes, so outer blanks do not count towards the limit. The third has 501 emoji and is
    // refused. An empty alert text marks the case that is sent.
    const Case cases[] = {{"   ", "内容不能为空"}, {"", "内容不能为空"}, {emoji501, "内容长度不能超过500字"},
                          {" " + emoji500 + " ", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        auto composer = openComposer(*centre, trendReply);
        ASSERT_TRUE(composer);
        // Read after the composer is open. A refused text must leave this count as it is, the
        // accepted one must raise it.
        const size_t sent = sandbox_->requestLog("/trend/addReply").size();
        if (!c.text.empty())
            ASSERT_TRUE(kit::testing::typeText(c.text));
        ASSERT_TRUE(kiv_test::tapView(composer->sendButton()));
        answersIn();
        EXPECT_EQ(kiv_test::takeAlert().message, c.alert);
        if (*c.alert) {
            EXPECT_EQ(top(), composer);
            EXPECT_EQ(sandbox_->requestLog("/trend/addReply").size(), sent);
            // Back with a text (or nothing typed) asks only when something would be lost.
            ASSERT_TRUE(kiv_test::tapBackItem(composer));
            answersIn();
            auto asked = kiv_test::takeAlert();
            // Three blanks are empty for sending but are still text for leaving, so that case
            // asks, while the untouched composer goes without a question. The composer can still
            // be read after it was popped because the test holds it.
            EXPECT_EQ(asked.message, composer->contentTextView()->text().empty() ? "" : "退出编辑？");
            // With the question taken but not answered the composer stays on top, so it is popped
            // in code, which does not go through the back item.
            if (top() == composer) {
                discoverNavigation()->popViewControllerAnimated(false);
                settle();
            }
        } else {
            EXPECT_TRUE(waitFor([&] { return sandbox_->requestLog("/trend/addReply").size() > sent; }))
                << "500 emoji pass";
        }
        while (discoverNavigation()->viewControllers().size() > 2) {
            discoverNavigation()->popViewControllerAnimated(false);
            settle();
        }
        advance(2.0); // the toast of the case has gone
        settle();
    }
}

// Pictures come from the album the add slot opens, ticked in the grid and handed over by the tag
// editor's "完成": four, then two more up to six, when the slot goes; all six are uploaded and
// sent with the reply (whose answer the fault table covers).
TEST_F(MessageCenterTest, PicturesPickedFromTheAlbumUpToSixGoWithTheReply)
{
    // The sample pictures are kept out before launch, so that the library holds just the seven
    // files written below and the grid's count can be exact. The switch is static, hence the last
    // line of the test, which turns it on again for those that follow.
    kit::AssetsLibrary::setSeedsSampleLibrary(false);
    kit::AssetsLibrary::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
    const std::string folder = kit::files::join(kit::AssetsLibrary::libraryFolder(), "Camera Roll");
    ASSERT_TRUE(kit::files::makeFolders(folder));
    // Seven files, one more than a reply takes.
    for (int i = 0; i < 7; ++i) {
        kit::ImageContext context({120, 90}, true, 1);
        // The left half gets its own colour per picture: red goes from 0 to 240 and blue from 200
        // down to 80 as i goes from 0 to 6, which stays within 0 to 255. The files therefore
        // differ in content and not just in name.
        context.canvas().fillRect({0, 0, 60, 90}, kit::Color::fromRGB255(40 * i, 80, 200 - 20 * i));
        const std::string path = kit::files::join(folder, "p" + std::to_string(i) + ".jpg");
        ASSERT_TRUE(kit::media::writeJpegWithOrientation(*context.image(), path, 1));
        // Dates one second apart, 1000 to 1006, so the files do not share a modification time.
        kit::files::setModificationDate(path, 1000 + i);
    }
    launch();
    // The console keeps the picks in a process-wide object; reset, it holds no ticks from an
    // earlier test.
    ZPKConsole::resetForTesting();
    auto centre = openCentre(1);
    ASSERT_TRUE(centre);
    auto page = centre->replyController();
    ASSERT_TRUE(waitFor([&] { return page->dataSource()->modelArray().size() >= 20 && !page->isRequestFirstPage(); }));
    answersIn();
    // A live reply to a trend that is still there (kind 0: pictures allowed), by its "回复".
    auto trendExists = [&](int64_t trendId) {
        // Looks the trend up in the server's own store, because a notice can outlive the trend it
        // speaks of. A reply to a missing one would not be a fair trial of the pictures.
        for (const auto& trend : kit::json::list(sandbox_->server().store().get("trend"), "trends"))
            if (kit::json::integer(trend, "trendId") == trendId)
                return true;
        return false;
    };
    auto table = page->tableView();
    std::shared_ptr<XQMessageQuickReplyCell> live;
    for (int64_t row = 0; row < table->numberOfRowsInSection(0) && !live; ++row) {
        auto notice = page->dataSource()->modelArray()[static_cast<size_t>(row)].as<ATNoticeTrendsModel>();
        // The model is judged before any scrolling, so the table moves just for a row that fits.
        if (!notice || notice->type != 0 || notice->isDel > 0 || !trendExists(notice->trendsId))
            continue;
        table->scrollToRowAtIndexPath(kit::IndexPath::forRow(row, 0), kit::TableViewScrollPosition::middle, false);
        table->layoutIfNeeded();
        live = std::dynamic_pointer_cast<XQMessageQuickReplyCell>(table->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
    }
    ASSERT_TRUE(live) << "the sample has a live reply to a trend";
    ASSERT_TRUE(kiv_test::tapView(live->replyButton()));
    answersIn();
    auto composer = std::dynamic_pointer_cast<XQQuickReplyViewController>(top());
    ASSERT_TRUE(composer);
    auto nav = discoverNavigation();

    // Ticks `count` tiles of the grid the add slot opens, then its done button and the editor's "完成".
    auto pick = [&](int count, int64_t room) {
        // The slot's presence is checked through its superview: at six pictures it is taken out of
        // the view tree and not merely hidden.
        ASSERT_TRUE(composer->addImageButton()->superview()) << "the add slot shows";
        ASSERT_TRUE(kiv_test::tapView(composer->addImageButton()));
        settle();
        auto picker = std::dynamic_pointer_cast<ZPKImagePickerController>(presenter()->presentedViewController());
        ASSERT_TRUE(picker);
        // The picker is told the room left and not the overall limit: 6 for an empty composer, 2
        // once four pictures are in.
        EXPECT_EQ(picker->maximumImagesCount, room);
        // A function and not a variable, since the picker's top screen changes while it loads. It
        // gives null as long as something other than the grid is on top.
        auto grid = [&] { return std::dynamic_pointer_cast<ZPKAssetTablePicker>(picker->topViewController()); };
        // The grid may need both a transition and the loading of its pictures, so every round
        // waits up to 0.1 for the load and then advances 0.3. A hundred rounds bound the loop, and
        // the assertion after it reports a grid that did not come.
        for (int i = 0; i < 100 && !(grid() && grid()->isLoaded()); ++i) {
            waitFor([&] { return grid() && grid()->isLoaded(); }, 0.1);
            advance(0.3);
            settle();
        }
        ASSERT_TRUE(grid() && grid()->isLoaded());
        ASSERT_EQ(grid()->zpkAssets().size(), 7u);
        int ticked = 0;
        auto gridTable = grid()->tableView();
        gridTable->window()->layoutIfNeeded();
        // Rows are scrolled to one by one because tiles are tapped by their place on screen. The
        // row holds several tiles, so the number ticked is checked in both loops.
        for (int64_t row = 0; ticked < count + 1 && row < gridTable->numberOfRowsInSection(0); ++row) {
            gridTable->scrollToRowAtIndexPath(kit::IndexPath::forRow(row, 0), kit::TableViewScrollPosition::none, false);
            gridTable->window()->layoutIfNeeded();
            auto cell = grid()->cellForRow(row);
            ASSERT_TRUE(cell) << row;
            for (const auto& overlay : cell->overlayViewArray()) {
                // An overlay without a superview is a place in the row that has no picture, so the
                // rest of the row is passed over.
                if (ticked == count + 1 || !overlay->superview())
                    break;
                // The tick's target, the tile's bottom right corner.
                const kit::Rect b = overlay->bounds();
                // The touch goes to the middle of the corner target, half its side in from the
                // right and bottom edges. For instance, a side of 30 on a 75 point tile gives (60,
                // 60).
                const double side = ZPKOverlayImageView::kTargetSide;
                kit::testing::tapAt(overlay->window(),
                                    overlay->convertPoint({b.maxX() - side / 2, b.maxY() - side / 2}, nullptr));
                runUntilIdle();
                ++ticked;
            }
        }
        EXPECT_EQ(ZPKConsole::mainConsole().numOfSelectedElements(), std::min<int64_t>(count, room))
            << "a tick past the room left is refused";
        ASSERT_TRUE(kiv_test::tapView(grid()->doneButton()));
        // The editor comes up once the chosen pictures have been read, which takes a varying time,
        // so the test waits for its class on top of the picker.
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return std::dynamic_pointer_cast<XQPhotoTagEditViewController>(picker->topViewController()) != nullptr;
        }));
        settle();
        ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(picker->topViewController()->view(), "完成")));
        answersIn();
        // "完成" has to put the whole picker away, not just the editor, or the composer would stay
        // covered.
        EXPECT_FALSE(presenter()->presentedViewController());
    };
    pick(4, 6);
    ASSERT_EQ(composer->imageModelArray().size(), 4u);
    for (size_t i = 0; i < composer->imageViewArray().size(); ++i)
        EXPECT_EQ(composer->imageViewArray()[i]->isHidden(), i >= 4) << i;
    // Four pictures are held, so there is room for 6 - 4 = 2. The loop touches three tiles, the
    // third of them beyond that room, and the console must still count two.
    pick(2, 2);
    ASSERT_EQ(composer->imageModelArray().size(), 6u);
    EXPECT_FALSE(composer->addImageButton()->superview()) << "no add slot at six";

    // Typed text goes to whatever has the focus, so the text view is tapped first after the picker
    // was over it.
    ASSERT_TRUE(kiv_test::tapView(composer->contentTextView()));
    ASSERT_TRUE(kit::testing::typeText("六张实拍"));
    const size_t uploads = sandbox_->requestLog("/storage/upload").size();
    const size_t sent = sandbox_->requestLog("/trend/addReply").size();
    ASSERT_TRUE(kiv_test::tapView(composer->sendButton()));
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return sandbox_->requestLog("/trend/addReply").size() > sent;
    }));
    answersIn();
    EXPECT_EQ(sandbox_->requestLog("/storage/upload").size(), uploads + 6);
    // The pictures travel as JSON text inside one ordinary parameter, so it is parsed a second
    // time here. Each entry must hold an address in the storage, which shows the uploads were done
    // before the reply went.
    auto images = kit::Json::parse(kit::json::text(requestParams("/trend/addReply").back(), "images"), nullptr, false);
    ASSERT_TRUE(images.is_array());
    ASSERT_EQ(images.size(), 6u);
    for (const auto& image : images)
        EXPECT_NE(image.value("url", "").find("/storage/"), std::string::npos);
    kit::AssetsLibrary::setSeedsSampleLibrary(true);
}

// A refused token, a token answer without data, a refused or lost upload and a refused reply stop
// the send with a message and keep the screen, its text and its picture; only an accepted reply
// toasts and pops. The screen, the requests and the files the storage keeps, case by case; a
// retry sends again only what the storage did not confirm.
TEST_F(MessageCenterTest, EveryFaultOfASendKeepsTheReply)
{
    // Runs one composer through each outcome of a send, with one picture and one text. What must
    // hold is told apart in four places: the upload requests, the files on disk, the reply
    // requests and the screen.
    launch();
    auto centre = openCentre(1);
    ASSERT_TRUE(centre);
    const std::string stored = kit::files::join(sandbox_->server().options().storageFolder, "uploads");
    // The folder may not be there before the first upload, which counts as no files.
    auto storedFiles = [&] { return kit::files::exists(stored) ? kit::files::enumerate(stored).size() : size_t{0}; };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        size_t uploads; // upload requests
        size_t files;   // files the storage kept
        bool sent;
        bool pops;
    };
    // The numbers are differences, not totals. A lost answer gives one upload and one kept file,
    // since the request did reach the storage, yet no reply goes because the app heard no
    // confirmation. The last case replaces the reply route, and nothing at the top of the loop
    // puts that back, so it has to stay last.
    const std::vector<Case> cases{
        {"token refused", [&] { setUploadSwitches({{"tokenRefused", "今日发布次数已用完"}}); }, 0, 0, false, false},
        {"token without data", [&] { setUploadSwitches({{"tokenWithoutData", true}}); }, 0, 0, false, false},
        {"upload refused", [&] { setUploadSwitches({{"refuseKeysContaining", {"w20h20"}}}); }, 1, 0, false, false},
        {"upload answer lost",
         [&] { sandbox_->server().setFault("/storage/upload", faultOf(sandbox::Fault::Kind::drop)); }, 1, 1, false,
         false},
        {"success", [] {}, 1, 1, true, true},
        {"reply refused",
         [&] {
             sandbox_->server().router().replace("POST", "/trend/addReply", sandbox::Access::login,
                                                 [](sandbox::Context&) { return sandbox::Reply::fail(400, "该动态已删除"); });
         },
         1, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case arranged before the composer opens, so every case starts
        // from a working server apart from the route replaced in the last one.
        setUploadSwitches(kit::Json::object());
        sandbox_->server().clearFaults();
        auto composer = openComposer(*centre, [](const ATNoticeTrendsModel& n) { return n.type == 0; });
        ASSERT_TRUE(composer);
        // The size matters: the refused upload is chosen by "w20h20" in its key, and this picture
        // is 20 by 20 at scale 1. With another size that case would go through.
        auto picture = std::make_shared<XQTagImageModel>();
        picture->image = kit::Image::withColor(kit::Color::fromHex(0x01C2C3), {20, 20}, 1);
        composer->addTagImages({picture});
        ASSERT_TRUE(kiv_test::tapView(composer->contentTextView()));
        ASSERT_TRUE(kit::testing::typeText("好看"));
        // Arranged once the composer is open and filled, so the fault meets the send and not the
        // steps that lead to it.
        c.arrange();
        KQUtil::clearRecentToasts();
        const size_t uploads = sandbox_->requestLog("/storage/upload").size();
        const size_t files = storedFiles();
        const size_t sent = sandbox_->requestLog("/trend/addReply").size();
        ASSERT_TRUE(kiv_test::tapView(composer->sendButton()));
        // A send ends in one of two ways: the composer drops its sending flag and stays, or it
        // leaves the stack. Waiting for the flag or the pop covers both without knowing which the
        // case expects.
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return !composer->doingSendRely() || top() != composer;
        }));
        answersIn();
        EXPECT_EQ(sandbox_->requestLog("/storage/upload").size(), uploads + c.uploads);
        EXPECT_EQ(storedFiles(), files + c.files);
        EXPECT_EQ(sandbox_->requestLog("/trend/addReply").size(), sent + (c.sent ? 1 : 0));
        EXPECT_FALSE(KQUtil::recentToasts().empty()) << "every end is told";
        EXPECT_EQ(top() != composer, c.pops);
        // After a failure the text and the picture must still be there and the sending flag must
        // be down; with the flag left up, the button would ignore the next tap.
        if (!c.pops) {
            EXPECT_EQ(composer->contentTextView()->text(), "好看");
            EXPECT_EQ(composer->imageModelArray().size(), 1u);
            EXPECT_FALSE(composer->doingSendRely()) << "the member can send again";
        }
        if (std::string(c.what) == "reply refused")
            EXPECT_EQ(KQUtil::recentToasts().back(), "该动态已删除");
        if (std::string(c.what) == "upload refused") {
            // Mended, the retry sends the picture again and the reply goes.
            setUploadSwitches(kit::Json::object());
            // The second tap comes on the same composer with nothing typed or picked again.
            // Uploads grow by two in total, the refused one and the retry, while just one file is
            // kept.
            ASSERT_TRUE(kiv_test::tapView(composer->sendButton()));
            ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog("/trend/addReply").size() > sent; }));
            answersIn();
            EXPECT_EQ(sandbox_->requestLog("/storage/upload").size(), uploads + 2);
            EXPECT_EQ(storedFiles(), files + 1);
            auto images = kit::Json::parse(kit::json::text(requestParams("/trend/addReply").back(), "images"), nullptr,
                                           false);
            ASSERT_TRUE(images.is_array() && images.size() == 1);
            EXPECT_NE(images[0].value("url", "").find("/storage/"), std::string::npos);
        }
        backToCentre();
    }
}

// A send goes on when the member leaves meanwhile: the reply goes once its picture is stored, its
// answer is told on the window, and the screen the member went back to stays.
TEST_F(MessageCenterTest, LeavingDuringASendDoesNotCancelIt)
{
    // Holds the upload at the server, leaves the composer, then lets the upload go on. The order
    // shows that the rest of the send, the reply and its toast, happens after the screen is gone.
    launch();
    auto centre = openCentre(1);
    ASSERT_TRUE(centre);
    auto composer = openComposer(*centre, [](const ATNoticeTrendsModel& n) { return n.type == 0; });
    ASSERT_TRUE(composer);
    auto picture = std::make_shared<XQTagImageModel>();
    picture->image = kit::Image::withColor(kit::Color::fromHex(0xFF4455), {30, 30}, 1);
    composer->addTagImages({picture});
    ASSERT_TRUE(kiv_test::tapView(composer->contentTextView()));
    ASSERT_TRUE(kit::testing::typeText("路上发的"));
    // A closed gate keeps the upload waiting without a time limit of the test's choosing. held()
    // == 1 tells that the request has reached it, so the member is sure to leave during the upload
    // and not before it.
    auto gate = std::make_shared<sandbox::Gate>();
    sandbox_->server().setFault("/storage/upload", sandbox::Fault{.gate = gate});
    const size_t sent = sandbox_->requestLog("/trend/addReply").size();
    KQUtil::clearRecentToasts();
    ASSERT_TRUE(kiv_test::tapView(composer->sendButton()));
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return gate->held() == 1;
    }));
    // Swiped back while the picture is on its way.
    auto window = delegate_->window();
    // The finger covers 0.8 of the window's width, far enough for the swipe to finish and not
    // spring back, as the assertion on the centre confirms.
    kit::testing::edgeSwipe(window, 300, window->bounds().width() * 0.8, 0.3);
    settle();
    ASSERT_EQ(top(), centre);
    // The test's own hold on the composer is dropped too. Kept, it would leave the composer alive
    // and hide a send that depends on its screen.
    composer.reset();
    gate->open();
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return sandbox_->requestLog("/trend/addReply").size() > sent;
    }));
    // Lets the answer to the reply come in. The request in the log does not yet mean the app has
    // heard back, and the toast comes with the answer.
    answersIn();
    EXPECT_EQ(kit::json::text(requestParams("/trend/addReply").back(), "content"), "路上发的");
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "回复成功");
    EXPECT_TRUE(kit::testing::findViewByText("回复成功")) << "told on the window";
    EXPECT_EQ(top(), centre) << "the screen the member went back to stays";
}

// The add slot stands after the last picture (at four: second row, first column; at six: gone); a
// picture tapped opens the viewer, whose delete asks first and then moves the later pictures up.
TEST_F(MessageCenterTest, TheViewerRemovesAPictureAndTheSlotsMoveUp)
{
    launch();
    auto centre = openCentre(1);
    ASSERT_TRUE(centre);
    auto composer = openComposer(*centre, [](const ATNoticeTrendsModel& n) { return n.type == 0; });
    ASSERT_TRUE(composer);
    std::vector<std::shared_ptr<XQTagImageModel>> pictures;
    // Six colours for six pictures, the most a reply takes, so the add slot is seen both present
    // and gone.
    for (uint32_t colour : {0x01C2C3u, 0xFF4455u, 0x5A5F6Du, 0xF5A623u, 0x4A90E2u, 0x7ED321u}) {
        auto picture = std::make_shared<XQTagImageModel>();
        picture->image = kit::Image::withColor(kit::Color::fromHex(colour), {40, 40}, 1);
        pictures.push_back(picture);
    }
    // The side of one square slot, asked of the composer, so the expected frames below hold on
    // whatever width the screen has.
    const double w = composer->imageWidth();
    composer->addTagImages(std::vector<std::shared_ptr<XQTagImageModel>>(pictures.begin(), pictures.begin() + 4));
    ASSERT_TRUE(composer->addImageButton()->superview());
    // Slots run four to a row. The add slot stands at index 4, the number of pictures held: row 4
    // / 4 = 1, column 4 % 4 = 0, so x is 0 and y is one side and one margin.
    EXPECT_EQ(composer->addImageButton()->frame(), (kit::Rect{0, w + XQQuickReplyViewController::kImageMargin, w, w}));
    composer->addTagImages(std::vector<std::shared_ptr<XQTagImageModel>>(pictures.begin() + 4, pictures.end()));
    EXPECT_FALSE(composer->addImageButton()->superview());
    answersIn();

    // The third picture, tapped, then removed in the viewer.
    ASSERT_TRUE(kiv_test::tapView(composer->imageViewArray()[2]));
    answersIn();
    auto viewer = std::dynamic_pointer_cast<XQImagesViewerController>(top());
    ASSERT_TRUE(viewer);
    // Counted from zero, so the third picture is 2.
    EXPECT_EQ(viewer->selectedIndex(), 2);
    // In the viewer opened from the composer this button asks to remove the picture; nothing is
    // dropped before "确定".
    ASSERT_TRUE(kiv_test::tapView(viewer->selectedButton()));
    answersIn();
    ASSERT_TRUE(kit::testing::findViewByText("要移除这张图片吗?"));
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText("确定")));
    answersIn();
    ASSERT_TRUE(kiv_test::tapBackItem(top()));
    answersIn();
    ASSERT_EQ(top(), composer);
    ASSERT_EQ(composer->imageModelArray().size(), 5u);
    // Compares the objects, not their looks: the model that was at index 3 must now be the one at
    // index 2.
    EXPECT_EQ(composer->imageModelArray()[2], pictures[3]) << "the fourth moved into the third slot";
    for (size_t i = 0; i < composer->imageViewArray().size(); ++i)
        EXPECT_EQ(composer->imageViewArray()[i]->isHidden(), i >= 5) << i;
    EXPECT_EQ(composer->imageViewArray()[2]->image(), pictures[3]->image);
    ASSERT_TRUE(composer->addImageButton()->superview()) << "the add slot is back";
    // With five pictures the slot takes index 5, which is row 1 and column 1, so both x and y are
    // one side and one margin.
    EXPECT_EQ(composer->addImageButton()->frame(),
              (kit::Rect{w + XQQuickReplyViewController::kImageMargin, w + XQQuickReplyViewController::kImageMargin, w, w}));

    // Back with only pictures asks before dropping them.
    ASSERT_TRUE(kiv_test::tapBackItem(composer));
    answersIn();
    EXPECT_EQ(kiv_test::takeAlert().message, "退出编辑？");
    // The question alone must not close the composer, so it is still on top after the alert was
    // taken without an answer.
    EXPECT_EQ(top(), composer);
}

TEST_F(MessageCenterTest, FansListsAskTheirKindAndKeepOneMembersPage)
{
    launch();
    struct Case {
        int32_t kind;
        const char* path;
        const char* title;
        std::vector<std::string> keys;
        std::vector<std::string> absent;
    };
    // Kinds 0 and 2 share a path and differ in their title; 3 and 4 share path and title. The key
    // lists show which id is sent: the fans and follow lists go by userId, the likers' lists by
    // trendId and type, and the other id must be absent.
    const std::vector<Case> cases{
        {0, "/notice/fans", "新的粉丝", {"userId"}, {"trendId"}},
        {1, "/users/follow", "关注", {"userId"}, {"trendId"}},
        {2, "/notice/fans", "粉丝", {"userId"}, {"trendId"}},
        {3, "/trend/favList", "喜欢TA的", {"trendId", "type"}, {"userId"}},
        {4, "/trend/favList", "喜欢TA的", {"trendId", "type"}, {"userId"}},
    };
    auto nav = delegate_->rootNavController();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const size_t before = sandbox_->requestLog(c.path).size();
        // Made through the router by its route, as other screens would open it. The cast gives
        // null if the route led to something else.
        auto list = std::dynamic_pointer_cast<XQFansListViewController>(
            ScreenRouter::shared().make(XQFansListRoute{.typeId = c.kind, .userId = c.kind >= 3 ? 2001 : kMember}));
        ASSERT_TRUE(list);
        nav->pushViewController(list, false);
        ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog(c.path).size() > before && !list->isRequestFirstPage(); }));
        answersIn();
        EXPECT_EQ(list->title(), c.title);
        // Compared after the answers are in, so a second request for the same first page would be
        // noticed.
        ASSERT_EQ(sandbox_->requestLog(c.path).size(), before + 1);
        auto params = requestParams(c.path).back();
        for (const auto& key : c.keys)
            EXPECT_TRUE(params.contains(key)) << key;
        for (const auto& key : c.absent)
            EXPECT_FALSE(params.contains(key)) << key;
        auto table = list->tableView();
        // The two fans kinds split new fans from the others into two sections, the rest have a
        // single one. The section count is asked of the list directly, with its own table.
        EXPECT_EQ(list->numberOfSectionsInTableView(*table), c.kind == 0 || c.kind == 2 ? 2 : 1);
        if (c.kind == 2) {
            EXPECT_EQ(list->newFansArray().size(), 1u);
            EXPECT_GE(list->dataSource()->modelArray().size(), 20u);
            // The height comes as an optional value; kind 2 has a new fan, so its first section
            // must give a header of 40.
            EXPECT_EQ(*list->heightForHeaderInSection(*table, 0), 40);
        }
        nav->popViewControllerAnimated(false);
        settle();
    }
    // Member A's cached first page never shows for member B.
    auto a = XQFansListViewController::initWithTypeId(2, kMember);
    nav->pushViewController(a, false);
    ASSERT_TRUE(waitFor([&] { return !a->dataSource()->modelArray().empty() && !a->isRequestFirstPage(); }));
    ASSERT_FALSE(a->dataSource()->modelArray().empty());
    // Kept for the comparison further down, after another member has logged in.
    const std::string aName = a->cacheFileName();
    nav->popViewControllerAnimated(false);
    settle();
    // The second list gets the same kind and the same userId as the first, so a different cache
    // name can come only from who is logged in.
    login(10002);
    auto b = XQFansListViewController::initWithTypeId(2, kMember);
    EXPECT_NE(b->cacheFileName(), aName);
    // This list is neither pushed nor waited for, so rows found in it now could have come only
    // from a cache.
    EXPECT_TRUE(b->dataSource()->modelArray().empty());
}

// On a fan's row: a follow, an unfollow asked first (cancelled, then confirmed), and a follow the
// server refuses, which flips back with the server's words.
TEST_F(MessageCenterTest, AFansRowFollowsUnfollowsOnConfirmationAndFlipsBackWhenRefused)
{
    launch();
    auto nav = delegate_->rootNavController();
    auto list = XQFansListViewController::initWithTypeId(2, kMember);
    nav->pushViewController(list, false);
    ASSERT_TRUE(waitFor([&] { return !list->dataSource()->modelArray().empty() && !list->isRequestFirstPage(); }));
    answersIn();
    auto table = list->tableView();
    table->layoutIfNeeded();
    std::shared_ptr<XQFansListCell> row;
    // Searches the visible rows, as the row has to be on screen for its button to be tapped. The
    // first fan not yet followed is taken, and a row without a model is passed over.
    for (const auto& cell : table->visibleCells()) {
        auto fans = std::dynamic_pointer_cast<XQFansListCell>(cell);
        if (fans && fans->model() && fans->model()->isFollow == 0) {
            row = fans;
            break;
        }
    }
    ASSERT_TRUE(row);
    // Taken before the taps, to compare with the ids in the requests.
    const int64_t fan = row->model()->userInfo.userId;
    // Read at the time of the call, so the same function shows the title before and after a
    // change. A state without a title gives the empty text.
    auto title = [&] {
        return row->followButtonController()->followButtonView()->titleForState(kit::ControlState::normal).value_or("");
    };
    auto tapFollow = [&] {
        // Waits until no request is unfinished, not until the server has logged one: the log fills
        // before the row has its answer, and a check in between would see the row half changed. A
        // tap that only raises a question has nothing in flight.
        EXPECT_TRUE(kiv_test::tapView(row->followButtonController()->followButtonView()));
        // The answer comes over the network: until nothing is in flight.
        EXPECT_TRUE(waitFor([&] {
            runUntilIdle();
            return kit::net::HttpSession::unfinishedTaskCount() == 0;
        }));
        answersIn();
    };
    ASSERT_NE(title().find("加关注"), std::string::npos);

    // Follow: sent for the fan, the row and its record follow.
    size_t sent = sandbox_->requestLog("/users/addFollows").size();
    tapFollow();
    ASSERT_EQ(sandbox_->requestLog("/users/addFollows").size(), sent + 1);
    const kit::Json asked = requestParams("/users/addFollows").back();
    ASSERT_TRUE(asked.contains("userIds"));
    // The id is looked for in the written form of userIds, which works whether the field is a list
    // or a text.
    EXPECT_NE(asked["userIds"].dump().find(std::to_string(fan)), std::string::npos) << asked.dump();
    EXPECT_GT(row->model()->isFollow, 0);
    EXPECT_EQ(title().find("加关注"), std::string::npos) << title();

    // Unfollow asks first: "取消" keeps the follow, "确定" sends it.
    const size_t unfollows = sandbox_->requestLog("/users/delUsersFollows").size();
    // With the fan followed, the same button now asks first, so this tap sends nothing yet and the
    // count taken above must hold until "确定".
    tapFollow();
    ASSERT_TRUE(kit::testing::findViewByText("确定要取消关注吗？"));
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText("取消")));
    answersIn();
    EXPECT_EQ(sandbox_->requestLog("/users/delUsersFollows").size(), unfollows);
    EXPECT_GT(row->model()->isFollow, 0);
    // The question is raised a second time, since "取消" closed the first one without a change.
    tapFollow();
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText("确定")));
    // The server has the request before the row has its answer: until the answer is in.
    EXPECT_TRUE(waitFor([&] {
        runUntilIdle();
        return kit::net::HttpSession::unfinishedTaskCount() == 0;
    }));
    answersIn();
    ASSERT_EQ(sandbox_->requestLog("/users/delUsersFollows").size(), unfollows + 1);
    // Unfollowing names a single userId, where following sends userIds.
    EXPECT_EQ(kit::json::text(requestParams("/users/delUsersFollows").back(), "userId"), std::to_string(fan));
    EXPECT_EQ(row->model()->isFollow, 0);
    EXPECT_NE(title().find("加关注"), std::string::npos);

    // A refused follow flips back and tells the server's reason.
    sandbox_->server().router().replace("POST", "/users/addFollows", sandbox::Access::login, [](sandbox::Context&) {
        return sandbox::Reply::fail(400, "关注人数已达上限");
    });
    // Cleared so that the last toast can be read as the refusal and not one from the follow or
    // unfollow above.
    KQUtil::clearRecentToasts();
    sent = sandbox_->requestLog("/users/addFollows").size();
    tapFollow();
    // The request has to be there: the row goes back to "加关注" because the server refused, not
    // because the tap was ignored.
    ASSERT_EQ(sandbox_->requestLog("/users/addFollows").size(), sent + 1);
    EXPECT_EQ(row->model()->isFollow, 0);
    EXPECT_NE(title().find("加关注"), std::string::npos);
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "关注人数已达上限");
}

// A follow made on a new follower's row stays on the row: scrolled away and back, it still shows.
TEST_F(MessageCenterTest, AFollowOnANewFollowersRowStaysWhenTheRowComesBack)
{
    launch();
    auto centre = openCentre(0);
    ASSERT_TRUE(centre);
    auto notices = centre->noticeController();
    ASSERT_TRUE(waitFor([&] { return !notices->dataSource()->modelArray().empty() && !notices->isRequestFirstPage(); }));
    answersIn();
    auto table = notices->tableView();
    int64_t found = -1;
    for (int64_t row = 0; row < table->numberOfRowsInSection(0) && found < 0; ++row) {
        auto notice = notices->dataSource()->modelArray()[static_cast<size_t>(row)].as<ATUsersNoticeModel>();
        // A notice of type 1 is a new follower, shown by the cell with a follow button; isFollow 0
        // means the member has not followed back, so there is something to tap.
        if (notice && notice->type == 1 && notice->isFollow == 0)
            found = row;
    }
    ASSERT_GE(found, 0) << "the sample has a follower not followed back";
    const auto path = kit::IndexPath::forRow(found, 0);
    // Scrolls, lays out and looks the cell up on every call. The table hands cells on to other
    // rows, so a pointer kept from before the scroll may show a different notice by then.
    auto rowCell = [&] {
        table->scrollToRowAtIndexPath(path, kit::TableViewScrollPosition::middle, false);
        table->window()->layoutIfNeeded();
        return std::dynamic_pointer_cast<XQMessageNoticeFollowCell>(table->cellForRowAtIndexPath(path));
    };
    auto title = [](const std::shared_ptr<XQMessageNoticeFollowCell>& cell) {
        return cell->followButton()->followButtonView()->titleForState(kit::ControlState::normal).value_or("");
    };
    auto cell = rowCell();
    ASSERT_TRUE(cell);
    ASSERT_NE(title(cell).find("加关注"), std::string::npos);
    const size_t sent = sandbox_->requestLog("/users/addFollows").size();
    ASSERT_TRUE(kiv_test::tapView(cell->followButton()->followButtonView()));
    EXPECT_TRUE(waitFor([&] {
        runUntilIdle();
        return kit::net::HttpSession::unfinishedTaskCount() == 0;
    }));
    answersIn();
    ASSERT_EQ(sandbox_->requestLog("/users/addFollows").size(), sent + 1);
    // Away to the end of the list (its cells go to other rows), then back.
    table->scrollToRowAtIndexPath(kit::IndexPath::forRow(table->numberOfRowsInSection(0) - 1, 0),
                                  kit::TableViewScrollPosition::bottom, false);
    // The far rows are let in completely before the way back, so the cells really have served
    // other rows.
    ASSERT_TRUE(kiv_test::waitUntilQuiet());
    // Fetched again and not reused: the title checked below is then what the cell was given from
    // the notice, not what was left on the button by the tap.
    cell = rowCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(title(cell).find("加关注"), std::string::npos) << title(cell);
    // The follow has to be written to the list's own notice, the source from which a returning row
    // is filled.
    EXPECT_GT(notices->dataSource()->modelArray()[static_cast<size_t>(found)].as<ATUsersNoticeModel>()->isFollow, 0);
}

// A fans row opens the member's page, recorded by its section; the follows list records each row
// it hands out; back records each kind's leaving.
TEST_F(MessageCenterTest, FansRowsOpenTheMemberAndRecordTheirEvents)
{
    launch();
    auto nav = delegate_->rootNavController();
    struct Case {
        int32_t kind;
        int64_t section;
        const char* event; // recorded before the member's page
        const char* back;  // "name/value" recorded on leaving; empty: none
    };
    // Kind 2 is tapped in section 1, below its new fans, and kind 0 in section 0, which gives the
    // two different event values. Kinds 1 and 3 record nothing on the tap that is checked here,
    // and kind 3 nothing on leaving either.
    const Case cases[] = {{0, 0, "fansPageAvatar", "message/fansPageBack"},
                          {2, 1, "fansPageFollow", "message/fansPageBack"},
                          {1, 0, "", "followsPage/back"},
                          {3, 0, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Counted before the list exists, because rows are recorded as they are handed out,
        // already during the first layout.
        const size_t cells = eventValues("followsPage").size();
        auto list = std::dynamic_pointer_cast<XQFansListViewController>(ScreenRouter::shared().make(
            XQFansListRoute{.typeId = c.kind, .userId = c.kind == 3 ? 2001 : kMember}));
        ASSERT_TRUE(list);
        const char* listPath = c.kind == 1 ? "/users/follow" : c.kind == 3 ? "/trend/favList" : "/notice/fans";
        const size_t asked = sandbox_->requestLog(listPath).size();
        nav->pushViewController(list, false);
        ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog(listPath).size() > asked && !list->isRequestFirstPage(); }));
        answersIn();
        auto table = list->tableView();
        ASSERT_GT(table->numberOfRowsInSection(c.section), 0);
        // At least, and not exactly, one record per visible row, since the table may ask for the
        // same row more than once.
        if (c.kind == 1)
            EXPECT_GE(eventValues("followsPage").size(), cells + table->visibleCells().size()) << "one per row shown";
        const auto path = kit::IndexPath::forRow(0, c.section);
        auto row = table->cellForRowAtIndexPath(path);
        ASSERT_TRUE(row);
        // Taken after the row is fetched, so the records looked at belong to the tap.
        const size_t from = analyticsRecords("").size();
        // The row's name side, away from the follow button.
        kit::testing::tapAt(row->window(), row->convertPoint({row->bounds().width() * 0.4, row->bounds().height() / 2}, nullptr));
        answersIn();
        EXPECT_EQ(screenName(nav->topViewController()), "XQMyPageViewController");
        if (*c.event)
            EXPECT_TRUE(recordedBeforePage(from, "message", c.event, "XQMyPageViewController"));
        nav->popToViewController(list, false);
        settle();
        // Marks the records before the back item is tapped, so the events of opening the member's
        // page are not taken for the list's leaving.
        const size_t leftFrom = analyticsRecords().size();
        ASSERT_TRUE(kiv_test::tapBackItem(list));
        answersIn();
        std::vector<std::string> leaving;
        auto records = analyticsRecords();
        // Only these two event names are of interest; other records between, such as page ends,
        // are passed over. Name and version_1 are joined, so a fans list gives
        // "message/fansPageBack". The whole collected list is compared, which also catches a
        // leaving recorded twice.
        for (size_t i = leftFrom; i < records.size(); ++i) {
            const std::string name = records[i].value("event", "");
            if (name == "message" || name == "followsPage")
                leaving.push_back(name + "/" +
                                  records[i].value("attributes", kit::Json::object()).value("version_1", ""));
        }
        EXPECT_EQ(leaving, *c.back ? std::vector<std::string>{c.back} : std::vector<std::string>{});
        settle();
    }
}

// --- Pictures ------------------------------------------------------------------------------------------

class MessageCenterShotsTest : public MessageCenterTest,
                               public ::testing::WithParamInterface<kit::Screen::Preset> {};

// Goes once through the centre's pages, a filled composer, the likes page and a fans list, saving
// a picture of each. Few values are checked; the stops must be reached and the pictures loaded.
TEST_P(MessageCenterShotsTest, TheCentreItsComposerAndTheFansList)
{
    // The size is set before launch(), so the first screens are built for it. The fixture's
    // TearDown puts the standard size back.
    kit::Screen::configureMain(GetParam());
    // The width becomes part of each file name, so the runs with different presets do not
    // overwrite one another's pictures.
    const std::string width = std::to_string(static_cast<int>(kit::Screen::mainScreen().bounds().size.width));
    const std::string dir = std::string(MESSAGE_CENTER_SHOTS_DIR) + "/";
    launch();
    auto window = delegate_->window();
    auto shot = [&](const std::string& name) {
        // Waits until the pictures in the window are in, so a shot does not catch their
        // placeholders.
        ASSERT_TRUE(kiv_test::letPicturesArrive(window));
        kit::testing::screenshot(window, dir + name + "-" + width + ".png");
    };
    auto centre = openCentre(0);
    ASSERT_TRUE(centre);
    shot("centre-notices");
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(centre->titleScrollView(), "互动")));
    answersIn();
    shot("centre-replies");
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(centre->titleScrollView(), "私信")));
    answersIn();
    shot("centre-chats");
    // The chats are showing at this point; replyRow, called inside, goes to the replies page
    // first.
    auto composer = openComposer(*centre, [](const ATNoticeTrendsModel& n) { return n.type == 0; });
    ASSERT_TRUE(composer);
    std::vector<std::shared_ptr<XQTagImageModel>> pictures;
    for (uint32_t colour : {0x01C2C3u, 0xFF4455u, 0x5A5F6Du, 0xF5A623u}) {
        auto picture = std::make_shared<XQTagImageModel>();
        picture->image = kit::Image::withColor(kit::Color::fromHex(colour), {60, 60}, 1);
        pictures.push_back(picture);
    }
    // Four pictures fill the first row of slots, so the shot also shows the add slot starting the
    // second one.
    composer->addTagImages(pictures);
    // Typed without tapping the text view, because the composer opens with its focus there.
    ASSERT_TRUE(kit::testing::typeText("同款已入，尺码偏大半码"));
    // A tap on the screen's empty lower part puts the keyboard away.
    kit::testing::tapAt(window, {kit::Screen::mainScreen().bounds().size.width / 2,
                                 kit::Screen::mainScreen().bounds().size.height - 40});
    answersIn();
    // Checked before the shot, since a keyboard still up would cover the lower part of the
    // composer.
    EXPECT_FALSE(composer->contentTextView()->isFirstResponder());
    shot("quick-reply");
    discoverNavigation()->popToRootViewControllerAnimated(false);
    settle();
    // The likes page is a child page: a host places it under the navigation bar, as the centre does.
    auto likes = XQMessageFavViewController::init();
    auto host = kit::create<XQViewController>();
    host->setTitle("喜欢我的");
    host->addChildViewController(likes);
    const double hostWidth = kit::Screen::mainScreen().bounds().size.width;
    // The same placing as in the likes test: under the navigation bar, with the rest of the
    // height.
    likes->view()->setFrame({0, XQTheme::navigationBarHeight, hostWidth,
                             kit::Screen::mainScreen().bounds().size.height - XQTheme::navigationBarHeight});
    host->view()->addSubview(likes->view());
    discoverNavigation()->pushViewController(host, false);
    ASSERT_TRUE(waitFor([&] { return !likes->dataSource()->modelArray().empty() && !likes->isRequestFirstPage(); }));
    answersIn();
    shot("likes");
    discoverNavigation()->popToRootViewControllerAnimated(false);
    settle();
    // The fans list goes onto the discover stack here and not onto the root stack as in its own
    // tests. Its type is not needed, so the router's result is pushed as it is.
    auto fans = ScreenRouter::shared().make(XQFansListRoute{.typeId = 2, .userId = kMember});
    discoverNavigation()->pushViewController(fans, false);
    answersIn();
    shot("fans");
}

// The suite runs once for each of three presets; compact and large are the sizes the other tests
// do not cover.
INSTANTIATE_TEST_SUITE_P(Widths, MessageCenterShotsTest,
                         ::testing::Values(kit::Screen::Preset::compact, kit::Screen::Preset::standard,
                                           kit::Screen::Preset::large));

} // namespace
