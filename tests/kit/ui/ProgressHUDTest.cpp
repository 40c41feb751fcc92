#include <gtest/gtest.h>

#include "kit/testing/VirtualClock.h"
#include "kit/ui/ProgressHUD.h"

namespace kit {
namespace {

class ProgressHUDTest : public testing::VirtualClockTest {};

TEST_F(ProgressHUDTest, TextHUDHidesAfterItsDelayAndAnEarlierHideIsReplaced)
{
    auto host = View::create({0, 0, 375, 667});
    auto hud = ProgressHUD::showHUDAddedTo(host, true);
    EXPECT_EQ(ProgressHUD::HUDForView(host), hud);
    hud->setMode(ProgressHUDMode::text);
    hud->setLabelText("请输入内容");
    host->layoutIfNeeded();
    EXPECT_NEAR(hud->boxFrame().origin.x + hud->boxFrame().size.width / 2, 187.5, 1);
    EXPECT_NEAR(hud->boxFrame().origin.y + hud->boxFrame().size.height / 2, 333.5, 1);

    int hidden = 0;
    hud->completionBlock = [&] { ++hidden; };
    hud->hide(true, 1.5);
    advance(1.0);
    EXPECT_EQ(hud->superview(), host);
    advance(0.6);
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_EQ(hidden, 1);

    // A second HUD shown again before its delayed hide keeps showing until the newer hide.
    auto second = ProgressHUD::showHUDAddedTo(host, false);
    second->hide(true, 1.0);
    second->show(false);
    advance(2.0);
    EXPECT_TRUE(second->isShowing());
    EXPECT_TRUE(ProgressHUD::hideHUDForView(host, true));
    EXPECT_FALSE(ProgressHUD::hideHUDForView(host, true));
}

// The spinner of a slow request, shown and left alone, is centred on the view that shows it: no
// setting of the HUD's asks for a layout pass, showing it does.
TEST_F(ProgressHUDTest, SpinnerIsCentredOnItsView)
{
    for (Rect bounds : {Rect{0, 0, 375, 667}, Rect{0, 0, 320, 568}, Rect{0, 0, 414, 736}}) {
        auto host = View::create(bounds);
        host->layoutIfNeeded();
        auto hud = ProgressHUD::showHUDAddedTo(host, true);
        host->layoutIfNeeded();
        EXPECT_NEAR(hud->boxFrame().origin.x + hud->boxFrame().size.width / 2, bounds.width() / 2, 1);
        EXPECT_NEAR(hud->boxFrame().origin.y + hud->boxFrame().size.height / 2, bounds.height() / 2, 1);
        EXPECT_GT(hud->boxFrame().size.width, 37);
    }
}

} // namespace
} // namespace kit
