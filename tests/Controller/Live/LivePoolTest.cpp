// The room's queue of paid questions: the strip's order, the card of a question with its top-up
// stepper, top-ups paid through the cashier (accepted, short on the device, refused by the server,
// lost in transport) and the top-ups other viewers announce in the room (category 11).
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Live/XQInteractionPoolController.h"
#include "Util/IM/XQChatConversListModel.h"
#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "Util/XQCashierService.h"
#include "View/Base/XQIconLabel.h"
#include "View/Live/XQInteracDetailWindow.h"
#include "View/Live/XQInteractionPoolView.h"
#include "View/Live/XQInteractionView.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ScrollView.h"
#include "sandbox/handlers/Community.h"

namespace live_test {
namespace {

// One queued question as the server is to hold it. The position in the vector matters as well as
// the amount, because equal amounts keep the server's order on the strip.
struct Entry {
    int32_t id;
    int32_t asker;
    int32_t amount;
};

// Two balances are kept apart here: the server's, in the sandbox store, and the one cached on the
// device. A case sets them separately to decide which side turns a top-up down. The helpers that
// read the strip or the card go through pool_, so openPool has to succeed before any of them is
// called.
class LivePoolTest : public LiveTest {
protected:
    // Room 9001's queue (the shared queue of the sample rooms), in the server's order.
    void serverQueue(const std::vector<Entry>& entries)
    {
        kit::Json queue = kit::Json::array();
        for (const auto& e : entries) {
            kit::Json user = sandbox::community::member(sandbox().server().store(), e.asker);
            // An asker the store has no member for still gets an entry, with a userInfo that
            // carries nothing but the userId.
            queue.push_back({{"solveQueueId", e.id},
                             {"question", "这双鞋怎么样？"},
                             {"userInfo", user.is_null() ? kit::Json{{"userId", e.asker}} : user},
                             {"amount", e.amount}});
        }
        sandbox().server().store().update("room", [&](kit::Json& doc) { doc["solveQueue"] = queue; });
    }
    // Changes the stored member record only. The device goes on believing its cached amount until
    // it reads the profile again, which is what lets a case have a top-up pass on the device and
    // fail on the server.
    void setServerBalance(int64_t balance, int64_t userId = kViewer)
    {
        sandbox::community::changeById(sandbox().server().store(), "members", "members", "userId", userId,
                                       [&](kit::Json& m) { m["amount"] = balance; });
    }
    int64_t serverBalance(int64_t userId = kViewer)
    {
        return kit::json::integer(sandbox::community::ownRecord(sandbox().server().store(), userId), "amount");
    }
    // Reads the stored room document rather than the strip, so a case can tell an amount the
    // server accepted from one that is merely drawn.
    int64_t serverAmount(int32_t id)
    {
        auto doc = sandbox().server().store().get("room");
        return kit::json::integer(sandbox::community::findById(kit::json::list(doc, "solveQueue"), "solveQueueId", id),
                                  "amount");
    }

    // The balance the device believes in (the profile cached from /users/my, then changed).
    void deviceBalance(int32_t amount)
    {
        // The cached amount can be refused at first; then the profile is requested and the amount
        // set again, which must work this time. A failed ASSERT here leaves only this helper, not
        // the test that called it.
        if (!KQUserManager::sharedInstance().setCachedAmount(amount)) {
            // Counted before the request, so that an earlier read of the profile is not taken for
            // this one.
            const auto asked = requestParams("/users/my").size();
            KQUserManager::sharedInstance().saveUserInfo();
            ASSERT_TRUE(waitFor([&] { return requestParams("/users/my").size() > asked; }));
            ASSERT_TRUE(answered("/users/my"));
            ASSERT_TRUE(KQUserManager::sharedInstance().setCachedAmount(amount));
        }
    }

    // The room's heartbeat answers nothing from here on (a failed tick changes nothing): the strip
    // then shows only what the case under test did, whenever the 10-s tick falls.
    void holdHeartbeats()
    {
        sandbox().server().setFault("/room/small", sandbox::Fault{.kind = sandbox::Fault::Kind::http500});
    }

