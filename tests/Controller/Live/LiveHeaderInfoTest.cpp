// The information panel over the live video, in a room opened through the program: the reminder
// switch, the share button and the two avatars by taps; the host-only and host-and-asker layouts;
// the watcher count as the heartbeat refreshes it; the container's place at the three widths.
#include <memory>
#include <string>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Me/XQMyPageViewController.h"
#include "Tools/Share/XQShareViewController.h"
#include "Util/VexorConstants.h"
#include "View/Base/XQIconLabel.h"
#include "View/Live/XQLiveHeaderInfoView.h"
#include "View/Live/XQRingImageView.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/testing/Touch.h"

namespace live_test {
namespace {

// Drives the panel through a room opened by the program and compares three sides of it: the views,
// the header's room model and the document the sandbox server stores. Each test begins with
// openInfo, which leaves room_ set and the panel in sight; a test that opens a second room must
// call closeRoom first. The two ids choose the layout, since one host is answering a question and
// the other is not.
constexpr int64_t kAskerRoom = 9001; // 潮流小鹿 (10002) consults 鉴定师老周 (10006)
constexpr int64_t kIdleRoom = 9002;  // 小白鞋清洁师 (10005) answers nobody

// Holds the opened room in room_, a strong reference, so popping the page is not enough to free
// it: closeRoom and releaseScreens also reset the pointer.
class LiveHeaderInfoTest : public LiveTest {
protected:
    // The room with its video's first frame drawn, which slides the panel up out of sight; a tap
    // on the video (left of the consulting window) brings it down again.
    std::shared_ptr<XQLiveHeaderInfoView> openInfo(int64_t roomId)
    {
        room_ = openLiveRoom(roomId);
        // Callers assert on the returned pointer, so a room that fails to open ends the test
        // there.
        if (!room_)
            return nullptr;
        auto header = room_->headerController();
        // The ready picture goes away with the first frame, so its hiding tells that the video has
        // started.
        EXPECT_TRUE(stepUntil([&] { return header->liveReadyImageView()->isHidden(); }));
        settle();
        EXPECT_FALSE(header->showHeader());
        // The tap below goes by coordinates, so the views must have their final frames first.
        window_->layoutIfNeeded();
        // A quarter of the width is the middle of the left half: 80 on a 320-wide screen, where a
        // half-width consulting window would begin at 160.
        kit::testing::tapAt(window_, {kScreenSize().width / 4, liveVideoHeight() - 60});
        advance(1); // the panel's spring
        settle();
        EXPECT_TRUE(header->showHeader());
        return header->infoView();
    }
    void closeRoom()
    {
        // Popped without animation and released before settling, so the old room is gone when the
        // next openInfo runs.
        nav()->popToRootViewControllerAnimated(false);
        room_.reset();
        settle();
    }
    std::shared_ptr<kit::ViewController> tapAndTakeTop(const std::shared_ptr<kit::View>& view)
    {
        // A tap that misses is recorded but does not stop the test; the returned page is then
        // whatever was on top already, which the caller's cast has to catch.
        EXPECT_TRUE(kiv_test::tapView(view));
        settle();
        return top();
    }
    bool attends(int64_t roomId)
    {
        // Reads the server's stored document directly, without a request. Reminders lie under
        // "attention" as lists of room ids, keyed by the member id written as text.
        const kit::Json doc = sandbox().server().store().get("room");
        const std::string viewer = std::to_string(kViewer);
        // Tested before the lookup, so a member without an entry counts as having no reminder.
        if (!doc.contains("attention") || !doc["attention"].contains(viewer))
            return false;
        for (const auto& id : doc["attention"][viewer])
            if (id == roomId)
                return true;
        return false;
    }

    void releaseScreens() override
    {
        // Released ahead of the base class, which would otherwise let go of its screens while this
        // reference still kept the room alive.
        room_.reset();
        LiveTest::releaseScreens();
    }

