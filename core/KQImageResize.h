#pragma once

#include <memory>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace kit {
class Image;
}

// Drawing helpers over pictures: exact upright resizes, aspect fits and plain colour fills. Source
// sizes are the bitmap's pixels; boxes and targets are points; results are drawn at the main
// screen's scale unless said otherwise. Synchronous, any thread.
namespace ImageResize {

using ImagePtr = std::shared_ptr<kit::Image>;

// The picture drawn upright into exactly `size` points; the picture itself when its bitmap already
// has that size. The four turned orientations give a result of the size turned.
ImagePtr resizedImageToSize(const ImagePtr& image, kit::Size size);
// The picture fitted into `box` keeping its aspect (the scaled side floored); a turned picture is
// measured against the turned box; without `scaleIfSmaller` a bitmap smaller than the box both ways
// keeps its size.
ImagePtr resizedImageToFitInSize(const ImagePtr& image, kit::Size box, bool scaleIfSmaller, bool opaque = false);
// The picture always scaled to fit `box`, aspect kept.
ImagePtr resizedToFitInSize(const ImagePtr& image, kit::Size box, bool opaque);
// A picture of `size` points at scale 1 filled with the colour.
ImagePtr createImageWithColor(const kit::Color& color, kit::Size size);

// The size a fit gives, before drawing (points).
kit::Size fitSize(const kit::Image& image, kit::Size box, bool scaleIfSmaller, bool turnBox);

} // namespace ImageResize
