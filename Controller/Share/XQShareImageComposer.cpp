/*
 * Scales pictures for sharing and supplies a coloured block when a named asset is absent. Input
 * that cannot be scaled sensibly is handed back unchanged.
 */
#include "Controller/Share/XQShareImageComposer.h"

#include <algorithm>
#include <cmath>

#include "kit/graphics/Image.h"
#include "Util/VexorConstants.h"
#include "core/XQTheme.h"

namespace XQShareImageComposer {

std::shared_ptr<kit::Image> resizedImageToFitInSize(const std::shared_ptr<kit::Image>& image, kit::Size size,
                                                    bool scaleIfSmaller)
{
    if (!image)
        return nullptr;
    kit::Size own = image->size();
    if (own.width <= 0 || own.height <= 0)
        return image;
    // The smaller ratio makes both sides fit: 280x140 into 70x70 gives min(0.25, 0.5) = 0.25 and
    // so 70x35.
    double ratio = std::min(size.width / own.width, size.height / own.height);
    if (ratio >= 1 && !scaleIfSmaller)
        return image;
    kit::Size target{std::floor(own.width * ratio), std::floor(own.height * ratio)};
    // Flooring can bring a very thin picture's side to 0: 1000x10 into 70x70 gives 70x0, so the
    // original is returned at full size.
    if (target.width < 1 || target.height < 1)
        return image;
    return image->resized(target);
}

std::shared_ptr<kit::Image> namedOrStandIn(const std::string& name, kit::Size size)
{
    if (auto image = kit::Image::namedIfExists(name))
        return image;
    return kit::Image::withColor(XQTheme::theme, size, 2);
}

} // namespace XQShareImageComposer
