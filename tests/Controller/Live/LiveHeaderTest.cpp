// The live header on its own (a room that streams nothing): its own player's first frame, the
// consulting window's toggle and new-answer bubble, the asker's countdown and close confirmation,
// the gift banner's combos and fade, and the full-screen buttons.
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Gift/XQGiftViewController.h"
#include "Util/XQAlertWindow.h"
#include "View/Live/XQBarrageView.h"
#include "View/Live/XQGiftEffectView.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/testing/Finder.h"
#include "Util/VexorConstants.h"

namespace live_test {
namespace {

// Runs a header without its room: the fixture builds the controller from a model, places its view
// in a host window and plays the room's part. Input comes as posted player notifications,
// delivered chat messages, taps and direct mode changes; results are read from the header's views
// and counters. What the header asks of its room is written down here in order, so comparing the
// whole list also proves that nothing else was asked and nothing was asked twice.
struct Wishes : XQLiveHeaderControllerDelegate {
    std::vector<std::string> calls;
    void liveHeaderControllerWillLeaveRoom() override { calls.push_back("leave"); }
    void liveHeaderControllerWillChangeScreenDirection() override { calls.push_back("direction"); }
    void liveHeaderControllerWillCloseConsulting() override { calls.push_back("closeConsulting"); }
    void liveHeaderControllerWillEnterRankingList() override { calls.push_back("ranking"); }
    void liveHeaderControllerDidMoveConsultingWindow(bool aside) override
    {
        calls.push_back(aside ? "aside" : "fullView");
    }
};

// Stands in for the room: it owns the model, the header, the recorder of wishes and the window,
// and feeds the header through showVideo, consult and gift.
class LiveHeaderTest : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        room_ = std::make_shared<ATRoomModel>();
        room_->roomId = 9001;
        room_->stream.playUrl = "http://127.0.0.1:9/none.m3u8"; // nothing answers there
        room_->kol.userInfo = member(10006, "鉴定师老周");
        room_->kol.amount = 100;
        header_ = XQLiveHeaderController::initWithModel(room_);
        header_->setDelegate(wishes_);
        // Placed as the room places it: the screen's width by the video's height, no bar above.
        host_ = kiv_test::HostWindow::open();
        host_.nav->setNavigationBarHidden(true);
        settle();
        // The view is added by hand instead of being pushed, so the frame has to be set here too.
        host_.root->view()->addSubview(header_->view());
        header_->view()->setFrame({0, 0, kScreenSize().width, liveVideoHeight()});
        settle();
    }

    // The information view slides up as it does on the first frame (it covers the top buttons).
    void showVideo()
    {
        // The stream address never plays, so the first frame is announced by hand. It must name
        // the header's own player, as the header ignores frames from others.
        kit::NotificationCenter::defaultCenter().post(kit::kMediaPlayerFirstVideoFrameRenderedNotification,
                                                      header_->player());
        settle();
    }
    void releaseScreens() override
    {
        // The window goes first because it still shows the header's view; then the header, then
        // the base class's screens.
        host_ = {};
        header_.reset();
        LiveTest::releaseScreens();
    }

    // The caller must pair mode and asker: myConsulting with kViewer, otherConsulting with another
    // member. The question's id is fixed, so a second call with the same asker repeats the same
    // question.
    void consult(XQLiveRoomMode mode, int32_t asker)
    {
        auto q = std::make_shared<ATSolveModel>();
        q->solveId = 77;
        q->question = "这双鞋适合宽脚吗？";
        q->userInfo = member(asker, "提问者");
        header_->setCurrentQuestion(q);
        header_->setEnterConsulterModel(
            std::make_shared<XQLiveMsgEnterConsultingModel>(XQLiveMsgEnterConsultingModel::initWithSolve(*q)));
        // Set last, so that the question and its message are already in place when the mode
        // changes.
        header_->setRoomMode(mode);
        settle();
    }

