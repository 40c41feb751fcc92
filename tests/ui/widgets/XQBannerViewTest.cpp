/*
 * Checks a picture carousel that shows a list of banners through three picture views side by side,
 * on a virtual clock and with the pictures put in the memory cache beforehand. show() places a
 * carousel in the window; tests then turn it by advancing the clock or by dragging, and read back
 * its index, its dots and the address each picture view loads. After a turn the scroll view rests
 * on the middle page again, and the side views hold the neighbours, wrapping around the list.
 * Picture loads finish on a background pool, so settle() has to run before drawn pixels are
 * compared.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ImageViewUrl.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Timer.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Window.h"
#include "ui/XQBannerPageControl.h"
#include "ui/XQBannerView.h"

namespace {

// Banner pictures come from the image memory cache, so nothing goes to the network.
std::string bannerUrl(int i)
{
    // The same text is the cache key in SetUp and the prefix shownBanner() looks for, so all of
    // them must go through this function.
    return "http://127.0.0.1:9/banner" + std::to_string(i) + ".jpg";
}

kit::Color bannerColor(int i)
{
    // Hues a sixth of the circle apart keep the six pictures distinct, so a single pixel tells
    // which banner was drawn.
    return kit::Color::fromHSB(i / 6.0, 0.7, 0.9);
}

// Builds banners whose fields can be worked out from their index: banner 4 has id 104, key 1 (4 %
// 3) and val "v4". Counts above 6 would go past the pictures SetUp stores and the addresses
// shownBanner() knows.
std::vector<kit::Json> banners(int count)
{
    std::vector<kit::Json> list;
    for (int i = 0; i < count; ++i)
        list.push_back(
            {{"url", bannerUrl(i)}, {"val", "v" + std::to_string(i)}, {"bannerId", 100 + i}, {"key", i % 3}});
    return list;
}

struct Tap {
    int64_t bannerId;
    int64_t key;
    std::string val;
};

// Keeps the reported taps in order, so tests can check the identifiers as well as the number of
// reports.
class Owner final : public XQBannerViewDelegate {
public:
    void bannerViewTapedBanner(int64_t bannerId, int64_t key, const std::string& val) override
    {
        taps.push_back({bannerId, key, val});
    }
    std::vector<Tap> taps;
};

class BannerViewTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        // The reset comes before the pictures are stored, so that they go into the loader the
        // carousel will use. They are 8 pixels wide, which a later test relies on to tell them
        // from the placeholder.
        kit::net::ImageLoader::resetShared();
        kit::net::ImageLoader::shared().imageCache().clearDisk();
        for (int i = 0; i < 6; ++i)
            kit::net::ImageLoader::shared().imageCache().storeInMemory(kit::Image::withColor(bannerColor(i), {8, 4}),
                                                                       bannerUrl(i));
        window = kit::Window::create({0, 0, 375, 667});
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        // Work still on the pool is finished and its main loop callbacks run before the loader is
        // reset, so none of it reaches into the next test.
        kit::dispatch::drainBackground();
        runUntilIdle();
        kit::net::ImageLoader::resetShared();
        VirtualClockTest::TearDown();
    }

    std::shared_ptr<XQBannerView> show(int count)
    {
        auto banner = XQBannerView::makeWithBannerArray(banners(count));
        banner->setDelegate(owner);
        banner->setFrame({0, 0, 375, 150});
        window->addSubview(banner);
        window->layoutIfNeeded();
        settle();
        return banner;
    }

    // Lets the picture loads finish: cache lookups and processing run on the background pool.
    void settle()
    {
        // A background job can post to the main loop, and that callback can start another
        // background job. One round covers one such exchange; several rounds let a chain of them
        // finish.
        for (int i = 0; i < 4; ++i) {
            kit::dispatch::drainBackground();
            runUntilIdle();
        }
    }

    // The banner each picture view was last asked to show, read from the address it loads; -1: none.
    static int shownBanner(const std::shared_ptr<kit::ImageView>& view)
    {
        // This reads the address asked for, not the picture drawn, so it can name a banner whose
        // picture is still loading. The "_" ends the banner's own address; what follows it is
        // ignored.
        auto key = imageViewUrl(*view);
        for (int i = 0; i < 6; ++i) {
            if (key && key->rfind(bannerUrl(i) + "_", 0) == 0)
                return i;
        }
        return -1;
    }

    // A positive dx pulls the content to the right and brings in the previous banner, a negative
    // one the next. The release speed points the same way as the drag, and the second that follows
    // lets the page come to rest.
    void swipe(XQBannerView& banner, double dx)
    {
        auto& scroll = *banner.scrollView();
        scroll.beginDragging();
        scroll.dragWithTranslation({dx, 0});
        scroll.endDragging({dx > 0 ? 800.0 : -800.0, 0});
        advance(1.0);
    }

    std::shared_ptr<kit::Window> window;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(BannerViewTest, LayoutPutsThreePicturesSideBySideAndShowsTheMiddleOne)
{
    auto banner = show(3);
    // Three pages of 375 make 1125, and the offset of 375 puts the middle one on show. With banner
    // 0 there, the view before it wraps to banner 2.
    EXPECT_EQ(banner->scrollView()->contentSize(), (kit::Size{1125, 150}));
    EXPECT_EQ(banner->scrollView()->contentOffset(), (kit::Point{375, 0}));
    EXPECT_EQ(banner->preImageView()->frame(), (kit::Rect{0, 0, 375, 150}));
    EXPECT_EQ(banner->currentImageView()->frame(), (kit::Rect{375, 0, 375, 150}));
    EXPECT_EQ(banner->nextImageView()->frame(), (kit::Rect{750, 0, 375, 150}));
    EXPECT_EQ(shownBanner(banner->currentImageView()), 0);
    EXPECT_EQ(shownBanner(banner->nextImageView()), 1);
    EXPECT_EQ(shownBanner(banner->preImageView()), 2);
    EXPECT_EQ(banner->pageControl()->frame(), (kit::Rect{0, 137, 375, 20}));
    EXPECT_TRUE(banner->scrollView()->isScrollEnabled());
    EXPECT_TRUE(banner->scrollView()->isPagingEnabled());
}

TEST_F(BannerViewTest, DotsAreRightAlignedWithTheCurrentDotLarger)
{
    // For dot 0 the formula below gives 375 - 42 - 5 = 328. As the current dot it grows by one
    // point on every side, from 4 by 4 to 6 by 6, which moves its corner to 327, -1 and keeps its
    // centre.
    auto banner = show(3);
    auto& dots = banner->pageControl()->dots();
    ASSERT_EQ(dots.size(), 3u);
    // W = 375: dot i at x = 375 - 14 (3 - i) - 5.
    EXPECT_EQ(dots[0]->frame(), (kit::Rect{327, -1, 6, 6}));
    EXPECT_EQ(dots[1]->frame(), (kit::Rect{342, 0, 4, 4}));
    EXPECT_EQ(dots[2]->frame(), (kit::Rect{356, 0, 4, 4}));
    EXPECT_EQ(375 - dots[2]->frame().x(), 19);
}

TEST_F(BannerViewTest, TurnsEverySixSecondsAroundTheListInBothDirections)
{
    // Turning forward: (count, turns, banner shown).
    struct Case {
        int count, turns, shown;
    };
    for (Case c : {Case{2, 1, 1}, Case{2, 2, 0}, Case{3, 4, 1}, Case{5, 5, 0}}) {
        SCOPED_TRACE(testing::Message() << c.count << " banners, " << c.turns << " turns");
        auto banner = show(c.count);
        // Stops just short of the last turn, when only turns - 1 of them may have happened. With 3
        // banners and 4 turns the index is 3 % 3 = 0 here and 4 % 3 = 1 after the next advance.
        advance(XQBannerView::kBannerInterval * c.turns - 0.01);
        EXPECT_EQ(banner->index(), c.turns > 1 ? (c.turns - 1) % c.count : 0) << "turned early";
        // One second takes the clock past the turn and leaves time for its scroll to end, but is
        // too short for another turn.
        advance(1.0);
        EXPECT_EQ(banner->index(), c.shown);
        EXPECT_EQ(banner->pageControl()->currentPage(), c.shown);
        EXPECT_EQ(banner->scrollView()->contentOffset(), (kit::Point{375, 0}));
        EXPECT_EQ(shownBanner(banner->nextImageView()), (c.shown + 1) % c.count);
        // Adding the count first keeps the left side from going negative: for banner 0 of 5 it
        // gives 4 % 5 = 4. With 2 banners both side views show the same one.
        EXPECT_EQ(shownBanner(banner->preImageView()), (c.shown + c.count - 1) % c.count);
        // Takes the carousel out of the window, which also stops its timer, before the next case
        // adds its own.
        banner->removeFromSuperview();
    }
}

TEST_F(BannerViewTest, SwipingBackFromTheFirstBannerShowsTheLastOne)
{
    auto banner = show(4);
    // Taken before the swipe, to show afterwards that the middle draws the very image the side
    // view already had.
    auto pre = banner->preImageView()->image();
    swipe(*banner, 200);
    EXPECT_EQ(banner->index(), 3);
    EXPECT_EQ(banner->pageControl()->currentPage(), 3);
    EXPECT_EQ(banner->currentImageView()->image(), pre);
    EXPECT_EQ(shownBanner(banner->preImageView()), 2);
    EXPECT_EQ(shownBanner(banner->nextImageView()), 0);
    // A second layout pass keeps banner 3 in the middle and the dot on it.
    banner->setNeedsLayout();
    banner->layoutIfNeeded();
    EXPECT_EQ(shownBanner(banner->currentImageView()), 3);
    EXPECT_EQ(banner->pageControl()->currentPage(), 3);
    // Forward from banner 3 of 4 wraps to 0, so this covers the other end of the list.
    swipe(*banner, -200);
    EXPECT_EQ(banner->index(), 0);
}

// A turn that comes while the side picture is still on its way (two quick swipes, a turn right after
// the carousel came back on screen) leaves the middle showing the placeholder unless the middle loads
// its own banner: what it draws once the loads are done is the banner's picture.
TEST_F(BannerViewTest, TheMiddleDrawsItsBannerAfterTurnsThatCameBeforeTheSidePictures)
{
    struct Case {
        double dx;
        int swipes, shown;
    };
    // Starting from banner 0 of 5, two swipes forward reach 2 and three reach 3, while two swipes
    // back go through 4 to 3.
    for (Case c : {Case{-375, 2, 2}, Case{-375, 3, 3}, Case{375, 2, 3}}) {
        SCOPED_TRACE(testing::Message() << c.swipes << " swipes by " << c.dx);
        auto banner = show(5);
        auto& scroll = *banner->scrollView();
        // Each drag reaches the side page and turns at once; the main loop does not run in between,
        // so every turn after the first finds the side's picture still loading.
        for (int i = 0; i < c.swipes; ++i) {
            scroll.beginDragging();
            scroll.dragWithTranslation({c.dx, 0});
            // A drag of a full page width already rests on the side page, so no release speed is
            // needed to get there.
            scroll.endDragging({0, 0});
        }
        settle();
        ASSERT_EQ(banner->index(), c.shown);
        EXPECT_EQ(shownBanner(banner->currentImageView()), c.shown);
        auto drawn = banner->currentImageView()->image();
        ASSERT_NE(drawn, nullptr);
        // Width tells the two apart: the test pictures are 8 pixels wide, and the placeholder is
        // taken to be a single pixel.
        ASSERT_GT(drawn->pixelWidth(), 1) << "the middle still draws the placeholder";
        EXPECT_EQ(banner->currentImageView()->contentMode(), kit::ContentMode::scaleToFill) << "drawn across the banner";
        // The picture is one flat colour, so one pixel from the middle of the buffer is enough.
        // Its red, green and blue bytes are shifted out of the ARGB value, with a tolerance of 8
        // in 255 for rounding during processing.
        uint32_t argb = drawn->pixels()[drawn->pixelVector().size() / 2];
        kit::Color want = bannerColor(c.shown);
        EXPECT_NEAR((argb >> 16) & 0xff, want.red * 255, 8);
        EXPECT_NEAR((argb >> 8) & 0xff, want.green * 255, 8);
        EXPECT_NEAR(argb & 0xff, want.blue * 255, 8);
        banner->removeFromSuperview();
    }
}

TEST_F(BannerViewTest, ADragPausesTheTimerUntilSixSecondsAfterItEnds)
{
    auto banner = show(3);
    advance(5.0);
    auto& scroll = *banner->scrollView();
    scroll.beginDragging();
    EXPECT_EQ(banner->timer(), nullptr);
    advance(3.0); // past the 6 s mark while the finger is down
    EXPECT_EQ(banner->index(), 0);
    // Ten points are too few to turn the page, so the index stays at 0 and the turn seen at the
    // end must come from the timer.
    scroll.dragWithTranslation({-10, 0});
    scroll.endDragging({0, 0});
    ASSERT_NE(banner->timer(), nullptr);
    // The wait is counted from the end of the drag: nothing may turn after 5.9 seconds, and by 6.9
    // the first turn is done.
    advance(5.9);
    EXPECT_EQ(banner->index(), 0);
    advance(1.0);
    EXPECT_EQ(banner->index(), 1);
}

TEST_F(BannerViewTest, TheTimerStopsWhenTheCarouselLeavesItsWindow)
{
    auto banner = show(3);
    // A weak reference shows whether anything still holds the timer; a null timer() alone would
    // only show that the carousel dropped its own pointer.
    std::weak_ptr<kit::Timer> timer = banner->timer();
    ASSERT_FALSE(timer.expired());
    banner->removeFromSuperview();
    EXPECT_EQ(banner->timer(), nullptr);
    EXPECT_TRUE(timer.expired()); // the run loop let go of it
    // Twenty seconds would be enough for three turns if a timer were still running.
    advance(20);
    EXPECT_EQ(banner->index(), 0);

    // Coming back into a window starts a new timer with a full interval, so the first turn shows
    // within 6.5 seconds.
    window->addSubview(banner);
    ASSERT_NE(banner->timer(), nullptr);
    advance(6.5);
    EXPECT_EQ(banner->index(), 1);

    // A carousel that goes away takes its timer with it.
    std::weak_ptr<kit::Timer> last = banner->timer();
    banner->removeFromSuperview();
    banner.reset();
    EXPECT_TRUE(last.expired());
}

TEST_F(BannerViewTest, FewerThanTwoBannersNeitherScrollNorTurn)
{
    for (int count : {0, 1}) {
        SCOPED_TRACE(count);
        auto banner = show(count);
        EXPECT_EQ(banner->timer(), nullptr);
        EXPECT_FALSE(banner->scrollView()->isScrollEnabled());
        EXPECT_TRUE(banner->pageControl()->isHidden());
        // Long enough for two turns, so a timer that ran by mistake would show up in the index of
        // the single banner.
        advance(13);
        EXPECT_EQ(banner->index(), 0);
        EXPECT_EQ(shownBanner(banner->currentImageView()), count == 1 ? 0 : -1);
        // Called for the empty list too, where there is no banner to report. That round must add
        // nothing, which is why one tap is expected after the loop.
        banner->tapedCurrentBanner();
        banner->removeFromSuperview();
    }
    ASSERT_EQ(owner->taps.size(), 1u); // only the single banner reports
    EXPECT_EQ(owner->taps[0].bannerId, 100);
}

TEST_F(BannerViewTest, ATapHandsTheCurrentBannersIdentifiers)
{
    // The three entries have complete fields, missing fields and fields of another type. Missing
    // ones are reported as 0 and "", the text "31" is read as the number 31, and the number 99
    // becomes the text "99".
    std::vector<kit::Json> list = {
        {{"url", bannerUrl(0)}, {"val", "goods/12"}, {"bannerId", 7}, {"key", 2}},
        {{"url", bannerUrl(1)}},
        {{"url", bannerUrl(2)}, {"val", 99}, {"bannerId", "31"}, {"key", nullptr}},
    };
    auto banner = XQBannerView::makeWithBannerArray(list);
    banner->setDelegate(owner);
    banner->setFrame({0, 0, 375, 150});
    window->addSubview(banner);
    window->layoutIfNeeded();
    ASSERT_TRUE(kit::testing::tap(banner->currentImageView()));
    // The first turn comes at 6 seconds and has half a second to finish. Another 6 seconds bring
    // the clock to 12.5, past the second turn at 12, so the three taps meet banners 0, 1 and 2.
    advance(6.5);
    banner->tapedCurrentBanner();
    advance(6.0);
    banner->tapedCurrentBanner();
    ASSERT_EQ(owner->taps.size(), 3u);
    EXPECT_EQ(owner->taps[0].bannerId, 7);
    EXPECT_EQ(owner->taps[0].key, 2);
    EXPECT_EQ(owner->taps[0].val, "goods/12");
    EXPECT_EQ(owner->taps[1].bannerId, 0);
    EXPECT_EQ(owner->taps[1].key, 0);
    EXPECT_EQ(owner->taps[1].val, "");
    EXPECT_EQ(owner->taps[2].bannerId, 31);
    EXPECT_EQ(owner->taps[2].val, "99");

    // Without an owner a tap does nothing.
    owner.reset();
    banner->tapedCurrentBanner();
}

TEST_F(BannerViewTest, Screenshot)
{
    auto banner = show(4);
    // Moves to banner 1, so the shot shows a turned carousel with the second dot enlarged. The two
    // seconds spent here stay below the six of the interval, so no timed turn starts before the
    // picture is taken.
    swipe(*banner, -200);
    settle();
    advance(1.0);
    EXPECT_TRUE(kit::testing::screenshot(banner, std::string(KIV_WIDGETS_SHOTS) + "/widgets-banner.png"));
}

} // namespace
