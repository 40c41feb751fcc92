#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/Geometry.h"

namespace kit {
class Image;
}

// Pictures of the share service: thumbnails and the buttons' pictures. The picture composed from a
// trend's photos is the core's shared picture (KQUtil::genSharedImageWithTagImages). Main thread.
namespace XQShareImageComposer {

// The picture scaled to fit inside `size` points, aspect ratio kept (the scaled side floored);
// with `scaleIfSmaller` a smaller picture is scaled up as well. Null stays null.
std::shared_ptr<kit::Image> resizedImageToFitInSize(const std::shared_ptr<kit::Image>& image, kit::Size size,
                                                    bool scaleIfSmaller);

// A named picture of the application, or a plain stand-in of `size` in the theme colour when the
// picture is missing from the assets.
std::shared_ptr<kit::Image> namedOrStandIn(const std::string& name, kit::Size size);

} // namespace XQShareImageComposer