    // Builds a gift message whose name and price stay the same; giver, gift id, effect and combo
    // are what the banner tests vary.
    static XQLiveMsgGiftModel gift(int32_t from, int32_t giftId, int32_t effect, int64_t combo = 1)
    {
        ATGiftModel g;
        g.giftId = giftId;
        g.name = "鞋盒";
        g.amount = 10;
        g.effect = effect;
        return XQLiveMsgGiftModel::initWithGift(g, 0, member(from, "送礼人"), combo);
    }

    std::shared_ptr<ATRoomModel> room_;
    std::shared_ptr<XQLiveHeaderController> header_;
    std::shared_ptr<Wishes> wishes_ = std::make_shared<Wishes>();
    kiv_test::HostWindow host_;
};

TEST_F(LiveHeaderTest, FirstFramesCountOnlyFromItsOwnPlayerAndOnlyServerAddressesPlay)
{
    ASSERT_TRUE(header_->player());
    EXPECT_FALSE(header_->liveReadyImageView()->isHidden());
    // A second player, whose notification carries the right name but the wrong sender.
    auto other = kit::MediaPlayer::create("http://127.0.0.1:9/other.m3u8");
    kit::NotificationCenter::defaultCenter().post(kit::kMediaPlayerFirstVideoFrameRenderedNotification, other);
    EXPECT_FALSE(header_->liveReadyImageView()->isHidden());
    EXPECT_TRUE(header_->showHeader());
    kit::NotificationCenter::defaultCenter().post(kit::kMediaPlayerFirstVideoFrameRenderedNotification, header_->player());
    EXPECT_TRUE(header_->liveReadyImageView()->isHidden());
    EXPECT_FALSE(header_->showHeader());

    // A reload keeps the video's offset that the consulting window gave it.
    consult(XQLiveRoomMode::otherConsulting, 10002);
    const double offset = header_->videoRightOffset();
    ASSERT_GT(offset, 0);
    // Keeping the old player alive also keeps its address taken, so the comparison after the
    // reload cannot be fooled by a new player at the same place.
    auto oldPlayer = header_->player();
    header_->reloadPlayer();
    settle();
    EXPECT_NE(header_->player(), oldPlayer);
    EXPECT_FALSE(header_->liveReadyImageView()->isHidden());
    header_->view()->layoutIfNeeded();
    // With the offset at half the width, a 320-wide header leaves the video 160.
    EXPECT_DOUBLE_EQ(header_->playerView()->frame().width(), header_->view()->bounds().width() - offset);

    for (const char* address : {"file:///etc/passwd", "/tmp/x.m3u8", "rtmp://127.0.0.1/live"}) {
        // A copy of the model, so the header under test keeps its own address.
        auto room = std::make_shared<ATRoomModel>(*room_);
        room->stream.playUrl = address;
        auto header = XQLiveHeaderController::initWithModel(room);
        // Loading the view is what would create the player; a local file, a bare path and an rtmp
        // address must each leave it empty and the ready picture up.
        header->loadViewIfNeeded();
        EXPECT_FALSE(header->player()) << address;
        EXPECT_FALSE(header->liveReadyImageView()->isHidden());
    }
}

