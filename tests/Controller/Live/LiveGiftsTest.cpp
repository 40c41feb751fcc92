// The live room's gift layer as the member meets it in the room: the gift button opens the gift
// panel, a gift is paid, echoed in the room (the host's coin total) and announced once the server
// took it; a refusal gives the coin back with the server's message and the room's total returns
// to the server's; the role moves the bottom bar and a gift during the member's own consultation
// names it.
#include <string>
#include <vector>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Gift/XQGiftViewController.h"
#include "Util/IM/XQIMParser.h"
#include "Util/XQCashierService.h"
#include "Util/XQRechareWindow.h"
#include "View/Gift/XQGiftAnimationView.h"
#include "View/Gift/XQGiftListView.h"
#include "kit/testing/Finder.h"
#include "Util/VexorConstants.h"
#include "View/Gift/XQLiveQuickRewardView.h"
#include "View/Live/XQGiftEffectView.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "Util/XQAlertWindow.h"
#include "core/RZAutoCodingWarp.h"
#include "sandbox/handlers/Community.h"
#include "kit/ui/TextLayer.h"
#include "ui/TQNumberLabel.h"

namespace {

using live_test::LiveTest;

constexpr int64_t kIdleRoom = 9002; // its host is idle; its own list of five gifts
constexpr int32_t kIdleHost = 10005;
constexpr double kCoinJump = 4.0;   // the header's coin total counts up for 4 s

class LiveGiftsTest : public LiveTest {
protected:
    // The member's coin on the server and in the cached profile.
    void giveCoin(int64_t balance)
    {
        sandbox::community::changeById(sandbox().server().store(), "members", "members", "userId", kViewer,
                                       [&](kit::Json& m) { m["amount"] = balance; });
        const auto asked = requestParams("/users/my").size();
        KQUserManager::sharedInstance().saveUserInfo();
        ASSERT_TRUE(waitFor([&] { return requestParams("/users/my").size() > asked; }));
        ASSERT_TRUE(answered("/users/my"));
        ASSERT_EQ(currentUserInfo().amount, balance);
    }
    int64_t serverBalance()
    {
        return kit::json::integer(sandbox::community::ownRecord(sandbox().server().store(), kViewer), "amount");
    }

