// The room's group chat as the member uses it: the join's history before live lines, following
// the newest line and the reminder under real drags, the own line's echo, failure and resend,
// the refused input bar (not joined, banned) and a line the server refuses after a ban, the
// keyboard's insets and the pool strip, gift lines, and heights measured once.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Live/XQLiveGroupChatViewController.h"
#include "Controller/Gift/XQGiftViewController.h"
#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "View/Chat/XQChatDialogTextCell.h"
#include "View/Live/XQLiveFakeReplyView.h"
#include "View/Live/XQLiveGroupChatGiftLeftCell.h"
#include "core/KQUtilToast.h"
#include "kit/services/IMTransport.h"
#include "kit/testing/Touch.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"

namespace live_test {
namespace {

using Blacklist = XQChatReplyViewController::XQChatBlacklistType;

class LiveGroupChatTest : public LiveTest {
protected:
    static constexpr int64_t kRoom = 9002; // watching, host 10005
    // The room's chat, its window laid out as a drawn frame would leave it.
    std::shared_ptr<XQLiveGroupChatViewController> chat(const std::shared_ptr<XQLiveRoomMainController>& room)
    {
        window_->layoutIfNeeded();
        return room->groupInputController();
    }
    // Scrolls of the list run their course too.
    void settle()
    {
        LiveTest::settle();
        advance(0.5);
        LiveTest::settle();
        window_->layoutIfNeeded();
    }
    static std::vector<std::string> contents(const XQLiveGroupChatViewController& chat)
    {
        std::vector<std::string> out;
        for (const auto& line : chat.groupDialogArr())
            out.push_back(line->content);
        return out;
    }
    void say(const std::string& text, int32_t from = 10002)
    {
        deliver(XQIMType::CommonChat, XQLiveMsgDialogModel::initWithContent(text, member(from, "潮流小鹿")));
    }
    // Whether the list shows its newest line at its foot.
    static bool atBottom(const XQLiveGroupChatViewController& chat)
    {
        auto table = const_cast<XQLiveGroupChatViewController&>(chat).tableView();
        const double bottom = std::max(-table->contentInset().top, table->contentSize().height +
                                                                       table->contentInset().bottom -
                                                                       table->bounds().height());
        return std::abs(table->contentOffset().y - bottom) < 1;
    }
    // A point in the middle of the chat's list, in the window.
    kit::Point listMiddle(const XQLiveGroupChatViewController& chat)
    {
        auto table = const_cast<XQLiveGroupChatViewController&>(chat).tableView();
        return table->convertPoint({table->bounds().width() / 2, table->contentOffset().y + 150}, nullptr);
    }
    // Types a line into the chat's bar after a tap on the resting bar.
    void typeLine(const std::shared_ptr<XQLiveGroupChatViewController>& c, const std::string& text)
    {
        ASSERT_TRUE(kiv_test::tapView(c->fakeReplyView()));
        runUntilIdle();
        ASSERT_TRUE(kit::testing::typeText(text));
        ASSERT_TRUE(kit::testing::pressReturn());
    }
    // A line said in the room by another member, as its client sends it.
    void sayInRoom(const std::string& text, int32_t from)
    {
        XQIMCommonModel model(XQIMType::CommonChat,
                              XQLiveMsgDialogModel::initWithContent(text, member(from, "老鞋友")));
        bool sent = false;
        peerRoom_->sendMessage(XQIMParser::convertToLeanCloudMessage(model),
                               [&](bool, std::optional<kit::Error>) { sent = true; });
        ASSERT_TRUE(waitFor([&] { return sent; }, 30));
    }
};

TEST_F(LiveGroupChatTest, HistoryComesBeforeLiveLinesAndDepartureNoticesAreNotShown)
{
    listen("conv9002", "10002");
    sayInRoom("开播就来了", 10002);
    sayInRoom("今天讲什么", 10002);
    auto room = openLiveRoom(kRoom);
    ASSERT_TRUE(room);
    auto c = chat(room);
    EXPECT_EQ(contents(*c), (std::vector<std::string>{"开播就来了", "今天讲什么"}));
    EXPECT_TRUE(c->emptyView()->isHidden());

    ATGiftModel box;
    box.giftId = 1;
    box.name = "鞋盒";
    deliver(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(box, 3, member(10003, "离开的人"), 1));
    deliver(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(box, 0, member(10003, "椰子控阿杰"), 1));
    say("现场第一句");
    settle();
    // A late history goes before everything shown; its departure notice is skipped too.
    c->showMessagesBeforeJoined(
        {XQIMCommonModel(XQIMType::CommonChat, XQLiveMsgDialogModel::initWithContent("更早", member(10004))),
         XQIMCommonModel(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(box, 3, member(10004), 1)),
         XQIMCommonModel(XQIMType::ConsultingChat, XQLiveMsgDialogModel::initWithContent("咨询", member(10005)))});
    settle();
    EXPECT_EQ(contents(*c),
              (std::vector<std::string>{"更早", "开播就来了", "今天讲什么", "送给了主播 鞋盒", "现场第一句"}));

    // The gift line: 50 points, the giver's name.
    auto table = c->tableView();
    auto giftCell = std::dynamic_pointer_cast<XQLiveGroupChatGiftLeftCell>(table->cellForRowAtIndexPath({0, 3}));
    ASSERT_TRUE(giftCell);
    EXPECT_EQ(giftCell->usernameLabel()->text(), "椰子控阿杰");
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}).height(), 50);
}

