// The live room's gift layer in the running program against the sandbox, room 9001 opened by its
// route: a gift's road (the cashier, the combo count, /room/reward, the server's balance, the
// room's message after the 200), a refused reward given back, the big gifts that members send
// through the IM server played one at a time, the leaving reward after the member's consultation,
// and the paid question road.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/LiveRoomFixture.h"

#include "Controller/Gift/XQGiftViewController.h"
#include "Controller/Live/XQInteractionPoolController.h"
#include "Util/XQAlertWindow.h"
#include "Util/XQCashierService.h"
#include "api/room/ATSolveQueueModel.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Reflection.h"
#include "kit/graphics/SpriteSheet.h"
#include "kit/testing/Touch.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/SpriteSheetLayer.h"
#include "sandbox/handlers/Community.h"

namespace {

using kiv_test::LiveRoomTest;

constexpr int64_t kRoom = 9001; // its host 10006 answers member 10002 at the start
constexpr int32_t kHost = 10006;
constexpr const char* kConversation = "conv9001";

class GiftControllerTest : public LiveRoomTest {
protected:
    const char* homeTag() const override { return "gift"; }
    void releaseScreens() override
    {
        gifts_.reset();
        room_.reset();
        senders_.clear();
        LiveRoomTest::releaseScreens();
    }

    // The member's coin on the server and in the cached profile.
    void giveCoin(int64_t balance)
    {
        setServerBalance(balance);
        const auto asked = requestParams("/users/my").size();
        KQUserManager::sharedInstance().saveUserInfo();
        ASSERT_TRUE(waitFor([&] { return requestParams("/users/my").size() > asked; }));
        ASSERT_TRUE(answered("/users/my"));
        ASSERT_EQ(currentUserInfo().amount, balance);
    }
    void setServerBalance(int64_t balance)
    {
        sandbox::community::changeById(sandbox().server().store(), "members", "members", "userId", kViewer,
                                       [&](kit::Json& m) { m["amount"] = balance; });
    }
    int64_t serverBalance()
    {
        return kit::json::integer(sandbox::community::ownRecord(sandbox().server().store(), kViewer), "amount");
    }
    size_t eventCount(const std::string& event, const std::string& value)
    {
        const std::string attributes = R"({"version_2":")" + value + R"("})";
        size_t n = 0;
        for (const auto& e : events())
            n += e.name == event && e.attributes == attributes;
        return n;
    }

