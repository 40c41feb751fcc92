// The end page of an ended room (9004) opened as a push opens it, its reminder and share, and the
// replay it opens: the duration at the first frame, the progress each second, a seek, the bars
// and the orientation; and the replay bar and the bottom bar on their own.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Live/XQLiveReplyViewController.h"
#include "Tools/Share/XQShareViewController.h"
#include "Util/VexorConstants.h"
#include "View/Live/XQLiveBottomInteractView.h"
#include "View/Live/XQLiveReplyPanel.h"
#include "core/KQUtilToast.h"
#include "kit/graphics/AttributedString.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "sandbox/LiveStreams.h"

namespace live_test {
namespace {

// Drives the end page, the replay and two control bars with real touches against the sandbox
// server, then reads the labels, models, requests and events that result. openEnd is the way in
// for the page tests: it opens room 9004 and hands back the controller on top, from which a tap
// leads on to the share or the replay. Steps within those tests run on one live screen and each
// starts from the state the one before left, so their order matters. The last two tests leave the
// pages out and place a bar alone in a host window, with small recording delegates.
class LiveEndAndReplayTest : public LiveTest {
protected:
    // Returns null when another controller is on top. A fatal gtest assertion needs a void
    // function, so this only expects, and callers assert on the result before using it.
    std::shared_ptr<XQLiveEndViewController> openEnd()
    {
        openRoom(9004);
        auto end = std::dynamic_pointer_cast<XQLiveEndViewController>(top());
        EXPECT_TRUE(end);
        settle();
        return end;
    }
    // Prefers the attributed text and falls back to the plain text when none is set, so the checks
    // hold whichever of the two the label carries.
    static std::string timeText(const XQLiveReplyPanel& panel)
    {
        const auto& text = panel.timeLabel()->attributedText();
        return text ? text->string() : panel.timeLabel()->text();
    }
};

// Taps one button three times: refused, accepted, withdrawn. Each outcome depends on the
// isAttention value left by the tap before.
TEST_F(LiveEndAndReplayTest, TheEndPageShowsTheRoomAndItsReminderChangesOnlyOnTheServersYes)
{
    auto end = openEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->audNumLabel()->titleForState(kit::ControlState::normal), " 820 人");
    EXPECT_EQ(end->solveNumLabel()->titleForState(kit::ControlState::normal), "已解决16个问题");
    EXPECT_EQ(end->themeLabel()->text(), "球鞋保养答疑");
    EXPECT_EQ(end->nameLabel()->text(), "鉴定师老周");
    EXPECT_TRUE(end->replyButton()->isEnabled());

    // Refused (the server no longer knows the room): its message, nothing changes.
    const kit::Json rooms = sandbox().server().store().get("room")["rooms"];
    // Rebuilds the list without 9004, while the copy taken above keeps the full list for putting
    // back.
    sandbox().server().store().update("room", [](kit::Json& doc) {
        kit::Json kept = kit::Json::array();
        for (const auto& r : doc["rooms"])
            if (r["roomId"] != 9004)
                kept.push_back(r);
        doc["rooms"] = kept;
    });
    // Emptied first, so that the single toast counted below can only come from the refusal.
    KQUtil::clearRecentToasts();
    ASSERT_TRUE(kiv_test::tapView(end->reminderButton()));
    ASSERT_TRUE(answered("/room/attention"));
    EXPECT_EQ(end->roomModel()->isAttention, 0);
    EXPECT_EQ(end->reminderButton()->titleForState(kit::ControlState::normal), "开播提醒");
    EXPECT_EQ(KQUtil::recentToasts().size(), 1u);
    // With the room back in the store, the same tap can now succeed.
    sandbox().server().store().update("room", [&](kit::Json& doc) { doc["rooms"] = rooms; });
    advance(2); // the toast goes
    settle();
    ASSERT_TRUE(kiv_test::tapView(end->reminderButton()));
    ASSERT_TRUE(answered("/room/attention"));
    EXPECT_EQ(end->roomModel()->isAttention, 1);
    EXPECT_EQ(end->reminderButton()->titleForState(kit::ControlState::normal), "已开启提醒");
    // With the reminder on, the same button sends the opposite request, delAttention.
    ASSERT_TRUE(kiv_test::tapView(end->reminderButton()));
    ASSERT_TRUE(answered("/room/delAttention"));
    EXPECT_EQ(end->roomModel()->isAttention, 0);
    EXPECT_EQ(requestParams("/room/delAttention").back()["roomId"], "9004");

