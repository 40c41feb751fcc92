#include <algorithm>

#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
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

Reply serve(const std::string& path, const std::string& name)
{
    auto data = kit::files::read(path);
    if (!data)
        return Reply::json({{"error", "no such file or directory"}}, 404);
    std::string type = contentTypeFor(name, *data);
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
        std::string path = kit::files::join(uploadsFolder(context), key);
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
            // Made on first use when the start did not make them.
            if (isSampleVideoName(name))
                makeSampleVideo(folder, name);
            else
                generateSamplePicture(folder, name);
            return serve(kit::files::join(folder, name), name);
        }
        if (!isSafeKey(rest))
            return Reply::json({{"error", "invalid key"}}, 400);
        return serve(kit::files::join(uploadsFolder(context), rest), rest);
    });
}

} // namespace sandbox
