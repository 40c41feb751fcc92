/*
 * Writes pictures as PNG files into album folders and reports each outcome on the main queue. A
 * save fixes its folder and any forced failure on the caller's thread, then hands the checks, the
 * folder's making and the writing to a dispatched block. The first failure met skips the later
 * steps, so a completion gets either a path or an error. Saves can overlap: the forced failure is
 * read and set under a mutex, and the serial is atomic.
 */
#include "kit/graphics/PhotoAlbum.h"

#include <atomic>
#include <mutex>

#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"

namespace kit {

namespace {

std::mutex gFailureMutex;
std::optional<PhotoAlbumError> gForcedFailure;
std::atomic<uint64_t> gSerial{0};

bool isPlainName(const std::string& name)
{
    // Joined to the path, "." would name Pictures itself and ".." the folder above it.
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::optional<PhotoAlbumError> forcedFailure()
{
    std::lock_guard lock(gFailureMutex);
    return gForcedFailure;
}

// A file name that no earlier save used: a random part and a per-process serial.
std::string freshPath(const std::string& folder)
{
    // The serial separates saves within this process, even simultaneous ones; the existence check
    // covers files left by earlier runs.
    for (;;) {
        std::string name = "IMG_" + uuidString().substr(0, 8) + "_" + unsignedText(++gSerial) + ".png";
        std::string path = files::join(folder, name);
        if (!files::exists(path))
            return path;
    }
}

} // namespace

std::string PhotoAlbum::albumFolder(const std::string& albumName)
{
    return files::join(files::join(files::home(), "Pictures"), isPlainName(albumName) ? albumName : "Saved");
}

void PhotoAlbum::setForcedFailure(std::optional<PhotoAlbumError> error)
{
    std::lock_guard lock(gFailureMutex);
    gForcedFailure = std::move(error);
}

void PhotoAlbum::saveImage(std::shared_ptr<Image> image, const std::string& albumName, Completion completion)
{
    std::string folder = albumFolder(albumName);
    // Copied before dispatching, so a later setForcedFailure leaves saves already requested as
    // they were.
    auto failure = forcedFailure();
    dispatch::async([image = std::move(image), folder, failure, completion = std::move(completion)] {
        std::optional<std::string> saved;
        std::optional<PhotoAlbumError> error = failure;
        if (!error && !image)
            error = PhotoAlbumError{"no picture to save"};
        if (!error && !files::makeFolders(folder))
            error = PhotoAlbumError{"the album folder cannot be made"};
        if (!error) {
            std::string path = freshPath(folder);
            if (image->writePNG(path))
                saved = path;
            else
                error = PhotoAlbumError{"the picture cannot be written"};
        }
        // Without a completion the picture is still written; only the report is dropped.
        if (!completion)
            return;
        dispatch::main([completion, saved, error] { completion(saved, error); });
    });
}

} // namespace kit
