#include <algorithm>
#include <list>
#include <map>
#include <mutex>
#include <cstdio>
#include <optional>
#include <semaphore>

#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
#include "kit/base/MemoryPressure.h"
#include "sandbox/Router.h"
#include "sandbox/SamplePictures.h"
#include "sandbox/SampleVideos.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Handlers.h"

namespace sandbox {

namespace {

// Object keys name files in the sandbox's own folder, so only a plain file name is accepted.
bool isSafeKey(const std::string& key)
{
    if (key.empty() || key.size() > 200 || key[0] == '.')
        return false;
    return std::all_of(key.begin(), key.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; });
}

std::string contentTypeFor(const std::string& name, const std::string& data)
{
    if (data.starts_with("\x89PNG"))
        return "image/png";
    if (data.starts_with("\xff\xd8"))
        return "image/jpeg";
    if (data.starts_with("GIF8"))
        return "image/gif";
    if (name.ends_with(".mp4"))
        return "video/mp4";
    // A stored web page: clients that expect a picture must refuse it.
    if (name.ends_with(".html"))
        return "text/html";
    return "application/octet-stream";
}

std::string uploadsFolder(const Context& context)
{
    return kit::files::join(context.server.options().storageFolder, "uploads");
}

// The size a picture address asks for with the storage's resize suffix "?imageView/<mode>/w/<w>/h/<h>"
// (mode 1 cuts to the shape, 2 fits inside it), which arrives as a parameter name.
struct ResizeAsk {
    int width = 0;
    int height = 0;
    bool crop = true;
};

std::optional<ResizeAsk> resizeAsked(const Context& context)
{
    static const std::string prefix = "imageView/";
    for (const auto& [key, value] : context.params.items()) {
        if (!key.starts_with(prefix))
            continue;
        int mode = 0, width = 0, height = 0;
        char tail = 0;
        if (std::sscanf(key.c_str() + prefix.size(), "%d/w/%d/h/%d%c", &mode, &width, &height, &tail) != 3)
            return std::nullopt;
        if (width == 0 || height == 0)
            return std::nullopt; // no size asked: the picture as stored
        return ResizeAsk{width, height, mode != 2};
    }
    return std::nullopt;
}

// Sizes once made, by the picture's digest and the size (lists ask for the same few pictures at
// the same sizes again and again), and sample movies' first frames by movie and size: the encoded
// answers, the least recently used going first past kResizedPictureBytes. The sandbox runs inside
// the application's process by default, so what it keeps counts against the application's memory.
class ResizedPictureCache {
public:
    static constexpr size_t kResizedPictureBytes = size_t(8) << 20;

    static ResizedPictureCache& shared()
    {
        static auto* cache = [] {
            auto* made = new ResizedPictureCache();
            kit::memory::addReportedHolder("sandbox's resized pictures", [made] {
                std::lock_guard lock(made->mutex_);
                return uint64_t(made->bytes_);
            });
            return made;
        }();
        return *cache;
    }

    std::optional<std::string> find(const std::string& key)
    {
        std::lock_guard lock(mutex_);
        auto hit = entries_.find(key);
        if (hit == entries_.end())
            return std::nullopt;
        recency_.splice(recency_.begin(), recency_, hit->second.position);
        return hit->second.bytes;
    }