    // Room 9001 opened by its route with `balance` coin, the host's client listening in the room
    // (what the room is told arrives there) and the portrait gift layer at hand.
    void enterRoom(int64_t balance)
    {
        // The member's chat client hands the room's messages to the parser, as a logged-in launch
        // sets it up.
        delegate_->openChatClient();
        giveCoin(balance);
        listen(kConversation, std::to_string(kHost));
        room_ = openLiveRoom(kRoom);
        ASSERT_TRUE(room_);
        gifts_ = giftsOf(room_->giftController());
        ASSERT_TRUE(gifts_);
        ASSERT_FALSE(gifts_->bottomInteractView()->isHidden());
    }
    // The bar's gift button fades the panel in.
    void openPanel()
    {
        ASSERT_TRUE(kiv_test::tapView(gifts_->bottomInteractView()->giftButton()));
        settle();
        ASSERT_EQ(gifts_->giftListView()->alpha(), 1.0);
    }
    bool tapGift(size_t index) { return kiv_test::tapView(gifts_->giftListView()->buttonArr()[index]); }
    // The first gift's confirmation (once per device) answered "确定", the clock held.
    void confirmFirstGift()
    {
        auto alert = kiv_test::visibleAlert();
        ASSERT_TRUE(alert);
        alert->view()->window()->layoutIfNeeded();
        ASSERT_TRUE(kiv_test::tapView(alert->actionButtons()[0]));
        runUntilIdle();
    }
    // Every reward request has been answered, the clock held.
    void rewardsAnswered()
    {
        ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount("/room/reward") == 0; }));
        runUntilIdle();
    }
    // The lines of a category the host's client heard so far, the clock held.
    std::vector<kit::Json> heard(int64_t category)
    {
        std::vector<kit::Json> out;
        for (const auto& [c, text] : listener_->lines)
            if (c == category)
                out.push_back(kit::Json::parse(text, nullptr, false));
        return out;
    }
    // The gift lines (category 3) the room has been told, once `count` have arrived.
    std::vector<kit::Json> giftLines(size_t count)
    {
        EXPECT_TRUE(waitFor([&] { return heard(3).size() >= count; }, 30));
        runUntilIdle();
        return heard(3);
    }
    // Advances the clock in 0.05 s steps until `done` (at most `seconds`); the time it took.
    double advanceUntil(const std::function<bool()>& done, double seconds)
    {
        double spent = 0;
        while (!done() && spent < seconds) {
            advance(0.05);
            spent += 0.05;
        }
        return spent;
    }

    // A sample gift of the sandbox's rooms (room 9002 lists every one), as the server describes it.
    ATGiftModel sampleGift(int32_t giftId)
    {
        kit::Json doc = sandbox().server().store().get("room");
        for (const kit::Json& list : {kit::json::list(kit::json::dictionary(kit::json::dictionary(doc, "roomLists"), "9002"), "gift"),
                                      kit::json::list(doc, "gifts")})
            for (const kit::Json& gift : list)
                if (kit::json::integer(gift, "giftId") == giftId)
                    return kit::reflect::decode<ATGiftModel>(gift);
        ADD_FAILURE() << "no sample gift " << giftId;
        return {};
    }
    // Member `from`'s own client in the room (joined once).
    std::shared_ptr<kit::IMConversation> senderRoom(int32_t from)
    {
        if (auto it = senders_.find(from); it != senders_.end())
            return it->second.second;
        auto client = kit::IMClient::create(std::to_string(from));
        auto conversation = openAndJoin(*client, kConversation);
        senders_[from] = {client, conversation};
        return conversation;
    }
    // Sends `model` into the room from `conversation`'s member and waits, the clock held (a big
    // gift keeps playing), until the room has handled it: `arrived`.
    void say(const std::shared_ptr<kit::IMConversation>& conversation, const XQIMCommonModel& model,
             const std::function<bool()>& arrived)
    {
        ASSERT_TRUE(conversation);
        bool sent = false;
        conversation->sendMessage(XQIMParser::convertToLeanCloudMessage(model),
                                  [&](bool, std::optional<kit::Error>) { sent = true; });
        ASSERT_TRUE(waitFor([&] { return sent; }, 30));
        ASSERT_TRUE(waitFor([&] {
            XQIMParser::shareInstance().waitForQueue();
            runUntilIdle();
            return arrived();
        }, 30)) << "the room did not handle it";
        runUntilIdle();
    }
    // Member `from` sends the big gift `giftId` from their own client.
    void sendBigGift(int32_t from, int32_t giftId, const std::function<bool()>& arrived)
    {
        ATUsersModel sender;
        sender.userId = from;
        sender.userName = "鞋友" + std::to_string(from);
        ATGiftModel gift = sampleGift(giftId);
        EXPECT_EQ(gift.effect, 1) << "a big gift";
        say(senderRoom(from), XQIMCommonModel(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(gift, 0, sender, 1)),
            arrived);
    }

    // The host takes the member's question `solveId` and closes it again (told in the room by the
    // host's client, the server's record agreeing); the member taps the closing alert's button and
    // the portrait layer shows the leaving reward.
    void consultAndClose(int64_t solveId)
    {
        hostAnswers(kViewer, solveId);
        say(peerRoom_, XQIMCommonModel(XQIMType::EnterConsultingMode,
                                       XQLiveMsgEnterConsultingModel::initWithQuestion("鞋底开胶怎么办", member(kViewer),
                                                                                       solveId)),
            [&] { return room_->roomMode() == XQLiveRoomMode::myConsulting; });
        settle();
        ASSERT_EQ(room_->roomMode(), XQLiveRoomMode::myConsulting);
        hostAnswers(0, solveId);
        say(peerRoom_, XQIMCommonModel(XQIMType::CloseConsultingMode,
                                       XQLiveMsgCloseConsultingModel::initWithType(0, solveId, member(kHost, "鉴定师老周"))),
            [&] { return room_->alertWindow() && room_->alertWindow()->isShowing(); });
        settle();
        auto alert = room_->alertWindow();
        ASSERT_TRUE(alert && alert->isShowing());
        alert->window()->layoutIfNeeded();
        auto button = alert->rightButton() && !alert->rightButton()->isHidden() && alert->rightButton()->superview()
                          ? alert->rightButton()
                          : alert->leftButton();
        ASSERT_TRUE(kiv_test::tapView(button));
        settle();
        ASSERT_EQ(room_->roomMode(), XQLiveRoomMode::audience);
        auto panel = gifts_->leavingRewardView();
        ASSERT_TRUE(panel && panel->superview());
    }
    // The server's record of room 9001: the host answering `asker` (0: nobody).
    void hostAnswers(int32_t asker, int64_t solveId)
    {
        sandbox().server().store().update("room", [&](kit::Json& doc) {
            for (auto& r : doc["rooms"])
                if (r["roomId"] == kRoom) {
                    r["kol"]["status"] = asker ? 1 : 0;
                    r["kol"]["solve"]["solveId"] = solveId;
                    r["kol"]["solve"]["userInfo"]["userId"] = asker;
                }
        });
    }

    std::shared_ptr<XQLiveRoomMainController> room_;
    std::shared_ptr<XQGiftViewController> gifts_;
    std::map<int32_t, std::pair<std::shared_ptr<kit::IMClient>, std::shared_ptr<kit::IMConversation>>> senders_;
};

