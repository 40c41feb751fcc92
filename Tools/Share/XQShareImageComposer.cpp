/*
 * Passes thumbnail scaling straight to the core's resizer, and looks up a bundled picture by name
 * with a flat theme-coloured picture as the fallback, so a button of the sheet isn't left bare by
 * a missing asset.
 */
#include "Tools/Share/XQShareImageComposer.h"

#include <algorithm>
#include <cmath>

#include "kit/graphics/Image.h"
#include "Util/VexorConstants.h"
#include "core/KQImageResize.h"
#include "core/XQTheme.h"

namespace XQShareImageComposer {

std::shared_ptr<kit::Image> resizedImageToFitInSize(const std::shared_ptr<kit::Image>& image, kit::Size size,
                                                    bool scaleIfSmaller)
{
    return ImageResize::resizedImageToFitInSize(image, size, scaleIfSmaller);
}

std::shared_ptr<kit::Image> namedOrStandIn(const std::string& name, kit::Size size)
{
    if (auto image = kit::Image::namedIfExists(name))
        return image;
    return kit::Image::withColor(XQTheme::theme, size, 2);
}

} // namespace XQShareImageComposer
