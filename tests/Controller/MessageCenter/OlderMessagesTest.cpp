// The older message screens: their row cell, the root's counters and the tab bar's dot.
#include <memory>
#include <string>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/MessageCenter/XQMessageTargets.h"
#include "Controller/MessageCenter/XQMsgListViewControllers.h"
#include "Controller/MessageCenter/XQMsgRootViewController.h"
#include "View/MessageCenter/XQMessageDetailCell.h"
#include "api/AppSettings.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Text.h"
#include "kit/testing/Touch.h"
#include "kit/ui/WebBrowserViewController.h"
#include "ui/XQTableViewController.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"
#include "sandbox/Server.h"
#include "shell/KivAppDelegate.h"
#include "ui/XQTabBarViewController.h"

namespace {

// Drives the older message screens in the running app against the sandbox server, and measures
// their detail row on its own. A test that needs the app calls launch() first, since that fills
// delegate_, whose root navigation controller the screens are pushed on. setCounts() changes only
// the server's store, so a screen shows new counts after its next /notice/list request. The tests
// therefore note the request log's size, trigger the request, and wait for the log to grow before
// reading labels or rows. The row tests refill one cell many times, so a state left over from an
// earlier notice shows up as a failure.
class OlderMessagesTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "older-messages"; }
    void releaseScreens() override { delegate_.reset(); }

    // Logs in and stores the version before the delegate is built, so the launch already finds
    // both. It returns void because the ASSERT macros need that, and a failed one leaves only this
    // method, not the calling test.
    void launch()
    {
        sandbox();
        login(10001);
        // Written before launch() runs the application, so a reader of this key at start-up finds
        // the current version already there.
        kit::UserDefaults::standard().setString(AppSettings::shared().appVersion(), "lastLoadVersion");
        delegate_ = std::static_pointer_cast<KivAppDelegate>(makeAppDelegate());
        kit::Application::sharedApplication().setDelegate(delegate_);
        kit::Application::sharedApplication().launch({});
        ASSERT_TRUE(waitFor([&] { return !delegate_->isRequestInit(); }));
        advance(3.5);
        settle();
    }

    // The parameters follow the order of the root's labels, so setCounts(3, 2, 4, 5) reads back
    // from shownCounts() as "3 2 4 5 ". Other fields of the notice record stay as they are.
    void setCounts(int fans, int official, int fav, int reply)
    {
        sandbox().server().store().update("notice", [&](kit::Json& d) {
            d["counts"]["fansNum"] = fans;
            d["counts"]["officialNum"] = official;
            d["counts"]["trendsFavNum"] = fav;
            d["counts"]["trendsReplyNum"] = reply;
        });
    }

    // Null until launch() has run, and let go in releaseScreens().
    std::shared_ptr<KivAppDelegate> delegate_;
};

// Joins the labels into one string for comparison: a hidden label gives "-", and each entry ends
// in a space, so counts 3, 12, 0, 128 read "3 12 - 128 " with the space at the end.
std::string shownCounts(const XQMsgRootViewController& root)
{
    std::string out;
    for (const auto& label : root.redDotLabels())
        out += (label->isHidden() ? std::string("-") : label->text()) + " ";
    return out;
}

