#pragma once

#include <memory>

namespace kit {
class ImageView;
}

// The badge of an animated picture in the lower right corner of an image view. The badge view is
// made at the first call and kept on the image view; the flag shows or hides it.
namespace ImageViewGifFlag {

bool showGifFlag(const kit::ImageView& imageView);
void setShowGifFlag(const std::shared_ptr<kit::ImageView>& imageView, bool show);
// The badge, once made (tests look at it).
std::shared_ptr<kit::ImageView> gifFlagView(const kit::ImageView& imageView);

} // namespace ImageViewGifFlag
