/*
 * Drives an alert window through layout, entrance, exit, taps and stacking on a virtual clock, so
 * that animations can be sampled at chosen moments. Each test shows an alert over a key main
 * window, advances the clock, and reads frames, presented layer values or the key window. Animated
 * state has two sides: a view's own property holds the end value at once, while the presentation
 * layer holds what is on screen. An alert told to hide still counts as showing until the clock has
 * run past its fade.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Window.h"

#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"

namespace {

// Keeps a main window that is key before each test, so a test can tell whether the alert takes the
// key status and gives it back.
class AlertWindowTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        main_ = kit::Window::create();
        main_->setBackgroundColor(kit::Color::whiteColor());
        main_->makeKeyAndVisible();
    }
    void TearDown() override
    {
        main_->setHidden(true);
        VirtualClockTest::TearDown();
    }

    // Reads the opacity on screen, also in mid-animation. A layer without a presentation copy
    // falls back to its own value.
    double presentedAlpha(const std::shared_ptr<kit::View>& view)
    {
        auto presentation = view->layer().presentationLayer();
        return presentation ? presentation->opacity() : view->layer().opacity();
    }
    double presentedScale(const std::shared_ptr<kit::View>& view)
    {
        auto presentation = view->layer().presentationLayer();
        // The transform's a entry is the horizontal scale, as long as the card isn't rotated.
        return presentation ? presentation->affineTransform().a : view->layer().affineTransform().a;
    }

    std::shared_ptr<kit::Window> main_;
};

TEST_F(AlertWindowTest, TwoButtonLayout)
{
    auto alert = XQAlertWindow::makeWithTitle(
        "加入黑名单", std::string("第一行\n第二行"), "取消", "确定", [] {}, [] {});
    EXPECT_FALSE(alert->isShowing());
    alert->showWindow();
    // Longer than the entrance, which another test finds finished after 0.21, so the frames and
    // the screenshot show the settled alert.
    advance(0.3);

    auto card = alert->alertView();
    kit::Size screen = kScreenSize();
    EXPECT_EQ(card->frame().size, (kit::Size{270, 170}));
    // On a 375 x 667 screen the card starts at (375 - 270) / 2 = 52.5 across and (667 - 170) / 2 =
    // 248.5 down.
    EXPECT_DOUBLE_EQ(card->frame().origin.x, (screen.width - 270) / 2);
    EXPECT_DOUBLE_EQ(card->frame().origin.y, (screen.height - 170) / 2);
    EXPECT_EQ(alert->bgView()->frame(), alert->window()->bounds());
    EXPECT_NEAR(alert->bgView()->alpha(), 0.6, 1e-9);

    // The buttons end at the card's bottom edge, 125 + 45 = 170, and two halves of 135 fill its
    // width of 270.
    EXPECT_EQ(alert->leftButton()->frame(), (kit::Rect{0, 125, 135, 45}));
    ASSERT_TRUE(alert->rightButton());
    EXPECT_EQ(alert->rightButton()->frame(), (kit::Rect{135, 125, 135, 45}));
    for (const auto& button : {alert->leftButton(), alert->rightButton()}) {
        EXPECT_EQ(button->titleColorForState(kit::ControlState::normal), kit::Color::fromRGB255(0, 194, 195));
        EXPECT_EQ(button->titleLabel()->font().fontName(), "PingFangSC-Regular");
        EXPECT_EQ(button->titleLabel()->font().pointSize(), 17);
    }

    // Title, 14-point gap, second line: one block centred 22 points above the card's middle.
    ASSERT_TRUE(alert->subLabel()->superview());
    kit::Rect title = alert->titleLabel()->frame();
    kit::Rect sub = alert->subLabel()->frame();
    EXPECT_NEAR(sub.origin.y - (title.origin.y + title.size.height), 14, 0.01);
    // The block is the title's parent view. Its middle lies at 85 - 22 = 63 down and 270 / 2 = 135
    // across.
    kit::Rect block = alert->titleLabel()->superview()->frame();
    EXPECT_NEAR(block.origin.y + block.size.height / 2, 170 / 2.0 - 22, 0.01);
    EXPECT_NEAR(block.origin.x + block.size.width / 2, 135, 0.01);

    const std::string folder = UTIL_SHOTS_DIR;
    EXPECT_TRUE(kit::testing::screenshot(alert->window(), folder + "/alert_window_two_buttons.png"));
}

TEST_F(AlertWindowTest, OneButtonFormWithoutSecondLine)
{
    int taps = 0;
    auto alert = XQAlertWindow::makeWithTitle("提示", std::nullopt, "知道了", [&] { ++taps; });
    alert->showWindow();
    advance(0.3);
    EXPECT_EQ(alert->leftButton()->frame(), (kit::Rect{0, 125, 270, 45}));
    EXPECT_FALSE(alert->rightButton());
    // The label object exists even without a second line; its missing parent is what shows that it
    // isn't displayed.
    EXPECT_FALSE(alert->subLabel()->superview());
    ASSERT_TRUE(alert->rightTaped());
    alert->rightTaped()(); // does nothing
    // The card holds the text block, the rule and the button; no vertical rule.
    EXPECT_EQ(alert->alertView()->subviews().size(), 3u);

    const std::string folder = UTIL_SHOTS_DIR;
    EXPECT_TRUE(kit::testing::screenshot(alert->window(), folder + "/alert_window_one_button.png"));

    ASSERT_TRUE(kit::testing::tap(alert->leftButton()));
    // Checked before the clock moves: the closure runs on the tap itself, not when the fade ends.
    EXPECT_EQ(taps, 1);
    advance(0.3);
    EXPECT_FALSE(alert->isShowing());
}

TEST_F(AlertWindowTest, InAndOutOnTheClockAndKeyStatusGoesBack)
{
    auto alert = XQAlertWindow::makeWithTitle(
        "标题", std::string("说明"), "左", "右", [] {}, [] {});
    EXPECT_EQ(kit::Window::keyWindow(), main_);
    alert->showWindow();
    EXPECT_EQ(kit::Window::keyWindow(), alert->window());
    EXPECT_TRUE(alert->isShowing());

    // In mid-entrance both values must lie strictly between start and end, the veil between 0 and
    // 0.6 and the card between 1.25 and 1. A jump straight to the end would fail.
    advance(0.1);
    double veil = presentedAlpha(alert->bgView());
    EXPECT_GT(veil, 0.0);
    EXPECT_LT(veil, 0.6);
    double scale = presentedScale(alert->alertView());
    EXPECT_GT(scale, 1.0);
    EXPECT_LT(scale, 1.25);
    advance(0.11);
    EXPECT_NEAR(presentedAlpha(alert->bgView()), 0.6, 1e-6);
    EXPECT_NEAR(presentedAlpha(alert->alertView()), 1.0, 1e-6);
    EXPECT_NEAR(presentedScale(alert->alertView()), 1.0, 1e-6);

    alert->hideWindow();
    advance(0.1);
    EXPECT_TRUE(alert->isShowing()); // still covering the screen while it fades
    EXPECT_LT(presentedAlpha(alert->bgView()), 0.6);
    EXPECT_GT(presentedScale(alert->alertView()), 1.0);
    advance(0.11);
    EXPECT_FALSE(alert->isShowing());
    EXPECT_EQ(kit::Window::keyWindow(), main_);

    // Shown again: the entrance starts over from a clear veil and a 1.25 card.
    alert->showWindow();
    // The view's own alpha is already 0.6 here while the presented one is still near 0. Advancing
    // by 0.0 lets no time pass, so the values read next belong to the start of the entrance.
    EXPECT_EQ(alert->bgView()->alpha(), 0.6);
    advance(0.0);
    EXPECT_LT(presentedAlpha(alert->bgView()), 0.1);
    EXPECT_NEAR(presentedScale(alert->alertView()), 1.25, 0.05);
    advance(0.3);
    EXPECT_TRUE(alert->isShowing());
}

TEST_F(AlertWindowTest, ShowingAgainWhileFadingOutStaysOnScreen)
{
    auto alert = XQAlertWindow::makeWithTitle("标题", std::nullopt, "好", [] {});
    alert->showWindow();
    advance(0.3);
    alert->hideWindow();
    advance(0.1);
    alert->showWindow();
    // Runs past the moment at which the interrupted fade-out would have ended, about 0.1 from
    // here. Its completion must not take down the window that has been shown again meanwhile.
    advance(0.5);
    EXPECT_TRUE(alert->isShowing());
    EXPECT_EQ(kit::Window::keyWindow(), alert->window());
    alert->hideWindow();
    advance(0.3);
}

TEST_F(AlertWindowTest, VeilTapHidesWithoutAnswer)
{
    int left = 0, right = 0;
    auto alert = XQAlertWindow::makeWithTitle(
        "标题", std::nullopt, "左", "右", [&] { ++left; }, [&] { ++right; });
    alert->showWindow();
    advance(0.3);
    // This point is outside the card, which starts at x = 52.5 on a screen 375 wide, so the veil
    // gets the tap.
    kit::testing::tapAt(alert->window(), {10, 10});
    advance(0.3);
    EXPECT_FALSE(alert->isShowing());
    EXPECT_EQ(left + right, 0);
    EXPECT_EQ(kit::Window::keyWindow(), main_);
}

TEST_F(AlertWindowTest, ButtonClosureCanStackAnotherAlertOverTheFadingOne)
{
    // Declared before the closure, which captures both by reference: first is still empty when the
    // closure is made and is filled by the time of the tap. A copy captured by value would stay
    // empty.
    std::shared_ptr<XQAlertWindow> second;
    std::shared_ptr<XQAlertWindow> first;
    first = XQAlertWindow::makeWithTitle(
        "第一个", std::nullopt, "取消", "继续", [] {},
        [&] {
            EXPECT_TRUE(first->isShowing()); // the closure runs while the first still fades
            second = XQAlertWindow::makeWithTitle("第二个", std::string("叠在上面"), "好", [] {});
            second->showWindow();
        });
    first->showWindow();
    advance(0.3);
    ASSERT_TRUE(kit::testing::tap(first->rightButton()));
    ASSERT_TRUE(second);
    auto visible = kit::Window::visibleWindows();
    // The main window, the fading first alert and the second one; the last entry is the frontmost.
    ASSERT_GE(visible.size(), 3u);
    EXPECT_EQ(visible.back(), second->window());
    EXPECT_EQ(kit::Window::keyWindow(), second->window());
    // The first alert's fade ends in this step. Handing the key status back to the main window at
    // that point would take it from the second alert, which is still showing.
    advance(0.3);
    EXPECT_FALSE(first->isShowing());
    EXPECT_TRUE(second->isShowing());
    EXPECT_EQ(kit::Window::keyWindow(), second->window());

    const std::string folder = UTIL_SHOTS_DIR;
    EXPECT_TRUE(kit::testing::screenshot(second->window(), folder + "/alert_window_stacked.png"));

    ASSERT_TRUE(kit::testing::tap(second->leftButton()));
    advance(0.3);
    EXPECT_FALSE(second->isShowing());
    EXPECT_EQ(kit::Window::keyWindow(), main_);
}

} // namespace
