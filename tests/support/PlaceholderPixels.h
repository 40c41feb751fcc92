#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/graphics/Image.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/View.h"

// Counting the placeholder of a missing picture in a screenshot: the placeholder is pure opaque
// magenta, a colour no screen of the application uses.
namespace kiv::test {

// The number of pure magenta pixels in the PNG at `path`; -1 when it cannot be read.
inline int64_t placeholderPixels(const std::string& path)
{
    auto image = kit::Image::fromFile(path);
    if (!image)
        return -1;
    int64_t count = 0;
    for (uint32_t p : image->pixelVector())
        count += p == 0xFFFF00FFu;
    return count;
}

// Writes a screenshot of `view` (a window: everything on screen) to `path` and answers the
// number of placeholder pixels in it; -1 when no screenshot could be written.
inline int64_t placeholderPixelsOnScreen(const std::shared_ptr<kit::View>& view, const std::string& path)
{
    if (!view || !kit::testing::screenshot(view, path))
        return -1;
    return placeholderPixels(path);
}

} // namespace kiv::test
