/*
 * Presents the media files in the album folders under Pictures as a library of assets, and saves
 * new pictures and videos into the camera roll folder. Enumerating groups and looking up a URL
 * each read a fresh snapshot of the folders on a background task and answer on the main loop.
 * Authorization, the seeding choice and the cache of file facts are shared by the whole process,
 * whereas each library has its own timer that compares folder signatures and posts a notification
 * on a change. Saving writes a hidden temporary file first and moves it to its visible name at the
 * end.
 */
#include "kit/media/AssetsLibrary.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string_view>

#include "kit/base/Clock.h"
#include "kit/base/Crypto.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/base/Timer.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/MediaReader.h"
#include "kit/media/SampleLibrary.h"
#include "kit/media/VipsSupport.h"

namespace kit {

// The library's reader fills assets, representations and groups through this.
struct AssetsLibraryAccess {
    static AssetPtr makeAsset(const std::string& path, const std::string& relativePath, const std::string& name,
                              AssetType type, Size dimensions, ImageOrientation orientation, int64_t byteSize,
                              double date, double duration, const std::string& url)
    {
        auto representation = std::make_shared<AssetRepresentation>();
        representation->path_ = path;
        representation->filename_ = name;
        representation->url_ = url;
        representation->dimensions_ = dimensions;
        representation->byteSize_ = byteSize;
        representation->orientation_ = orientation;
        representation->video_ = type == AssetType::video;
        (void)relativePath;
        auto asset = std::make_shared<Asset>();
        asset->type_ = type;
        asset->date_ = date;
        asset->duration_ = duration;
        asset->representation_ = representation;
        return asset;
    }