    // Share: a live-room share of the room.
    ASSERT_TRUE(kiv_test::tapView(end->shareButton()));
    settle();
    auto share = XQShareViewController::sharedInstance();
    ASSERT_TRUE(share);
    EXPECT_EQ(share->shareType(), XQShareType::liveRoom);
    EXPECT_NE(share->getShareUrl().find("9004"), std::string::npos) << share->getShareUrl();
    // The share screen is a shared instance and not this test's own object, so it is taken down
    // before the test ends.
    share->dismissViewController(false);
    settle();
}

TEST_F(LiveEndAndReplayTest, TheReplayShowsItsLengthProgressesSeeksAndTurns)
{
    ASSERT_FALSE(sandbox().server().liveStreams().replayPath(9004).empty()); // made once, up front
    auto end = openEnd();
    ASSERT_TRUE(end);
    ASSERT_TRUE(kiv_test::tapView(end->replyButton()));
    settle();
    auto replay = std::dynamic_pointer_cast<XQLiveReplyViewController>(top());
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->title(), "球鞋保养答疑");
    auto panel = replay->controlPanel();
    EXPECT_EQ(timeText(*panel), "--/--");
    // A maximum above 1 serves as the sign that the real duration has arrived.
    ASSERT_TRUE(stepUntil([&] { return panel->sliderView()->maximumValue() > 1; })) << "no first frame";
    EXPECT_NEAR(panel->sliderView()->maximumValue(), 75, 0.5);
    // The label is waited for separately, because a slider that knows the duration does not prove
    // that the text has been written yet.
    ASSERT_TRUE(stepUntil([&] { return timeText(*panel) != "--/--"; }, 200));
    // Skips the five characters of the current time, which depends on the moment: "00:01/01:15"
    // leaves "/01:15", and 75 s is 1 minute 15.
    EXPECT_EQ(timeText(*panel).substr(5), "/01:15");

    // A seek to 60 s shows 01:00 at the next tick.
    auto slider = panel->sliderView();
    // The slider's bounds and thumb are read next and need a finished layout.
    window_->layoutIfNeeded();
    const kit::Rect b = slider->bounds();
    const double thumb = slider->thumbRect().width();
    // The thumb's centre travels over the width less one thumb, starting half a thumb in. With a
    // width of 200 and a thumb of 20, 60 of 75 s lies at 10 + 180 * 0.8 = 154.
    const kit::Point at = slider->convertPoint({b.x() + thumb / 2 + (b.width() - thumb) * 60.0 / 75.0, b.midY()}, nullptr);
    // Starting at the thumb's centre makes the drag take hold of the thumb itself.
    const kit::Point from = slider->convertPoint(slider->thumbRect().center(), nullptr);
    kit::testing::drag(window_, from, at, 0.2);
    settle();
    // rfind with position 0 is a "starts with" test, so the total after the slash does not matter.
    ASSERT_TRUE(stepUntil([&] { return timeText(*panel).rfind("01:00", 0) == 0; }, 100)) << timeText(*panel);
    EXPECT_TRUE(panel->playButton()->isSelected());

    // Pausing stops the progress.
    ASSERT_TRUE(kiv_test::tapView(panel->playButton()));
    EXPECT_FALSE(replay->player()->isPlaying());
    const std::string paused = timeText(*panel);
    // Three seconds would cover several progress ticks if the timer still moved the text.
    advance(3);
    settle();
    EXPECT_EQ(timeText(*panel), paused);

    // A tap on the video fades both bars out and hides them; the next shows them.
    kit::testing::tapAt(window_, {kScreenSize().width / 2, 300});
    settle();
    EXPECT_TRUE(replay->barHidden());
    EXPECT_TRUE(panel->isHidden());
    kit::testing::tapAt(window_, {kScreenSize().width / 2, 300});
    settle();
    EXPECT_FALSE(panel->isHidden());
    // The fade lowered the alpha, so unhiding alone would leave the bar invisible.
    EXPECT_DOUBLE_EQ(panel->alpha(), 1);

    // The full-screen button turns the device; back in landscape turns it back and stays.
    ASSERT_TRUE(kiv_test::tapView(panel->fullScreenButton()));
    settle();
    EXPECT_EQ(currentDeviceOrientation(), 3);
    ASSERT_TRUE(kiv_test::tapBackItem(replay));
    settle();
    EXPECT_EQ(currentDeviceOrientation(), 1);
    EXPECT_EQ(top(), replay);

    // Leaving stops the timer and the player; coming back starts them again.
    auto blank = kit::create<kit::ViewController>();
    // The replay stays in the navigation stack under the blank page, so the pop brings back the
    // same object.
    nav()->pushViewController(blank, false);
    settle();
    EXPECT_FALSE(replay->timerRunning());
    nav()->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(replay->timerRunning());
}

