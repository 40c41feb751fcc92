#include "kit/net/DisplayImageLoading.h"

#include <cmath>

#include "kit/base/Dispatch.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"

namespace kit::net {

std::string keyForDisplay(const std::string& key, const DisplayBox& box)
{
    const char* fit = box.fit == DisplayBox::Fit::stretch     ? "stretch"
                      : box.fit == DisplayBox::Fit::aspectFit ? "fit"
                                                              : "fill";
    // Hundredths of a pixel: views laid out at fractions of a point keep apart.
    auto hundredths = [](double v) {
        return integerText(std::isfinite(v) ? static_cast<int64_t>(std::llround(v * 100)) : 0);
    };
    return key + "#display/" + hundredths(box.width) + "x" + hundredths(box.height) + "/" + fit;
}

void loadImageForDisplay(ImageLoader& loader, const std::string& url, const DisplayBox& box, unsigned options,
                         ProgressHandler progress, ImageLoader::Completion completion)
{
    auto cache = loader.imageCachePointer();
    const std::string key = keyForDisplay(url, box);
    if (!url.empty() && !(options & ImageLoader::refreshCached)) {
        if (auto image = cache->imageFromMemory(key)) {
            if (completion)
                completion(image, std::nullopt, ImageCacheType::memory, true, url);
            return;
        }
    }
    loader.loadImage(url, options | ImageLoader::keepOutOfMemory, std::move(progress),
                     [cache, key, box, completion = std::move(completion)](
                         std::shared_ptr<Image> image, const std::optional<Error>& error, ImageCacheType type,
                         bool finished, const std::string& url) {
                         if (!image || error) {
                             if (completion)
                                 completion(image, error, type, finished, url);
                             return;
                         }
                         pictureWork().async([cache, key, box, completion, image, type, finished, url] {
                             auto reduced = reducedForDisplay(*image, box);
                             cache->storeInMemory(reduced, key);
                             dispatch::main([completion, reduced, type, finished, url] {
                                 if (completion)
                                     completion(reduced, std::nullopt, type, finished, url);
                             });
                         });
                     });
}

} // namespace kit::net
