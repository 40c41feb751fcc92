// The live room's consulting modes from the room-level messages and the heartbeat's snapshots,
// the speak ban kept per host, the end of the live, and full screen with its input bar.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Gift/XQGiftViewController.h"
#include "View/Gift/XQLiveQuickRewardView.h"
#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "View/Live/XQBarrageView.h"
#include "View/Live/XQLiveConsultingTextRightCell.h"
#include "Controller/Live/XQLiveConsultingViewController.h"
#include "Controller/Live/XQLiveGroupChatViewController.h"
#include "kit/testing/Touch.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Date.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Button.h"

namespace live_test {
namespace {

class LiveModesTest : public LiveTest {
protected:
    static void storeBan(int64_t kolId, double secondsAgo)
    {
        auto record = RZAutoCodingWarp::readFromFileName("XQLiveRoomMainController_" + std::to_string(kolId));
        record->modelDict()["speakForbidden"] = kit::Object(kit::Json(kit::date::now() - secondsAgo));
        record->save();
    }
    void setHostStatus(int64_t roomId, int status)
    {
        sandbox().server().store().update("room", [&](kit::Json& doc) {
            for (auto& room : doc["rooms"])
                if (room["roomId"] == roomId)
                    room["kol"]["status"] = status;
        });
    }
    static XQLiveMsgEnterConsultingModel enter(int32_t asker, int64_t solveId)
    {
        return XQLiveMsgEnterConsultingModel::initWithQuestion("怎么鉴定？", member(asker, "提问者"), solveId);
    }
    static XQLiveMsgCloseConsultingModel close(int32_t from, int64_t solveId, int64_t type)
    {
        return XQLiveMsgCloseConsultingModel::initWithType(type, solveId, member(from));
    }
};

TEST_F(LiveModesTest, MessagesMoveTheModeOnlyFromTheHostOrTheAskerOfTheRunningQuestion)
{
    listen("conv9002", "10005");
    auto room = openLiveRoom(9002); // the host (10005) is idle
    ASSERT_TRUE(room);
    ASSERT_EQ(room->roomMode(), XQLiveRoomMode::audience);
    // Only the messages move the mode here: the heartbeat answers nothing (a failed tick changes
    // nothing), whenever its 10-s tick falls.
    sandbox().server().setFault("/room/small", sandbox::Fault{.kind = sandbox::Fault::Kind::http500});
    const int32_t host = 10005;
    struct Step {
        const char* what;
        XQIMType type;
        XQLiveAttachment payload;
        XQLiveRoomMode mode;
    };
    const Step steps[] = {
        {"another viewer's question", XQIMType::EnterConsultingMode, enter(10003, 501), XQLiveRoomMode::otherConsulting},
        {"a stranger closes", XQIMType::CloseConsultingMode, close(10009, 501, 0), XQLiveRoomMode::otherConsulting},
        {"the host closes another question", XQIMType::CloseConsultingMode, close(host, 999, 0), XQLiveRoomMode::otherConsulting},
        {"the host closes it", XQIMType::CloseConsultingMode, close(host, 501, 0), XQLiveRoomMode::audience},
        {"a close with nothing running", XQIMType::CloseConsultingMode, close(host, 501, 0), XQLiveRoomMode::audience},
        {"the viewer's question", XQIMType::EnterConsultingMode, enter(kViewer, 502), XQLiveRoomMode::myConsulting},
        {"the asker's own close type 1 from the host", XQIMType::CloseConsultingMode, close(host, 502, 1), XQLiveRoomMode::myConsulting},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        deliver(step.type, step.payload);
        settle();
        EXPECT_EQ(room->roomMode(), step.mode);
    }
    sandbox().server().clearFaults();
    EXPECT_FALSE(room->othersQuestion());
    ASSERT_TRUE(room->lastQuestion());
    EXPECT_EQ(room->lastQuestion()->solveId, 501);
    EXPECT_EQ(room->privateInputController()->view()->superview(), room->portraitView())
        << "the asker's chat stands over the group chat";

    // The host closes the viewer's question: one alert, the mode waits for its button.
    deliver(XQIMType::CloseConsultingMode, close(host, 502, 0));
    deliver(XQIMType::CloseConsultingMode, close(host, 502, 0));
    settle();
    auto alert = room->alertWindow();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isShowing());
    EXPECT_EQ(room->roomMode(), XQLiveRoomMode::myConsulting);
    ASSERT_TRUE(kiv_test::tapView(alert->leftButton()));
    settle();
    EXPECT_EQ(room->roomMode(), XQLiveRoomMode::audience);
    EXPECT_FALSE(room->privateInputController()->view()->superview());
    // The consultation over, the leaving reward covers the room; the member leaves it.
    auto leaving = giftsOf(room->giftController())->leavingRewardView();
    ASSERT_TRUE(leaving && leaving->superview());
    ASSERT_TRUE(kiv_test::tapView(leaving->leaveButton()));
    settle();

