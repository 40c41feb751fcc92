#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/graphics/Geometry.h"

namespace kit {

class Image;

// One frame of a sprite sheet: its rectangle in the sheet image's pixels and its offset.
struct SpriteFrame {
    Rect pixelRect;
    Point offset;
};

// A sprite sheet's description: the frames by name, read from an XML property list whose top-level
// dictionary holds "frames", a dictionary from frame name to a dictionary of integers "x", "y",
// "w", "h" and, optionally, "oX" and "oY".
struct SpriteSheet {
    std::map<std::string, SpriteFrame> frames;

    // None for a text that is not such a list (a frame without its four numbers is left out).
    static std::optional<SpriteSheet> fromPropertyList(std::string_view text);
    // The description shipped with the application under `fileName` ("car.plist"), looked up in
    // the named pictures' folders; none when missing or unreadable.
    static std::optional<SpriteSheet> named(std::string_view fileName);
};

} // namespace kit