TEST_F(LiveHeaderTest, TheConsultingWindowTogglesAndCountsTheHostsAndAskersAnswers)
{
    showVideo();
    consult(XQLiveRoomMode::otherConsulting, 10002);
    const double half = kScreenSize().width / 2;
    EXPECT_FALSE(header_->consultingController()->view()->isHidden());
    EXPECT_DOUBLE_EQ(header_->consultRightOffset(), 0);
    EXPECT_DOUBLE_EQ(header_->videoRightOffset(), half);

    ASSERT_TRUE(kiv_test::tapView(header_->consultMoveButton()));
    settle();
    EXPECT_EQ(wishes_->calls, std::vector<std::string>{"aside"});
    // On a 320-wide screen this is 150, 10 short of the window's 160, while the video gets its
    // full width back.
    EXPECT_DOUBLE_EQ(header_->consultRightOffset(), half - 10);
    EXPECT_DOUBLE_EQ(header_->videoRightOffset(), 0);

    struct Line {
        int32_t from;
        bool counted;
    };
    // Lines from the host (10006) and the asker (10002) count, those of a bystander (10009) do
    // not, so four messages make 3.
    for (Line line : {Line{10006, true}, Line{10002, true}, Line{10009, false}, Line{10006, true}}) {
        deliver(XQIMType::ConsultingChat, XQLiveMsgDialogModel::initWithContent("答", member(line.from)));
        (void)line;
    }
    settle();
    EXPECT_EQ(header_->consultNewMsgCount(), 3);
    EXPECT_FALSE(header_->consultNewMsgView()->isHidden());
    EXPECT_EQ(header_->consultNewMsgView()->titleForState(kit::ControlState::normal), "3");

    // The bubble works as a way back too: tapping it returns the window and clears the count.
    ASSERT_TRUE(kiv_test::tapView(header_->consultNewMsgView()));
    settle();
    EXPECT_EQ(wishes_->calls, (std::vector<std::string>{"aside", "fullView"}));
    EXPECT_EQ(header_->consultNewMsgCount(), 0);
    EXPECT_TRUE(header_->consultNewMsgView()->isHidden());

    // Back to watching: the window hides once its slide has ended.
    header_->setRoomMode(XQLiveRoomMode::audience);
    EXPECT_FALSE(header_->consultingController()->view()->isHidden());
    settle();
    EXPECT_TRUE(header_->consultingController()->view()->isHidden());
    EXPECT_TRUE(header_->consultMoveButton()->isHidden());
}

TEST_F(LiveHeaderTest, TheAskersCountdownDropsAMinuteAMinuteThenWarnsAndTheCloseAsksFirst)
{
    showVideo();
    consult(XQLiveRoomMode::myConsulting, kViewer);
    // With two timers running, the badge would fall from 5 to 3 in the first minute.
    consult(XQLiveRoomMode::myConsulting, kViewer); // twice: one timer runs
    EXPECT_TRUE(header_->fullScreenButton()->isHidden());
    EXPECT_FALSE(header_->barrageSwitchButton()->isHidden());
    // The gap is 76 while the countdown badge shows and drops to 5 once the time-out has hidden
    // it.
    EXPECT_DOUBLE_EQ(header_->barrageSwitchRightGap(), 76);
    // The waits add up from step to step: the badge reads 5 at the start and 1 after 240 seconds,
    // and the time-out comes at 300.
    struct Step {
        double after;
        const char* badge; // none: the time-out banner shows
    };
    const Step steps[] = {{0, "剩余5分钟"}, {60, "剩余4分钟"}, {60, "剩余3分钟"}, {60, "剩余2分钟"}, {60, "剩余1分钟"}, {60, nullptr}};
    for (const Step& step : steps) {
        advance(step.after);
        settle();
        // The last step has no text to print, so it gets a name of its own.
        SCOPED_TRACE(step.badge ? step.badge : "time-out");
        if (step.badge) {
            EXPECT_FALSE(header_->timerView()->isHidden());
            EXPECT_EQ(header_->timerView()->titleForState(kit::ControlState::normal), step.badge);
            EXPECT_TRUE(header_->timeOutWarningLabel()->isHidden());
        } else {
            EXPECT_TRUE(header_->timerView()->isHidden());
            EXPECT_FALSE(header_->timeOutWarningLabel()->isHidden());
            EXPECT_DOUBLE_EQ(header_->barrageSwitchRightGap(), 5);
        }
    }
    // Two more minutes would take a timer that was still running to -2.
    advance(120);
    EXPECT_EQ(header_->countdown(), 0) << "no tick after the time-out";

    // The close button asks; "取消" changes nothing, "确定" reaches the room once.
    ASSERT_TRUE(kiv_test::tapView(header_->closeButton()));
    settle();
    ASSERT_TRUE(header_->closeAlertWindow());
    ASSERT_TRUE(kiv_test::tapView(header_->closeAlertWindow()->leftButton()));
    settle();
    EXPECT_TRUE(wishes_->calls.empty());
    ASSERT_TRUE(kiv_test::tapView(header_->closeButton()));
    settle();
    ASSERT_TRUE(kiv_test::tapView(header_->closeAlertWindow()->rightButton()));
    settle();
    EXPECT_EQ(wishes_->calls, std::vector<std::string>{"closeConsulting"});

    // Leaving the mode resets the next countdown.
    header_->setRoomMode(XQLiveRoomMode::audience);
    EXPECT_EQ(header_->countdown(), 5);
    EXPECT_TRUE(header_->timerView()->isHidden());
    EXPECT_TRUE(header_->timeOutWarningLabel()->isHidden());
}