TEST_F(LiveGroupChatTest, NewLinesFollowAtTheBottomAndAreCountedWhileTheMemberReadsAbove)
{
    auto room = openLiveRoom(kRoom);
    ASSERT_TRUE(room);
    auto c = chat(room);
    EXPECT_FALSE(c->emptyView()->isHidden()) << "还没有人参与讨论";
    EXPECT_TRUE(c->newMsgReminder()->isHidden());
    for (int i = 0; i < 30; ++i)
        say("第" + std::to_string(i) + "句");
    settle();
    EXPECT_TRUE(atBottom(*c));
    EXPECT_TRUE(c->newMsgReminder()->isHidden()) << "at the bottom the list follows";

    // While the finger is down (even near the bottom) a new line does not move the list.
    kit::Point start = listMiddle(*c);
    kit::testing::Finger finger(window_, start);
    finger.moveTo({start.x, start.y + 10});
    finger.moveTo({start.x, start.y + 40});
    runUntilIdle();
    const double heldAt = c->tableView()->contentOffset().y;
    say("拖动时来的");
    runUntilIdle();
    EXPECT_DOUBLE_EQ(c->tableView()->contentOffset().y, heldAt);
    EXPECT_FALSE(c->newMsgReminder()->isHidden());
    EXPECT_EQ(c->newMsgReminder()->titleForState(kit::ControlState::normal), "   1条新消息      ");

    // More than 120 points above the bottom: lines are counted after the finger lifts.
    finger.moveTo({start.x, start.y + 250});
    runUntilIdle();
    advance(0.5); // held still: no fling when it lifts
    finger.moveTo({start.x, start.y + 250});
    runUntilIdle();
    finger.lift();
    settle();
    EXPECT_FALSE(c->needScrollBottom());
    const double readingAt = c->tableView()->contentOffset().y;
    say("又一句");
    settle();
    EXPECT_DOUBLE_EQ(c->tableView()->contentOffset().y, readingAt);
    EXPECT_EQ(c->newMsgCount(), 2);

    // Dragging back near the bottom hides the reminder at once, the finger still down.
    const double barTop = c->fakeReplyView()->convertPoint({0, 0}, nullptr).y;
    for (int swipe = 0; swipe < 20 && !c->needScrollBottom(); ++swipe) {
        kit::testing::Finger back(window_, {start.x, barTop - 20});
        for (int step = 1; step <= 10 && !c->needScrollBottom(); ++step) {
            back.moveTo({start.x, barTop - 20 - 30.0 * step});
            advance(0.05);
            runUntilIdle();
        }
        if (c->needScrollBottom())
            EXPECT_TRUE(c->newMsgReminder()->isHidden()) << "while the finger is down";
        advance(0.5);
        back.lift();
        settle();
    }
    EXPECT_TRUE(c->needScrollBottom());
    EXPECT_TRUE(c->newMsgReminder()->isHidden());

    // Away again; the reminder's tap shows the newest line, yet lines do not follow until the
    // member drags near the bottom again.
    start = listMiddle(*c);
    {
        kit::testing::Finger away(window_, start);
        for (int step = 1; step <= 10; ++step) {
            away.moveTo({start.x, start.y + 30.0 * step});
            advance(0.05);
            runUntilIdle();
        }
        advance(0.5);
        away.lift();
    }
    settle();
    EXPECT_FALSE(c->needScrollBottom());
    say("再来一句");
    settle();
    EXPECT_EQ(c->newMsgCount(), 1);
    ASSERT_TRUE(kiv_test::tapView(c->newMsgReminder()));
    settle();
    EXPECT_TRUE(atBottom(*c));
    EXPECT_TRUE(c->newMsgReminder()->isHidden());
    say("最后一句");
    settle();
    EXPECT_EQ(c->newMsgCount(), 1);
    EXPECT_FALSE(atBottom(*c));
}

