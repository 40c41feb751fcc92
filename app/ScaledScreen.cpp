/*
 * Keeps a window-sized copy of a frame, scaled by averaging whole frame pixels, and redoes just
 * the parts that a new frame reports as changed. A caller sets the window's size with resize, then
 * passes each frame to update, which returns the window rectangles it rewrote. Both scaling and
 * damage mapping read the same column and row spans, so these must match the current window and
 * frame sizes before either runs.
 */
#include "app/ScaledScreen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

void ScaledScreen::resize(int width, int height)
{
    // Negative sizes become zero, and update then does nothing until a later resize gives both
    // sides a length.
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    pixels_.assign(size_t(width_) * height_, 0xff000000u);
    // No accepted frame has a zero side, so the next one rebuilds the spans, and the cleared flag
    // makes it fill the whole window.
    frameWidth_ = frameHeight_ = 0;
    filled_ = false;
}

void ScaledScreen::prepareSpans(int frameWidth, int frameHeight)
{
    if (frameWidth == frameWidth_ && frameHeight == frameHeight_)
        return;
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    // Window pixel i covers [i * ratio, (i + 1) * ratio) of the frame; it takes the frame pixels
    // whose centres fall there (at least the one under its own centre).
    auto spans = [](int windowCount, int frameCount) {
        std::vector<Span> out(static_cast<size_t>(windowCount));
        const double ratio = double(frameCount) / windowCount;
        for (int i = 0; i < windowCount; ++i) {
            // At 750 frame pixels over 500 window pixels the ratio is 1.5: pixel 0 gets [0, 1),
            // pixel 1 gets [1, 3), pixel 2 gets [3, 4).
            int begin = int(std::ceil(i * ratio - 0.5));
            int end = int(std::ceil((i + 1) * ratio - 0.5));
            begin = std::clamp(begin, 0, frameCount - 1);
            // When enlarging, a window pixel may hold no centre; forcing one frame pixel here
            // keeps the divisor in scale above zero.
            end = std::clamp(end, begin + 1, frameCount);
            out[size_t(i)] = {begin, end};
        }
        return out;
    };
    columns_ = spans(width_, frameWidth);
    rows_ = spans(height_, frameHeight);
}

ScaledScreen::Rect ScaledScreen::windowRectOver(const Rect& area) const
{
    // The window pixels whose spans meet the area: spans are ordered and never empty.
    auto first = [](const std::vector<Span>& spans, int begin) {
        // Finds the first span ending after the area's start; the search below finds the first
        // span starting at or after its end, which is the exclusive bound. With spans [0, 1), [1,
        // 3), [3, 4), the area [1, 3) gives 1 and 2, so window pixel 1 alone.
        auto it = std::lower_bound(spans.begin(), spans.end(), begin,
                                   [](const Span& span, int value) { return span.end <= value; });
        return int(it - spans.begin());
    };
    auto last = [](const std::vector<Span>& spans, int end) {
        auto it = std::lower_bound(spans.begin(), spans.end(), end,
                                   [](const Span& span, int value) { return span.begin < value; });
        return int(it - spans.begin());
    };
    const int x0 = first(columns_, area.x), x1 = last(columns_, area.x + area.width);
    const int y0 = first(rows_, area.y), y1 = last(rows_, area.y + area.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Needs current spans and a rectangle inside the window, as nothing is checked here.
void ScaledScreen::scale(const Frame& frame, const Rect& window)
{
    for (int y = window.y; y < window.y + window.height; ++y) {
        const Span rows = rows_[size_t(y)];
        uint32_t* out = pixels_.data() + size_t(y) * width_;
        for (int x = window.x; x < window.x + window.width; ++x) {
            const Span columns = columns_[size_t(x)];
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int fy = rows.begin; fy < rows.end; ++fy) {
                const auto* row = reinterpret_cast<const uint32_t*>(frame.pixels + std::ptrdiff_t(fy) * frame.stride);
                for (int fx = columns.begin; fx < columns.end; ++fx) {
                    const uint32_t p = row[fx];
                    sum[0] += p & 0xff;
                    sum[1] += (p >> 8) & 0xff;
                    sum[2] += (p >> 16) & 0xff;
                    sum[3] += p >> 24;
                }
            }
            // Adding half the count rounds to nearest: values 10 and 11 sum to 21, and (21 + 1) /
            // 2 gives 11.
            const uint32_t count = uint32_t(rows.end - rows.begin) * uint32_t(columns.end - columns.begin);
            uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c)
                pixel |= ((sum[c] + count / 2) / count) << (8 * c);
            out[x] = pixel;
        }
    }
}

std::vector<ScaledScreen::Rect> ScaledScreen::Frame::changedWithin() const
{
    std::vector<Rect> within;
    for (const auto& area : changed) {
        const int x0 = std::clamp(area.x, 0, width), y0 = std::clamp(area.y, 0, height);
        const int x1 = std::clamp(area.x + area.width, 0, width);
        const int y1 = std::clamp(area.y + area.height, 0, height);
        // An empty area must go: inside a wide span, windowRectOver would still return a pixel for
        // it.
        if (x1 > x0 && y1 > y0)
            within.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    return within;
}

std::vector<ScaledScreen::Rect> ScaledScreen::update(const Frame& frame)
{
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || width_ == 0 || height_ == 0)
        return {};
    // Compared before prepareSpans, which overwrites the remembered size.
    const bool sameSize = frame.width == frameWidth_ && frame.height == frameHeight_;
    prepareSpans(frame.width, frame.height);
    const Rect all{0, 0, width_, height_};
    if (frame.whole || !filled_ || !sameSize) {
        scale(frame, all);
        filled_ = true;
        return {all};
    }
    std::vector<Rect> rects;
    for (const auto& area : frame.changedWithin()) {
        const Rect window = windowRectOver(area);
        if (window.width <= 0 || window.height <= 0)
            continue;
        scale(frame, window);
        rects.push_back(window);
    }
    // Merging affects just the returned list: the extra pixels inside the bounding box were not
    // rescaled and still hold their earlier, valid values.
    if (rects.size() > kMaxRects) {
        Rect around = rects.front();
        for (const auto& r : rects) {
            // The far edges are taken before x and y move, since they depend on the old origin.
            const int x1 = std::max(around.x + around.width, r.x + r.width);
            const int y1 = std::max(around.y + around.height, r.y + r.height);
            around.x = std::min(around.x, r.x);
            around.y = std::min(around.y, r.y);
            around.width = x1 - around.x;
            around.height = y1 - around.y;
        }
        rects = {around};
    }
    return rects;
}
