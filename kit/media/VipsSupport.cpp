/*
 * Brings libvips pictures into the kit's pixel format and translates between EXIF orientation
 * numbers and the kit's orientations. A picture passes through fixed steps, to sRGB, to 8 bits and
 * to four bands, before its bytes are read and alpha is multiplied in. imageFromVips does not
 * start libvips itself, so ensureVips has to have succeeded first.
 */
#include "kit/media/VipsSupport.h"

#include <mutex>

namespace kit::media {

bool ensureVips()
{
    // Concurrent first callers wait here until the start has finished, and a failed start is
    // remembered, not tried again.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = VIPS_INIT("kit") == 0;
        // A maximum of 0 turns off libvips' cache of recent operations, so it does not keep
        // earlier results alive.
        if (ok)
            vips_cache_set_max(0);
    });
    return ok;
}

ImagePtr imageFromVips(vips::VImage image)
{
    try {
        if (image.interpretation() != VIPS_INTERPRETATION_sRGB || image.format() != VIPS_FORMAT_UCHAR)
            image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        if (image.format() != VIPS_FORMAT_UCHAR)
            image = image.cast(VIPS_FORMAT_UCHAR);
        if (image.bands() == 1)
            image = image.bandjoin({image, image});
        // Grey with alpha: the grey band is repeated for red, green and blue, and the second band
        // stays last as alpha.
        if (image.bands() == 2)
            image = image.extract_band(0).bandjoin(
                {image.extract_band(0), image.extract_band(0), image.extract_band(1)});
        if (image.bands() == 3)
            image = image.bandjoin_const({255});
        else if (image.bands() > 4)
            image = image.extract_band(0, kit::vipsOption()->set("n", 4));
        int w = image.width(), h = image.height();
        size_t size = 0;
        auto* rgba = static_cast<unsigned char*>(image.write_to_memory(&size));
        // The loop below reads four bytes per pixel, so any other buffer size is refused. g_free
        // accepts null.
        if (!rgba || size != size_t(w) * h * 4) {
            g_free(rgba);
            return nullptr;
        }
        std::vector<uint32_t> pixels(size_t(w) * h);
        for (size_t i = 0; i < pixels.size(); ++i) {
            const unsigned char* p = rgba + i * 4;
            unsigned a = p[3];
            // Multiplies a colour by alpha, rounding to nearest: 200 at alpha 128 gives (25600 +
            // 127) / 255 = 100.
            auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
            pixels[i] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
        g_free(rgba);
        return Image::fromPixels(w, h, std::move(pixels), 1);
    } catch (const vips::VError&) {
        vips_error_clear();
        return nullptr;
    }
}

ImageOrientation orientationFromExif(int exif)
{
    switch (exif) {
    case 2: return ImageOrientation::upMirrored;
    case 3: return ImageOrientation::down;
    case 4: return ImageOrientation::downMirrored;
    case 5: return ImageOrientation::leftMirrored;
    case 6: return ImageOrientation::right;
    case 7: return ImageOrientation::rightMirrored;
    case 8: return ImageOrientation::left;
    default: return ImageOrientation::up;
    }
}

// The inverse of orientationFromExif for 1 to 8; other numbers read as up and so come back as 1.
int exifFromOrientation(ImageOrientation orientation)
{
    switch (orientation) {
    case ImageOrientation::up: return 1;
    case ImageOrientation::upMirrored: return 2;
    case ImageOrientation::down: return 3;
    case ImageOrientation::downMirrored: return 4;
    case ImageOrientation::leftMirrored: return 5;
    case ImageOrientation::right: return 6;
    case ImageOrientation::rightMirrored: return 7;
    case ImageOrientation::left: return 8;
    }
    return 1;
}

} // namespace kit::media
