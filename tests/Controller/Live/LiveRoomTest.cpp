// The live room from its way in: the loading screen's answers (live, ended, neither, failures),
// joining and the heartbeat, leaving by the close button and by a stack reset, the consulting
// modes from messages and snapshots, the asker's countdown, the speak ban and the gift banner.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Gift/XQGiftViewController.h"
#include "Util/XQAlertWindow.h"
#include "View/Live/XQBarrageView.h"
#include "View/Live/XQGiftEffectView.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Date.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace live_test {
namespace {

class LiveRoomTest : public LiveTest {};

TEST_F(LiveRoomTest, ALiveRoomJoinsPlaysPollsAndLeavesWithTheLoadingScreen)
{
    listen("conv9001");
    auto room = openLiveRoom(9001);
    ASSERT_TRUE(room);
    EXPECT_TRUE(room->haveJoined());
    ASSERT_EQ(nav()->viewControllers().size(), 3u) << "the loading screen lies beneath the room";
    EXPECT_TRUE(std::dynamic_pointer_cast<XQLiveRoomTempViewController>(nav()->viewControllers()[1]));

    // The viewer is announced once.
    auto in = linesOf(6);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0]["type"], 1);
    EXPECT_EQ(in[0]["userInfo"]["userId"], kViewer);

    // 10002's question runs: the consulting window stands over the right half of the video.
    auto header = room->headerController();
    EXPECT_EQ(room->roomMode(), XQLiveRoomMode::otherConsulting);
    EXPECT_FALSE(header->consultingController()->view()->isHidden());
    EXPECT_TRUE(header->consultMoveButton()->isSelected());

    // The stream's first frame hides the ready picture and raises the information view.
    ASSERT_TRUE(stepUntil([&] { return header->liveReadyImageView()->isHidden(); })) << "no first frame";
    EXPECT_FALSE(header->showHeader());

    // The heartbeat: one /room/small every 10 s (counted from a quiet start: a tick that fell while
    // the stream started on a slow machine is answered first).
    ASSERT_TRUE(answered("/room/small"));
    const size_t before = requestParams("/room/small").size();
    for (int i = 0; i < 3; ++i) {
        advance(10);
        ASSERT_TRUE(answered("/room/small"));
    }
    auto polls = requestParams("/room/small");
    ASSERT_EQ(polls.size() - before, 3u);
    EXPECT_EQ(polls.back()["roomId"], "9001");

    // Close: the viewer leaves, the loading screen goes with the room.
    std::weak_ptr<XQLiveRoomMainController> weakRoom = room;
    room.reset();
    header.reset();
    ASSERT_TRUE(kiv_test::tapView(weakRoom.lock()->headerController()->closeButton()));
    settle();
    ASSERT_EQ(nav()->viewControllers().size(), 1u);
    auto out = linesOf(6);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1]["type"], 0);
    EXPECT_TRUE(weakRoom.expired()) << "the room is released";
    const size_t polled = requestParams("/room/small").size();
    advance(30);
    settle();
    EXPECT_EQ(requestParams("/room/small").size(), polled) << "no heartbeat after leaving";
}

TEST_F(LiveRoomTest, AStackResetStopsAndReleasesTheRoom)
{
    auto room = openLiveRoom(9001);
    ASSERT_TRUE(room);
    ASSERT_TRUE(room->heartbeatRunning());
    std::weak_ptr<XQLiveRoomMainController> weakRoom = room;
    std::weak_ptr<kit::ViewController> weakLoading = nav()->viewControllers()[1];
    std::weak_ptr<XQLiveHeaderController> weakHeader = room->headerController();
    room.reset();
    nav()->popToRootViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(weakRoom.expired());
    EXPECT_TRUE(weakLoading.expired());
    EXPECT_TRUE(weakHeader.expired());
    const size_t polled = requestParams("/room/small").size();
    advance(30);
    settle();
    EXPECT_EQ(requestParams("/room/small").size(), polled);
}

