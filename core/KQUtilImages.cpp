// KQUtil: object-storage picture addresses, the image loading of list cells and small picture helpers.
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>

#include "api/trend/ATImageModel.h"
#include "api/users/ATUsersModel.h"
#include "api/AppSettings.h"
#include "core/ImageViewUrl.h"
#include "core/KQUserManager.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilText.h"
#include "core/XQTheme.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Crypto.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Numbers.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/graphics/ImageReduction.h"
#include "kit/net/DisplayImageLoading.h"
#include "kit/ui/ImageDisplay.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace {

// Points to pixels of the main screen, truncated toward zero. Sizes come from answers, so a size
// past the range of int is held at its limit.
int pixels(double points)
{
    return kit::clampedInteger<int>(points * kit::Screen::mainScreen().scale());
}

std::string number(int value)
{
    return kit::integerText(static_cast<int64_t>(value));
}

// Everything that may stand in an address stays; "|", spaces, quotes and non-ASCII are escaped.
constexpr std::string_view kAddressAllowed = "!#$&'()*+,-./:;=?@[]_~";

std::string videoFrameSuffix(const std::string& url, kit::Size size)
{
    return url + "?vframe/jpg/offset/0|imageView/1/w/" + number(pixels(size.width)) + "/h/" +
           number(pixels(size.height));
}

kit::ContentMode contentModeForCode(int code)
{
    switch (code) {
    case 1: return kit::ContentMode::scaleAspectFit;
    case 2: return kit::ContentMode::scaleAspectFill;
    default: return kit::ContentMode::scaleToFill;
    }
}

std::string sixDecimals(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

} // namespace

std::string KQUtil::matchUrl(const std::string& url, kit::Size toSize)
{
    return matchUrl(url, toSize, true, false);
}

std::string KQUtil::matchUrl(const std::string& url, kit::Size toSize, bool didCrop, bool mogr2DidCrop)
{
    // Storage addresses come over http and https alike; a cropped https address must get the
    // thumbnail suffix too, or the resize suffix would start a second query.
    static const auto cropPattern = kit::Regex::compile(
        R"(https?://.*?\.(jpg|png)\?imageMogr2/crop/\!(\d+)x(\d+)a(\d+)a(\d+))", kit::Regex::dotAll);
    std::string w = number(pixels(toSize.width));
    std::string h = number(pixels(toSize.height));
    if (cropPattern && cropPattern->search(url))
        return url + "/thumbnail/" + w + "x" + h + (mogr2DidCrop ? "" : "!");
    return url + (didCrop ? "?imageView/1/w/" : "?imageView/2/w/") + w + "/h/" + h;
}

std::string KQUtil::videoPreviewUrl(const std::string& url, kit::Size toSize)
{
    return kit::percentEscape(videoFrameSuffix(url, toSize), kAddressAllowed);
}

std::string KQUtil::videoCoverUrl(const std::string& url, kit::Size toSize)
{
    std::string watermark = AppSettings::shared().value("videoWatermarkUrl");
    std::string text = videoFrameSuffix(url, toSize) + "|watermark/1/image/" + kit::base64Encode(watermark) +
                       "/gravity/Center/dx/0/dy/0/ws/.343";
    return kit::percentEscape(text, kAddressAllowed);
}

std::string KQUtil::replyImageFileNameWithImage(const kit::Image& image, uint64_t dataSize)
{
    auto user = KQUserManager::sharedInstance().loginUser();
    std::string userId = user ? user->userId : std::string("(null)");
    auto size = image.size();
    auto w = kit::clampedInteger<int>(size.width * image.scale());
    auto h = kit::clampedInteger<int>(size.height * image.scale());
    return userId + kit::unsignedText(dataSize) + genUniqueId() + "w" + number(w) + "h" + number(h) + ".png";
}

std::string KQUtil::groupsIconUrlText(const ATUsersModel& user, float width)
{
    if (user.group.empty())
        return {};
    int w = kit::clampedInteger<int>(width);
    int px = pixels(width);
    return user.group.front().logo + number(w) + "_" + number(px) + "_" + number(px) + ".png";
}

