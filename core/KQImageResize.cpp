/*
 * Redraws pictures at new sizes and makes plain colour fills. The resizing functions first settle
 * a target size, the two fits through fitSize, and then resizeDraw paints the picture over that
 * size at the main screen's scale. A null picture gives null, and a target without area is never
 * drawn.
 */
#include "core/KQImageResize.h"

#include <cmath>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Screen.h"

namespace {

bool resizeIsTurned(kit::ImageOrientation orientation)
{
    switch (orientation) {
    case kit::ImageOrientation::left:
    case kit::ImageOrientation::right:
    case kit::ImageOrientation::leftMirrored:
    case kit::ImageOrientation::rightMirrored: return true;
    default: return false;
    }
}

ImageResize::ImagePtr resizeDraw(const kit::Image& image, kit::Size size, bool opaque)
{
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    kit::ImageContext context(size, opaque, kit::Screen::mainScreen().scale());
    // The canvas draws a picture with an orientation turned upright.
    context.canvas().drawImage(image, {0, 0, size.width, size.height});
    return context.takeImage();
}

} // namespace

namespace ImageResize {

kit::Size fitSize(const kit::Image& image, kit::Size box, bool scaleIfSmaller, bool turnBox)
{
    double w = image.pixelWidth(), h = image.pixelHeight();
    // The box is turned into the bitmap's own axes: for a picture stored sideways, a 300 x 200 box
    // is measured as 200 x 300.
    if (turnBox && resizeIsTurned(image.orientation()))
        box = {box.height, box.width};
    if (turnBox && !scaleIfSmaller && w < box.width && h < box.height)
        return {w, h};
    if (w <= 0 || h <= 0)
        return {0, 0};
    // The smaller ratio wins, so neither side leaves the box: a 400 x 300 bitmap in a 200 x 200
    // box has ratios 0.5 and 0.67 and becomes 200 x 150.
    double rw = box.width / w, rh = box.height / h;
    kit::Size result = rw < rh ? kit::Size{box.width, std::floor(h * rw)} : kit::Size{std::floor(w * rh), box.height};
    // A box with one zero side scales both sides to 0. With turnBox the picture's own size is used
    // instead; without it the 0 x 0 stays and resizeDraw returns null.
    if (turnBox && result.width == 0 && result.height == 0)
        return image.size();
    return result;
}

ImagePtr resizedImageToFitInSize(const ImagePtr& image, kit::Size box, bool scaleIfSmaller, bool opaque)
{
    if (!image)
        return nullptr;
    return resizeDraw(*image, fitSize(*image, box, scaleIfSmaller, true), opaque);
}

ImagePtr resizedToFitInSize(const ImagePtr& image, kit::Size box, bool opaque)
{
    if (!image)
        return nullptr;
    return resizeDraw(*image, fitSize(*image, box, true, false), opaque);
}

ImagePtr resizedImageToSize(const ImagePtr& image, kit::Size size)
{
    if (!image)
        return nullptr;
    if (image->pixelWidth() == size.width && image->pixelHeight() == size.height)
        return image;
    kit::Size target = resizeIsTurned(image->orientation()) ? kit::Size{size.height, size.width} : size;
    return resizeDraw(*image, target, false);
}

ImagePtr createImageWithColor(const kit::Color& color, kit::Size size)
{
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    kit::ImageContext context(size, false, 1);
    context.canvas().fillRect({0, 0, size.width, size.height}, color);
    return context.takeImage();
}

} // namespace ImageResize
