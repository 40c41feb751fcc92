// Draws the named pictures whose content matters (guides, sample photos, gift sprite sheets,
// banners) once, into assets/images as NAME@2x.png and NAME@3x.png from the same drawing (the sprite
// sheets at @2x only, which their frame lists count); the catalogue lists them as `file`. Run it by
// hand after changing a drawing and commit the files:
//
//     cmake --build build/test --target make_named_pictures && build/test/tests/assets/make_named_pictures
//
// The drawings are built from the same pieces as the catalogue's recipes (icon glyphs, the shoe
// outline, text) so that they match the rest of the pictures.
#include <cmath>
#include "kiv/SourceDir.h"
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/IconFont.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/ImageCatalogue.h"
#include "kit/graphics/Path.h"

namespace {

using kit::Canvas;
using kit::Color;
using kit::Rect;
using kit::Size;

// Lies in the source tree, so the result does not depend on the folder the tool is started from.
// The closing slash is needed, as file names are appended directly.
const std::string kFolder = std::string(KIV_SOURCE_DIR) + "/assets/images/";
constexpr Color kTeal = Color::fromHex(0x01C2C3);
constexpr Color kRed = Color::fromHex(0xFF4455);
constexpr Color kInk = Color::fromHex(0x15151A);
constexpr Color kPaper = Color::fromHex(0xF5F5F9);
constexpr Color kLine = Color::fromHex(0xD8D7DE);

// Draws one catalogue recipe line ("sneaker 80x40 #15151A sole=#FFFFFF") into a rectangle.
void recipe(Canvas& c, const std::string& line, const Rect& rect)
{
    // The line is parsed as a catalogue of one entry under the throwaway name "x". It must be a
    // valid recipe, because the result of the lookup is dereferenced at once.
    auto catalogue = kit::ImageCatalogue::parse("x " + line);
    // The 2 is fixed and does not follow the scale that save() is drawing at.
    auto image = kit::ImageCatalogue::render(*catalogue.find("x"), 2);
    // A recipe that renders to nothing is left out without a message, and save() can still report
    // the picture as written.
    if (image)
        c.drawImage(*image, rect);
}

// Words go through a text recipe, so they are drawn the way the catalogue draws them. They are put
// between double quotes with no escaping and must not contain one. The colour is a string for the
// same reason: it is pasted into the recipe.
void text(Canvas& c, const std::string& words, const Rect& rect, const std::string& colour, double size,
          const std::string& font = "Noto Sans CJK SC Bold")
{
    char box[32];
    // The recipe's size is taken from the rectangle, so the text is not stretched when drawn into
    // it. %g writes whole numbers without decimals: 120 by 24 becomes "120x24".
    std::snprintf(box, sizeof box, "%gx%g", rect.width(), rect.height());
    recipe(c,
           "text:\"" + words + "\" " + box + " " + colour + " fontsize=" + std::to_string(size) + " font=\"" + font +
               "\"",
           rect);
}

void glyph(Canvas& c, const std::string& name, const Rect& rect, double size, Color colour)
{
    kit::IconFont::draw(c, name, rect, size, colour);
}

void dashedFrame(Canvas& c, const Rect& rect, Color colour, double radius = 6)
{
    kit::StrokeStyle style;
    style.width = 2;
    style.dash = {6, 4};
    c.strokePath(kit::Path::roundedRect(rect, radius), colour, style);
}

// Draws the picture at each scale from the same drawing: NAME@2x.png and NAME@3x.png.
bool save(const std::string& name, Size size, const std::function<void(Canvas&)>& draw,
          std::vector<int> scales = {2, 3})
{
    // One failed scale does not stop the others; it is printed and remembered in the result.
    bool ok = true;
    for (int scale : scales) {
        // The drawing is called once for each scale on a new canvas, so it must give the same
        // picture when repeated. It works in points: an 80 x 80 picture comes out as 160 x 160 and
        // 240 x 240 pixels.
        kit::ImageContext context(size, false, scale);
        draw(context.canvas());
        auto image = context.takeImage();
        std::string path = kFolder + name + "@" + std::to_string(scale) + "x.png";
        bool written = image && image->writePNG(path);
        std::printf("%s %s\n", written ? "wrote" : "FAILED", path.c_str());
        ok = ok && written;
    }
    return ok;
}

// --- Sample photos of the identify form: what to photograph, slot by slot -----------------------

struct Sample {
    // The name becomes the file name, and guideName() derives the guide's name from it. The
    // subject draws inside the rectangle it is given, in the units of the 80 x 80 card, and knows
    // nothing of the final size.
    const char* name;
    const char* caption;
    std::function<void(Canvas&, const Rect&)> subject;
};

void shoe(Canvas& c, const Rect& r)
{
    recipe(c, "sneaker 64x32 #15151A sole=#FFFFFF stroke=#01C2C3", r);
}
void shirt(Canvas& c, const Rect& r)
{
    recipe(c, "jersey 48 #15151A trim=#01C2C3", r);
}

std::vector<Sample> samples()
{
    // Places a w x h box in the middle of the stage. With sampleCard's stage {8, 6, 64, 52} the
    // middle is (40, 32), so a 34 x 40 label starts at (23, 12). The entries capture it by value,
    // as they are called after this function has returned.
    auto centred = [](const Rect& r, double w, double h) { return Rect{r.midX() - w / 2, r.midY() - h / 2, w, h}; };
    return {
        {"identify_request_appearance", "外观", [=](Canvas& c, const Rect& r) { shoe(c, centred(r, 64, 32)); }},
        {"identify_request_puma", "鞋标",
         [=](Canvas& c, const Rect& r) {
             Rect label = centred(r, 34, 40);
             c.fillPath(kit::Path::roundedRect(label, 4), kInk);
             text(c, "SIZE", {label.x(), label.y() + 4, label.width(), 10}, "#FFFFFF", 7);
             // Three lines of small print at 18, 24 and 30 below the top of the 40-point label,
             // clear of the heading.
             for (int i = 0; i < 3; ++i)
                 c.fillRect({label.x() + 6, label.y() + 18 + i * 6, label.width() - 12, 2}, Color::whiteColor());
         }},
        {"identify_request_insole", "鞋垫胶水",
         [=](Canvas& c, const Rect& r) {
             c.fillPath(kit::Path::roundedRect(centred(r, 24, 48), 12), Color::fromHex(0xC9B79C));
             // The frame runs inside the insole's edge, 3 points in at the sides and 4 at the
             // ends.
             dashedFrame(c, centred(r, 18, 40), kRed, 9);
         }},
        {"identify_request_bottomline", "中底走线",
         [=](Canvas& c, const Rect& r) {
             shoe(c, centred(r, 64, 32));
             kit::StrokeStyle style;
             style.width = 1.5;
             style.dash = {3, 2};
             kit::Path stitch;
             // On the card this runs from (12, 42) to (68, 42), low across the shoe, which covers
             // y 16 to 48.
             stitch.moveTo({r.midX() - 28, r.midY() + 10});
             stitch.lineTo({r.midX() + 28, r.midY() + 10});
             c.strokePath(stitch, kRed, style);
         }},
        {"identify_request_side", "鞋盒侧标",
         [=](Canvas& c, const Rect& r) {
             c.fillRect(centred(r, 60, 30), Color::fromHex(0xE07B39));
             c.fillRect(centred(r, 26, 16), Color::whiteColor());
             for (int i = 0; i < 3; ++i)
                 c.fillRect({r.midX() - 10, r.midY() - 5 + i * 4, 20, 1.5}, kInk);
         }},
        {"identify_request_seal", "鞋盒钢印",
         [=](Canvas& c, const Rect& r) {
             c.fillRect(centred(r, 60, 30), Color::fromHex(0xE07B39));
             kit::StrokeStyle style;
             style.width = 2;
             c.strokePath(kit::Path::ovalInRect(centred(r, 20, 20)), Color::fromHex(0x8A4A20), style);
         }},
        {"identify_shirt_appearance", "球衣外形", [=](Canvas& c, const Rect& r) { shirt(c, centred(r, 48, 48)); }},
        {"identify_shirt_drop", "球衣吊牌",
         [=](Canvas& c, const Rect& r) {
             Rect tag = centred(r, 26, 40);
             c.fillPath(kit::Path::roundedRect(tag, 3), kInk);
             c.fillEllipse({tag.midX() - 3, tag.y() + 4, 6, 6}, Color::whiteColor());
             text(c, "TAG", {tag.x(), tag.y() + 16, tag.width(), 12}, "#FFFFFF", 7);
         }},
        {"identify_shirt_sidelogo", "侧边Logo",
         [=](Canvas& c, const Rect& r) {
             shirt(c, centred(r, 48, 48));
             // Drawn after the jersey so that it lies on top; the entries below mark their spots
             // in the same way, by offsets from the middle of the stage.
             dashedFrame(c, {r.midX() + 8, r.midY() - 8, 14, 14}, kRed, 3);
         }},
        {"identify_shirt_bottom", "球衣底标",
         [=](Canvas& c, const Rect& r) {
             shirt(c, centred(r, 48, 48));
             dashedFrame(c, {r.midX() - 10, r.midY() + 8, 20, 10}, kRed, 3);
         }},
        {"identify_shirt_front", "球衣前胸",
         [=](Canvas& c, const Rect& r) {
             shirt(c, centred(r, 48, 48));
             dashedFrame(c, {r.midX() - 12, r.midY() - 10, 24, 14}, kRed, 3);
         }},
        {"identify_shirt_background", "球衣后背",
         [=](Canvas& c, const Rect& r) {
             shirt(c, centred(r, 48, 48));
             text(c, "23", {r.midX() - 12, r.midY() - 6, 24, 16}, "#FFFFFF", 11);
         }},
    };
}

// A sample card is designed on 80 x 80 points and scaled to its size. A guide is the same sample on
// a light teal card, framed where to aim the camera.
void sampleCard(Canvas& c, Size size, const Sample& s, bool guide)
{
    c.save();
    // Everything below is in card units. For a 150-point guide the factor is 1.875, so shapes,
    // text and strokes keep their proportions. The save and restore around it keep the scale from
    // reaching later drawing.
    c.scale(size.width / 80, size.height / 80);
    Rect all{0, 0, 80, 80};
    c.fillPath(kit::Path::roundedRect(all, 4), guide ? Color::fromHex(0xE6F8F8) : kPaper);
    // The stage ends at y 58, where the caption's box begins, so a subject that stays in its
    // rectangle cannot run into the words.
    Rect stage{8, 6, 64, 52};
    s.subject(c, stage);
    text(c, s.caption, {0, 58, 80, 18}, guide ? "#019A9B" : "#7F7F8E", 10);
    // Drawn last, so that the camera and the aiming frame lie over the sample.
    if (guide) {
        glyph(c, "photo_camera", {62, 3, 14, 14}, 11, kTeal);
        dashedFrame(c, stage.insetBy(1, 1), kTeal, 4);
    }
    c.restore();
}

// The guide photos' names follow two patterns: identify_guide_* for shoes, identify_shirt_*_guide
// for jerseys, each matching one sample picture.
std::string guideName(const std::string& sample)
{
    // For example identify_request_side gives identify_guide_side, while identify_shirt_drop gives
    // identify_shirt_drop_guide.
    const std::string shoes = "identify_request_";
    if (sample.rfind(shoes, 0) == 0)
        return "identify_guide_" + sample.substr(shoes.size());
    return sample + "_guide";
}

// --- Gift sprite sheets: a still frame "bg" and numbered frames, side by side --------------------

struct Frame {
    // The rectangle is in points within the whole sheet; it is doubled to pixels when the
    // description is written.
    std::string name;
    Rect rect;
};

// Lays the frames out in one row in the order of the names, draws them into one picture and writes
// a description beside it. For the car, five frames of 300 x 130 points make a sheet of 3000 x 260
// pixels, and frame "2", third in the row, starts at pixel 1200.
bool writeSheet(const std::string& name, Size frame, const std::vector<std::string>& names,
                const std::function<void(Canvas&, const std::string&, const Rect&)>& draw)
{
    std::vector<Frame> frames;
    for (size_t i = 0; i < names.size(); ++i)
        frames.push_back({names[i], {frame.width * double(i), 0, frame.width, frame.height}});
    // A sheet is kept at @2x only: its frame list counts the pixels of that one file.
    bool ok = save(name, {frame.width * double(names.size()), frame.height},
                   [&](Canvas& c) {
                       for (const Frame& f : frames)
                           draw(c, f.name, f.rect);
                   },
                   {2});
    // The description: each frame's rectangle in the sheet, in pixels of the @2x file.
    std::ofstream out(kFolder + name + ".plist");
    // The description is written even if the picture failed; the result is true only if both went
    // well.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const Frame& f : frames) {
        // Names go into the XML as they are, so they must not contain characters such as < or &.
        // The factor 2 must stay equal to the one scale passed to save() above.
        out << "    <key>" << f.name << "</key>\n    <dict>"
            << "<key>x</key><integer>" << int(f.rect.x() * 2) << "</integer>"
            << "<key>y</key><integer>" << int(f.rect.y() * 2) << "</integer>"
            << "<key>w</key><integer>" << int(f.rect.width() * 2) << "</integer>"
            << "<key>h</key><integer>" << int(f.rect.height() * 2) << "</integer></dict>\n";
    }
    out << "  </dict>\n</dict>\n</plist>\n";
    return ok && out.good();
}