TEST_F(GiftControllerTest, CombosCountPaidTapsAndTheServerKeepsTheBalance)
{
    enterRoom(120);
    openPanel();
    ASSERT_TRUE(tapGift(0));
    confirmFirstGift();
    rewardsAnswered();
    ASSERT_TRUE(tapGift(0));
    rewardsAnswered();
    advance(1.0);
    ASSERT_TRUE(tapGift(0));
    rewardsAnswered();
    advance(3.1); // the window has closed
    ASSERT_TRUE(tapGift(0));
    rewardsAnswered();
    std::vector<int64_t> counts;
    for (const auto& line : giftLines(4))
        counts.push_back(line.value("continueHitNumber", int64_t{-1}));
    EXPECT_EQ(counts, (std::vector<int64_t>{1, 2, 3, 1}));
    EXPECT_EQ(requestParams("/room/reward").size(), 4u);
    EXPECT_EQ(serverBalance(), 80);
    EXPECT_EQ(currentUserInfo().amount, 80);
    EXPECT_EQ(gifts_->giftListView()->remainLabel()->text(), "余额：80 Kiv币");
}

TEST_F(GiftControllerTest, ARefusedRewardGivesTheCoinBackAndShowsWhy)
{
    enterRoom(0);
    // The device believes in a balance the server does not hold.
    KQUserManager::sharedInstance().setCachedAmount(500);
    openPanel();
    ASSERT_TRUE(tapGift(1));
    confirmFirstGift();
    rewardsAnswered();
    EXPECT_EQ(currentUserInfo().amount, 500) << "the refused gift's price goes back";
    EXPECT_EQ(gifts_->giftListView()->remainLabel()->text(), "余额：500 Kiv币");
    auto toasts = KQUtil::recentToasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "余额不足，请充值");
    EXPECT_EQ(serverBalance(), 0);
    EXPECT_TRUE(linesOf(3).empty()) << "nothing is announced to the room";
}

// Each big gift asks first, with its own message; "取消" pays and sends nothing.
TEST_F(GiftControllerTest, ABigGiftAsksWithItsOwnMessageAndCancelSendsNothing)
{
    enterRoom(5000);
    openPanel();
    struct Case {
        size_t button;
        const char* title;
        const char* message;
    };
    const Case cases[] = {{2, "送出战靴", "主播从此不差鞋"}, {3, "送出跑车", "赢得全场欢呼"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(tapGift(c.button));
        settle();
        auto alert = kiv_test::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle().value_or(""), c.title);
        EXPECT_EQ(alert->message().value_or(""), c.message);
        alert->view()->window()->layoutIfNeeded();
        ASSERT_EQ(alert->actionButtons().size(), 2u);
        ASSERT_TRUE(kiv_test::tapView(alert->actionButtons()[1])); // "取消"
        settle();
        EXPECT_FALSE(kiv_test::visibleAlert()) << "no first-gift question follows";
        EXPECT_FALSE(gifts_->giftAnimationView()->isPlaying());
        EXPECT_TRUE(requestParams("/room/reward").empty());
        EXPECT_EQ(currentUserInfo().amount, 5000);
    }
}

