#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

// Pictures: premultiplied ARGB32 pixels (Cairo's layout: one native-endian 32-bit word per pixel,
// alpha in the top byte), a scale (pixels per point), an orientation, and optionally cap insets
// (a resizable image), animation frames, or a template rendering mode. Images are immutable once
// made, so they can be made on any thread and shared between threads.
namespace kit {

class Image;
using ImagePtr = std::shared_ptr<Image>;

// The platform's orientation codes, in its order.
enum class ImageOrientation { up, down, left, right, upMirrored, downMirrored, leftMirrored, rightMirrored };

enum class ImageResizingMode { tile, stretch };

enum class ImageRenderingMode { automatic, alwaysOriginal, alwaysTemplate };

class Image final {
public:
    // --- Making --------------------------------------------------------------------------------

    // Pixels of `pixelWidth` x `pixelHeight`, premultiplied ARGB32, rows without padding. A pixel
    // vector of the wrong size gives nullptr.
    static ImagePtr fromPixels(int pixelWidth, int pixelHeight, std::vector<uint32_t> pixels, double scale = 1);
    // A transparent (all zero) image.
    static ImagePtr blank(int pixelWidth, int pixelHeight, double scale = 1);
    // A picture of `size` points filled with the colour; 1 x 1 at scale 1 by default.
    static ImagePtr withColor(const Color& color, Size size = {1, 1}, double scale = 1);

    // Decodes PNG, JPEG (EXIF orientation applied: the result is upright), GIF and WebP (every frame
    // with its delay) from memory. nullptr for data that is not a picture. Any thread.
    static ImagePtr decode(std::string_view data, double scale = 1);
    // Reads and decodes a file; a name ending in @2x or @3x (before the extension) sets the scale.
    static ImagePtr fromFile(const std::string& path);
    // An animated image from frames of equal size, shown for `duration` seconds in all.
    static ImagePtr animated(std::vector<ImagePtr> frames, double duration);

    // A named picture of the application: assets/images/NAME@2x.png (or @3x, or NAME.png, or
    // another extension given in the name) looked up in the source tree's assets folder, then in
    // "assets/images" next to the executable and one folder above it. Names are relative
    // ("group.bundle/gif_flag" is fine; ".." and absolute names are refused). A picture that cannot
    // be found gives a generated placeholder (magenta with a cross) and one log line per name,
    // never nullptr for a non-empty name. Results are cached by name. Any thread.
    static ImagePtr named(std::string_view name);
    // Whether the named picture exists (without making a placeholder), for callers that answer
    // "none" for a missing picture.
    static bool assetExists(std::string_view name);
    // The named picture, or nullptr when it does not exist.
    static ImagePtr namedIfExists(std::string_view name);
    // Extra folders to search first (tests, a packaged program). Thread-safe.
    static void addAssetFolder(const std::string& folder);
    // The scale preferred when both @2x and @3x exist (the screen's scale); 2 by default.
    static void setPreferredAssetScale(int scale);
    static void clearNamedCache();
    // Lets go of the named pictures nothing but the cache holds (a memory warning): each is made
    // again from its recipe or file, the same pixels, when next asked for. A picture still in use
    // (its pixels or frames held anywhere) stays, so a name keeps giving the one picture while
    // anything shows it and no second copy of its pixels is made. Answers how many went. Any thread.
    static size_t releaseUnusedNamed();
    // The same for the pictures of these names only (a screen that is gone lets go of its own).
    static size_t releaseUnusedNamed(const std::vector<std::string>& names);
    // Whether this picture is the placeholder of a missing asset.
    bool isPlaceholder() const { return placeholder_; }

    // --- Reading -------------------------------------------------------------------------------

