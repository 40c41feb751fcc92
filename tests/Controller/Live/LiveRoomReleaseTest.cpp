// A room leaves nothing behind, whichever way the member leaves it and whatever it had open: the
// room screen, its panels, the question card's window and the ask panel's alert window are
// released, no window of the room stays on screen, the room's message observers are gone and no
// heartbeat follows.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Live/XQInteractionPoolController.h"
#include "Controller/Base/XQGiftLayer.h"
#include "Controller/Gift/XQGiftViewController.h"
#include "Util/XQAlertWindow.h"
#include "View/Live/XQInteracDetailWindow.h"
#include "View/Live/XQInteractionPoolView.h"
#include "View/Live/XQInteractionView.h"
#include "View/Live/XQLiveApplyConsultingView.h"
#include "View/Live/XQLiveBottomInteractView.h"
#include "core/KQUserManager.h"
#include "kit/testing/TypeText.h"
#include "sandbox/handlers/Community.h"

namespace live_test {
namespace {

// The room with the sample rooms' shared queue, and the one whose host is idle (the ask panel's).
constexpr int64_t kQueueRoom = 9001;
constexpr int64_t kIdleRoom = 9002;
constexpr int32_t kQueued = 9301;

enum class Way { close, stackReset, logout };
enum class Opened { questionCard, askPanelAlert };

struct Exit {
    const char* name;
    Way way;
    Opened opened;
};

std::ostream& operator<<(std::ostream& out, const Exit& exit)
{
    return out << exit.name;
}

class LiveRoomReleaseTest : public LiveTest, public ::testing::WithParamInterface<Exit> {
protected:
    void queueOneQuestion()
    {
        kit::Json user = sandbox::community::member(sandbox().server().store(), 10002);
        sandbox().server().store().update("room", [&](kit::Json& doc) {
            doc["solveQueue"] = kit::Json::array(
                {{{"solveQueueId", kQueued}, {"question", "这双鞋怎么样？"}, {"userInfo", user}, {"amount", 300}}});
        });
    }

    // What the room had open, as the member opens it.
    void open(XQLiveRoomMainController& room, Opened what)
    {
        if (what == Opened::questionCard) {
            auto entry = room.interactPoolController()->interactPoolView()->viewModelRef().at(kQueued);
            ASSERT_TRUE(kiv_test::tapView(entry));
            settle();
            ASSERT_TRUE(room.interactPoolController()->detailWindow()->isShowing());
            return;
        }
        auto gifts = giftsOf(room.giftController());
        ASSERT_TRUE(kiv_test::tapView(gifts->bottomInteractView()->applyButton()));
        settle();
        ASSERT_TRUE(kit::testing::typeText("   "));
        settle();
        ASSERT_TRUE(kiv_test::tapView(gifts->applyConsultingView()->applyButton()));
        settle();
        ASSERT_TRUE(gifts->alertWindow());
        ASSERT_TRUE(gifts->alertWindow()->isShowing()) << "the empty question's alert";
    }