TEST_F(LiveGroupChatTest, AnOwnLineEchoesAtOnceAndAFailedOneIsResentAfterAsking)
{
    listen("conv9002", "10002");
    auto room = openLiveRoom(kRoom);
    ASSERT_TRUE(room);
    auto c = chat(room);
    EXPECT_EQ(c->replyController()->blackListType(), Blacklist::outList) << "the join went ahead";

    // The keyboard: the list keeps its newest line above bar and keyboard, the strip moves up.
    say("先来一句");
    settle();
    ASSERT_TRUE(kiv_test::tapView(c->fakeReplyView()));
    settle();
    EXPECT_GT(c->keyboardHeight(), 0);
    EXPECT_DOUBLE_EQ(c->bottomEdge(), c->inputHeight() + c->keyboardHeight());
    EXPECT_DOUBLE_EQ(c->tableView()->contentInset().bottom, c->bottomEdge());
    EXPECT_DOUBLE_EQ(room->interactPoolController()->interactPoolView()->frame().y(), -65);
    ASSERT_TRUE(kit::testing::typeText("我也想要"));
    ASSERT_TRUE(kit::testing::pressReturn());
    ASSERT_EQ(c->groupDialogArr().size(), 2u) << "shown before the service answers";
    EXPECT_TRUE(c->groupDialogArr().back()->isMyself);
    settle();
    EXPECT_FALSE(c->groupDialogArr().back()->error);
    ASSERT_EQ(linesOf(1).size(), 1u);
    EXPECT_EQ(linesOf(1)[0]["content"], "我也想要");
    EXPECT_FALSE(linesOf(1)[0]["userInfo"].contains("xqllar")) << "the member's fields only";
    c->replyController()->cancelEdit();
    settle();
    EXPECT_DOUBLE_EQ(c->bottomEdge(), 60);
    EXPECT_DOUBLE_EQ(c->tableView()->contentInset().bottom, 60);
    EXPECT_DOUBLE_EQ(room->interactPoolController()->interactPoolView()->frame().y(), 0);
    EXPECT_TRUE(atBottom(*c)) << "the list rests at its foot, not past it, once the keyboard is gone";

    // The room's conversation is not open: the line stays, marked; its mark asks before resending.
    XQIMManager::shareInstance().quitLiveRoom();
    typeLine(c, "发不出去");
    settle();
    bool rejoined = false;
    XQIMManager::shareInstance().joinLive("conv9002", [&](bool ok, std::vector<XQIMCommonModel>) { rejoined = ok; });
    ASSERT_TRUE(waitFor([&] { return rejoined; }, 30));
    auto failed = c->groupDialogArr().back();
    EXPECT_EQ(failed->content, "发不出去");
    EXPECT_TRUE(failed->error);
    c->replyController()->cancelEdit();
    say("别人又说");
    settle();
    const int64_t failedRow = static_cast<int64_t>(c->groupDialogArr().size()) - 2;
    c->tableView()->scrollToRowAtIndexPath({0, failedRow}, kit::TableViewScrollPosition::bottom, false);
    settle();
    auto cell = std::dynamic_pointer_cast<XQChatDialogTextRightCell>(
        c->tableView()->cellForRowAtIndexPath({0, failedRow}));
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->errorButton()->isHidden());
    ASSERT_TRUE(kiv_test::tapView(cell->errorButton()));
    settle();
    auto alert = c->alertWindow();
    ASSERT_TRUE(alert && alert->window() && !alert->window()->isHidden());
    EXPECT_EQ(alert->titleLabel()->text(), "重发该消息?");
    ASSERT_TRUE(kiv_test::tapView(alert->rightButton()));
    settle();
    EXPECT_EQ(contents(*c), (std::vector<std::string>{"先来一句", "我也想要", "别人又说", "发不出去"}))
        << "removed and added again at the end";
    EXPECT_FALSE(c->groupDialogArr().back()->error);
    EXPECT_EQ(c->groupDialogArr().back()->messageId, failed->messageId) << "under the failed line's id";
    EXPECT_EQ(linesOf(1).back()["content"], "发不出去");
}

