// The live room from its way in: the loading screen's answers (live, ended, neither, failures),
// joining and the heartbeat, leaving by the close button and by a stack reset, the consulting
// modes from messages and snapshots, the asker's countdown, the speak ban and the gift banner.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Gift/XQGiftViewController.h"
#include "Tools/Share/XQShareViewController.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "Controller/Trends/XQTrendsHotCategoryViewController.h"
#include "ui/XQBannerView.h"
#include "kit/testing/Finder.h"
#include "View/News/VCTitleScrollView.h"
#include "Util/XQAlertWindow.h"
#include "View/Live/XQBarrageView.h"
#include "View/Live/XQGiftEffectView.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Date.h"
#include "kit/ui/Renderer.h"
#include "kit/media/Player.h"
#include "kit/graphics/Image.h"
#include "kit/services/WeChatSDK.h"
#include "kit/testing/Finder.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "View/Live/XQLiveHeaderInfoView.h"
#include "sandbox/LiveStreams.h"

namespace live_test {
namespace {

class LiveRoomTest : public LiveTest {
protected:
    // What the header's video area shows now, as the screen shows it: the window drawn into a
    // surface kept from frame to frame (each frame draws what changed), as the shell draws it.
    kit::ImagePtr videoArea(XQLiveHeaderController& header)
    {
        if (!surface_)
            surface_ = std::make_unique<kit::RenderSurface>(window_->bounds().size, 1);
        surface_->render(*window_);
        auto frame = header.view()->convertRect(header.view()->bounds(), window_.get());
        return surface_->image()->cropped(frame);
    }
    std::unique_ptr<kit::RenderSurface> surface_;
    // The second of the stream's own clock in the picture the header's player shows (read from its
    // row of blocks), -1 without one: a frozen picture keeps its second.
    static int streamSecond(XQLiveHeaderController& header)
    {
        auto media = header.player();
        auto shown = media && media->player() ? media->player()->currentImage() : nullptr;
        return shown ? sandbox::liveSecondsShown(*shown) : -1;
    }
    // The share of a picture's pixels that are not (nearly) black.
    static double litShare(const kit::Image& a)
    {
        int lit = 0, n = 0;
        for (int y = 0; y < a.pixelHeight(); y += 2)
            for (int x = 0; x < a.pixelWidth(); x += 2, ++n) {
                kit::Color p = a.pixelColor(x, y);
                lit += p.red + p.green + p.blue > 0.1;
            }
        return n ? double(lit) / n : 0;
    }
};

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

// The trends tab's hot page shows the room among its banners: a tap on that banner, once the
// carousel turned to it, opens the room through the loading screen on the tab's own navigation,
// and the close button returns to the hot page.
TEST_F(LiveRoomTest, TheHotPagesLiveBannerOpensTheRoomAndCloseReturnsToIt)
{
    listen("conv9001");
    auto trends = delegate_->trendsController();
    ASSERT_TRUE(trends);
    auto hot = trends->hotCategoryController();
    ASSERT_TRUE(waitFor([&] { return hot->isFirstRequestDone(); }));
    ASSERT_TRUE(answered("/trend/hotCategoryList"));
    // The member turns to the hot page by its title.
    auto title = std::dynamic_pointer_cast<kit::Button>(kit::testing::findViewByText(trends->titleScrollView(), "热门"));
    ASSERT_TRUE(title);
    ASSERT_TRUE(kiv_test::tapView(title));
    settle();
    ASSERT_EQ(trends->selectedIndex(), 1);

    auto banner = hot->bannerView();
    ASSERT_TRUE(banner);
    const auto& banners = banner->bannerArray();
    const auto live = std::find_if(banners.begin(), banners.end(), [](const kit::Json& b) {
        return b.value("key", int64_t{0}) == 11 && b.value("val", std::string()) == "9001";
    });
    ASSERT_NE(live, banners.end()) << "the hot page has the live banner";
    const int64_t place = live - banners.begin();
    for (size_t turns = 0; turns < banners.size() && banner->index() != place; ++turns) {
        advance(XQBannerView::kBannerInterval);
        settle();
    }
    ASSERT_EQ(banner->index(), place);

    auto tabNav = trends->navigationController();
    ASSERT_TRUE(tabNav);
    const auto hotPage = tabNav->topViewController();
    ASSERT_TRUE(kiv_test::tapView(banner->currentImageView()));
    settle();
    ASSERT_TRUE(answered("/room/detail"));
    EXPECT_EQ(requestParams("/room/detail").back()["roomId"], "9001");
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<XQLiveRoomMainController>(tabNav->topViewController()) != nullptr; }, 30));
    std::weak_ptr<XQLiveRoomMainController> room = std::dynamic_pointer_cast<XQLiveRoomMainController>(tabNav->topViewController());
    openedRooms_.push_back(room);
    settleEntrance();
    ASSERT_TRUE(room.lock()->haveJoined());
    EXPECT_EQ(linesOf(6).size(), 1u) << "the viewer is announced";
    ASSERT_TRUE(stepUntil([&] { return room.lock()->headerController()->liveReadyImageView()->isHidden(); }));
    settle();

    ASSERT_TRUE(kiv_test::tapView(room.lock()->headerController()->closeButton()));
    settle();
    EXPECT_EQ(tabNav->topViewController(), hotPage) << "back on the hot page";
    auto lines = linesOf(6);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["type"], 0);
    EXPECT_TRUE(room.expired());
}