    // The viewer closes its own: a close of type 1 goes out, the mode is back to watching.
    deliver(XQIMType::EnterConsultingMode, enter(kViewer, 503));
    settle();
    ASSERT_EQ(room->roomMode(), XQLiveRoomMode::myConsulting);
    auto header = room->headerController();
    kit::NotificationCenter::defaultCenter().post(kit::kMediaPlayerFirstVideoFrameRenderedNotification, header->player());
    settle();
    ASSERT_TRUE(kiv_test::tapView(header->closeButton()));
    settle();
    ASSERT_TRUE(header->closeAlertWindow());
    ASSERT_TRUE(kiv_test::tapView(header->closeAlertWindow()->rightButton()));
    settle();
    EXPECT_EQ(room->roomMode(), XQLiveRoomMode::audience);
    auto closes = linesOf(5);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]["type"], 1);
    EXPECT_EQ(closes[0]["solveId"], 503);
    EXPECT_EQ(closes[0]["userInfo"]["userId"], kViewer);
}

TEST_F(LiveModesTest, AStaleSnapshotChangesNothingAFreshOneEndsTheConsultation)
{
    auto room = openLiveRoom(9002);
    ASSERT_TRUE(room);
    // A question the snapshots cannot have seen yet (asked after the server's clock).
    deliver(XQIMType::EnterConsultingMode, enter(10003, 601), static_cast<int64_t>(kit::date::now()) + 3600);
    settle();
    ASSERT_EQ(room->roomMode(), XQLiveRoomMode::otherConsulting);
    const auto poolBefore = room->interactPoolController()->modelArray().size();
    sandbox().server().store().update("room", [](kit::Json& doc) { doc["roomLists"]["9002"]["solveQueue"] = kit::Json::array(); });
    advance(10);
    ASSERT_TRUE(answered("/room/small"));
    EXPECT_EQ(room->roomMode(), XQLiveRoomMode::otherConsulting) << "the snapshot is older than the question";
    EXPECT_EQ(room->interactPoolController()->modelArray().size(), poolBefore) << "nor is the pool refreshed";

    // A question asked before the snapshot: the idle host ends it, the question is kept.
    deliver(XQIMType::EnterConsultingMode, enter(10003, 602), static_cast<int64_t>(kit::date::now()) - 60);
    settle();
    advance(10);
    ASSERT_TRUE(answered("/room/small"));
    EXPECT_EQ(room->roomMode(), XQLiveRoomMode::audience);
    EXPECT_TRUE(room->othersQuestion());
    EXPECT_TRUE(room->interactPoolController()->modelArray().empty());
    EXPECT_DOUBLE_EQ(room->groupInputController()->topEdge(), 0);

    // The host takes up the viewer's question: the viewer's mode.
    sandbox().server().store().update("room", [](kit::Json& doc) {
        for (auto& r : doc["rooms"])
            if (r["roomId"] == 9002) {
                r["kol"]["status"] = 1;
                r["kol"]["solve"]["userInfo"]["userId"] = kViewer;
                r["kol"]["solve"]["solveId"] = 603;
            }
    });
    advance(10);
    ASSERT_TRUE(answered("/room/small"));
    EXPECT_EQ(room->roomMode(), XQLiveRoomMode::myConsulting);
    ASSERT_TRUE(room->myQuestion());
    EXPECT_EQ(room->myQuestion()->solveId, 603);
}

