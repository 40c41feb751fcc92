#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/DesktopWindow.h"
#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"

namespace {

bool hasDisplay()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// The window opens, shows the frame it is given and leaves its loop when asked to quit, or when
// the window is closed (which also tells the application).
TEST(DesktopWindowTest, OpensRendersAFrameAndQuitsOnRequest)
{
    if (!hasDisplay())
        FAIL() << "no display: run under scripts/with-display";
    DesktopWindow desktop;
    std::string error;
    ASSERT_TRUE(desktop.open("kiv test", 160, 90, 2, error)) << error;
    std::vector<uint32_t> pixels(320 * 180, 0xff3366ccu);
    int rendered = 0;
    bool dirty = true;
    desktop.needsFrame = [&] { return dirty; };
    desktop.renderFrame = [&] {
        ++rendered;
        dirty = false;
        // Quit once the frame is on screen: the posted call runs on the next turn of the loop.
        kit::RunLoop::main().post([&] { desktop.quit(); });
        return DesktopWindow::Frame{reinterpret_cast<const uint8_t*>(pixels.data()), 320, 180, 320 * 4, true, {}};
    };
    desktop.run();
    EXPECT_EQ(desktop.framesShown(), 1u);
    EXPECT_EQ(rendered, 1);

    // A second run: a changed frame is shown, then closing the window ends the loop.
    int closes = 0;
    desktop.onClose = [&] { ++closes; };
    dirty = true;
    desktop.renderFrame = [&] {
        dirty = false;
        kit::RunLoop::main().post([] {
            SDL_Event event{};
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
        });
        return DesktopWindow::Frame{reinterpret_cast<const uint8_t*>(pixels.data()), 320, 180, 320 * 4, true, {}};
    };
    desktop.run();
    EXPECT_EQ(closes, 1);
    EXPECT_GE(desktop.framesShown(), 2u);
}

// Under a display server that gives the window a surface, a frame sends the window only the
// rectangles over its changed areas (at two frame pixels a window pixel), and an unchanged frame
// sends nothing; the first frame and an expose send the whole window.
TEST(DesktopWindowTest, SendsTheDisplayOnlyTheChangedRectangles)
{
    if (!hasDisplay())
        FAIL() << "no display: run under scripts/with-display";
    DesktopWindow desktop;
    std::string error;
    ASSERT_TRUE(desktop.open("kiv test", 160, 90, 2, error)) << error;
    if (!desktop.presentsThroughSurface())
        GTEST_SKIP() << "SDL gives this display's window no surface: frames go through a renderer";
    std::vector<uint32_t> pixels(320 * 180, 0xff3366ccu);
    using Rects = std::vector<ScaledScreen::Rect>;
    struct Step {
        bool whole;
        Rects changed;
        Rects expected;
    };
    const std::vector<Step> steps{
        {true, {}, {{0, 0, 160, 90}}},
        {false, {{20, 40, 10, 6}}, {{10, 20, 5, 3}}},
        {false, {}, {}},
        {false, {{0, 0, 1, 1}, {319, 179, 1, 1}}, {{0, 0, 1, 1}, {159, 89, 1, 1}}},
        {false, {}, {}},
        {false, {{100, 60, 40, 2}}, {{50, 30, 20, 1}}},
        {false, {{3, 3, 2, 2}}, {{1, 1, 2, 2}}},
    };
    size_t next = 0, checked = 0;
    desktop.needsFrame = [&] { return next < steps.size(); };
    desktop.renderFrame = [&] {
        DesktopWindow::Frame frame{reinterpret_cast<const uint8_t*>(pixels.data()), 320, 180, 320 * 4, true, {}};
        frame.whole = false;
        if (next >= steps.size())
            return frame; // an expose after the steps
        const size_t index = next++;
        frame.whole = steps[index].whole;
        frame.changed = steps[index].changed;
        for (const auto& area : frame.changed)
            pixels[size_t(area.y) * 320 + area.x] ^= 0x00ffffffu;
        // Read once the frame is presented: on the loop's next turn.
        kit::RunLoop::main().post([&, index, exposes = desktop.exposesHandled()] {
            if (desktop.exposesHandled() == exposes) { // (an expose in between sends everything)
                EXPECT_EQ(desktop.lastPresentedRects(), steps[index].expected) << "step " << index;
                checked += index > 0;
            }
            if (index + 1 == steps.size())
                desktop.quit();
        });
        return frame;
    };
    desktop.run();
    EXPECT_EQ(next, steps.size());
    // An expose (the window's first, as it is mapped) spoils the check of the frame before it and
    // of the one it shows.
    EXPECT_GE(checked, 3u) << "frames after the first, checked";
    EXPECT_GE(desktop.framesShown(), steps.size());
}

// While the app still has a changed frame right after one was shown (an animation runs), the
// window shows the next one without waiting for input or a timer.
TEST(DesktopWindowTest, KeepsShowingFramesWhileTheAppStillChanges)
{
    if (!hasDisplay())
        FAIL() << "no display: run under scripts/with-display";
    DesktopWindow desktop;
    std::string error;
    ASSERT_TRUE(desktop.open("kiv test", 160, 90, 2, error)) << error;
    std::vector<uint32_t> pixels(320 * 180, 0xff3366ccu);
    int rendered = 0;
    desktop.needsFrame = [&] { return rendered < 8; };
    desktop.renderFrame = [&] {
        if (++rendered == 8)
            kit::RunLoop::main().post([&] { desktop.quit(); });
        pixels[size_t(rendered)] ^= 0x00ffffffu;
        DesktopWindow::Frame frame{reinterpret_cast<const uint8_t*>(pixels.data()), 320, 180, 320 * 4, true, {}};
        frame.whole = false;
        frame.changed = {{rendered, 0, 1, 1}};
        return frame;
    };
    // Only ends a loop that would otherwise wait for ever.
    const auto guard = kit::RunLoop::main().schedule(kit::Clock::now() + 60, [&] { desktop.quit(); });
    desktop.run();
    kit::RunLoop::main().cancel(guard);
    EXPECT_GE(rendered, 8);
}

// The real program in a window: it opens on the display, runs a short tour inside the window's
// loop, reports the frames it showed and quits with success when the tour ends.
TEST(DesktopWindowTest, KivOpensItsWindowRunsATourAndQuits)
{
    if (!hasDisplay())
        FAIL() << "no display: run under scripts/with-display";
    char folder[] = "/tmp/kiv-window-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string root = folder;
    ASSERT_TRUE(kit::files::writeAtomically(root + "/window.tour", "shot opened\n"));
    const std::string command = "KIV_HOME=" + root + "/home " + std::string(KIV_BINARY) + " --tour " + root +
                                "/window.tour --shots " + root + "/shots > " + root + "/out.txt 2>&1";
    const int status = std::system(command.c_str());
    const std::string out = kit::files::read(root + "/out.txt").value_or("");
    ASSERT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_EQ(out.find("running headless"), std::string::npos) << out;
    auto shown = out.find("kiv: the window showed ");
    ASSERT_NE(shown, std::string::npos) << out;
    EXPECT_GE(std::atoi(out.c_str() + shown + 23), 1) << out;
    auto shot = kit::Image::fromFile(root + "/shots/opened.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelWidth(), 750);
    kit::files::remove(root);
}

} // namespace
