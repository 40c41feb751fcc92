/*
 * Turns a plain-text catalogue of named pictures into drawn images. Parsing makes one recipe a
 * line (name, kind with argument, size, colour, options), keeping the recipes by name and their
 * names in file order; rendering looks the recipe's kind up in one table of drawing functions and
 * runs the one found on a fresh image context. The same table decides which kinds the parser
 * accepts. The catalogue shared by the process is joined from the asset folders' files on first
 * use, behind a mutex, and stays until it is reloaded. The kinds "file" and "alias" are recorded
 * and checked here but not drawn.
 */
#include "kit/graphics/ImageCatalogue.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/CompactFaces.h"
#include "kit/graphics/GraphicsPrivate.h"
#include "kit/graphics/IconFont.h"
#include "kit/graphics/Path.h"

namespace kit {

// --- Reading -----------------------------------------------------------------------------------------

std::string ImageCatalogue::Recipe::option(const std::string& key, const std::string& fallback) const
{
    // The fallback stands in only for an absent key; a key written without a value gives an empty
    // string.
    auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

// Reads the leading number and ignores what follows it, so "12px" gives 12. An absent key, a bare
// flag (stored as an empty string), text without a number and a value out of range for a double
// all give the fallback.
double ImageCatalogue::Recipe::number(const std::string& key, double fallback) const
{
    auto it = options.find(key);
    if (it == options.end())
        return fallback;
    try {
        return std::stod(it->second);
    } catch (...) {
        return fallback;
    }
}

// An absent key gives no colour, just as an unreadable value does; callers that must tell the two
// apart ask has() as well.
std::optional<Color> ImageCatalogue::Recipe::colorOption(const std::string& key) const
{
    auto it = options.find(key);
    return it == options.end() ? std::nullopt : Color::fromHexString(it->second);
}

namespace {

// Splits a line on white space; a double-quoted run (after `key=` or alone) keeps its spaces.
std::vector<std::string> fields(std::string_view line)
{
    // The quotes themselves are dropped, so text:"A B" comes out as the single field text:A B. A
    // quote left open runs to the end of the line.
    std::vector<std::string> out;
    std::string current;
    bool quoted = false, started = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            // An empty pair of quotes still counts as a field, which the length of `current` alone
            // could not tell.
            started = true;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t')) {
            if (started)
                out.push_back(current);
            current.clear();
            started = false;
            continue;
        }
        current += c;
        started = true;
    }
    // The last field has no white space after it to push it out.
    if (started)
        out.push_back(current);
    return out;
}

// Reads "24x16" as 24 by 16 and a lone "24" as a square of 24. Text without a number on either
// side of the x, as in "24x", gives no size, because stod throws.
std::optional<Size> parseSize(const std::string& text)
{
    size_t x = text.find('x');
    try {
        size_t used = 0;
        double w = std::stod(text.substr(0, x), &used);
        double h = x == std::string::npos ? w : std::stod(text.substr(x + 1));
        // The test is written as a negated "in range" so that NaN, which fails every comparison,
        // is refused along with zero, negative and oversized values.
        if (!(w > 0 && h > 0 && w <= 2048 && h <= 2048))
            return std::nullopt;
        return Size{w, h};
    } catch (...) {
        return std::nullopt;
    }
}

// Empty text gives no parts at all, and a separator at the very end adds no empty part: "1,2,"
// gives two. Callers rely on the count of parts to tell whether an option was given in full.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        out.push_back(part);
    return out;
}

// One unreadable part empties the whole list, so a caller that checks the count treats a half-good
// list as not given, not as a shorter one.
std::vector<double> numbers(const std::string& text)
{
    std::vector<double> out;
    for (const std::string& part : split(text, ',')) {
        try {
            out.push_back(std::stod(part));
        } catch (...) {
            return {};
        }
    }
    return out;
}

using Draw = std::function<bool(Canvas&, const ImageCatalogue::Recipe&, Size)>;
// Declared ahead of its definition because parsing asks for the known kinds, while the table needs
// the drawing functions further down.
const std::map<std::string, Draw, std::less<>>& kinds();

} // namespace

