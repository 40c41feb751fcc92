// KQUtil: snapshots, orientation repair, scaling, rounding, merging and cropping of pictures, the
// square crops of tagged pictures, the shared 1080-wide picture, the logo watermark, saving into
// the album and the first frame of a video.
#include <cmath>

#include "api/trend/ATImageModel.h"
#include "api/trend/ATTrendModel.h"
#include "core/KQUtilImageProcessing.h"

#include "core/KQImageResize.h"
#include "core/KQUtilToast.h"
#include "core/XQTagImageModel.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/Path.h"
#include "kit/graphics/PhotoAlbum.h"
#include "kit/graphics/VideoFrame.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace {

// Resource name of the logo that both the shared picture and the watermark draw.
constexpr const char* kShareLogo = "17_share_logo";
constexpr const char* kAlbumName = "Kiv";
// In pixels, because the shared picture is drawn on a context of scale 1.
constexpr double kSharedWidth = 1080;

double screenScale()
{
    return kit::Screen::mainScreen().scale();
}

// The crop of one tagged picture, in bitmap pixels of a picture shown at the screen's scale.
kit::Rect tagCropRect(const kit::Image& image, size_t modelCount)
{
    // cropImage cuts in bitmap pixels while size() is in points, hence the multiplication. The
    // result matches the bitmap only if the picture's own scale equals the screen's.
    double s = screenScale();
    double w = image.size().width * s;
    double h = image.size().height * s;
    // The longer side loses the same amount at both ends. At scale 2 a picture of 300x400 points
    // is 600x800 pixels and gives {0, 100, 600, 600}; one of 400x300 gives {100, 0, 600, 600}.
    if (modelCount >= 2 && w != h) {
        if (h > w)
            return {0, (h - w) / 2, w, w};
        return {(w - h) / 2, 0, h, h};
    }
    // A lone picture keeps its proportions here, less the border on each side: 100x100 points at
    // scale 2 gives {6, 6, 188, 188}.
    return {3 * s, 3 * s, w - 6 * s, h - 6 * s};
}

// One row of equal squares: x positions and the common side.
struct SharedRow {
    std::vector<double> xs;
    double side;
    // Distance from the top of this row to the top of the next: the side plus a thin gap, such as
    // 359.4 + 0.9 = 360.3 for three squares.
    double step;
};

const SharedRow kRowOfOne{{0}, 1080, 1080.9};
const SharedRow kRowOfTwo{{0, 540.45}, 539.6, 540.45};
const SharedRow kRowOfThree{{0, 360.3, 720.6}, 359.4, 360.3};

// The rows below the first picture, which sharedImageLayout places itself, so a count of 5 needs
// four squares (2 + 2) and 6 needs five (2 + 3). Outside 2 to 6 there are no rows, and with seven
// pictures only the first gets a rectangle.
std::vector<SharedRow> sharedRows(size_t count)
{
    switch (count) {
    case 2: return {kRowOfOne};
    case 3: return {kRowOfTwo};
    case 4: return {kRowOfThree};
    case 5: return {kRowOfTwo, kRowOfTwo};
    case 6: return {kRowOfTwo, kRowOfThree};
    default: return {};
    }
}

} // namespace

// --- Snapshots -------------------------------------------------------------------------------------

KQUtil::ImagePtr KQUtil::capture(const std::shared_ptr<kit::View>& view)
{
    if (!view)
        return nullptr;
    return kit::snapshotView(*view, view->isOpaque(), 0);
}

KQUtil::ImagePtr KQUtil::blurImage(const std::shared_ptr<kit::View>& view)
{
    return blurImage(view, kit::Color::fromWhite(0.6, 0.5));
}

KQUtil::ImagePtr KQUtil::blurImage(const std::shared_ptr<kit::View>& view, const kit::Color& tintColor)
{
    auto snapshot = capture(view);
    // Covers a null view, for which capture gives no picture.
    if (!snapshot)
        return nullptr;
    return snapshot->applyBlur(10, tintColor, 1.0, nullptr);
}

// --- Orientation, scaling, rounding, colour, merging, cropping ---------------------------------------

KQUtil::ImagePtr KQUtil::fixOrientation(const ImagePtr& image)
{
    // The same object is handed back, not a copy, and it keeps its own scale; only a turned
    // picture comes out at scale 1.
    if (!image || image->orientation() == kit::ImageOrientation::up)
        return image;
    auto up = image->upright();
    if (!up)
        return nullptr;
    kit::Size size = image->size();
    // Fractions of a point are dropped so that the bitmap has whole pixels: 100.7 x 50.2 becomes
    // 100 x 50.
    kit::Size target{std::trunc(size.width), std::trunc(size.height)};
    // The bitmap is redrawn at one pixel per point of the picture's size.
    if (up->scale() == 1 && up->pixelWidth() == int(target.width) && up->pixelHeight() == int(target.height))
        return up;
    // Detail above one pixel per point is given up here: a turned picture of 300x400 points at
    // scale 3 ends as 300x400 pixels, not 900x1200.
    return up->resized(target, 1);
}