TEST_F(LiveGroupChatTest, TheBarRefusesAMemberWhoseJoinFailed)
{
    kit::im::resetLocal(); // no conversation to join
    auto room = openLiveRoom(kRoom);
    ASSERT_TRUE(room);
    auto c = chat(room);
    EXPECT_EQ(c->replyController()->blackListType(), Blacklist::failed);
    KQUtil::clearRecentToasts();
    typeLine(c, "进不去");
    settle();
    EXPECT_TRUE(c->groupDialogArr().empty());
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"加入聊天失败"});
}

// The host bans the member: the server refuses the line the member sent before the ban reached
// the room's screens (it is marked), and the bar refuses every later one ("你已被禁言").
TEST_F(LiveGroupChatTest, ABannedMembersLineIsRefusedByTheServerAndTheBarRefusesLaterOnes)
{
    listen("conv9002", "10005");
    auto room = openLiveRoom(kRoom);
    ASSERT_TRUE(room);
    auto c = chat(room);
    deliver(XQIMType::ForbidSpeaking, XQLiveMsgForbidModel{member(10002)});
    EXPECT_EQ(c->replyController()->blackListType(), Blacklist::outList) << "another member's ban";
    XQIMCommonModel ban(XQIMType::ForbidSpeaking, XQLiveMsgForbidModel{member(kViewer)});
    bool banned = false;
    peerRoom_->sendMessage(XQIMParser::convertToLeanCloudMessage(ban),
                           [&](bool, std::optional<kit::Error>) { banned = true; });
    ASSERT_TRUE(kiv_test::tapView(c->fakeReplyView()));
    ASSERT_TRUE(kit::testing::typeText("禁言前一刻"));
    ASSERT_TRUE(kit::testing::pressReturn());
    settle();
    EXPECT_TRUE(banned);
    ASSERT_EQ(c->groupDialogArr().size(), 1u);
    EXPECT_TRUE(c->groupDialogArr()[0]->error) << "refused by the server, marked";
    // The host's line, as the dispatcher hands it to the room's screens.
    deliver(XQIMType::ForbidSpeaking, XQLiveMsgForbidModel{member(kViewer)});
    EXPECT_EQ(c->replyController()->blackListType(), Blacklist::forbidSpeaking);
    KQUtil::clearRecentToasts();
    ASSERT_TRUE(kit::testing::typeText("还想说"));
    ASSERT_TRUE(kit::testing::pressReturn());
    settle();
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"你已被禁言"});
    EXPECT_EQ(c->groupDialogArr().size(), 1u);
}

TEST_F(LiveGroupChatTest, RowHeightsAreMeasuredOnceAndKeptOnTheLine)
{
    auto room = openLiveRoom(kRoom);
    ASSERT_TRUE(room);
    auto c = chat(room);
    say("一句话");
    say(std::string(40, 'A') + "一句很长很长的话，要折好几行才放得下");
    settle();
    const auto& lines = c->groupDialogArr();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_GE(lines[0]->cellHeight, 1);
    EXPECT_GT(lines[1]->cellHeight, lines[0]->cellHeight) << "a longer text, a taller row";
    lines[0]->cellHeight = 77.6; // a kept height is used as it is, rounded down
    c->tableView()->reloadData();
    EXPECT_EQ(c->tableView()->rectForRowAtIndexPath({0, 0}).height(), 77);
}

} // namespace
} // namespace live_test
