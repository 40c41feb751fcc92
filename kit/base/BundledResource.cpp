/*
 * Tries a short list of assets folders in order and returns the first path that exists. The list
 * is built anew on each call, so a file that appears later is found by a later call.
 */
#include "kit/base/BundledResource.h"
#include "kiv/SourceDir.h"

#include <filesystem>
#include <vector>

#include "kit/base/Files.h"

namespace kit {

std::optional<std::string> bundledResource(std::string_view relative)
{
    // The ".." test is textual, so a name such as "a..b.wav" is refused too.
    if (relative.empty() || relative.front() == '/' || relative.find("..") != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string> folders;
#ifdef KIV_SOURCE_DIR
    folders.push_back(std::string(KIV_SOURCE_DIR) + "/assets");
#endif
    // With an error code the link's failure does not throw; only the source tree's folder, if
    // compiled in, is then tried.
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        folders.push_back(exe.parent_path().string() + "/assets");
        folders.push_back(exe.parent_path().parent_path().string() + "/assets");
    }
    for (const auto& folder : folders) {
        auto path = files::join(folder, relative);
        if (files::exists(path))
            return path;
    }
    return std::nullopt;
}

} // namespace kit
