#pragma once

#include <memory>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"

// Tinted copies of an image, drawn at the screen's scale.
namespace ImageTint {

// The image's shape filled with the colour (destination-in).
kit::ImagePtr imageWithTintColor(const kit::Image& image, const kit::Color& color);
// The colour laid over the image's shading (overlay), keeping the image's transparent areas.
kit::ImagePtr imageWithGradientTintColor(const kit::Image& image, const kit::Color& color);
// The colour filled, the image drawn over it with `mode`, then (for any mode but destination-in)
// the image once more with destination-in so that the transparent areas stay transparent.
kit::ImagePtr imageWithTintColor(const kit::Image& image, const kit::Color& color, kit::BlendMode mode);

} // namespace ImageTint
