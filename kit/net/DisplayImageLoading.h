#pragma once

#include <string>

#include "kit/graphics/ImageReduction.h"
#include "kit/net/ImageLoader.h"

// Pictures loaded for an image view of known size: decoded off the main thread, reduced there to
// the pixels the view draws them into (kit::reducedForDisplay) and kept in the memory tier under
// the address and the box, so that a list keeps what it shows and not the full-size pictures.
namespace kit::net {

// The memory key of a picture reduced for a display box: the key, the box's size in hundredths of
// a device pixel and its fit. The same picture for another box has another key.
std::string keyForDisplay(const std::string& key, const DisplayBox& box);

// Loads the picture of `url` reduced for `box`. A copy for that box in the memory tier completes at
// once, inside the call; otherwise the loader's own load (memory, disk, network: the bytes go to
// disk as usual) and the reduction off the main thread, the copy kept under keyForDisplay(url, box).
// The load puts no full-size picture in the memory tier (ImageLoader::keepOutOfMemory), so it
// pushes out none of the copies on screen; one already kept there is used. A caller that needs the
// picture itself (the photo browser, an editor, saving) uses ImageLoader::loadImage. Main thread.
void loadImageForDisplay(ImageLoader& loader, const std::string& url, const DisplayBox& box, unsigned options,
                         ProgressHandler progress, ImageLoader::Completion completion);

// The memory key of a picture reduced for a view that draws it unscaled, at its own size in points,
// on a screen of `scale` device pixels a point.
std::string keyForOwnSize(const std::string& key, double scale);

// Loads the picture of `url` for a view that draws it unscaled, at its own size in points (a
// button's image: a button does not scale its picture), on a screen of `scale`: reduced off the main
// thread to the device pixels that size covers there (a picture of a larger scale than the screen's
// has more), its size in points kept, so it is drawn where and as large as the picture itself; kept
// under keyForOwnSize(url, scale). Otherwise as loadImageForDisplay: a copy in memory completes
// inside the call, and the load keeps no full picture in memory. Main thread.
void loadImageAtOwnSize(ImageLoader& loader, const std::string& url, double scale, unsigned options,
                        ProgressHandler progress, ImageLoader::Completion completion);

} // namespace kit::net
