/*
 * Names video drafts by time and random number, and makes sure their folder exists before handing
 * out a path.
 */
#include "Util/XQVideoDrafts.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "core/KQUtilFiles.h"
#include "kit/base/Clock.h"

namespace XQVideoDrafts {

std::string folder()
{
    return KQUtil::getPowerSearchPath() + "/cache/videoTemp";
}

std::string fileName(double secondsSince1970, uint32_t random)
{
    // The default decimal form of a double: at most 15 significant digits, the fraction kept.
    char time[64];
    std::snprintf(time, sizeof time, "%.15g", secondsSince1970);
    // For 1000.5 and 7 the name is "1000.5_7.mp4".
    return std::string(time) + "_" + std::to_string(random) + ".mp4";
}

std::optional<std::string> newDraftPath()
{
    std::string dir = folder();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The folder's presence decides, not the result of the creation, which also returns false when
    // the folder already existed.
    if (!std::filesystem::is_directory(dir, ec))
        return std::nullopt;
    // Seeded once per run; later calls continue the same sequence.
    static std::mt19937 draftNameRandom{std::random_device{}()};
    auto random = static_cast<uint32_t>(draftNameRandom());
    return dir + "/" + fileName(kit::Clock::now(), random);
}

} // namespace XQVideoDrafts