TEST_F(GiftControllerTest, BigGiftsPlayOneAtATimeInArrivalOrder)
{
    enterRoom(5000);
    auto view = gifts_->giftAnimationView();
    auto queued = [&](size_t n) { return [&, n] { return gifts_->aniQueue().size() == n; }; };
    sendBigGift(10002, 101, [&] { return view->isPlaying(); });
    sendBigGift(10003, 103, queued(1)); // a big gift without an animation: skipped when its turn comes
    sendBigGift(10003, 102, queued(2));
    sendBigGift(10004, 101, queued(3));
    ASSERT_TRUE(view->isPlaying());
    ASSERT_TRUE(view->firstFrameShoesLayer());
    EXPECT_FALSE(view->firstFrameShoesLayer()->isHidden());
    EXPECT_FALSE(view->headerView()->isHidden());
    EXPECT_EQ(gifts_->aniQueue().size(), 3u);
    // The shoes hold until 5.0 s, then shrink away and the car starts.
    advance(4.9);
    EXPECT_FALSE(view->firstFrameShoesLayer()->isHidden());
    EXPECT_FALSE(view->firstFrameCarLayer());
    const double shoesSettle = advanceUntil([&] { return view->firstFrameCarLayer() != nullptr; }, 2.0);
    EXPECT_LT(shoesSettle, 1.5) << "the shrink settles soon after 5.0 s";
    ASSERT_TRUE(view->firstFrameCarLayer());
    EXPECT_FALSE(view->firstFrameCarLayer()->isHidden());
    EXPECT_TRUE(view->firstFrameShoesLayer()->isHidden());
    EXPECT_EQ(gifts_->aniQueue().size(), 1u) << "the skipped gift left the queue";
    // The car leaves at 7.0 s; then the last shoes.
    advance(6.9);
    EXPECT_FALSE(view->firstFrameCarLayer()->isHidden());
    const double carSettle = advanceUntil([&] { return view->firstFrameCarLayer()->isHidden(); }, 4.0);
    EXPECT_LT(carSettle, 3.0) << "the move out settles after 7.0 s";
    EXPECT_TRUE(view->firstFrameCarLayer()->isHidden());
    EXPECT_FALSE(view->firstFrameShoesLayer()->isHidden());
    EXPECT_TRUE(gifts_->aniQueue().empty());
    kit::testing::settleAnimations(8);
    EXPECT_FALSE(view->isPlaying());
    EXPECT_FALSE(gifts_->giftAnimationExec());
    EXPECT_TRUE(view->headerView()->isHidden());

    // The member's own car plays when paid; its message comes back from the room and is not
    // played a second time.
    const size_t heardBefore = heard(3).size(); // the members' gifts above
    openPanel();
    ASSERT_TRUE(tapGift(3));
    settle();
    auto alert = kiv_test::visibleAlert();
    ASSERT_TRUE(alert);
    alert->view()->window()->layoutIfNeeded();
    ASSERT_TRUE(kiv_test::tapView(alert->actionButtons()[0]));
    runUntilIdle();
    confirmFirstGift();
    EXPECT_TRUE(view->isPlaying()) << "before the server's answer";
    rewardsAnswered();
    ASSERT_EQ(giftLines(heardBefore + 1).size(), heardBefore + 1) << "sent after the 200, and heard in the room";
    runUntilIdle();
    EXPECT_TRUE(view->isPlaying());
    EXPECT_TRUE(gifts_->aniQueue().empty()) << "its echo is not queued";
    kit::testing::settleAnimations(12);
    EXPECT_FALSE(view->isPlaying());
    EXPECT_TRUE(gifts_->aniQueue().empty());
}