    std::shared_ptr<XQLiveRoomMainController> openPool(const std::vector<Entry>& entries)
    {
        // The queue is stored before the room opens, so the first list the room gets is already
        // the one under test. When the room does not open, pool_ stays as it was, which is why
        // callers assert the returned room first.
        serverQueue(entries);
        auto room = openLiveRoom(9001);
        if (room)
            pool_ = room->interactPoolController();
        return room;
    }

    // The strip as drawn: (id, amount text) from left to right.
    std::vector<std::pair<int64_t, std::string>> strip()
    {
        std::vector<std::pair<int64_t, std::string>> out;
        auto content = pool_->interactPoolView()->pollScrollContentView();
        auto views = content->subviews();
        // Sorted by the left edge, because the order of the subviews need not be the order in
        // which they are seen. The cast below is unchecked, so the content view may hold nothing
        // but entry views.
        std::sort(views.begin(), views.end(), [](const auto& a, const auto& b) { return a->frame().x() < b->frame().x(); });
        for (const auto& v : views)
            out.emplace_back(v->tag(), std::static_pointer_cast<XQInteractionView>(v)->xqllarLabel()->text());
        return out;
    }
    std::shared_ptr<XQInteractionView> entryView(int64_t id)
    {
        // Uses find and gives back null for an id without a view, where at() would throw.
        auto found = pool_->interactPoolView()->viewModelRef().find(id);
        return found == pool_->interactPoolView()->viewModelRef().end() ? nullptr : found->second;
    }
    std::shared_ptr<XQInteracDetailWindow> openCard(int64_t id)
    {
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value; after
        // a failure the card is still returned and the case goes on. The window comes from the
        // controller, so cases fetch it again on every opening.
        EXPECT_TRUE(kiv_test::tapView(entryView(id)));
        settle();
        auto card = pool_->detailWindow();
        EXPECT_TRUE(card->isShowing());
        return card;
    }
    void tap(const std::shared_ptr<kit::View>& view)
    {
        ASSERT_TRUE(kiv_test::tapView(view));
        settle();
    }
    void tapTimes(const std::shared_ptr<kit::View>& view, int times)
    {
        // The taps follow one another without settling in between; the layout catches up once,
        // after the last one.
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(kiv_test::tapView(view));
        settle();
    }
    std::string stepper() { return pool_->detailWindow()->xqllarNumLabel()->text(); }

    void TearDown() override
    {
        // The card and the cashier's prompt are windows of their own, and the cashier is a shared
        // instance that outlives the test, so both are hidden here or they could stay up into the
        // next one. pool_ is empty when the room never opened.
        if (pool_)
            pool_->detailWindow()->setHidden(true);
        pool_.reset();
        if (auto& alert = XQCashierService::sharedInstance().alertWindow(); alert && alert->isShowing())
            alert->window()->setHidden(true);
        LiveTest::TearDown();
    }