// Draws one frame of the car into its cell. All positions are offsets from the cell's corner,
// which is what lets the same drawing serve at any place in the sheet.
void car(Canvas& c, const std::string& frame, const Rect& r)
{
    // Body, windows, wheels; the numbered frames turn the wheels and trail speed lines.
    double x = r.x(), y = r.y();
    kit::Path body;
    body.moveTo({x + 10, y + 92});
    body.lineTo({x + 14, y + 62});
    body.quadCurveTo({x + 60, y + 52}, {x + 92, y + 30});
    body.lineTo({x + 190, y + 28});
    body.quadCurveTo({x + 226, y + 48}, {x + 250, y + 58});
    body.quadCurveTo({x + 292, y + 64}, {x + 292, y + 92});
    body.close();
    c.fillPath(body, kRed);
    c.fillPath(kit::Path::roundedRect({x + 100, y + 36, 40, 22}, 4), Color::fromHex(0xBFEFF0));
    c.fillPath(kit::Path::roundedRect({x + 146, y + 36, 40, 22}, 4), Color::fromHex(0xBFEFF0));
    text(c, "Kiv", {x + 150, y + 62, 70, 24}, "#FFFFFF", 18, "Noto Sans CJK SC Black");
    // "bg" is the still picture and counts as 0, which leaves the wheels unturned and the speed
    // lines out. Other names must be numbers.
    int turn = frame == "bg" ? 0 : std::atoi(frame.c_str());
    for (double wheel : {70.0, 230.0}) {
        Rect tyre{x + wheel - 20, y + 78, 40, 40};
        c.fillEllipse(tyre, kInk);
        c.fillEllipse(tyre.insetBy(11, 11), Color::fromHex(0xC8C8D2));
        // An eighth of a turn per frame. The spoke is a line through the hub and looks the same
        // after half a turn, so frame 4 at 180 degrees matches the still picture, and frame 1 at
        // 45 follows it without a jump.
        double a = turn * kit::kPi / 4;
        kit::StrokeStyle spoke;
        spoke.width = 3;
        kit::Path p;
        p.moveTo({tyre.midX() + 9 * std::cos(a), tyre.midY() + 9 * std::sin(a)});
        p.lineTo({tyre.midX() - 9 * std::cos(a), tyre.midY() - 9 * std::sin(a)});
        c.strokePath(p, kInk, spoke);
    }
    if (turn > 0) {
        // The lengths 6, 10 and 14 move round the three lines from frame to frame: frame 1 has 10,
        // 14, 6 and frame 2 has 14, 6, 10.
        for (int i = 0; i < 3; ++i)
            c.fillRect({x, y + 50 + i * 14, 6.0 + 4 * ((turn + i) % 3), 3}, kLine);
    }
}