// The car's picture (the sheet's width at scale 0.8) has its left edge at its layers' position and its middle at the position's height: it waits wholly left of the view,
// rests against the left edge and leaves wholly past the right edge.
TEST_F(GiftControllerTest, TheCarWaitsOffTheLeftRestsAgainstTheLeftEdgeAndLeavesRight)
{
    enterRoom(0);
    auto view = gifts_->giftAnimationView();
    sendBigGift(10003, 102, [&] { return view->isPlaying(); });
    auto car = view->firstFrameCarLayer();
    ASSERT_TRUE(car);
    const auto sheet = kit::SpriteSheet::named("car.plist");
    ASSERT_TRUE(sheet);
    const double width = sheet->frames.at("bg").pixelRect.size.width / 2 * 0.8; // @2x sheet, scale 0.8
    // The drawn picture: the right half of the scaled layer, as it shows now.
    auto picture = [&] {
        const kit::Rect f = car->presentationLayer()->frame();
        return kit::Rect{f.midX(), f.y(), f.width() / 2, f.height()};
    };
    advance(1.0);
    EXPECT_NEAR(picture().width(), width, 0.5);
    EXPECT_LE(picture().maxX(), 0) << "waiting wholly left of the view";
    EXPECT_NEAR(picture().midY(), 50, 0.5);
    advance(4.0); // in at 2.0 s, at rest well before 7.0 s
    EXPECT_NEAR(picture().x(), 0, 1) << "at rest against the left edge";
    EXPECT_NEAR(picture().midY(), 130, 1);
    EXPECT_EQ(view->spriteCarLayer()->presentationLayer()->frame(), car->presentationLayer()->frame())
        << "the frames move with the still picture";
    double furthest = picture().x();
    for (int i = 0; i < 200 && !car->isHidden(); ++i) {
        furthest = std::max(furthest, picture().x());
        advance(0.05);
    }
    EXPECT_TRUE(car->isHidden());
    EXPECT_GE(furthest, view->bounds().width() - 1) << "gone past the right edge before it ends";
}

// The leaving reward after the member's consultation: a gift the balance cannot pay keeps the
// panel and sends nothing; a paid one hides it and the room hears of it (type 2) only after the
// server's 200, never on a refusal; leaving without a gift says so at once (type 3).
TEST_F(GiftControllerTest, TheLeavingRewardPaysOnlyWhenTheBalanceSuffices)
{
    enterRoom(30);
    consultAndClose(702);
    auto panel = gifts_->leavingRewardView();
    EXPECT_EQ(panel->nameLabel()->text(), "鉴定师老周");
    // 66 is more than 30: the cashier prompts, the panel stays, nothing is sent.
    ASSERT_TRUE(kiv_test::tapView(panel->giftView()->buttons()[1]));
    settle();
    EXPECT_TRUE(panel->superview());
    EXPECT_TRUE(requestParams("/room/reward").empty());
    ASSERT_TRUE(kiv_test::tapView(XQCashierService::sharedInstance().alertWindow()->leftButton()));
    settle();
    // 10 suffices: the reward goes and the panel goes away; the room hears of it after the 200.
    ASSERT_TRUE(kiv_test::tapView(panel->giftView()->buttons()[0]));
    rewardsAnswered();
    settle();
    EXPECT_FALSE(panel->superview());
    auto lines = giftLines(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["type"], 2);
    EXPECT_EQ(lines[0]["gift"]["giftId"], 1);
    EXPECT_EQ(lines[0]["continueHitNumber"], 0);
    EXPECT_EQ(lines[0]["userInfo"]["userId"], kViewer);
    EXPECT_EQ(requestParams("/room/reward").size(), 1u);
    EXPECT_EQ(serverBalance(), 20);
    EXPECT_EQ(currentUserInfo().amount, 20);

    // A refused one: the coin comes back with the server's message and the room hears nothing.
    consultAndClose(703);
    KQUserManager::sharedInstance().setCachedAmount(500); // more than the server holds
    ASSERT_TRUE(kiv_test::tapView(gifts_->leavingRewardView()->giftView()->buttons()[1]));
    rewardsAnswered();
    EXPECT_EQ(requestParams("/room/reward").size(), 2u);
    EXPECT_EQ(currentUserInfo().amount, 500);
    auto toasts = KQUtil::recentToasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "余额不足，请充值");
    EXPECT_EQ(linesOf(3).size(), 1u) << "no message for a refused reward";
    EXPECT_EQ(serverBalance(), 20);

    // Leaving without a gift: type 3 at once, nothing paid.
    consultAndClose(704);
    ASSERT_TRUE(kiv_test::tapView(gifts_->leavingRewardView()->leaveButton()));
    settle();
    lines = giftLines(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["type"], 3);
    EXPECT_EQ(requestParams("/room/reward").size(), 2u);
    EXPECT_FALSE(gifts_->leavingRewardView()->superview());
}