    // Set by openPool and released in TearDown before the base fixture takes the rest down.
    std::shared_ptr<XQInteractionPoolController> pool_;
};

TEST_F(LivePoolTest, TheStripShowsTheQueueByAmountKeepingTheOrderOfEqualAmounts)
{
    auto room = openPool({{9301, 10002, 300}, {9302, 10003, 500}, {9303, 10004, 300}});
    ASSERT_TRUE(room);
    holdHeartbeats();
    using Strip = std::vector<std::pair<int64_t, std::string>>;
    // 9302 leads with 500. 9301 and 9303 both stand at 300 and stay in the order in which the
    // server listed them.
    EXPECT_EQ(strip(), (Strip{{9302, "500 Kiv币"}, {9301, "300 Kiv币"}, {9303, "300 Kiv币"}}));
    EXPECT_FALSE(pool_->interactPoolView()->isHidden());
    EXPECT_EQ(pool_->interactPoolView()->descLabel()->text(), "提问等待");
    // Each entry takes 71 points of width, so three of them make 213.
    EXPECT_DOUBLE_EQ(pool_->interactPoolView()->pollScrollView()->contentSize().width, 3 * 71.0);

    struct Case {
        const char* name;
        std::function<void()> change;
        Strip expected;
    };
    // Builds a record by hand. Removal goes by id alone, so the cases that remove pass an amount
    // of 0: entry 3 goes although it stands at 500.
    auto queued = [](int32_t id, int32_t asker, int32_t amount) {
        ATSolveQueueModel m;
        m.solveQueueId = id;
        m.userInfo = member(asker);
        m.amount = amount;
        return m;
    };
    // The cases form a chain, each working on the strip the one before it left, so they cannot be
    // reordered or run alone. Appending 3 at 500 to 1 at 500 and 2 at 300 gives 1, 3, 2; raising 2
    // to 500 then only ties with the others, so it stays last.
    const Case cases[] = {
        {"a question appended goes behind the same amount",
         [&] {
             pool_->updateModels(std::vector<ATSolveQueueModel>{queued(1, 10002, 500), queued(2, 10003, 300)});
             pool_->appendModel(queued(3, kViewer, 500));
         },
         {{1, "500 Kiv币"}, {3, "500 Kiv币"}, {2, "300 Kiv币"}}},
        {"a raised entry passes only lower amounts", [&] { pool_->updateAmount(queued(2, 10003, 500)); },
         {{1, "500 Kiv币"}, {3, "500 Kiv币"}, {2, "500 Kiv币"}}},
        {"an unknown id changes nothing", [&] { pool_->removeModel(queued(77, 10003, 0)); },
         {{1, "500 Kiv币"}, {3, "500 Kiv币"}, {2, "500 Kiv币"}}},
        {"removing drops every entry of the id", [&] { pool_->removeModel(queued(3, kViewer, 0)); },
         {{1, "500 Kiv币"}, {2, "500 Kiv币"}}},
        {"no list empties the strip", [&] { pool_->updateModels(std::nullopt); }, {}},
        {"one entry shows it", [&] { pool_->updateModels(std::vector<ATSolveQueueModel>{queued(2, 10003, 70)}); },
         {{2, "70 Kiv币"}}},
    };
    std::shared_ptr<XQInteractionView> kept;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        settle();
        // Taken once, after the first case has put question 2 on the strip. The list is emptied
        // later and 2 comes back at 70, so the comparison after the loop shows that its view
        // survived being off the strip.
        if (!kept)
            kept = entryView(2);
        EXPECT_EQ(strip(), c.expected);
        // An empty list hides the whole strip and brings the content down to a width of 0.
        EXPECT_EQ(pool_->interactPoolView()->isHidden(), c.expected.empty());
        EXPECT_DOUBLE_EQ(pool_->interactPoolView()->pollScrollContentView()->frame().width(), 71.0 * c.expected.size());
    }
    EXPECT_EQ(entryView(2), kept) << "an entry view is made once per question and kept";
}

TEST_F(LivePoolTest, TheAskerTopsUpFromTheCardAndTheRoomHearsTheNewTotal)
{
    auto room = openPool({{9301, kViewer, 300}, {9302, 10003, 500}, {9303, 10004, 400}});
    ASSERT_TRUE(room);
    // Listening starts before the payment, so that the announcement it causes is among the lines
    // collected.
    listen("conv9001");
    deviceBalance(1000);
    auto card = openCard(9301);
    EXPECT_FALSE(card->customContainerView()->isHidden());
    EXPECT_EQ(stepper(), "100");
    // The stepper opens at its lowest value, 100, so there is nothing to reduce yet.
    EXPECT_FALSE(card->reduceButton()->isEnabled());
    const double h = vexorTextSize(200, XQTheme::fontMedium(16), "这双鞋怎么样？").height;
    // The card's height follows its text: the question measured at a width of 200, plus 286 for
    // the rest including the top-up panel. The constraint is compared exactly, the laid-out frame
    // within 0.01.
    EXPECT_DOUBLE_EQ(card->heightConstraint()->constant(), h + 286);
    EXPECT_NEAR(card->alertView()->frame().height(), h + 286, 0.01);
    EXPECT_EQ(card->userNameLabel()->text(), "鞋柜里的白色高帮");
    EXPECT_EQ(card->xqllarLabel()->label()->text(), "300");

    tap(card->appendButton());
    EXPECT_EQ(stepper(), "200");
    // Counted after the card is open, so that only what the payment records can add to it.
    const auto eventsBefore = events().size();
    tap(card->okButton());
    EXPECT_FALSE(card->isShowing());
    ASSERT_TRUE(answered("/room/rewardAppend"));

    auto sent = requestParams("/room/rewardAppend");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(kit::json::text(sent[0], "amount"), "200") << "the top-up, not the new total";
    EXPECT_EQ(kit::json::text(sent[0], "solveQueueId"), "9301");
    // The device's balance drops by the top-up alone, 1000 - 200 = 800, while the entry goes from
    // 300 to 500.
    EXPECT_EQ(currentUserInfo().amount, 800);
    using Strip = std::vector<std::pair<int64_t, std::string>>;
    EXPECT_EQ(strip(), (Strip{{9302, "500 Kiv币"}, {9301, "500 Kiv币"}, {9303, "400 Kiv币"}}))
        << "ahead of 400, behind the earlier 500";
    EXPECT_EQ(serverAmount(9301), 500);
    auto after = events();
    ASSERT_EQ(after.size(), eventsBefore + 1);
    EXPECT_EQ(after.back(), (Event{"live", R"({"version_2":"rechargeXqllarafterask"})"}));

    // The announcement travels through the room's conversation and arrives after the payment's
    // answer, hence the wait. It carries the new total, 500, where the request carried the 200
    // added.
    ASSERT_TRUE(waitFor([&] { return !linesOf(11).empty(); }, 30));
    auto told = linesOf(11);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0]["queueId"], 9301);
    EXPECT_EQ(told[0]["totalXqllar"], 500);
    EXPECT_EQ(told[0]["userInfo"]["userId"], kViewer);
    EXPECT_FALSE(told[0]["userInfo"].contains("amount")) << "the balance stays on the device";
}