TEST_F(LiveRoomTest, TheLoadingScreenOpensByTheRoomsStatusAndToldFailures)
{
    // Ended: the end page over the loading screen; back returns past both.
    openRoom(9004);
    auto end = std::dynamic_pointer_cast<XQLiveEndViewController>(top());
    ASSERT_TRUE(end);
    EXPECT_EQ(end->roomModel()->roomId, 9004);
    EXPECT_EQ(nav()->viewControllers().size(), 3u);
    ASSERT_TRUE(kiv_test::tapView(end->backButton()));
    settle();
    EXPECT_EQ(nav()->viewControllers().size(), 1u);

    // Status 2: the loading screen stays with its close button.
    openRoom(9003);
    auto loading = std::dynamic_pointer_cast<XQLiveRoomTempViewController>(top());
    ASSERT_TRUE(loading);
    EXPECT_FALSE(loading->hasOpened());
    ASSERT_TRUE(kiv_test::tapView(loading->closeButton()));
    settle();
    EXPECT_EQ(nav()->viewControllers().size(), 1u);

    // No network: told, nothing opens, no second request.
    sandbox().server().setFault("/room/detail", sandbox::Fault{sandbox::Fault::Kind::drop});
    KQUtil::clearRecentToasts();
    const size_t asked = requestParams("/room/detail").size();
    openRoom(9001);
    EXPECT_TRUE(std::dynamic_pointer_cast<XQLiveRoomTempViewController>(top()));
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "网络错误");
    EXPECT_EQ(requestParams("/room/detail").size(), asked + 1);
    sandbox().server().clearFaults();
    nav()->popToRootViewControllerAnimated(false);
    settle();

    // An unknown room: the server's message.
    KQUtil::clearRecentToasts();
    openRoom(12345);
    EXPECT_TRUE(std::dynamic_pointer_cast<XQLiveRoomTempViewController>(top()));
    ASSERT_EQ(KQUtil::recentToasts().size(), 1u);
    EXPECT_NE(KQUtil::recentToasts()[0], "");
}

TEST_F(LiveRoomTest, AFailedJoinPlaysAndSendsNothing)
{
    kit::im::resetLocal(); // no conversation to join
    const size_t before = requestParams("/room/small").size();
    auto room = openLiveRoom(9001);
    ASSERT_TRUE(room);
    EXPECT_FALSE(room->haveJoined());
    EXPECT_TRUE(room->headerController()->player());
    EXPECT_FALSE(room->heartbeatRunning());
    EXPECT_EQ(room->groupInputController()->replyController()->blackListType(),
              XQChatReplyViewController::XQChatBlacklistType::failed);
    EXPECT_EQ(XQIMManager::shareInstance().observerCount(XQIMType::EnterConsultingMode), 0u);
    EXPECT_EQ(room->roomMode(), XQLiveRoomMode::audience) << "nothing is taken from the detail unjoined";
    advance(30);
    settle();
    EXPECT_EQ(requestParams("/room/small").size(), before);
}

TEST_F(LiveRoomTest, AnAnswerAfterTheScreenClosedOpensNothing)
{
    auto gate = std::make_shared<sandbox::Gate>();
    sandbox().server().setFault("/room/detail", sandbox::Fault{sandbox::Fault::Kind::none, 0, 0.02, 16, gate});
    ASSERT_TRUE(ScreenRouter::shared().open(XQLiveRoomTempRoute{.roomId = 9001}, nullptr, false));
    settle();
    auto loading = std::dynamic_pointer_cast<XQLiveRoomTempViewController>(top());
    ASSERT_TRUE(loading);
    ASSERT_TRUE(kiv_test::tapView(loading->closeButton()));
    settle();
    gate->open();
    ASSERT_TRUE(answered("/room/detail"));
    advance(2);
    settle();
    EXPECT_EQ(nav()->viewControllers().size(), 1u);
    EXPECT_FALSE(loading->hasOpened());
}

} // namespace
} // namespace live_test
