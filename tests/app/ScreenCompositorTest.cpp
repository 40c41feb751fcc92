#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/ScaledScreen.h"
#include "app/ScreenCompositor.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/NotificationCenter.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/AlertView.h"
#include "kit/graphics/Image.h"
#include "kit/ui/FirstFrame.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

// What the compositor tells the desktop window to send, frame after frame: a whole first frame,
// nothing for a frame without changes, the changed label's pixels, and the whole screen while a
// window is stacked over the app's.
class ScreenCompositorTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        kit::resetFirstFrameForTesting();
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        window_ = kit::Window::create(kit::Screen::mainScreen().bounds());
        auto root = kit::create<kit::ViewController>();
        window_->setRootViewController(root);
        label_ = kit::Label::create({40, 100, 200, 30});
        label_->setText("鞋友");
        root->view()->addSubview(label_);
        window_->makeKeyAndVisible();
        compositor = std::make_unique<ScreenCompositor>();
    }
    void TearDown() override
    {
        for (auto& window : kit::Window::allWindows())
            window->setHidden(true);
        compositor.reset();
        label_.reset();
        window_.reset();
        runUntilIdle();
        kit::resetFirstFrameForTesting();
        VirtualClockTest::TearDown();
    }

    // The label's frame in the screen's pixels, with the pixel around it that the renderer's
    // edges may touch.
    kit::Rect labelPixels() const
    {
        const double scale = kit::Screen::mainScreen().scale();
        const auto frame = label_->frame();
        return {frame.minX() * scale - 1, frame.minY() * scale - 1, frame.width() * scale + 2,
                frame.height() * scale + 2};
    }

    static bool contains(const kit::Rect& outer, const kit::Rect& inner)
    {
        return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX() &&
               inner.maxY() <= outer.maxY();
    }

    std::shared_ptr<kit::Window> window_;
    std::shared_ptr<kit::Label> label_;
    std::unique_ptr<ScreenCompositor> compositor;
};

TEST_F(ScreenCompositorTest, DamageOverFramesIsWhatChangedOnScreen)
{
    const auto& screen = kit::Screen::mainScreen();
    const kit::Rect everything{0, 0, screen.bounds().width() * screen.scale(), screen.bounds().height() * screen.scale()};

    ASSERT_TRUE(compositor->needsCompose());
    compositor->compose();
    EXPECT_TRUE(compositor->takeDamage().whole) << "the first frame is every pixel";

    EXPECT_FALSE(compositor->needsCompose());
    compositor->compose();
    auto unchanged = compositor->takeDamage();
    EXPECT_FALSE(unchanged.whole);
    EXPECT_TRUE(unchanged.rects.empty()) << "an unchanged frame sends nothing";

    label_->setText("新的鞋友动态");
    ASSERT_TRUE(compositor->needsCompose());
    compositor->compose();
    auto changed = compositor->takeDamage();
    EXPECT_FALSE(changed.whole);
    ASSERT_FALSE(changed.rects.empty());
    for (const auto& rect : changed.rects)
        EXPECT_TRUE(contains(labelPixels(), rect)) << "only the label's pixels";

    // Damage gathers over composes until taken (a tour's picture composes in between).
    label_->setText("一");
    compositor->compose();
    label_->setFrame({40, 300, 200, 30});
    compositor->compose();
    auto gathered = compositor->takeDamage();
    EXPECT_FALSE(gathered.whole);
    bool top = false, bottom = false;
    for (const auto& rect : gathered.rects) {
        EXPECT_TRUE(contains({79, 199, 402, 462}, rect)) << "the label where it was and where it went";
        top = top || rect.minY() < 260;
        bottom = bottom || rect.maxY() > 600;
    }
    EXPECT_TRUE(top && bottom);
    EXPECT_TRUE(compositor->takeDamage().rects.empty()) << "taken once";

    auto alert = kit::AlertView::makeWithTitle("提示", "内容", {}, "确定");
    alert->show();
    runUntilIdle();
    ASSERT_GE(kit::Window::visibleWindows().size(), 2u);
    compositor->compose();
    EXPECT_TRUE(compositor->takeDamage().whole) << "a stacked window counts as the whole screen";
    compositor->compose();
    EXPECT_TRUE(compositor->takeDamage().whole) << "for as long as it is stacked";

    alert->dismissWithClickedButtonIndex(0, false);
    runUntilIdle();
    ASSERT_EQ(kit::Window::visibleWindows().size(), 1u);
    compositor->compose();
    auto back = compositor->takeDamage();
    ASSERT_FALSE(back.whole);
    ASSERT_EQ(back.rects.size(), 1u);
    EXPECT_TRUE(contains(back.rects.front(), everything)) << "the app's window drawn afresh over it";
    compositor->compose();
    EXPECT_TRUE(compositor->takeDamage().rects.empty());
}