TEST_F(LiveModesTest, ABanKeptForTheHostRestrictsBothBarsForThirtyMinutes)
{
    struct Case {
        double minutesAgo;
        bool banned;
    };
    for (Case c : {Case{29, true}, Case{31, false}}) {
        SCOPED_TRACE(c.minutesAgo);
        storeBan(9101, c.minutesAgo * 60);
        auto room = openLiveRoom(9001);
        ASSERT_TRUE(room);
        auto chat = room->groupInputController();
        EXPECT_EQ(chat->replyController()->blackListType(),
                  c.banned ? XQChatReplyViewController::XQChatBlacklistType::forbidSpeaking
                           : XQChatReplyViewController::XQChatBlacklistType::outList);
        if (c.banned)
            EXPECT_EQ(chat->replyController()->limitMsg(), "你已被禁言30分钟");
        EXPECT_EQ(giftsOf(room->giftController())->bottomInteractView()->isHidden(), c.banned);
        EXPECT_TRUE(room->heartbeatRunning()) << "the heartbeat runs in a ban too";
        EXPECT_EQ(room->roomMode(), XQLiveRoomMode::otherConsulting) << "and so does the consultation";
        // The full-screen bar refuses too (and its gift bar, unfilled, stays hidden).
        EXPECT_EQ(room->fullscreenBlackListType(),
                  c.banned ? XQChatBlacklistType::forbidSpeaking : XQChatBlacklistType::outList);
        EXPECT_EQ(giftsOf(room->fullscreenGiftController())->bottomInteractView()->isHidden(), c.banned);
        nav()->popToRootViewControllerAnimated(false);
        settle();
    }

    // A ban message for the viewer is kept for this host only; another member's changes nothing.
    RZAutoCodingWarp::clearAllCache();
    auto room = openLiveRoom(9001);
    ASSERT_TRUE(room);
    deliver(XQIMType::ForbidSpeaking, XQLiveMsgForbidModel{member(10002)});
    EXPECT_EQ(room->dataSource()->modelDict().count("speakForbidden"), 0u);
    deliver(XQIMType::ForbidSpeaking, XQLiveMsgForbidModel{member(kViewer)});
    EXPECT_EQ(room->dataSource()->modelDict().count("speakForbidden"), 1u);
    EXPECT_EQ(room->groupInputController()->replyController()->blackListType(),
              XQChatReplyViewController::XQChatBlacklistType::forbidSpeaking);
    auto other = RZAutoCodingWarp::readFromFileName("XQLiveRoomMainController_9102");
    EXPECT_EQ(other->modelDict().count("speakForbidden"), 0u);
}

