// Pictures at the three widths: the asker's card of a queued question (its own window: the card over
// its dimming) and the day's reward ranking. Neither shows the room's video.
#include <memory>
#include <string>

#include "tests/Controller/Live/LiveFixture.h"
#include "tests/Controller/Live/LiveRankingSupport.h"

#include "Controller/Live/XQInteractionPoolController.h"
#include "Controller/Live/XQLiveRewardRankViewController.h"
#include "View/Live/XQInteracDetailWindow.h"
#include "View/Live/XQInteractionView.h"
#include "core/RZAutoCodingWarp.h"
#include "sandbox/handlers/Community.h"

namespace live_test {
namespace {

class LivePoolShotsTest : public LiveTest {
protected:
};

// The viewer is made the asker because the top-up panel, with its append button, shows only on
// one's own question. The changed store serves all widths, so it is edited once, before the first
// room opens.
TEST_F(LivePoolShotsTest, TheQuestionCardAndTheDaysRankingAtEveryWidth)
{
    // The viewer asked the first question of the room's queue.
    kit::Json viewer = sandbox::community::member(sandbox().server().store(), kViewer);
    sandbox().server().store().update("room", [&](kit::Json& doc) {
        doc["solveQueue"][0]["userInfo"] = viewer;
        doc["solveQueue"][0]["question"] = "这双 AJ1 的鞋盒标签字体偏粗，是正品吗？";
    });
    kiv_test::forEachScreenWidth([&](double w) {
        const int width = static_cast<int>(w);
        reopenRoot();
        RZAutoCodingWarp::clearAllCache();
        auto room = openLiveRoom(9001);
        ASSERT_TRUE(room);
        auto pool = room->interactPoolController();
        // The lookup uses at(), which throws when the queue holds no entry 9301, so the sample
        // queue has to keep that id, and keep it first for the rewrite above to reach it.
        ASSERT_TRUE(kiv_test::tapView(pool->interactPoolView()->viewModelRef().at(9301)));
        settle();
        auto card = pool->detailWindow();
        ASSERT_TRUE(card->isShowing());
        // One tap takes the stepper from 100 to 200, so the picture shows the reduce button
        // enabled as well.
        ASSERT_TRUE(kiv_test::tapView(card->appendButton()));
        settle();
        ASSERT_TRUE(kiv_test::letPicturesArrive(card));
        EXPECT_TRUE(kit::testing::screenshot(card, shot("pool-detail-" + std::to_string(width))));
        // The card is a window of its own over the room, so it has to go before the coin total
        // below it is tapped.
        ASSERT_TRUE(kiv_test::tapView(card->closeButton()));
        settle();

        ASSERT_TRUE(tapCoinTotal(window_, *room->headerController()));
        settle();
        advance(1);
        settle();
        ASSERT_TRUE(std::dynamic_pointer_cast<XQLiveRewardRankViewController>(top()));
        ASSERT_TRUE(answered("/room/rewardTop"));
        ASSERT_TRUE(kiv_test::letPicturesArrive(window_));
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("ranking-day-" + std::to_string(width))));
        // The test's own references go before the pop, so that they do not keep this width's room
        // alive while the next one opens.
        room.reset();
        pool.reset();
        nav()->popToRootViewControllerAnimated(false);
        settle();
    });
}

} // namespace
} // namespace live_test