// The steps share one screen and depend on their order, because each answer is weighed against the
// counts held from the step before. Against 3 2 4 5, the answer 1 1 1 1 has no larger number and
// is ignored; in 6 0 1 1 the fans grow from 3 to 6, so the other three are taken over too, though
// they fall.
TEST_F(OlderMessagesTest, TheRootsCountersMoveOnGrowthOnlyAndLightTheTabBar)
{
    launch();
    auto nav = delegate_->rootNavController();
    auto root = XQMsgRootViewController::init();
    struct Step {
        std::array<int, 4> counts; // fans, official, likes, replies
        const char* shown;
        bool dot;
    };
    const Step steps[] = {
        {{3, 2, 4, 5}, "3 2 4 5 ", true},
        {{1, 1, 1, 1}, "3 2 4 5 ", true},   // all dropped: nothing moves
        {{6, 0, 1, 1}, "6 - 1 1 ", true},   // one grew: every counter follows, 0 hides
        {{6, 0, 1, 1}, "6 - 1 1 ", true},
    };
    bool first = true;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.shown);
        setCounts(s.counts[0], s.counts[1], s.counts[2], s.counts[3]);
        // Taken before the trigger, so a larger log proves this step's own request went out. Steps
        // two and four expect the text already on screen and would otherwise pass before anything
        // was asked.
        const size_t asked = sandbox_->requestLog("/notice/list").size();
        // The first request comes from the screen appearing; later steps ask again on the same
        // instance, which keeps the counts it holds.
        if (first)
            nav->pushViewController(root, false);
        else
            root->requestMessage();
        first = false;
        ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog("/notice/list").size() > asked; }));
        EXPECT_TRUE(waitFor([&] {
            runUntilIdle();
            return shownCounts(*root) == s.shown;
        })) << shownCounts(*root);
        // The dot counts as lit when its view is attached to a parent.
        EXPECT_EQ(delegate_->genRedDot()->superview() != nullptr, s.dot);
    }
    // The counts are kept for the next visit.
    EXPECT_EQ(root->noticeListModel().fansNum, 6);
    // The second controller is built after the save and reads the counts back in init(). It is
    // never pushed, so its old counts are still 0 while the current ones are 6.
    root->saveCache();
    auto again = XQMsgRootViewController::init();
    EXPECT_EQ(again->noticeListModel().fansNum, 6);
    EXPECT_EQ(again->oldNoticeListModel().fansNum, 0) << "the counts held when the screen appeared";
}

