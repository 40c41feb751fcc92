#pragma once

// The sample photo library that a fresh home starts with: pictures drawn by code (sneakers, streets,
// textures, shapes and signs) and two short generated videos, in three albums. Made once per machine
// in a cache folder and copied into each new home, so the repository carries none of it. Internal
// to kit/media.

#include <string>
#include <vector>

#include "kit/graphics/Image.h"

namespace kit::media {

struct SampleItem {
    std::string album; // folder under Pictures/
    std::string fileName;
    double date = 0; // seconds since 1970, written as the file's modification time
};

// The album folders of the samples: the camera roll's own folder first.
inline constexpr const char* kCameraRollFolder = "Camera Roll";

// What the sample library holds, in the order it is made.
const std::vector<SampleItem>& sampleItems();

// Makes every sample file in `folder` (as `folder`/<album>/<file>); false when one cannot be written.
bool generateSampleLibrary(const std::string& folder);

// Writes a picture's pixels as a JPEG file with an EXIF orientation (1 to 8; 1 writes none).
bool writeJpegWithOrientation(const kit::Image& image, const std::string& path, int exifOrientation, int quality = 88);

// The stand-in camera's live picture at `seconds` of kit::Clock time: a moving scene (a sneaker
// crossing a street, a running clock), different for the back (0) and front (1) device. The same
// time always gives the same picture.
kit::ImagePtr syntheticCameraFrame(int width, int height, double seconds, int device);

// Copies the samples into `picturesFolder`, making them first in the machine's cache folder when
// they are not there yet. Existing files of the same name are left alone. False on failure.
bool installSampleLibrary(const std::string& picturesFolder);

} // namespace kit::media