// The question panel opened by the bar's question button (the room's price, 100), its total raised
// to `total` with "＋", the text typed and "提问" tapped.
class QuestionRoadTest : public GiftControllerTest {
protected:
    void ask(const std::string& text, int64_t total)
    {
        ASSERT_TRUE(kiv_test::tapView(gifts_->bottomInteractView()->applyButton()));
        settle();
        auto panel = gifts_->applyConsultingView();
        ASSERT_TRUE(panel->isFirstRes());
        ASSERT_TRUE(kit::testing::typeText(text));
        while (panel->offeredAmount().value_or(total) < total)
            ASSERT_TRUE(kiv_test::tapView(panel->appendButton()));
        commit();
    }
    // "提问" tapped again with what the panel holds (opened again by the question button when the
    // input has closed meanwhile).
    void commit()
    {
        if (!gifts_->applyConsultingView()->isFirstRes()) {
            ASSERT_TRUE(kiv_test::tapView(gifts_->bottomInteractView()->applyButton()));
            settle();
        }
        ASSERT_TRUE(kiv_test::tapView(gifts_->applyConsultingView()->applyButton()));
        ASSERT_TRUE(answered("/room/solveQueue"));
    }
    void dismissAlert()
    {
        if (auto alert = gifts_->alertWindow(); alert && alert->isShowing()) {
            ASSERT_TRUE(kiv_test::tapView(alert->leftButton()));
            settle();
        }
    }
    // A tap on the room above the panel while the member edits: it stays in the layer and closes
    // the input a moment later.
    void tapOutside()
    {
        const kit::Size size = window_->bounds().size;
        kit::testing::tapAt(window_, {size.width / 2, size.height * 0.25});
        advance(0.1);
        settle();
    }
};

TEST_F(QuestionRoadTest, AnEmptyQuestionIsNeitherPaidNorSent)
{
    enterRoom(500);
    ask("    ", 100);
    ASSERT_TRUE(gifts_->alertWindow());
    EXPECT_TRUE(gifts_->alertWindow()->isShowing());
    EXPECT_EQ(gifts_->alertWindow()->titleLabel()->text(), "问题不能为空");
    EXPECT_EQ(currentUserInfo().amount, 500);
    EXPECT_TRUE(requestParams("/room/solveQueue").empty());
    dismissAlert();
    EXPECT_TRUE(gifts_->applyConsultingView()->isFirstRes()) << "the panel stays open";
}

TEST_F(QuestionRoadTest, RefusalsExplainThemselvesAndGiveTheCoinBack)
{
    enterRoom(5000);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* title;
        const char* subTitle;
    };
    auto& store = sandbox().server().store();
    const Case cases[] = {
        {"host resting",
         [&] { sandbox::community::changeById(store, "room", "rooms", "roomId", kRoom, [](kit::Json& r) { r["resting"] = 1; }); },
         "主播正在休息", "请稍后再来"},
        {"queue full",
         [&] {
             sandbox::community::changeById(store, "room", "rooms", "roomId", kRoom, [](kit::Json& r) { r["resting"] = 0; });
             store.update("room", [](kit::Json& d) {
                 while (d["solveQueue"].size() < 10)
                     d["solveQueue"].push_back(d["solveQueue"][0]);
             });
         },
         "提问排队已满", "约3分钟后再试"},
        {"short on the server",
         [&] {
             store.update("room", [](kit::Json& d) { d["solveQueue"] = kit::Json::array(); });
             setServerBalance(250);
         },
         "余额不足", ""},
    };
    bool typed = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        KQUserManager::sharedInstance().setCachedAmount(5000);
        // The text stays in the panel after a refusal: the next try taps "提问" again.
        if (!typed)
            ask("这双鞋偏码吗？", 300);
        else
            commit();
        typed = true;
        ASSERT_TRUE(gifts_->alertWindow());
        EXPECT_EQ(gifts_->alertWindow()->titleLabel()->text(), c.title);
        EXPECT_EQ(gifts_->alertWindow()->subLabel()->text(), c.subTitle);
        EXPECT_EQ(currentUserInfo().amount, 5000) << "the 300 paid comes back";
        dismissAlert();
    }
    EXPECT_EQ(gifts_->applyConsultingView()->questionInput(), "这双鞋偏码吗？") << "the text stays";
    // Queued at last (300); the same member's next question waits behind it in this room.
    setServerBalance(5000);
    commit();
    ASSERT_EQ(linesOf(10).size(), 1u);
    EXPECT_EQ(currentUserInfo().amount, 4700);
    ask("第二个问题", 100);
    EXPECT_EQ(gifts_->alertWindow()->titleLabel()->text(), "有人正在提问中");
    EXPECT_EQ(gifts_->alertWindow()->subLabel()->text(), "请稍后再来");
    EXPECT_EQ(currentUserInfo().amount, 4700);
    dismissAlert();
}

