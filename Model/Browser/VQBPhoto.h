#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Image.h"
#include "kit/net/ResponseSerializer.h"

class RZAutoCodingWarp;
namespace kit::net {
class HttpSession;
}

// The end of every load of a VQBPhoto, posted on the main thread with the photo as object.
inline constexpr const char* kVQBPhotoLoadingDidEndNotification = "VQBPhoto_LOADING_DID_END_NOTIFICATION";

// What a photo holds once loaded: a still picture, or the raw data of a GIF picture (kept as data so
// it animates when shown).
struct VQBPhotoContent {
    kit::ImagePtr image;
    std::shared_ptr<const std::string> gifData;

    bool empty() const { return !image && !gifData; }
};

// The image response serializer of the photo downloads: it accepts image content types only
// (anything else, text/html for one, gives nothing), hands GIF data through untouched and decodes
// every other picture ahead of display (pictures over 1024 x 1024 pixels are left undecoded).
class RZImageSerializer final : public kit::net::HTTPResponseSerializer {
public:
    RZImageSerializer();

    bool automaticallyInflatesResponseImage = true;
    double imageScale = 1;

    // The picture (or GIF data) of an answer; empty content with `error` set when the answer fails
    // the checks or its body is no picture.
    VQBPhotoContent responseObjectForResponse(const kit::net::Response& response, const std::string& data,
                                              std::optional<kit::Error>& error) const;
    // The same, GIF data taken over from `data` (left empty then) instead of copied; the data of
    // any other answer is left as it is.
    VQBPhotoContent responseObjectForResponse(const kit::net::Response& response, std::string&& data,
                                              std::optional<kit::Error>& error) const;

    kit::Json archive() const;
    static RZImageSerializer unarchive(const kit::Json& archived);
};

// One picture of the photo browser: given directly, read from a file, or downloaded from an http(s)
// address (any other scheme loads nothing). A download looks in the image downloader's memory and
// disk caches first (key: the address), then in the photo's GIF store: the named cache record
// "VQBPhotogifcache_<md5 of the address>" whose dictionary maps the address to the GIF's data.
// A picture read from the disk tier or downloaded is held by the photo alone, at full size (its page
// zooms into it), not put in the downloader's memory tier. Every load ends with
// kVQBPhotoLoadingDidEndNotification on the main thread, with or without a picture.
class VQBPhoto final : public std::enable_shared_from_this<VQBPhoto> {
public:
    static std::shared_ptr<VQBPhoto> photoWithImage(kit::ImagePtr image);
    static std::shared_ptr<VQBPhoto> photoWithFilePath(std::string path);
    static std::shared_ptr<VQBPhoto> photoWithURL(std::string url);
    // One photo per element that is a picture.
    static std::vector<std::shared_ptr<VQBPhoto>> photosWithImages(const std::vector<kit::ImagePtr>& images);
    // One photo per element that is a text.
    static std::vector<std::shared_ptr<VQBPhoto>> photosWithFilePaths(const kit::Json& paths);
    // One photo per element that is a text (an address); other elements are skipped.
    static std::vector<std::shared_ptr<VQBPhoto>> photosWithURLs(const kit::Json& urls);
    static std::vector<std::shared_ptr<VQBPhoto>> photosWithURLs(const std::vector<std::string>& urls);

    const std::optional<std::string>& photoPath() const { return photoPath_; }
    const std::optional<std::string>& photoURL() const { return photoURL_; }
    const VQBPhotoContent& underlyingImage() const { return underlying_; }
    void setUnderlyingImage(VQBPhotoContent content) { underlying_ = std::move(content); }
    const std::optional<std::string>& caption() const { return caption_; }
    void setCaption(std::optional<std::string> caption) { caption_ = std::move(caption); }
    bool loadingInProgress() const { return loadingInProgress_; }
    // Download progress, 0 to 1, on the main thread.
    std::function<void(float)> progressUpdateBlock;

    // The record name of the GIF store of an address (none: "urlNull").
    static std::string gifCacheName(const std::optional<std::string>& url);
    // The store as stored now, read on the calling thread. The photo keeps none: its loads read the
    // store off the main thread and keep the GIF's data only, and a download's record is let go once
    // its save is asked (the records' memory tier keeps it until written, then lets it go).
    std::shared_ptr<RZAutoCodingWarp> gifCache();

    // Starts the look for a picture of the address in the downloader's disk tier and in the GIF
    // store, off the main thread (kit::net::pictureWork), for isUrlCached; once (a look started
    // stays). The browser starts it when it is given its photos and its first page.
    void lookForCachedPicture();
    // A picture for the address is in the downloader's memory tier (asked at once), or the look
    // found one in its disk tier or the GIF store. The look is done once, by whichever thread comes
    // first: one still queued behind other picture work (or none started) is done here, as before
    // it went off the main thread; one under way is waited for. A load that ended with a picture
    // answers cached from then on.
    bool isUrlCached();
    void loadUnderlyingImageAndNotify();
    // Drops a picture that came from a path or an address (it can be loaded again); a picture given
    // directly stays.
    void unloadUnderlyingImage();
    // The picture drawn once into a bitmap of its own size, so showing it decodes nothing; an
    // animated picture comes back unchanged.
    static kit::ImagePtr decodedImageWithImage(const kit::ImagePtr& image);

    // Whether an address may be downloaded (http and https only).
    static bool isLoadableURL(const std::string& url);

    // Tests: the session the downloads use (a new one per download when none is set).
    static void setSessionForTesting(std::shared_ptr<kit::net::HttpSession> session);

private:
    struct CachedLook;

    VQBPhoto() = default;
    void imageLoadingComplete();
    // The downloader's memory tier, at once; then, off the main thread, its disk tier and the GIF
    // store (the record read and its Base64 text decoded there), else the download (checked and
    // decoded off the main thread too).
    bool lookInMemory();
    void lookOnDiskOrDownload();
    void download();
    // A memory warning lets the records' memory tier go of the photo's GIF store (when written and
    // held by nobody); observed from the photo's first load of an address.
    void observeMemoryWarnings();

    std::optional<std::string> photoPath_;
    std::optional<std::string> photoURL_;
    VQBPhotoContent underlying_;
    bool givenDirectly_ = false;
    std::optional<std::string> caption_;
    bool loadingInProgress_ = false;
    // Counts loads and unloads: a read that ends after the photo was unloaded or loaded again
    // leaves it as it is.
    uint64_t loadGeneration_ = 0;
    std::shared_ptr<CachedLook> cachedLook_;
    kit::ObserverToken memoryWarning_;
};
