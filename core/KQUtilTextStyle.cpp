// KQUtil: the markup of coloured and linked words, text measuring and text attributes.
#include "core/KQUtil.h"
#include "kit/base/Text.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Font.h"

namespace {

// A colour anchor (groups 1 and 2) or a link anchor (groups 3 and 4).
constexpr std::string_view kMarkupPattern =
    R"re((?:<a.*?color="(.*?)".*?>(.*?)</a>)|(?:<a.*?href="(.*?)">(.*?)</a>))re";

kit::TextAttributes colored(const kit::Color& color) {
    kit::TextAttributes attributes;
    attributes.foregroundColor = color;
    return attributes;
}

} // namespace

std::optional<kit::AttributedString> KQUtil::parseAtString(std::string_view text, const kit::Color& standColor,
                                                           const kit::Color& highlightColor) {
    return parseAtString(text, standColor, highlightColor, true);
}

std::optional<kit::AttributedString> KQUtil::parseAtString(std::string_view text, const kit::Color& standColor,
                                                           const kit::Color& highlightColor, bool useConfigColor) {
    if (text.empty()) return std::nullopt;
    kit::AttributedString result;
    size_t cursor = 0;
    auto appendPlain = [&](size_t location, size_t length) {
        if (length > 0) result.append(kit::utf16Substring(text, location, length), colored(standColor));
    };
    for (const auto& match : matchString(text, kMarkupPattern).value_or(std::vector<kit::RegexMatch>{})) {
        kit::TextRange whole = match.range();
        if (whole.location > cursor) appendPlain(cursor, whole.location - cursor);
        if (match.took(1) && match.took(2) && !match.text(2).empty()) {
            kit::Color color = useConfigColor ? colorWithHexString(match.text(1)) : standColor;
            result.append(match.text(2), colored(color));
        }
        if (match.took(3) && match.took(4) && !match.text(4).empty())
            result.append(match.text(4), colored(highlightColor));
        cursor = whole.end();
    }
    size_t length = kit::utf16Length(text);
    if (cursor < length) appendPlain(cursor, length - cursor);
    return result;
}

kit::Size KQUtil::calFontSize(const std::optional<kit::Font>& font, std::string_view content) {
    if (!font) return {0, 0};
    kit::TextAttributes attributes;
    attributes.font = *font;
    return kit::AttributedString(std::string(content), attributes).size();
}

kit::Size KQUtil::calFontSizeWithName(std::string_view fontName, double fontSize, std::string_view content) {
    return calFontSize(kit::Font::named(fontName, fontSize), content);
}

kit::TextAttributes KQUtil::attributedDictWithFont(const kit::Font& font, const kit::Color& color) {
    return kit::TextAttributes::make(font, color);
}
