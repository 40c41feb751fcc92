#include "app/ScreenCompositor.h"

#include <cmath>
#include <cstring>

#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/StartupTrace.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/FirstFrame.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/FrameDamage.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

namespace {

// The longest the screen keeps its last frame for pictures coming back (seconds).
constexpr double kMostPictureHoldSeconds = 0.1;

uint64_t windowSignature()
{
    uint64_t signature = 1469598103934665603ull;
    for (const auto& window : kit::Window::visibleWindows())
        signature = (signature ^ reinterpret_cast<uintptr_t>(window.get())) * 1099511628211ull;
    return signature;
}

// Premultiplied "over" of `src` onto `dst`, both ARGB32 surfaces of the same size, with `src`
// placed at pixel offset (dx, dy).
void blendOver(const kit::RenderSurface& src, kit::RenderSurface& dst, int dx, int dy)
{
    auto* out = const_cast<uint8_t*>(dst.data());
    for (int y = 0; y < src.pixelHeight(); ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= dst.pixelHeight())
            continue;
        const auto* s = reinterpret_cast<const uint32_t*>(src.data() + y * src.stride());
        auto* d = reinterpret_cast<uint32_t*>(out + ty * dst.stride());
        for (int x = 0; x < src.pixelWidth(); ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= dst.pixelWidth())
                continue;
            const uint32_t sp = s[x];
            const uint32_t a = sp >> 24;
            if (a == 0)
                continue;
            if (a == 255) {
                d[tx] = sp;
                continue;
            }
            const uint32_t dp = d[tx];
            uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t sc = (sp >> shift) & 0xff;
                const uint32_t dc = (dp >> shift) & 0xff;
                result |= std::min<uint32_t>(255, sc + (dc * (255 - a) + 127) / 255) << shift;
            }
            d[tx] = result;
        }
    }
}

} // namespace

ScreenCompositor::ScreenCompositor() : screen_(kit::Screen::mainScreen().bounds().size)
{
    // The compositor lives as long as the token, which unregisters when it goes.
    memoryWarning_ = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kApplicationDidReceiveMemoryWarningNotification, [this](const kit::Notification&) { layer_.reset(); });
}

kit::RenderSurface& ScreenCompositor::stackSurface()
{
    if (!layer_)
        layer_ = std::make_unique<kit::RenderSurface>(screen_.pointSize(), screen_.scale());
    return *layer_;
}

bool ScreenCompositor::needsCompose() const
{
    // An image view back in a window waits for its picture, read and decoded off the main thread:
    // the screen keeps its last frame until it came (or the loader gave up), so that no frame shows
    // the view without it. Drawing goes on with the frame after. A read held up behind other picture
    // work does not stop the screen: after kMostPictureHoldSeconds frames are drawn again, the view
    // without its picture until it comes.
    if (kit::ImageView::picturesComingBack() != 0) {
        const double now = kit::Clock::now();
        if (!holdSince_) {
            holdSince_ = now;
            kit::dispatch::after(kMostPictureHoldSeconds, [] {}); // the main loop wakes when the hold ends
        }
        if (now - *holdSince_ < kMostPictureHoldSeconds)
            return false;
    } else {
        holdSince_.reset();
    }
    if (windowSignature() != lastSignature_)
        return true;
    if (animated_)
        return true; // layers drawn with running animations are drawn again
    for (const auto& window : kit::Window::visibleWindows()) {
        if (window->layer().needsRedraw())
            return true;
    }
    return false;
}

const kit::RenderSurface& ScreenCompositor::compose()
{
    // On the main loop's turn after the first frame, the work that waits for it runs
    // (kit/ui/FirstFrame.h: the hosted services, then the network's set-up and the start's flushes,
    // which runKiv hands over). The frame is drawn below, before that turn.
    if (!kit::isFirstFrameDrawn())
        kit::firstFrameDrawn();
    // A live blur shows what is drawn beneath it in this very frame.
    kit::BlurView::updateLiveBlurs();
    lastSignature_ = windowSignature();
    auto windows = kit::Window::visibleWindows();
    animated_ = false;
    if (windows.empty()) { // no window yet: a black screen
        layer_.reset();
        kit::forgetLastFrame(screen_);
        std::memset(const_cast<uint8_t*>(screen_.data()), 0, size_t(screen_.stride()) * screen_.pixelHeight());
        noteDamage(true);
        return screen_;
    }
    const kit::Point firstOrigin = windows.front()->frame().origin;
    if (windows.size() == 1 && firstOrigin.x == 0 && firstOrigin.y == 0) {
        // One window filling the screen draws straight into it, so only what changed is drawn.
        layer_.reset();
        screen_.render(*windows.front(), kit::Color::blackColor());
        animated_ = kit::lastFrameAnimated(screen_);
        noteDamage(false);
        return screen_;
    }
    // Windows above windows: each is drawn on its own and laid over the screen, bottom to top.
    kit::forgetLastFrame(screen_);
    kit::RenderSurface& layer = stackSurface();
    bool first = true;
    for (const auto& window : windows) {
        const kit::Point origin = window->frame().origin;
        const bool fillsScreen = origin.x == 0 && origin.y == 0;
        if (first && fillsScreen) {
            layer.render(*window, kit::Color::blackColor());
            animated_ = animated_ || kit::lastFrameAnimated(layer);
            std::memcpy(const_cast<uint8_t*>(screen_.data()), layer.data(),
                        size_t(screen_.stride()) * screen_.pixelHeight());
        } else {
            if (first)
                std::memset(const_cast<uint8_t*>(screen_.data()), 0, size_t(screen_.stride()) * screen_.pixelHeight());
            layer.render(*window, kit::Color::clearColor());
            animated_ = animated_ || kit::lastFrameAnimated(layer);
            blendOver(layer, screen_, int(std::lround(origin.x * screen_.scale())),
                      int(std::lround(origin.y * screen_.scale())));
        }
        first = false;
    }
    noteDamage(true);
    return screen_;
}

void ScreenCompositor::noteDamage(bool whole)
{
    if (damage_.whole)
        return;
    if (whole) {
        damage_ = {true, {}};
        return;
    }
    auto drawn = kit::lastFrameDamage(screen_);
    damage_.rects.insert(damage_.rects.end(), drawn.begin(), drawn.end());
}

ScreenCompositor::Damage ScreenCompositor::takeDamage()
{
    Damage taken = std::move(damage_);
    damage_ = {};
    return taken;
}

bool ScreenCompositor::writePNG(const std::string& path)
{
    if (kit::startup::isTracing()) {
        // Laid out apart from drawing only to tell the two apart in a start-up trace.
        for (const auto& window : kit::Window::visibleWindows())
            window->layoutIfNeeded();
        kit::startup::mark("layout");
    }
    compose();
    kit::startup::mark("render");
    const bool written = screen_.writePNG(path);
    kit::startup::mark("picture");
    return written;
}
