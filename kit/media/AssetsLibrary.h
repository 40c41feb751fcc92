#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/media/MediaError.h"

// The photo library over folders under the home: every folder <home>/Pictures/<album>/ is an album
// of that name; the camera roll ("Camera Roll", the saved-photos type) holds every picture and video
// of every album plus those of its own folder, and comes first. Pictures are JPEG, PNG, GIF and WebP
// files, videos MP4, MOV and M4V files; a file's date is its modification time.
//
// Albums and their assets are read off the main thread and handed over on the main loop; an asset's
// pictures (thumbnails, full-screen, full-resolution) are made on demand on the calling thread.
// Writing a picture or a video posts kAssetsLibraryChangedNotification, as does any change of the
// folders that a living library notices (it looks every 2 s of kit::Clock time).
//
// A fresh home is given a sample library (about forty pictures and two short videos in three
// albums) the first time a library reads it, except in tests (KIV_TEST=1), which ask for it with
// setSeedsSampleLibrary(true). The authorisation state starts from KIV_PHOTOS_AUTHORIZATION
// ("authorized", "denied", "restricted", "notDetermined"; authorized when unset).
namespace kit {

inline constexpr const char* kAssetsLibraryChangedNotification = "ALAssetsLibraryChangedNotification";
inline constexpr const char* kAssetsLibraryErrorDomain = "ALAssetsLibraryErrorDomain";
// Codes of kAssetsLibraryErrorDomain, the platform's values.
enum AssetsLibraryErrorCode : int64_t {
    kAssetsLibraryUnknownError = -1,
    kAssetsLibraryWriteFailedError = -3300,
    kAssetsLibraryWriteBusyError = -3301,
    kAssetsLibraryWriteInvalidDataError = -3302,
    kAssetsLibraryDataUnavailableError = -3310,
    kAssetsLibraryAccessUserDeniedError = -3311,
    kAssetsLibraryAccessGloballyDeniedError = -3312,
};

// The platform's authorisation states in their numbering.
enum class AuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

enum class AssetType { photo, video, unknown };
// The platform's type names ("ALAssetTypePhoto", "ALAssetTypeVideo", "ALAssetTypeUnknown").
const char* assetTypeName(AssetType type);

enum class AssetsFilter { allPhotos, allVideos, allAssets };

// Album kinds as bit flags, the platform's values.
enum AssetsGroupType : uint32_t {
    kAssetsGroupLibrary = 1 << 0,
    kAssetsGroupAlbum = 1 << 1,
    kAssetsGroupEvent = 1 << 2,
    kAssetsGroupFaces = 1 << 3,
    kAssetsGroupSavedPhotos = 1 << 4,
    kAssetsGroupPhotoStream = 1 << 5,
    kAssetsGroupAll = 0xFFFFFFFFu,
};

class AssetsLibrary;
struct AssetsLibraryAccess;

// The stored form of an asset: its file, size and orientation, and its pictures.
class AssetRepresentation final {
public:
    const std::string& filename() const { return filename_; }
    const std::string& url() const { return url_; }
    // Pixels as stored (before the orientation is applied).
    Size dimensions() const { return dimensions_; }
    int64_t size() const { return byteSize_; }
    // How the stored pixels turn to show upright (from the EXIF orientation).
    ImageOrientation orientation() const { return orientation_; }
    // The stored pixels at scale 1, orientation up: combine with orientation() to show them.
    // A video gives its first frame. nullptr when the file cannot be decoded. Blocking.
    ImagePtr fullResolutionImage() const;
    // The picture turned upright and fitted within 1920 x 1080 (either way round). Blocking.
    ImagePtr fullScreenImage() const;

private:
    friend struct AssetsLibraryAccess;
    friend class Asset;
    std::string path_;
    std::string filename_;
    std::string url_;
    Size dimensions_;
    int64_t byteSize_ = 0;
    ImageOrientation orientation_ = ImageOrientation::up;
    bool video_ = false;
};

class Asset final {
public:
    AssetType type() const { return type_; }
    // A stable address: "assets-library://asset/asset.JPG?id=<id>&ext=JPG".
    const std::string& url() const { return representation_->url(); }
    // Seconds since 1970.
    double date() const { return date_; }
    // Seconds for a video; 0 for a picture.
    double duration() const { return duration_; }
    // The file behind the asset.
    const std::string& path() const { return representation_->path_; }
    const std::shared_ptr<AssetRepresentation>& defaultRepresentation() const { return representation_; }

