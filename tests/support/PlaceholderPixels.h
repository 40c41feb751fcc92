#pragma once

#include <cstdint>
#include <string>

#include "kit/graphics/Image.h"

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

} // namespace kiv::test
