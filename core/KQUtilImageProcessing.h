#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace kit {
class Image;
class View;
} // namespace kit
struct ATImageModel;
struct ATTrendModel;
struct XQTagImageModel;

// KQUtil, the application's shared helpers, one header per category: Snapshots, blurs, scaling,
// rounding, crops, the composed share picture and watermarks.
namespace KQUtil {

// --- Image processing ------------------------------------------------------------------------------
// Sizes in points; "scale 0" is the main screen's scale. Any thread, except capture, the blurs and
// the toast of saveImageToLocal (main thread).
using ImagePtr = std::shared_ptr<kit::Image>;
ImagePtr capture(const std::shared_ptr<kit::View>& view);
// The snapshot blurred with radius 10, saturation 1 and the tint (white 0.6 at alpha 0.5 by default).
ImagePtr blurImage(const std::shared_ptr<kit::View>& view);
ImagePtr blurImage(const std::shared_ptr<kit::View>& view, const kit::Color& tintColor);
// The pixels turned upright (orientation up, scale 1); an upright picture is returned as it is.
ImagePtr fixOrientation(const ImagePtr& image);
// Redrawn at the size on an opaque context at the picture's own scale.
ImagePtr scaleImage(const ImagePtr& image, kit::Size toSize);
// Clipped to a rounded rectangle over the size at the screen's scale: radius 3 for pictures of
// scale 1 or 3, 1.5 otherwise. The colour does not change the result.
ImagePtr roundImage(const ImagePtr& image, kit::Size size, const kit::Color& color);
ImagePtr roundImage(const ImagePtr& image, kit::Size size);
// The picture clipped to a rounded rectangle of corner radius 2 at its own size and scale.
ImagePtr roundImage(const ImagePtr& image, const kit::Color& color);
ImagePtr createImageWithColor(const kit::Color& color, kit::Size size);
ImagePtr createImageWithColor(const kit::Color& color);
// The picture drawn over the background, both stretched to the background's size (opaque).
ImagePtr mergeImage(const ImagePtr& image, const ImagePtr& backgroundImg);
// The part inside a rectangle in bitmap pixels (clipped), at scale 1; none when it misses.
ImagePtr cropImage(const ImagePtr& image, const kit::Rect& frame);

// Square crops of tagged pictures: the centred square when there are two or more pictures and
// the picture is not square, else the picture without a 3-point border.
std::vector<ImagePtr> genTagImagesWithTrendModel(const ATTrendModel& trend, kit::Size size);
std::vector<ImagePtr> genTagImagesWithImageModels(const std::vector<ATImageModel>& imageModels,
                                                  const std::vector<ImagePtr>& images, kit::Size size);
std::vector<ImagePtr> genTagImagesWithTagImageModels(
    const std::vector<std::shared_ptr<XQTagImageModel>>& tagImageModels, kit::Size size);
// The 1080-pixel-wide picture shared to social networks: the pictures stacked on black with the
// logo at the top right; none for no pictures. The avatar and name are not drawn.
ImagePtr genSharedImageWithTagImages(const std::vector<ImagePtr>& tagImages, const ImagePtr& headImage,
                                     const std::string& userName);
// Where genSharedImageWithTagImages draws each picture, and the canvas size (tests, screens).
struct SharedImageLayout {
    kit::Size canvas;
    std::vector<kit::Rect> rects;
};
SharedImageLayout sharedImageLayout(const std::vector<ImagePtr>& tagImages);
inline constexpr kit::Rect kSharedLogoRect{960, 36, 84, 84};

// The picture at the size with the logo ("17_share_logo") drawn in the rectangle.
ImagePtr printWatermarkOnImage(const ImagePtr& image, kit::Size toSize, const kit::Rect& withLocation);
ImagePtr printWatermarkOnImage(const ImagePtr& image, const kit::Rect& withLocation);
// The logo in the top-right corner: 26 points from 12 points off the edges, scaled by the
// picture's width against the screen's.
ImagePtr printWatermarkOnImage(const ImagePtr& image);
kit::Rect watermarkLocation(kit::Size imageSize);
// Watermarks the picture and saves it into the album "Kiv"; with needHint a toast tells
// "保存成功" or "保存失败".
void saveImageToLocal(const ImagePtr& image, bool needHint);
// The first frame of the video at the address, none when it cannot be played. Blocks while reading.
ImagePtr videoPreViewImage(const std::string& url);

} // namespace KQUtil