TEST_F(LiveEndAndReplayTest, TheReplayBarFormatsTimesAndReportsTaps)
{
    // Records calls as text in one list, so a single comparison checks both which calls came and
    // their order.
    struct Player : XQLiveReplyPanelDelegate {
        std::vector<std::string> calls;
        void play() override { calls.push_back("play"); }
        void pause() override { calls.push_back("pause"); }
        void seek(float s) override { calls.push_back("seek " + std::to_string(static_cast<int>(s))); }
        void fullScreen() override { calls.push_back("fullScreen"); }
    };
    struct Case {
        double t, maximum;
        const char* current;
        const char* total;
    };
    // Fractions are cut and minutes never roll over into hours: 3725.9 becomes 3725 = 62 * 60 + 5,
    // and 7265.5 becomes 121 * 60 + 5, shown as 121:05.
    for (Case c : {Case{3725.9, 5400, "62:05", "/90:00"}, Case{6000, 7265.5, "100:00", "/121:05"}, Case{0, 0, "00:00", "/00:00"}}) {
        EXPECT_EQ(XQLiveReplyPanel::currentText(c.t), c.current);
        EXPECT_EQ(XQLiveReplyPanel::totalText(c.maximum), c.total);
    }
    auto host = kiv_test::HostWindow::open();
    auto panel = XQLiveReplyPanel::create();
    host.root->view()->addSubview(panel);
    panel->setFrame({0, 400, kScreenSize().width, 65});
    // Set before updateTime, which receives only the current time; the 90:00 in the label is this
    // 5400.
    panel->sliderView()->setMaximumValue(5400);
    panel->updateTime(3725.9);
    EXPECT_EQ(timeText(*panel), "62:05/90:00");
    EXPECT_DOUBLE_EQ(panel->sliderView()->value(), 3725.9);
    auto player = std::make_shared<Player>();
    panel->setDelegate(player);
    // A new panel counts as playing, so the first tap reports pause and the second play.
    ASSERT_TRUE(kiv_test::tapView(panel->playButton()));
    ASSERT_TRUE(kiv_test::tapView(panel->playButton()));
    ASSERT_TRUE(kiv_test::tapView(panel->fullScreenButton()));
    EXPECT_EQ(player->calls, (std::vector<std::string>{"pause", "play", "fullScreen"}));
    panel->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(panel->sliderView()->trackRectForBounds(panel->sliderView()->bounds()).height(), 5.5);
}

TEST_F(LiveEndAndReplayTest, TheBottomBarPlacesItsButtonsAndAsksOnlyWithAPrice)
{
    struct Case {
        bool fullScreen;
        kit::Size size;
        std::vector<double> lefts; // comment, gift, apply (comment only in full screen)
    };
    auto host = kiv_test::HostWindow::open();
    // Full screen adds one more button, and with it one more step of 70 to the width and to the
    // left edges.
    for (const Case& c : {Case{false, {120, 50}, {0, 70}}, Case{true, {190, 50}, {0, 70, 140}}}) {
        auto bar = XQLiveBottomInteractView::initWithFullScreen(c.fullScreen);
        EXPECT_EQ(bar->viewSize(), c.size);
        host.root->view()->addSubview(bar);
        bar->setFrame({100, 300, c.size.width, c.size.height});
        bar->layoutIfNeeded();
        std::vector<double> lefts;
        if (c.fullScreen)
            lefts.push_back(bar->chatButton()->frame().x());
        // The comment button exists in both forms but is only placed in the bar in full screen, so
        // its superview tells them apart.
        EXPECT_EQ(bar->chatButton()->superview() != nullptr, c.fullScreen);
        // Frames are relative to the bar, so the bar's own x of 100 does not show in these values.
        lefts.push_back(bar->giftButton()->frame().x());
        lefts.push_back(bar->applyButton()->frame().x());
        EXPECT_EQ(lefts, c.lefts);
        bar->removeFromSuperview();
    }
    struct Asks : XQLiveBottomInteractViewDelegate {
        std::vector<int32_t> prices;
        void liveBottomInteractViewWillFillQuestion(const ATGiftModel& price) override { prices.push_back(price.amount); }
    };
    auto bar = XQLiveBottomInteractView::initWithFullScreen(false);
    auto asks = std::make_shared<Asks>();
    bar->setDelegate(asks);
    host.root->view()->addSubview(bar);
    bar->setFrame({100, 300, 120, 50});
    // Without a price the tap must stay silent; after fillApply the same tap passes the price on.
    ASSERT_TRUE(kiv_test::tapView(bar->applyButton()));
    EXPECT_TRUE(asks->prices.empty());
    ATGiftModel price;
    price.amount = 50;
    bar->fillApply(price);
    ASSERT_TRUE(kiv_test::tapView(bar->applyButton()));
    EXPECT_EQ(asks->prices, std::vector<int32_t>{50});
    // Counted just before the tap, so that exactly one new event can be put down to it.
    const size_t before = events().size();
    ASSERT_TRUE(kiv_test::tapView(bar->giftButton()));
    auto after = events();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.back(), (Event{"live", R"({"version_2":"enterGift"})"}));
}

} // namespace
} // namespace live_test
