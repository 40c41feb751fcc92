// The live room's gift layer in the running program against the sandbox: a gift's road (the
// cashier, the combo count, the host's echo, /room/reward, the server's balance), a refused reward
// given back, and the big gifts played one at a time from the queue.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Recharge/RechargeFixture.h"

#include "Controller/Gift/XQGiftViewController.h"
#include "kit/ui/Button.h"
#include "api/room/ATSolveQueueModel.h"
#include "kit/graphics/SpriteSheet.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/SpriteSheetLayer.h"
#include "kit/base/Reflection.h"

namespace {

constexpr int32_t kRoom = 9001;

class Host final : public XQGiftViewControllerDelegate {
public:
    void giftViewControllerDidPayForLeaving(const XQIMCommonModel& message) override
    {
        if (auto* gift = std::get_if<XQLiveMsgGiftModel>(&message.attachment))
            leaving.push_back(*gift);
    }
    std::vector<XQLiveMsgGiftModel> leaving;
    void enterInteractPool(const ATSolveQueueModel& queued) override { pool.push_back(queued); }
    std::vector<ATSolveQueueModel> pool;
    void giftViewControllerDidPayForGift(const XQIMCommonModel& message) override
    {
        if (auto* gift = std::get_if<XQLiveMsgGiftModel>(&message.attachment))
            paid.push_back(*gift);
    }
    std::vector<XQLiveMsgGiftModel> paid;
};

std::string gBase;

ATGiftModel makeGift(int32_t id, const char* name, int32_t amount, int32_t effect)
{
    ATGiftModel g;
    static const std::map<int32_t, const char*> icons = {{1, "sample12.jpg"}, {2, "sample10.jpg"}, {101, "sample11.jpg"}, {102, "sample09.jpg"}};
    if (!gBase.empty() && icons.count(id))
        g.icon = gBase + "/storage/samples/" + icons.at(id);
    g.giftId = id;
    g.name = name;
    g.amount = amount;
    g.effect = effect;
    return g;
}

class GiftControllerTest : public recharge_test::RechargeTest {
protected:
    const char* homeTag() const override { return "gift"; }
    void releaseScreens() override
    {
        host_ = {};
        gifts_.reset();
        RechargeTest::releaseScreens();
    }

