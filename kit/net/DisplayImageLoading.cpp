/*
 * Completes image loads with a reduced copy in place of the full picture. Both public loaders go
 * through loadReduced and differ only in the memory key and in how the target box is found. A
 * memory hit ends there; otherwise control passes from the loader's callback to the picture work
 * queue, which reduces and stores the copy, and then to the main thread for the completion. The
 * key must describe everything the reduction depends on, or one view would get a copy made for
 * another.
 */
#include "kit/net/DisplayImageLoading.h"

#include <cmath>
#include <functional>

#include "kit/base/Dispatch.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"

namespace kit::net {

// A 100.5 by 50 box with aspectFit adds "#display/10050x5000/fit" to the key.
std::string keyForDisplay(const std::string& key, const DisplayBox& box)
{
    const char* fit = box.fit == DisplayBox::Fit::stretch     ? "stretch"
                      : box.fit == DisplayBox::Fit::aspectFit ? "fit"
                                                              : "fill";
    // Hundredths of a pixel: views laid out at fractions of a point keep apart.
    auto hundredths = [](double v) {
        // llround has no defined result for NaN or infinity, so those count as 0.
        return integerText(std::isfinite(v) ? static_cast<int64_t>(std::llround(v * 100)) : 0);
    };
    return key + "#display/" + hundredths(box.width) + "x" + hundredths(box.height) + "/" + fit;
}

namespace {

// The box a picture is reduced for, known once it is decoded. Any thread.
using BoxFor = std::function<DisplayBox(const Image&)>;

// A copy kept under `key` completes at once; otherwise the loader's load without the full picture in
// memory, then the reduction for boxFor(picture) off the main thread, kept under `key`.
void loadReduced(ImageLoader& loader, const std::string& url, const std::string& key, BoxFor boxFor, unsigned options,
                 ProgressHandler progress, ImageLoader::Completion completion)
{
    // The callbacks below capture this pointer, so they do not use the `loader` reference after
    // this function has returned.
    auto cache = loader.imageCachePointer();
    // With refreshCached a kept copy must not answer, since the caller wants the picture loaded
    // again. An empty address also goes on to the loader, which then decides the outcome.
    if (!url.empty() && !(options & ImageLoader::refreshCached)) {
        if (auto image = cache->imageFromMemory(key)) {
            if (completion)
                completion(image, std::nullopt, ImageCacheType::memory, true, url);
            return;
        }
    }
    loader.loadImage(url, options | ImageLoader::keepOutOfMemory, std::move(progress),
                     [cache, key, boxFor = std::move(boxFor), completion = std::move(completion)](
                         std::shared_ptr<Image> image, const std::optional<Error>& error, ImageCacheType type,
                         bool finished, const std::string& url) {
                         // Without a picture, or with an error, there is nothing to reduce: the
                         // loader's result is passed on unchanged, directly from its callback, and
                         // nothing is stored.
                         if (!image || error) {
                             if (completion)
                                 completion(image, error, type, finished, url);
                             return;
                         }
                         // Everything is captured by value because this callback returns before
                         // the work runs.
                         pictureWork().async([cache, key, boxFor, completion, image, type, finished, url] {
                             auto reduced = reducedForDisplay(*image, boxFor(*image));
                             // Stored before the completion is queued, so a load of the same key
                             // started from that completion can already find the copy.
                             cache->storeInMemory(reduced, key);
                             // `type` still tells where the loader got the full picture, not that
                             // the reduced copy is now in memory.
                             dispatch::main([completion, reduced, type, finished, url] {
                                 if (completion)
                                     completion(reduced, std::nullopt, type, finished, url);
                             });
                         });
                     });
}

} // namespace

void loadImageForDisplay(ImageLoader& loader, const std::string& url, const DisplayBox& box, unsigned options,
                         ProgressHandler progress, ImageLoader::Completion completion)
{
    loadReduced(
        loader, url, keyForDisplay(url, box), [box](const Image&) { return box; }, options, std::move(progress),
        std::move(completion));
}

// Only the scale joins the key, as the box follows from the picture itself: scale 2 adds
// "#ownsize/200".
std::string keyForOwnSize(const std::string& key, double scale)
{
    const auto hundredths = integerText(std::isfinite(scale) ? static_cast<int64_t>(std::llround(scale * 100)) : 0);
    return key + "#ownsize/" + hundredths;
}

void loadImageAtOwnSize(ImageLoader& loader, const std::string& url, double scale, unsigned options,
                        ProgressHandler progress, ImageLoader::Completion completion)
{
    loadReduced(
        loader, url, keyForOwnSize(url, scale),
        [scale](const Image& image) {
            // The size is known only after decoding, hence a function and not a fixed box. A
            // picture of 40 by 20 points at scale 2 gets a box of 80 by 40 pixels; having the
            // picture's own proportions, it is not distorted by stretch.
            const Size size = image.size();
            return DisplayBox{size.width * scale, size.height * scale, DisplayBox::Fit::stretch};
        },
        options, std::move(progress), std::move(completion));
}

} // namespace kit::net