// Push pt 10, as the platform hands it to the program before it becomes active,
// opens the room it names: an ended one shows its end page.
TEST_F(LiveRoomTest, APushForAnEndedRoomOpensItsEndPage)
{
    auto& app = kit::Application::sharedApplication();
    ASSERT_NE(app.applicationState(), kit::Application::State::active);
    app.deliverRemoteNotification(kit::Json{{"pt", 10}, {"v", 9004}});
    runUntilIdle();
    app.becomeActive();
    settle();
    ASSERT_TRUE(answered("/room/detail"));
    ASSERT_FALSE(requestParams("/room/detail").empty()) << "the push opened the room";
    EXPECT_EQ(requestParams("/room/detail").back()["roomId"], "9004");
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<XQLiveEndViewController>(top()) != nullptr; }, 30));
    auto end = std::dynamic_pointer_cast<XQLiveEndViewController>(top());
    EXPECT_EQ(end->roomModel()->roomId, 9004);
    EXPECT_EQ(end->themeLabel()->text(), "球鞋保养答疑");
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

// The room's conversation is there, but the IM service cannot be reached while the room joins:
// the viewer is neither announced nor seen leaving (a member who joins afterwards reads the
// room's latest lines). A room that joined is announced.
TEST_F(LiveRoomTest, AFailedJoinAnnouncesNeitherArrivalNorDeparture)
{
    kit::im::setLocalReachable(false);
    auto room = openLiveRoom(9001);
    ASSERT_TRUE(room);
    EXPECT_FALSE(room->haveJoined());
    kit::im::setLocalReachable(true);
    ASSERT_TRUE(stepUntil([&] { return room->headerController()->liveReadyImageView()->isHidden(); }));
    settle();
    std::weak_ptr<XQLiveRoomMainController> weak = room;
    room.reset();
    ASSERT_TRUE(kiv_test::tapView(weak.lock()->headerController()->closeButton()));
    settle();
    EXPECT_TRUE(weak.expired());
    ASSERT_TRUE(stepUntil([] { return XQChatManager::sharedInstance().openLinkSucceed(); })) << "the link is back";
    listen("conv9001");
    EXPECT_TRUE(linesOf(6).empty());

    room = openLiveRoom(9001);
    ASSERT_TRUE(room);
    ASSERT_TRUE(room->haveJoined());
    auto in = linesOf(6);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0]["type"], 1);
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

// The information view over the playing room: the reminder shows its new state at once and
// returns to the server's on a refusal, with the server's message; the share button shares the
// room (type 11) and the chosen target's request leaves with the room's link.
class LiveInfoViewTest : public LiveTest {
protected:
    static constexpr int64_t kIdleRoom = 9002;