    // Size in points: pixels / scale, with width and height swapped for the left/right orientations.
    Size size() const;
    double scale() const { return scale_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    ImageOrientation orientation() const { return orientation_; }
    // Premultiplied ARGB32 pixels, row after row, width() words a row.
    const uint32_t* pixels() const { return pixels_->data(); }
    const std::vector<uint32_t>& pixelVector() const { return *pixels_; }
    // The straight colour of a pixel; clear outside the bitmap.
    Color pixelColor(int x, int y) const;
    bool hasAlpha() const;

    // Animation: the frames (empty for a still picture), their delays in seconds and the total.
    const std::vector<ImagePtr>& frames() const { return frames_; }
    const std::vector<double>& frameDelays() const { return delays_; }
    double duration() const { return duration_; }
    bool isAnimated() const { return frames_.size() > 1; }

    // Resizable images (9-patch): cap insets in points.
    bool isResizable() const { return capInsets_ != EdgeInsets(); }
    const EdgeInsets& capInsets() const { return capInsets_; }
    ImageResizingMode resizingMode() const { return resizingMode_; }
    ImageRenderingMode renderingMode() const { return renderingMode_; }

    // --- Variants (new images sharing the pixels) ------------------------------------------------

    ImagePtr resizable(const EdgeInsets& capInsets, ImageResizingMode mode = ImageResizingMode::tile) const;
    ImagePtr withRenderingMode(ImageRenderingMode mode) const;
    ImagePtr withScale(double scale) const;
    ImagePtr withOrientation(ImageOrientation orientation) const;

    // --- Encoding ------------------------------------------------------------------------------

    // Encoded as shown (a turned picture is written upright).
    // JPEG at a quality from 0 to 1 (transparent areas become black); empty on failure.
    std::string jpegData(double quality) const;
    std::string pngData() const;
    bool writePNG(const std::string& path) const;

    // --- Processing (new images; any thread) -----------------------------------------------------

    // The pixels turned as the orientation says, orientation up.
    ImagePtr upright() const;
    // Scaled to `size` points at `scale` (0: this image's scale).
    ImagePtr resized(Size size, double scale = 0) const;
    // The part inside a rectangle in pixels (clipped to the bitmap), at scale 1; nullptr when the
    // rectangle misses the bitmap.
    ImagePtr cropped(const Rect& pixelRect) const;
    // Turned by a multiple of 90 degrees clockwise (other angles are rounded to one).
    ImagePtr rotated(int degreesClockwise) const;
    ImagePtr flipped(bool horizontally, bool vertically) const;
    // Corners clipped to a radius in points.
    ImagePtr withRoundedCorners(double radius) const;
    // The shape of the picture filled with the colour (template rendering).
    ImagePtr tinted(const Color& color) const;

    // The platform's image-effects blur: blur radius in points, then saturation (1: unchanged), then
    // the tint colour drawn over; the mask limits the blurred area (the original shows elsewhere).
    ImagePtr applyBlur(double radius, std::optional<Color> tintColor, double saturationDeltaFactor,
                       const Image* maskImage = nullptr) const;
    ImagePtr applyLightEffect() const;
    ImagePtr applyExtraLightEffect() const;
    ImagePtr applyDarkEffect() const;
    ImagePtr applyTintEffect(const Color& tint) const;

    Image(int width, int height, std::shared_ptr<const std::vector<uint32_t>> pixels, double scale);

private:
    // Every name when `names` is null.
    static size_t releaseUnusedNamedOf(const std::vector<std::string>* names);
    friend class ImageContext;

    int width_ = 0;
    int height_ = 0;
    double scale_ = 1;
    std::shared_ptr<const std::vector<uint32_t>> pixels_;
    ImageOrientation orientation_ = ImageOrientation::up;
    EdgeInsets capInsets_;
    ImageResizingMode resizingMode_ = ImageResizingMode::tile;
    ImageRenderingMode renderingMode_ = ImageRenderingMode::automatic;
    std::vector<ImagePtr> frames_;
    std::vector<double> delays_;
    double duration_ = 0;
    bool placeholder_ = false;
};

} // namespace kit