TEST_F(QuestionRoadTest, AQueuedQuestionGoesToThePoolWithTheServersBalance)
{
    enterRoom(1000);
    ask("麂皮怎么清洁？", 300);
    auto sent = requestParams("/room/solveQueue");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(kit::json::text(sent[0], "amount"), "200") << "the added coin only";
    EXPECT_EQ(kit::json::text(sent[0], "giftId"), "100");
    auto announced = linesOf(10);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0]["question"], "麂皮怎么清洁？");
    EXPECT_EQ(announced[0]["xqllar"], 300);
    const int64_t queueId = announced[0].value("queueId", int64_t{0});
    const auto& pool = room_->interactPoolController()->modelArray();
    auto entry = std::find_if(pool.begin(), pool.end(), [&](const auto& m) { return m->solveQueueId == queueId; });
    ASSERT_NE(entry, pool.end()) << "the host's pool holds it";
    EXPECT_EQ((*entry)->amount, 300);
    EXPECT_EQ((*entry)->question, "麂皮怎么清洁？");
    EXPECT_EQ(serverBalance(), 700);
    EXPECT_EQ(currentUserInfo().amount, 700);
    EXPECT_FALSE(gifts_->applyConsultingView()->isFirstRes());
    EXPECT_EQ(gifts_->applyConsultingView()->questionInput(), "") << "emptied once the message went";
    EXPECT_EQ(eventCount("live", "commitQuestion"), 1u);
}

// The panel leaves editing when its slide-out ends; the member who opens it again meanwhile is
// still editing when that first slide-out would have ended.
TEST_F(QuestionRoadTest, EditingEndsWithTheSlideOut)
{
    enterRoom(500);
    auto panel = gifts_->applyConsultingView();
    ASSERT_TRUE(kiv_test::tapView(gifts_->bottomInteractView()->applyButton()));
    settle();
    ASSERT_TRUE(gifts_->doingEdit());
    const kit::Size size = window_->bounds().size;
    kit::testing::tapAt(window_, {size.width / 2, size.height * 0.25});
    advance(0.1); // the input closes: the keyboard goes and the panel slides out for 0.25 s
    runUntilIdle();
    ASSERT_FALSE(panel->isFirstRes());
    advance(0.15);
    EXPECT_TRUE(gifts_->doingEdit()) << "while it slides out";
    advance(0.15);
    EXPECT_FALSE(gifts_->doingEdit()) << "once it is out";

    // Closed and opened again within the slide-out.
    ASSERT_TRUE(kiv_test::tapView(gifts_->bottomInteractView()->applyButton()));
    settle();
    kit::testing::tapAt(window_, {size.width / 2, size.height * 0.25});
    advance(0.1);
    runUntilIdle();
    ASSERT_FALSE(panel->isFirstRes());
    advance(0.1);
    ASSERT_TRUE(kiv_test::tapView(gifts_->bottomInteractView()->applyButton()));
    runUntilIdle();
    ASSERT_TRUE(panel->isFirstRes());
    advance(0.3);
    EXPECT_TRUE(gifts_->doingEdit()) << "the member edits again";
    settle();
    EXPECT_TRUE(gifts_->doingEdit());
    const kit::Rect onScreen = panel->convertRect(panel->bounds(), nullptr);
    EXPECT_LT(onScreen.maxY(), size.height) << "the panel stands on the keyboard";
}

