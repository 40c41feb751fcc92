#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/trend/ATImageModel.h"
#include "kit/graphics/Geometry.h"

namespace kit {
class GestureRecognizer;
class ImageView;
} // namespace kit
class XQTextImageView;

// Pictures of the hot pieces (the square tiles of the hot category, newest and grid cells).
namespace XQHotPieceImage {

// The first picture's address sized to `size`: empty text for a first picture without an address,
// none for an empty list (the placeholder stays).
std::optional<std::string> firstPictureUrl(const std::vector<ATImageModel>& images, kit::Size size);

// Loads `url` into the tile over a plain 235,235,240 placeholder shown aspect-fill; none shows the
// placeholder only.
void load(const std::shared_ptr<kit::ImageView>& imageView, const std::optional<std::string>& url, kit::Size size);

// A tile without a picture (aspect fill, clipped) whose taps call `onTap`.
std::shared_ptr<XQTextImageView> makeTile(std::function<void(kit::GestureRecognizer&)> onTap);

} // namespace XQHotPieceImage