    // The gift layer of room 9001 over a screen-sized window, its gifts those of the sample room.
    void openRoom()
    {
        gBase = sandbox().baseUrl();
        ATRoomModel room;
        room.roomId = kRoom;
        gifts_ = XQGiftViewController::initWithRoom(room, false);
        gifts_->delegate = hostDelegate_;
        host_ = kiv_test::HostWindow::open(gifts_);
        ATRoomDetailModel detail;
        detail.room = room;
        detail.gift = {makeGift(1, "鞋盒", 10, 0), makeGift(2, "球鞋", 66, 0), makeGift(101, "战靴", 520, 1),
                       makeGift(102, "跑车", 1314, 1)};
        detail.rewardGift = {makeGift(1, "鞋盒", 10, 0), makeGift(2, "球鞋", 66, 0)};
        for (auto& gift : detail.rewardGift)
            gift.type = 1;
        detail.room.kol.userInfo.userName = "鞋王阿杰";
        detail.room.kol.userInfo.icon = gBase + "/storage/samples/sample05.jpg";
        gifts_->updateGifts(detail);
        settle();
        // The bar's gift button fades the panel in.
        ASSERT_TRUE(kiv_test::tapView(gifts_->bottomInteractView()->giftButton()));
        settle();
    }
    // The first gift's confirmation (once per device) answered "确定".
    void confirmFirstGift()
    {
        auto alert = kiv_test::visibleAlert();
        ASSERT_TRUE(alert);
        alert->view()->window()->layoutIfNeeded();
        ASSERT_TRUE(kiv_test::tapView(alert->actionButtons()[0]));
        settle();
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
    bool tapGift(size_t index) { return kiv_test::tapView(gifts_->giftListView()->buttonArr()[index]); }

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
    XQIMCommonModel bigGiftFrom(int64_t userId, int32_t giftId)
    {
        ATUsersModel sender;
        sender.userId = static_cast<int32_t>(userId);
        sender.userName = "鞋友" + std::to_string(userId);
        ATGiftModel gift = sampleGift(giftId);
        EXPECT_EQ(gift.effect, 1) << "a big gift";
        return XQIMCommonModel(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(gift, 0, sender, 1));
    }

    std::shared_ptr<Host> hostDelegate_ = std::make_shared<Host>();
    std::shared_ptr<XQGiftViewController> gifts_;
    kiv_test::HostWindow host_;
};

TEST_F(GiftControllerTest, CombosCountPaidTapsAndTheServerKeepsTheBalance)
{
    launch(120);
    openRoom();
    ASSERT_TRUE(tapGift(0));
    confirmFirstGift();
    ASSERT_TRUE(tapGift(0));
    advance(1.0);
    ASSERT_TRUE(tapGift(0));
    advance(3.1); // the window has closed
    ASSERT_TRUE(tapGift(0));
    answer();
    std::vector<int64_t> counts;
    for (const auto& gift : hostDelegate_->paid)
        counts.push_back(gift.continueHitNumber);
    EXPECT_EQ(counts, (std::vector<int64_t>{1, 2, 3, 1}));
    EXPECT_EQ(requestParams("/room/reward").size(), 4u);
    EXPECT_EQ(serverBalance(), 80);
    EXPECT_EQ(currentUserInfo().amount, 80);
    EXPECT_EQ(gifts_->giftListView()->remainLabel()->text(), "余额：80 Kiv币");
}

TEST_F(GiftControllerTest, ARefusedRewardGivesTheCoinBackAndShowsWhy)
{
    launch(0);
    // The device believes in a balance the server does not hold.
    KQUserManager::sharedInstance().setCachedAmount(500);
    openRoom();
    ASSERT_TRUE(tapGift(1));
    confirmFirstGift();
    answer();
    ASSERT_EQ(hostDelegate_->paid.size(), 1u);
    EXPECT_EQ(currentUserInfo().amount, 500) << "the refused gift's price goes back";
    EXPECT_EQ(gifts_->giftListView()->remainLabel()->text(), "余额：500 Kiv币");
    auto toasts = KQUtil::recentToasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "余额不足，请充值");
    EXPECT_EQ(serverBalance(), 0);
}

TEST_F(GiftControllerTest, BigGiftsPlayOneAtATimeInArrivalOrder)
{
    launch(0);
    openRoom();
    auto view = gifts_->giftAnimationView();
    gifts_->processingMessage(bigGiftFrom(10002, 101));
    gifts_->processingMessage(bigGiftFrom(10003, 103)); // a big gift without an animation: skipped
    gifts_->processingMessage(bigGiftFrom(10003, 102));
    gifts_->processingMessage(bigGiftFrom(10004, 101));
    ASSERT_TRUE(view->isPlaying());
    ASSERT_TRUE(view->firstFrameShoesLayer());
    EXPECT_FALSE(view->firstFrameShoesLayer()->isHidden());
    EXPECT_FALSE(view->headerView()->isHidden());
    EXPECT_EQ(gifts_->aniQueue().size(), 3u);
    // The shoes hold until 5.0 s, then shrink away and the car starts.
    advance(4.9);
    EXPECT_TRUE(view->firstFrameShoesLayer()->isHidden() == false);
    EXPECT_FALSE(view->firstFrameCarLayer());
    const double shoesSettle = advanceUntil([&] { return view->firstFrameCarLayer() != nullptr; }, 2.0);
    EXPECT_LT(shoesSettle, 1.5) << "the shrink settles soon after 5.0 s";
    ASSERT_TRUE(view->firstFrameCarLayer());
    EXPECT_FALSE(view->firstFrameCarLayer()->isHidden());
    EXPECT_TRUE(view->firstFrameShoesLayer()->isHidden());
    EXPECT_TRUE(gifts_->aniQueue().size() == 1u) << "the skipped gift left the queue";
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
    // The member's own big gift came back from the room: it was played when paid.
    ATUsersModel me = gifts_->myself();
    gifts_->processingMessage(bigGiftFrom(me.userId, 102));
    EXPECT_FALSE(view->isPlaying());
}

TEST_F(GiftControllerTest, TheLeavingRewardPaysOnlyWhenTheBalanceSuffices)
{
    launch(30);
    openRoom();
    gifts_->showRewardReminder();
    settle();
    auto panel = gifts_->leavingRewardView();
    ASSERT_TRUE(panel && panel->superview());
    EXPECT_EQ(panel->nameLabel()->text(), "鞋王阿杰");
    // 66 is more than 30: the cashier prompts, the panel stays, nothing is sent.
    ASSERT_TRUE(kiv_test::tapView(panel->giftView()->buttons()[1]));
    settle();
    EXPECT_TRUE(panel->superview());
    EXPECT_TRUE(requestParams("/room/reward").empty());
    EXPECT_TRUE(hostDelegate_->leaving.empty());
    ASSERT_TRUE(kiv_test::tapView(XQCashierService::sharedInstance().alertWindow()->leftButton()));
    settle();
    // 10 suffices: the reward goes, type 2, and the panel goes away.
    ASSERT_TRUE(kiv_test::tapView(panel->giftView()->buttons()[0]));
    answer();
    ASSERT_EQ(hostDelegate_->leaving.size(), 1u);
    EXPECT_EQ(hostDelegate_->leaving[0].type, 2);
    EXPECT_EQ(requestParams("/room/reward").size(), 1u);
    EXPECT_FALSE(panel->superview());
    EXPECT_EQ(serverBalance(), 20);
    EXPECT_EQ(currentUserInfo().amount, 20);
    // Leaving without a gift: type 3 at once, nothing paid.
    gifts_->showRewardReminder();
    settle();
    ASSERT_TRUE(kiv_test::tapView(panel->leaveButton()));
    settle();
    ASSERT_EQ(hostDelegate_->leaving.size(), 2u);
    EXPECT_EQ(hostDelegate_->leaving[1].type, 3);
    EXPECT_EQ(requestParams("/room/reward").size(), 1u);
    EXPECT_FALSE(panel->superview());
}

// The question panel opened from the bottom bar with the room's price (100), its total raised to
// `total` with "＋", the text typed, and "提问" tapped.
class QuestionRoadTest : public GiftControllerTest {
protected:
    void ask(const std::string& text, int64_t total)
    {
        ATGiftModel price = makeGift(100, "提问", 100, 2);
        gifts_->liveBottomInteractViewWillFillQuestion(price);
        settle();
        auto panel = gifts_->applyConsultingView();
        ASSERT_TRUE(panel->isFirstRes());
        panel->setQuestionInput(text);
        while (panel->offeredAmount().value_or(total) < total)
            ASSERT_TRUE(kiv_test::tapView(panel->appendButton()));
        ASSERT_TRUE(kiv_test::tapView(panel->applyButton()));
        answer();
    }
    void dismissAlert()
    {
        if (auto alert = gifts_->alertWindow(); alert && alert->isShowing()) {
            ASSERT_TRUE(kiv_test::tapView(alert->leftButton()));
            settle();
        }
    }
};

TEST_F(QuestionRoadTest, AnEmptyQuestionIsNeitherPaidNorSent)
{
    launch(500);
    openRoom();
    ask(" \t  ", 100);
    ASSERT_TRUE(gifts_->alertWindow());
    EXPECT_TRUE(gifts_->alertWindow()->isShowing());
    EXPECT_EQ(gifts_->alertWindow()->titleLabel()->text(), "问题不能为空");
    EXPECT_EQ(currentUserInfo().amount, 500);
    EXPECT_TRUE(requestParams("/room/solveQueue").empty());
    dismissAlert();
}

TEST_F(QuestionRoadTest, RefusalsExplainThemselvesAndGiveTheCoinBack)
{
    launch(5000);
    openRoom();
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        KQUserManager::sharedInstance().setCachedAmount(5000);
        ask("这双鞋偏码吗？", 300);
        ASSERT_TRUE(gifts_->alertWindow());
        EXPECT_EQ(gifts_->alertWindow()->titleLabel()->text(), c.title);
        EXPECT_EQ(gifts_->alertWindow()->subLabel()->text(), c.subTitle);
        EXPECT_EQ(currentUserInfo().amount, 5000) << "the 300 paid comes back";
        dismissAlert();
    }
    // The same member's earlier question still waiting in this room.
    setServerBalance(5000);
    ask("第一个问题", 100);
    ASSERT_EQ(hostDelegate_->pool.size(), 1u);
    ask("第二个问题", 100);
    EXPECT_EQ(gifts_->alertWindow()->titleLabel()->text(), "有人正在提问中");
    EXPECT_EQ(gifts_->alertWindow()->subLabel()->text(), "请稍后再来");
    EXPECT_EQ(currentUserInfo().amount, 4900);
    dismissAlert();
}

