#include "sandbox/SampleVideos.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
#include "kit/media/SampleVideo.h"

namespace sandbox {

std::vector<std::string> sampleVideoNames()
{
    return {"sample.mp4", "vod9001.mp4", "vod9002.mp4", "vod9003.mp4"};
}

bool isSampleVideoName(const std::string& name)
{
    if (name.empty() || name.size() > 120 || name[0] == '.' || !name.ends_with(".mp4"))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; });
}

std::string makeSampleVideo(const std::string& folder, const std::string& name)
{
    if (!isSampleVideoName(name))
        return {};
    // One writer at a time: a movie takes a moment to draw and encode, and two requests for the
    // same name must not both write it.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::string path = kit::files::join(folder, name);
    if (kit::files::exists(path))
        return path;
    kit::files::makeFolders(folder);
    unsigned variant = static_cast<unsigned>(std::stoul(kit::md5Hex(name).substr(0, 8), nullptr, 16));
    bool replay = name.starts_with("vod");
    bool written = replay ? kit::media::writeSampleVideo(path, 640, 360, 4, variant)
                          : kit::media::writeSampleVideo(path, 360, 360, 2, variant);
    return written ? path : std::string();
}

size_t generateSampleVideos(const std::string& folder)
{
    size_t present = 0;
    for (const auto& name : sampleVideoNames())
        present += !makeSampleVideo(folder, name).empty();
    return present;
}

} // namespace sandbox
