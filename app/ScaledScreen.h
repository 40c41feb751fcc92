#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The desktop window's own copy of the app's screen at the window's size in pixels, kept up to
// date from the changed areas of each frame. Each window pixel is the mean of the frame pixels
// under it (a box filter: at 2 or 3 frame pixels a window pixel, exactly the 2x2 or 3x3 block), so
// a window pixel depends only on the frame pixels it covers and a changed area changes only the
// window pixels over it. `update` answers those window rectangles, which the window then sends to
// the display server alone. Nothing here knows SDL.
class ScaledScreen final {
public:
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Rect&) const = default;
    };
    // A frame of the app: 32-bit pixels (Cairo's ARGB32, native endian), and what changed since
    // the last frame handed over (every pixel when `whole`).
    struct Frame {
        const uint8_t* pixels = nullptr;
        int width = 0, height = 0, stride = 0;
        bool whole = true;
        std::vector<Rect> changed;

        // The changed areas cut to the frame's pixels, those left empty dropped.
        std::vector<Rect> changedWithin() const;
    };

    // More rectangles than this go to the display server as the one rectangle around them.
    static constexpr size_t kMaxRects = 32;

    // A window of `width` x `height` pixels; a new size starts afresh (the next update covers all).
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Brings the copy up to date with `frame` and answers the window rectangles that changed:
    // every pixel after `invalidate`, a resize, a whole frame or a frame of another size than the
    // last one, else those over the changed areas (none for an unchanged frame).
    std::vector<Rect> update(const Frame& frame);
    // The next update covers every pixel (a frame that never reached the copy, a lost surface).
    void invalidate() { filled_ = false; }

    // The copy: ARGB32 rows of width() pixels.
    const uint32_t* pixels() const { return pixels_.data(); }
    int stride() const { return width_ * 4; }

private:
    struct Span {
        int begin = 0, end = 0; // frame pixels [begin, end) under one window pixel
    };
    void prepareSpans(int frameWidth, int frameHeight);
    Rect windowRectOver(const Rect& area) const;
    void scale(const Frame& frame, const Rect& window);

    int width_ = 0, height_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool filled_ = false;
    std::vector<uint32_t> pixels_;
    std::vector<Span> columns_, rows_;
};
