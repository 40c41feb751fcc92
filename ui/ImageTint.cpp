/*
 * Fills an offscreen canvas of the image's size with the colour, then blends the image over it;
 * the two-argument calls only choose the blend mode.
 */
#include "ui/ImageTint.h"

#include "kit/ui/Screen.h"

namespace ImageTint {

kit::ImagePtr imageWithTintColor(const kit::Image& image, const kit::Color& color)
{
    return imageWithTintColor(image, color, kit::BlendMode::destinationIn);
}

kit::ImagePtr imageWithGradientTintColor(const kit::Image& image, const kit::Color& color)
{
    return imageWithTintColor(image, color, kit::BlendMode::overlay);
}

kit::ImagePtr imageWithTintColor(const kit::Image& image, const kit::Color& color, kit::BlendMode mode)
{
    const kit::Size size = image.size();
    kit::ImageContext context(size, false, kit::Screen::mainScreen().scale());
    const kit::Rect bounds{0, 0, size.width, size.height};
    context.canvas().fillRect(bounds, color);
    context.canvas().drawImage(image, bounds, mode, 1.0);
    // Other modes can leave colour where the image is transparent; this pass scales what is drawn
    // by the image's alpha.
    if (mode != kit::BlendMode::destinationIn)
        context.canvas().drawImage(image, bounds, kit::BlendMode::destinationIn, 1.0);
    return context.takeImage();
}

} // namespace ImageTint