// The surface that stacked windows are drawn in holds pixels only while windows are stacked; let go
// when one window fills the screen again, or at a memory warning while they are still stacked, it
// is made again for the next stacked frame, which shows the same pixels as before.
TEST_F(ScreenCompositorTest, TheStackSurfaceGoesWhenNotNeededAndComesBackWithTheSameFrame)
{
    auto pixels = [this] {
        const auto& surface = compositor->compose();
        const auto* data = surface.data();
        return std::vector<uint8_t>(data, data + size_t(surface.stride()) * surface.pixelHeight());
    };
    compositor->compose();
    EXPECT_FALSE(compositor->holdsStackSurface()) << "one window draws straight into the screen";

    enum class LetGo { unstacked, memoryWarning };
    for (const LetGo way : {LetGo::unstacked, LetGo::memoryWarning}) {
        SCOPED_TRACE(way == LetGo::unstacked ? "unstacked" : "memory warning");
        auto alert = kit::AlertView::makeWithTitle("提示", "内容", {}, "确定");
        alert->show();
        advance(1);
        runUntilIdle();
        ASSERT_GE(kit::Window::visibleWindows().size(), 2u);
        const auto stacked = pixels();
        EXPECT_TRUE(compositor->holdsStackSurface());

        if (way == LetGo::unstacked) {
            alert->dismissWithClickedButtonIndex(0, false);
            runUntilIdle();
            ASSERT_EQ(kit::Window::visibleWindows().size(), 1u);
            compositor->compose();
            EXPECT_FALSE(compositor->holdsStackSurface());
            alert = kit::AlertView::makeWithTitle("提示", "内容", {}, "确定");
            alert->show();
            advance(1);
            runUntilIdle();
        } else {
            kit::NotificationCenter::defaultCenter().post(kit::kApplicationDidReceiveMemoryWarningNotification);
            EXPECT_FALSE(compositor->holdsStackSurface());
        }
        EXPECT_TRUE(pixels() == stacked) << "the stacked frame drawn again is the same";
        EXPECT_TRUE(compositor->holdsStackSurface());
        alert->dismissWithClickedButtonIndex(0, false);
        runUntilIdle();
    }
}

// A frame drawn while an animation runs asks for the next one, though nothing marks the layers:
// the window keeps drawing until the animation has ended and its last step is on screen.
TEST_F(ScreenCompositorTest, RunningAnimationsAskForTheNextFrameUntilTheirLastStep)
{
    compositor->compose();
    (void)compositor->takeDamage();
    EXPECT_FALSE(compositor->needsCompose());
    kit::ViewAnimation::animateWithDuration(0.3, [this] { label_->setAlpha(0.2); });
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(compositor->needsCompose()) << frame;
        compositor->compose();
        auto damage = compositor->takeDamage();
        EXPECT_FALSE(damage.whole);
        EXPECT_FALSE(damage.rects.empty()) << frame;
        for (const auto& rect : damage.rects)
            EXPECT_TRUE(contains(labelPixels(), rect));
        advance(0.1);
    }
    advance(0.2); // the animation has ended
    int frames = 0;
    while (compositor->needsCompose() && frames < 5) {
        compositor->compose();
        ++frames;
    }
    EXPECT_LE(frames, 2) << "drawn once more after its end, then still";
    EXPECT_FALSE(compositor->needsCompose());
    EXPECT_DOUBLE_EQ(label_->layer().opacity(), 0.2);
}

