// Pictures of the live screens at the three widths: the loading screen, the room watching, another
// viewer's consultation in full view and aside, the viewer's own, full screen, the gift banner,
// the end page and the replay. The streams answer nothing here, so the ready picture stands for
// the video and every picture is the same from run to run.
#include <memory>
#include <string>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Gift/XQGiftViewController.h"
#include "Controller/Live/XQLiveReplyViewController.h"
#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "View/Gift/XQLiveQuickRewardView.h"
#include "View/Live/XQGiftEffectView.h"
#include "kit/ui/Button.h"
#include "core/RZAutoCodingWarp.h"

namespace live_test {
namespace {

class LiveShotsTest : public LiveTest {
protected:
    void take(const std::string& name, int width)
    {
        ASSERT_TRUE(kiv_test::letPicturesArrive(window_));
        EXPECT_TRUE(kit::testing::screenshot(window_, shot(name + "-" + std::to_string(width))));
    }
    // The host answers `asker` (0: nobody) in the server's record too, so the heartbeat's snapshots
    // agree with the messages (settling may run the clock past a tick).
    void hostAnswers(int64_t roomId, int32_t asker, int64_t solveId)
    {
        sandbox().server().store().update("room", [&](kit::Json& doc) {
            for (auto& r : doc["rooms"])
                if (r["roomId"] == roomId) {
                    r["kol"]["status"] = asker ? 1 : 0;
                    r["kol"]["solve"]["solveId"] = solveId;
                    r["kol"]["solve"]["userInfo"]["userId"] = asker;
                }
        });
        // A snapshot taken before the change and answered after it would undo the message.
        answered("/room/small");
    }
    void say(const std::string& text, int32_t from, const std::string& name)
    {
        deliver(XQIMType::CommonChat, XQLiveMsgDialogModel::initWithContent(text, member(from, name)));
    }
};

TEST_F(LiveShotsTest, TheLiveScreensAtEveryWidth)
{
    for (const char* stream : {"/live/9001/index.m3u8", "/live/9002/index.m3u8", "/live/9004/replay.mp4"})
        sandbox().server().setFault(stream, sandbox::Fault{sandbox::Fault::Kind::http404});
    kiv_test::forEachScreenWidth([&](double w) {
        const int width = static_cast<int>(w);
        reopenRoot();
        RZAutoCodingWarp::clearAllCache();
        hostAnswers(9002, 0, 0);

        // The loading screen while the room's answer is held.
        auto gate = std::make_shared<sandbox::Gate>();
        sandbox().server().setFault("/room/detail", sandbox::Fault{sandbox::Fault::Kind::none, 0, 0.02, 16, gate});
        ASSERT_TRUE(ScreenRouter::shared().open(XQLiveRoomTempRoute{.roomId = 9002}, nullptr, false));
        settle();
        // Nothing to download on it (and the held answer would keep a picture wait waiting).
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("live-loading-" + std::to_string(width))));
        gate->open();
        ASSERT_TRUE(answered("/room/detail"));
        sandbox().server().setFault("/room/detail", sandbox::Fault{});
        ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<XQLiveRoomMainController>(top()) != nullptr; }, 30));
        auto room = std::dynamic_pointer_cast<XQLiveRoomMainController>(top());
        settleEntrance();
        say("这双配色好看", 10002, "潮流小鹿");
        say("主播讲讲鞋底", 10003, "篮球场上的AJ");
        settle();
        take("live-room", width);

        // The gift banner, caught while it shows (its fade starts 4 s on).
        ATGiftModel box;
        box.giftId = 1;
        box.name = "鞋盒";
        box.effect = 0;
        auto giver = member(10004, "椰子控阿杰");
        giver.icon.clear();
        deliver(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(box, 0, giver, 3));
        advance(1.5);
        runUntilIdle();
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("live-gift-banner-" + std::to_string(width))));
        advance(6);
        settle();

        // Another viewer's consultation, in full view and aside (the panel slid up by a tap).
        auto header = room->headerController();
        kit::testing::tapAt(window_, {w / 4, liveVideoHeight() - 60});
        settle();
        hostAnswers(9002, 10003, 701);
        deliver(XQIMType::EnterConsultingMode,
                XQLiveMsgEnterConsultingModel::initWithQuestion("麂皮怎么清洁？", member(10003, "篮球场上的AJ"), 701));
        settle();
        deliver(XQIMType::ConsultingChat, XQLiveMsgDialogModel::initWithContent("用麂皮专用刷", member(10005, "主播")));
        settle();
        take("live-consulting", width);
        ASSERT_TRUE(kiv_test::tapView(header->consultMoveButton()));
        deliver(XQIMType::ConsultingChat, XQLiveMsgDialogModel::initWithContent("顺着纹理刷", member(10005, "主播")));
        settle();
        take("live-consulting-aside", width);

        // The viewer's own consultation.
        hostAnswers(9002, kViewer, 702);
        deliver(XQIMType::EnterConsultingMode,
                XQLiveMsgEnterConsultingModel::initWithQuestion("能帮我看看吗？", member(kViewer, "测试鞋友"), 702));
        settle();
        take("live-asker", width);
        hostAnswers(9002, 0, 702);
        deliver(XQIMType::CloseConsultingMode, XQLiveMsgCloseConsultingModel::initWithType(0, 702, member(10005)));
        settle();
        ASSERT_TRUE(room->alertWindow());
        ASSERT_TRUE(kiv_test::tapView(room->alertWindow()->leftButton()));
        settle();
        // The consultation over, the leaving reward covers the room; the member leaves it.
        auto leaving = giftsOf(room->giftController())->leavingRewardView();
        ASSERT_TRUE(leaving && leaving->superview());
        ASSERT_TRUE(kiv_test::tapView(leaving->leaveButton()));
        settle();

        // Full screen.
        ASSERT_TRUE(kiv_test::tapView(header->fullScreenButton()));
        settle();
        take("live-fullscreen", width);
        ASSERT_TRUE(kiv_test::tapView(header->closeButton()));
        settle();
        room.reset();
        header.reset();
        nav()->popToRootViewControllerAnimated(false);
        settle();

        // The end page and its replay.
        openRoom(9004);
        auto end = std::dynamic_pointer_cast<XQLiveEndViewController>(top());
        ASSERT_TRUE(end);
        settle();
        take("live-end", width);
        ASSERT_TRUE(kiv_test::tapView(end->replyButton()));
        settle();
        take("live-replay", width);
        nav()->popToRootViewControllerAnimated(false);
        settle();
    });
}

} // namespace
} // namespace live_test