    // The panel rises out of sight at the stream's first frame; a tap on the video brings it down.
    std::shared_ptr<XQLiveHeaderInfoView> openInfoView(const std::shared_ptr<XQLiveRoomMainController>& room)
    {
        auto header = room->headerController();
        // (A loaded machine makes the sandbox's stream slowly: the first frame may take a while.)
        EXPECT_TRUE(stepUntil([&] { return header->liveReadyImageView()->isHidden(); }, 2400)) << "no first frame";
        settle();
        auto video = header->view();
        kit::testing::tapAt(window_, video->convertPoint({video->bounds().width() / 2, video->bounds().height() * 0.6}, nullptr));
        settle();
        window_->layoutIfNeeded();
        auto info = header->infoView();
        EXPECT_GE(info->convertPoint({0, 0}, nullptr).y, 0) << "the panel is down";
        return info;
    }
    bool remindedOnServer(int64_t roomId)
    {
        auto doc = sandbox().server().store().get("room");
        for (const auto& id : kit::json::list(kit::json::dictionary(doc, "attention"), std::to_string(kViewer)))
            if (id == roomId)
                return true;
        return false;
    }
};

TEST_F(LiveInfoViewTest, TheReminderRevertsWithTheServersMessageWhenRefused)
{
    // The idle host's room: no consulting window over the panel's right side.
    auto room = openLiveRoom(kIdleRoom);
    ASSERT_TRUE(room);
    auto info = openInfoView(room);
    ASSERT_TRUE(info);
    auto reminder = info->reminderButton();
    ASSERT_FALSE(remindedOnServer(kIdleRoom));
    ASSERT_FALSE(reminder->isSelected());
    ASSERT_EQ(reminder->titleForState(kit::ControlState::normal).value_or(""), "开播提醒");

    // The server no longer knows the room: it refuses, and the switch returns to off.
    const kit::Json rooms = sandbox().server().store().get("room")["rooms"];
    sandbox().server().store().update("room", [](kit::Json& doc) {
        kit::Json kept = kit::Json::array();
        for (const auto& r : doc["rooms"])
            if (r["roomId"] != kIdleRoom)
                kept.push_back(r);
        doc["rooms"] = kept;
    });
    // Nothing in flight that could set the switch from an earlier answer (the heartbeat's).
    ASSERT_TRUE(kiv_test::waitUntilQuiet());
    KQUtil::clearRecentToasts();
    ASSERT_TRUE(kiv_test::tapView(reminder, [&] { EXPECT_TRUE(reminder->isSelected()) << "shown at once"; }));
    ASSERT_TRUE(answered("/room/attention"));
    EXPECT_FALSE(reminder->isSelected());
    EXPECT_EQ(reminder->titleForState(kit::ControlState::normal).value_or(""), "开播提醒");
    EXPECT_EQ(info->roomModel()->isAttention, 0);
    ASSERT_EQ(KQUtil::recentToasts().size(), 1u);
    EXPECT_EQ(KQUtil::recentToasts().back(), "内容不存在或已被删除");
    EXPECT_FALSE(remindedOnServer(kIdleRoom));

    // Accepted: on, then off again, each kept.
    sandbox().server().store().update("room", [&](kit::Json& doc) { doc["rooms"] = rooms; });
    advance(2); // the toast goes
    settle();
    ASSERT_TRUE(kiv_test::tapView(reminder));
    ASSERT_TRUE(answered("/room/attention"));
    EXPECT_TRUE(reminder->isSelected());
    EXPECT_EQ(reminder->titleForState(kit::ControlState::normal).value_or(""), "已开启");
    EXPECT_TRUE(remindedOnServer(kIdleRoom));
    ASSERT_TRUE(kiv_test::tapView(reminder));
    ASSERT_TRUE(answered("/room/delAttention"));
    EXPECT_FALSE(reminder->isSelected());
    EXPECT_FALSE(remindedOnServer(kIdleRoom));
}