TEST_F(LivePoolTest, ATopUpFromACardOpenedBeforeAHeartbeatRaisesTheRefreshedEntry)
{
    auto room = openPool({{9301, kViewer, 300}, {9302, 10003, 350}});
    ASSERT_TRUE(room);
    deviceBalance(1000);
    auto card = openCard(9301);
    // The record the card was opened with. It is held on to because the card keeps working with it
    // after the snapshot has brought new ones.
    const auto shown = card->solveModel();
    // The heartbeat's snapshot replaces the list while the card is open.
    advance(10);
    ASSERT_TRUE(answered("/room/small"));
    ASSERT_NE(pool_->modelArray().front(), shown) << "the list holds the snapshot's records";
    holdHeartbeats(); // no later snapshot between the top-up and its answer
    // The stepper was not touched, so this pays the default 100.
    tap(card->okButton());
    ASSERT_TRUE(answered("/room/rewardAppend"));
    // Both sides have to move: the card's own record goes from 300 to 400, and so does the entry
    // on the strip, which thereby passes the 350 of 9302.
    EXPECT_EQ(shown->amount, 400);
    using Strip = std::vector<std::pair<int64_t, std::string>>;
    EXPECT_EQ(strip(), (Strip{{9301, "400 Kiv币"}, {9302, "350 Kiv币"}}));
}

