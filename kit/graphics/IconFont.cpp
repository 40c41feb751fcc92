/*
 * Turns icon names into glyphs of an installed symbol font and paints them on a canvas through
 * Pango and Cairo. The first lookup or availability check fills one process-wide table: names and
 * codepoints parsed from the package's Sass list, plus whether the font face itself loads. Drawing
 * looks the name up there, encodes its codepoint as UTF-8 and lays it out as one-character text
 * centred in the rectangle. The table is not written after that first fill, so later calls read it
 * without a lock.
 */
#include "kit/graphics/IconFont.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <fstream>
#include <mutex>
#include <string>
#include <unordered_map>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/CompactFaces.h"
#include "kit/graphics/GraphicsPrivate.h"

namespace kit {

namespace {

// The package installs its codepoint map as a Sass map of `"name": hex,` lines.
constexpr const char* kCodepointList = "/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss";

struct Glyphs {
    std::unordered_map<std::string, char32_t> codepoints;
    bool faceInstalled = false;
};

// Fontconfig normally substitutes another family for a missing one, so a successful load proves
// nothing; the family of the font actually loaded has to be compared with the requested one.
bool faceIsInstalled()
{
    graphics_detail::GObjectPtr<PangoLayout> layout(pango_layout_new(graphics_detail::measuringContext()));
    PangoFontDescription* description = pango_font_description_from_string(IconFont::kFamily);
    PangoFont* font = pango_font_map_load_font(pango_cairo_font_map_get_default(), graphics_detail::measuringContext(),
                                               description);
    // Freed before the null check so that both paths release it.
    pango_font_description_free(description);
    if (!font)
        return false;
    PangoFontDescription* loaded = pango_font_describe(font);
    bool same = std::string(pango_font_description_get_family(loaded)) == IconFont::kFamily;
    // The family string belongs to this description, so it is copied for the comparison before the
    // free.
    pango_font_description_free(loaded);
    g_object_unref(font);
    return same;
}

const Glyphs& glyphs()
{
    static Glyphs table;
    static std::once_flag once;
    std::call_once(once, [] {
        std::ifstream in(kCodepointList);
        std::string line;
        while (std::getline(in, line)) {
            // `\t"name": e87d,`
            size_t open = line.find('"'), close = line.find("\": ");
            // Skips lines without a quoted key, such as comments, braces and blank lines.
            if (open == std::string::npos || close == std::string::npos || close <= open)
                continue;
            std::string name = line.substr(open + 1, close - open - 1);
            std::string hex = line.substr(close + 3);
            // Cuts at the first non-hex character, here the trailing comma; with none, the whole
            // rest is kept.
            hex = hex.substr(0, hex.find_first_not_of("0123456789abcdefABCDEF"));
            // The length check also keeps an empty string from reaching stoul, which would throw.
            // If a name repeats, emplace keeps its first codepoint.
            if (hex.size() >= 4 && hex.size() <= 6)
                table.codepoints.emplace(name, static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
        }
        table.faceInstalled = faceIsInstalled();
        if (table.codepoints.empty() || !table.faceInstalled)
            graphics_detail::logLine(std::string("the icon font \"") + IconFont::kFamily +
                                     "\" is not installed; icons show placeholders");
    });
    return table;
}

// Encodes one codepoint in one to four bytes, the lead byte giving the length and each later byte
// carrying six bits. For example, U+E87D takes the three-byte branch and gives EE A1 BD.
std::string utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

std::optional<char32_t> IconFont::codepoint(std::string_view name)
{
    const Glyphs& g = glyphs();
    auto it = g.codepoints.find(std::string(name));
    if (it == g.codepoints.end())
        return std::nullopt;
    return it->second;
}

bool IconFont::isAvailable()
{
    const Glyphs& g = glyphs();
    // Both halves are needed: the list and the face are separate files, and either can be absent.
    return g.faceInstalled && !g.codepoints.empty();
}

std::string IconFont::codepointListPath()
{
    return kCodepointList;
}

bool IconFont::draw(Canvas& canvas, std::string_view name, const Rect& rect, double pointSize, const Color& color)
{
    auto code = codepoint(name);
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!code || !isAvailable() || !(pointSize > 0))
        return false;
    auto* cr = static_cast<cairo_t*>(canvas.nativeHandle());
    (void)compact_faces::ensureRegistered(); // before the thread's font map is made
    graphics_detail::GObjectPtr<PangoLayout> layout(pango_cairo_create_layout(cr));
    graphics_detail::configureContext(pango_layout_get_context(layout.get()));
    // The layout caches what it computed from its context, so it must be told that the options
    // changed.
    pango_layout_context_changed(layout.get());
    PangoFontDescription* description = pango_font_description_from_string(kFamily);
    // An absolute size is in Cairo user units and ignores the font map's resolution, so the em
    // matches pointSize: 24 is passed as 24 * 1024 = 24576.
    pango_font_description_set_absolute_size(description, pointSize * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), description);
    pango_font_description_free(description);
    std::string text = utf8(*code);
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));

    // The glyph's em box (its logical extent) is centred, so that every glyph of one size lines
    // up the same way whatever the shape's own ink.
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    double width = static_cast<double>(logical.width) / PANGO_SCALE;
    double height = static_cast<double>(logical.height) / PANGO_SCALE;
    Point centre = rect.center();
    cairo_save(cr);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * canvas.alpha());
    // Pango draws from the layout's origin, so the logical box's own offset is taken off. A 24 x
    // 24 box at offset 0 in a 40 x 40 rectangle at the origin starts at (8, 8).
    cairo_move_to(cr, centre.x - width / 2 - static_cast<double>(logical.x) / PANGO_SCALE,
                  centre.y - height / 2 - static_cast<double>(logical.y) / PANGO_SCALE);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
    return true;
}

} // namespace kit