void KQUtil::groupsIconUrl(const ATUsersModel& user, float width, const std::shared_ptr<kit::ImageView>& imageView)
{
    if (!imageView || user.group.empty())
        return;
    std::string url = groupsIconUrlText(user, width);
    setImageViewUrl(*imageView, url);
    std::weak_ptr<kit::ImageView> weakView = imageView;
    kit::net::ImageLoader::shared().loadImage(url, kit::net::ImageLoader::none, nullptr,
                                              [weakView, url](std::shared_ptr<kit::Image> image,
                                                              const std::optional<kit::Error>&,
                                                              kit::net::ImageCacheType, bool, const std::string&) {
                                                  auto view = weakView.lock();
                                                  if (!view || !image || imageViewUrl(*view) != url)
                                                      return;
                                                  view->setImage(image);
                                              });
}

std::string KQUtil::processedImageKey(const std::string& url, const ImageLoadOptions& options)
{
    return url + "_" + sixDecimals(static_cast<float>(options.scaleSize.width)) + "_" +
           sixDecimals(static_cast<float>(options.scaleSize.height)) + "_" + (options.round ? "1" : "0") + "_" +
           (options.opque ? "1" : "0") + "_" + sixDecimals(options.color.red);
}

void KQUtil::loadImage(const std::shared_ptr<kit::ImageView>& imageView, const std::string& url)
{
    if (!imageView)
        return;
    ImageLoadOptions options;
    options.defaultImage = createImageWithColor(XQTheme::line);
    options.scaleSize = imageView->frame().size;
    loadImage(imageView, url, options);
}

void KQUtil::loadImage(const std::shared_ptr<kit::ImageView>& imageView, const std::string& url,
                       std::shared_ptr<kit::Image> defaultImage)
{
    if (!imageView)
        return;
    ImageLoadOptions options;
    options.defaultImage = std::move(defaultImage);
    options.scaleSize = imageView->frame().size;
    loadImage(imageView, url, options);
}

void KQUtil::loadImage(const std::shared_ptr<kit::ImageView>& imageView, const std::string& url,
                       std::shared_ptr<kit::Image> defaultImage, kit::Size scaleSize)
{
    ImageLoadOptions options;
    options.defaultImage = std::move(defaultImage);
    options.scaleSize = scaleSize;
    options.placeHolderContentMode = 1;
    loadImage(imageView, url, options);
}

