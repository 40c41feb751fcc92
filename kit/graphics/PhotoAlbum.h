#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The photo library's album saver: pictures saved into a named album land as PNG files in
// <home>/Pictures/<album>/ (the stand-in's photo library), one file per save, never overwriting
// an earlier one.
namespace kit {

class Image;

struct PhotoAlbumError {
    std::string description;
};

class PhotoAlbum final {
public:
    PhotoAlbum() = delete;

    // The folder of the album; the name is kept only when it is a plain file name (no separators,
    // not "." or ".."), otherwise the pictures go to the album "Saved".
    static std::string albumFolder(const std::string& albumName);

    // Writes the picture on a background queue and calls `completion` on the main run loop with the
    // saved file's path, or with an error (no picture, the folder or the file cannot be written).
    using Completion = std::function<void(std::optional<std::string> savedPath, std::optional<PhotoAlbumError> error)>;
    static void saveImage(std::shared_ptr<Image> image, const std::string& albumName, Completion completion);

    // Tests: make every later save fail with this error (nullopt: save normally).
    static void setForcedFailure(std::optional<PhotoAlbumError> error);
};

} // namespace kit
