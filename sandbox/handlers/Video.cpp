#include <optional>
#include <string>

#include "kit/base/Files.h"
#include "sandbox/Router.h"
#include "sandbox/SampleVideos.h"
#include "sandbox/Server.h"
#include "sandbox/handlers/Handlers.h"

namespace sandbox {

void registerVideoHandlers(Router& router)
{
    // Short-video files for the players and the video cache: GET /video/<name>.mp4 answers a real
    // short movie made for the name (video/mp4; made once, kept under the storage folder's
    // "videos"), 404 for any other name.
    router.prefix("/video/", Access::open, [](Context& context) {
        std::string name = context.path.substr(std::string("/video/").size());
        std::string folder = kit::files::join(context.server.options().storageFolder, "videos");
        std::string path = context.server.options().storageFolder.empty() ? std::string()
                                                                          : makeSampleVideo(folder, name);
        auto data = path.empty() ? std::nullopt : kit::files::read(path);
        if (!data)
            return Reply::json({{"error", "no such video"}}, 404);
        return Reply::bytes(std::move(*data), "video/mp4");
    });
}

} // namespace sandbox