// A line that cannot be used is reported and skipped and the rest is still read, so one bad recipe
// does not cost the others. `errors` may be null, and then the messages are dropped.
ImageCatalogue ImageCatalogue::parse(std::string_view text, std::vector<std::string>* errors)
{
    ImageCatalogue catalogue;
    auto report = [&](int line, const std::string& message) {
        if (errors)
            errors->push_back("line " + std::to_string(line) + ": " + message);
    };
    std::string all(text);
    std::istringstream in(all);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        auto parts = fields(raw);
        // Only a # that opens the first field makes a comment; further along the line it is
        // ordinary text.
        if (parts.empty() || parts.front().front() == '#')
            continue;
        Recipe r;
        r.line = number;
        r.name = parts[0];
        if (parts.size() < 2) {
            report(number, "\"" + r.name + "\" has no kind");
            continue;
        }
        // Splits at the first colon only, so the argument may hold colons itself: text:12:30 is
        // the kind "text" with the argument "12:30".
        size_t colon = parts[1].find(':');
        r.kind = parts[1].substr(0, colon);
        if (colon != std::string::npos)
            r.argument = parts[1].substr(colon + 1);
        // These two kinds have no drawing function, so they are missing from the table and must be
        // let through by name.
        if (!isKnownKind(r.kind) && r.kind != "file" && r.kind != "alias") {
            report(number, "\"" + r.name + "\" has the unknown kind \"" + r.kind + "\"");
            continue;
        }
        size_t next = 2;
        // A drawn kind must give its size next, and may give a colour after it; for "file" and
        // "alias" the options start right after the kind.
        bool drawn = r.kind != "file" && r.kind != "alias";
        if (drawn) {
            auto size = parts.size() > 2 ? parseSize(parts[2]) : std::nullopt;
            if (!size) {
                report(number, "\"" + r.name + "\" needs a size in points");
                continue;
            }
            r.size = *size;
            next = 3;
            // A field without = straight after the size is taken as the colour. A bare flag such
            // as template therefore needs a colour or a key=value option before it, or the line is
            // refused for its colour.
            if (parts.size() > 3 && parts[3].find('=') == std::string::npos) {
                r.color = Color::fromHexString(parts[3]);
                if (!r.color) {
                    report(number, "\"" + r.name + "\" has the unreadable colour \"" + parts[3] + "\"");
                    continue;
                }
                next = 4;
            }
        }
        for (size_t i = next; i < parts.size(); ++i) {
            size_t eq = parts[i].find('=');
            // A word without = becomes a key with an empty value. A key given twice keeps its last
            // value, unlike a name given twice.
            r.options[parts[i].substr(0, eq)] = eq == std::string::npos ? std::string() : parts[i].substr(eq + 1);
        }
        // This comes after the other checks, so a faulty first line does not claim the name and a
        // later good line can still supply it. The words "given twice" are also what loadShared
        // looks for, so the two must change together.
        if (catalogue.recipes_.count(r.name)) {
            report(number, "\"" + r.name + "\" is given twice; the first recipe stays");
            continue;
        }
        // The name is copied into the order list before the recipe is moved into the map. Both are
        // filled together, which lets problems() look up each listed name without checking for a
        // miss.
        catalogue.order_.push_back(r.name);
        catalogue.recipes_.emplace(r.name, std::move(r));
    }
    return catalogue;
}

namespace {

// The mutex guards the pointer, not the catalogue, which is const once made. A null pointer means
// "load at the next request".
struct Shared {
    std::mutex mutex;
    std::shared_ptr<const ImageCatalogue> catalogue;
};

// A function-local static is made on first use, and thread-safely, so it is ready even for a
// caller that runs during static initialisation.
Shared& shared()
{
    static Shared s;
    return s;
}

// Joins the folders' files into one text and parses that once. Called with the shared mutex held,
// so nothing reached from here may ask for the shared catalogue again: the mutex is not recursive.
std::shared_ptr<const ImageCatalogue> loadShared()
{
    ImageCatalogue merged;
    std::string text;
    // Later folders' lines come after earlier ones, so the first folder's recipe of a name wins.
    for (const std::string& folder : graphics_detail::assetFolders()) {
        std::ifstream in(folder + "/" + ImageCatalogue::kFileName);
        if (!in)
            continue;
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text += buffer.str();
        text += '\n';
    }
    std::vector<std::string> errors;
    auto catalogue = std::make_shared<const ImageCatalogue>(ImageCatalogue::parse(text, &errors));
    for (const std::string& error : errors) {
        // A name in several folders is the normal way to override a picture, so repeats are not
        // logged.
        if (error.find("given twice") == std::string::npos)
            graphics_detail::logLine(std::string("image catalogue: ") + error);
    }
    return catalogue;
}

} // namespace

// The lock is held through the load, so threads that ask at the same time wait and get the one
// catalogue. Inside this class the plain name shared() means this method, hence the full ::kit::
// qualification of the state's accessor.
std::shared_ptr<const ImageCatalogue> ImageCatalogue::shared()
{
    std::lock_guard lock(::kit::shared().mutex);
    if (!::kit::shared().catalogue)
        ::kit::shared().catalogue = loadShared();
    return ::kit::shared().catalogue;
}

// Only lets go of the pointer; the files are read again at the next request. Whoever still holds
// the earlier catalogue keeps it alive, along with the recipes found in it.
void ImageCatalogue::reloadShared()
{
    std::lock_guard lock(::kit::shared().mutex);
    ::kit::shared().catalogue.reset();
}

