#pragma once

// Shared plumbing of kit/graphics for its .cpp files only: Pango contexts, libvips start-up and
// the module's log line. Never included from a public header.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"

namespace kit::graphics_detail {

// The calling thread's Pango context for measuring: 1 unit = 1 point, no hinting (so that
// measured and drawn extents agree at every scale), Chinese (simplified) as the default language.
PangoContext* measuringContext();
// Gives a context made for drawing the same options as the measuring one.
void configureContext(PangoContext* context);

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;
FontDescriptionPtr fontDescription(const Font& font);

struct GObjectDeleter {
    void operator()(void* object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <class T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

// A premultiplied colour step back over its alpha, rounded (0 for a transparent pixel).
inline unsigned unpremultiplied(unsigned c, unsigned a)
{
    return a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a);
}

// A JPEG file of a picture at quality 1-100 (upright pixels as stored): an opaque one straight from
// its pixel words, one with translucent pixels flattened on black first as libvips' flatten does
// (each colour times its alpha over 255, cut to a whole step), so the bytes are those libvips' saver
// writes for the flattened picture. False, and `out` untouched, when the encoder fails.
bool encodeJpeg(const Image& image, int quality, std::string& out);
// encodeJpeg with the encoder's buffer held to `limit` bytes: false, and `out` untouched, for a
// picture whose file does not fit with a byte to spare (libjpeg asks for room as soon as the buffer
// is full).
bool encodeJpegWithin(const Image& image, int quality, size_t limit, std::string& out);

// A Cairo surface over an image's pixels (read only); the caller destroys it.
cairo_surface_t* createSurface(const Image& image);
// Blurs 8-bit samples (one byte per pixel at `data`, rows `stride` apart) with three box passes
// that approximate a Gaussian of standard deviation `sigma` pixels.
void boxBlurAlpha(unsigned char* data, int width, int height, int stride, double sigma);
// Three passes of a box `box` pixels wide (odd) over one channel of interleaved samples: pixels
// `pixelStep` bytes apart, rows `stride` bytes apart.
void boxBlur(unsigned char* data, int width, int height, int pixelStep, int stride, int box);

// The folders named pictures are looked up in, in search order: those added with
// Image::addAssetFolder, the source tree's assets/images, then "assets/images" next to the
// executable and one folder above it (those that do not exist included).
std::vector<std::string> assetFolders();

// Starts libvips once per process, from any thread. False when it could not start.
bool ensureVips();

// One line on stderr, prefixed with the module name.
void logLine(const std::string& message);

} // namespace kit::graphics_detail