namespace {

void reloadPicture(kit::ImageView& view, const std::string& url, const KQUtil::ImageLoadOptions& options);

// The content mode a view draws its pictures in, kept while a load shows the placeholder in the
// placeholder's mode: a view asked again before its picture came (a cell filled twice) still shows
// the picture in its own mode, not in the placeholder's, whichever load ends last.
struct OwnMode {
    std::weak_ptr<const kit::View> view;
    kit::ContentMode own;
    kit::ContentMode placeholder;
};
std::map<const kit::View*, OwnMode>& ownModes()
{
    static std::map<const kit::View*, OwnMode> modes; // main thread
    return modes;
}

// The mode `view` draws its picture in: its own, or the one kept while a load shows the placeholder.
kit::ContentMode ownContentMode(const kit::ImageView& view)
{
    auto& modes = ownModes();
    auto it = modes.find(&view);
    if (it == modes.end())
        return view.contentMode();
    if (it->second.view.expired() || view.contentMode() != it->second.placeholder) {
        modes.erase(it); // a view that went, or one given a mode of its own since
        return view.contentMode();
    }
    return it->second.own;
}

// Puts the placeholder's mode on `view` while its picture comes, keeping the view's own.
void showPlaceholderMode(kit::ImageView& view, kit::ContentMode own, kit::ContentMode placeholder)
{
    auto& modes = ownModes();
    if (modes.size() > 256) {
        for (auto it = modes.begin(); it != modes.end();)
            it = it->second.view.expired() ? modes.erase(it) : std::next(it);
    }
    view.setContentMode(placeholder);
    if (own == placeholder)
        modes.erase(&view);
    else
        modes[&view] = OwnMode{view.weak_from_this(), own, placeholder};
}

// Shows the picture's mode again on `view`: the placeholder is gone.
void showOwnMode(kit::ImageView& view, kit::ContentMode own)
{
    ownModes().erase(&view);
    view.setContentMode(own);
}

// Shows a loaded picture in the view as one the view may let go when it leaves the window (a cell
// put in the reuse pool, a page no longer shown) and get back when shown again
// (kit::ImageView::setReloadableImage).
void showLoaded(kit::ImageView& view, std::shared_ptr<kit::Image> picture, const std::string& url,
                const KQUtil::ImageLoadOptions& options)
{
    view.setReloadableImage(std::move(picture),
                            [url, options](kit::ImageView& shown) { reloadPicture(shown, url, options); });
}

// Once the view knows the pixels it draws `picture` (the processed picture, whole) into, a copy
// reduced to them is made off the main thread, kept in the memory tier under that box's key and put
// in the picture's place (the same pixels on screen), as a load for a view with a box does. A view
// without a box yet is asked again after each layout pass that lays it out while it still shows
// the picture (kit::ImageView::whenLaidOut): one not laid out yet gets its copy then. One that
// never has a box (turned or scaled above it, a content mode that does not scale) keeps showing the
// whole picture it holds; the memory tier keeps nothing of it (the disk tier has its bytes).
// `line` is the account's line the picture was noted under when shown whole (kit::noteShownWhole),
// empty before.
void reduceWhenSized(const std::shared_ptr<kit::ImageView>& view, const std::string& url, const std::string& key,
                     const std::shared_ptr<kit::Image>& picture, const KQUtil::ImageLoadOptions& options,
                     const std::shared_ptr<kit::net::ImageCache>& cache, std::string line)
{
    if (kit::isReducedForDisplay(*picture))
        return;
    auto box = kit::displayBoxOf(*view);
    if (!box) {
        if (line.empty())
            line = kit::noteShownWhole(*view);
        // The picture is the view's to hold: the hook neither keeps it nor stands for another.
        std::weak_ptr<kit::Image> weakPicture = picture;
        view->whenLaidOut([url, key, weakPicture, options, cache, line](kit::ImageView& laidOut) {
            auto picture = weakPicture.lock();
            if (!picture || imageViewUrl(laidOut) != key || laidOut.image() != picture)
                return;
            reduceWhenSized(std::static_pointer_cast<kit::ImageView>(laidOut.shared_from_this()), url, key, picture,
                            options, cache, line);
        });
        return;
    }
    std::weak_ptr<kit::ImageView> weakView = view;
    kit::net::pictureWork().async([weakView, url, key, picture, options, box = *box, cache, line] {
        auto reduced = kit::reducedForDisplay(*picture, box);
        cache->storeInMemory(reduced, kit::net::keyForDisplay(key, box));
        kit::dispatch::main([weakView, url, key, picture, reduced, options, line] {
            auto view = weakView.lock();
            // Only over the picture it stands for: the view may show another one by now.
            if (!view || imageViewUrl(*view) != key || view->image() != picture)
                return;
            showLoaded(*view, reduced, url, options);
            if (!line.empty())
                kit::noteReducedOnceSized(line);
        });
    });
}

// Shows a processed picture from the cache in the view that still waits for `key`, at once, and
// reduces it for the view when the view knows the pixels it draws it into (kit::displayBoxOf), now
// or once it is laid out (reduceWhenSized). Nothing here puts the whole picture in the memory tier.
void showCachedPicture(const std::shared_ptr<kit::ImageView>& view, const std::string& url, const std::string& key,
                       const std::shared_ptr<kit::Image>& picture, kit::ContentMode mode,
                       const KQUtil::ImageLoadOptions& options, const std::shared_ptr<kit::net::ImageCache>& cache)
{
    showOwnMode(*view, mode);
    showLoaded(*view, picture, url, options);
    reduceWhenSized(view, url, key, picture, options, cache, {});
}

// Downloads the original, makes the processed copy (rounded, JPEG 0.5) off the main thread and
// shows it with a fade. The processed bytes go to the disk tier; the memory tier keeps the copy
// reduced for the view when the view knows its pixels, at the download or once laid out
// (reduceWhenSized), and never the whole processed picture. The original is kept in neither tier by
// this load (one another load kept in memory is used).
void downloadAndProcess(const std::weak_ptr<kit::ImageView>& weakView, const std::string& url, const std::string& key,
                        kit::ContentMode original, const KQUtil::ImageLoadOptions& options,
                        const std::shared_ptr<kit::net::ImageCache>& cache)
{
    using kit::net::ImageLoader;
    ImageLoader::shared().loadImage(
        url, ImageLoader::retryFailed | ImageLoader::cacheMemoryOnly | ImageLoader::keepOutOfMemory, nullptr,
        [weakView, key, original, options, cache](std::shared_ptr<kit::Image> image,
                                                  const std::optional<kit::Error>& error, kit::net::ImageCacheType,
                                                  bool, const std::string& url) {
            auto view = weakView.lock();
            if (!view || error || !image || imageViewUrl(*view) != key)
                return;
            showOwnMode(*view, original);
            const auto box = kit::displayBoxOf(*view);
            // Each copy goes as soon as the next is made (the original once rounded, the processed
            // picture once encoded and reduced), so that the pictures in the work together hold
            // little more than one picture's pixels each.
            kit::net::pictureWork().async([weakView, url, key, options, cache, image, box]() mutable {
                auto picture = options.round ? KQUtil::roundImage(image, options.color) : image;
                image.reset();
                std::string data = picture ? picture->jpegData(0.5) : std::string();
                if (!data.empty()) {
                    kit::files::makeFolders(cache->diskCachePath());
                    kit::files::writeAtomically(cache->cachePathForKey(key), data);
                    // Shown as every later load shows it: read back from its bytes (the JPEG's
                    // pixels, not the picture they were encoded from), so a view shows the same
                    // pixels whether its load downloaded the picture or found the bytes another
                    // load wrote.
                    if (auto stored = kit::Image::decode(data, kit::net::ImageCache::scaleForKey(key)))
                        picture = std::move(stored);
                }
                // The copy for the view's box, kept in memory as a later load keeps it. A view
                // without a box is shown the processed picture whole, and nothing is kept in memory
                // for it until it has one.
                if (picture && box) {
                    picture = kit::reducedForDisplay(*picture, *box);
                    if (!data.empty())
                        cache->storeInMemory(picture, kit::net::keyForDisplay(key, *box));
                }
                kit::dispatch::main([weakView, url, key, picture, options, cache, sized = box.has_value()] {
                    auto view = weakView.lock();
                    // A view reused for another picture meanwhile keeps that one.
                    if (!view || !picture || imageViewUrl(*view) != key)
                        return;
                    view->setAlpha(0);
                    showLoaded(*view, picture, url, options);
                    // Shown whole where the view's pixels were not known at the download: reduced
                    // for the view, and kept in the memory tier, once it knows them.
                    if (!sized)
                        reduceWhenSized(view, url, key, picture, options, cache, {});
                    kit::ViewAnimation::animateWithDuration(0.5, 0, kit::ViewAnimationOptions::allowUserInteraction,
                                                            [weakView] {
                                                                if (auto v = weakView.lock())
                                                                    v->setAlpha(1);
                                                            });
                });
            });
        });
}

// Shows again, in a view back in a window, the picture it let go: the copy reduced for the view or
// the processed picture from the memory tier, at once; else the processed bytes from the disk tier,
// read, decoded and reduced off the main thread while the view waits for them
// (kit::ImageView::isPictureComingBack: the screen keeps its last frame meanwhile, so no placeholder
// shows between); else the whole load.
void reloadPicture(kit::ImageView& view, const std::string& url, const KQUtil::ImageLoadOptions& options)
{
    const std::string key = KQUtil::processedImageKey(url, options);
    if (imageViewUrl(view) != key) {
        view.endPictureComingBack();
        return;
    }
    auto cache = kit::net::ImageLoader::shared().imageCachePointer();
    const auto box = kit::displayBoxOf(view);
    std::shared_ptr<kit::Image> picture;
    if (box)
        picture = cache->imageFromMemory(kit::net::keyForDisplay(key, *box));
    if (!picture)
        picture = cache->imageFromMemory(key);
    if (picture) {
        showLoaded(view, picture, url, options);
        return;
    }
    std::weak_ptr<kit::ImageView> weakView = std::static_pointer_cast<kit::ImageView>(view.shared_from_this());
    kit::net::pictureWork().async([weakView, url, key, options, cache, box] {
        std::shared_ptr<kit::Image> read;
        if (auto data = kit::files::read(cache->cachePathForKey(key)))
            read = kit::Image::decode(*data, kit::net::ImageCache::scaleForKey(key));
        if (read && box) {
            read = kit::reducedForDisplay(*read, *box);
            cache->storeInMemory(read, kit::net::keyForDisplay(key, *box));
        }
        kit::dispatch::main([weakView, url, key, options, read] {
            auto view = weakView.lock();
            // Only to a view still waiting for this picture: one that left the window meanwhile
            // stays let go (asked again when back); one given another address since waits no more.
            if (!view || !view->isPictureComingBack())
                return;
            if (imageViewUrl(*view) != key) {
                view->endPictureComingBack();
                return;
            }
            if (read) {
                showLoaded(*view, read, url, options);
                return;
            }
            view->endPictureComingBack();
            KQUtil::loadImage(view, url, options);
        });
    });
}

} // namespace

