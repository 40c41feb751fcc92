#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/Geometry.h"

namespace kit {
class Image;
}
struct ATImageModel;

// Pictures of the share service: thumbnails and the single picture composed from a trend's
// photos. Main thread (composition draws views).
namespace XQShareImageComposer {

// The picture scaled to fit inside `size` points, aspect ratio kept (the scaled side floored);
// with `scaleIfSmaller` a smaller picture is scaled up as well. Null stays null.
std::shared_ptr<kit::Image> resizedImageToFitInSize(const std::shared_ptr<kit::Image>& image, kit::Size size,
                                                    bool scaleIfSmaller);

// One picture for each photo model that has a fetched picture (null entries are skipped), each
// filled into `size` (the first photo's area; later ones as they come).
std::vector<std::shared_ptr<kit::Image>> genTagImagesWithImageModels(
    const std::vector<ATImageModel>& models, const std::vector<std::shared_ptr<kit::Image>>& images, kit::Size size);

// The pictures stacked into one, with the avatar (rounded) and the name drawn beneath when given.
// Null when there is no picture.
std::shared_ptr<kit::Image> genSharedImageWithTagImages(const std::vector<std::shared_ptr<kit::Image>>& tagImages,
                                                        const std::shared_ptr<kit::Image>& headImage,
                                                        const std::string& userName);

// A named picture of the application, or a plain stand-in of `size` in the theme colour when the
// picture is missing from the assets.
std::shared_ptr<kit::Image> namedOrStandIn(const std::string& name, kit::Size size);

} // namespace XQShareImageComposer
