#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sandbox {

// Names of the generated sample pictures ("sample01.jpg" ...), served at /storage/samples/<name>.
std::vector<std::string> samplePictureNames();

// Writes the sample pictures into `folder` with libvips where they are missing: colour gradients of
// a few sizes, so the sample data has real JPEG files to show without keeping binaries in git.
// Returns the number of pictures present afterwards.
size_t generateSamplePictures(const std::string& folder);

// Writes one sample picture by name when it is missing; false for a name that is not a sample.
bool generateSamplePicture(const std::string& folder, const std::string& name);

// The largest side a resize request may ask for, in pixels.
inline constexpr int kMaxResizeSide = 4096;

// The picture in `data` (any format libvips reads) as a JPEG of at most `width` x `height` pixels
// (never enlarged): cut to exactly that shape around the centre when `crop`, otherwise fitted inside
// it. None for sizes outside 1 ... kMaxResizeSide or data that is not a picture.
std::optional<std::string> resizedJpeg(const std::string& data, int width, int height, bool crop);

} // namespace sandbox
