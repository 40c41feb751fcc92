/*
 * Drives the dot service with notices of counts and checks which red dots light, stay lit or go
 * out. A single dot follows the newest count, while a parent dot lights only when a child's count
 * exceeds the one in the previous notice, so the order of notices within a test decides its
 * result. Some tests hand notices to refreshNotice directly; others let answered requests bring
 * them through the listener installed in SetUp. The tests work on one shared service instance, and
 * a relaunch is played by dropping the memory tier and resetting that instance.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/AppFixture.h"
#include "ui/XQRootNavViewController.h"
#include "ui/XQTabBarViewController.h"
#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "sandbox/InProcess.h"
#include "sandbox/Router.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/View.h"
#include "sandbox/Store.h"

#include "Controller/Base/XQDotService.h"
#include "api/client/ATInitModel.h"
#include "api/users/ATUsersModel.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/RZAutoCodingWarp.h"
#include "core/TQRpcClient.h"
#include "core/XQDefaultModel.h"
#include "core/XQServerUrl.h"
#include "shell/KivAppDelegate.h"

namespace {

using Keys = std::vector<std::string>;
const Keys kDiscoverKeys{"officialNum", "trendsReplyNum", "trendsFavNum", "XQLeanCloudKey_chatParentDotNum",
                         "identifyNum"};

// A fresh app home per test and a service that starts as at a fresh launch.
class DotServiceTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "dots"; }
    void SetUp() override
    {
        AppTest::SetUp();
        XQDotService::listenToRequestClient(); // as the program has it do at launch
    }
    void TearDown() override
    {
        // The notice handler and the environment variable belong to the process, not to the
        // fixture, so both are undone here before the base teardown and the next test starts
        // without them.
        TQRpcClient::setNoticeHandler(nullptr);
        ::unsetenv("KIV_APP_VERSION");
        AppTest::TearDown();
    }

    static XQDotService& dots() { return XQDotService::sharedInstance(); }

    // Installed version and the configuration's latest one.
    static void versions(const std::string& installed, const std::string& latest)
    {
        ::setenv("KIV_APP_VERSION", installed.c_str(), 1);
        // The reload has to follow setenv, because tests change the installed version several
        // times within one process.
        AppSettings::reload();
        auto config = std::make_shared<ATInitModel>();
        config->iosVersion = latest;
        XQDefaultModel::sharedInstance().setIniModel(config);
    }

    // Changes only the sandbox's stored counts. No dot moves until fetchNotices brings them to the
    // service in an answer.
    void setServerCount(const std::string& key, int64_t count)
    {
        sandbox().server().store().update("notice", [&](kit::Json& doc) { doc["counts"][key] = count; });
    }

    // One answered request of the signed-in member; its "notice" reaches the service first.
    void fetchNotices()
    {
        bool done = false;
        // The callback only marks the end of the request and ignores its arguments, as the counts
        // reach the service through the notice handler.
        TQRpcClient::requestWithGet(
            "/notice/list", nullptr, "ATNoticeListResult",
            [&](kit::Object, std::optional<kit::Error>, std::shared_ptr<const kit::Json>) { done = true; });
        // A failed ASSERT leaves only this helper. The calling test goes on to its own checks.
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, 180));
    }
};

// Null counts as not shown, so a registration's result can be passed in without a check of its
// own.
bool shown(const std::shared_ptr<kit::View>& dot)
{
    return dot && !dot->isHidden();
}

// The dots the screens register, with their names in the table below.
struct Board {
    // Owns the views for the length of the test, since no superview holds them.
    std::map<std::string, std::shared_ptr<kit::View>> dots;

    explicit Board(XQDotService& service)
    {
        // The children overlap on purpose: officialNum has a single dot and also belongs to
        // tabDiscover and entryNotices, so one count can move three dots, each by its own rule.
        dots["official"] = service.registerDot("officialNum", 8);
        dots["reply"] = service.registerDot("trendsReplyNum", 8);
        dots["tabDiscover"] = service.registerParentDot(kDiscoverKeys, 10);
        dots["tabForum"] = service.registerParentDot({"forumNum"}, 10);
        dots["entryNotices"] = service.registerParentDot({"officialNum"}, 7);
        dots["entryInteractions"] = service.registerParentDot({"trendsReplyNum", "trendsFavNum"}, 7);
        dots["chatDotNum"] = service.registerChatDot("chatDotNum");
        dots["chatInner"] = service.chatInnerDot();
    }
    std::map<std::string, bool> state() const
    {
        std::map<std::string, bool> out;
        for (const auto& [name, dot] : dots)
            out[name] = shown(dot);
        return out;
    }
};

// Starts with each name dark, so a step lists just the lit ones. Whole maps are compared, which
// means a dot lit by mistake fails as surely as a missing one, and so does a misspelt name,
// because it adds an extra key. The names must match those in Board.
std::map<std::string, bool> expect(std::initializer_list<std::string> lit)
{
    std::map<std::string, bool> out;
    for (const char* name : {"official", "reply", "tabDiscover", "tabForum", "entryNotices", "entryInteractions",
                             "chatDotNum", "chatInner"})
        out[name] = false;
    for (const auto& name : lit)
        out[name] = true;
    return out;
}

TEST_F(DotServiceTest, RulesOfSingleParentAndChatDots)
{
    auto& s = dots();
    Board board(s);
    // The inner lambda copies the counts because it runs only after the whole table is built, when
    // the parameter is long gone.
    auto notice = [&](kit::Json counts) { return [&s, counts] { s.refreshNotice(std::optional<kit::Json>(counts)); }; };
    struct Step {
        const char* what;
        std::function<void()> action;
        std::map<std::string, bool> lit;
    };
    // The steps form one story on one board, each starting from the dots and the stored notice the
    // step before left. For example, officialNum 2 has no predecessor and lights only its single;
    // 3 then exceeds 2 and lights both parents. Inserting, removing or moving a step changes what
    // later steps should expect.
    const std::vector<Step> steps = {
        {"nothing registered shows at first", [] {}, expect({})},
        {"no stored notice: singles follow, no parent lights", notice({{"officialNum", 2}}), expect({"official"})},
        {"a growing child lights every parent that has it", notice({{"officialNum", 3}}),
         expect({"official", "tabDiscover", "entryNotices"})},
        {"a count of 0 hides the single, parents stay lit", notice({{"officialNum", 0}}),
         expect({"tabDiscover", "entryNotices"})},
        {"screens put parents out",
         [&] {
             s.hiddenParentDot(kDiscoverKeys);
             s.hiddenParentDot({"officialNum"});
         },
         expect({})},
        {"a child the previous notice lacked lights nothing", notice({{"officialNum", 0}, {"trendsReplyNum", 4}}),
         expect({"reply"})},
        {"an equal count lights nothing", notice({{"officialNum", 0}, {"trendsReplyNum", 4}}), expect({"reply"})},
        {"a falling count lights nothing, a negative one hides", notice({{"officialNum", 0}, {"trendsReplyNum", -1}}),
         expect({})},
        {"growth from a negative count lights; a single shows from 1 up", notice({{"trendsReplyNum", 1}}),
         expect({"reply", "tabDiscover", "entryInteractions"})},
        {"put out, then focused: focus changes no dot at once",
         [&] {
             // The previous step raised trendsReplyNum from -1 to 1 and lit two parents. Both go
             // out first, so that the board shows the focus call itself changing nothing.
             s.hiddenParentDot(kDiscoverKeys);
             s.hiddenParentDot({"trendsReplyNum", "trendsFavNum"});
             // This flag stays on for the next two steps. When trendsReplyNum goes from 1 to 2,
             // entryInteractions lights but tabDiscover does not, and the private message passes
             // the tab over too, although its list holds a chat key.
             s.focusParentDot(kDiscoverKeys, true);
         },
         expect({"reply"})},
        {"a focused parent stays dark on growth; a key the notice lacks keeps its single",
         notice({{"trendsReplyNum", 2}}), expect({"reply", "entryInteractions"})},
        {"a private message lights chat parents, not the focused tab", [&] { s.refreshChatUnreadNum(); },
         expect({"reply", "entryInteractions", "chatDotNum", "chatInner"})},
        {"chat dots go out by key",
         [&] {
             // The inner chat dot is put out under its own key, so hiding chatDotNum alone would
             // leave it lit.
             s.hiddenChatDot("chatDotNum");
             s.hiddenChatDot(XQChatInnerDotKey);
             s.hiddenParentDot({"trendsReplyNum", "trendsFavNum"});
         },
         expect({"reply"})},
        {"the private-chat page on screen keeps its own dot dark",
         [&] {
             // Releasing the tab's focus lets the next message light it again through its chat
             // child.
             s.focusParentDot(kDiscoverKeys, false);
             // The focus key of the inner dot is the chat prefix followed by the dot's key. With
             // it set, the message lights chatDotNum and the tab but leaves chatInner dark.
             s.focusParentDot({std::string(XQLeanCloudKey) + XQChatInnerDotKey}, true);
             s.refreshChatUnreadNum();
         },
         expect({"reply", "tabDiscover", "chatDotNum"})},
        {"no notice in an answer keeps singles and stores an empty notice",
         [&] {
             s.hiddenParentDot(kDiscoverKeys);
             s.hiddenChatDot("chatDotNum");
             // From here on the previous notice is empty, no longer the one with trendsReplyNum 2.
             // The 9 that follows therefore finds nothing to compare with and lights no parent,
             // and only forumNum, going from 1 to 2 one step later, does.
             s.refreshNotice(std::nullopt);
         },
         expect({"reply"})},
        {"so the next growth lights nothing", notice({{"trendsReplyNum", 9}, {"forumNum", 1}}), expect({"reply"})},
        {"the forum dot lights on its own child", notice({{"trendsReplyNum", 9}, {"forumNum", 2}}),
         expect({"reply", "tabForum"})},
        {"a notice that is not a dictionary counts as empty", notice(kit::Json::array({1, 2})),
         expect({"reply", "tabForum"})},
        {"entries that are not integers (nor their decimal text) are left out",
         notice({{"trendsReplyNum", "五"}, {"officialNum", 1.5}, {"forumNum", true}}), expect({"reply", "tabForum"})},
    };
    for (const auto& step : steps) {
        step.action();
        EXPECT_EQ(board.state(), step.lit) << step.what;
    }
    // The last step's three values are all dropped: a non-decimal text, a fraction and a boolean.
    // What remains is an empty dictionary, which is not the same as having no stored notice.
    EXPECT_EQ(s.lastNoticeDict(), XQDotService::NoticeDict{});
}

TEST_F(DotServiceTest, DotsAreRoundRedAndReplacedByLaterRegistrations)
{
    auto& s = dots();
    auto dot = s.registerDot("forumNum", 10);
    EXPECT_EQ(dot->frame(), (kit::Rect{0, 0, 10, 10}));
    // Half of the side of 10, which turns the square into a circle.
    EXPECT_DOUBLE_EQ(dot->layer().cornerRadius(), 5);
    EXPECT_TRUE(dot->clipsToBounds());
    EXPECT_EQ(dot->backgroundColor(), kit::Color::fromRGB255(255, 68, 85));
    EXPECT_TRUE(dot->isHidden());
    EXPECT_EQ(s.chatInnerDot()->frame(), (kit::Rect{0, 0, 10, 10}));
    // The service only makes the view; placing it is left to whoever registered it.
    EXPECT_FALSE(dot->superview());

    // A second registration of the key takes over; the first view, while someone holds it (a
    // second message centre over the first), follows the key's counts too.
    auto second = s.registerDot("forumNum", 10);
    s.refreshNotice(std::optional<kit::Json>(kit::Json{{"forumNum", 3}}));
    EXPECT_FALSE(dot->isHidden());
    EXPECT_FALSE(second->isHidden());
    s.refreshNotice(std::optional<kit::Json>(kit::Json{{"forumNum", 0}}));
    EXPECT_TRUE(dot->isHidden());
    EXPECT_TRUE(second->isHidden());

    // Child lists that join to the same text share one parent entry; the later one wins.
    auto first = s.registerParentDot({"ab", "c"}, 7);
    auto later = s.registerParentDot({"a", "bc"}, 7);
    EXPECT_EQ(s.keysAndCommKeysDict().at("abc"), (Keys{"a", "bc"}));
    // This notice only supplies the earlier counts. The next one raises both a and ab, so either
    // child list would light its dot, but the shared entry now holds the later list and view.
    // Unlike the replaced single dot above, the replaced parent stays dark.
    s.refreshNotice(std::optional<kit::Json>(kit::Json{{"a", 1}, {"ab", 1}}));
    s.refreshNotice(std::optional<kit::Json>(kit::Json{{"a", 2}, {"ab", 2}}));
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(later->isHidden());
    // Hiding what was never registered does nothing; a focus flag waits for its registration.
    s.hiddenParentDot({"never"});
    s.focusParentDot({"x"}, true);
    auto focused = s.registerParentDot({"x"}, 7);
    // Two notices are needed, as the first gives x nothing to grow from. Going from 1 to 2 would
    // light the dot if the early focus flag had been lost.
    s.refreshNotice(std::optional<kit::Json>(kit::Json{{"x", 1}}));
    s.refreshNotice(std::optional<kit::Json>(kit::Json{{"x", 2}}));
    EXPECT_TRUE(focused->isHidden());
    s.setUnreadChatMsg(4);
    s.hiddenChatDot("never");
    // Hiding any chat dot resets the unread count, even under a key that was never registered.
    EXPECT_EQ(s.unreadChatMsg(), 0);
}

// Counts come as numbers or as decimal text; anything else leaves the dot as it was.
TEST_F(DotServiceTest, NoticeCountsSentAsTextAreRead)
{
    auto& s = dots();
    auto dot = s.registerDot("forumNum", 10);
    struct Case {
        kit::Json count;
        bool hidden;
    };
    // The order matters, because an unreadable value keeps the state of the case before it:
    // "12abc" and the empty text follow 7 and stay visible, while "x" follows "-1" and stays
    // hidden.
    const std::vector<Case> cases = {
        {"3", false}, {"0", true}, {7, false}, {"12abc", false}, {"", false}, {0, true}, {"-1", true}, {"x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count.dump());
        s.refreshNotice(std::optional<kit::Json>(kit::Json{{"forumNum", c.count}}));
        EXPECT_EQ(dot->isHidden(), c.hidden);
    }
}

TEST_F(DotServiceTest, UpdateDotsCompareVersionsByComponentAndRememberTheVisitPerVersion)
{
    struct Case {
        const char* installed;
        const char* latest;
        bool shows;
    };
    // Components compare as numbers and missing ones count as 0, so 2.3 equals 2.3.0 but is older
    // than 2.3.0.1. With an empty latest version there is nothing newer to announce.
    const Case cases[] = {
        {"2.9", "2.10", true}, // "2.10" is newer than "2.9"
        {"2.10", "2.9", false},   {"2.3.1", "2.3.1", false}, {"2.3", "2.3.0", false},
        {"2.3", "2.3.0.1", true}, {"1.9.9", "2.0", true},    {"3.0", "", false},
    };
    for (const auto& c : cases) {
        versions(c.installed, c.latest);
        // No visit has been recorded for root_tab yet, so the version comparison alone decides in
        // this loop.
        EXPECT_EQ(shown(dots().registerUpdateVersion("root_tab", 10)), c.shows) << c.installed << " vs " << c.latest;
    }

    versions("2.3.1", "2.4");
    auto dot = dots().registerUpdateVersion("root_tab", 10);
    EXPECT_TRUE(shown(dot));
    EXPECT_EQ(dot->frame(), (kit::Rect{0, 0, 10, 10}));
    dots().hiddenUpdateVersion("root_tab");
    EXPECT_FALSE(shown(dot));
    // The key joins a fixed prefix, the place and the installed version. After an update to 2.3.2
    // the lookup uses a different key, finds no flag and the dot may show again. The latest
    // version is no part of the key.
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("XQVersionUpdateKeyroot_tab2.3.1"), "_");
    EXPECT_FALSE(shown(dots().registerUpdateVersion("root_tab", 10)));
    // Another place keeps its own flag.
    EXPECT_TRUE(shown(dots().registerUpdateVersion("MineViewControllerNewVersionDot", 10)));
    // A new installed version that is still not the latest shows the dot again.
    versions("2.3.2", "2.4");
    EXPECT_TRUE(shown(dots().registerUpdateVersion("root_tab", 10)));
    // Putting out a key nobody registered still writes its flag.
    dots().hiddenUpdateVersion("SettingControllerNewVersionDot");
    EXPECT_TRUE(kit::UserDefaults::standard().hasKey("XQVersionUpdateKeySettingControllerNewVersionDot2.3.2"));
}

TEST_F(DotServiceTest, LastNoticeIsSavedOnResignActiveAndComparedAtTheNextLaunch)
{
    dots().refreshNotice(std::optional<kit::Json>(kit::Json{{"officialNum", 2}}));
    kit::NotificationCenter::defaultCenter().post(kit::kApplicationWillResignActiveNotification);
    // A notice after the last save is lost with the process.
    dots().refreshNotice(std::optional<kit::Json>(kit::Json{{"officialNum", 7}}));

    // The memory tier has to go together with the service, so that the next read comes from what
    // was saved and not from the model still held in memory.
    RZAutoCodingWarp::dropMemoryTier();
    XQDotService::resetForTesting(); // the next launch
    EXPECT_EQ(dots().lastNoticeDict(), (XQDotService::NoticeDict{{"officialNum", 2}}));
    auto parent = dots().registerParentDot({"officialNum"}, 7);
    // 3 lies between the saved 2 and the lost 7, so the parent can light only if the saved notice
    // is the one compared.
    dots().refreshNotice(std::optional<kit::Json>(kit::Json{{"officialNum", 3}}));
    EXPECT_TRUE(shown(parent));

    // A stored entry that is not a map of integers reads as none: nothing lights on it.
    dots().dataSourceWarp()->modelDict()["lastNoticeDict"] = kit::Object(kit::Json{{"officialNum", "二"}});
    dots().saveLastModel();
    RZAutoCodingWarp::dropMemoryTier();
    XQDotService::resetForTesting();
    // An unreadable entry gives no value at all, unlike an answer without counts, which stores an
    // empty dictionary.
    EXPECT_FALSE(dots().lastNoticeDict().has_value());
    parent = dots().registerParentDot({"officialNum"}, 7);
    dots().refreshNotice(std::optional<kit::Json>(kit::Json{{"officialNum", 9}}));
    EXPECT_FALSE(shown(parent));
    dots().setLastNoticeDict(std::nullopt);
    // Setting no value removes the entry from the model instead of leaving an empty one behind.
    EXPECT_FALSE(dots().dataSourceWarp()->modelDict().contains("lastNoticeDict"));
}

// The tab bar's dots against the sandbox's own notice counts (sample data: officialNum 2,
// forumNum 2, ...).
TEST_F(DotServiceTest, TabBarDotsFollowTheSandboxNoticeCounts)
{
    // Set before the delegate builds the tab bar, because the update dot is decided when it is
    // registered.
    versions("9.9", "1.0"); // installed version is the latest: no update dot
    login(10001);
    auto delegate = std::make_shared<KivAppDelegate>();
    auto tabs = delegate->tabbarController();
    auto bar = tabs->tabBar();
    // The bar has four tabs of equal width, so the middle of tab 1 is at 1.5 widths and that of
    // tab 3 at 3.5. Each dot starts 8 to the right of its middle; the forum and update dots share
    // one place.
    double w = kit::Screen::mainScreen().bounds().width() / 4;
    // The dots are looked up by key, and at() throws if the tab bar has not registered them. A
    // list with one child has that child's name as its combined key, as with forumNum below.
    auto discover = dots().commonKeysDotViewDict().at(XQDotService::combinedKey(kDiscoverKeys));
    auto forum = dots().commonKeysDotViewDict().at("forumNum");
    auto update = dots().commonKeysDotViewDict().at("XQVersionUpdateKeyroot_tab");
    for (const auto& dot : {discover, forum, update})
        EXPECT_EQ(dot->superview(), bar);
    EXPECT_EQ(discover->frame(), (kit::Rect{1.5 * w + 8, 8, 10, 10}));
    EXPECT_EQ(forum->frame(), (kit::Rect{3.5 * w + 8, 8, 10, 10}));
    EXPECT_EQ(update->frame(), (kit::Rect{3.5 * w + 8, 8, 10, 10}));
    auto official = dots().registerDot("officialNum", 8);

    fetchNotices(); // the first notice: singles follow, nothing to compare against
    EXPECT_TRUE(shown(official));
    EXPECT_FALSE(shown(discover));
    EXPECT_FALSE(shown(forum));

    setServerCount("officialNum", 3);
    setServerCount("forumNum", 5);
    fetchNotices();
    EXPECT_TRUE(shown(discover));
    EXPECT_TRUE(shown(forum));

    // The index moves first, because the delegate is handed the controller that is selected by
    // then.
    auto select = [&](size_t index) {
        tabs->setSelectedIndex(index);
        delegate->didSelectViewController(*tabs, *tabs->selectedViewController());
    };
    select(1); // discover: put out and focused
    EXPECT_FALSE(shown(discover));
    EXPECT_TRUE(dots().commKeyFocusDict().at(XQDotService::combinedKey(kDiscoverKeys)));
    setServerCount("trendsReplyNum", 6);
    fetchNotices();
    // A grown child and a private message would each light the tab, so both are tried while it has
    // focus.
    dots().refreshChatUnreadNum();
    EXPECT_FALSE(shown(discover));

    select(3); // me: forum dot out, update place visited
    EXPECT_FALSE(shown(forum));
    EXPECT_TRUE(kit::UserDefaults::standard().hasKey("XQVersionUpdateKeyroot_tab9.9"));
    EXPECT_FALSE(dots().commKeyFocusDict().at(XQDotService::combinedKey(kDiscoverKeys)));
    // Focus has left the discover tab, so growth in one of its children lights it again.
    setServerCount("trendsFavNum", 5);
    fetchNotices();
    EXPECT_TRUE(shown(discover));

    setServerCount("officialNum", 0);
    fetchNotices();
    EXPECT_FALSE(shown(official));
    // Setting one count leaves the others in the store, so the newest notice still carries the 5
    // set earlier.
    EXPECT_EQ(dots().lastNoticeDict()->at("trendsFavNum"), 5);
}

TEST_F(DotServiceTest, AnswersToAGuestCarryNoNotice)
{
    // The sandbox is used without a login, so the request goes out as a guest's.
    sandbox();
    auto single = dots().registerDot("officialNum", 8);
    bool done = false;
    TQRpcClient::requestWithGet("/client/init", nullptr, "ATClientInitResult",
                                [&](kit::Object, std::optional<kit::Error>, std::shared_ptr<const kit::Json> json) {
                                    // Set before the assertion, which leaves only this callback
                                    // when it fails; otherwise the wait below would run to its
                                    // limit.
                                    done = true;
                                    ASSERT_TRUE(json);
                                    EXPECT_FALSE(json->contains("notice"));
                                });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, 180));
    EXPECT_FALSE(shown(single));
    // An answer without a notice still replaces the stored one with an empty dictionary.
    EXPECT_EQ(dots().lastNoticeDict(), XQDotService::NoticeDict{});
}

// The request client's notice counts, as any answer brings them: numbers are kept, other values
// dropped, and an answer without counts refreshes with none.
TEST_F(DotServiceTest, RequestClientNoticesRefreshTheService)
{
    auto& server = sandbox().server();
    server.router().get("/test/notice", sandbox::Access::signed_, [](sandbox::Context&) {
        return sandbox::Reply::ok("").withNotice({{"reply", 3}, {"fav", "x"}, {"fans", 1}});
    });
    auto reply = dots().registerDot("reply", 8);
    bool done = false;
    TQRpcClient::requestWithGet(
        "/test/notice", nullptr, "ATClientAccuseResult",
        [&](kit::Object, std::optional<kit::Error>, std::shared_ptr<const kit::Json>) { done = true; });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, 180));
    EXPECT_EQ(dots().lastNoticeDict(), (XQDotService::NoticeDict{{"reply", 3}, {"fans", 1}}));
    EXPECT_TRUE(shown(reply));
    // Must be cleared before it is used again, or the second wait would end before its answer
    // arrives.
    done = false;
    TQRpcClient::requestWithGet(
        "/client/init", nullptr, "ATClientInitResult",
        [&](kit::Object, std::optional<kit::Error>, std::shared_ptr<const kit::Json>) { done = true; });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, 180));
    EXPECT_EQ(dots().lastNoticeDict(), XQDotService::NoticeDict{});
    EXPECT_TRUE(shown(reply)) << "a notice without the key leaves its dot";
}

} // namespace
