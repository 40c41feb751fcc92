#pragma once

#include "kit/graphics/Image.h"

// Pictures reduced to the pixels they cover where they are shown: an image view's picture decoded
// at full size is kept as a copy of what it draws instead (an image loader keeps that copy). Any
// thread.
namespace kit {

// The device pixels a picture is drawn into and how it is placed there, as an image view's content
// mode places it: stretched to the box, fitted inside it or filling it (centred, the overflow cut
// off by the view). Sizes in device pixels (points times the screen's scale).
struct DisplayBox {
    enum class Fit { stretch, aspectFit, aspectFill };
    double width = 0;
    double height = 0;
    Fit fit = Fit::aspectFill;

    bool operator==(const DisplayBox&) const = default;
};

// A copy of `image` with only the pixels it covers when drawn into `box`: upright, as many pixels as
// its place in the box has device pixels (rounded), made with the filter the renderer draws a
// picture with (box-filtered below half its size, bilinear above). The copy keeps the picture's
// size in points, so content modes and layouts place it where they placed the picture, and drawn
// there on whole device pixels it gives the very pixels the picture gives. The picture itself
// (a copy sharing its pixels) when the copy would not be smaller, and for an animated, resizable
// or template picture, a placeholder or a box without pixels.
ImagePtr reducedForDisplay(const Image& image, const DisplayBox& box);

// Whether the picture is such a copy (or a variant sharing its pixels): fewer pixels than its size
// and scale say it stands for.
bool isReducedForDisplay(const Image& image);

// With `keep` on, every copy reduced from then on keeps the picture it was made from (its pixels
// stay in memory as long as the copy's), so that a test can draw a window as it was drawn before
// pictures were reduced and compare (kit::testing's screenshots turn it on). Off by default.
void keepPicturesReducedFrom(bool keep);
// The picture a copy (or a variant sharing its pixels) was reduced from, when it was kept.
ImagePtr pictureReducedFrom(const Image& image);

} // namespace kit
