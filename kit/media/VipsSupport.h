#pragma once

// libvips helpers shared by the .cpp files of kit/media.

#include <vips/vips8>

#include "kit/graphics/VipsOption.h"

#include "kit/graphics/Image.h"

namespace kit::media {

// Starts libvips once per process (any thread). False when it cannot start.
bool ensureVips();

// A decoded libvips picture (any bands and depth) as a kit picture at scale 1; nullptr on failure.
ImagePtr imageFromVips(vips::VImage image);

// EXIF orientation numbers (1 to 8) and the kit's orientations.
ImageOrientation orientationFromExif(int exif);
int exifFromOrientation(ImageOrientation orientation);

} // namespace kit::media