// The root's four rows open their lists by a tap; in each list a tapped row opens what its notice
// names (a page, the browser on an http(s) address, or nothing).
TEST_F(OlderMessagesTest, TheRootsRowsOpenTheirListsAndTheListsRowsTheirTargets)
{
    launch();
    auto nav = delegate_->rootNavController();
    auto root = XQMsgRootViewController::init();
    nav->pushViewController(root, false);
    // Takes typeid of a reference to the object, which yields the class of the actual screen
    // rather than the declared base. A null screen gives an empty string.
    auto shownName = [&](const std::shared_ptr<kit::ViewController>& screen) -> std::string {
        if (!screen)
            return "";
        const kit::ViewController& shown = *screen;
        return kit::typeName(typeid(shown));
    };
    // Puts a target in the same form as the text built from the screen after the tap: empty for
    // nothing, "browser " plus the address for a web page, otherwise the class name. The two can
    // then be compared as plain strings.
    auto expected = [](const std::optional<XQMessageTarget>& target) {
        if (!target)
            return std::string();
        return target->isWeb() ? "browser " + target->webUrl : target->className;
    };
    struct Case {
        kit::IndexPath path;
        const char* screen;
        const char* title;
        const char* list;
    };
    // forRow takes the row first and the section second, so forRow(1, 0) is the second row of the
    // first section.
    const Case cases[] = {
        {kit::IndexPath::forRow(0, 0), "XQFansListViewController", "新的粉丝", "/notice/fans"},
        {kit::IndexPath::forRow(1, 0), "XQSystemMsgViewController", "官方消息", "/notice/officials"},
        {kit::IndexPath::forRow(0, 1), "XQMsgFavViewController", "喜欢我的", "/notice/trendsFav"},
        {kit::IndexPath::forRow(1, 1), "XQMsgReplyViewController", "评论与@", "/notice/trendsReply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // The root asks for its counts each time it appears and reloads its rows with the answer:
        // a finger down on a row the reload replaces lifts on a row no longer in the table.
        ASSERT_TRUE(kiv_test::waitUntilQuiet());
        // Quiet alone would also hold if the root had sent nothing, so this makes sure its request
        // was really made.
        ASSERT_FALSE(sandbox_->requestLog("/notice/list").empty());
        const size_t asked = sandbox_->requestLog(c.list).size();
        auto table = root->tableView();
        table->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath(c.path);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(cell->window());
        ASSERT_TRUE(kiv_test::tapView(cell));
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return nav->topViewController() != root;
        }));
        settle();
        auto list = std::dynamic_pointer_cast<XQTableViewController>(nav->topViewController());
        ASSERT_TRUE(list) << shownName(nav->topViewController());
        EXPECT_EQ(shownName(list), c.screen);
        EXPECT_EQ(list->title(), c.title);
        // Both conditions are needed: the first-page flag may be down before loading has begun,
        // and a logged request does not yet mean its rows are in.
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return sandbox_->requestLog(c.list).size() > asked && !list->isRequestFirstPage();
        }));
        settle();
        // The fans list is checked only for its class, title and request; the expected targets
        // below are worked out for official and trend notices alone.
        if (std::string(c.screen) != "XQFansListViewController") {
            ASSERT_FALSE(list->dataSource()->modelArray().empty());
            // The first rows, each tapped where a finger would.
            auto rows = list->tableView();
            int opened = 0;
            // The size is read anew on each pass, since scrolling can bring in another page. A
            // list shorter than six rows ends the loop early.
            for (int64_t row = 0; row < 6 && row < static_cast<int64_t>(list->dataSource()->modelArray().size()); ++row) {
                SCOPED_TRACE(row);
                const kit::Object& model = list->dataSource()->modelArray()[static_cast<size_t>(row)];
                std::string want;
                // The model's type picks the rule. Likes and replies share one model type, so for
                // those the screen's name decides which target function applies. A model of
                // neither type leaves want empty, meaning the tap must open nothing. This is
                // settled before the scroll, which may reload the array that model refers into.
                if (auto official = model.as<ATNoticeOfficialsModel>())
                    want = expected(XQMessageTargets::officialTarget(*official));
                else if (auto notice = model.as<ATNoticeTrendsModel>())
                    want = expected(std::string(c.screen) == "XQMsgFavViewController"
                                        ? XQMessageTargets::olderFavTarget(*notice)
                                        : XQMessageTargets::olderReplyTarget(*notice));
                rows->scrollToRowAtIndexPath(kit::IndexPath::forRow(row, 0), kit::TableViewScrollPosition::middle, false);
                // A page the scroll asked for is in (its rows reloaded) before the finger goes down.
                ASSERT_TRUE(kiv_test::waitUntilQuiet());
                rows->window()->layoutIfNeeded();
                auto cell = rows->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
                // A collapsed row has no area to tap, so it is only checked to have no target and
                // then skipped.
                if (!cell || cell->bounds().height() < 1) {
                    EXPECT_EQ(want, "") << "a row without a height opens nothing";
                    continue;
                }
                // The row's text side, away from its avatar.
                kit::testing::tapAt(cell->window(), cell->convertPoint({cell->bounds().width() * 0.5, 15}, nullptr));
                runUntilIdle();
                settle();
                std::string shown;
                // The browser comes up presented inside its own navigation controller, leaving the
                // top of nav unchanged, so the presented screen is looked at before the pushed
                // one. Anything else presented reads "presented" and fails the comparison instead
                // of passing as nothing opened.
                if (auto presented = std::dynamic_pointer_cast<kit::NavigationController>(nav->presentedViewController())) {
                    auto browser = std::dynamic_pointer_cast<kit::WebBrowserViewController>(presented->topViewController());
                    shown = browser ? "browser " + browser->url() : "presented";
                    nav->dismissViewController(false);
                } else if (nav->topViewController() != list) {
                    shown = shownName(nav->topViewController());
                    nav->popToViewController(list, false);
                }
                settle();
                EXPECT_EQ(shown, want);
                opened += want.empty() ? 0 : 1;
            }
            // Without this, a list whose tried rows all lead nowhere would pass without a single
            // screen being opened.
            EXPECT_GT(opened, 0);
        }
        nav->popToViewController(root, false);
        settle();
    }
}

