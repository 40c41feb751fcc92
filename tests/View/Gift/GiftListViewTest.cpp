// The live room's gift panel: four gift buttons over the balance bar, the taps it reports with
// each button's own combo window (3 s after the last tap, 101 ticks of 0.03 s), and "充值".
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "View/Gift/XQGiftListView.h"
#include "kit/base/Timer.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

namespace {

// One reported tap: which gift it was for and whether it continued a running combo.
struct Reward {
    int32_t giftId;
    bool isContinueHit;
};

// Stands in for the live room. It answers a reward at once with a fixed balance, so the panel's
// balance text has changed by the time the tap returns.
class Owner final : public XQGiftListViewDelegate {
public:
    void giftListViewDidReward(const ATGiftModel& gift, bool isContinueHit,
                               std::function<void(int32_t)> finish) override
    {
        rewards.push_back({gift.giftId, isContinueHit});
        // The completion is a std::function and calling an empty one would throw, hence the check.
        if (finish)
            finish(balance);
    }
    void giftListViewWillRecharge() override { ++recharges; }

    std::vector<Reward> rewards;
    int recharges = 0;
    int32_t balance = 880;
};

class GiftListViewTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "gift-list"; }
    // Lets go of the panel before the window that shows it. The screenshot test also calls this
    // between screen widths, so it must leave the fixture ready for another open().
    void releaseScreens() override
    {
        panel.reset();
        window.reset();
    }

    // The panel laid along the bottom of a dark room-sized window, 155 high, shown.
    void open(std::vector<ATGiftModel> gifts, int32_t balance = 0)
    {
        window = kit::Window::create();
        window->setBackgroundColor(kit::Color::fromRGB255(60, 70, 80));
        window->makeKeyAndVisible();
        panel = XQGiftListView::initWithFullScreen(false);
        panel->delegate = owner;
        // Starts fully transparent so that show() has something to fade in; settle() then lets the
        // fade finish before a test goes on.
        panel->setAlpha(0);
        window->addSubview(panel);
        kit::makeConstraints(panel, [&](kit::ConstraintMaker& make) {
            make.left().right().bottom().equalTo(window);
            make.height().equalTo(155.0);
        });
        window->layoutIfNeeded();
        panel->updateGifts(gifts, balance);
        panel->show();
        settle();
    }

    // The two gifts with effect 1 are the big ones, which never open a combo window; the two with
    // effect 0 do. The base address decides where icons come from: the screenshots pass the
    // sandbox server, the other tests a loopback address.
    static std::vector<ATGiftModel> roomGifts(const std::string& base)
    {
        auto gift = [&](int32_t id, const char* name, int32_t amount, int32_t effect, const char* icon) {
            ATGiftModel g;
            g.giftId = id;
            g.name = name;
            g.amount = amount;
            g.effect = effect;
            g.icon = base + "/storage/samples/" + icon;
            return g;
        };
        return {gift(1, "鞋盒", 10, 0, "sample12.jpg"), gift(2, "球鞋", 66, 0, "sample10.jpg"),
                gift(101, "战靴", 520, 1, "sample11.jpg"), gift(102, "跑车", 1314, 1, "sample09.jpg")};
    }

    // The result tells whether the tap reached the button, so it is false for a hidden one.
    bool tapGift(size_t index) { return kiv_test::tapView(panel->buttonArr()[index]); }

    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<XQGiftListView> panel;
};

TEST_F(GiftListViewTest, ShowsUpToFourGiftsAndTheBalance)
{
    open(roomGifts("http://127.0.0.1:1"), 0);
    EXPECT_EQ(panel->remainLabel()->text(), "余额：0 Kiv币");
    EXPECT_EQ(panel->buttonArr()[3]->costLabel()->text(), "1314Kiv币");
    EXPECT_EQ(panel->buttonArr()[0]->nameLabel()->text(), "鞋盒");
    // The line separates a button from its right neighbour, so the last button has none.
    EXPECT_TRUE(panel->buttonArr()[3]->rightLine()->isHidden());
    EXPECT_FALSE(panel->buttonArr()[2]->rightLine()->isHidden());
    // Of the panel's 155 points the buttons take 105, which leaves 50 for the balance bar. Each
    // button is a quarter of the window wide.
    EXPECT_EQ(panel->buttonArr()[1]->frame().size.height, 105);
    EXPECT_DOUBLE_EQ(panel->buttonArr()[1]->frame().size.width, window->bounds().size.width / 4);
    // Two gifts: the other buttons hide and cannot be tapped.
    auto two = roomGifts("http://127.0.0.1:1");
    two.resize(2);
    // Updates a panel that is already on screen, so buttons left over from the longer list have to
    // be hidden again.
    panel->updateGifts(two, 0);
    EXPECT_FALSE(panel->buttonArr()[1]->isHidden());
    EXPECT_TRUE(panel->buttonArr()[2]->isHidden());
    EXPECT_TRUE(panel->buttonArr()[3]->isHidden());
    EXPECT_FALSE(tapGift(2));
    EXPECT_TRUE(owner->rewards.empty());
    // The owner's balance comes back through the completion.
    ASSERT_TRUE(tapGift(0));
    EXPECT_EQ(panel->remainLabel()->text(), "余额：880 Kiv币");
}