TEST_F(QuestionRoadTest, AQueuedQuestionGoesToThePoolWithTheServersBalance)
{
    launch(1000);
    openRoom();
    ask("麂皮怎么清洁？", 300);
    auto sent = requestParams("/room/solveQueue");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(kit::json::text(sent[0], "amount"), "200") << "the added coin only";
    EXPECT_EQ(kit::json::text(sent[0], "giftId"), "100");
    ASSERT_EQ(hostDelegate_->pool.size(), 1u);
    EXPECT_EQ(hostDelegate_->pool[0].amount, 300);
    EXPECT_EQ(hostDelegate_->pool[0].question, "麂皮怎么清洁？");
    EXPECT_EQ(serverBalance(), 700);
    EXPECT_EQ(currentUserInfo().amount, 700);
    EXPECT_FALSE(gifts_->applyConsultingView()->isFirstRes());
    EXPECT_EQ(eventCount("live", "commitQuestion"), 1u);
}

TEST_F(QuestionRoadTest, Screenshots)
{
    launch(5000);
    sandbox::community::changeById(sandbox().server().store(), "room", "rooms", "roomId", kRoom,
                                   [](kit::Json& r) { r["resting"] = 1; });
    kiv_test::forEachScreenWidth([&](double width) {
        openRoom();
        ask("这双鞋偏码吗？", 100);
        ASSERT_TRUE(gifts_->alertWindow());
        kiv_test::letPicturesArrive(gifts_->alertWindow()->window());
        EXPECT_TRUE(kit::testing::screenshot(gifts_->alertWindow()->window(),
                                             std::string(GIFT_SHOTS_DIR) + "/question-refused-" +
                                                 std::to_string(static_cast<int>(width)) + ".png"));
        dismissAlert();
        gifts_->cancelApplyConsulting();
        settle();
        host_.window->setHidden(true);
        releaseScreens();
    });
}