    std::shared_ptr<XQLiveRoomMainController> room_;
};

TEST_F(LiveHeaderInfoTest, TheReminderTurnsAtOnceTellsTheServerAndOpensAsTheServerKeepsIt)
{
    ASSERT_TRUE(attends(kAskerRoom)) << "the sample member has the reminder of 9001 on";
    auto info = openInfo(kAskerRoom);
    ASSERT_TRUE(info);
    auto reminder = info->reminderButton();
    EXPECT_TRUE(reminder->isSelected());
    EXPECT_EQ(reminder->titleForState(kit::ControlState::normal), "已开启");

    // Off: shown before the answer, then kept by the server.
    ASSERT_TRUE(kiv_test::tapView(reminder));
    EXPECT_FALSE(reminder->isSelected());
    EXPECT_EQ(reminder->titleForState(kit::ControlState::normal), "开播提醒");
    EXPECT_EQ(room_->headerController()->roomModel()->isAttention, 0);
    ASSERT_TRUE(answered("/room/delAttention"));
    // The newest request is the one this tap sent; the room id travels as text.
    EXPECT_EQ(requestParams("/room/delAttention").back()["roomId"], "9001");
    EXPECT_FALSE(attends(kAskerRoom));
    // Looked at again after the answer, which must not turn the switch back.
    EXPECT_FALSE(reminder->isSelected());

    // The room opens again with the switch off.
    closeRoom();
    // Both the panel and the button are fetched anew, because the old pointers belong to the room
    // that was closed.
    info = openInfo(kAskerRoom);
    ASSERT_TRUE(info);
    reminder = info->reminderButton();
    EXPECT_FALSE(reminder->isSelected());
    EXPECT_EQ(reminder->titleForState(kit::ControlState::normal), "开播提醒");

    // On.
    ASSERT_TRUE(kiv_test::tapView(reminder));
    EXPECT_TRUE(reminder->isSelected());
    EXPECT_EQ(reminder->titleForState(kit::ControlState::normal), "已开启");
    EXPECT_EQ(room_->headerController()->roomModel()->isAttention, 1);
    ASSERT_TRUE(answered("/room/attention"));
    EXPECT_EQ(requestParams("/room/attention").back()["roomId"], "9001");
    EXPECT_TRUE(attends(kAskerRoom));
    EXPECT_TRUE(reminder->isSelected());
}

TEST_F(LiveHeaderInfoTest, ShareAndAvatarTapsOpenTheShareAndTheMembersPages)
{
    auto info = openInfo(kAskerRoom);
    ASSERT_TRUE(info);

    ASSERT_TRUE(kiv_test::tapView(info->shareButton()));
    settle();
    auto share = XQShareViewController::sharedInstance();
    ASSERT_TRUE(share);
    EXPECT_EQ(share->shareType(), XQShareType::liveRoom);
    EXPECT_EQ(share->title(), "每周五晚八点鉴定师老周正在直播，一起来围观吧~");
    // Checks just that the room's id is part of the address, and prints the address if it is not.
    EXPECT_NE(share->getShareUrl().find("9001"), std::string::npos) << share->getShareUrl();
    // The share page is a shared instance lying over the room, so it is taken away before the
    // avatars are tapped.
    share->dismissViewController(false);
    settle();

    struct Case {
        const char* who;
        std::shared_ptr<kit::View> avatar;
        int32_t userId;
    };
    // The avatar views are taken from the panel before the first page is pushed, so the second
    // case relies on the same room still standing after the pop.
    for (const Case& c : {Case{"host", info->kolHeaderImageView(), 10006}, Case{"asker", info->userHeaderImageview(), 10002}}) {
        SCOPED_TRACE(c.who);
        // The cast gives null when the tap opened nothing or some other page.
        auto page = std::dynamic_pointer_cast<XQMyPageViewController>(tapAndTakeTop(c.avatar));
        ASSERT_TRUE(page) << "the member's page is pushed";
        ASSERT_TRUE(page->userInfo());
        EXPECT_EQ(page->userInfo()->userId, c.userId);
        nav()->popViewControllerAnimated(false);
        settle();
        ASSERT_EQ(top(), room_);
    }
}

// Sizes, fonts and rings of the two layouts, and the container's top and the description's gap,
// at each width; the watcher count as the heartbeat brings it.
TEST_F(LiveHeaderInfoTest, TheLayoutFollowsTheHostsQuestionAndTheScreensWidth)
{
    // What changes with the question: the host's avatar and name shrink from 65 and 20 to 60 and
    // 17 when an asker is shown beside them.
    struct Layout {
        int64_t roomId;
        bool asker;
        double hostSide;
        double hostFont;
    };
    kiv_test::forEachScreenWidth([&](double width) {
        reopenRoot();
        const double containerTop = width == 320 ? 29 : width == 414 ? 59 : 49;
        const double gap = width == 414 ? 29 : 19;
        for (Layout l : {Layout{kAskerRoom, true, 60, 17}, Layout{kIdleRoom, false, 65, 20}}) {
            SCOPED_TRACE(l.roomId);
            auto info = openInfo(l.roomId);
            ASSERT_TRUE(info);
            const auto host = info->kolHeaderImageView();
            EXPECT_EQ(host->frame().size, (kit::Size{l.hostSide, l.hostSide}));
            // The inner picture's radius comes from a side 5 shorter than the avatar: 27.5 for 60
            // and 30 for 65. The ring uses the full side, giving 30 and 32.5.
            EXPECT_DOUBLE_EQ(host->innerImageView()->layer().cornerRadius(), (l.hostSide - 5) / 2);
            EXPECT_DOUBLE_EQ(info->kolRingImageView()->layer().cornerRadius(), l.hostSide / 2);
            // Both rectangles are converted to a common space, so they compare correctly even if
            // the two views have different parents.
            EXPECT_EQ(info->kolRingImageView()->convertRect(info->kolRingImageView()->bounds(), nullptr),
                      host->convertRect(host->bounds(), nullptr))
                << "the ring lies under the avatar";
            EXPECT_DOUBLE_EQ(info->kolLabel()->font().pointSize(), l.hostFont);
            // The list type is spelled out so that the three views become plain view pointers and
            // can share one loop.
            for (const std::shared_ptr<kit::View>& v : std::initializer_list<std::shared_ptr<kit::View>>{
                     info->arrowImageView(), info->userHeaderImageview(), info->userLabel()})
                EXPECT_EQ(v->isHidden(), !l.asker);
            if (l.asker) {
                EXPECT_EQ(info->userHeaderImageview()->frame().size, (kit::Size{60, 60}));
                EXPECT_DOUBLE_EQ(info->userHeaderImageview()->innerImageView()->layer().cornerRadius(), 27.5);
                EXPECT_EQ(info->userLabel()->text(), "潮流小鹿");
                EXPECT_DOUBLE_EQ(info->userLabel()->font().pointSize(), 17);
            }
            EXPECT_EQ(info->kolLabel()->text(), l.asker ? "鉴定师老周" : "小白鞋清洁师");

            // The container: centred, T below the panel's top; the description under the count.
            auto container = info->containerView();
            // Measured in the panel's own coordinates, so minY is the distance from its top. The
            // half-point tolerance leaves room for rounding.
            const kit::Rect box = container->convertRect(container->bounds(), info.get());
            EXPECT_NEAR(box.midX(), info->bounds().midX(), 0.5);
            EXPECT_NEAR(box.minY(), containerTop, 0.5);
            const kit::Rect count = info->resolveLabel()->convertRect(info->resolveLabel()->bounds(), info.get());
            const kit::Rect about = info->titleLabel()->convertRect(info->titleLabel()->bounds(), info.get());
            EXPECT_NEAR(about.minY() - count.maxY(), gap, 0.5);
            // The description is the container's last line: their lower edges meet.
            EXPECT_NEAR(about.maxY(), box.maxY(), 0.5);
            EXPECT_EQ(info->titleLabel()->text(), "进来聊聊你的球鞋问题。");
            // Closed inside the loop, as the next layout opens a different room.
            closeRoom();
        }
    });
}

TEST_F(LiveHeaderInfoTest, TheWatcherCountIsWrittenInFullAsTheHeartbeatBringsIt)
{
    auto info = openInfo(kIdleRoom);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->seeLabel()->text(), "150人");
    // 12345 shows that large counts are not shortened, and 0 that an empty room still gets a
    // number.
    for (auto [online, text] : {std::pair<int64_t, const char*>{12345, "12345人"}, {0, "0人"}}) {
        // Changes the server's data alone; the panel can learn of it just through the next
        // heartbeat.
        sandbox().server().store().update("room", [online = online](kit::Json& doc) {
            for (auto& r : doc["rooms"])
                if (r["roomId"] == kIdleRoom)
                    r["online"] = online;
        });
        // One heartbeat interval, which makes the next request due.
        advance(10);
        ASSERT_TRUE(answered("/room/small"));
        EXPECT_EQ(info->seeLabel()->text(), text);
    }
}

} // namespace
} // namespace live_test
