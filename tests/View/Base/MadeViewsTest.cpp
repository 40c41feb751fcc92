/*
 * Checks that views built with kit::create come out as complete as those from their own factories.
 * Compile-time assertions first make sure that the constructors cannot be called directly. One
 * table then pairs the two ways of making each view, and a single loop sets a frame, lays the view
 * out in a window and draws it. The fixture sets the screen size before it makes the window that
 * the cases share.
 */
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "View/Base/XQCycleScrollView.h"
#include "View/Base/XQLessStyleView.h"
#include "View/Base/XQSimpleStyleView.h"
#include "View/Base/XQUserAvatorView.h"
#include "View/News/VCTitleScrollView.h"
#include "kit/base/Create.h"
#include "kit/base/Json.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "ui/XQBannerView.h"

namespace {

// These views were once made with std::make_shared, skipping the set-up their factories ran, and
// crashed on their first layout. Their constructors are out of reach now.
static_assert(!std::is_constructible_v<XQBannerView, std::vector<kit::Json>>);
// The trait judges access as an unrelated class would, so a constructor with these arguments that
// became public would stop the build. Only the argument lists named here are covered.
static_assert(!std::is_constructible_v<XQLessStyleView, kit::Rect>);
static_assert(!std::is_constructible_v<XQSimpleStyleView, kit::Rect>);
static_assert(!std::is_default_constructible_v<XQUserAvatorView>);
static_assert(!std::is_constructible_v<XQCycleScrollView, kit::Rect, kit::Size>);
static_assert(!std::is_default_constructible_v<VCTitleScrollView>);

class MadeViewsTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        kit::Screen::configureMain(kit::Size{375, 667}, 2);
        window = kit::Window::create({0, 0, 375, 667});
        window->makeKeyAndVisible();
    }

    std::shared_ptr<kit::Window> window;
};

// Made straight through kit::create, each view is as whole as its factory's: it has the same parts,
// lays out in a window and draws.
TEST_F(MadeViewsTest, EachViewMadeByCreateIsWholeAndLaysOut)
{
    const std::vector<kit::Json> banners = {kit::Json{{"image", ""}, {"type", 1}},
                                            kit::Json{{"image", ""}, {"type", 2}}};
    // Both makers run inside the loop, so each case builds fresh views. The frame is applied
    // later, because some views are made with an empty rectangle or with none at all.
    struct Case {
        std::string name;
        std::function<std::shared_ptr<kit::View>()> make;
        std::function<std::shared_ptr<kit::View>()> factory;
        kit::Rect frame;
    };
    const std::vector<Case> cases = {
        {"XQBannerView",
         [&] { return kit::create<XQBannerView>(banners); },
         [&] { return XQBannerView::makeWithBannerArray(banners); },
         {0, 0, 375, 150}},
        {"XQLessStyleView",
         [] { return kit::create<XQLessStyleView>(kit::Rect{}); },
         [] { return XQLessStyleView::makeWithFrame({}); },
         {0, 0, 167, 280}},
        {"XQSimpleStyleView",
         [] { return kit::create<XQSimpleStyleView>(kit::Rect{}); },
         [] { return XQSimpleStyleView::create(); },
         {0, 0, 117, 117}},
        {"XQUserAvatorView",
         [] { return kit::create<XQUserAvatorView>(); },
         [] { return XQUserAvatorView::create(); },
         {0, 0, 40, 40}},
        {"XQCycleScrollView",
         [] {
             return kit::create<XQCycleScrollView>(kit::Rect{0, 0, 375, 180}, kit::Size{300, 180});
         },
         [] {
             return XQCycleScrollView::makeWithFrame({0, 0, 375, 180}, {300, 180});
         },
         {0, 0, 375, 180}},
        {"VCTitleScrollView",
         [] {
             // The factory below also takes a colour and a further number that are not given here.
             // The test compares only the number of subviews, so those values need not match.
             return kit::create<VCTitleScrollView>(std::vector<std::string>{"推荐", "资讯"});
         },
         [] {
             return VCTitleScrollView::makeWithTArray({"推荐", "资讯"}, 0xFB4265, 70);
         },
         {0, 0, 375, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = c.make();
        // An assertion, not an expectation: the layout below relies on a finished set-up, so a
        // failure here ends the test before it gets that far.
        ASSERT_TRUE(view->isSetUp());
        EXPECT_EQ(view->subviews().size(), c.factory()->subviews().size());
        // Equal counts alone would also hold if both views had no parts.
        EXPECT_FALSE(view->subviews().empty());
        // The view gets its real size only now, so its layout must follow a frame change after
        // creation.
        view->setFrame(c.frame);
        window->addSubview(view);
        window->layoutIfNeeded();
        // The picture has the size of the view and the same scale of 2 as the screen set up in the
        // fixture.
        kit::ImageContext picture(c.frame.size, false, 2);
        view->layer().renderInContext(picture.canvas());
        EXPECT_TRUE(picture.image());
        // The next case starts with a window that no longer holds this view.
        view->removeFromSuperview();
    }
}

} // namespace