    // The gift button of the room's bar tapped where the member taps it; the panel faded in.
    std::shared_ptr<XQGiftViewController> openGiftPanel(const std::shared_ptr<XQLiveRoomMainController>& room)
    {
        auto gifts = giftsOf(room->giftController());
        if (!gifts)
            return nullptr;
        EXPECT_FALSE(gifts->bottomInteractView()->isHidden()) << "the bar shows once the room is set up";
        EXPECT_TRUE(kiv_test::tapView(gifts->bottomInteractView()->giftButton()));
        settle();
        EXPECT_EQ(gifts->giftListView()->alpha(), 1.0);
        return gifts;
    }
    // The panel's button of `giftId` tapped; the first gift of the device asks once ("确定").
    void tapGift(const std::shared_ptr<XQGiftViewController>& gifts, int32_t giftId)
    {
        const auto& gift = gifts->giftListView()->giftArr();
        size_t index = 0;
        while (index < gift.size() && gift[index].giftId != giftId)
            ++index;
        ASSERT_LT(index, gifts->giftListView()->buttonArr().size()) << "the panel shows gift " << giftId;
        ASSERT_TRUE(kiv_test::tapView(gifts->giftListView()->buttonArr()[index]));
        settle();
        if (auto alert = kiv_test::visibleAlert()) {
            alert->view()->window()->layoutIfNeeded();
            ASSERT_TRUE(kiv_test::tapView(alert->actionButtons()[0]));
            runUntilIdle(); // the clock held: the room's echo is still on screen
        }
    }
    static bool bannerShowing(const std::shared_ptr<XQLiveRoomMainController>& room)
    {
        const auto& banner = room->headerController()->giftEffectView();
        // Its fade sets the alpha at once and draws it later: shown is placed and not hidden.
        return banner->superview() && !banner->isHidden();
    }
    std::string coinTotal(const std::shared_ptr<XQLiveRoomMainController>& room)
    {
        return room->headerController()->xqllarLabel()->textLayer()->string();
    }
    // The room's heartbeat ran and its answer was handled, and the coin total counted to its end.
    void nextHeartbeat()
    {
        advance(XQLiveRoomMainController::kHeartInterval);
        ASSERT_TRUE(answered("/room/small"));
        advance(kCoinJump + 0.1);
        settle();
    }
    // The host answers `asker` (0: nobody) in the server's record too, so a heartbeat's snapshot
    // agrees with the messages.
    void hostAnswers(int32_t asker, int64_t solveId)
    {
        sandbox().server().store().update("room", [&](kit::Json& doc) {
            for (auto& r : doc["rooms"])
                if (r["roomId"] == kIdleRoom) {
                    r["kol"]["status"] = asker ? 1 : 0;
                    r["kol"]["solve"]["solveId"] = solveId;
                    r["kol"]["solve"]["userInfo"]["userId"] = asker;
                }
        });
        answered("/room/small");
    }
    int64_t hostTotal(int64_t roomId)
    {
        auto doc = sandbox().server().store().get("room");
        for (const auto& r : doc["rooms"])
            if (kit::json::integer(r, "roomId") == roomId)
                return kit::json::integer(r["kol"], "amount");
        return -1;
    }
};

TEST_F(LiveGiftsTest, TheGiftButtonOpensThePanelAndAPaidGiftReachesTheRoom)
{
    giveCoin(120);
    listen("conv9002", std::to_string(kIdleHost));
    auto room = openLiveRoom(kIdleRoom);
    ASSERT_TRUE(room);
    auto gifts = openGiftPanel(room);
    ASSERT_TRUE(gifts);
    EXPECT_EQ(gifts->giftListView()->remainLabel()->text(), "余额：120 Kiv币");
    EXPECT_EQ(gifts->giftListView()->giftArr().size(), 5u) << "the room's own list";
    for (const auto& button : gifts->giftListView()->buttonArr())
        EXPECT_FALSE(button->isHidden()) << "the first four show, one per button";
    const int64_t before = hostTotal(kIdleRoom);
    EXPECT_EQ(coinTotal(room), std::to_string(before));

    tapGift(gifts, 1); // 鞋盒, 10
    EXPECT_TRUE(bannerShowing(room)) << "the room shows it at once";
    ASSERT_TRUE(answered("/room/reward"));
    ASSERT_TRUE(waitFor([&] { return !linesOf(3).empty(); }, 30)) << "announced after the server's 200";
    auto line = linesOf(3).back();
    EXPECT_EQ(line["gift"]["giftId"], 1);
    EXPECT_EQ(line["type"], 0);
    EXPECT_EQ(line["continueHitNumber"], 1);
    EXPECT_EQ(line["userInfo"]["userId"], kViewer);
    auto sent = requestParams("/room/reward");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(kit::json::text(sent[0], "roomId"), std::to_string(kIdleRoom));
    EXPECT_EQ(kit::json::text(sent[0], "solveId"), "0");
    EXPECT_EQ(serverBalance(), 110);
    EXPECT_EQ(currentUserInfo().amount, 110);
    EXPECT_EQ(gifts->giftListView()->remainLabel()->text(), "余额：110 Kiv币");

    // The host's total counted up by the price.
    advance(kCoinJump + 0.1);
    settle();
    EXPECT_EQ(coinTotal(room), std::to_string(before + 10));
    // The server counted it too: the next heartbeat keeps the total.
    nextHeartbeat();
    EXPECT_EQ(hostTotal(kIdleRoom), before + 10);
    EXPECT_EQ(coinTotal(room), std::to_string(before + 10));
}

TEST_F(LiveGiftsTest, ARefusedGiftIsGivenBackWithTheServersMessage)
{
    giveCoin(0);
    listen("conv9002", std::to_string(kIdleHost));
    auto room = openLiveRoom(kIdleRoom);
    ASSERT_TRUE(room);
    // The device believes in coin the server does not hold.
    KQUserManager::sharedInstance().setCachedAmount(500);
    auto gifts = openGiftPanel(room);
    ASSERT_TRUE(gifts);
    EXPECT_EQ(gifts->giftListView()->remainLabel()->text(), "余额：500 Kiv币");
    const int64_t before = hostTotal(kIdleRoom);

    tapGift(gifts, 2); // 球鞋, 66
    ASSERT_TRUE(answered("/room/reward"));
    EXPECT_EQ(currentUserInfo().amount, 500) << "the refused price comes back";
    EXPECT_EQ(gifts->giftListView()->remainLabel()->text(), "余额：500 Kiv币");
    auto toasts = KQUtil::recentToasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "余额不足，请充值");
    EXPECT_TRUE(linesOf(3).empty()) << "nothing is announced to the room";
    EXPECT_EQ(serverBalance(), 0);
    // The echo counted the gift for a moment; the refusal takes it off again.
    advance(kCoinJump + 0.1);
    settle();
    EXPECT_EQ(coinTotal(room), std::to_string(before));
    nextHeartbeat();
    EXPECT_EQ(hostTotal(kIdleRoom), before);
    EXPECT_EQ(coinTotal(room), std::to_string(before));
}

