#include <algorithm>
#include <cctype>
#include <string>

#include "kit/base/Crypto.h"
#include "sandbox/Router.h"
#include "sandbox/handlers/Handlers.h"

namespace sandbox {

namespace {

constexpr size_t kVideoBytes = 256 * 1024;

bool isSafeVideoName(const std::string& name)
{
    if (name.empty() || name.size() > 120 || name[0] == '.' || !name.ends_with(".mp4"))
        return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}

// Stand-in video bytes: the same for the same name, different between names.
std::string videoBytes(const std::string& name)
{
    std::string seed = kit::md5Hex(name);
    std::string bytes;
    bytes.reserve(kVideoBytes);
    while (bytes.size() < kVideoBytes)
        bytes += seed;
    bytes.resize(kVideoBytes);
    return bytes;
}

} // namespace

void registerVideoHandlers(Router& router)
{
    // Short-video files for the players and the video cache: GET /video/<name>.mp4 answers 256 KiB
    // of bytes derived from the name (video/mp4), 404 for any other name.
    router.prefix("/video/", Access::open, [](Context& context) {
        std::string name = context.path.substr(std::string("/video/").size());
        if (!isSafeVideoName(name))
            return Reply::json({{"error", "no such video"}}, 404);
        return Reply::bytes(videoBytes(name), "video/mp4");
    });
}

} // namespace sandbox
