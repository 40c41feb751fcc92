// The self-contained landscape live room, presented over the running program with a room detail
// the sandbox answered: its ban at load (the portrait room's record of the same host, 1800 s),
// the real full-screen gift layer, the room-level messages, the orientation and the written line.
#include <string>
#include <vector>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Gift/XQGiftViewController.h"
#include "Controller/Live/XQLiveRoomFullscreenViewController.h"
#include "api/room/ATRoomDetailFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Date.h"
#include "kit/testing/Touch.h"
#include "kit/testing/TypeText.h"
#include "core/KQUtilToast.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"

namespace {

using live_test::LiveTest;

// Loads or presents the landscape room with a detail fetched from the sandbox, then checks how the
// screen, its gift layer and its header react to a stored ban, to touches and typing, and to room
// messages. The ban travels through a saved record: storeBan writes it and the screen reads it
// while loading, so it must be called before the screen is made. Afterwards delivered messages
// move the room's mode and the viewer's right to speak, and the gift layer and header must follow.
// The fixture's screen_ holds the current screen for the helpers, and each test or case drops it
// to start afresh.
constexpr int64_t kRoom = 9001;     // on air, 10002 consulting the host
// Also forms the name of the record that carries the ban, in storeBan and in the last test's
// check.
constexpr int64_t kHostKol = 9101;  // its host's kol record
constexpr int32_t kHost = 10006;

class LiveFullscreenRoomTest : public LiveTest {
protected:
    // Dismisses before dropping the reference, and lets the program settle before leaving the live
    // room and running the base teardown. The dismissal is conditional because some tests only
    // load the screen, or end with it already gone.
    void TearDown() override
    {
        if (screen_ && nav()->presentedViewController())
            nav()->dismissViewController(false);
        screen_.reset();
        settle();
        XQIMManager::shareInstance().quitLiveRoom();
        LiveTest::TearDown();
    }

    // Turns the facade's callback into a plain return value by running the program until the
    // answer arrives. On a timeout or an empty answer it records a failure and returns a default
    // model, so callers never dereference null.
    ATRoomDetailModel roomDetail(int64_t roomId)
    {
        std::shared_ptr<ATRoomDetailResult> answer;
        bool done = false;
        ATRoomDetailFacade().detailroomId(static_cast<int32_t>(roomId), [&](std::shared_ptr<ATRoomDetailResult> r, auto, auto) {
            answer = std::move(r);
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }, 60));
        EXPECT_TRUE(answer && answer->status == 200);
        return answer ? answer->data : ATRoomDetailModel{};
    }

    // The ban the portrait room keeps for the host, `secondsAgo` before now; none when negative.
    static void storeBan(double secondsAgo)
    {
        // Reads the existing record and changes one key, leaving its other entries as they are.
        auto record = RZAutoCodingWarp::readFromFileName("XQLiveRoomMainController_" + std::to_string(kHostKol));
        // "No ban" is a missing key, not a special time, so a negative value erases it.
        if (secondsAgo < 0)
            record->modelDict().erase("speakForbidden");
        else
            record->modelDict()["speakForbidden"] = kit::Object(kit::Json(kit::date::now() - secondsAgo));
        // Without saving, a screen that reads the record by its file name would not see the
        // change.
        record->save();
    }

    // The screen presented from the program's root navigation, as a caller would.
    void present(const ATRoomDetailModel& detail)
    {
        screen_ = XQLiveRoomFullscreenViewController::initWithRoomDetail(detail);
        nav()->presentViewController(screen_, false);
        settle();
    }
    // Dropping screen_ here lets the next case build a new screen, which reads the ban again at
    // load.
    void dismiss()
    {
        nav()->dismissViewController(false);
        screen_.reset();
        settle();
    }
    // Needs screen_ to be set, and callers assert on the result before going through it.
    std::shared_ptr<XQGiftViewController> gifts() { return giftsOf(screen_->giftController()); }

    // Null whenever no screen is under test; TearDown relies on that to know whether there is
    // something to dismiss.
    std::shared_ptr<XQLiveRoomFullscreenViewController> screen_;
};

