#pragma once

#include <optional>
#include <string_view>

#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"

// KQUtil, the application's shared helpers, one header per category: The server's coloured-word and
// link markup as attributed text, and text measuring.
namespace KQUtil {

// --- Markup and text measuring (any thread) -----------------------------------------------------
// The server's markup of coloured words (<a ... color="RRGGBB" ...>word</a>) and links
// (<a ... href="...">word</a>) as attributed text: plain text in the standard colour, coloured
// words in their colour (the standard one without useConfigColor), link words in the highlight
// colour; the tags are dropped. None for empty text.
std::optional<kit::AttributedString> parseAtString(std::string_view text, const kit::Color& standColor,
                                                   const kit::Color& highlightColor);
std::optional<kit::AttributedString> parseAtString(std::string_view text, const kit::Color& standColor,
                                                   const kit::Color& highlightColor, bool useConfigColor);
// The size of the text on one line in the font; (0, 0) for none.
kit::Size calFontSize(const std::optional<kit::Font>& font, std::string_view content);
// The same with the font looked up by name, the system font of the size when there is no such face.
kit::Size calFontSizeWithName(std::string_view fontName, double fontSize, std::string_view content);
// Text attributes {font, foreground colour}.
kit::TextAttributes attributedDictWithFont(const kit::Font& font, const kit::Color& color);

} // namespace KQUtil