void KQUtil::loadImage(const std::shared_ptr<kit::ImageView>& imageView, const std::string& url,
                       const ImageLoadOptions& options)
{
    if (!imageView)
        return;
    const kit::ContentMode original = ownContentMode(*imageView);
    if (options.defaultImage)
        imageView->setImage(options.defaultImage);
    showPlaceholderMode(*imageView, original, contentModeForCode(options.placeHolderContentMode));
    std::string key = processedImageKey(url, options);
    setImageViewUrl(*imageView, key);

    auto cache = kit::net::ImageLoader::shared().imageCachePointer();
    // The copy reduced for the pixels the view shows the picture in, when one is kept; then the
    // processed picture in memory, both at once, inside the call.
    if (const auto box = kit::displayBoxOf(*imageView, original)) {
        if (auto reduced = cache->imageFromMemory(kit::net::keyForDisplay(key, *box))) {
            showOwnMode(*imageView, original);
            showLoaded(*imageView, reduced, url, options);
            return;
        }
    }
    if (auto processed = cache->imageFromMemory(key)) {
        showCachedPicture(imageView, url, key, processed, original, options, cache);
        return;
    }
    // The processed picture's bytes on disk, read and decoded off the main thread (only the copy
    // reduced for the view is kept in memory, as showCachedPicture says), else the download.
    std::weak_ptr<kit::ImageView> weakView = imageView;
    kit::net::pictureWork().async([weakView, url, key, original, options, cache] {
        auto data = kit::files::read(cache->cachePathForKey(key));
        auto processed = data ? kit::Image::decode(*data, kit::net::ImageCache::scaleForKey(key)) : nullptr;
        kit::dispatch::main([weakView, url, key, original, options, cache, processed] {
            auto view = weakView.lock();
            if (!view)
                return;
            if (!processed) {
                downloadAndProcess(weakView, url, key, original, options, cache);
                return;
            }
            if (imageViewUrl(*view) == key)
                showCachedPicture(view, url, key, processed, original, options, cache);
        });
    });
}

std::shared_ptr<kit::Image> KQUtil::createImageWithColor(const kit::Color& color)
{
    return kit::Image::withColor(color, {1, 1}, 1);
}

std::shared_ptr<kit::Image> KQUtil::roundImage(const std::shared_ptr<kit::Image>& image, const kit::Color&)
{
    if (!image)
        return nullptr;
    return image->withRoundedCorners(2);
}

// --- Picture lists --------------------------------------------------------------------------------

std::optional<std::string> KQUtil::getImages(const std::vector<kit::Object>& list, int64_t index)
{
    if (index < 0 || static_cast<uint64_t>(index) >= list.size())
        return std::nullopt;
    auto image = list[static_cast<size_t>(index)].as<ATImageModel>();
    if (!image)
        return std::nullopt;
    return image->url;
}