// Width and height are stretched independently, so a size of other proportions distorts the
// picture.
KQUtil::ImagePtr KQUtil::scaleImage(const ImagePtr& image, kit::Size toSize)
{
    if (!image)
        return nullptr;
    kit::ImageContext context(toSize, true, image->scale());
    context.canvas().drawImage(*image, {0, 0, toSize.width, toSize.height});
    return context.takeImage();
}

KQUtil::ImagePtr KQUtil::roundImage(const ImagePtr& image, kit::Size size, const kit::Color&)
{
    if (!image)
        return nullptr;
    // The radius follows the picture's own scale, while the context below is at the screen's
    // scale.
    double radius = (image->scale() == 1 || image->scale() == 3) ? 3 : 1.5;
    // Not opaque, so that the corners cut off by the clip stay transparent.
    kit::ImageContext context(size, false, 0);
    auto& canvas = context.canvas();
    canvas.setAntialias(true);
    kit::Rect rect{0, 0, size.width, size.height};
    // The clip has to be set before the picture is drawn; it does not affect what is already on
    // the canvas.
    canvas.clip(kit::Path::roundedRect(rect, radius));
    canvas.drawImage(*image, rect);
    return context.takeImage();
}

KQUtil::ImagePtr KQUtil::roundImage(const ImagePtr& image, kit::Size size)
{
    // White merely fills the parameter; any colour gives the same result.
    return roundImage(image, size, kit::Color::whiteColor());
}

KQUtil::ImagePtr KQUtil::createImageWithColor(const kit::Color& color, kit::Size size)
{
    return ImageResize::createImageWithColor(color, size);
}

// The background is required because it sets the size; without the upper picture the result is the
// background alone.
KQUtil::ImagePtr KQUtil::mergeImage(const ImagePtr& image, const ImagePtr& backgroundImg)
{
    if (!backgroundImg)
        return nullptr;
    kit::Size size = backgroundImg->size();
    kit::Rect rect{0, 0, size.width, size.height};
    kit::ImageContext context(size, true, 0);
    // Drawn first, since the upper picture fills the same rectangle: the background shows only
    // where that picture is transparent.
    context.canvas().drawImage(*backgroundImg, rect);
    if (image)
        context.canvas().drawImage(*image, rect);
    return context.takeImage();
}

KQUtil::ImagePtr KQUtil::cropImage(const ImagePtr& image, const kit::Rect& frame)
{
    if (!image)
        return nullptr;
    // The bitmap as stored is what is cut, as the platform cuts its bitmap.
    return image->cropped(frame);
}

// --- Tagged pictures -------------------------------------------------------------------------------

std::vector<KQUtil::ImagePtr> KQUtil::genTagImagesWithTrendModel(const ATTrendModel&, kit::Size)
{
    return {};
}

// Models and pictures are paired by index. A model whose picture is absent or whose crop is empty
// is skipped, so the result can be shorter than the input and its indices need not match the
// models.
std::vector<KQUtil::ImagePtr> KQUtil::genTagImagesWithImageModels(const std::vector<ATImageModel>& imageModels,
                                                                  const std::vector<ImagePtr>& images, kit::Size)
{
    std::vector<ImagePtr> crops;
    for (size_t i = 0; i < imageModels.size(); ++i) {
        if (i >= images.size() || !images[i])
            continue;
        // The number of models decides the kind of crop, not the number of pictures present: two
        // models with one picture still give a centred square.
        if (auto crop = cropImage(images[i], tagCropRect(*images[i], imageModels.size())))
            crops.push_back(crop);
    }
    return crops;
}

std::vector<KQUtil::ImagePtr> KQUtil::genTagImagesWithTagImageModels(
    const std::vector<std::shared_ptr<XQTagImageModel>>& tagImageModels, kit::Size)
{
    std::vector<ImagePtr> crops;
    for (const auto& model : tagImageModels) {
        if (!model || !model->image)
            continue;
        // As above, the count includes the models that were skipped.
        if (auto crop = cropImage(model->image, tagCropRect(*model->image, tagImageModels.size())))
            crops.push_back(crop);
    }
    return crops;
}

// --- The shared picture ----------------------------------------------------------------------------