// An image view back in the window whose picture is still being read: the screen keeps its last
// frame, though the window changed, until the picture is shown or the loader gives up.
TEST_F(ScreenCompositorTest, TheScreenKeepsItsFrameWhileAPictureComesBack)
{
    auto root = window_->rootViewController()->view();
    enum class End { shown, givenUp, tooSlow };
    for (End end : {End::shown, End::givenUp, End::tooSlow}) {
        SCOPED_TRACE(end == End::shown ? "shown" : end == End::givenUp ? "given up" : "too slow");
        auto view = kit::ImageView::create({40, 200, 20, 20});
        root->addSubview(view);
        view->setReloadableImage(kit::Image::withColor(kit::Color::redColor(), {20, 20}, 1),
                                 [](kit::ImageView&) {}); // answers later
        compositor->compose();
        view->removeFromSuperview();
        runUntilIdle();
        ASSERT_TRUE(view->hasLetPictureGo());
        compositor->compose();
        EXPECT_FALSE(compositor->needsCompose());

        root->addSubview(view);
        label_->setText(end == End::shown ? "回来了" : "没有了");
        ASSERT_TRUE(view->isPictureComingBack());
        EXPECT_FALSE(compositor->needsCompose()) << "held while the picture comes";
        if (end == End::shown)
            view->setReloadableImage(kit::Image::withColor(kit::Color::blueColor(), {20, 20}, 1), {});
        else if (end == End::givenUp)
            view->endPictureComingBack();
        else
            advance(0.11); // held no longer than a tenth of a second
        EXPECT_TRUE(compositor->needsCompose());
        compositor->compose();
        const bool blue = compositor->compose().colorAt({50, 210}).isClose(kit::Color::blueColor());
        EXPECT_EQ(blue, end == End::shown);
        if (end == End::tooSlow) {
            EXPECT_TRUE(view->isPictureComingBack()) << "the picture is still shown when it comes";
            view->setReloadableImage(kit::Image::withColor(kit::Color::blueColor(), {20, 20}, 1), {});
            EXPECT_TRUE(compositor->compose().colorAt({50, 210}).isClose(kit::Color::blueColor()));
        }
        view->removeFromSuperview();
        runUntilIdle();
    }
}

// The first compose is the program's first frame: the work that waits for it runs on the main
// loop's next turn.
TEST_F(ScreenCompositorTest, TheFirstComposeLetsTheWorkWaitingForTheFirstFrameRun)
{
    std::vector<int> ran;
    kit::afterFirstFrame([&] { ran.push_back(1); });
    runUntilIdle();
    EXPECT_TRUE(ran.empty());
    compositor->compose();
    kit::afterFirstFrame([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty()) << "not within the frame";
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    compositor->compose();
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "once";
}

// --- The window's copy of the screen --------------------------------------------------------------

uint32_t pixelAt(int x, int y)
{
    return 0xff000000u | uint32_t(x * 7 + y * 13) << 8 | uint32_t((x * 31) ^ (y * 5)) % 256;
}

struct Picture {
    int width, height;
    std::vector<uint32_t> pixels;
    Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * h)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[size_t(y) * w + x] = pixelAt(x, y);
    }
    ScaledScreen::Frame frame(bool whole, std::vector<ScaledScreen::Rect> changed = {}) const
    {
        ScaledScreen::Frame f{reinterpret_cast<const uint8_t*>(pixels.data()), width, height, width * 4, true, {}};
        f.whole = whole;
        f.changed = std::move(changed);
        return f;
    }
};

// The mean of the frame's k x k block under window pixel (x, y).
uint32_t blockMean(const Picture& picture, int k, int x, int y)
{
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        uint32_t sum = 0;
        for (int dy = 0; dy < k; ++dy)
            for (int dx = 0; dx < k; ++dx)
                sum += (picture.pixels[size_t(y * k + dy) * picture.width + x * k + dx] >> (8 * c)) & 0xff;
        out |= ((sum + k * k / 2) / (k * k)) << (8 * c);
    }
    return out;
}