// The host bans the viewer in the room: the ban holds at a rejoin 29 minutes later (both bars
// refuse; in full screen the gift bar with its comment button stays away) and is over at 31
// minutes, when a line written in full screen goes out.
TEST_F(LiveModesTest, TheHostsBanHoldsAtARejoinForThirtyMinutes)
{
    RZAutoCodingWarp::clearAllCache();
    // As a launch with a member logged in does: the member's client hands what arrives to the parser.
    delegate_->openChatClient();
    ASSERT_TRUE(waitFor([] { return XQChatManager::sharedInstance().openLinkSucceed(); }, 30));
    listen("conv9001"); // the host's own client
    auto room = openLiveRoom(9001);
    ASSERT_TRUE(room);
    bool sent = false;
    peerRoom_->sendMessage(XQIMParser::convertToLeanCloudMessage(
                               XQIMCommonModel(XQIMType::ForbidSpeaking, XQLiveMsgForbidModel{member(kViewer)})),
                           [&](bool, std::optional<kit::Error>) { sent = true; });
    ASSERT_TRUE(waitFor([&] { return sent; }, 30));
    using Type = XQChatReplyViewController::XQChatBlacklistType;
    ASSERT_TRUE(waitFor([&] { return room->groupInputController()->replyController()->blackListType() == Type::forbidSpeaking; }, 30));
    // The video's first frame slides the information panel off the close button.
    ASSERT_TRUE(stepUntil([&] { return room->headerController()->liveReadyImageView()->isHidden(); }));
    settle();
    std::weak_ptr<XQLiveRoomMainController> weak = room;
    room.reset();
    ASSERT_TRUE(kiv_test::tapView(weak.lock()->headerController()->closeButton()));
    settle();
    ASSERT_TRUE(weak.expired());

    struct Case {
        double minutes; // since the ban
        bool banned;
    };
    double elapsed = 0;
    for (Case c : {Case{29, true}, Case{31, false}}) {
        SCOPED_TRACE(c.minutes);
        advance(c.minutes * 60 - elapsed);
        elapsed = c.minutes * 60;
        listener_->lines.clear();
        room = openLiveRoom(9001);
        ASSERT_TRUE(room);
        ASSERT_TRUE(room->haveJoined());
        auto bar = room->groupInputController()->replyController();
        EXPECT_EQ(bar->blackListType(), c.banned ? Type::forbidSpeaking : Type::outList);
        EXPECT_EQ(bar->limitMsg(), c.banned ? "你已被禁言30分钟" : "");

        // Full screen by its button; the comment button opens the bar only once the ban is over.
        auto header = room->headerController();
        ASSERT_TRUE(stepUntil([&] { return header->liveReadyImageView()->isHidden(); }));
        settle();
        ASSERT_TRUE(kiv_test::tapView(header->fullScreenButton()));
        settle();
        ASSERT_TRUE(room->fullScreen());
        auto giftBar = giftsOf(room->fullscreenGiftController())->bottomInteractView();
        auto input = room->fullscreenReplyController();
        if (c.banned) {
            // Nothing to write with: the gift bar and its comment button stay away.
            EXPECT_EQ(room->fullscreenBlackListType(), XQChatBlacklistType::forbidSpeaking);
            EXPECT_TRUE(giftBar->isHidden());
            EXPECT_FALSE(kiv_test::tapView(giftBar->chatButton()));
            settle();
            EXPECT_FALSE(input->inputTextIsFirstResponder());
            EXPECT_TRUE(input->view()->isHidden());
        } else {
            ASSERT_TRUE(kiv_test::tapView(giftBar->chatButton()));
            settle();
            ASSERT_TRUE(input->inputTextIsFirstResponder());
            ASSERT_TRUE(kit::testing::typeText("解禁了"));
            ASSERT_TRUE(kit::testing::pressReturn());
            settle();
            auto lines = linesOf(1);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0]["content"], "解禁了");
        }
        ASSERT_TRUE(kiv_test::tapView(header->fullScreenButton()));
        settle();
        weak = room;
        room.reset();
        ASSERT_TRUE(kiv_test::tapView(weak.lock()->headerController()->closeButton()));
        settle();
        ASSERT_TRUE(weak.expired());
    }
}