TEST_F(LiveHeaderTest, GiftBannersReplaceCombineAndFade)
{
    auto banner = header_->giftEffectView();
    // Effect 1 and unknown effects show no banner; effect 1 still raises the coin total.
    deliver(XQIMType::Gift, gift(10002, 1, 1));
    deliver(XQIMType::Gift, gift(10002, 1, 7));
    settle();
    EXPECT_FALSE(banner->superview());
    EXPECT_EQ(banner->entranceCount(), 0);

    // Both expected counts are running totals over the banner's life, not values for the single
    // gift.
    struct Case {
        int32_t from, giftId;
        int64_t combo;
        int64_t entrances, combos;
    };
    // The second and third gifts continue the first, giving 1 entrance and 2 combos. Another giver
    // then makes a second entrance. When 10002 returns it is a third entrance even though its
    // combo is 4, because a gift is compared with the last one shown, not with the giver's earlier
    // ones.
    const Case cases[] = {{10002, 1, 1, 1, 0}, {10002, 1, 2, 1, 1}, {10002, 1, 3, 1, 2}, {10003, 1, 1, 2, 2}, {10002, 1, 4, 3, 2}};
    for (const Case& c : cases) {
        // Effect 0 is the kind that shows a banner.
        deliver(XQIMType::Gift, gift(c.from, c.giftId, 0, c.combo));
        runUntilIdle();
        SCOPED_TRACE(std::to_string(c.from) + " x" + std::to_string(c.combo));
        EXPECT_EQ(banner->entranceCount(), c.entrances);
        EXPECT_EQ(banner->comboCount(), c.combos);
        EXPECT_EQ(banner->continueHitLabel()->text(), "x" + std::to_string(c.combo));
        EXPECT_TRUE(banner->superview());
    }
    EXPECT_EQ(banner->contentLabel()->text(), "送给了主播");

    // A new banner stays 4 s, fades over 1 s and leaves the header.
    deliver(XQIMType::Gift, gift(10004, 2, 0, 0));
    EXPECT_EQ(banner->continueHitLabel()->text(), "") << "no combo count below 1";
    // 3.9 s is just short of the stay; 1.2 s more makes 5.1, just past the 5 s that stay and fade
    // take together.
    advance(3.9);
    EXPECT_TRUE(banner->superview());
    advance(1.2);
    settle();
    EXPECT_FALSE(banner->superview());
    // The fade must give the opacity back, or the next banner would enter invisible.
    EXPECT_DOUBLE_EQ(banner->alpha(), 1);

    // The same giver and gift again, long after: a combo, placed again.
    advance(600);
    // The last giver and gift are remembered after the banner has left, so this raises the combos
    // from 2 to 3 and makes no new entrance, yet puts the view back in the header.
    deliver(XQIMType::Gift, gift(10004, 2, 0, 2));
    runUntilIdle();
    EXPECT_TRUE(banner->superview());
    EXPECT_EQ(banner->comboCount(), 3);
}