void shoes(Canvas& c, const std::string& frame, const Rect& r)
{
    // A pair of sneakers; the numbered frames add growing sparkles around it.
    recipe(c, "sneaker 160x80 #01C2C3 sole=#FFFFFF stroke=#15151A", {r.x() + 20, r.y() + 70, 160, 80});
    // The smaller shoe comes second because it overlaps the large one and has to lie in front.
    recipe(c, "sneaker 120x60 #FF4455 sole=#FFFFFF stroke=#15151A", {r.x() + 60, r.y() + 40, 120, 60});
    int step = frame == "bg" ? 0 : std::atoi(frame.c_str());
    // Frames 1 to 3 show 2, 4 and 6 sparkles, 60 degrees apart, so the ring closes in the last
    // one. The distance grows from 76 to 88; with half a sparkle's 10-point box that reaches 98,
    // still inside the 100 points to the cell's side. The height is squeezed to 0.7.
    for (int i = 0; i < step * 2; ++i) {
        double a = i * kit::kPi / 3;
        double d = 70 + step * 6;
        glyph(c, "auto_awesome", {r.midX() + d * std::cos(a) - 10, r.midY() + d * std::sin(a) * 0.7 - 10, 20, 20},
              16 + step * 2, Color::fromHex(0xFFC83D));
    }
}

} // namespace