TEST_F(QuestionRoadTest, Screenshots)
{
    sandbox().server().setFault("/live/9001/index.m3u8", sandbox::Fault{sandbox::Fault::Kind::http404});
    kiv_test::forEachScreenWidth([&](double width) {
        reopenRoot();
        RZAutoCodingWarp::clearAllCache();
        sandbox::community::changeById(sandbox().server().store(), "room", "rooms", "roomId", kRoom,
                                       [](kit::Json& r) { r["resting"] = 1; });
        enterRoom(5000);
        ask("这双鞋偏码吗？", 100);
        ASSERT_TRUE(gifts_->alertWindow());
        kiv_test::letPicturesArrive(gifts_->alertWindow()->window());
        EXPECT_TRUE(kit::testing::screenshot(gifts_->alertWindow()->window(),
                                             std::string(GIFT_SHOTS_DIR) + "/question-refused-" +
                                                 std::to_string(static_cast<int>(width)) + ".png"));
        dismissAlert();
        tapOutside();
        EXPECT_FALSE(gifts_->applyConsultingView()->isFirstRes());
        room_.reset();
        gifts_.reset();
        nav()->popToRootViewControllerAnimated(false);
        settle();
    });
}

TEST_F(GiftControllerTest, Screenshots)
{
    // The room's ready picture stays: a playing video would draw another frame each run.
    sandbox().server().setFault("/live/9001/index.m3u8", sandbox::Fault{sandbox::Fault::Kind::http404});
    kiv_test::forEachScreenWidth([&](double width) {
        // The room's lines start empty at each width: no history of the widths before.
        kit::im::resetLocal();
        kit::im::makeLocalRoom(kConversation, {std::to_string(kHost)});
        senders_.clear();
        reopenRoot();
        RZAutoCodingWarp::clearAllCache();
        enterRoom(0);
        const std::string suffix = "-" + std::to_string(static_cast<int>(width)) + ".png";
        kiv_test::letPicturesArrive(window_);
        // Drawn while it plays: waiting for pictures would let the animation end.
        sendBigGift(10002, 101, [&] { return gifts_->giftAnimationView()->isPlaying(); });
        advance(1.0);
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(GIFT_SHOTS_DIR) + "/big-gift-shoes" + suffix));
        advanceUntil([&] { return !gifts_->giftAnimationView()->isPlaying(); }, 8);
        sendBigGift(10003, 102, [&] { return gifts_->giftAnimationView()->isPlaying(); });
        advance(3.5); // at rest against the left edge
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(GIFT_SHOTS_DIR) + "/big-gift-car" + suffix));
        advanceUntil([&] { return !gifts_->giftAnimationView()->isPlaying(); }, 12);
        consultAndClose(702);
        kiv_test::letPicturesArrive(window_);
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(GIFT_SHOTS_DIR) + "/quick-reward" + suffix));
        room_.reset();
        gifts_.reset();
        nav()->popToRootViewControllerAnimated(false);
        settle();
    });
}

// The big gifts' sprite sheets, apart from any room.
class GiftSheetTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "giftsheet"; }
};

TEST_F(GiftSheetTest, TheSheetsDescribeTheirFrames)
{
    auto car = kit::SpriteSheet::named("car.plist");
    auto shoes = kit::SpriteSheet::named("shoes.plist");
    ASSERT_TRUE(car && shoes);
    EXPECT_TRUE(car->frames.count("bg"));
    auto layer = kit::SpriteSheetLayer::makeWithSheet(*car, kit::Image::named("car"));
    EXPECT_EQ(layer->numberedFrameCount(), 4);
    EXPECT_EQ(kit::SpriteSheetLayer::makeWithSheet(*shoes, nullptr)->numberedFrameCount(), 3);
    EXPECT_FALSE(kit::SpriteSheet::fromPropertyList("not a list"));
    // Played twice at 5 frames a second, holding the last: 1 2 3 4 1 2 3 4, then 4 stays.
    layer->playAnimation(5, 2, true);
    EXPECT_EQ(layer->shownFrame(), "1");
    advance(0.2 * 3 + 0.01);
    EXPECT_EQ(layer->shownFrame(), "4");
    advance(0.2 * 5);
    EXPECT_FALSE(layer->isAnimating());
    EXPECT_EQ(layer->shownFrame(), "4");
    layer->playAnimation(5, 1, false);
    advance(1.0);
    EXPECT_EQ(layer->shownFrame(), "");
}

} // namespace