    // A square thumbnail, 150 x 150 pixels, upright, cropped to the middle. Blocking; cached.
    ImagePtr thumbnail() const;
    // The whole picture upright within 360 x 360 pixels. Blocking; cached.
    ImagePtr aspectRatioThumbnail() const;

private:
    friend struct AssetsLibraryAccess;
    AssetType type_ = AssetType::unknown;
    double date_ = 0;
    double duration_ = 0;
    std::shared_ptr<AssetRepresentation> representation_;
    mutable std::mutex cacheMutex_;
    mutable ImagePtr thumbnail_;
    mutable ImagePtr aspectThumbnail_;
};

using AssetPtr = std::shared_ptr<Asset>;

// The library's picture makers for a picture file (upright): a square thumbnail of `side` pixels
// cropped to the middle, and the whole picture within a box. nullptr when the file is not a picture.
ImagePtr squareThumbnailOfFile(const std::string& path, int side);
ImagePtr fittedThumbnailOfFile(const std::string& path, int width, int height);

class AssetsGroup final {
public:
    const std::string& name() const { return name_; }
    AssetsGroupType type() const { return type_; }
    const std::string& url() const { return url_; }
    const std::string& persistentID() const { return id_; }

    // Limits what the group counts and enumerates; all assets at first.
    void setAssetsFilter(AssetsFilter filter) { filter_ = filter; }
    AssetsFilter assetsFilter() const { return filter_; }
    int64_t numberOfAssets() const { return int64_t(filtered().size()); }
    // The newest asset's thumbnail under the filter; nullptr for an empty group.
    ImagePtr posterImage() const;

    enum class EnumerationOrder { oldestFirst, newestFirst };
    // Calls `block` with each asset under the filter and its index, oldest first as the platform
    // does (or newest first), until `stop` is set; then once with nullptr and index -1 (the
    // platform's end call). Synchronous; the group's assets were read when it was made.
    using AssetBlock = std::function<void(const AssetPtr& asset, int64_t index, bool* stop)>;
    void enumerateAssets(const AssetBlock& block, EnumerationOrder order = EnumerationOrder::oldestFirst) const;
    // The assets under the filter, newest first.
    std::vector<AssetPtr> assetsNewestFirst() const;

private:
    friend struct AssetsLibraryAccess;
    std::vector<AssetPtr> filtered() const;

    std::string name_;
    AssetsGroupType type_ = kAssetsGroupAlbum;
    std::string url_;
    std::string id_;
    AssetsFilter filter_ = AssetsFilter::allAssets;
    std::vector<AssetPtr> assets_; // oldest first
};

using AssetsGroupPtr = std::shared_ptr<AssetsGroup>;

class AssetsLibrary final : public std::enable_shared_from_this<AssetsLibrary> {
public:
    static std::shared_ptr<AssetsLibrary> create();
    AssetsLibrary();
    ~AssetsLibrary();

    // --- Authorisation ---------------------------------------------------------------------------
    static AuthorizationStatus authorizationStatus();
    static void setAuthorizationStatus(AuthorizationStatus status);

    // --- Sample library -------------------------------------------------------------------------
    static bool seedsSampleLibrary();
    static void setSeedsSampleLibrary(bool seeds);

    // --- Reading (completions on the main loop) ----------------------------------------------------
    // Calls `groupBlock` with each album of the asked types (camera roll first, then the others by
    // name), then once with nullptr. Without access `failure` gets the platform's error (denied
    // -3311, restricted -3310) and no album is given. Access not yet determined is granted here, as
    // if the person allowed it.
    using GroupBlock = std::function<void(const AssetsGroupPtr& group, bool* stop)>;
    using FailureBlock = std::function<void(const Error& error)>;
    void enumerateGroupsWithTypes(uint32_t types, GroupBlock groupBlock, FailureBlock failure);
    // The asset at a URL this library gave out, or nullptr when no file answers to it any more.
    void assetForURL(const std::string& url, std::function<void(const AssetPtr& asset)> result, FailureBlock failure);

    // --- Writing (completions on the main loop) ----------------------------------------------------
    using WriteCompletion = std::function<void(const std::string& assetURL, const std::optional<Error>& error)>;
    // Saves the picture's pixels as a JPEG into the camera roll's folder with its orientation as
    // the EXIF orientation, so the asset reports the same orientation.
    void writeImageToSavedPhotosAlbum(ImagePtr image, ImageOrientation orientation, WriteCompletion completion);
    // Copies a movie file into the camera roll's folder; a file that is not a playable video fails.
    void writeVideoAtPathToSavedPhotosAlbum(const std::string& path, WriteCompletion completion);
    bool videoAtPathIsCompatibleWithSavedPhotosAlbum(const std::string& path) const;

    // The folder of the library (<home>/Pictures) and of the camera roll's own files.
    static std::string libraryFolder();
    static std::string cameraRollFolder();

    // Looks at the folders now and posts the change notification when they changed since the last
    // look (the periodic check does the same).
    void checkForChanges();

    AssetsLibrary(const AssetsLibrary&) = delete;
    AssetsLibrary& operator=(const AssetsLibrary&) = delete;

private:
    struct Watcher;
    std::unique_ptr<Watcher> watcher_;
};

} // namespace kit