TEST_F(LiveModesTest, TheEndOfTheLiveReplacesTheRoomWithItsEndPage)
{
    auto room = openLiveRoom(9001);
    ASSERT_TRUE(room);
    std::weak_ptr<XQLiveRoomMainController> weak = room;
    room.reset();
    deliver(XQIMType::LiveEnd, XQLiveMsgLiveEndModel{member(10006)});
    settle();
    auto stack = nav()->viewControllers();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<XQLiveRoomTempViewController>(stack[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<XQLiveEndViewController>(stack[2]));
    EXPECT_TRUE(weak.expired());
}

TEST_F(LiveModesTest, FullScreenTurnsTheRoomInPlaceAndAPushReturnsItToPortrait)
{
    listen("conv9001");
    auto room = openLiveRoom(9001);
    ASSERT_TRUE(room);
    auto header = room->headerController();
    ASSERT_TRUE(stepUntil([&] { return header->liveReadyImageView()->isHidden(); }));
    settle();
    // Writing in the group chat: turning to full screen ends it first.
    auto chat = room->groupInputController();
    ASSERT_TRUE(kiv_test::tapView(chat->fakeReplyView()));
    runUntilIdle();
    ASSERT_TRUE(chat->replyController()->inputTextIsFirstResponder());
    ASSERT_TRUE(kiv_test::tapView(header->fullScreenButton()));
    settle();
    EXPECT_FALSE(chat->replyController()->inputTextIsFirstResponder());
    EXPECT_TRUE(room->fullScreen());
    EXPECT_EQ(currentDeviceOrientation(), 3);
    EXPECT_EQ(header->view()->superview(), room->fullscreenView());
    EXPECT_TRUE(room->portraitView()->isHidden());

    // The comment button opens the bar over the gift bar while its keyboard is up; the line shows
    // at once and goes out, and the bar goes with the keyboard.
    auto bar = room->fullscreenReplyController();
    auto comment = giftsOf(room->fullscreenGiftController())->bottomInteractView()->chatButton();
    ASSERT_TRUE(kiv_test::tapView(comment));
    settle();
    EXPECT_TRUE(bar->inputTextIsFirstResponder());
    EXPECT_FALSE(bar->view()->isHidden());
    ASSERT_TRUE(kit::testing::typeText("好鞋"));
    ASSERT_TRUE(kit::testing::pressReturn());
    runUntilIdle();
    EXPECT_EQ(flyingTexts(*header->barrageView()), std::vector<std::string>{"好鞋"});
    auto lines = linesOf(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["content"], "好鞋");
    settle();
    EXPECT_FALSE(bar->inputTextIsFirstResponder());
    EXPECT_TRUE(bar->view()->isHidden()) << "the bar no longer covers the gift bar";
    ASSERT_TRUE(kiv_test::tapView(comment)) << "the gift bar's comment button is reachable again";
    settle();
    EXPECT_FALSE(bar->view()->isHidden());
    ASSERT_TRUE(kit::testing::typeText("再来一双"));
    ASSERT_TRUE(kit::testing::pressReturn());
    settle();
    EXPECT_TRUE(bar->view()->isHidden());
    EXPECT_EQ(linesOf(1).size(), 2u);

    // A member page opened from a row of the consulting window returns the room to portrait first.
    deliver(XQIMType::ConsultingChat, XQLiveMsgDialogModel::initWithContent("鞋舌的走线正常吗", member(10002, "潮流小鹿")));
    settle();
    auto table = header->consultingController()->tableView();
    table->layoutIfNeeded();
    const int64_t last = table->numberOfRowsInSection(0) - 1;
    ASSERT_GE(last, 0);
    table->scrollToRowAtIndexPath({0, last}, kit::TableViewScrollPosition::bottom, false);
    table->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<XQLiveConsultingTextRightCell>(table->cellForRowAtIndexPath({0, last}));
    ASSERT_TRUE(row);
    ASSERT_TRUE(kiv_test::tapView(row->avatarImageView()));
    settle();
    EXPECT_NE(top(), room) << "the asker's page is pushed";
    EXPECT_FALSE(room->fullScreen());
    EXPECT_EQ(currentDeviceOrientation(), 1);
    EXPECT_EQ(header->view()->superview(), room->portraitView());
}

} // namespace
} // namespace live_test