// The pointer leads into this catalogue's map, so it is good only while the catalogue lives. An
// alias comes back as its own recipe and is not followed.
const ImageCatalogue::Recipe* ImageCatalogue::find(std::string_view name) const
{
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

std::vector<std::string> ImageCatalogue::names() const
{
    return order_;
}

// True for the kinds that can be drawn; "file" and "alias" answer false.
bool ImageCatalogue::isKnownKind(std::string_view kind)
{
    return kinds().count(kind) > 0;
}

// Makes the checks that parsing leaves out because they need the whole catalogue, the icon font or
// the disk. An alias may point to a line further down, so it can be judged only once every line is
// read.
std::vector<std::string> ImageCatalogue::problems(const std::vector<std::string>& folders) const
{
    std::vector<std::string> out;
    for (const std::string& name : order_) {
        const Recipe& r = recipes_.at(name);
        std::string where = "line " + std::to_string(r.line) + " \"" + name + "\": ";
        // Looks one step ahead only: the target has to exist, but what it leads to is judged at
        // its own entry.
        if (r.kind == "alias" && !find(r.argument))
            out.push_back(where + "alias of the unknown name \"" + r.argument + "\"");
        if (r.kind == "icon" && !IconFont::codepoint(r.argument))
            out.push_back(where + "the icon font has no glyph \"" + r.argument + "\"");
        if (r.kind == "file") {
            bool found = false;
            for (const std::string& folder : folders) {
                // One readable file, in any folder and with any of these endings, is enough.
                for (const char* suffix : {"@2x.png", "@3x.png", ".png", "@2x.jpg", ".jpg"})
                    found = found || access((folder + "/" + name + suffix).c_str(), R_OK) == 0;
            }
            if (!found)
                out.push_back(where + "no file in the asset folders");
        }
    }
    return out;
}

// --- Drawing -----------------------------------------------------------------------------------------

namespace {

// A recipe without a colour draws in the fallback, which differs by kind: black unless the caller
// says otherwise.
Color colorOf(const ImageCatalogue::Recipe& r, Color fallback = Color::blackColor())
{
    return r.color.value_or(fallback);
}

// The background behind an icon or a mark: a disc, a rounded square or a square.
void drawBackground(Canvas& c, const ImageCatalogue::Recipe& r, Size size)
{
    // Without `bg` and `ring` nothing is painted, and the other background options have no effect.
    auto bg = r.colorOption("bg");
    auto ring = r.colorOption("ring");
    if (!bg && !ring)
        return;
    Rect box{0, 0, size.width, size.height};
    std::string shape = r.option("shape", "circle");
    double ringWidth = r.number("ringwidth", 1);
    // A stroke lies half on each side of its path, so the path moves in by half the width to keep
    // the ring inside the picture. With ringwidth=2 in a box of 24 the path runs from 1 to 23 and
    // the line covers 0 to 2 at the left edge.
    Rect inset = ring ? box.insetBy(ringWidth / 2, ringWidth / 2) : box;
    bool dashed = shape == "dashed";
    // Any shape word not tested here falls through to the oval. The default corner radius is 22%
    // of the shorter side (8.8 for a box of 40), or 2 for the dashed shape.
    Path path = shape == "square" ? Path::rect(inset)
                : shape == "round" || dashed
                    ? Path::roundedRect(inset,
                                        r.number("radius", dashed ? 2 : std::min(size.width, size.height) * 0.22))
                    : Path::ovalInRect(inset);
    if (bg)
        c.fillPath(path, *bg);
    if (ring) {
        StrokeStyle style;
        style.width = ringWidth;
        if (dashed)
            style.dash = {4, 3};
        c.strokePath(path, *ring, style);
    }
}

bool drawIcon(Canvas& c, const ImageCatalogue::Recipe& r, Size size)
{
    // Checked before anything is painted: false makes render() give no picture instead of a
    // background without its glyph.
    if (!IconFont::codepoint(r.argument))
        return false;
    drawBackground(c, r, size);
    double side = std::min(size.width, size.height);
    bool onBackground = r.has("bg") || r.has("ring");
    // On a background the glyph takes 60% of the shorter side, 24 in a box of 40, to leave a
    // margin; alone it takes the full side.
    double glyph = r.number("glyph", onBackground ? side * 0.6 : side);
    // dx and dy move the glyph's box but not the background, which is already painted.
    Rect box{r.number("dx", 0), r.number("dy", 0), size.width, size.height};
    c.save();
    Point centre = box.center();
    // Moves the origin to the centre of the box and back again afterwards, so that turning and
    // mirroring happen in place. The last transform set acts on the glyph first: it is mirrored,
    // then turned.
    c.translate(centre.x, centre.y);
    if (r.has("rotate"))
        c.rotate(r.number("rotate", 0) * kPi / 180);
    if (r.option("flip") == "h")
        c.scale(-1, 1);
    c.translate(-centre.x, -centre.y);
    // Set inside the save and restore pair, so the shadow ends with this glyph.
    if (r.has("shadow"))
        c.setShadow({{0, 0.5}, 2, Color::blackColor().withAlpha(0.45)});
    bool drawn = IconFont::draw(c, r.argument, box, glyph, colorOf(r));
    c.restore();
    return drawn;
}

// Text in a Pango face; `colors` gives one colour per character (the last repeats).
void showText(cairo_t* cr, const std::string& text, const std::string& font, int weight, double fontSize,
              const std::vector<Color>& colors, Point centre, bool measureOnly, Size* measured)
{
    (void)compact_faces::ensureRegistered(); // before the thread's font map is made
    graphics_detail::GObjectPtr<PangoLayout> layout(pango_cairo_create_layout(cr));
    graphics_detail::configureContext(pango_layout_get_context(layout.get()));
    pango_layout_context_changed(layout.get());
    PangoFontDescription* description = pango_font_description_from_string(font.c_str());
    // The installed CJK family is asked for with the compact faces before it, as kit::Font does.
    if (const char* family = pango_font_description_get_family(description))
        pango_font_description_set_family(description, compact_faces::familiesFor(family).c_str());
    // An absolute size is in device units, not typographic points, so the font resolution does not
    // scale it; Pango counts in units of 1/PANGO_SCALE.
    pango_font_description_set_absolute_size(description, fontSize * PANGO_SCALE);
    // A weight of 0 keeps the one named in the font string, such as its "Bold".
    if (weight > 0)
        pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
    pango_layout_set_font_description(layout.get(), description);
    pango_font_description_free(description);
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    PangoAttrList* attributes = pango_attr_list_new();
    size_t index = 0, character = 0;
    // Pango's attributes cover byte ranges, while colours are handed out per UTF-8 character, so
    // the loop steps by the length its lead byte tells. For an A followed by a three-byte
    // character the ranges are bytes 0 to 1 and 1 to 4. With two colours, the third character and
    // those after it take the second.
    while (index < text.size() && !colors.empty()) {
        size_t length = 1;
        unsigned char lead = static_cast<unsigned char>(text[index]);
        length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const Color& col = colors[std::min(character, colors.size() - 1)];
        PangoAttribute* fg = pango_attr_foreground_new(static_cast<guint16>(col.red * 65535),
                                                       static_cast<guint16>(col.green * 65535),
                                                       static_cast<guint16>(col.blue * 65535));
        fg->start_index = static_cast<guint>(index);
        fg->end_index = static_cast<guint>(index + length);
        pango_attr_list_insert(attributes, fg);
        // The foreground attribute carries only red, green and blue, so opacity needs an attribute
        // of its own over the same bytes.
        if (col.alpha < 1) {
            PangoAttribute* alpha = pango_attr_foreground_alpha_new(static_cast<guint16>(col.alpha * 65535));
            alpha->start_index = fg->start_index;
            alpha->end_index = fg->end_index;
            pango_attr_list_insert(attributes, alpha);
        }
        index += length;
        ++character;
    }
    pango_layout_set_attributes(layout.get(), attributes);
    // The layout holds its own reference to the list; this gives up ours.
    pango_attr_list_unref(attributes);
    PangoRectangle ink;
    // The ink box is the area the glyphs really mark, not the line's height and advance. Its x and
    // y are offsets from the layout's origin and need not be zero, so they are taken off again
    // when placing the text.
    pango_layout_get_extents(layout.get(), &ink, nullptr);
    double x = ink.x / double(PANGO_SCALE), y = ink.y / double(PANGO_SCALE);
    double w = ink.width / double(PANGO_SCALE), h = ink.height / double(PANGO_SCALE);
    if (measured)
        *measured = {w, h};
    if (measureOnly)
        return;
    // The ink is centred: marks and names sit visually in the middle of their box.
    cairo_move_to(cr, centre.x - w / 2 - x, centre.y - h / 2 - y);
    pango_cairo_show_layout(cr, layout.get());
}

bool drawText(Canvas& c, const ImageCatalogue::Recipe& r, Size size)
{
    // With no text there is nothing to show, and false makes render() give no picture.
    if (r.argument.empty())
        return false;
    drawBackground(c, r, size);
    auto* cr = static_cast<cairo_t*>(c.nativeHandle());
    std::string font = r.option("font", "Noto Sans CJK SC Bold");
    int weight = static_cast<int>(r.number("weight", 0));
    std::vector<Color> colors;
    for (const std::string& part : split(r.option("colors"), ','))
        if (auto col = Color::fromHexString(part))
            colors.push_back(*col);
    // Without a usable colour in `colors`, the recipe's single colour serves the whole text. The
    // list must not be empty, or the text would get no colour attributes.
    if (colors.empty())
        colors.push_back(colorOf(r));
    bool onBackground = r.has("bg") || r.has("ring");
    double room = onBackground ? 0.62 : 0.9;
    double fontSize = r.number("fontsize", size.height * (onBackground ? 0.42 : 0.8));
    Size measured;
    // First pass: measures at the wished size without drawing. Say a 40 by 20 picture without
    // background: the size is 16, and ink of 60 by 12 gives min(1, 36/60, 18/12) = 0.6, so the
    // text is drawn at 9.6. Text that already fits is not enlarged. The floor of 0.01 avoids
    // dividing by zero for text without ink, such as spaces.
    showText(cr, r.argument, font, weight, fontSize, colors, {}, true, &measured);
    // A text wider or taller than the room given to it shrinks to fit.
    double fit = std::min({1.0, size.width * room / std::max(measured.width, 0.01),
                           size.height * room / std::max(measured.height, 0.01)});
    fontSize *= fit;
    Point centre{size.width / 2 + r.number("dx", 0), size.height / 2 + r.number("dy", 0)};
    auto ghost = split(r.option("ghost"), ':');
    // `ghost` is colour:dx:dy and is left out unless it has exactly three parts. It is drawn
    // before the text so that it lies underneath, like an offset shadow.
    if (ghost.size() == 3) {
        if (auto col = Color::fromHexString(ghost[0])) {
            Point shifted{centre.x + std::atof(ghost[1].c_str()), centre.y + std::atof(ghost[2].c_str())};
            showText(cr, r.argument, font, weight, fontSize, {*col}, shifted, false, nullptr);
        }
    }
    showText(cr, r.argument, font, weight, fontSize, colors, centre, false, nullptr);
    return true;
}

bool drawBubble(Canvas& c, const ImageCatalogue::Recipe& r, Size size)
{
    // The tail is near the top, so that stretching below it keeps its shape.
    bool right = r.argument == "right";
    // Six points of the width are kept for the tail and the body takes the rest. Capping the
    // radius at a third of the height leaves a straight piece of side even on a low bubble.
    double tail = 6, radius = std::min(8.0, size.height / 3);
    Rect body = right ? Rect{0, 0, size.width - tail, size.height} : Rect{tail, 0, size.width - tail, size.height};
    Path path = Path::roundedRect(body, radius);
    Path tip;
    // In a bubble 40 high this is 14: the tail's base runs from 9 to 18 down the side and its
    // point is at 12. A bubble lower than 28 uses its middle instead.
    double y = std::min(14.0, size.height / 2);
    if (right) {
        // The base starts one point inside the body, so the two fills overlap and no seam shows
        // between them.
        tip.moveTo({body.maxX() - 1, y - 5});
        tip.lineTo({size.width, y - 2});
        tip.lineTo({body.maxX() - 1, y + 4});
    } else {
        tip.moveTo({body.minX() + 1, y - 5});
        tip.lineTo({0, y - 2});
        tip.lineTo({body.minX() + 1, y + 4});
    }
    tip.close();
    c.fillPath(path, colorOf(r));
    c.fillPath(tip, colorOf(r));
    // The outline follows the body's edge; the inset of 0.25 is half the line width, which keeps
    // the line within the fill.
    if (auto stroke = r.colorOption("stroke")) {
        StrokeStyle style;
        style.width = 0.5;
        c.strokePath(Path::roundedRect(body.insetBy(0.25, 0.25), radius), *stroke, style);
    }
    return true;
}

bool drawTag(Canvas& c, const ImageCatalogue::Recipe& r, Size size)
{
    // Every argument but "right", an absent one included, points the tag left.
    bool pointLeft = r.argument != "right";
    // For a height of 24 the point is 10 long and the corners have radius 4; for a height of 12
    // they shrink to 6 and 3, so that the parts still fit together.
    double h = size.height, w = size.width, point = std::min(h / 2, 10.0), radius = std::min(4.0, h / 4);
    Path path;
    if (pointLeft) {
        path.moveTo({0, h / 2});
        path.lineTo({point, 0});
        path.lineTo({w - radius, 0});
        path.quadCurveTo({w, 0}, {w, radius});
        path.lineTo({w, h - radius});
        path.quadCurveTo({w, h}, {w - radius, h});
        path.lineTo({point, h});
    } else {
        path.moveTo({w, h / 2});
        path.lineTo({w - point, 0});
        path.lineTo({radius, 0});
        path.quadCurveTo({0, 0}, {0, radius});
        path.lineTo({0, h - radius});
        path.quadCurveTo({0, h}, {radius, h});
        path.lineTo({w - point, h});
    }
    path.close();
    c.fillPath(path, colorOf(r, Color::blackColor().withAlpha(0.5)));
    // The dot is the tag's hole, set three quarters of the way from the tip to where the full
    // height begins. It is painted white, not cut out.
    double x = pointLeft ? point * 0.75 : w - point * 0.75;
    c.fillEllipse({x - 2, h / 2 - 2, 4, 4}, Color::whiteColor());
    return true;
}

bool drawRect(Canvas& c, const ImageCatalogue::Recipe& r, Size size)
{
    double lineWidth = r.number("width", 1);
    bool outlined = r.has("stroke") || r.has("dash");
    Rect box{0, 0, size.width, size.height};
    // Moved in by half the line width so that the outline stays within the picture; without an
    // outline the fill reaches the edges.
    Rect shape = outlined ? box.insetBy(lineWidth / 2, lineWidth / 2) : box;
    Path path = Path::roundedRect(shape, r.number("radius", 0));
    auto gradient = split(r.option("gradient"), ',');
    // A gradient of two colours takes the place of the plain fill and runs from top to bottom.
    if (gradient.size() == 2) {
        auto top = Color::fromHexString(gradient[0]), bottom = Color::fromHexString(gradient[1]);
        if (top && bottom)
            c.fillPathWithLinearGradient(path, {{0, *top}, {1, *bottom}}, {0, 0}, {0, size.height});
    } else if (!r.has("dash") || r.has("fill")) {
        // A dashed rectangle stays hollow unless `fill` is given; one with only `stroke` is filled
        // too, in the recipe's colour when there is no `fill`.
        c.fillPath(path, r.colorOption("fill").value_or(colorOf(r)));
    }
    if (outlined) {
        StrokeStyle style;
        style.width = lineWidth;
        // Without `dash` this is an empty list, for a solid line.
        style.dash = numbers(r.option("dash"));
        c.strokePath(path, r.colorOption("stroke").value_or(colorOf(r)), style);
    }
    return true;
}

bool drawGradient(Canvas& c, const ImageCatalogue::Recipe& r, Size size)
{
    Color from = colorOf(r, Color::blackColor().withAlpha(0.6));
    Color to = r.colorOption("to").value_or(Color::clearColor());
    Point end = r.argument == "horizontal" ? Point{size.width, 0} : Point{0, size.height};
    // Covers the canvas, not a path. Both flags carry the end colours on past the start and end
    // points.
    c.drawLinearGradient({{0, from}, {1, to}}, {0, 0}, end, Canvas::drawsBeforeStart | Canvas::drawsAfterEnd);
    return true;
}

bool drawCircle(Canvas& c, const ImageCatalogue::Recipe& r, Size size)
{
    Rect box{0, 0, size.width, size.height};
    double ringWidth = r.number("ringwidth", 1);
    // With a ring the disc shrinks by half the ring's width, so its edge lies under the middle of
    // the ring and does not show outside it.
    c.fillEllipse(r.has("ring") ? box.insetBy(ringWidth / 2, ringWidth / 2) : box, colorOf(r));
    if (auto ring = r.colorOption("ring")) {
        StrokeStyle style;
        style.width = ringWidth;
        c.strokePath(Path::ovalInRect(box.insetBy(ringWidth / 2, ringWidth / 2)), *ring, style);
    }
    // Taking 30% off each side leaves a dot of 40%: 8 across in a picture of 20.
    if (auto inner = r.colorOption("inner"))
        c.fillEllipse(box.insetBy(size.width * 0.3, size.height * 0.3), *inner);
    return true;
}

bool drawHexagon(Canvas& c, const ImageCatalogue::Recipe& r, Size size)
{
    double lineWidth = r.number("width", 1.5);
    bool outlined = r.has("stroke");
    double inset = outlined ? lineWidth / 2 : 0;
    double cx = size.width / 2, cy = size.height / 2;
    // The corners are this far from the centre. The first is at angle 0, so the hexagon has
    // corners at left and right and flat edges at top and bottom; a box of 24 without outline
    // gives 24 across but about 20.8 high.
    double radius = std::min(size.width, size.height) / 2 - inset;
    Path path;
    for (int i = 0; i < 6; ++i) {
        double a = kPi / 3 * i;
        Point p{cx + radius * std::cos(a), cy + radius * std::sin(a)};
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.close();
    // With `stroke` alone the hexagon stays hollow.
    if (!outlined || r.has("fill"))
        c.fillPath(path, r.colorOption("fill").value_or(colorOf(r)));
    if (outlined) {
        StrokeStyle style;
        style.width = lineWidth;
        // Round joins reach just half the line width beyond a corner, which is the inset taken
        // above; pointed ones would stick out of the box.
        style.join = LineJoin::round;
        c.strokePath(path, *r.colorOption("stroke"), style);
    }
    return true;
}

bool drawTick(Canvas& c, const ImageCatalogue::Recipe& r, Size size)
{
    // The argument is how much of the mark is drawn, from 0 to 1. Text that is not a number reads
    // as 0.
    double fraction = std::clamp(std::atof(r.argument.c_str()), 0.0, 1.0);
    double s = std::min(size.width, size.height);
    drawBackground(c, r, size);
    // The mark's two strokes, drawn in order; the fraction covers their joint length.
    Point a{size.width / 2 - s * 0.22, size.height / 2 + s * 0.0};
    Point b{size.width / 2 - s * 0.06, size.height / 2 + s * 0.16};
    Point d{size.width / 2 + s * 0.24, size.height / 2 - s * 0.16};
    // For a side of 100 the strokes run (28,50) to (44,66) to (74,34), lengths 22.6 and 43.9. A
    // fraction of 0.5 gives 33.2: the whole first stroke and 0.24 of the second, ending near
    // (51.3,58.3).
    double first = std::hypot(b.x - a.x, b.y - a.y), second = std::hypot(d.x - b.x, d.y - b.y);
    double length = (first + second) * fraction;
    // The background alone is a valid picture for a fraction of 0, so this is no failure; it also
    // keeps round caps from leaving a dot.
    if (length <= 0)
        return true;
    Path path;
    path.moveTo(a);
    if (length <= first) {
        path.lineTo({a.x + (b.x - a.x) * length / first, a.y + (b.y - a.y) * length / first});
    } else {
        path.lineTo(b);
        double t = (length - first) / second;
        path.lineTo({b.x + (d.x - b.x) * t, b.y + (d.y - b.y) * t});
    }
    StrokeStyle style;
    style.width = s * 0.09;
    style.cap = LineCap::round;
    style.join = LineJoin::round;
    c.strokePath(path, colorOf(r, Color::whiteColor()), style);
    return true;
}

bool drawCode(Canvas& c, const ImageCatalogue::Recipe& r, Size size)
{
    // A stand-in code: finder squares in three corners and cells from a hash of the text.
    constexpr int cells = 25;
    // The two extra cells are a white margin, one on each side, which is why each drawn cell is
    // placed at its index plus one. A picture of 54 gives cells of 2.
    double cell = std::min(size.width, size.height) / (cells + 2);
    c.fill(Color::whiteColor());
    Color ink = colorOf(r);
    // The seed depends only on the text, so the same argument gives the same pattern each time.
    // The unsigned arithmetic wraps by design.
    uint32_t seed = 2166136261u;
    for (char ch : r.argument)
        seed = (seed ^ static_cast<unsigned char>(ch)) * 16777619u;
    // Three nested squares of 7, 5 and 3 cells, painted from the outside in, leave a dark frame
    // around a dark centre.
    auto finder = [&](int col, int row) {
        c.fillRect({(col + 1) * cell, (row + 1) * cell, 7 * cell, 7 * cell}, ink);
        c.fillRect({(col + 2) * cell, (row + 2) * cell, 5 * cell, 5 * cell}, Color::whiteColor());
        c.fillRect({(col + 3) * cell, (row + 3) * cell, 3 * cell, 3 * cell}, ink);
    };
    for (int row = 0; row < cells; ++row) {
        for (int col = 0; col < cells; ++col) {
            // Each corner zone is 8 cells wide, 7 for the finder and one left blank to set it
            // apart.
            bool inFinder = (row < 8 && col < 8) || (row < 8 && col >= cells - 8) || (row >= cells - 8 && col < 8);
            // Advanced for each cell, corner zones included; moving this behind the test would
            // change the pattern of every code.
            seed = seed * 1664525u + 1013904223u;
            if (!inFinder && (seed >> 16) % 2)
                c.fillRect({(col + 1) * cell, (row + 1) * cell, cell, cell}, ink);
        }
    }
    finder(0, 0);
    finder(cells - 7, 0);
    finder(0, cells - 7);
    return true;
}

bool drawTriangle(Canvas& c, const ImageCatalogue::Recipe& r, Size size)
{
    double w = size.width, h = size.height;
    Path path;
    // The argument names the side the tip points to; anything else, or none, points up.
    if (r.argument == "down") {
        path.moveTo({0, 0}), path.lineTo({w, 0}), path.lineTo({w / 2, h});
    } else if (r.argument == "left") {
        path.moveTo({w, 0}), path.lineTo({w, h}), path.lineTo({0, h / 2});
    } else if (r.argument == "right") {
        path.moveTo({0, 0}), path.lineTo({0, h}), path.lineTo({w, h / 2});
    } else {
        path.moveTo({0, h}), path.lineTo({w, h}), path.lineTo({w / 2, 0});
    }
    path.close();
    c.fillPath(path, colorOf(r));
    return true;
}

// A side view of a low sneaker facing right, in a box twice as wide as high; `sole=` colours the
// sole, `stroke=` draws the lace line.
bool drawSneaker(Canvas& c, const ImageCatalogue::Recipe& r, Size size)
{
    // Finds the largest 2 by 1 box that fits and centres it. In a picture of 60 by 40 the side is
    // 30, so the shoe is 60 by 30 and starts 5 down.
    double side = std::min(size.width / 2, size.height);
    double w = side * 2, h = side;
    c.save();
    c.translate((size.width - w) / 2, (size.height - h) / 2);
    // The outline is written in fractions of the box, so one set of points serves every size.
    auto at = [&](double x, double y) { return Point{x * w, y * h}; };
    Path upper;
    upper.moveTo(at(0.04, 0.78));
    upper.lineTo(at(0.06, 0.22));
    upper.quadCurveTo(at(0.16, 0.12), at(0.28, 0.2));
    upper.quadCurveTo(at(0.36, 0.34), at(0.46, 0.32));
    upper.lineTo(at(0.62, 0.42));
    upper.quadCurveTo(at(0.86, 0.5), at(0.95, 0.62));
    upper.quadCurveTo(at(0.99, 0.72), at(0.96, 0.78));
    upper.close();
    c.fillPath(upper, colorOf(r));
    Color sole = r.colorOption("sole").value_or(Color::whiteColor());
    // Painted after the upper, whose lower edge it overlaps (the sole starts at 0.76, the upper
    // ends at 0.78), so no gap shows between them.
    c.fillPath(Path::roundedRect({at(0.02, 0.76), Size{w * 0.96, h * 0.16}}, h * 0.06), sole);
    if (auto stroke = r.colorOption("stroke")) {
        StrokeStyle style;
        // At least one point wide, so the lines stay visible on small pictures.
        style.width = std::max(1.0, h * 0.05);
        style.cap = LineCap::round;
        Path laces;
        for (int i = 0; i < 3; ++i) {
            laces.moveTo(at(0.34 + i * 0.08, 0.36 + i * 0.03));
            laces.lineTo(at(0.38 + i * 0.08, 0.5 + i * 0.02));
        }
        c.strokePath(laces, *stroke, style);
        Path swoosh;
        swoosh.moveTo(at(0.2, 0.62));
        swoosh.quadCurveTo(at(0.5, 0.72), at(0.78, 0.56));
        c.strokePath(swoosh, *stroke, style);
    }
    c.restore();
    return true;
}

// A front view of a sleeveless sports top in a square box; `trim=` colours the neck and arm edges.
bool drawJersey(Canvas& c, const ImageCatalogue::Recipe& r, Size size)
{
    // The drawing keeps its proportions: in a picture of 60 by 40 it is 40 square and starts 10
    // from the left.
    double side = std::min(size.width, size.height);
    c.save();
    c.translate((size.width - side) / 2, (size.height - side) / 2);
    auto at = [&](double x, double y) { return Point{x * side, y * side}; };
    Path body;
    body.moveTo(at(0.3, 0.06));
    body.quadCurveTo(at(0.5, 0.3), at(0.7, 0.06));
    body.lineTo(at(0.8, 0.1));
    body.quadCurveTo(at(0.76, 0.34), at(0.86, 0.42));
    body.lineTo(at(0.86, 0.94));
    body.lineTo(at(0.14, 0.94));
    body.lineTo(at(0.14, 0.42));
    body.quadCurveTo(at(0.24, 0.34), at(0.2, 0.1));
    body.close();
    c.fillPath(body, colorOf(r));
    if (auto trim = r.colorOption("trim")) {
        StrokeStyle style;
        style.width = std::max(1.0, side * 0.04);
        style.cap = LineCap::round;
        // These three curves repeat the neck and arm curves of the body above; a change to one has
        // to be made in the other. They are separate pieces, so the shoulders and the hem get no
        // trim.
        Path edges;
        edges.moveTo(at(0.3, 0.06));
        edges.quadCurveTo(at(0.5, 0.3), at(0.7, 0.06));
        edges.moveTo(at(0.8, 0.1));
        edges.quadCurveTo(at(0.76, 0.34), at(0.86, 0.42));
        edges.moveTo(at(0.2, 0.1));
        edges.quadCurveTo(at(0.24, 0.34), at(0.14, 0.42));
        c.strokePath(edges, *trim, style);
    }
    c.restore();
    return true;
}

// The one list of drawable kinds: an entry added here is accepted by the parser and drawn by
// render(). A drawing function answers false when it cannot make its picture. "empty" succeeds
// without painting, for a picture that only takes up room.
const std::map<std::string, Draw, std::less<>>& kinds()
{
    static const std::map<std::string, Draw, std::less<>> table = {
        {"icon", drawIcon},         {"text", drawText},
        {"bubble", drawBubble},     {"tag", drawTag},
        {"rect", drawRect},         {"gradient", drawGradient},
        {"circle", drawCircle},     {"hexagon", drawHexagon},
        {"tick", drawTick},         {"qr", drawCode},
        {"triangle", drawTriangle}, {"sneaker", drawSneaker},
        {"jersey", drawJersey},     {"empty", [](Canvas&, const ImageCatalogue::Recipe&, Size) { return true; }},
    };
    return table;
}

} // namespace

// Gives nullptr for a kind without a drawing function, which includes "file" and "alias"; those
// are for the caller to resolve first. A failed context or drawing gives nullptr too.
ImagePtr ImageCatalogue::render(const Recipe& recipe, double scale)
{
    auto kind = kinds().find(recipe.kind);
    if (kind == kinds().end())
        return nullptr;
    // A scale of zero or less means 2 pixels per point.
    ImageContext context(recipe.size, false, scale > 0 ? scale : 2);
    if (context.pixelWidth() <= 0)
        return nullptr;
    Canvas& canvas = context.canvas();
    // Has to be set before the drawing function runs, since it applies to what is painted
    // afterwards.
    if (recipe.has("alpha"))
        canvas.setAlpha(recipe.number("alpha", 1));
    if (!kind->second(canvas, recipe, recipe.size))
        return nullptr;
    ImagePtr image = context.takeImage();
    if (!image)
        return nullptr;
    // Four numbers make the picture stretchable, with insets in points; any other count, or one
    // unreadable number, leaves it plain.
    auto caps = numbers(recipe.option("caps"));
    // Images do not change once made, so each variant is a new image and has to replace the
    // pointer; the template mode below is then put on the resizable one.
    if (caps.size() == 4)
        image = image->resizable({caps[0], caps[1], caps[2], caps[3]}, ImageResizingMode::stretch);
    if (recipe.has("template"))
        image = image->withRenderingMode(ImageRenderingMode::alwaysTemplate);
    return image;
}

} // namespace kit
