#include <gtest/gtest.h>

#include <memory>

#include "kit/base/RunLoop.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/View.h"

namespace kit {
namespace {

// The vibrancy form over a dark blur: what its content view draws is blended into what lies
// beneath, spills past the view's edges (no clipping), and follows the view's size; the views
// added to the vibrancy view itself are drawn plainly; it takes no picture of its own.
TEST(BlurView, VibrancyBlendsItsContentIntoTheBlurBeneath)
{
    const Color dark = Color::fromWhite(0.1);
    auto root = View::create({0, 0, 100, 100});
    root->setBackgroundColor(dark);
    auto blur = BlurView::create({0, 0, 100, 100});
    blur->setBlurTintColor(Color::fromRGBA(0.08, 0.08, 0.1, 0.55));
    root->addSubview(blur);
    auto vibrancy = BlurView::createVibrancy(*blur, {20, 20, 40, 40});
    blur->addSubview(vibrancy);
    ASSERT_TRUE(vibrancy->isVibrancy());
    ASSERT_TRUE(vibrancy->contentView());
    EXPECT_FALSE(blur->isVibrancy());
    EXPECT_FALSE(blur->contentView());

    auto ring = View::create({50, 0, 20, 10}); // reaches 10 points past the right edge
    ring->setBackgroundColor(Color::whiteColor());
    vibrancy->contentView()->addSubview(ring);
    auto plain = View::create({0, 20, 10, 10});
    plain->setBackgroundColor(Color::whiteColor());
    vibrancy->addSubview(plain);

    vibrancy->setFrame({20, 20, 60, 50});
    root->layoutIfNeeded();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(vibrancy->contentView()->frame(), (Rect{0, 0, 60, 50}));
    EXPECT_EQ(vibrancy->blurCount(), 0u);

    RenderSurface surface({100, 100}, 2);
    surface.render(*root);
    const Color inside = surface.colorAt({20 + 55, 20 + 5});
    const Color past = surface.colorAt({20 + 65, 20 + 5}); // the ring's part outside the view
    const Color shown = surface.colorAt({20 + 5, 20 + 25});
    EXPECT_GT(inside.red, 0.5) << inside.hexString();
    EXPECT_LT(inside.red, 0.95) << "blended, not plain white: " << inside.hexString();
    EXPECT_TRUE(past.isClose(inside, 3.0 / 255.0)) << past.hexString();
    EXPECT_TRUE(shown.isClose(Color::whiteColor(), 3.0 / 255.0)) << shown.hexString();
}

} // namespace
} // namespace kit