TEST_F(LiveHeaderTest, FullScreenSwapsTheTopButtonsAndFeedsTheBarrage)
{
    showVideo();
    header_->setFullScreen(true);
    settle();
    EXPECT_EQ(header_->closeButton()->imageForState(kit::ControlState::normal),
              kit::Image::named("232_live_fullscreen_quit"));
    EXPECT_FALSE(header_->barrageSwitchButton()->isHidden());
    EXPECT_FALSE(header_->hasTapGesture());
    EXPECT_TRUE(header_->infoView()->isHidden());
    deliver(XQIMType::CommonChat, XQLiveMsgDialogModel::initWithContent("好看", member(10002)));
    deliver(XQIMType::Gift, gift(10002, 1, 1));
    // The gift of effect 1, which shows no banner, still flies as a line made of the giver's name,
    // the words for giving to the host and the gift's name.
    EXPECT_EQ(flyingTexts(*header_->barrageView()), (std::vector<std::string>{"好看", "📢送礼人送给了主播鞋盒"}));
    ASSERT_TRUE(kiv_test::tapView(header_->closeButton()));
    // The header does not turn by itself: it passes the wish on, and the test makes the change
    // below.
    EXPECT_EQ(wishes_->calls, std::vector<std::string>{"direction"}) << "in full screen close turns the screen back";

    header_->setFullScreen(false);
    settle();
    EXPECT_TRUE(header_->liveReadyImageView()->isHidden()) << "any full-screen change hides the ready picture";
    EXPECT_TRUE(header_->barrageSwitchButton()->isHidden());
    deliver(XQIMType::CommonChat, XQLiveMsgDialogModel::initWithContent("不飞", member(10002)));
    // An empty list also shows that the lines from full screen are gone.
    EXPECT_TRUE(flyingTexts(*header_->barrageView()).empty()) << "portrait lines stay in the chat";
}

} // namespace
} // namespace live_test

namespace live_test {
namespace {

// A stream that stalls under the header (its server takes the connection and never sends: the
// player's wait runs out) shows the waiting picture again, and the stream is opened anew a
// moment later; another player's failure opens nothing.
TEST_F(LiveHeaderTest, AStalledStreamShowsTheWaitingPictureAndIsOpenedAgain)
{
    // Connections complete in the listening socket's queue and are never answered.
    int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at zero, so the system picks a free one; getsockname below reads it back
    // for the stream's address.
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 16), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    auto room = std::make_shared<ATRoomModel>(*room_);
    room->stream.playUrl = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/live/index.m3u8";
    auto header = XQLiveHeaderController::initWithModel(room);
    host_.root->view()->addSubview(header->view());
    header->view()->setFrame({0, 0, kScreenSize().width, liveVideoHeight()});
    settle();
    auto first = header->player();
    ASSERT_TRUE(first);
    // Hides the waiting picture first, so that its return can be seen.
    kit::NotificationCenter::defaultCenter().post(kit::kMediaPlayerFirstVideoFrameRenderedNotification, first);
    ASSERT_TRUE(header->liveReadyImageView()->isHidden());

    // Declared before the observer, which keeps a reference to it. The observer is bound to the
    // first player, so the other player's end is not counted.
    int finished = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kMediaPlayerPlaybackDidFinishNotification, [&](const kit::Notification&) { ++finished; }, first.get());
    auto other = kit::MediaPlayer::create("http://127.0.0.1:9/other.m3u8");
    // The same notification from a foreign player must leave the picture hidden.
    kit::NotificationCenter::defaultCenter().post(kit::kMediaPlayerPlaybackDidFinishNotification, other,
                                                  kit::Json{{"reason", 1}});
    EXPECT_TRUE(header->liveReadyImageView()->isHidden());

    // Goes one second past the player's default wait; the loop below then runs until the failure
    // has been reported and gives up at its limit if it never is.
    advance(kit::MediaPlayerOptions{}.stallTimeout + 1);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return finished > 0; }, 60));
    settle();
    EXPECT_FALSE(header->liveReadyImageView()->isHidden());
    EXPECT_EQ(header->player(), first) << "not at once";
    // The replay is due after this delay. The first player is still held here, so the new one
    // cannot share its address.
    advance(XQLiveHeaderController::kReplaySeconds);
    settle();
    ASSERT_TRUE(header->player());
    EXPECT_NE(header->player(), first);
    EXPECT_FALSE(header->liveReadyImageView()->isHidden());

    // The header and its player go before the listening socket is closed, so the stream does not
    // lose its server while the header is still at work.
    other->shutdown();
    header->view()->removeFromSuperview();
    header.reset();
    settle();
    ::close(silent);
}

} // namespace
} // namespace live_test
