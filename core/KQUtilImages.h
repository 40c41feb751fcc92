#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace kit {
class Image;
class ImageView;
class Object;
} // namespace kit
struct ATUsersModel;

// KQUtil, the application's shared helpers, one header per category: Object-storage picture
// addresses and the image loader of image views.
namespace KQUtil {

// --- Object-storage picture addresses (sizes in points, any thread) -------------------------------
// The `url` of the element at `index` when it is an ATImageModel (empty text for a missing
// url); none past the end or for an element of another class.
std::optional<std::string> getImages(const std::vector<kit::Object>& list, int64_t index);
std::string matchUrl(const std::string& url, kit::Size toSize);
std::string matchUrl(const std::string& url, kit::Size toSize, bool didCrop, bool mogr2DidCrop);
std::string videoCoverUrl(const std::string& url, kit::Size toSize);
std::string videoPreviewUrl(const std::string& url, kit::Size toSize);
std::string replyImageFileNameWithImage(const kit::Image& image, uint64_t dataSize);
std::string groupsIconUrlText(const ATUsersModel& user, float width);

// --- Image loading (main thread) ------------------------------------------------------------------
struct ImageLoadOptions {
    std::shared_ptr<kit::Image> defaultImage;
    kit::Size scaleSize;
    bool round = true;
    int placeHolderContentMode = 2; // 1 aspect fit, 2 aspect fill
    bool opque = false;
    kit::Color color = kit::Color::whiteColor();
};
void loadImage(const std::shared_ptr<kit::ImageView>& imageView, const std::string& url);
void loadImage(const std::shared_ptr<kit::ImageView>& imageView, const std::string& url,
               std::shared_ptr<kit::Image> defaultImage);
void loadImage(const std::shared_ptr<kit::ImageView>& imageView, const std::string& url,
               std::shared_ptr<kit::Image> defaultImage, kit::Size scaleSize);
// The full loader: placeholder, processed copy from the cache, or download, rounding,
// re-encoding at JPEG 0.5 under the processed key and a 0.5 s fade-in.
void loadImage(const std::shared_ptr<kit::ImageView>& imageView, const std::string& url,
               const ImageLoadOptions& options);
// The processed-image key of an address and options.
std::string processedImageKey(const std::string& url, const ImageLoadOptions& options);
void groupsIconUrl(const ATUsersModel& user, float width, const std::shared_ptr<kit::ImageView>& imageView);

} // namespace KQUtil