// In the replies and likes lists a writer's avatar opens the member's page, its event recorded
// first; the likes list's rows say what was liked.
TEST_F(OlderMessagesTest, TheListsAvatarsOpenTheWriter)
{
    launch();
    auto nav = delegate_->rootNavController();
    auto root = XQMsgRootViewController::init();
    nav->pushViewController(root, false);
    struct Case {
        kit::IndexPath entry;
        const char* event;
    };
    const Case cases[] = {{kit::IndexPath::forRow(1, 1), "CommentAtPageAvatar"}, {kit::IndexPath::forRow(0, 1), "favMePageAvatar"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        ASSERT_TRUE(kiv_test::waitUntilQuiet());
        root->tableView()->layoutIfNeeded();
        ASSERT_TRUE(kiv_test::tapView(root->tableView()->cellForRowAtIndexPath(c.entry)));
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return nav->topViewController() != root;
        }));
        auto list = std::dynamic_pointer_cast<XQTableViewController>(nav->topViewController());
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitFor([&] { return !list->dataSource()->modelArray().empty() && !list->isRequestFirstPage(); }));
        ASSERT_TRUE(kiv_test::waitUntilQuiet());
        list->tableView()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<XQMessageDetailCell>(list->tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0)));
        ASSERT_TRUE(cell);
        if (std::string(c.event) == "favMePageAvatar") {
            auto notice = list->dataSource()->modelArray()[0].as<ATNoticeTrendsModel>();
            ASSERT_TRUE(notice);
            // A like can belong to a trend or a post, so the row should read as deleted only when
            // both ids are 0. With either id set, type 1 is worded as a trend and other types as a
            // post.
            const bool alive = notice->trendsDetail.trendId != 0 || notice->postsDetail.postsId != 0;
            EXPECT_EQ(cell->favImageView()->isHidden(), !alive);
            EXPECT_EQ(cell->contentLabel()->text(), alive ? (notice->type == 1 ? "    我的动态" : "    我的帖子") : "该动态已删除");
        }
        // The number of records before the tap is also the index of the first one the tap adds:
        // with 12 records already there, the avatar's event must be records[12], ahead of whatever
        // the opened page records.
        const size_t from = analyticsRecords().size();
        ASSERT_TRUE(kiv_test::tapView(cell->headerImageView()));
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return nav->topViewController() != list;
        }));
        settle();
        const kit::ViewController& shown = *nav->topViewController();
        EXPECT_EQ(kit::typeName(typeid(shown)), "XQMyPageViewController");
        auto records = analyticsRecords();
        ASSERT_GT(records.size(), from);
        EXPECT_EQ(records[from].value("event", ""), "message");
        EXPECT_EQ(records[from].value("attributes", kit::Json::object()).value("version_1", ""), c.event);
        nav->popToViewController(root, false);
        settle();
    }
}

// One cell goes through a like of a trend, a like of a post, a reply and a release at each screen
// width, so every fill must also undo what the previous one showed. It works on the cell directly
// and needs no launch().
TEST_F(OlderMessagesTest, TheDetailRowShowsLikesRepliesAndThePostLine)
{
    kiv_test::forEachScreenWidth([&](double) {
        auto cell = XQMessageDetailCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "d");
        auto n = std::make_shared<ATNoticeTrendsModel>();
        n->type = 1;
        // This content makes the row a like. Further down the same type 1 with other content is
        // laid out as a reply, so the type alone does not decide it.
        n->content = "喜欢";
        n->trendsDetail.trendId = 0;
        // The picture has an address, so the hidden image view below is due to the trend's id of 0
        // and not to a lack of pictures.
        n->trendsDetail.images.push_back({});
        n->trendsDetail.images.back().url = "http://p.test/1.jpg";
        cell->fillModel(kit::Object(n));
        EXPECT_EQ(cell->contentLabel()->text(), "    我的动态");
        EXPECT_FALSE(cell->favImageView()->isHidden());
        EXPECT_TRUE(cell->rightImageView()->isHidden()) << "a trend of id 0 has no picture";
        n->type = 16;
        n->postsDetail.content = "帖子正文";
        cell->fillModel(kit::Object(n));
        EXPECT_EQ(cell->contentLabel()->text(), "    我的帖子");
        EXPECT_FALSE(cell->topicLabel()->isHidden());
        cell->layoutIfNeeded();
        // Read after layout, while the post's line is visible, to be compared with the reply's
        // layout, where that line is hidden and the time must move up.
        const double timeUnderPost = cell->timeLabel()->frame().minY();
        n->type = 1;
        // The tag should vanish and its inner text stay, while the mentioned names go in front in
        // reverse order: A then B in the list gives "@B @A hi!".
        n->content = "hi<a color=\"FF0000\">!</a>";
        n->atUserIds.resize(2);
        n->atUserIds[0].userName = "A";
        n->atUserIds[1].userName = "B";
        cell->fillModel(kit::Object(n));
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->contentLabel()->text(), "@B @A hi!");
        EXPECT_TRUE(cell->topicLabel()->isHidden());
        EXPECT_TRUE(cell->favImageView()->isHidden());
        EXPECT_LT(cell->timeLabel()->frame().minY(), timeUnderPost) << "the time follows the text again";
        n->type = 5;
        cell->fillModel(kit::Object(n));
        EXPECT_TRUE(cell->rightImageView()->isHidden()) << "a release without pictures";
    });
}