int main()
{
    // Checked before the first file is written, so a missing font leaves the committed pictures
    // untouched.
    if (!kit::IconFont::isAvailable()) {
        std::fprintf(stderr, "the icon font is not installed (scripts/setup)\n");
        return 1;
    }
    // `ok &=` still makes the call when something has failed before, so the remaining pictures are
    // attempted and the exit code tells of a failure at the end.
    bool ok = true;
    // Each sample gives two pictures, the plain card and the larger guide, and both come at two
    // scales.
    for (const Sample& s : samples()) {
        ok &= save(s.name, {80, 80}, [&](Canvas& c) { sampleCard(c, {80, 80}, s, false); });
        ok &= save(guideName(s.name), {150, 150}, [&](Canvas& c) { sampleCard(c, {150, 150}, s, true); });
    }

    ok &= save("231_guide", {170, 170}, [](Canvas& c) {
        c.fillPath(kit::Path::roundedRect({0, 0, 170, 170}, 6), Color::fromHex(0x2A2D36));
        recipe(c, "sneaker 130x65 #01C2C3 sole=#FFFFFF stroke=#15151A", {20, 70, 130, 65});
        recipe(c, "text:Kiv 56x30 #FFFFFF bg=#FF4455 shape=round radius=6 font=\"Noto Sans CJK SC Black\"",
               {14, 16, 56, 30});
        glyph(c, "star", {116, 12, 40, 40}, 36, Color::fromHex(0xFFC83D));
        glyph(c, "favorite", {120, 120, 36, 36}, 30, kRed);
    });
    ok &= save("17_sticker_guide", {100, 100}, [](Canvas& c) {
        dashedFrame(c, {10, 10, 50, 50}, Color::whiteColor());
        glyph(c, "emoji_emotions", {10, 10, 50, 50}, 34, Color::fromHex(0xFFC83D));
        glyph(c, "open_with", {40, 40, 24, 24}, 20, Color::whiteColor());
        glyph(c, "touch_app", {52, 52, 44, 44}, 40, Color::whiteColor());
    });
    ok &= save("16_tag_guide", {200, 120}, [](Canvas& c) {
        recipe(c, "tag:left 120x28 #00000099", {60, 30, 120, 28});
        text(c, "点击照片添加标签", {72, 30, 106, 28}, "#FFFFFF", 12);
        // The two circles share the centre (44, 44): a faint halo of 16 points around a solid dot
        // of 8.
        c.fillEllipse({36, 36, 16, 16}, Color::whiteColor().withAlpha(0.6));
        c.fillEllipse({40, 40, 8, 8}, Color::whiteColor());
        glyph(c, "touch_app", {30, 56, 48, 48}, 44, Color::whiteColor());
    });
    ok &= save("19_linkgoodsReminder", {180, 64}, [](Canvas& c) {
        c.fillPath(kit::Path::roundedRect({0, 0, 180, 52}, 6), kTeal);
        // The pointer starts at y 52, exactly where the bubble ends, and has the same colour, so
        // the two read as one shape.
        recipe(c, "triangle:down 16x10 #01C2C3", {24, 52, 16, 10});
        glyph(c, "add_link", {8, 8, 36, 36}, 26, Color::whiteColor());
        text(c, "在这里标识物品", {44, 6, 130, 40}, "#FFFFFF", 14);
    });
    ok &= save("identifyAlert", {115, 125}, [](Canvas& c) {
        c.fillPath(kit::Path::roundedRect({0, 0, 115, 108}, 8), Color::whiteColor());
        // Starts 2 points above the bubble's lower edge at 108, so no gap can show between them.
        recipe(c, "triangle:down 18x12 #FFFFFF", {80, 106, 18, 12});
        recipe(c, "sneaker 80x40 #15151A sole=#FFFFFF stroke=#01C2C3", {17, 14, 80, 40});
        glyph(c, "verified", {80, 8, 28, 28}, 24, kTeal);
        text(c, "点这里求鉴定", {0, 62, 115, 22}, "#15151A", 13);
        text(c, "专家帮你辨真假", {0, 84, 115, 18}, "#7F7F8E", 10);
    });
    ok &= save("sell_banner", {375, 120}, [](Canvas& c) {
        c.drawLinearGradient({{0, Color::fromHex(0x21232B)}, {1, Color::fromHex(0x3A3F4E)}}, {0, 0}, {375, 120});
        recipe(c, "sneaker 150x75 #FF4455 sole=#FFFFFF stroke=#15151A", {210, 30, 150, 75});
        // Drawn after the larger shoe, which it partly covers.
        recipe(c, "sneaker 90x45 #01C2C3 sole=#FFFFFF stroke=#15151A", {250, 8, 90, 45});
        glyph(c, "event", {20, 20, 36, 36}, 32, Color::whiteColor().withAlpha(0.25));
    });
    ok &= save("231_login_album", {375, 458}, [](Canvas& c) {
        // A wall of photos: tiles of shoes in the theme's colours.
        const Color tiles[] = {Color::fromHex(0x2A2D36), Color::fromHex(0xFFE5E8), Color::fromHex(0xDFF7F7),
                               Color::fromHex(0xF5F5F9)};
        const char* shoesColours[] = {"#01C2C3", "#FF4455", "#15151A", "#FF8A3D"};
        // Three columns and four rows fill the picture exactly, with tiles of 125 x 114.5 points.
        double w = 375.0 / 3, h = 458.0 / 4;
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 3; ++col) {
                int i = row * 3 + col;
                Rect tile{col * w, row * h, w, h};
                c.fillRect(tile, tiles[i % 4]);
                // Adding the row shifts the shoe colours against the tile colours, so a background
                // does not keep the same shoe. Tile colour 0 has shoe colour 0 in the first row (i
                // = 0), but colour 1 in the second, where i = 4 and (4 + 1) % 4 = 1.
                recipe(c, std::string("sneaker 90x45 ") + shoesColours[(i + row) % 4] + " sole=#FFFFFF stroke=#15151A",
                       {tile.midX() - 45, tile.midY() - 22, 90, 45});
            }
        }
    });

    // The guest home's two entries: the button draws only the picture and a count of new releases
    // (black, at 39/140 of the width and 48/80 of the height), so the words are in the picture.
    auto entry = [&](const char* name, const char* title, const char* line, const char* icon, Color ink, Color paper) {
        // save() calls the drawing before it returns, so capturing the parameters by reference is
        // enough.
        return save(name, {175, 80}, [&](Canvas& c) {
            c.fillPath(kit::Path::roundedRect({0, 0, 175, 80}, 4), paper);
            glyph(c, icon, {6, 10, 40, 40}, 34, ink);
            char colour[8];
            // text() wants the colour as a string, so the components, from 0 to 1, are turned back
            // into bytes. Adding 0.5 rounds, so that a value such as 105.9999 gives 106 and not
            // 105. The buffer holds exactly #, six digits and the closing zero.
            std::snprintf(colour, sizeof colour, "#%02X%02X%02X", int(ink.red * 255 + 0.5), int(ink.green * 255 + 0.5),
                          int(ink.blue * 255 + 0.5));
            Rect titleBox{48, 12, 120, 24};
            c.save();
            text(c, title, titleBox, colour, 17);
            c.restore();
            // An empty line leaves this strip free for the count the button draws: 39/140 of 175
            // is 48.75 and 48/80 of 80 is 48, just inside this box. An entry with words here fills
            // that place itself.
            if (*line)
                text(c, line, {48, 46, 120, 20}, "#7F7F8E", 12);
        });
    };
    ok &= entry("22_sellCalendar_enter", "发售日历", "", "event", Color::fromHex(0xFF6A3D), Color::fromHex(0xFFF1E8));
    ok &= entry("22_identify_enter", "球鞋鉴定", "专家在线辨真假", "verified", kTeal, Color::fromHex(0xE6FAFA));

    // The loading indicator's 25 frames (template pictures the indicator tints): twelve dots on a
    // ring, the darkest one turning clockwise once over the frames, the others fading behind it.
    for (int frame = 1; frame <= 25; ++frame) {
        ok &= save(std::to_string(frame), {20, 20}, [frame](Canvas& c) {
            // A step is 14.4 degrees. Frame 25 stands at 345.6, one step short of the full circle,
            // so going back to frame 1 neither repeats nor skips a position.
            double head = (frame - 1) * 360.0 / 25;
            for (int dot = 0; dot < 12; ++dot) {
                double angle = dot * 30.0;
                // How far the dot trails the head, from 0 up to 360 degrees. fmod keeps the sign
                // of its input, and head - angle can be as low as -330, so 720 is added first. In
                // frame 1, dot 11 gives 390 and so 30 degrees behind.
                double behind = std::fmod(head - angle + 720.0, 360.0);
                // The head is opaque and the trail fades towards 0.15. In frame 1, dot 11 at 30
                // degrees behind gets about 0.93, and dot 1 at 330 behind about 0.22.
                double alpha = 1.0 - 0.85 * behind / 360.0;
                // Taking off 90 degrees puts dot 0 at the top. As y grows downwards, rising angles
                // run clockwise.
                double radians = (angle - 90) * M_PI / 180;
                kit::Point centre{10 + 7 * std::cos(radians), 10 + 7 * std::sin(radians)};
                c.fillEllipse({centre.x - 1.7, centre.y - 1.7, 3.4, 3.4}, Color::fromHex(0xAAAABB).withAlpha(alpha));
            }
        });
    }
    // The back chevron of the navigation bars.
    ok &= save("iocn_back", {12, 21}, [](Canvas& c) {
        kit::Path chevron;
        // The points keep 1.5 from the edges. Half the stroke is 0.8, so the round ends fit in the
        // picture without being cut.
        chevron.moveTo({10.5, 1.5});
        chevron.lineTo({1.5, 10.5});
        chevron.lineTo({10.5, 19.5});
        kit::StrokeStyle style;
        style.width = 1.6;
        style.cap = kit::LineCap::round;
        style.join = kit::LineJoin::round;
        c.strokePath(chevron, Color::fromHex(0x15151A), style);
    });
    // The news picture's placeholder: a hill and a sun on light grey.
    ok &= save("news_default", {100, 75}, [](Canvas& c) {
        c.fill(Color::fromHex(0xEEEEF2));
        const Color ink = Color::fromHex(0xCDCDD6);
        kit::Path hill;
        hill.moveTo({33, 48.5});
        hill.lineTo({46, 35});
        hill.lineTo({60, 48.5});
        hill.close();
        c.fillPath(hill, ink);
        // Carries the hill's base line on to the right: it ends at the same y, 48.5, and starts 1
        // point inside the hill's corner at 60.
        c.fillRect({59, 47, 8, 1.5}, ink);
        c.fillEllipse({55, 26.5, 8, 8}, ink);
    });

    // The order of the names is the order in the sheet. Apart from "bg" they must be numbers,
    // because the drawing functions work out the movement from them.
    ok &= writeSheet("car", {300, 130}, {"bg", "1", "2", "3", "4"}, car);
    ok &= writeSheet("shoes", {200, 200}, {"bg", "1", "2", "3"}, shoes);
    return ok ? 0 : 1;
}