KQUtil::SharedImageLayout KQUtil::sharedImageLayout(const std::vector<ImagePtr>& tagImages)
{
    SharedImageLayout layout;
    // The empty list of rectangles is what genSharedImageWithTagImages takes as nothing to draw.
    if (tagImages.empty())
        return layout;
    double firstHeight = kSharedWidth;
    // A lone picture keeps its proportions: 600x800 gives a height of 1440. With company, the
    // first one is drawn into a 1080 square.
    if (tagImages.size() == 1) {
        kit::Size size = tagImages.front() ? tagImages.front()->size() : kit::Size{};
        // A null picture or one without width gets height 0; the canvas height then becomes 0.9 -
        // 1.9 = -1, and genSharedImageWithTagImages returns none.
        firstHeight = size.width > 0 ? kSharedWidth * size.height / size.width : 0;
    }
    layout.rects.push_back({0, 0, kSharedWidth, firstHeight});
    double y = firstHeight + 0.9;
    for (const auto& row : sharedRows(tagImages.size())) {
        for (double x : row.xs)
            layout.rects.push_back({x, y, row.side, row.side});
        y += row.step;
    }
    // y already includes the gap after the last row, so 1.9 takes off that gap and about one pixel
    // more. For three pictures y is 1080.9 + 540.45 = 1621.35 and the canvas is 1619.45 high.
    layout.canvas = {kSharedWidth, y - 1.9};
    return layout;
}

KQUtil::ImagePtr KQUtil::genSharedImageWithTagImages(const std::vector<ImagePtr>& tagImages, const ImagePtr&,
                                                     const std::string&)
{
    auto layout = sharedImageLayout(tagImages);
    if (layout.rects.empty() || layout.canvas.height <= 0)
        return nullptr;
    kit::ImageContext context(layout.canvas, false, 1);
    auto& canvas = context.canvas();
    canvas.setAntialias(true);
    // The black stays visible in the gaps between pictures and in the place of a null picture.
    canvas.fillRect({0, 0, layout.canvas.width, layout.canvas.height}, kit::Color::blackColor());
    // Bounded by the rectangles, which never outnumber the pictures; beyond six pictures there are
    // fewer.
    for (size_t i = 0; i < layout.rects.size(); ++i)
        if (tagImages[i])
            canvas.drawImage(*tagImages[i], layout.rects[i]);
    // Drawn last, so that the logo lies over the first picture.
    canvas.drawImage(*kit::Image::named(kShareLogo), kSharedLogoRect);
    return context.takeImage();
}

// --- Watermark and album ---------------------------------------------------------------------------

KQUtil::ImagePtr KQUtil::printWatermarkOnImage(const ImagePtr& image, kit::Size toSize, const kit::Rect& withLocation)
{
    if (!image)
        return nullptr;
    kit::ImageContext context(toSize, false, 0);
    context.canvas().drawImage(*image, {0, 0, toSize.width, toSize.height});
    context.canvas().drawImage(*kit::Image::named(kShareLogo), withLocation);
    return context.takeImage();
}

KQUtil::ImagePtr KQUtil::printWatermarkOnImage(const ImagePtr& image, const kit::Rect& withLocation)
{
    if (!image)
        return nullptr;
    return printWatermarkOnImage(image, image->size(), withLocation);
}

kit::Rect KQUtil::watermarkLocation(kit::Size imageSize)
{
    double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    // Picture points per screen point, so the logo takes the same share of the width at any
    // picture size. A 750-wide picture on a 375-wide screen has k = 2 and the logo at {674, 24,
    // 52, 52}. Without a screen width the plain sizes are used.
    double k = screenWidth > 0 ? imageSize.width / screenWidth : 1;
    return {imageSize.width - 12 * k - 26 * k, 12 * k, 26 * k, 26 * k};
}

KQUtil::ImagePtr KQUtil::printWatermarkOnImage(const ImagePtr& image)
{
    if (!image)
        return nullptr;
    return printWatermarkOnImage(image, watermarkLocation(image->size()));
}

void KQUtil::saveImageToLocal(const ImagePtr& image, bool needHint)
{
    auto marked = printWatermarkOnImage(image);
    kit::PhotoAlbum::saveImage(marked, kAlbumName,
                               [needHint](std::optional<std::string>, std::optional<kit::PhotoAlbumError> error) {
                                   if (!needHint)
                                       return;
                                   // The key window is looked up when the save ends, so the toast
                                   // appears over whichever window is key by then.
                                   showText(error ? "保存失败" : "保存成功", kit::Window::keyWindow());
                               });
}

KQUtil::ImagePtr KQUtil::videoPreViewImage(const std::string& url)
{
    return kit::videoFirstFrame(url);
}