// A big gift from the room's panel: its own question first, then it plays over the room before the
// server has answered; the header counts it without a banner.
TEST_F(LiveGiftsTest, ABigGiftAsksFirstAndPlaysOverTheRoom)
{
    giveCoin(5000);
    listen("conv9002", std::to_string(kIdleHost));
    auto room = openLiveRoom(kIdleRoom);
    ASSERT_TRUE(room);
    auto gifts = openGiftPanel(room);
    ASSERT_TRUE(gifts);
    const int64_t before = hostTotal(kIdleRoom);
    // The shoes: the panel's third button.
    ASSERT_TRUE(kiv_test::tapView(gifts->giftListView()->buttonArr()[2]));
    settle();
    auto alert = kiv_test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle().value_or(""), "送出战靴");
    EXPECT_EQ(alert->message().value_or(""), "主播从此不差鞋");
    alert->view()->window()->layoutIfNeeded();
    ASSERT_TRUE(kiv_test::tapView(alert->actionButtons()[0]));
    settle();
    // The device's first gift asks once more, through the cashier; then it plays at once (the
    // clock held: settling would run the animation to its end).
    auto first = kiv_test::visibleAlert();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->alertTitle().value_or(""), "送给主播520Kiv币");
    first->view()->window()->layoutIfNeeded();
    ASSERT_TRUE(kiv_test::tapView(first->actionButtons()[0]));
    runUntilIdle();
    EXPECT_TRUE(gifts->giftAnimationView()->isPlaying()) << "it plays before the answer";
    EXPECT_TRUE(gifts->giftAnimationView()->isDescendantOfView(room->view().get()));
    EXPECT_FALSE(bannerShowing(room)) << "no banner for a big gift";
    ASSERT_TRUE(answered("/room/reward"));
    ASSERT_TRUE(waitFor([&] { return !linesOf(3).empty(); }, 30));
    EXPECT_EQ(linesOf(3).back()["gift"]["giftId"], 101);
    EXPECT_EQ(currentUserInfo().amount, 5000 - 520);

    // It ends by itself; the header counted it.
    for (int i = 0; i < 300 && gifts->giftAnimationView()->isPlaying(); ++i)
        advance(0.05);
    settle();
    EXPECT_FALSE(gifts->giftAnimationView()->isPlaying());
    EXPECT_FALSE(gifts->giftAnimationExec());
    EXPECT_TRUE(gifts->aniQueue().empty());
    EXPECT_EQ(coinTotal(room), std::to_string(before + 520));
}

// Big gifts another member's client gives in the room: each plays once over the room, in the
// order given, the header naming the giver and the gift.
TEST_F(LiveGiftsTest, BigGiftsFromAnotherClientPlayOnceEachInOrder)
{
    constexpr int32_t kGiver = 10003;
    reopenRoot(true); // what the member's client receives reaches the room
    listen("conv9002", std::to_string(kGiver));
    auto room = openLiveRoom(kIdleRoom);
    ASSERT_TRUE(room);
    auto gifts = giftsOf(room->giftController());
    ASSERT_TRUE(gifts);
    auto view = gifts->giftAnimationView();
    const uint64_t before = view->animationsBegun();
    for (auto [giftId, name] : {std::pair{101, "战靴"}, std::pair{102, "跑车"}}) {
        ATGiftModel gift;
        gift.giftId = giftId;
        gift.name = name;
        gift.amount = giftId == 101 ? 520 : 1314;
        gift.type = 2;
        gift.effect = 1;
        XQIMCommonModel model(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(gift, 0, member(kGiver, "椰子控阿杰"), 1));
        bool sent = false;
        peerRoom_->sendMessage(XQIMParser::convertToLeanCloudMessage(model),
                               [&](bool ok, std::optional<kit::Error>) { sent = ok; });
        ASSERT_TRUE(waitFor([&] { return sent; }, 30));
    }
    // The texts of the plays, one per animation begun, as the clock runs well past both.
    std::vector<std::string> plays;
    uint64_t seen = before;
    for (int i = 0; i < 600; ++i) { // 30 s
        if (view->animationsBegun() != seen) {
            seen = view->animationsBegun();
            plays.push_back(view->headerView()->contentLabel()->attributedText()
                                ? view->headerView()->contentLabel()->attributedText()->string()
                                : view->headerView()->contentLabel()->text());
        }
        advance(0.05);
        runUntilIdle();
    }
    EXPECT_EQ(plays, (std::vector<std::string>{"椰子控阿杰 送出 战靴", "椰子控阿杰 送出 跑车"}));
    EXPECT_EQ(view->animationsBegun(), before + 2);
    EXPECT_FALSE(view->isPlaying());
    EXPECT_FALSE(gifts->giftAnimationExec());
    EXPECT_TRUE(gifts->aniQueue().empty());
}