    // Leaves the room the way the member does.
    void leave(XQLiveRoomMainController& room, Way way)
    {
        switch (way) {
        case Way::close:
            // The card and the alert lie over the room: the member closes them, then the room.
            if (auto card = room.interactPoolController()->detailWindow(); card->isShowing())
                ASSERT_TRUE(kiv_test::tapView(card->closeButton()));
            if (auto alert = giftsOf(room.giftController())->alertWindow(); alert && alert->isShowing())
                ASSERT_TRUE(kiv_test::tapView(alert->leftButton()));
            settle();
            // A touch on the room closes the ask panel first.
            if (giftsOf(room.giftController())->doingEdit()) {
                kit::testing::tapAt(window_, {kScreenSize().width / 2, 120});
                advance(0.2);
                settle();
                ASSERT_FALSE(giftsOf(room.giftController())->doingEdit());
            }
            ASSERT_TRUE(kiv_test::tapView(room.headerController()->closeButton()));
            break;
        case Way::stackReset:
            nav()->popToRootViewControllerAnimated(false);
            break;
        case Way::logout:
            // The next heartbeat hears that the login expired: the program logs the member out.
            sandbox().server().setFault("/room/small", sandbox::Fault{.kind = sandbox::Fault::Kind::loginExpired});
            advance(XQLiveRoomMainController::kHeartInterval);
            ASSERT_TRUE(answered("/room/small"));
            break;
        }
        settle();
    }
};

TEST_P(LiveRoomReleaseTest, TheRoomAndWhatItOpenedAreReleasedAndStopPolling)
{
    const Exit& exit = GetParam();
    queueOneQuestion();
    auto room = openLiveRoom(exit.opened == Opened::questionCard ? kQueueRoom : kIdleRoom);
    ASSERT_TRUE(room);
    ASSERT_TRUE(room->heartbeatRunning());
    auto header = room->headerController();
    ASSERT_TRUE(stepUntil([&] { return header->liveReadyImageView()->isHidden(); })) << "no first frame";
    header.reset();
    ASSERT_EQ(XQIMManager::shareInstance().observerCount(XQIMType::LiveEnd), 1u);
    ASSERT_GE(XQIMManager::shareInstance().observerCount(XQIMType::Gift), 1u);
    open(*room, exit.opened);
    if (HasFatalFailure())
        return;

    std::weak_ptr<XQLiveRoomMainController> weakRoom = room;
    std::weak_ptr<XQLiveHeaderController> weakHeader = room->headerController();
    std::weak_ptr<XQGiftLayer> weakGifts = room->giftController();
    std::weak_ptr<XQInteractionPoolController> weakPool = room->interactPoolController();
    std::weak_ptr<kit::Window> weakCard = room->interactPoolController()->detailWindow();
    std::weak_ptr<XQAlertWindow> weakAlert = giftsOf(room->giftController())->alertWindow();
    std::weak_ptr<kit::ViewController> weakLoading = nav()->viewControllers()[1];
    const size_t polled = requestParams("/room/small").size();
    const size_t expired = exit.way == Way::logout ? 1 : 0; // the heartbeat that hears it

    leave(*room, exit.way);
    // Stopped but still held (a completion or an animation may keep a room a while): it takes no
    // more of the room's messages, gifts included.
    EXPECT_EQ(XQIMManager::shareInstance().observerCount(XQIMType::LiveEnd), 0u);
    EXPECT_EQ(XQIMManager::shareInstance().observerCount(XQIMType::Gift), 0u) << "the gift layers of a stopped room";
    room.reset();
    settle();
    if (exit.way == Way::logout)
        EXPECT_FALSE(KQUserManager::sharedInstance().isLogin());

    EXPECT_TRUE(weakRoom.expired()) << "the room screen";
    EXPECT_TRUE(weakHeader.expired()) << "the header";
    EXPECT_TRUE(weakGifts.expired()) << "the gift panel";
    EXPECT_TRUE(weakPool.expired()) << "the pool";
    EXPECT_TRUE(weakCard.expired()) << "the question card's window";
    EXPECT_TRUE(weakAlert.expired()) << "the ask panel's alert window";
    EXPECT_TRUE(weakLoading.expired()) << "the loading screen beneath it";
    for (const auto& window : kit::Window::visibleWindows())
        EXPECT_TRUE(window == window_) << "only the program's window shows";
    EXPECT_EQ(XQIMManager::shareInstance().observerCount(XQIMType::LiveEnd), 0u);

    advance(3 * XQLiveRoomMainController::kHeartInterval);
    settle();
    EXPECT_EQ(requestParams("/room/small").size(), polled + expired) << "no heartbeat after leaving";
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, LiveRoomReleaseTest,
                         ::testing::Values(Exit{"CloseWithTheQuestionCardShown", Way::close, Opened::questionCard},
                                           Exit{"CloseWithTheAskPanelsAlertShown", Way::close, Opened::askPanelAlert},
                                           Exit{"StackResetWithTheQuestionCardShown", Way::stackReset,
                                                Opened::questionCard},
                                           Exit{"StackResetWithTheAskPanelsAlertShown", Way::stackReset,
                                                Opened::askPanelAlert},
                                           Exit{"LogoutWithTheQuestionCardShown", Way::logout, Opened::questionCard},
                                           Exit{"LogoutWithTheAskPanelsAlertShown", Way::logout,
                                                Opened::askPanelAlert}),
                         [](const ::testing::TestParamInfo<Exit>& info) { return std::string(info.param.name); });

} // namespace
} // namespace live_test