TEST_F(LivePoolTest, ATopUpThatCannotBePaidChangesNothingAndOneRefusedGivesTheCoinBack)
{
    auto room = openPool({{9301, kViewer, 300}, {9302, 10003, 500}});
    ASSERT_TRUE(room);
    using Strip = std::vector<std::pair<int64_t, std::string>>;

    // Short on the device: the cashier's prompt, no request.
    deviceBalance(100);
    auto card = openCard(9301);
    // This tap is what makes the balance short: 100 coins would just cover the default step of
    // 100, but not 200.
    tap(card->appendButton());
    tap(card->okButton());
    ASSERT_TRUE(XQCashierService::sharedInstance().alertWindow());
    EXPECT_TRUE(XQCashierService::sharedInstance().alertWindow()->isShowing());
    EXPECT_TRUE(requestParams("/room/rewardAppend").empty());
    EXPECT_EQ(strip(), (Strip{{9302, "500 Kiv币"}, {9301, "300 Kiv币"}}));
    EXPECT_EQ(currentUserInfo().amount, 100);
    // The prompt is hidden by hand, so that it is gone before the next card opens.
    XQCashierService::sharedInstance().alertWindow()->window()->setHidden(true);

    // Refused by the server (its balance is short): the coin comes back, the entry is restored and
    // the server's word shows.
    setServerBalance(50);
    // The device has enough for the 300 chosen below, so its own check passes and the request goes
    // out; the server holds 50 and refuses.
    deviceBalance(1000);
    // The list of toasts is compared as a whole further down, so earlier ones must not be in it.
    KQUtil::clearRecentToasts();
    card = openCard(9301);
    tapTimes(card->appendButton(), 2);
    tap(card->okButton());
    ASSERT_TRUE(answered("/room/rewardAppend"));
    // The 300 taken for the top-up are back, so the balance reads 1000 again and not 700.
    EXPECT_EQ(currentUserInfo().amount, 1000);
    EXPECT_EQ(strip(), (Strip{{9302, "500 Kiv币"}, {9301, "300 Kiv币"}}));
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"余额不足，请充值"});
    EXPECT_EQ(serverAmount(9301), 300);
    EXPECT_TRUE(linesOf(11).empty());
    advance(2); // the toast over the chat goes

    // Lost in transport: whether it was charged is unknown, so the profile is read again.
    setServerBalance(5000);
    // The server's 5000 is far from the 1000 cached on the device, so the two can agree at the end
    // only if the profile was really read again.
    sandbox().server().setFault("/room/rewardAppend", sandbox::Fault{sandbox::Fault::Kind::drop});
    // The profile may have been read before, so the wait below looks for one request more than
    // there were, not for the first.
    const auto profiles = requestParams("/users/my").size();
    card = openCard(9301);
    tap(card->okButton());
    ASSERT_TRUE(answered("/room/rewardAppend"));
    ASSERT_TRUE(waitFor([&] { return requestParams("/users/my").size() > profiles; }, 30));
    ASSERT_TRUE(answered("/users/my"));
    // Compared with whatever the server holds now rather than with a fixed number, since the lost
    // answer does not tell whether the 100 was charged.
    EXPECT_EQ(currentUserInfo().amount, serverBalance());
    sandbox().server().setFault("/room/rewardAppend", sandbox::Fault{});
}

