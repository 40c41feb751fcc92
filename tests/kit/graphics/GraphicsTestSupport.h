#pragma once

#include <string>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"

// Helpers shared by the graphics suites: reading pixels of small renders.
namespace kit::test {

// The colour of the pixel at point (x, y) of the image, in points (the centre of the pixel under it).
inline Color colorAtPoint(const Image& image, double x, double y)
{
    return image.pixelColor(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
}

// The bounding box, in pixels, of the pixels whose alpha is at least `threshold` (0..255); the null
// rect when there are none.
inline Rect inkBounds(const Image& image, unsigned threshold = 1)
{
    int x0 = image.pixelWidth(), y0 = image.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            uint32_t p = image.pixels()[static_cast<size_t>(y) * static_cast<size_t>(image.pixelWidth()) +
                                        static_cast<size_t>(x)];
            if ((p >> 24) >= threshold) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0)
        return Rect::null();
    return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

} // namespace kit::test