TEST_F(LiveFullscreenRoomTest, TheBanOfThePortraitRoomHoldsForEighteenHundredSeconds)
{
    const ATRoomDetailModel detail = roomDetail(kRoom);
    struct Case {
        const char* what;
        double secondsAgo; // negative: no ban stored
        bool banned;
    };
    // The limit itself still counts: a ban 1800 s old holds, one of 1801 s has lapsed.
    const Case cases[] = {
        {"no ban", -1, false},
        {"ten minutes ago", 600, true},
        {"exactly 1800 s ago", 1800, true},
        {"1801 s ago", 1801, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored and read at the same moment of the clock: presenting loads the screen at once.
        storeBan(c.secondsAgo);
        screen_ = XQLiveRoomFullscreenViewController::initWithRoomDetail(detail);
        // Loading the view is enough to apply the ban, so nothing is presented here and nothing
        // has to be dismissed.
        screen_->loadViewIfNeeded();
        auto layer = gifts();
        ASSERT_TRUE(layer);
        EXPECT_TRUE(layer->isFullScreen());
        if (c.banned) {
            EXPECT_EQ(screen_->blackListType(), XQChatBlacklistType::forbidSpeaking);
            EXPECT_EQ(screen_->limitMsg(), "你已被禁言30分钟") << "always thirty, whatever is left";
            EXPECT_TRUE(layer->view()->isHidden());
            // A banned viewer's layer is not merely hidden: its gift list stays empty, whereas the
            // other branch expects one entry for each gift in the detail.
            EXPECT_TRUE(layer->giftListView()->giftArr().empty()) << "no gifts filled";
        } else {
            EXPECT_EQ(screen_->blackListType(), XQChatBlacklistType::outList);
            EXPECT_EQ(screen_->limitMsg(), "");
            EXPECT_FALSE(layer->view()->isHidden());
            EXPECT_EQ(layer->giftListView()->giftArr().size(), detail.gift.size());
            EXPECT_FALSE(layer->bottomInteractView()->isHidden()) << "the bar shows with the detail";
        }
        // The next case needs a new screen, since this one has already read its ban.
        screen_.reset();
    }
}

TEST_F(LiveFullscreenRoomTest, ALandscapeRoomWithTheFullScreenGiftLayerAndItsOwnInput)
{
    // A ban left in the record would hide the gift layer that this test works with.
    storeBan(-1);
    listen("conv9001");
    // The caller has joined the room's conversation, as the loading screen does for the portrait room.
    const ATRoomDetailModel detail = roomDetail(kRoom);
    bool joined = false;
    // The callback stores ok itself, so a refused join shows up as the wait below running out.
    XQIMManager::shareInstance().joinLive(detail.room.leancloudRoomId, [&](bool ok, auto) { joined = ok; });
    ASSERT_TRUE(waitFor([&] { return joined; }, 30));
    present(detail);
    ASSERT_TRUE(nav()->presentedViewController() == screen_);
    EXPECT_FALSE(screen_->shouldAutorotate());
    EXPECT_EQ(screen_->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::landscapeRight);
    EXPECT_EQ(currentDeviceOrientation(), 3);
    EXPECT_TRUE(screen_->headerController()->fullScreen());
    EXPECT_EQ(screen_->roomMode(), XQLiveRoomMode::otherConsulting) << "the host is answering at load";

    // The gift layer's full-screen bar: comment, gift and apply.
    auto layer = gifts();
    ASSERT_TRUE(layer);
    auto bar = layer->bottomInteractView();
    EXPECT_EQ(bar->viewSize(), (kit::Size{190, 50}));
    // Being placed in the bar marks the full-screen form, and the tap below needs the button on
    // screen.
    ASSERT_TRUE(bar->chatButton()->superview());

    // The comment button starts writing; the line echoes in the header and goes to the room.
    ASSERT_TRUE(kiv_test::tapView(bar->chatButton()));
    settle();
    EXPECT_FALSE(screen_->replyController()->view()->isHidden());
    ASSERT_TRUE(kit::testing::typeText("全场最佳"));
    ASSERT_TRUE(kit::testing::pressReturn());
    runUntilIdle();
    // Exactly one entry: the line must not appear a second time when it also goes to the room.
    EXPECT_EQ(flyingTexts(*screen_->headerController()->barrageView()), std::vector<std::string>{"全场最佳"});
    auto lines = linesOf(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["content"], "全场最佳");
    EXPECT_FALSE(screen_->replyController()->inputTextIsFirstResponder()) << "the keyboard went down";
    EXPECT_TRUE(screen_->replyController()->view()->isHidden()) << "and the bar with it";
    // Each matching record adds 1. The defaults make records without an event name or attributes
    // count as no match instead of failing.
    size_t sendEvents = 0;
    for (const auto& e : analyticsRecords())
        sendEvents += e.value("event", "") == "live" &&
                      e.value("attributes", kit::Json::object()).value("version_2", "") == "audienceSendMsg";
    EXPECT_EQ(sendEvents, 1u);

    // The gift button opens the landscape gift panel over the bar.
    ASSERT_TRUE(kiv_test::tapView(bar->giftButton()));
    settle();
    EXPECT_EQ(layer->giftListView()->alpha(), 1.0);
    // One button for each gift of the fetched detail, so the count follows the sandbox's data.
    EXPECT_EQ(layer->giftListView()->buttonArr().size(), detail.gift.size());
}

// A tap on the video starts writing; a ban of the portrait room for this host refuses it with
// its message, and the bar stays away.
TEST_F(LiveFullscreenRoomTest, ATapOnTheVideoWritesUnlessTheBanHolds)
{
    const ATRoomDetailModel detail = roomDetail(kRoom);
    struct Case {
        const char* what;
        double secondsAgo;
        bool banned;
    };
    // Both cases store a ban; only its age differs, 600 s within the 1800 s limit and 1801 s just
    // past it.
    for (const Case& c : {Case{"banned ten minutes ago", 600, true}, Case{"banned 1801 s ago", 1801, false}}) {
        SCOPED_TRACE(c.what);
        storeBan(c.secondsAgo);
        present(detail);
        // Cleared after presenting, so the one toast expected below belongs to the tap.
        KQUtil::clearRecentToasts();
        // The bounds are read after presenting, so the point fits the window as it is then.
        kit::testing::tapAt(window_, {window_->bounds().midX(), window_->bounds().height() / 3});
        settle();
        auto bar = screen_->replyController();
        EXPECT_EQ(bar->inputTextIsFirstResponder(), !c.banned);
        EXPECT_EQ(bar->view()->isHidden(), c.banned);
        if (c.banned) {
            ASSERT_EQ(KQUtil::recentToasts().size(), 1u);
            EXPECT_EQ(KQUtil::recentToasts().back(), "你已被禁言30分钟");
        } else {
            // Only the allowed case has an edit to end; the bar must then hide without a further
            // tap.
            bar->cancelEdit();
            settle();
            EXPECT_TRUE(bar->view()->isHidden()) << "the bar goes with the keyboard";
        }
        dismiss();
    }
}

// Delivers messages one after another to a single screen. Several of them must change nothing, so
// each expected state repeats or builds on the one above it.
TEST_F(LiveFullscreenRoomTest, RoomMessagesMoveTheRoleTheBanAndTheEnd)
{
    storeBan(-1);
    present(roomDetail(kRoom));
    ASSERT_TRUE(screen_);
    auto layer = gifts();
    ASSERT_TRUE(layer);
    // The solveId identifies the question, and a later close must name the same one to end it.
    const auto enter = [](int32_t asker, int64_t solveId) {
        return XQLiveMsgEnterConsultingModel::initWithQuestion("怎么鉴定？", member(asker, "提问者"), solveId);
    };
    // The sender defaults to the host, whose close is the one that counts; one step passes a
    // stranger instead.
    const auto close = [](int64_t solveId, int32_t sender = kHost) {
        return XQLiveMsgCloseConsultingModel::initWithType(0, solveId, member(sender));
    };
    // One message and the state expected after it: the room's mode and whether the viewer may
    // write.
    struct Step {
        const char* what;
        XQIMType type;
        XQLiveAttachment payload;
        XQLiveRoomMode mode;
        XQChatBlacklistType input;
    };
    // The room starts with question 9201 open, so the first close brings it to audience. An enter
    // must have both the right category and the right payload, so the next mismatches are ignored.
    // Question 802 then opens and survives a close from 10009 and a close for 999, since sender
    // and id must both match. Banning 10003 leaves the viewer alone; banning the viewer stops the
    // input but keeps the mode.
    const Step steps[] = {
        {"closed", XQIMType::CloseConsultingMode, close(9201), XQLiveRoomMode::audience, XQChatBlacklistType::outList},
        {"a close while nobody is consulted", XQIMType::CloseConsultingMode, close(9201), XQLiveRoomMode::audience,
         XQChatBlacklistType::outList},
        {"an enter under another category", XQIMType::CommonChat, enter(10003, 801), XQLiveRoomMode::audience,
         XQChatBlacklistType::outList},
        {"another payload under category 4", XQIMType::EnterConsultingMode, XQLiveMsgForbidModel{member(kViewer)},
         XQLiveRoomMode::audience, XQChatBlacklistType::outList},
        {"a member asks", XQIMType::EnterConsultingMode, enter(10003, 802), XQLiveRoomMode::otherConsulting,
         XQChatBlacklistType::outList},
        {"a stranger closes it", XQIMType::CloseConsultingMode, close(802, 10009), XQLiveRoomMode::otherConsulting,
         XQChatBlacklistType::outList},
        {"the host closes another question", XQIMType::CloseConsultingMode, close(999), XQLiveRoomMode::otherConsulting,
         XQChatBlacklistType::outList},
        {"another member is banned", XQIMType::ForbidSpeaking, XQLiveMsgForbidModel{member(10003)},
         XQLiveRoomMode::otherConsulting, XQChatBlacklistType::outList},
        {"the viewer is banned", XQIMType::ForbidSpeaking, XQLiveMsgForbidModel{member(kViewer)},
         XQLiveRoomMode::otherConsulting, XQChatBlacklistType::forbidSpeaking},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        deliver(step.type, step.payload);
        settle();
        EXPECT_EQ(screen_->roomMode(), step.mode);
        EXPECT_EQ(layer->roomMode(), step.mode) << "the gift layer follows";
        EXPECT_EQ(screen_->headerController()->roomMode(), step.mode) << "and so does the header";
        EXPECT_EQ(screen_->blackListType(), step.input);
    }
    EXPECT_EQ(screen_->limitMsg(), "你已被禁言") << "a ban during the stay has no end";
    // Still 802: the enter for 801 under the wrong category left no trace, and neither ignored
    // close removed the question.
    EXPECT_EQ(screen_->headerController()->currentQuestion()->solveId, 802);
    // While another member is consulted the full-screen bar stands beside the consulting window.
    EXPECT_EQ(layer->bottomOffset(), -(kScreenSize().width * 0.5 + 25));
    // Read again from the file. storeBan(-1) erased the key at the start, so finding it now would
    // mean the ban from the message had been written.
    auto stored = RZAutoCodingWarp::readFromFileName("XQLiveRoomMainController_" + std::to_string(kHostKol));
    EXPECT_EQ(stored->modelDict().count("speakForbidden"), 0u) << "nothing is stored";

    // The end of the live: the screen goes away by itself.
    std::weak_ptr<XQLiveRoomFullscreenViewController> weak = screen_;
    deliver(XQIMType::LiveEnd, XQLiveMsgLiveEndModel{member(kHost)});
    settle();
    // The test made no dismiss call, so the screen must have left in response to the message.
    EXPECT_FALSE(nav()->presentedViewController());
    screen_.reset();
    settle();
    EXPECT_TRUE(weak.expired()) << "released once dismissed";
}

} // namespace
