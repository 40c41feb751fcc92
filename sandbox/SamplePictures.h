#pragma once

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

} // namespace sandbox