TEST_F(LiveInfoViewTest, TheShareButtonSendsTheRoomsLinkToTheChosenTarget)
{
    auto room = openLiveRoom(kIdleRoom);
    ASSERT_TRUE(room);
    auto info = openInfoView(room);
    ASSERT_TRUE(info);
    ASSERT_TRUE(kiv_test::tapView(info->shareButton()));
    settle();
    auto share = XQShareViewController::sharedInstance();
    ASSERT_TRUE(share);
    EXPECT_EQ(static_cast<int>(share->shareType()), 11);
    EXPECT_EQ(share->title(), "每周五晚八点小白鞋清洁师正在直播，一起来围观吧~");
    EXPECT_EQ(share->subContent(), "刷鞋直播");
    auto weixin = kit::testing::findViewByText(share->shareWindow(), "微信好友");
    ASSERT_TRUE(weixin);
    const size_t before = kit::WeChatSDK::shared().outbox().requests().size();
    ASSERT_TRUE(kiv_test::tapView(weixin));
    ASSERT_TRUE(waitFor([&] { return kit::WeChatSDK::shared().outbox().requests().size() > before; }));
    settle();
    const std::string sent = kit::WeChatSDK::shared().outbox().requests().back().dump();
    EXPECT_NE(sent.find("/room/share?roomId=9002"), std::string::npos) << sent;
}

// The room's stream stalls (the sandbox's stall fault: its playlist stops moving on) and goes on
// again: the player's wait runs out, the waiting picture shows, the stream is opened again, and
// the member sees moving video in the header once more, not a black area.
TEST_F(LiveRoomTest, AStalledStreamThatGoesOnAgainShowsMovingVideoAgain)
{
    auto room = openLiveRoom(9001);
    ASSERT_TRUE(room);
    auto header = room->headerController();
    ASSERT_TRUE(stepUntil([&] { return header->liveReadyImageView()->isHidden(); })) << "no first frame";
    auto playing = [&] {
        auto player = header->player() ? header->player()->player() : nullptr;
        return player ? player->framesShown() : int64_t{0};
    };
    const int64_t first = playing();
    ASSERT_TRUE(stepUntil([&] { return playing() > first + 10; }));
    auto before = videoArea(*header);
    ASSERT_GT(litShare(*before), 0.5) << "the stream shows";

    std::string error;
    ASSERT_TRUE(sandbox().server().applyImOrStreamFault("stall:9001", error)) << error;
    // (held weakly: the old player, its view and what named that view go once replaced)
    std::weak_ptr<kit::MediaPlayer> stalled = header->player();
    ASSERT_TRUE(stepUntil([&] { return !header->liveReadyImageView()->isHidden(); }, 2400)) << "the stall ran out";
    EXPECT_EQ(header->player(), stalled.lock()) << "not opened again at once";
    sandbox().server().clearFaults();

    ASSERT_TRUE(stepUntil([&] { return header->player() != stalled.lock() && header->liveReadyImageView()->isHidden(); }, 2400))
        << "opened again, with a first frame";
    const int64_t reopened = playing();
    ASSERT_TRUE(stepUntil([&] { return playing() > reopened + 10; })) << "frames go on";
    auto again = videoArea(*header);
    EXPECT_GT(litShare(*again), 0.5) << "not a black area";
    int second = streamSecond(*header);
    ASSERT_GE(second, 0) << "a picture of the stream";
    EXPECT_TRUE(stepUntil([&] { return streamSecond(*header) > second; })) << "the picture moves";

    // A stall that outlasts the reopening: the player opened again meets the held playlist, and
    // the stream goes on only after that.
    ASSERT_TRUE(sandbox().server().applyImOrStreamFault("stall:9001", error)) << error;
    stalled = header->player();
    ASSERT_TRUE(stepUntil([&] { return !header->liveReadyImageView()->isHidden(); }, 2400)) << "the stall ran out";
    ASSERT_TRUE(stepUntil([&] { return header->player() != stalled.lock(); }, 2400)) << "opened again";
    const int64_t shownUnderStall = playing();
    stepUntil([&] { return playing() > shownUnderStall + 25; }, 200);
    sandbox().server().clearFaults();
    ASSERT_TRUE(stepUntil([&] { return header->liveReadyImageView()->isHidden() && playing() > 60; }, 4800))
        << "the stream shows again";
    const int64_t back = playing();
    ASSERT_TRUE(stepUntil([&] { return playing() > back + 10; })) << "frames go on";
    again = videoArea(*header);
    EXPECT_GT(litShare(*again), 0.5) << "not a black area";
    second = streamSecond(*header);
    ASSERT_GE(second, 0) << "a picture of the stream";
    EXPECT_TRUE(stepUntil([&] { return streamSecond(*header) > second; })) << "the picture moves";
}

} // namespace
} // namespace live_test