    void insert(const std::string& key, const std::string& bytes)
    {
        if (bytes.size() > kResizedPictureBytes / 8)
            return;
        std::lock_guard lock(mutex_);
        if (entries_.count(key))
            return;
        recency_.push_front(key);
        entries_.emplace(key, Entry{bytes, recency_.begin()});
        bytes_ += bytes.size();
        while (bytes_ > kResizedPictureBytes && !recency_.empty()) {
            auto oldest = entries_.find(recency_.back());
            bytes_ -= oldest->second.bytes.size();
            entries_.erase(oldest);
            recency_.pop_back();
        }
    }

private:
    struct Entry {
        std::string bytes;
        std::list<std::string>::iterator position;
    };
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::list<std::string> recency_; // front: the most recently used
    size_t bytes_ = 0;
};

// How many pictures the storage resizes at once. Its connections are served by a pool of up to 64
// threads, and a client opens one for each picture of a screen it asks for: resized all together
// they held their decoders' buffers (and a libvips worker thread each) at the same moment, inside
// the application's process in the embedded setup. Two at a time answer a screen's pictures as
// fast as the client decodes them.
constexpr std::ptrdiff_t kResizesAtOnce = 2;

std::optional<std::string> resizedOneAtATurn(const std::string& data, const ResizeAsk& resize)
{
    static std::counting_semaphore<kResizesAtOnce> turns(kResizesAtOnce);
    turns.acquire();
    auto resized = resizedJpeg(data, resize.width, resize.height, resize.crop);
    turns.release();
    return resized;
}

Reply serve(const std::string& path, const std::string& name, const std::optional<ResizeAsk>& resize = std::nullopt)
{
    auto data = kit::files::read(path);
    if (!data)
        return Reply::json({{"error", "no such file or directory"}}, 404);
    std::string type = contentTypeFor(name, *data);
    if (resize && type.starts_with("image/")) {
        auto& cache = ResizedPictureCache::shared();
        std::string key = kit::md5Hex(*data) + "|" + std::to_string(resize->width) + "x" +
                          std::to_string(resize->height) + (resize->crop ? "c" : "f");
        if (auto hit = cache.find(key))
            return Reply::bytes(std::move(*hit), "image/jpeg");
        // A size the storage cannot make is answered as its service does: a plain refusal.
        auto resized = resizedOneAtATurn(*data, *resize);
        if (!resized)
            return Reply::json({{"error", "invalid resize"}}, 400);
        cache.insert(key, *resized);
        return Reply::bytes(std::move(*resized), "image/jpeg");
    }
    return Reply::bytes(std::move(*data), type);
}

} // namespace

