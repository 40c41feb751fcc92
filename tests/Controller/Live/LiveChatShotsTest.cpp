// Pictures of the group chat (others' and own lines, a picture, gift lines both ways and an own
// line the service refused) and of the barrage over the full-screen room, at the three widths. The
// barrage draws its lanes and flight times from a fixed source, and the picture is caught a second
// into the flights.
#include <deque>
#include <memory>
#include <string>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Live/XQLiveGroupChatViewController.h"
#include "View/Live/XQLiveFakeReplyView.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Button.h"
#include "core/RZAutoCodingWarp.h"

namespace live_test {
namespace {

class LiveChatShotsTest : public LiveTest {
protected:
    ATUsersModel sampleMember(int32_t id, const std::string& name, int sample)
    {
        ATUsersModel user = member(id, name);
        user.icon = sandbox().server().baseUrl() + "/storage/samples/sample0" + std::to_string(sample) + ".jpg";
        return user;
    }
    void say(const std::string& text, const ATUsersModel& from)
    {
        deliver(XQIMType::CommonChat, XQLiveMsgDialogModel::initWithContent(text, from));
    }
    void give(const std::string& name, const ATUsersModel& from)
    {
        ATGiftModel gift;
        gift.giftId = 1;
        gift.name = name;
        deliver(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(gift, 0, from, 1));
    }
};

TEST_F(LiveChatShotsTest, TheGroupChatAndTheFullScreenBarrage)
{
    for (const char* stream : {"/live/9002/index.m3u8"})
        sandbox().server().setFault(stream, sandbox::Fault{sandbox::Fault::Kind::http404});
    kiv_test::forEachScreenWidth([&](double w) {
        const std::string width = std::to_string(static_cast<int>(w));
        reopenRoot();
        RZAutoCodingWarp::clearAllCache();
        auto room = openLiveRoom(9002);
        ASSERT_TRUE(room);
        window_->layoutIfNeeded(); // as a drawn frame leaves it
        auto chat = room->groupInputController();
        const auto deer = sampleMember(10002, "潮流小鹿", 6);
        const auto aj = sampleMember(10003, "篮球场上的AJ", 7);
        const auto me = sampleMember(kViewer, "鞋柜里的白色高帮", 1);
        say("这双配色好看，求链接", deer);
        give("鞋盒", aj);
        XQLiveMsgDialogModel picture = XQLiveMsgDialogModel::initWithImage(
            XQChatImageModel(sandbox().server().baseUrl() + "/storage/samples/sample03.jpg", 1080, 1440), aj);
        deliver(XQIMType::CommonChat, picture);
        say("鞋底是什么材质的？穿久了会不会发黄，有没有什么保养的办法 👟", aj);
        give("球鞋", me);
        say("我也入了一双", me);
        // A line the service refuses (the room's conversation is not open) keeps its mark.
        XQIMManager::shareInstance().quitLiveRoom();
        ASSERT_TRUE(kiv_test::tapView(chat->fakeReplyView()));
        ASSERT_TRUE(kit::testing::typeText("能便宜点吗"));
        ASSERT_TRUE(kit::testing::pressReturn());
        chat->replyController()->cancelEdit();
        settle();
        ASSERT_TRUE(kiv_test::letPicturesArrive(window_));
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("group-chat-" + width)));

        // Full screen: lines and a gift fly over the video on lanes and times of a fixed source.
        auto header = room->headerController();
        auto draws = std::make_shared<std::deque<uint32_t>>(std::deque<uint32_t>{0, 0, 1, 2, 2, 1});
        header->barrageView()->setRandomSource([draws] {
            const uint32_t value = draws->empty() ? 0 : draws->front();
            if (!draws->empty())
                draws->pop_front();
            return value;
        });
        kit::testing::tapAt(window_, {w / 4, liveVideoHeight() - 60});
        settle();
        ASSERT_TRUE(kiv_test::tapView(header->fullScreenButton()));
        settle();
        say("全屏看细节更清楚", deer);
        give("鞋盒", aj);
        say("主播讲讲鞋底 😀", aj);
        advance(1.0);
        runUntilIdle();
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("barrage-fullscreen-" + width)));
        settle();
        ASSERT_TRUE(kiv_test::tapView(header->closeButton()));
        settle();
        nav()->popToRootViewControllerAnimated(false);
        settle();
    });
}

} // namespace
} // namespace live_test
