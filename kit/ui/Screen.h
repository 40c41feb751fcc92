#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kit/graphics/Geometry.h"

namespace kit {

// The device screen the program pretends to run on: its size in points and its scale (pixels per
// point). One of four presets is chosen at start; the default is 375 x 667 points at 2x.
class Screen final {
public:
    enum class Preset {
        small,    // 320 x 480 @2x
        compact,  // 320 x 568 @2x
        standard, // 375 x 667 @2x (default)
        large,    // 414 x 736 @3x
    };

    // The main screen. Its values change only through configureMain (at start, or in tests).
    static Screen& mainScreen();
    static void configureMain(Preset preset);
    static void configureMain(Size pointSize, double scale);
    // "320x480@2", "320x568@2", "375x667@2", "414x736@3"; nullopt for anything else.
    static std::optional<Preset> presetNamed(std::string_view name);
    static std::string nameOf(Preset preset);

    // Bounds in points, origin zero.
    Rect bounds() const { return {0, 0, size_.width, size_.height}; }
    double scale() const { return scale_; }
    // The pixel size of the current mode (the platform's nativeBounds size in portrait).
    Size pixelSize() const { return {size_.width * scale_, size_.height * scale_}; }

private:
    Screen() = default;
    Size size_{375, 667};
    double scale_ = 2;
};

} // namespace kit