// The way to recharge from the full-screen room turns it back to portrait first: the gift
// panel's recharge link, and the balance prompt of a gift the member cannot pay.
TEST_F(LiveGiftsTest, GoingToRechargeFromFullScreenReturnsTheRoomToPortrait)
{
    for (bool fromPrompt : {false, true}) {
        SCOPED_TRACE(fromPrompt ? "the balance prompt" : "the panel's recharge link");
        giveCoin(0);
        auto room = openLiveRoom(kIdleRoom);
        ASSERT_TRUE(room);
        auto header = room->headerController();
        ASSERT_TRUE(stepUntil([&] { return header->liveReadyImageView()->isHidden(); })) << "no first frame";
        settle();
        ASSERT_TRUE(kiv_test::tapView(header->fullScreenButton()));
        settle();
        ASSERT_TRUE(room->fullScreen());
        auto gifts = giftsOf(room->fullscreenGiftController());
        ASSERT_TRUE(gifts);
        ASSERT_TRUE(kiv_test::tapView(gifts->bottomInteractView()->giftButton()));
        settle();
        ASSERT_EQ(gifts->giftListView()->alpha(), 1.0);
        auto recharge = XQCashierService::sharedInstance().rechargeWindow();
        if (!fromPrompt) {
            ASSERT_TRUE(kiv_test::tapView(gifts->giftListView()->rechargeButton()));
            settle();
        } else {
            tapGift(gifts, 1); // 鞋盒, 10: more than the member holds
            if (HasFatalFailure())
                return;
            auto prompt = XQCashierService::sharedInstance().alertWindow();
            ASSERT_TRUE(prompt->isShowing()) << "the balance prompt";
            EXPECT_FALSE(room->fullScreen()) << "the prompt shows over the portrait room";
            auto button = kit::testing::findViewByText(prompt->window(), "充值");
            ASSERT_TRUE(button);
            ASSERT_TRUE(kiv_test::tapView(button));
            settle();
        }
        EXPECT_FALSE(room->fullScreen());
        EXPECT_EQ(currentDeviceOrientation(), 1);
        EXPECT_EQ(header->view()->superview(), room->portraitView());
        EXPECT_TRUE(recharge->isShowing()) << "the recharge window";
        recharge->hideWindow();
        settle();
        nav()->popToRootViewControllerAnimated(false);
        settle();
    }
}