TEST_F(GiftListViewTest, EachButtonKeepsItsOwnComboWindow)
{
    open(roomGifts("http://127.0.0.1:1"));
    auto first = panel->buttonArr()[0];
    ASSERT_TRUE(tapGift(0));
    EXPECT_TRUE(first->isContinueHit());
    EXPECT_FALSE(first->progressView()->isHidden());
    ASSERT_TRUE(tapGift(1)); // another button: its own window
    advance(1.0);
    // After 1 s the first tick and 33 more at 0.03 s have run, 34 in all, which leaves the bar at
    // about two thirds.
    EXPECT_LT(first->progress(), 0.7f);
    ASSERT_TRUE(tapGift(1));
    ASSERT_TRUE(tapGift(0)); // inside the window: reported as a continued hit, bar full again
    EXPECT_GT(first->progress(), 0.98f); // its first tick came at once
    // The window ends 3 s after the last tap: 100 ticks leave it running, the 101st ends it.
    advance(0.02 + 0.03 * 99);
    // The first tick came with the tap and 99 more fit into 2.97 s; the extra 0.02 s avoids
    // stopping exactly on a tick. The clock is at 2.99 s here, and the next 0.03 s carries it past
    // the 101st tick at 3.00 s.
    EXPECT_TRUE(first->isContinueHit());
    advance(0.03);
    EXPECT_FALSE(first->isContinueHit());
    EXPECT_TRUE(first->progressView()->isHidden());
    // With the window over, the same button starts afresh and this tap is not a continued hit.
    ASSERT_TRUE(tapGift(0));
    // One entry for each tap in the order made. Each button's first tap is plain although the
    // other's window may be running, and gift 1 ends with a plain hit because its window ran out.
    const std::vector<std::pair<int32_t, bool>> expected = {{1, false}, {2, false}, {2, true}, {1, true}, {1, false}};
    ASSERT_EQ(owner->rewards.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("tap " + std::to_string(i));
        EXPECT_EQ(owner->rewards[i].giftId, expected[i].first);
        EXPECT_EQ(owner->rewards[i].isContinueHit, expected[i].second);
    }
    // A big gift never starts a window.
    ASSERT_TRUE(tapGift(2));
    // The second tap follows at once, so it would be reported as continued if the first had opened
    // a window.
    ASSERT_TRUE(tapGift(2));
    EXPECT_FALSE(owner->rewards.back().isContinueHit);
    EXPECT_TRUE(panel->buttonArr()[2]->progressView()->isHidden());
}

TEST_F(GiftListViewTest, ATimerStopsWithItsButton)
{
    auto button = XQGiftListButton::initWithRightLine(true);
    // Weak pointers let the test watch the timer and the button without keeping either alive.
    std::weak_ptr<kit::Timer> timer = button->timer();
    std::weak_ptr<XQGiftListButton> weak = button;
    button->startContinueHit();
    button.reset();
    EXPECT_TRUE(weak.expired()) << "the timer must not keep its button";
    advance(0.1);
    auto left = timer.lock();
    // Either outcome will do: the timer is freed, or something still holds it but it has been
    // stopped.
    EXPECT_TRUE(!left || !left->isValid());
}

TEST_F(GiftListViewTest, RechargeFadesThePanelAndAsksTheOwner)
{
    open(roomGifts("http://127.0.0.1:1"));
    ASSERT_TRUE(kiv_test::tapView(panel->rechargeButton()));
    // The fade takes time, so the alpha is read only after it has settled.
    settle();
    EXPECT_EQ(owner->recharges, 1);
    EXPECT_DOUBLE_EQ(panel->alpha(), 0);
    auto events = this->events();
    ASSERT_FALSE(events.empty());
    // Only the last event is compared, since opening the panel may have logged others before it.
    EXPECT_EQ(events.back(), (kiv_test::Event{"live", R"({"version_2":"giftRecharge"})"}));
}

TEST_F(GiftListViewTest, Screenshots)
{
    const std::string base = sandbox().baseUrl();
    // The panel is built anew for each screen width, because its buttons take their width from the
    // window.
    kiv_test::forEachScreenWidth([&](double width) {
        open(roomGifts(base), 1200);
        kiv_test::letPicturesArrive(window);
        EXPECT_TRUE(kit::testing::screenshot(window, std::string(GIFT_SHOTS_DIR) + "/gift-panel-" +
                                                         std::to_string(static_cast<int>(width)) + ".png"));
        ASSERT_TRUE(tapGift(1));
        advance(1.5); // halfway through the window
        kiv_test::letPicturesArrive(window);
        EXPECT_TRUE(kit::testing::screenshot(window, std::string(GIFT_SHOTS_DIR) + "/gift-combo-" +
                                                         std::to_string(static_cast<int>(width)) + ".png"));
        // Together with the 1.5 s above this passes the 3 s window, so the combo has ended before
        // the screen is torn down for the next width.
        advance(2);
        window->setHidden(true);
        releaseScreens();
    });
}

} // namespace
