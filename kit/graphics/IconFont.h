#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

// The packaged icon font (Debian's fonts-material-design-icons-iconfont, family "Material Icons"):
// glyphs named as the font's own codepoint list names them ("favorite", "play_arrow",
// "photo_camera"). The font is designed on a square em: a glyph drawn at point size S fills an
// S x S box, with the font's own margin around the shape. Any thread.
namespace kit {

class Canvas;

class IconFont final {
public:
    // The font's family as fontconfig knows it.
    static constexpr const char* kFamily = "Material Icons";

    // The codepoint of a glyph name; nullopt for an unknown name or when the font's list of names
    // is not installed. The list is read once per process.
    static std::optional<char32_t> codepoint(std::string_view name);
    // Whether the font's face is installed and its list of names could be read.
    static bool isAvailable();
    // The file the names are read from (the package's codepoint map).
    static std::string codepointListPath();

    // Draws the named glyph at `pointSize` (its em), centred on the centre of `rect`, filled with
    // `color`. False, drawing nothing, for an unknown name.
    static bool draw(Canvas& canvas, std::string_view name, const Rect& rect, double pointSize, const Color& color);
};

} // namespace kit