// At a whole number of frame pixels per window pixel the copy is the mean of each block, and a
// changed area changes only the window pixels over it; the rectangles answered are those.
TEST(ScaledScreenTest, ChangedAreasBecomeTheWindowRectanglesOverThem)
{
    struct Case {
        int k;
        ScaledScreen::Rect changed;
        ScaledScreen::Rect expected;
    };
    const Case cases[] = {
        {2, {20, 40, 10, 6}, {10, 20, 5, 3}},  // on block edges
        {2, {21, 41, 1, 1}, {10, 20, 1, 1}},   // one pixel inside a block
        {2, {19, 39, 2, 2}, {9, 19, 2, 2}},    // across four blocks
        {3, {30, 30, 4, 1}, {10, 10, 2, 1}},   // 3x: across a block edge
        {1, {5, 6, 7, 8}, {5, 6, 7, 8}},       // one to one
        {2, {300, 170, 50, 50}, {150, 85, 10, 5}}, // clipped to the frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        Picture picture(160 * c.k, 90 * c.k);
        ScaledScreen screen;
        screen.resize(160, 90);
        EXPECT_EQ(screen.update(picture.frame(false, {c.changed})), (std::vector<ScaledScreen::Rect>{{0, 0, 160, 90}}))
            << "a copy never filled takes everything";
        EXPECT_TRUE(screen.update(picture.frame(false)).empty()) << "an unchanged frame";

        for (int y = c.changed.y; y < std::min(picture.height, c.changed.y + c.changed.height); ++y)
            for (int x = c.changed.x; x < std::min(picture.width, c.changed.x + c.changed.width); ++x)
                picture.pixels[size_t(y) * picture.width + x] ^= 0x00ffffffu;
        EXPECT_EQ(screen.update(picture.frame(false, {c.changed})), (std::vector<ScaledScreen::Rect>{c.expected}));
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 160; ++x)
                ASSERT_EQ(screen.pixels()[size_t(y) * 160 + x], blockMean(picture, c.k, x, y)) << x << "," << y;
    }
}

// What makes the copy take everything again, and many rectangles sent as one.
TEST(ScaledScreenTest, AWholeFrameAnInvalidationOrANewSizeTakeEverything)
{
    Picture picture(320, 180);
    ScaledScreen screen;
    screen.resize(160, 90);
    const std::vector<ScaledScreen::Rect> all{{0, 0, 160, 90}};
    EXPECT_EQ(screen.update(picture.frame(true)), all);
    EXPECT_EQ(screen.update(picture.frame(true)), all) << "a whole frame";
    screen.invalidate();
    EXPECT_EQ(screen.update(picture.frame(false)), all) << "after an invalidation";
    Picture larger(480, 270);
    EXPECT_EQ(screen.update(larger.frame(false)), all) << "a frame of another size";
    screen.resize(240, 135);
    EXPECT_EQ(screen.update(larger.frame(false)), (std::vector<ScaledScreen::Rect>{{0, 0, 240, 135}}))
        << "a new window size";

    std::vector<ScaledScreen::Rect> many;
    for (int i = 0; i < int(ScaledScreen::kMaxRects) + 1; ++i)
        many.push_back({10 + 4 * i, 20 + 2 * i, 2, 2});
    auto sent = larger.frame(false, many);
    const auto rects = screen.update(sent);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects.front(), (ScaledScreen::Rect{5, 10, (10 + 4 * 32 + 2) / 2 - 5, (20 + 2 * 32 + 2) / 2 - 10}));
}

// A window smaller than a whole fraction of the frame (a desktop shorter than the phone): every
// frame pixel lies under one window pixel, and a change reaches the window pixels over it.
TEST(ScaledScreenTest, AnyRatioCoversEveryChangedPixel)
{
    Picture picture(750, 1334);
    ScaledScreen screen;
    screen.resize(330, 587);
    screen.update(picture.frame(true));
    const ScaledScreen::Rect changed{101, 202, 3, 5};
    for (int y = changed.y; y < changed.y + changed.height; ++y)
        for (int x = changed.x; x < changed.x + changed.width; ++x)
            picture.pixels[size_t(y) * picture.width + x] = 0xffffffffu;
    std::vector<uint32_t> before(screen.pixels(), screen.pixels() + 330 * 587);
    const auto rects = screen.update(picture.frame(false, {changed}));
    ASSERT_EQ(rects.size(), 1u);
    const auto r = rects.front();
    EXPECT_LE(r.x * 750, 101 * 330);
    EXPECT_GE((r.x + r.width) * 750, 104 * 330);
    EXPECT_LE(r.width, 3);
    for (int y = 0; y < 587; ++y)
        for (int x = 0; x < 330; ++x) {
            const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            if (!inside)
                ASSERT_EQ(screen.pixels()[size_t(y) * 330 + x], before[size_t(y) * 330 + x]) << x << "," << y;
        }
    ScaledScreen fresh;
    fresh.resize(330, 587);
    fresh.update(picture.frame(true));
    EXPECT_TRUE(std::equal(fresh.pixels(), fresh.pixels() + 330 * 587, screen.pixels())) << "as if drawn afresh";
}

} // namespace
