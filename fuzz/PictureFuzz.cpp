// Pictures whose bytes come from outside (downloads, the cache, picked photos): any bytes decode to
// a picture within the decoder's own size limit, or to nothing.
#include "fuzz/FuzzSupport.h"
#include "kit/graphics/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto image = kit::Image::decode(fuzz::textOf(data, size), 2);
    if (!image)
        return 0;
    auto points = image->size();
    fuzz::require(points.width > 0 && points.height > 0, "a decoded picture has pixels");
    fuzz::require(points.width * points.height * 4 <= 64.0 * 1024 * 1024,
                  "a decoded picture stays within the pixel limit");
    return 0;
}
