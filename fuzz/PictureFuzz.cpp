// Pictures whose bytes come from outside (downloads, the cache, picked photos): any bytes decode to
// a picture within the decoder's own size limit, or to nothing.
//
// Each input costs the decode of the picture it declares: within the decoder's limit (64 M pixels)
// a few bytes can ask for seconds of work and gigabytes, which would leave the fuzzer nowhere. So
// the harness reads the declared size first (the header only) and takes pictures up to 64 K pixels;
// the limit itself is checked by the graphics tests with real pictures over it.
#include <algorithm>

#include <glib.h>
#include <vips/vips.h>

#include "fuzz/FuzzSupport.h"
#include "kit/base/Log.h"
#include "kit/graphics/Image.h"

namespace {

// (every pixel then goes through the instrumented conversion: 256 x 256 pixels, all frames counted)
constexpr double kFuzzedPixels = 256.0 * 256.0;

void quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // (libvips starts with the first picture; its warnings and ours would be most of the run's work)
    (void)kit::Image::decode(kit::Image::blank(1, 1)->jpegData(0.5));
    kit::log::setLevel(kit::log::Level::error);
    g_log_set_default_handler(quiet, nullptr);
    g_log_set_handler("VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK), quiet, nullptr);
    // One thread per decode and no cache of operations: a picture of 64 K pixels is not worth
    // handing to worker threads, and each input starts from the same state.
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 256 * 1024)
        return 0;
    if (VipsImage* header = vips_image_new_from_buffer(data, size, "", nullptr)) {
        const double pixels = double(vips_image_get_width(header)) * vips_image_get_height(header) *
                              std::max(1, vips_image_get_n_pages(header));
        g_object_unref(header);
        if (pixels > kFuzzedPixels)
            return 0;
    }
    vips_error_clear();
    auto image = kit::Image::decode(fuzz::textOf(data, size), 2);
    if (!image)
        return 0;
    auto points = image->size();
    fuzz::require(points.width > 0 && points.height > 0, "a decoded picture has pixels");
    fuzz::require(points.width * points.height * 4 <= 64.0 * 1024 * 1024,
                  "a decoded picture stays within the pixel limit");
    return 0;
}