// The bar's place follows the member's role, in portrait and in full screen; a gift during the
// member's own consultation is of type 1 and names the consultation; its end brings the leaving
// reward in portrait.
TEST_F(LiveGiftsTest, TheRoleMovesTheBarAndAGiftWhileConsultingNamesTheConsultation)
{
    giveCoin(1000);
    listen("conv9002", std::to_string(kIdleHost));
    auto room = openLiveRoom(kIdleRoom);
    ASSERT_TRUE(room);
    auto portrait = giftsOf(room->giftController());
    auto landscape = giftsOf(room->fullscreenGiftController());
    ASSERT_TRUE(portrait && landscape);
    const double aside = -(kScreenSize().width * 0.5 + 25);
    auto host = member(kIdleHost, "主播");
    struct Step {
        const char* what;
        int32_t asker; // whom the server's record has the host answer
        XQIMType type;
        XQLiveAttachment payload;
        XQLiveRoomMode mode;
        double portraitOffset;
        double fullScreenOffset;
    };
    const Step steps[] = {
        {"another member asks", 10003, XQIMType::EnterConsultingMode,
         XQLiveMsgEnterConsultingModel::initWithQuestion("怎么鉴定？", member(10003), 701),
         XQLiveRoomMode::otherConsulting, -10, aside},
        {"the host closes it", 0, XQIMType::CloseConsultingMode, XQLiveMsgCloseConsultingModel::initWithType(0, 701, host),
         XQLiveRoomMode::audience, -10, -25},
        {"the member's own question", kViewer, XQIMType::EnterConsultingMode,
         XQLiveMsgEnterConsultingModel::initWithQuestion("鞋底开胶怎么办", member(kViewer), 702),
         XQLiveRoomMode::myConsulting, 60, -25},
        {"the same question told again", kViewer, XQIMType::EnterConsultingMode,
         XQLiveMsgEnterConsultingModel::initWithQuestion("鞋底开胶怎么办", member(kViewer), 702),
         XQLiveRoomMode::myConsulting, 60, -25},
    };
    EXPECT_EQ(portrait->bottomOffset(), -10);
    EXPECT_EQ(landscape->bottomOffset(), -25);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        hostAnswers(step.asker, step.asker == kViewer ? 702 : 701);
        deliver(step.type, step.payload);
        settle();
        ASSERT_EQ(room->roomMode(), step.mode);
        EXPECT_EQ(portrait->roomMode(), step.mode);
        EXPECT_EQ(landscape->roomMode(), step.mode);
        EXPECT_EQ(portrait->bottomOffset(), step.portraitOffset);
        EXPECT_EQ(landscape->bottomOffset(), step.fullScreenOffset);
    }
    EXPECT_FALSE(portrait->leavingRewardView() && portrait->leavingRewardView()->superview())
        << "the role set again ends no consultation";
    // Pushed out, the bar still shows its gift button at the right edge.
    auto giftButton = portrait->bottomInteractView()->giftButton();
    const kit::Rect onScreen = giftButton->convertRect(giftButton->bounds(), nullptr);
    EXPECT_LE(onScreen.maxX(), kScreenSize().width);
    ASSERT_TRUE(portrait->questionApplied());
    EXPECT_EQ(portrait->questionApplied()->solveId, 702);

    auto gifts = openGiftPanel(room);
    ASSERT_TRUE(gifts);
    tapGift(gifts, 2);
    ASSERT_TRUE(answered("/room/reward"));
    ASSERT_TRUE(waitFor([&] { return !linesOf(3).empty(); }, 30));
    EXPECT_EQ(linesOf(3).back()["type"], 1) << "a gift to the host the member consults";
    auto sent = requestParams("/room/reward");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(kit::json::text(sent[0], "solveId"), "702");
    size_t consulterGifts = 0;
    for (const auto& e : analyticsRecords())
        consulterGifts += e.value("attributes", kit::Json::object()).value("version_2", "") == "consulterGift_66";
    EXPECT_EQ(consulterGifts, 1u);

    // The member ends the consultation: the leaving reward covers the portrait room.
    hostAnswers(0, 702);
    auto header = room->headerController();
    kit::NotificationCenter::defaultCenter().post(kit::kMediaPlayerFirstVideoFrameRenderedNotification, header->player());
    settle();
    ASSERT_TRUE(kiv_test::tapView(header->closeButton()));
    settle();
    ASSERT_TRUE(header->closeAlertWindow());
    ASSERT_TRUE(kiv_test::tapView(header->closeAlertWindow()->rightButton()));
    settle();
    EXPECT_EQ(room->roomMode(), XQLiveRoomMode::audience);
    EXPECT_FALSE(portrait->questionApplied());
    EXPECT_EQ(portrait->bottomOffset(), -10);
    ASSERT_TRUE(portrait->leavingRewardView());
    EXPECT_TRUE(portrait->leavingRewardView()->superview());
    EXPECT_FALSE(landscape->leavingRewardView() && landscape->leavingRewardView()->superview());
    // Leaving without a gift: a type 3 line at once.
    ASSERT_TRUE(kiv_test::tapView(portrait->leavingRewardView()->leaveButton()));
    settle();
    ASSERT_TRUE(waitFor([&] { return linesOf(3).size() >= 2; }, 30));
    EXPECT_EQ(linesOf(3).back()["type"], 3);
    EXPECT_FALSE(portrait->leavingRewardView()->superview());
}

TEST_F(LiveGiftsTest, TheRoomWithItsGiftPanelAtEveryWidth)
{
    // The room's ready picture stays: a playing video would draw another frame each run.
    sandbox().server().setFault("/live/9002/index.m3u8", sandbox::Fault{sandbox::Fault::Kind::http404});
    kiv_test::forEachScreenWidth([&](double w) {
        const int width = static_cast<int>(w);
        reopenRoot();
        RZAutoCodingWarp::clearAllCache();
        giveCoin(1000);
        auto room = openLiveRoom(kIdleRoom);
        ASSERT_TRUE(room);
        deliver(XQIMType::CommonChat, XQLiveMsgDialogModel::initWithContent("这双配色好看", member(10002, "潮流小鹿")));
        settle();
        auto gifts = openGiftPanel(room);
        ASSERT_TRUE(gifts);
        ASSERT_TRUE(kiv_test::letPicturesArrive(window_));
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("live-gift-panel-" + std::to_string(width))));
        nav()->popToRootViewControllerAnimated(false);
        settle();
    });
}

} // namespace