TEST_F(LivePoolTest, AnAnnouncedTopUpActsOnlyOnTheNamedEntryOfItsAsker)
{
    auto room = openPool({{9301, 10002, 300}, {9302, 10003, 500}, {9303, 10002, 100}});
    ASSERT_TRUE(room);
    holdHeartbeats();
    using Strip = std::vector<std::pair<int64_t, std::string>>;
    // total is the entry's new amount, not a sum to add to it, and from is the member who
    // announces it.
    struct Case {
        const char* name;
        int64_t queueId;
        int32_t from;
        int64_t total;
        Strip expected;
    };
    // These cases run on one another's result too. 9303 rises from 100 to 900 and leads; the next
    // two announcements leave that as it is; then 200 drops it below the 300 of 9301, to the end.
    const Case cases[] = {
        {"the asker's total is set, whatever it was", 9303, 10002, 900,
         {{9303, "900 Kiv币"}, {9302, "500 Kiv币"}, {9301, "300 Kiv币"}}},
        {"another member cannot raise someone's entry", 9302, 10004, 2000,
         {{9303, "900 Kiv币"}, {9302, "500 Kiv币"}, {9301, "300 Kiv币"}}},
        {"an entry not known yet waits for the heartbeat", 9400, 10002, 50,
         {{9303, "900 Kiv币"}, {9302, "500 Kiv币"}, {9301, "300 Kiv币"}}},
        {"a total may also fall", 9303, 10002, 200, {{9302, "500 Kiv币"}, {9301, "300 Kiv币"}, {9303, "200 Kiv币"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Hands over a finished model, which tests the rule about the asker without the
        // conversation and the parser; the part after the loop goes through both.
        deliver(XQIMType::AppendXqllar, XQLiveMsgAppendXqllarModel::initWithQueueId(c.queueId, c.total, member(c.from)));
        settle();
        settle();
        EXPECT_EQ(strip(), c.expected);
    }

    // Through the room's conversation: the asker's own announcement counts, one naming the asker
    // but sent by somebody else does not. (The member's IM client hands its messages to the
    // parser as the launch of a logged-in member sets it up.)
    delegate_->openChatClient();
    // Sender and named member are separate, because the payload can name anyone. Both calls below
    // name 10003, who asked 9302, and differ only in who sends and so in whether the total counts.
    auto say = [&](const std::string& sender, int32_t named, int64_t total) {
        listen("conv9001", sender);
        kit::Json payload = {{"queueId", 9302}, {"totalXqllar", total}, {"userInfo", {{"userId", named}, {"userName", "x"}}}};
        bool sent = false;
        peerRoom_->sendMessage(kit::IMTextMessage::create(payload.dump(), kit::Json{{"category", 11}}),
                               [&](bool, std::optional<kit::Error>) { sent = true; });
        ASSERT_TRUE(waitFor([&] { return sent; }, 30));
        // The parser works on a queue of its own, so that queue has to run empty before settling
        // can bring its results to the strip.
        XQIMParser::shareInstance().waitForQueue();
        settle();
    };
    say("10004", 10003, 3000);
    EXPECT_EQ(strip().front(), (std::pair<int64_t, std::string>{9302, "500 Kiv币"})) << "not from the asker";
    say("10003", 10003, 3000);
    // The sender's callback does not say that the message has arrived here, so each round of the
    // wait empties the parser's queue and settles before it looks at the strip. 9302 led with 500
    // already; it is the amount that tells.
    ASSERT_TRUE(waitFor([&] { XQIMParser::shareInstance().waitForQueue(); settle(); return strip().front().second == "3000 Kiv币"; }, 30));
    EXPECT_EQ(strip().front().first, 9302);
}

TEST_F(LivePoolTest, TheCardsStepperRunsFrom100To5000AndOnlyTheAskerSeesIt)
{
    auto room = openPool({{9301, kViewer, 300}, {9302, 10003, 500}});
    ASSERT_TRUE(room);
    auto card = openCard(9301);
    // Each tap adds 100, so 49 taps from 100 reach 5000 exactly; the next one must leave it there.
    tapTimes(card->appendButton(), 49);
    EXPECT_EQ(stepper(), "5000");
    tap(card->appendButton());
    EXPECT_EQ(stepper(), "5000") << "the most";
    EXPECT_TRUE(card->reduceButton()->isEnabled());
    // 48 steps down from 5000 give 200, one above the lowest value, where reducing is still
    // allowed. The single tap after that reaches 100 and disables the button.
    tapTimes(card->reduceButton(), 48);
    EXPECT_EQ(stepper(), "200");
    EXPECT_TRUE(card->reduceButton()->isEnabled());
    tap(card->reduceButton());
    EXPECT_EQ(stepper(), "100");
    EXPECT_FALSE(card->reduceButton()->isEnabled());

    // Closing by the close button and by the dimmed area: nothing paid, nothing recorded.
    const auto eventsBefore = events().size();
    tap(card->closeButton());
    EXPECT_FALSE(card->isShowing());
    EXPECT_TRUE(card->isHidden());
    card = openCard(9301);
    EXPECT_EQ(stepper(), "100") << "every showing starts again";
    // The point lies in the corner of the card's window, outside the card itself, so the tap lands
    // on the dimming.
    kit::testing::tapAt(card, {10, 10});
    settle();
    EXPECT_TRUE(card->isHidden());
    EXPECT_TRUE(requestParams("/room/rewardAppend").empty());
    EXPECT_EQ(events().size(), eventsBefore);

    // Another viewer's question: no top-up panel, the smaller card.
    card = openCard(9302);
    EXPECT_TRUE(card->customContainerView()->isHidden());
    const double h = vexorTextSize(200, XQTheme::fontMedium(16), "这双鞋怎么样？").height;
    // Without the panel the fixed part is 174 instead of 286, so the card is 112 lower for the
    // same text.
    EXPECT_NEAR(card->alertView()->frame().height(), h + 174, 0.01);
    EXPECT_EQ(card->xqllarLabel()->label()->text(), "500");

    // The avatar: the card closes and the asker's page opens.
    tap(card->headerImageView());
    EXPECT_TRUE(card->isHidden());
    EXPECT_NE(top(), room) << "the member page is pushed";
}

} // namespace
} // namespace live_test
