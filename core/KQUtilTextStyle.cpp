// KQUtil: the markup of coloured and linked words, text measuring and text attributes.
#include "core/KQUtilLayout.h"
#include "core/KQUtilTextStyle.h"
#include "kit/base/Text.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace {

kit::TextAttributes colored(const kit::Color& color)
{
    kit::TextAttributes attributes;
    attributes.foregroundColor = color;
    return attributes;
}

// One anchor of the markup: where it starts and ends (bytes), and the value and text it holds.
struct Anchor {
    size_t begin = 0;
    size_t end = 0;
    bool isColor = false;   // a colour anchor; otherwise a link anchor
    std::string_view value; // the colour, or the link address
    std::string_view body;
};

// The first position at or after `from` where `what` starts, or npos.
size_t findFrom(std::string_view text, std::string_view what, size_t from)
{
    return from > text.size() ? std::string_view::npos : text.find(what, from);
}

// A colour anchor at `at`: `<a` ... `color="` value `"` ... `>` body `</a>`, each part the shortest
// that lets the rest follow. Because every part is the first occurrence of a fixed text after the
// part before it, the shortest choice is also the only one that can succeed: when it fails, every
// later start fails too.
std::optional<Anchor> colorAnchorAt(std::string_view text, size_t at)
{
    size_t key = findFrom(text, R"(color=")", at + 2);
    if (key == std::string_view::npos)
        return std::nullopt;
    size_t valueStart = key + 7;
    size_t quote = findFrom(text, "\"", valueStart);
    if (quote == std::string_view::npos)
        return std::nullopt;
    size_t close = findFrom(text, ">", quote + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    size_t end = findFrom(text, "</a>", close + 1);
    if (end == std::string_view::npos)
        return std::nullopt;
    return Anchor{at, end + 4, true, text.substr(valueStart, quote - valueStart),
                  text.substr(close + 1, end - close - 1)};
}

// A link anchor at `at`: `<a` ... `href="` address `">` body `</a>`, by the same shortest rule.
std::optional<Anchor> linkAnchorAt(std::string_view text, size_t at)
{
    size_t key = findFrom(text, R"(href=")", at + 2);
    if (key == std::string_view::npos)
        return std::nullopt;
    size_t valueStart = key + 6;
    size_t close = findFrom(text, "\">", valueStart);
    if (close == std::string_view::npos)
        return std::nullopt;
    size_t end = findFrom(text, "</a>", close + 2);
    if (end == std::string_view::npos)
        return std::nullopt;
    return Anchor{at, end + 4, false, text.substr(valueStart, close - valueStart),
                  text.substr(close + 2, end - close - 2)};
}

// The anchors of the markup, left to right, each starting after the one before ends; a colour
// anchor wins over a link anchor at the same start. One pass: the searches of an anchor that is
// found stay within it, and a kind whose search fails once is not looked for again (it would fail
// at every later start), so the time is linear in the text whatever it holds.
std::vector<Anchor> anchorsOf(std::string_view text)
{
    std::vector<Anchor> anchors;
    bool colorPossible = true;
    bool linkPossible = true;
    size_t cursor = 0;
    while (colorPossible || linkPossible) {
        size_t at = findFrom(text, "<a", cursor);
        if (at == std::string_view::npos)
            break;
        std::optional<Anchor> anchor;
        if (colorPossible) {
            anchor = colorAnchorAt(text, at);
            colorPossible = anchor.has_value();
        }
        if (!anchor && linkPossible) {
            anchor = linkAnchorAt(text, at);
            linkPossible = anchor.has_value();
        }
        if (!anchor) {
            cursor = at + 1;
            continue;
        }
        anchors.push_back(*anchor);
        cursor = anchor->end;
    }
    return anchors;
}

} // namespace

std::optional<kit::AttributedString> KQUtil::parseAtString(std::string_view text, const kit::Color& standColor,
                                                           const kit::Color& highlightColor)
{
    return parseAtString(text, standColor, highlightColor, true);
}

// Markup comes from members and the server: colour anchors <a ... color="RRGGBB" ...>words</a> and
// link anchors <a ... href="address">words</a>. Text that is not UTF-8 reads with U+FFFD in place of
// each bad sequence, as everywhere else.
std::optional<kit::AttributedString> KQUtil::parseAtString(std::string_view input, const kit::Color& standColor,
                                                           const kit::Color& highlightColor, bool useConfigColor)
{
    if (input.empty())
        return std::nullopt;
    const std::string text = kit::toUtf8(kit::toUtf16(input));
    kit::AttributedString result;
    size_t cursor = 0;
    auto appendPlain = [&](size_t from, size_t to) {
        if (to > from)
            result.append(text.substr(from, to - from), colored(standColor));
    };
    for (const Anchor& anchor : anchorsOf(text)) {
        appendPlain(cursor, anchor.begin);
        if (!anchor.body.empty()) {
            kit::Color color = anchor.isColor ? (useConfigColor ? colorWithHexString(anchor.value) : standColor)
                                              : highlightColor;
            result.append(std::string(anchor.body), colored(color));
        }
        cursor = anchor.end;
    }
    appendPlain(cursor, text.size());
    return result;
}

kit::Size KQUtil::calFontSize(const std::optional<kit::Font>& font, std::string_view content)
{
    if (!font)
        return {0, 0};
    kit::TextAttributes attributes;
    attributes.font = *font;
    return kit::AttributedString(std::string(content), attributes).size();
}

kit::Size KQUtil::calFontSizeWithName(std::string_view fontName, double fontSize, std::string_view content)
{
    return calFontSize(kit::Font::named(fontName, fontSize), content);
}

kit::TextAttributes KQUtil::attributedDictWithFont(const kit::Font& font, const kit::Color& color)
{
    return kit::TextAttributes::make(font, color);
}
