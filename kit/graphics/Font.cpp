/*
 * Turns a platform font name, or a request for the system font, into a small value holding an
 * installed family list, weight, slant and size, and measures or describes that value through
 * Pango. A static table maps names to a family group, and the group's list is worked out once from
 * what fontconfig has. System font requests go first to a process-wide provider, then to a
 * replacement name, then to the built-in face; a mutex guards those settings. Metrics come from a
 * Pango context kept per thread and go into a locked cache shared by the threads, in em units that
 * the accessors multiply by the size.
 */
#include "kit/graphics/Font.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>

#include "kit/base/Log.h"
#include "kit/graphics/CompactFaces.h"
#include "kit/graphics/GraphicsPrivate.h"

namespace kit {

namespace {

constexpr const char* kCJKFamily = "Noto Sans CJK SC";
constexpr const char* kSystemFontName = ".SystemFont";
constexpr const char* kBoldSystemFontName = ".SystemFont-Bold";

// Lists the fonts whose family is this one rather than asking for a match: fontconfig's matching
// answers with the nearest face even when the family is absent, so it could not tell a missing
// family.
bool familyInstalled(const char* family)
{
    // (the compact faces are added to the configuration first: a font thread adding them while this
    // lists the configuration's fonts would change it under the listing)
    (void)kit::compact_faces::ensureRegistered();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    bool found = set && set->nfont > 0;
    // The listing hands over the set, the object set and the pattern, so all three are released
    // here; a null set counts as not installed.
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// The CJK faces: the compact ones when they are registered, then the installed collection, which
// draws every character the compact faces lack. Pictographs no text face has come from the colour
// emoji face (fonts-noto-color-emoji) through fontconfig's fallback: named in the list, it would
// draw digits and spaces too, with its own wide advances.
const std::string& cjkFamilies()
{
    // Settled at the first call and kept for the life of the process, so families registered after
    // that do not join the list.
    static const std::string families = compact_faces::familiesFor(kCJKFamily);
    return families;
}

// The Latin face that stands in for Helvetica Neue, followed by the CJK faces for Chinese text.
const std::string& latinFamilies()
{
    // The first installed candidate wins and stands before the CJK families, so that Latin letters
    // and digits come from it and Chinese falls through to the next names. With Liberation Sans
    // but no Noto Sans and no compact faces, the list is "Liberation Sans,Noto Sans CJK SC".
    static const std::string families = [] {
        for (const char* candidate : {"Noto Sans", "Liberation Sans", "Arimo", "DejaVu Sans"}) {
            if (familyInstalled(candidate))
                return std::string(candidate) + "," + cjkFamilies();
        }
        return cjkFamilies();
    }();
    return families;
}

const std::string& monospaceFamilies()
{
    static const std::string families = [] {
        for (const char* candidate : {"Noto Sans Mono", "Liberation Mono", "DejaVu Sans Mono"}) {
            if (familyInstalled(candidate))
                return std::string(candidate) + "," + cjkFamilies();
        }
        // With no candidate installed, fontconfig's generic monospace alias picks the face, still
        // ahead of the CJK families.
        return std::string("monospace,") + cjkFamilies();
    }();
    return families;
}

// Selects the installed family list a platform face is drawn with; familiesOf maps each value to
// its list.
enum class Group { cjk, latin, mono };

struct Face {
    const char* name;
    // Reported as the family name, accepted by findFace in place of a face name, and compared in
    // fontWithName to decide the fixed line height.
    const char* family;
    Group group;
    Font::Weight weight;
    bool italic;
};

// The platform faces the application asks for, and their stand-ins.
constexpr Face kFaces[] = {
    {"PingFangSC-Ultralight", "PingFang SC", Group::cjk, Font::ultraLight, false},
    {"PingFangSC-Thin", "PingFang SC", Group::cjk, Font::thin, false},
    {"PingFangSC-Light", "PingFang SC", Group::cjk, Font::light, false},
    {"PingFangSC-Regular", "PingFang SC", Group::cjk, Font::regular, false},
    {"PingFangSC-Medium", "PingFang SC", Group::cjk, Font::medium, false},
    {"PingFangSC-Semibold", "PingFang SC", Group::cjk, Font::semibold, false},
    {"STHeitiSC-Light", "Heiti SC", Group::cjk, Font::light, false},
    {"STHeitiSC-Medium", "Heiti SC", Group::cjk, Font::medium, false},
    {"HelveticaNeue", "Helvetica Neue", Group::latin, Font::regular, false},
    {"HelveticaNeue-UltraLight", "Helvetica Neue", Group::latin, Font::ultraLight, false},
    {"HelveticaNeue-Thin", "Helvetica Neue", Group::latin, Font::thin, false},
    {"HelveticaNeue-Light", "Helvetica Neue", Group::latin, Font::light, false},
    {"HelveticaNeue-Medium", "Helvetica Neue", Group::latin, Font::medium, false},
    {"HelveticaNeue-Bold", "Helvetica Neue", Group::latin, Font::bold, false},
    {"HelveticaNeue-Italic", "Helvetica Neue", Group::latin, Font::regular, true},
    {"HelveticaNeue-BoldItalic", "Helvetica Neue", Group::latin, Font::bold, true},
    {"HelveticaNeue-CondensedBold", "Helvetica Neue", Group::latin, Font::bold, false},
    {"Helvetica", "Helvetica", Group::latin, Font::regular, false},
    {"Helvetica-Light", "Helvetica", Group::latin, Font::light, false},
    {"Helvetica-Bold", "Helvetica", Group::latin, Font::bold, false},
    {"Helvetica-Oblique", "Helvetica", Group::latin, Font::regular, true},
    {"ArialMT", "Arial", Group::latin, Font::regular, false},
    {"Arial-BoldMT", "Arial", Group::latin, Font::bold, false},
    {"Arial-ItalicMT", "Arial", Group::latin, Font::regular, true},
    {"Avenir-Book", "Avenir", Group::latin, Font::regular, false},
    {"Avenir-Medium", "Avenir", Group::latin, Font::medium, false},
    {"Avenir-Heavy", "Avenir", Group::latin, Font::heavy, false},
    {"DINAlternate-Bold", "DIN Alternate", Group::latin, Font::bold, false},
    {"DINCondensed-Bold", "DIN Condensed", Group::latin, Font::bold, false},
    {"Courier", "Courier", Group::mono, Font::regular, false},
    {"Courier-Bold", "Courier", Group::mono, Font::bold, false},
    {"CourierNewPSMT", "Courier New", Group::mono, Font::regular, false},
    {"Menlo-Regular", "Menlo", Group::mono, Font::regular, false},
    {"Menlo-Bold", "Menlo", Group::mono, Font::bold, false},
};

// Exact names are tried over the whole table before family names, so "Helvetica", which is both,
// is found as a name. "PingFang SC" gives the PingFangSC-Regular row, while "Heiti SC" gives null
// because that family has no upright regular row. An empty name matches nothing. The pointer is
// into the static table and stays valid.
const Face* findFace(std::string_view name)
{
    for (const Face& face : kFaces) {
        if (name == face.name)
            return &face;
    }
    // Family names ask for the regular face of the family.
    for (const Face& face : kFaces) {
        if (name == face.family && face.weight == Font::regular && !face.italic)
            return &face;
    }
    return nullptr;
}

const std::string& familiesOf(Group group)
{
    switch (group) {
    case Group::cjk: return cjkFamilies();
    case Group::latin: return latinFamilies();
    case Group::mono: return monospaceFamilies();
    }
    // Reached only by a value outside the three enumerators; the CJK list is the fallback.
    return cjkFamilies();
}

// Guards the two replacement names and the provider below; their references may be used only while
// it is held. Function-local statics are built on first use, so a Font made during another file's
// static initialisation finds them ready.
std::mutex& systemNamesMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::string& systemRegularName()
{
    static std::string name;
    return name;
}
std::string& systemBoldName()
{
    static std::string name;
    return name;
}
Font::SystemFontProvider& systemProvider()
{
    static Font::SystemFontProvider provider;
    return provider;
}

} // namespace

// Goes through the one-argument systemFont, so a default Font follows the provider and the
// replacement names. A provider that default-constructs a Font would therefore call itself without
// end.
Font::Font() : Font(systemFont(17)) {}

// Builds the built-in face directly, passing by the provider and the replacement names. It is the
// last step of the one-argument forms and the base fontWithName fills in, so it must not call
// either of them.
Font Font::systemFont(double size, Weight weight)
{
    // The tagged constructor leaves the fields at their defaults. The default constructor would
    // come back here through systemFont(17) and recurse.
    Font font{RawTag{}};
    // Only two names exist for the system face: 600 and above take the bold one, while the weight
    // itself is kept exactly as asked.
    font.name_ = weight >= semibold ? kBoldSystemFontName : kSystemFontName;
    font.family_ = "System";
    font.installedFamilies_ = cjkFamilies();
    font.size_ = size;
    font.weight_ = weight;
    return font;
}

Font Font::systemFont(double size)
{
    std::string replacement;
    SystemFontProvider provider;
    {
        // The settings are copied under the lock and used after it is released: the mutex is not
        // recursive, so a provider that changed the system font settings while it was held would
        // deadlock.
        std::lock_guard lock(systemNamesMutex());
        replacement = systemRegularName();
        provider = systemProvider();
    }
    // A provider's nullopt is not final: the replacement name is tried next, then the built-in
    // regular face.
    if (provider) {
        if (auto font = provider(size, false))
            return *font;
    }
    if (!replacement.empty()) {
        if (auto font = fontWithName(replacement, size))
            return *font;
    }
    return systemFont(size, regular);
}

// Same order as systemFont, with the bold name and the provider's bold flag. A replacement brings
// the weight of its own table row; bold is forced only for the built-in face.
Font Font::boldSystemFont(double size)
{
    std::string replacement;
    SystemFontProvider provider;
    {
        std::lock_guard lock(systemNamesMutex());
        replacement = systemBoldName();
        provider = systemProvider();
    }
    if (provider) {
        if (auto font = provider(size, true))
            return *font;
    }
    if (!replacement.empty()) {
        if (auto font = fontWithName(replacement, size))
            return *font;
    }
    return systemFont(size, bold);
}

Font Font::italicSystemFont(double size)
{
    Font font = systemFont(size);
    // Only the slant changes: the name, families and weight stay those of whichever face
    // systemFont answered.
    font.italic_ = true;
    return font;
}

void Font::setSystemFontNames(std::string_view regularName, std::string_view boldName)
{
    std::lock_guard lock(systemNamesMutex());
    // The two names are judged separately, and an unknown or empty one is stored as empty, which
    // also clears an earlier replacement. Fonts already made keep their face, since each holds its
    // own copy of the values.
    systemRegularName() = isKnownFontName(regularName) ? std::string(regularName) : std::string();
    systemBoldName() = isKnownFontName(boldName) ? std::string(boldName) : std::string();
}

void Font::setSystemFontProvider(SystemFontProvider provider)
{
    std::lock_guard lock(systemNamesMutex());
    systemProvider() = std::move(provider);
}

void Font::resetSystemFontNames()
{
    // Empty names are unknown to the table, so this clears both replacements. Each setter takes
    // the lock itself, so it must not be held here.
    setSystemFontNames({}, {});
    setSystemFontProvider(nullptr);
}

std::optional<Font> Font::fontWithName(std::string_view name, double size)
{
    const Face* face = findFace(name);
    if (!face)
        return std::nullopt;
    // The two-argument form is needed here: the one-argument systemFont calls fontWithName for a
    // replacement name and would recurse.
    Font font = systemFont(size, regular);
    // The name stays as the caller wrote it, so a font asked for as "PingFang SC" reports that and
    // not PingFangSC-Regular.
    font.name_ = face->name == name ? face->name : std::string(name);
    font.family_ = face->family;
    font.installedFamilies_ = familiesOf(face->group);
    font.weight_ = face->weight;
    font.italic_ = face->italic;
    // The PingFang SC faces have a line height of 1.4 em (ascender 1.06, descender 0.34); the
    // stand-in face keeps that height so that text takes the room it takes on the platform.
    if (std::string_view(face->family) == "PingFang SC")
        font.lineHeightEm_ = 1.4;
    return font;
}

Font Font::named(std::string_view name, double size)
{
    if (auto font = fontWithName(name, size))
        return *font;
    return systemFont(size);
}

bool Font::isKnownFontName(std::string_view name)
{
    return findFace(name) != nullptr;
}

std::vector<std::string> Font::knownFontNames()
{
    std::vector<std::string> names;
    for (const Face& face : kFaces)
        names.emplace_back(face.name);
    return names;
}

Font Font::withSize(double size) const
{
    Font font = *this;
    font.size_ = size;
    return font;
}

std::string Font::pangoDescription() const
{
    char size[32];
    std::snprintf(size, sizeof size, "%gpx", size_);
    std::string text = installedFamilies_;
    switch (weight_) {
    case ultraLight: text += " Ultra-Light"; break;
    case thin: text += " Thin"; break;
    case light: text += " Light"; break;
    case medium: text += " Medium"; break;
    case semibold: text += " Semi-Bold"; break;
    case bold: text += " Bold"; break;
    // Pango's word Heavy means 900, so heavy (800) is written Ultra-Bold and black (900) is
    // written Heavy. Regular adds no word, being what Pango assumes.
    case heavy: text += " Ultra-Bold"; break;
    case black: text += " Heavy"; break;
    default: break;
    }
    if (italic_)
        text += " Italic";
    return text + " " + size;
}

// Metrics are measured once per face at a large size and scaled: without hinting they are linear.
const Font::Metrics& Font::unitMetrics() const
{
    static std::mutex mutex;
    static std::map<std::tuple<std::string, int, bool, double>, Metrics> cache;
    std::lock_guard lock(mutex);
    // The size is left out because the values are per em. The line height must be in:
    // PingFangSC-Light and STHeitiSC-Light share families, weight and slant, but only the first is
    // fixed to 1.4 em.
    auto key = std::make_tuple(installedFamilies_, static_cast<int>(weight_), italic_, lineHeightEm_);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;

    Metrics metrics;
    constexpr double reference = 1000;
    Font probe = withSize(reference);
    auto description = graphics_detail::fontDescription(probe);
    PangoContext* context = graphics_detail::measuringContext();
    graphics_detail::GObjectPtr<PangoFont> font(pango_context_load_font(context, description.get()));
    // When no font loads, the defaults declared in Metrics stand and are cached like measured
    // values.
    if (font) {
        PangoFontMetrics* m = pango_font_get_metrics(font.get(), pango_language_from_string("zh-cn"));
        // Pango reports in 1/1024 units, so an ascent of 1085440 is 1060 at size 1000, or 1.06 em.
        // The descent comes as a positive number and is negated to lie below the baseline.
        metrics.ascender = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE) / reference;
        metrics.descender = -pango_font_metrics_get_descent(m) / double(PANGO_SCALE) / reference;
        pango_font_metrics_unref(m);

        // The HarfBuzz font belongs to the Pango font, so it is not destroyed here and must not be
        // used after it.
        hb_font_t* hbFont = pango_font_get_hb_font(font.get());
        if (hbFont) {
            int xScale = 0, yScale = 0;
            hb_font_get_scale(hbFont, &xScale, &yScale);
            hb_position_t value = 0;
            // Dividing by the vertical scale gives em units and needs it above zero. A face
            // without these metrics keeps the defaults, 0.7 and 0.5.
            if (yScale > 0) {
                if (hb_ot_metrics_get_position(hbFont, HB_OT_METRICS_TAG_CAP_HEIGHT, &value))
                    metrics.capHeight = double(value) / yScale;
                if (hb_ot_metrics_get_position(hbFont, HB_OT_METRICS_TAG_X_HEIGHT, &value))
                    metrics.xHeight = double(value) / yScale;
            }
        }
    }
    if (lineHeightEm_ > 0) {
        // Pango shares the difference to a fixed line height evenly above and below the line.
        double adjustment = lineHeightEm_ - (metrics.ascender - metrics.descender);
        metrics.ascender += adjustment / 2;
        metrics.descender -= adjustment / 2;
    }
    return cache.emplace(key, metrics).first->second;
}

// Lays the text out and asks each run which font it was given, so fontconfig's fallback shows in
// the answer. Empty text gives an empty list.
std::vector<std::string> Font::resolvedFamilies(std::string_view text) const
{
    std::vector<std::string> families;
    graphics_detail::GObjectPtr<PangoLayout> layout(pango_layout_new(graphics_detail::measuringContext()));
    auto description = graphics_detail::fontDescription(*this);
    pango_layout_set_font_description(layout.get(), description.get());
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        // Pango ends each line with a null run. In a do-while loop, continue goes to the
        // condition, so the iterator still advances.
        if (!run || !run->item->analysis.font)
            continue;
        PangoFontDescription* used = pango_font_describe(run->item->analysis.font);
        // The family string belongs to the description, so it is copied before the description is
        // freed.
        std::string family = pango_font_description_get_family(used) ? pango_font_description_get_family(used) : "";
        pango_font_description_free(used);
        if (std::find(families.begin(), families.end(), family) == families.end())
            families.push_back(family);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    return families;
}

double Font::ascender() const
{
    return unitMetrics().ascender * size_;
}
double Font::descender() const
{
    return unitMetrics().descender * size_;
}
double Font::leading() const
{
    return unitMetrics().leading * size_;
}
double Font::lineHeight() const
{
    // Subtracting the negative descender adds it: a PingFang SC face at 10 points gives 14.
    return ascender() - descender() + leading();
}
double Font::capHeight() const
{
    return unitMetrics().capHeight * size_;
}
double Font::xHeight() const
{
    return unitMetrics().xHeight * size_;
}

namespace graphics_detail {

// The context is borrowed: the holder releases it when the thread ends, so callers must neither
// unref it nor pass it to another thread. One per thread is needed because Pango contexts are not
// made for concurrent use and the default cairo font map is itself per thread.
PangoContext* measuringContext()
{
    struct Holder {
        PangoContext* context = nullptr;
        ~Holder()
        {
            if (context)
                g_object_unref(context);
        }
    };
    thread_local Holder holder;
    if (!holder.context) {
        (void)compact_faces::ensureRegistered();
        // Must follow the registration above, since a font map made earlier need not see the
        // compact faces. The map remains Pango's own and is not released here.
        PangoFontMap* map = pango_cairo_font_map_get_default();
        holder.context = pango_font_map_create_context(map);
        configureContext(holder.context);
    }
    return holder.context;
}

// Turns off hinting and glyph position rounding so that advances and metrics grow in proportion to
// the size, which the scaling of metrics measured at 1000 relies on.
void configureContext(PangoContext* context)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // At 72 dots per inch one point is one unit.
    pango_cairo_context_set_resolution(context, 72.0);
    // The language steers fontconfig to Simplified Chinese forms for characters that Chinese and
    // Japanese share.
    pango_context_set_language(context, pango_language_from_string("zh-cn"));
    pango_context_set_round_glyph_positions(context, FALSE);
}

FontDescriptionPtr fontDescription(const Font& font)
{
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, font.installedFamilies().c_str());
    pango_font_description_set_weight(d, static_cast<PangoWeight>(static_cast<int>(font.weight())));
    pango_font_description_set_style(d, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Sizes outside what a face can be drawn at are kept in range rather than refused.
    double size = std::isfinite(font.pointSize()) ? std::clamp(font.pointSize(), 0.5, 4096.0) : 12.0;
    // Absolute sizes are in Pango units and ignore the resolution: 14 becomes 14336.
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    return FontDescriptionPtr(d);
}

void logLine(const std::string& message)
{
    log::warning("graphics: " + message);
}

} // namespace graphics_detail

} // namespace kit