void registerStorageHandlers(Router& router)
{
    // The object-storage upload: multipart fields "token", "key" and the file part "file". The
    // answer is the storage service's own JSON ({"hash","key"}), not the API envelope.
    // A token stores new keys only (see Store::claimUploadKey).
    router.post("/storage/upload", Access::open, [](Context& context) {
        if (!context.store.isUploadToken(context.param("token")))
            return Reply::json({{"error", "bad token"}}, 401);
        std::string key = context.param("key");
        if (!isSafeKey(key))
            return Reply::json({{"error", "invalid key"}}, 400);
        auto file = std::find_if(context.files.begin(), context.files.end(),
                                 [](const UploadedFile& f) { return f.fieldName == "file"; });
        if (file == context.files.end())
            return Reply::json({{"error", "file is empty"}}, 400);
        // The switch "upload_switches" {"refuseKeysContaining": [...]} refuses keys with a fragment.
        const auto switchesView = context.store.view("upload_switches");
        const kit::Json& switches = *switchesView;
        if (switches.is_object() && switches.contains("refuseKeysContaining"))
            for (const auto& fragment : switches["refuseKeysContaining"])
                if (fragment.is_string() && key.find(fragment.get<std::string>()) != std::string::npos)
                    return Reply::json({{"error", "storage refused the key"}}, 403);
        std::string path = kit::files::join(uploadsFolder(context), key);
        // The same bytes again under a stored key are the same object: an upload whose answer was
        // lost is confirmed by sending it again.
        if (kit::files::exists(path) && context.store.isUploadToken(context.param("token"))) {
            auto stored = kit::files::read(path);
            if (stored && *stored == file->data)
                return Reply::json({{"hash", kit::md5Hex(file->data)}, {"key", key}});
        }
        switch (context.store.claimUploadKey(context.param("token"), key, kit::files::exists(path))) {
        case Store::UploadClaim::badToken: return Reply::json({{"error", "bad token"}}, 401);
        case Store::UploadClaim::keyTaken: return Reply::json({{"error", "file exists"}}, 409);
        case Store::UploadClaim::granted: break;
        }
        if (!kit::files::writeAtomically(path, file->data)) {
            context.store.releaseUploadKey(key);
            return Reply::json({{"error", "cannot store the file"}}, 500);
        }
        return Reply::json({{"hash", kit::md5Hex(file->data)}, {"key", key}});
    });
    router.setBodyLimit("/storage/upload", BodyLimit::upload);

    // Stored files by key, and the generated sample pictures under /storage/samples/.
    router.prefix("/storage/", Access::open, [](Context& context) {
        std::string rest = context.path.substr(std::string("/storage/").size());
        const std::string samples = "samples/";
        std::string storage = context.server.options().storageFolder;
        if (rest.starts_with(samples)) {
            std::string name = rest.substr(samples.size());
            if (!isSafeKey(name))
                return Reply::json({{"error", "invalid key"}}, 400);
            std::string folder = kit::files::join(storage, "samples");
            // A group logo is asked for at its size: "<sample>.jpg<w>_<px>_<px>.png".
            if (auto cut = name.find(".jpg"); cut != std::string::npos && cut + 4 < name.size()) {
                int points = 0, width = 0, height = 0;
                char tail = 0;
                std::string base = name.substr(0, cut + 4);
                if (std::sscanf(name.c_str() + cut + 4, "%d_%d_%d.pn%c", &points, &width, &height, &tail) == 4 &&
                    tail == 'g' && name.ends_with(".png") && generateSamplePicture(folder, base))
                    return serve(kit::files::join(folder, base), base, ResizeAsk{width, height, true});
                return Reply::json({{"error", "no such file or directory"}}, 404);
            }
            // Made on first use when the start did not make them.
            if (isSampleVideoName(name)) {
                // The storage's first-frame picture: "?vframe/jpg/offset/0|imageView/1/w/W/h/H".
                for (const auto& [key, value] : context.params.items()) {
                    int w = 0, h = 0;
                    if (std::sscanf(key.c_str(), "vframe/jpg/offset/0|imageView/1/w/%d/h/%d", &w, &h) != 2)
                        continue;
                    const std::string frameKey = "vframe|" + name + "|" + std::to_string(w) + "x" + std::to_string(h);
                    if (auto kept = ResizedPictureCache::shared().find(frameKey))
                        return Reply::bytes(std::move(*kept), "image/jpeg");
                    // A sample movie's cover comes with the sample data: a feed of covers neither
                    // makes (encodes) the movies nor decodes them; a movie is made when it is fetched.
                    std::string frame;
                    bool fromCover = false;
                    if (auto coverData = kit::files::read(
                            sampleVideoCoverPath(context.server.options().dataFolder, name))) {
                        // One cover at a time: each decodes its movie's whole first frame (3.7 MB of
                        // pixels for a tall movie) before it is scaled, and a feed asks for its
                        // covers together. A request that waited finds what the one before made (kept
                        // before the turn ends).
                        static std::mutex coverTurn;
                        std::lock_guard turn(coverTurn);
                        if (auto kept = ResizedPictureCache::shared().find(frameKey))
                            return Reply::bytes(std::move(*kept), "image/jpeg");
                        auto cover = kit::Image::decode(*coverData);
                        coverData.reset();
                        fromCover = cover != nullptr;
                        if (cover)
                            frame = sampleVideoFrame(std::move(cover), w, h);
                        if (!frame.empty())
                            ResizedPictureCache::shared().insert(frameKey, frame);
                    }
                    if (!fromCover) {
                        if (std::string movie = makeSampleVideo(folder, name); !movie.empty())
                            frame = sampleVideoFrame(movie, w, h);
                    }
                    if (frame.empty())
                        return Reply::json({{"error", "no frame"}}, 404);
                    if (!fromCover)
                        ResizedPictureCache::shared().insert(frameKey, frame);
                    return Reply::bytes(std::move(frame), "image/jpeg");
                }
                makeSampleVideo(folder, name);
            } else
                generateSamplePicture(folder, name);
            return serve(kit::files::join(folder, name), name, resizeAsked(context));
        }
        if (!isSafeKey(rest))
            return Reply::json({{"error", "invalid key"}}, 400);
        return serve(kit::files::join(uploadsFolder(context), rest), rest, resizeAsked(context));
    });
}

} // namespace sandbox