TEST_F(GiftControllerTest, TheSheetsDescribeTheirFrames)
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

TEST_F(GiftControllerTest, Screenshots)
{
    launch(0);
    kiv_test::forEachScreenWidth([&](double width) {
        openRoom();
        host_.window->setBackgroundColor(kit::Color::fromRGB255(60, 70, 80));
        const std::string suffix = "-" + std::to_string(static_cast<int>(width)) + ".png";
        kiv_test::letPicturesArrive(host_.window);
        // Drawn while it plays: waiting for pictures would let the animation end.
        gifts_->processingMessage(bigGiftFrom(10002, 101));
        advance(1.0);
        EXPECT_TRUE(kit::testing::screenshot(host_.window, std::string(GIFT_SHOTS_DIR) + "/big-gift-shoes" + suffix));
        advanceUntil([&] { return !gifts_->giftAnimationView()->isPlaying(); }, 8);
        gifts_->processingMessage(bigGiftFrom(10003, 102));
        advance(3.5); // at rest against the left edge
        EXPECT_TRUE(kit::testing::screenshot(host_.window, std::string(GIFT_SHOTS_DIR) + "/big-gift-car" + suffix));
        advanceUntil([&] { return !gifts_->giftAnimationView()->isPlaying(); }, 12);
        gifts_->showRewardReminder();
        kiv_test::letPicturesArrive(host_.window);
        EXPECT_TRUE(kit::testing::screenshot(host_.window, std::string(GIFT_SHOTS_DIR) + "/quick-reward" + suffix));
        host_.window->setHidden(true);
        releaseScreens();
    });
}

} // namespace