    static AssetsGroupPtr makeGroup(const std::string& name, AssetsGroupType type, std::vector<AssetPtr> assets,
                                    const std::string& id)
    {
        auto group = std::make_shared<AssetsGroup>();
        group->name_ = name;
        group->type_ = type;
        group->id_ = id;
        group->url_ = "assets-library://group/?id=" + id;
        group->assets_ = std::move(assets);
        return group;
    }
};

namespace {

// Both the folder's name on disk and the name of the saved photos group.
constexpr const char* kCameraRollName = "Camera Roll";
// Lies in the library folder once the samples are installed; its presence stops further seeding.
constexpr const char* kSeededMarker = ".sample-library";
constexpr double kWatchInterval = 2.0;
constexpr int kThumbnailSide = 150;
constexpr int kAspectThumbnailBox = 360;

// --- Settings ---------------------------------------------------------------------------------------------

AuthorizationStatus initialAuthorization()
{
    // An unset or unknown value counts as authorized.
    const char* env = std::getenv("KIV_PHOTOS_AUTHORIZATION");
    std::string_view value = env ? env : "";
    if (value == "denied")
        return AuthorizationStatus::denied;
    if (value == "restricted")
        return AuthorizationStatus::restricted;
    if (value == "notDetermined")
        return AuthorizationStatus::notDetermined;
    return AuthorizationStatus::authorized;
}

// The environment is read once, at the first use; after that the value changes only through the
// setter or the first access below.
std::atomic<AuthorizationStatus>& authorization()
{
    static std::atomic<AuthorizationStatus> status{initialAuthorization()};
    return status;
}

std::atomic<int>& seedSetting()
{
    // -1: decided by the environment (on, except in tests).
    static std::atomic<int> setting{-1};
    return setting;
}

// Empty means the caller may go on. Asking has an effect: notDetermined becomes authorized for the
// whole process.
std::optional<Error> accessError()
{
    auto status = authorization().load();
    if (status == AuthorizationStatus::notDetermined) {
        authorization().store(AuthorizationStatus::authorized); // as if the person allowed it
        return std::nullopt;
    }
    if (status == AuthorizationStatus::denied)
        return Error{kAssetsLibraryErrorDomain, kAssetsLibraryAccessUserDeniedError, "User denied access"};
    if (status == AuthorizationStatus::restricted)
        return Error{kAssetsLibraryErrorDomain, kAssetsLibraryAccessGloballyDeniedError, "Access restricted"};
    return std::nullopt;
}

// --- Files ------------------------------------------------------------------------------------------------

std::string lowerExtension(const std::string& name)
{
    // The last dot counts, so "My.Trip/IMG_1.JPG" gives "jpg". A name without a dot, or ending in
    // one, gives an empty string.
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return "";
    std::string ext = name.substr(dot + 1);
    // The cast matters: passing a negative char, such as a UTF-8 byte, to tolower is undefined.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Judges by the extension alone, without opening the file; factsOf later checks that the contents
// can be read.
AssetType typeOfFile(const std::string& name)
{
    std::string ext = lowerExtension(name);
    if (ext == "jpg" || ext == "jpeg" || ext == "png" || ext == "gif" || ext == "webp")
        return AssetType::photo;
    if (ext == "mp4" || ext == "mov" || ext == "m4v")
        return AssetType::video;
    return AssetType::unknown;
}

// The URL follows from the album and file name alone, so it stays the same between snapshots and
// changes when the file is renamed or moved. For "Camera Roll/a.jpeg" it ends in "&ext=JPG".
std::string assetURLFor(const std::string& relativePath)
{
    std::string ext = lowerExtension(relativePath);
    if (ext == "jpeg")
        ext = "jpg";
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string id = md5Hex(relativePath);
    // The 32 hex digits of the MD5 are grouped 8-4-4-4-12 like a UUID.
    id = id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" + id.substr(16, 4) + "-" +
         id.substr(20, 12);
    for (char& c : id)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "assets-library://asset/asset." + ext + "?id=" + id + "&ext=" + ext;
}

// Size and modification time tell whether a cached entry still fits the file; readable stays false
// for a file that cannot be opened as its type.
struct FileFacts {
    int64_t size = 0;
    double mtime = 0;
    bool readable = false;
    Size dimensions;
    ImageOrientation orientation = ImageOrientation::up;
    double duration = 0;
};

// What a file holds, read once per size and modification time.
FileFacts factsOf(const std::string& path, AssetType type, int64_t size, double mtime)
{
    // The mutex covers only the cache lookup and the store, not the reading between them. Two
    // threads may thus read the same new file at once, and the later one stores its facts over the
    // other's.
    static std::mutex mutex;
    static std::map<std::string, FileFacts> cache;
    {
        std::lock_guard lock(mutex);
        auto it = cache.find(path);
        if (it != cache.end() && it->second.size == size && it->second.mtime == mtime)
            return it->second;
    }
    FileFacts facts;
    facts.size = size;
    facts.mtime = mtime;
    if (type == AssetType::photo && media::ensureVips()) {
        try {
            // libvips opens a picture by its header and decodes pixels on demand, so this stays
            // cheap for large photos.
            vips::VImage header = vips::VImage::new_from_file(path.c_str());
            // The size as stored, before the orientation is applied; fullScreenImage swaps the
            // sides where needed.
            facts.dimensions = {double(header.width()), double(header.height())};
            if (header.get_typeof("orientation") != 0)
                facts.orientation = media::orientationFromExif(header.get_int("orientation"));
            // Multi-page pictures report the height of all pages; keep the first page's.
            if (header.get_typeof("page-height") != 0)
                facts.dimensions.height = header.get_int("page-height");
            // Set last, so a header that throws halfway leaves the file unreadable and out of the
            // snapshot.
            facts.readable = header.width() > 0 && header.height() > 0;
        } catch (const vips::VError&) {
            vips_error_clear();
        }
    } else if (type == AssetType::video) {
        // Videos report their display size, so their orientation stays up.
        auto probe = media::probeMedia(path);
        if (probe.ok && probe.info.hasVideo) {
            facts.readable = true;
            facts.duration = probe.info.duration;
            facts.dimensions = {double(probe.info.displayWidth()), double(probe.info.displayHeight())};
        }
    }
    std::lock_guard lock(mutex);
    // Unreadable files are cached too and are not tried again until their size or modification
    // time changes.
    cache[path] = facts;
    return facts;
}

// The album folders (not hidden), sorted by name.
std::vector<std::string> albumFolders()
{
    std::vector<std::string> out;
    std::string root = AssetsLibrary::libraryFolder();
    for (const auto& name : files::enumerate(root)) {
        // Files lying directly in the library folder belong to no album.
        if (name.empty() || name[0] == '.' || !files::isDirectory(files::join(root, name)))
            continue;
        out.push_back(name);
    }
    return out;
}

// Both members point to the same asset objects, so a thumbnail cached through one group is there
// for the other.
struct Snapshot {
    std::map<std::string, std::vector<AssetPtr>> albums; // folder name -> assets, oldest first
    std::vector<AssetPtr> all;                           // every asset, oldest first
};

// The path breaks ties between equal dates, which keeps the order the same from one snapshot to
// the next.
bool olderFirst(const AssetPtr& a, const AssetPtr& b)
{
    if (a->date() != b->date())
        return a->date() < b->date();
    return a->path() < b->path();
}

std::mutex& seedMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The marker is written only after the samples were installed, so a failed attempt is repeated at
// the next snapshot, while samples deleted later do not come back.
void seedIfNeeded()
{
    if (!AssetsLibrary::seedsSampleLibrary())
        return;
    // Taken before the marker is checked, so that two snapshots read at once do not both install
    // the samples.
    std::lock_guard lock(seedMutex());
    std::string root = AssetsLibrary::libraryFolder();
    std::string marker = files::join(root, kSeededMarker);
    if (files::exists(marker))
        return;
    if (files::makeFolders(root) && media::installSampleLibrary(root))
        files::writeAtomically(marker, "seeded\n");
}

// Folder modification times and sizes: changes when a file is added, removed or replaced.
std::string folderSignature()
{
    // Built from each album's name and the modification time of its folder, as in
    // "Trip:1700000000.25;". A folder's time moves when entries are added, removed or renamed, not
    // when a file's bytes are rewritten in place.
    std::string signature;
    std::string root = AssetsLibrary::libraryFolder();
    for (const auto& album : albumFolders()) {
        std::string folder = files::join(root, album);
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0)
            signature += album + ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) +
                         ";";
    }
    return signature;
}

ImagePtr firstFrameOf(const std::string& path)
{
    return MediaAsset::assetWithURL(path)->copyImageAtTime(0);
}

// Only shrinks. 1920 x 1080 in a 360 box has the factors 0.1875 and 0.333; the smaller gives 360 x
// 202.5, rounded to 360 x 203. A picture that already fits is returned as it is.
ImagePtr fitWithin(const ImagePtr& image, double maxW, double maxH)
{
    if (!image)
        return nullptr;
    double w = image->pixelWidth(), h = image->pixelHeight();
    double f = std::min({1.0, maxW / w, maxH / h});
    if (f >= 1)
        return image;
    // At least one pixel a side, since a very thin picture would otherwise round to 0.
    return image->resized({std::max(1.0, std::round(w * f)), std::max(1.0, std::round(h * f))}, 1);
}

// Cuts the largest centred square, then scales it: 640 x 360 is cut at x 140 to 360 x 360. Unlike
// fitWithin, this also enlarges small pictures.
ImagePtr squareCrop(const ImagePtr& image, int side)
{
    if (!image)
        return nullptr;
    double w = image->pixelWidth(), h = image->pixelHeight();
    double s = std::min(w, h);
    auto cropped = image->cropped({(w - s) / 2, (h - s) / 2, s, s});
    return cropped ? cropped->resized({double(side), double(side)}, 1) : nullptr;
}

// Covers picture files, shrinking but never enlarging them. libvips also turns the result upright
// by its EXIF orientation, so width and height refer to the picture as seen. Null when the file
// cannot be read.
ImagePtr vipsThumbnail(const std::string& path, int width, int height, bool crop)
{
    if (!media::ensureVips())
        return nullptr;
    try {
        const auto programs = kit::lockVipsPrograms(); // released after the pipeline's images
        auto* options = kit::vipsOption()->set("height", height)->set("size", VIPS_SIZE_DOWN);
        if (crop)
            options->set("crop", VIPS_INTERESTING_CENTRE);
        return media::imageFromVips(vips::VImage::thumbnail(path.c_str(), width, options));
    } catch (const vips::VError&) {
        // libvips gathers messages in a shared buffer; clearing it keeps this failure out of later
        // errors.
        vips_error_clear();
        return nullptr;
    }
}

// Seeds first, so a new library's samples are in the very first snapshot. Files are sifted from
// cheap to costly: by name, by stat, and only then by opening them, which the facts cache mostly
// spares on later reads.
Snapshot readSnapshot()
{
    seedIfNeeded();
    Snapshot snapshot;
    std::string root = AssetsLibrary::libraryFolder();
    for (const auto& album : albumFolders()) {
        std::string folder = files::join(root, album);
        // Creates the entry even if no file qualifies, so an empty album is still listed.
        auto& list = snapshot.albums[album];
        for (const auto& name : files::enumerate(folder)) {
            if (name.empty() || name[0] == '.')
                continue;
            AssetType type = typeOfFile(name);
            if (type == AssetType::unknown)
                continue;
            std::string path = files::join(folder, name);
            struct stat st {};
            // Leaves out folders with a name like "x.jpg" and files removed since the listing.
            if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            // Serves both as the cache check and as the asset's date.
            double mtime = double(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
            FileFacts facts = factsOf(path, type, int64_t(st.st_size), mtime);
            if (!facts.readable)
                continue;
            auto asset = AssetsLibraryAccess::makeAsset(path, album + "/" + name, name, type, facts.dimensions,
                                                        facts.orientation, int64_t(st.st_size), mtime, facts.duration,
                                                        assetURLFor(album + "/" + name));
            list.push_back(asset);
            snapshot.all.push_back(asset);
        }
        std::sort(list.begin(), list.end(), olderFirst);
    }
    // Assets were gathered album by album, so the combined list needs its own sort by date.
    std::sort(snapshot.all.begin(), snapshot.all.end(), olderFirst);
    return snapshot;
}

} // namespace

ImagePtr squareThumbnailOfFile(const std::string& path, int side)
{
    return vipsThumbnail(path, side, side, true);
}

ImagePtr fittedThumbnailOfFile(const std::string& path, int width, int height)
{
    return vipsThumbnail(path, width, height, false);
}

// --- Names -------------------------------------------------------------------------------------------------

const char* assetTypeName(AssetType type)
{
    switch (type) {
    case AssetType::photo: return "ALAssetTypePhoto";
    case AssetType::video: return "ALAssetTypeVideo";
    // Leaves the switch, so unknown and any value outside the enum share the return below.
    case AssetType::unknown: break;
    }
    return "ALAssetTypeUnknown";
}

// --- Representation ------------------------------------------------------------------------------------------

ImagePtr AssetRepresentation::fullResolutionImage() const
{
    if (video_)
        return firstFrameOf(path_);
    if (!media::ensureVips())
        return nullptr;
    try {
        // Sequential access streams the file from top to bottom, which saves memory but lets the
        // pixels be read only in that order.
        vips::VImage image = vips::VImage::new_from_file(path_.c_str(),
                                                         kit::vipsOption()->set("access", VIPS_ACCESS_SEQUENTIAL));
        // Checked before pixels are decoded: up to 67,108,864 are allowed, so 8192 x 8192 just
        // passes. The product is a double because it could overflow an int. For a multi-page
        // picture this counts the loaded pages, as the crop comes after.
        if (double(image.width()) * image.height() > 64.0 * 1024 * 1024)
            return nullptr;
        if (image.get_typeof("page-height") != 0 && image.get_int("page-height") < image.height())
            image = image.crop(0, 0, image.width(), image.get_int("page-height"));
        return media::imageFromVips(image);
    } catch (const vips::VError&) {
        vips_error_clear();
        return nullptr;
    }
}

// Picks a landscape or portrait box from the picture as seen, not as stored. A 4032 x 3024 photo
// with orientation right counts as 3024 x 4032 and gets the 1080 x 1920 box. Smaller pictures keep
// their size.
ImagePtr AssetRepresentation::fullScreenImage() const
{
    bool turned = orientation_ == ImageOrientation::left || orientation_ == ImageOrientation::right ||
                  orientation_ == ImageOrientation::leftMirrored || orientation_ == ImageOrientation::rightMirrored;
    double w = turned ? dimensions_.height : dimensions_.width;
    double h = turned ? dimensions_.width : dimensions_.height;
    int boxW = w >= h ? 1920 : 1080;
    int boxH = w >= h ? 1080 : 1920;
    if (video_)
        return fitWithin(firstFrameOf(path_), boxW, boxH);
    return vipsThumbnail(path_, boxW, boxH, false);
}

// --- Asset -----------------------------------------------------------------------------------------------------

ImagePtr Asset::thumbnail() const
{
    // Held while the thumbnail is made, so a second caller waits and reuses it. A null result is
    // not remembered, so the next call tries again.
    std::lock_guard lock(cacheMutex_);
    if (!thumbnail_) {
        thumbnail_ = type_ == AssetType::video ? squareCrop(firstFrameOf(path()), kThumbnailSide)
                                               : vipsThumbnail(path(), kThumbnailSide, kThumbnailSide, true);
    }
    return thumbnail_;
}

// Keeps its own cached picture but shares the lock with thumbnail(), so the two are never made at
// the same time for one asset.
ImagePtr Asset::aspectRatioThumbnail() const
{
    std::lock_guard lock(cacheMutex_);
    if (!aspectThumbnail_) {
        aspectThumbnail_ = type_ == AssetType::video
                               ? fitWithin(firstFrameOf(path()), kAspectThumbnailBox, kAspectThumbnailBox)
                               : vipsThumbnail(path(), kAspectThumbnailBox, kAspectThumbnailBox, false);
    }
    return aspectThumbnail_;
}

// --- Group ---------------------------------------------------------------------------------------------------------

std::vector<AssetPtr> AssetsGroup::filtered() const
{
    // Keeps the order of assets_, oldest first in groups built from a snapshot; the methods below
    // rely on that.
    if (filter_ == AssetsFilter::allAssets)
        return assets_;
    AssetType wanted = filter_ == AssetsFilter::allPhotos ? AssetType::photo : AssetType::video;
    std::vector<AssetPtr> out;
    for (const auto& asset : assets_)
        if (asset->type() == wanted)
            out.push_back(asset);
    return out;
}

// The last entry is the newest one that passes the filter. Null when none does.
ImagePtr AssetsGroup::posterImage() const
{
    auto list = filtered();
    return list.empty() ? nullptr : list.back()->thumbnail();
}

// The index counts positions in the chosen order, so the newest asset has 0 with newestFirst. The
// closing call with null and -1 comes even after the block asked to stop, unlike in the
// enumeration of groups.
void AssetsGroup::enumerateAssets(const AssetBlock& block, EnumerationOrder order) const
{
    auto list = filtered();
    if (order == EnumerationOrder::newestFirst)
        std::reverse(list.begin(), list.end());
    bool stop = false;
    for (size_t i = 0; i < list.size() && !stop; ++i)
        block(list[i], int64_t(i), &stop);
    block(nullptr, -1, &stop);
}

std::vector<AssetPtr> AssetsGroup::assetsNewestFirst() const
{
    auto list = filtered();
    std::reverse(list.begin(), list.end());
    return list;
}

// --- Library -------------------------------------------------------------------------------------------------------

struct AssetsLibrary::Watcher {
    std::shared_ptr<Timer> timer;
    // The folder state that later checks are compared with.
    std::string signature;
};

// The timer is set up here and not in the constructor because its weak pointer needs the finished
// shared_ptr. Being weak, it does not keep the library alive.
std::shared_ptr<AssetsLibrary> AssetsLibrary::create()
{
    auto library = std::make_shared<AssetsLibrary>();
    std::weak_ptr<AssetsLibrary> weak = library;
    library->watcher_->timer = Timer::scheduled(kWatchInterval, true, [weak](Timer&) {
        if (auto self = weak.lock())
            self->checkForChanges();
    });
    return library;
}

// Takes the present state as the baseline, so the first check reports only what changed since.
AssetsLibrary::AssetsLibrary() : watcher_(std::make_unique<Watcher>())
{
    watcher_->signature = folderSignature();
}

AssetsLibrary::~AssetsLibrary()
{
    if (watcher_->timer)
        watcher_->timer->invalidate();
}

AuthorizationStatus AssetsLibrary::authorizationStatus()
{
    return authorization().load();
}

// Applies to every library in the process, from its next access on.
void AssetsLibrary::setAuthorizationStatus(AuthorizationStatus status)
{
    authorization().store(status);
}

// A value set in code wins over the environment. Otherwise KIV_TEST decides: unset, empty or "0"
// seeds the samples, anything else does not.
bool AssetsLibrary::seedsSampleLibrary()
{
    int setting = seedSetting().load();
    if (setting >= 0)
        return setting == 1;
    const char* test = std::getenv("KIV_TEST");
    return !(test && *test && std::string_view(test) != "0");
}

void AssetsLibrary::setSeedsSampleLibrary(bool seeds)
{
    seedSetting().store(seeds ? 1 : 0);
}

std::string AssetsLibrary::libraryFolder()
{
    return files::join(files::home(), "Pictures");
}

std::string AssetsLibrary::cameraRollFolder()
{
    return files::join(libraryFolder(), kCameraRollName);
}

// The new signature is stored before posting, so an observer that calls back into the library does
// not set off the same notification again. Runs from the timer and after each save attempt.
void AssetsLibrary::checkForChanges()
{
    std::string signature = folderSignature();
    if (signature == watcher_->signature)
        return;
    watcher_->signature = signature;
    NotificationCenter::defaultCenter().post(kAssetsLibraryChangedNotification, shared_from_this());
}

// Bits in types choose the groups. Without access, failure is called on the main loop and
// groupBlock never is. If the library is gone by the time the snapshot is ready, nothing is
// called.
void AssetsLibrary::enumerateGroupsWithTypes(uint32_t types, GroupBlock groupBlock, FailureBlock failure)
{
    if (auto denied = accessError()) {
        if (failure)
            dispatch::main([failure, error = *denied] { failure(error); });
        return;
    }
    std::weak_ptr<AssetsLibrary> weak = weak_from_this();
    dispatch::async([weak, types, groupBlock = std::move(groupBlock)] {
        Snapshot snapshot = readSnapshot();
        std::vector<AssetsGroupPtr> groups;
        auto makeGroup = [](const std::string& name, AssetsGroupType type, std::vector<AssetPtr> assets) {
            // The id depends only on the name, so a group keeps its id and URL from one
            // enumeration to the next.
            return AssetsLibraryAccess::makeGroup(name, type, std::move(assets), md5Hex("group:" + name));
        };
        // This group holds the assets of all albums, not just those in the camera roll folder,
        // which is why that folder is not listed as an album below.
        if (types & kAssetsGroupSavedPhotos)
            groups.push_back(makeGroup(kCameraRollName, kAssetsGroupSavedPhotos, snapshot.all));
        if (types & kAssetsGroupAlbum) {
            for (auto& [name, assets] : snapshot.albums)
                if (name != kCameraRollName)
                    groups.push_back(makeGroup(name, kAssetsGroupAlbum, assets));
        }
        dispatch::main([weak, groups, groupBlock] {
            auto self = weak.lock();
            if (!self || !groupBlock)
                return;
            // The caller is about to receive these groups, so the folders' present state becomes
            // the baseline and seeding them sets off no notification.
            self->watcher_->signature = folderSignature();
            bool stop = false;
            for (const auto& group : groups) {
                groupBlock(group, &stop);
                if (stop)
                    return;
            }
            // The null group marks the end; a block that asked to stop does not get it.
            groupBlock(nullptr, &stop);
        });
    });
}

// Compares the URL with each asset of a fresh snapshot. An unknown URL is no failure: result gets
// null. The failure block serves only for denied access, and the answer comes even if the library
// is gone by then.
void AssetsLibrary::assetForURL(const std::string& url, std::function<void(const AssetPtr&)> result,
                                FailureBlock failure)
{
    if (auto denied = accessError()) {
        if (failure)
            dispatch::main([failure, error = *denied] { failure(error); });
        return;
    }
    dispatch::async([url, result = std::move(result)] {
        Snapshot snapshot = readSnapshot();
        AssetPtr found;
        for (const auto& asset : snapshot.all)
            if (asset->url() == url)
                found = asset;
        if (result)
            dispatch::main([result, found] { result(found); });
    });
}

void AssetsLibrary::writeImageToSavedPhotosAlbum(ImagePtr image, ImageOrientation orientation,
                                                 WriteCompletion completion)
{
    std::weak_ptr<AssetsLibrary> weak = weak_from_this();
    // Each outcome goes through this, so the completion runs on the main loop, never inside the
    // call itself. The check for changes comes first, and the completion runs even without the
    // library.
    auto finish = [weak, completion](std::string url, std::optional<Error> error) {
        dispatch::main([weak, completion, url, error] {
            if (auto self = weak.lock())
                self->checkForChanges();
            if (completion)
                completion(url, error);
        });
    };
    if (auto denied = accessError())
        return finish("", denied);
    if (!image)
        return finish("", Error{kAssetsLibraryErrorDomain, kAssetsLibraryWriteInvalidDataError, "No picture to save"});
    // Taken at the call, so the asset's date does not depend on how long the task waits or works.
    double date = Clock::now();
    dispatch::async([image, orientation, date, finish] {
        std::string folder = cameraRollFolder();
        std::string name = "IMG_" + uuidString().substr(0, 8) + ".JPG";
        std::string path = files::join(folder, name);
        // The leading dot hides the unfinished file from snapshots, and being in the same folder
        // keeps the move within one file system.
        std::string temp = files::join(folder, "." + name + ".part");
        // The bitmap as stored (orientation up) with the orientation kept as EXIF.
        auto stored = image->orientation() == ImageOrientation::up ? image
                                                                   : image->withOrientation(ImageOrientation::up);
        // Each step runs only if the one before succeeded. The date is set before the move, so the
        // picture never shows up with another one.
        bool ok = files::makeFolders(folder) &&
                  media::writeJpegWithOrientation(*stored, temp, media::exifFromOrientation(orientation)) &&
                  files::setModificationDate(temp, date) && files::move(temp, path);
        if (!ok) {
            files::remove(temp);
            return finish(
                "", Error{kAssetsLibraryErrorDomain, kAssetsLibraryWriteFailedError, "The picture cannot be saved"});
        }
        // Built from the same relative path a snapshot uses, so assetForURL finds the new picture
        // by it.
        finish(assetURLFor(std::string(kCameraRollName) + "/" + name), std::nullopt);
    });
}

// The extension is tested first, which spares opening files that cannot qualify.
bool AssetsLibrary::videoAtPathIsCompatibleWithSavedPhotosAlbum(const std::string& path) const
{
    if (typeOfFile(path) != AssetType::video)
        return false;
    auto probe = media::probeMedia(path);
    return probe.ok && probe.info.hasVideo && !probe.info.live;
}

// Copies the file's bytes unchanged, without encoding them again. A file of another type, or
// without a video track, is refused before anything is written.
void AssetsLibrary::writeVideoAtPathToSavedPhotosAlbum(const std::string& path, WriteCompletion completion)
{
    std::weak_ptr<AssetsLibrary> weak = weak_from_this();
    auto finish = [weak, completion](std::string url, std::optional<Error> error) {
        dispatch::main([weak, completion, url, error] {
            if (auto self = weak.lock())
                self->checkForChanges();
            if (completion)
                completion(url, error);
        });
    };
    if (auto denied = accessError())
        return finish("", denied);
    double date = Clock::now();
    std::string source = path;
    dispatch::async([source, date, finish] {
        auto probe = media::probeMedia(source);
        if (typeOfFile(source) != AssetType::video || !probe.ok || !probe.info.hasVideo)
            return finish(
                "", Error{kAssetsLibraryErrorDomain, kAssetsLibraryWriteInvalidDataError, "Not a playable video"});
        std::string folder = cameraRollFolder();
        // Kept in the new name, as both the asset's type and its URL are derived from it.
        std::string ext = lowerExtension(source);
        std::string name = "VID_" + uuidString().substr(0, 8) + "." + ext;
        std::string target = files::join(folder, name);
        std::string temp = files::join(folder, "." + name + ".part");
        // Loads the whole video into memory; an unreadable source ends in the write error below.
        auto bytes = files::read(source);
        bool ok = bytes && files::makeFolders(folder) && files::writeAtomically(temp, *bytes) &&
                  files::setModificationDate(temp, date) && files::move(temp, target);
        if (!ok) {
            // Clears away what a failed step may have left under the hidden name.
            files::remove(temp);
            return finish(
                "", Error{kAssetsLibraryErrorDomain, kAssetsLibraryWriteFailedError, "The video cannot be saved"});
        }
        finish(assetURLFor(std::string(kCameraRollName) + "/" + name), std::nullopt);
    });
}

} // namespace kit