class OlderRootShotsTest : public OlderMessagesTest, public ::testing::WithParamInterface<kit::Screen::Preset> {
protected:
    // The main screen's preset is global, so it is put back to standard here; otherwise the last
    // width would carry over into tests that run later.
    void TearDown() override
    {
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        OlderMessagesTest::TearDown();
    }
};

TEST_P(OlderRootShotsTest, TheRootWithItsCounters)
{
    // Set before launch() so that the window is created at this size. The width read back goes
    // into the file name, which keeps the presets from overwriting each other's picture.
    kit::Screen::configureMain(GetParam());
    const int width = static_cast<int>(kit::Screen::mainScreen().bounds().size.width);
    launch();
    // Stored before the root is pushed, so its first request already returns them. They cover one,
    // two and three digits as well as a hidden zero.
    setCounts(3, 12, 0, 128);
    auto nav = delegate_->rootNavController();
    auto root = XQMsgRootViewController::init();
    nav->pushViewController(root, false);
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return shownCounts(*root) == "3 12 - 128 ";
    })) << shownCounts(*root);
    auto window = delegate_->window();
    // Waits for the pictures first, so the screenshot does not catch rows still without them.
    ASSERT_TRUE(kiv_test::letPicturesArrive(window));
    EXPECT_TRUE(kit::testing::screenshot(
        window, std::string(MESSAGE_CENTER_SHOTS_DIR) + "/older-root-" + std::to_string(width) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Widths, OlderRootShotsTest,
                         ::testing::Values(kit::Screen::Preset::compact, kit::Screen::Preset::standard,
                                           kit::Screen::Preset::large));

} // namespace
namespace {

// The sizing row measured again and again (as a list measures each new notice on one prototype)
// gives each kind its height every time, whatever kind it measured before.
TEST(OlderMessageRows, TheSizingRowMeasuresEveryNoticeAlike)
{
    // A single cell serves all the measurements; a new one for each notice could not reveal a
    // leftover from the notice before.
    auto cell = XQMessageDetailCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQMessageDetailCellHeight");
    // Every notice carries post text, even those of type 1, so the extra height of a post's row
    // must come from its type and not from the text merely being there.
    auto notice = [](int32_t type, const std::string& content) {
        auto n = std::make_shared<ATNoticeTrendsModel>();
        n->type = type;
        n->content = content;
        n->userInfo.userName = "潮流小鹿";
        n->formatTime = "2016-07-12 10:00";
        n->postsDetail.content = "帖子正文";
        return n;
    };
    // Fixes the content view at 375 wide and asks for the smallest height that satisfies its
    // constraints; the 0 is a target to shrink towards, not a limit.
    auto measure = [&](const std::shared_ptr<ATNoticeTrendsModel>& n) {
        cell->fillModelForHeight(kit::Object(n));
        auto content = cell->contentView();
        auto frame = content->frame();
        frame.size.width = 375;
        content->setFrame(frame);
        return kit::AutoLayout::systemLayoutSizeFittingSize(*content, kit::Size{375, 0}, kit::layoutPriorityRequired).height;
    };
    // The order repeats a kind and also switches between kinds, including from a post back to a
    // like, where a post line left visible would make the row too tall.
    const std::vector<std::shared_ptr<ATNoticeTrendsModel>> notices{
        notice(1, "喜欢"), notice(1, "喜欢"), notice(1, "同款已入"), notice(16, "喜欢"), notice(16, "喜欢"), notice(1, "喜欢")};
    // The whole first round ends before the second begins, so each notice is measured again after
    // the cell has held every kind.
    std::vector<double> first;
    for (const auto& n : notices)
        first.push_back(measure(n));
    for (size_t i = 0; i < notices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(first[i], 60);
        EXPECT_DOUBLE_EQ(measure(notices[i]), first[i]) << "measured again";
    }
    EXPECT_DOUBLE_EQ(first[0], first[1]);
    EXPECT_GT(first[3], first[0]) << "a post's line adds to a like";
}

} // namespace
