/*
 * Draws sample pictures and short movies in code and installs them into a pictures folder. The
 * scene functions paint with a seeded random generator, and the order of their draws decides the
 * result, so adding or moving one changes everything drawn after it. pictureSpecs and kVideos list
 * what to make; sampleItems derives names, albums and dates from them in the same order, and
 * generateSampleLibrary relies on that match. installSampleLibrary makes the set once per machine
 * in a cache folder and copies from there, or from a scratch folder when no cache can be made. The
 * same drawing code also supplies the synthetic camera's frames.
 */
#include "kit/media/SampleLibrary.h"
#include "kit/media/SampleVideo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vips/vips8>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>

#include "kit/base/Files.h"
#include "kit/base/Text.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Path.h"
#include "kit/media/MovieEncoder.h"
#include "kit/media/VipsSupport.h"

namespace kit::media {

namespace {

// Bump when the samples change, so machines make the new set.
constexpr const char* kSampleVersion = "kiv-sample-library-v1";
// The first sample's date: 2023-01-01; later ones follow a few days apart.
constexpr double kFirstDate = 1672531200;

using Rng = std::mt19937;

double uniform(Rng& rng, double a, double b)
{
    return std::uniform_real_distribution<double>(a, b)(rng);
}
// The distribution includes both ends, hence n - 1; n must be at least 1.
int pick(Rng& rng, int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

Color hsb(double h, double s, double b)
{
    // Adding 1 before the remainder wraps slightly negative hues as well: -0.2 becomes 0.8, and
    // 1.3 becomes 0.3.
    return Color::fromHSB(std::fmod(h + 1, 1.0), s, b);
}

// --- Drawing ---------------------------------------------------------------------------------------------

struct Colorway {
    Color upper, accent, sole, lace;
};

// The hue is drawn before the case and in every case, so the generator gets the same two calls
// whichever palette comes out.
Colorway colorway(Rng& rng)
{
    double hue = uniform(rng, 0, 1);
    switch (pick(rng, 4)) {
    case 0: return {hsb(hue, 0.75, 0.85), Color(1, 1, 1), Color(0.95, 0.95, 0.93), Color(1, 1, 1)};
    case 1: return {Color(0.96, 0.96, 0.95), hsb(hue, 0.8, 0.8), Color(0.2, 0.2, 0.22), hsb(hue, 0.6, 0.9)};
    case 2: return {Color(0.12, 0.12, 0.14), hsb(hue, 0.9, 0.95), Color(0.98, 0.98, 0.98), Color(0.9, 0.9, 0.9)};
    default: return {hsb(hue, 0.35, 0.7), hsb(hue + 0.5, 0.7, 0.75), Color(0.85, 0.78, 0.62), Color(0.95, 0.93, 0.88)};
    }
}

// A side view of a sneaker in a box of `w` x (w * 0.45), its toe to the right.
void drawSneaker(Canvas& c, double x, double y, double w, const Colorway& cw, Rng& rng)
{
    double h = w * 0.45;
    // Maps fractions of the box to canvas points, with v growing downwards. For w = 200 the box is
    // 90 high, and P(0.5, 0.5) lies 100 right of and 45 below its corner.
    auto P = [&](double u, double v) { return Point{x + u * w, y + v * h}; };
    // Shadow.
    c.fillEllipse({x + w * 0.05, y + h * 0.9, w * 0.95, h * 0.16}, Color(0, 0, 0, 0.25));
    // Sole.
    Path sole;
    sole.moveTo(P(0.02, 0.72));
    sole.lineTo(P(0.9, 0.74));
    // Control points beyond 1 make the toe end bulge; the same is done below 0 at the heel.
    sole.curveTo(P(1.02, 0.75), P(1.02, 0.95), P(0.9, 0.96));
    sole.lineTo(P(0.06, 0.96));
    sole.curveTo(P(-0.01, 0.95), P(-0.01, 0.76), P(0.02, 0.72));
    sole.close();
    c.fillPath(sole, cw.sole);
    // Line widths scale with the shoe but keep a minimum, so small shoes on a shelf still show an
    // outline.
    c.strokePath(sole, Color(0, 0, 0, 0.25), {std::max(1.0, w * 0.004)});
    // Tread marks.
    for (int i = 0; i < 14; ++i) {
        // The last mark starts at 0.86, which stays short of the sole's rounded end at 0.9.
        double u = 0.08 + i * 0.06;
        c.fillRect({x + u * w, y + h * 0.9, w * 0.025, h * 0.05}, Color(0, 0, 0, 0.12));
    }
    // Upper.
    Path upper;
    upper.moveTo(P(0.03, 0.73));
    upper.curveTo(P(0.0, 0.45), P(0.02, 0.2), P(0.12, 0.12));
    upper.curveTo(P(0.2, 0.05), P(0.3, 0.1), P(0.34, 0.2));
    upper.lineTo(P(0.55, 0.3));
    upper.curveTo(P(0.7, 0.36), P(0.85, 0.45), P(0.95, 0.6));
    upper.curveTo(P(0.99, 0.66), P(0.96, 0.74), P(0.9, 0.74));
    upper.close();
    c.fillPath(upper, cw.upper);
    // Toe cap and heel counter in the accent colour.
    Path toe;
    toe.moveTo(P(0.72, 0.42));
    toe.curveTo(P(0.85, 0.46), P(0.95, 0.55), P(0.96, 0.66));
    toe.lineTo(P(0.9, 0.74));
    toe.lineTo(P(0.7, 0.73));
    toe.close();
    c.fillPath(toe, cw.accent.withAlpha(0.85));
    Path heel;
    heel.moveTo(P(0.03, 0.73));
    heel.curveTo(P(0.0, 0.5), P(0.02, 0.35), P(0.06, 0.28));
    heel.lineTo(P(0.2, 0.4));
    heel.lineTo(P(0.22, 0.73));
    heel.close();
    c.fillPath(heel, cw.accent.withAlpha(0.9));
    // A side wave of the maker's own design.
    Path wave;
    // One offset is added to every point of the wave, so it moves up or down without changing
    // shape.
    double lift = uniform(rng, -0.05, 0.05);
    wave.moveTo(P(0.15, 0.62 + lift));
    wave.curveTo(P(0.35, 0.35 + lift), P(0.55, 0.75 + lift), P(0.82, 0.5 + lift));
    // The second curve runs back to the heel slightly lower than the first started, which gives
    // the band its thickness.
    wave.curveTo(P(0.6, 0.72 + lift), P(0.38, 0.45 + lift), P(0.15, 0.68 + lift));
    wave.close();
    c.fillPath(wave, cw.accent);
    // Laces.
    for (int i = 0; i < 5; ++i) {
        // Each lace sits further right and lower than the one before, from (0.36, 0.22) to (0.64,
        // 0.40), following the slope of the upper.
        double u = 0.36 + i * 0.07;
        double v = 0.22 + i * 0.045;
        Path lace;
        lace.moveTo(P(u, v));
        lace.lineTo(P(u + 0.06, v + 0.06));
        c.strokePath(lace, cw.lace, {std::max(1.5, w * 0.012), LineCap::round});
    }
    // Collar.
    c.strokePath(Path::ovalInRect({x + w * 0.12, y + h * 0.1, w * 0.22, h * 0.12}), Color(0, 0, 0, 0.5),
                 {std::max(1.0, w * 0.008)});
}

void drawBackdrop(Canvas& c, double w, double h, Rng& rng)
{
    double hue = uniform(rng, 0, 1);
    c.drawLinearGradient({{0, hsb(hue, 0.25, 0.98)}, {1, hsb(hue + 0.08, 0.45, 0.7)}}, {0, 0}, {0, h});
    // A studio floor.
    c.fillRect({0, h * 0.7, w, h * 0.3}, hsb(hue, 0.2, 0.55).withAlpha(0.6));
}

void drawLabel(Canvas& c, const std::string& text, double x, double y, double size, const Color& color)
{
    c.drawText(text, {x, y}, Font::boldSystemFont(size), color);
}

void sceneSneaker(Canvas& c, double w, double h, Rng& rng, int n)
{
    drawBackdrop(c, w, h, rng);
    Colorway cw = colorway(rng);
    // Limited by height too, so a wide picture does not get a shoe taller than its space. At 1080
    // x 1080 the width is 864.
    double sw = std::min(w * 0.8, h * 1.4);
    // Subtracting the shoe's height from 0.72 h puts the bottom of its box just below the floor's
    // edge at 0.7 h.
    drawSneaker(c, (w - sw) / 2, h * 0.72 - sw * 0.45, sw, cw, rng);
    static const char* names[] = {"RUNNER", "COURT", "TRAIL", "HIGH TOP", "RETRO", "KNIT"};
    // The picture's index picks the word and the number: 1 gives "COURT 11", and 7 gives "COURT
    // 17".
    drawLabel(c, std::string(names[n % 6]) + " " + std::to_string(10 + n), w * 0.06, h * 0.06, h * 0.06,
              Color(0, 0, 0, 0.7));
    drawLabel(c, "限量 · 新品", w * 0.06, h * 0.14, h * 0.045, Color(0, 0, 0, 0.55));
}

void sceneShelf(Canvas& c, double w, double h, Rng& rng, int)
{
    c.fill(Color(0.93, 0.91, 0.87));
    int rows = 3, cols = 3;
    for (int r = 0; r < rows; ++r) {
        // The shelves lie at 0.3, 0.6 and 0.9 of the height.
        double shelfY = h * (0.3 + r * 0.3);
        c.fillRect({0, shelfY, w, h * 0.02}, Color(0.55, 0.42, 0.3));
        for (int col = 0; col < cols; ++col) {
            double sw = w / cols * 0.8;
            // The shoe takes the middle 80 percent of its column and stands on the shelf line. Its
            // colours are drawn before the call begins, so they come ahead of the wave's random
            // value.
            drawSneaker(c, w / cols * col + w / cols * 0.1, shelfY - sw * 0.45, sw, colorway(rng), rng);
        }
    }
    drawLabel(c, "SNEAKER WALL", w * 0.05, h * 0.03, h * 0.05, Color(0.2, 0.2, 0.2));
}

void sceneStreet(Canvas& c, double w, double h, Rng& rng, int n)
{
    // Every third index is a night scene: 2, 5, 8 and so on.
    bool night = n % 3 == 2;
    double hue = uniform(rng, 0.5, 0.7);
    c.drawLinearGradient({{0, night ? Color(0.05, 0.05, 0.15) : hsb(hue, 0.5, 0.95)},
                          {1, night ? Color(0.25, 0.15, 0.3) : hsb(hue + 0.4, 0.3, 1)}},
                         {0, 0}, {0, h * 0.6});
    c.fillEllipse({w * uniform(rng, 0.1, 0.8), h * 0.08, h * 0.12, h * 0.12},
                  night ? Color(0.95, 0.95, 0.85) : Color(1, 0.85, 0.4));
    // Buildings with lit windows.
    double horizon = h * 0.6;
    double x = 0;
    // Each building is at least 0.08 w wide, so the loop ends. The last one may run past the right
    // edge.
    while (x < w) {
        double bw = w * uniform(rng, 0.08, 0.18);
        double bh = h * uniform(rng, 0.2, 0.5);
        // Drawn in this order (brightness, then hue): the order of a call's arguments is not fixed
        // by the language, and the sample movies' committed covers were made in this one.
        double brightness = night ? 0.25 : uniform(rng, 0.45, 0.8);
        double wallHue = uniform(rng, 0, 1);
        Color wall = hsb(wallHue, 0.2, brightness);
        c.fillRect({x, horizon - bh, bw, bh}, wall);
        for (double wy = horizon - bh + h * 0.02; wy < horizon - h * 0.04; wy += h * 0.045)
            for (double wx = x + bw * 0.1; wx < x + bw * 0.85; wx += bw * 0.22)
                c.fillRect({wx, wy, bw * 0.12, h * 0.025},
                           night && pick(rng, 3) ? Color(1, 0.85, 0.45) : Color(0.75, 0.85, 0.95, 0.8));
        x += bw + w * 0.005;
    }
    // Road in perspective with a crossing.
    c.fillRect({0, horizon, w, h - horizon}, Color(0.22, 0.22, 0.24));
    // The stripe widens from 2 percent of the width at the horizon to 12 percent at the bottom,
    // which gives the perspective.
    Path lane;
    lane.moveTo({w * 0.49, horizon});
    lane.lineTo({w * 0.51, horizon});
    lane.lineTo({w * 0.56, h});
    lane.lineTo({w * 0.44, h});
    lane.close();
    c.fillPath(lane, Color(0.95, 0.8, 0.2, 0.8));
    for (int i = 0; i < 8; ++i)
        c.fillRect({w * (0.1 + i * 0.1), h * 0.85, w * 0.05, h * 0.08}, Color(0.95, 0.95, 0.95));
    // Lamps.
    for (int i = 0; i < 3; ++i) {
        double lx = w * (0.15 + i * 0.35);
        c.fillRect({lx, horizon - h * 0.25, w * 0.006, h * 0.3}, Color(0.15, 0.15, 0.15));
        c.fillEllipse({lx - h * 0.015, horizon - h * 0.27, h * 0.04, h * 0.03},
                      night ? Color(1, 0.95, 0.6) : Color(0.8, 0.8, 0.75));
    }
    static const char* signs[] = {"潮流街 TREND ST.", "球鞋集市", "SNEAKER MARKET", "街头 · 夜", "OPEN 10:00-22:00"};
    drawLabel(c, signs[n % 5], w * 0.04, horizon - h * 0.5, h * 0.05, night ? Color(1, 0.4, 0.6) : Color(1, 1, 1));
}

void sceneTexture(Canvas& c, double w, double h, Rng& rng, int n)
{
    // The two colours are separate declarators, so a is drawn before b on any compiler.
    Color a = hsb(uniform(rng, 0, 1), 0.5, 0.9), b = hsb(uniform(rng, 0, 1), 0.6, 0.5);
    c.fill(a);
    switch (n % 4) {
    case 0: { // bricks
        double bh = h / 14, bw = bh * 2.2;
        for (int r = 0; r * bh < h; ++r)
            for (double x = (r % 2) * -bw / 2; x < w; x += bw)
                c.fillRect({x + 2, r * bh + 2, bw - 4, bh - 4}, b.withAlpha(uniform(rng, 0.6, 1)));
        break;
    }
    case 1: // wood grain
        for (double y = 0; y < h; y += 3)
            c.fillRect({0, y, w, 2}, b.withAlpha(0.25 + 0.2 * std::sin(y * 0.05 + std::sin(y * 0.013) * 4)));
        break;
    case 2: // dots
        for (double y = 0; y < h; y += h / 16)
            for (double x = 0; x < w; x += h / 16)
                c.fillEllipse({x, y, h / 24 * uniform(rng, 0.6, 1.2), h / 24}, b);
        break;
    default: // knit stripes
        for (double y = 0; y < h; y += h / 40)
            c.fillRect({0, y, w, h / 80}, hsb(uniform(rng, 0, 1), 0.5, 0.8).withAlpha(0.7));
        break;
    }
    drawLabel(c, n % 2 ? "MATERIAL" : "面料 · 细节", w * 0.05, h * 0.85, h * 0.06, Color(1, 1, 1, 0.9));
}

void sceneShapes(Canvas& c, double w, double h, Rng& rng, int n)
{
    c.fill(hsb(uniform(rng, 0, 1), 0.1, 0.97));
    for (int i = 0; i < 18; ++i) {
        Color col = hsb(uniform(rng, 0, 1), 0.7, 0.9).withAlpha(uniform(rng, 0.4, 0.85));
        double s = h * uniform(rng, 0.08, 0.35);
        // The middle of an s by s box at this corner always falls inside the picture, so shapes
        // may be cut at the edges but do not vanish.
        double x = uniform(rng, -s / 2, w - s / 2), y = uniform(rng, -s / 2, h - s / 2);
        if (i % 3 == 0) {
            c.fillEllipse({x, y, s, s}, col);
        } else if (i % 3 == 1) {
            c.fillRect({x, y, s, s * 0.6}, col);
        } else {
            Path tri;
            tri.moveTo({x + s / 2, y});
            tri.lineTo({x + s, y + s});
            tri.lineTo({x, y + s});
            tri.close();
            c.fillPath(tri, col);
        }
    }
    drawLabel(c, n % 2 ? "SNEAKER DAY" : "发售日历 2023", w * 0.08, h * 0.42, h * 0.09, Color(0.1, 0.1, 0.12));
}

using Scene = void (*)(Canvas&, double, double, Rng&, int);

// One picture to make. Its position in the list matters as much as its fields: the index seeds the
// drawing and gives the file its number and date.
struct PictureSpec {
    const char* album;
    int width;
    int height;
    Scene scene;
    const char* kind; // "jpg", "png", "rotated" (JPEG stored turned, EXIF orientation 6)
};

// The list holds 42 pictures: 20 in the camera roll folder, 12 in Sneakers and 10 in Streets.
// Inserting an entry changes the seed, name and date of all that follow.
const std::vector<PictureSpec>& pictureSpecs()
{
    static const std::vector<PictureSpec> specs = [] {
        std::vector<PictureSpec> out;
        const char* roll = kCameraRollFolder;
        out.push_back({roll, 4032, 3024, sceneStreet, "jpg"});
        out.push_back({roll, 1200, 1600, sceneSneaker, "rotated"});
        out.push_back({roll, 200, 150, sceneShapes, "png"});
        Scene rollScenes[] = {sceneSneaker, sceneStreet, sceneTexture, sceneShapes, sceneShelf};
        int rollSizes[][2] = {{1440, 1080}, {1080, 1440}, {1080, 1080}, {1280, 720}, {960, 1280}};
        // The counter i starts at 0 here while the picture's index is already 3. Sizes and scenes
        // go round in fives and every fourth file is a PNG, so the formats spread over different
        // scenes.
        for (int i = 0; i < 17; ++i)
            out.push_back(
                {roll, rollSizes[i % 5][0], rollSizes[i % 5][1], rollScenes[i % 5], i % 4 == 3 ? "png" : "jpg"});
        out.push_back({"Sneakers", 1080, 1080, sceneSneaker, "jpg"});
        for (int i = 0; i < 11; ++i)
            out.push_back(
                {"Sneakers", i % 2 ? 1080 : 1440, i % 2 ? 1440 : 1080, i % 3 == 2 ? sceneShelf : sceneSneaker, "jpg"});
        out.push_back({"Streets", 4000, 1000, sceneStreet, "jpg"});
        for (int i = 0; i < 9; ++i)
            out.push_back(
                {"Streets", i % 2 ? 1080 : 1600, i % 2 ? 1620 : 1200, i % 4 == 3 ? sceneTexture : sceneStreet, "jpg"});
        return out;
    }();
    return specs;
}

struct VideoSpec {
    const char* fileName;
    const char* container;
    int width, height;
    double seconds;
    bool fastStart = false; // the index first, so the file plays while it downloads
};

// The shape chooses the content in writeVideo: a square movie shows the bouncing shoe, any other
// the street with a car.
const VideoSpec kVideos[] = {
    {"VID_0001.mp4", "mp4", 640, 640, 3},
    {"VID_0002.mov", "mov", 720, 1280, 3},
};

// File numbers start at 1, so index 0 becomes IMG_0001. The "rotated" kind is a JPEG and gets the
// jpg ending.
std::string pictureName(size_t index, const PictureSpec& spec)
{
    char name[64];
    std::snprintf(name, sizeof name, "IMG_%04zu.%s", index + 1, std::string(spec.kind) == "png" ? "png" : "jpg");
    return name;
}

} // namespace

// Encodes the image as a JPEG and records how a viewer should turn it; the pixels themselves are
// not rotated here. It returns false when the image library is not available, when encoding fails
// or when the file cannot be written.
bool writeJpegWithOrientation(const Image& image, const std::string& path, int exifOrientation, int quality)
{
    if (!ensureVips())
        return false;
    int w = image.pixelWidth(), h = image.pixelHeight();
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    const uint32_t* px = image.pixels();
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        // Each pixel is one 32-bit word with red above green above blue, so 0xFF336699 gives the
        // bytes 33, 66 and 99. The top byte is dropped, as JPEG has no alpha.
        rgb[i * 3] = (px[i] >> 16) & 0xff;
        rgb[i * 3 + 1] = (px[i] >> 8) & 0xff;
        rgb[i * 3 + 2] = px[i] & 0xff;
    }
    try {
        // The library reads rgb in place and does not copy it, so the vector must live until the
        // encoding below is done.
        vips::VImage out = vips::VImage::new_from_memory(rgb.data(), rgb.size(), w, h, 3, VIPS_FORMAT_UCHAR);
        out = out.copy(kit::vipsOption()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        // Orientation 1 means upright, the same as having no tag, so none is set for it.
        if (exifOrientation > 1)
            out.set("orientation", exifOrientation);
        // Through memory, so the file is written as every file of the home is (0600, atomically).
        VipsBlob* blob = out.jpegsave_buffer(kit::vipsOption()->set("Q", quality));
        size_t size = 0;
        const void* bytes = vips_blob_get(blob, &size);
        bool written = files::writeAtomically(path, std::string_view(static_cast<const char*>(bytes), size));
        // The bytes belong to the blob, so it is released only after the file has been written.
        vips_area_unref(VIPS_AREA(blob));
        return written;
    } catch (const vips::VError&) {
        // The library gathers its messages in a shared buffer; clearing it keeps this failure out
        // of later reports.
        vips_error_clear();
        return false;
    }
}

namespace {

bool writePicture(size_t index, const PictureSpec& spec, const std::string& path)
{
    // Each picture has its own seed, so its content does not depend on which others were made
    // before it. Index 2, for example, gives 16838.
    Rng rng(static_cast<unsigned>(1000 + index * 7919));
    ImageContext context({double(spec.width), double(spec.height)}, true, 1);
    spec.scene(context.canvas(), spec.width, spec.height, rng, int(index));
    ImagePtr picture = context.takeImage();
    std::string kind = spec.kind;
    if (kind == "png")
        return picture->writePNG(path);
    if (kind == "rotated") {
        // Stored as a camera sensor does: turned a quarter to the left, with EXIF orientation 6
        // (turn right to show) so that it shows upright.
        ImagePtr stored = picture->rotated(270);
        return stored && writeJpegWithOrientation(*stored, path, 6);
    }
    return writeJpegWithOrientation(*picture, path, 1);
}

// Encodes all pictures first and the sound after them, and gives up at the first error. variant
// seeds the shoe's colours, which are drawn once before the loop so that they stay the same
// throughout the movie.
bool writeVideo(const VideoSpec& spec, const std::string& path, unsigned variant = 42)
{
    MovieSettings settings;
    settings.container = spec.container;
    settings.width = spec.width;
    settings.height = spec.height;
    settings.frameRate = 24;
    settings.preset = "ultrafast";
    settings.crf = 28;
    settings.fastStart = spec.fastStart;
    Error error;
    auto encoder = MovieEncoder::create(path, settings, &error);
    if (!encoder)
        return false;
    Rng rng(variant);
    Colorway cw = colorway(rng);
    int frames = int(spec.seconds * 24);
    for (int i = 0; i < frames; ++i) {
        double t = i / 24.0;
        ImageContext context({double(spec.width), double(spec.height)}, true, 1);
        Canvas& c = context.canvas();
        // Seeded afresh for every frame, so the background and the shoe's wave repeat exactly and
        // only what depends on t moves.
        Rng sceneRng(7);
        if (spec.width == spec.height) {
            drawBackdrop(c, spec.width, spec.height, sceneRng);
            double sw = spec.width * 0.7;
            // Sways by a tenth of the width to either side of the centre.
            double x = (spec.width - sw) / 2 + std::sin(t * 2.5) * spec.width * 0.1;
            // The absolute sine makes the shoe hop up to 30 pixels and land, without ever sinking
            // below its resting height.
            drawSneaker(c, x, spec.height * 0.62 - sw * 0.45 - std::abs(std::sin(t * 5)) * 30, sw, cw, sceneRng);
        } else {
            sceneStreet(c, spec.width, spec.height, sceneRng, 1);
            // The car starts out of sight at -0.3 w, covers half a width per second and jumps back
            // after 1.4 widths, which is every 2.8 s.
            double carX = std::fmod(t * spec.width * 0.5, spec.width * 1.4) - spec.width * 0.3;
            c.fillPath(Path::roundedRect({carX, spec.height * 0.7, spec.width * 0.3, spec.height * 0.06}, 12),
                       Color(0.85, 0.15, 0.2));
        }
        if (!encoder->addImage(*context.takeImage(), t, FrameFit::fill, &error))
            return false;
    }
    const int rate = 44100;
    std::vector<float> samples(size_t(rate) * 2);
    for (int second = 0; second < int(spec.seconds); ++second) {
        for (int i = 0; i < rate; ++i) {
            double s = double(second * rate + i) / rate;
            // The pitch rises by 110 Hz each second, from 330 to 440 to 550. The decay restarts
            // every half second, which makes two plucked notes per second.
            float v = float(0.2 * std::sin(2 * M_PI * (330 + 110 * second) * s) * std::exp(-3 * std::fmod(s, 0.5)));
            samples[size_t(i) * 2] = samples[size_t(i) * 2 + 1] = v;
        }
        if (!encoder->addAudio(samples.data(), rate, second, &error))
            return false;
    }
    return encoder->finish(&error);
}

} // namespace

bool writeSampleVideo(const std::string& path, int width, int height, double seconds, unsigned variant)
{
    // The range test is written as a negation so that a seconds value that is not a number fails
    // too.
    if (width < 16 || height < 16 || width > 1920 || height > 1920 || !(seconds >= 1 && seconds <= 30))
        return false;
    // The ending must match in lower case and have something before it; any other path gets the
    // mp4 container.
    std::string container = path.size() > 4 && path.compare(path.size() - 4, 4, ".mov") == 0 ? "mov" : "mp4";
    // The spec keeps a bare pointer into container, so that string has to outlive the writeVideo
    // call.
    VideoSpec spec{"", container.c_str(), width, height, seconds, container == "mp4"};
    return writeVideo(spec, path, variant);
}

namespace {

// Variables that are set but empty count as unset, since joining onto an empty root would give a
// different path.
std::string cacheRoot()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return files::join(home, ".cache");
    return files::join(files::temporaryFolder(), "cache");
}

bool copyFile(const std::string& from, const std::string& to, double date)
{
    auto bytes = files::read(from);
    if (!bytes || !files::writeAtomically(to, *bytes))
        return false;
    // The date is set last, because writing the file gives it the current time.
    return files::setModificationDate(to, date);
}

} // namespace

// The frame depends on its arguments alone: the seeds are fixed, so equal times give equal
// pictures. The shoe has its own generator, which keeps its colours the same for either device.
ImagePtr syntheticCameraFrame(int width, int height, double seconds, int device)
{
    ImageContext context({double(width), double(height)}, true, 1);
    Canvas& c = context.canvas();
    Rng rng(device == 0 ? 11 : 23);
    double w = width, h = height;
    if (device == 0) {
        sceneStreet(c, w, h, rng, 0);
    } else {
        c.drawLinearGradient({{0, Color(0.95, 0.9, 0.85)}, {1, Color(0.75, 0.7, 0.68)}}, {0, 0}, {0, h});
        c.fillRect({0, h * 0.65, w, h * 0.35}, Color(0.55, 0.5, 0.48));
    }
    Rng shoeRng(5);
    Colorway cw = colorway(shoeRng);
    double sw = std::min(w, h) * 0.6;
    double travel = std::fmod(seconds * 0.25, 1.0); // crosses once every 4 s
    // Runs from fully off the left edge to fully off the right. At 640 x 640 the shoe is 384 wide,
    // and after 2 s it stands at 128, the exact middle.
    drawSneaker(c, -sw + travel * (w + sw), h * 0.78 - sw * 0.45, sw, cw, shoeRng);
    // Hundredths of a second within the hour: 75.5 s becomes 7550 and is shown as 01:15.50. After
    // an hour the display starts again at zero.
    int centis = int(std::fmod(seconds, 3600.0) * 100);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d.%02d", centis / 6000, centis / 100 % 60, centis % 100);
    drawLabel(c, clock, w * 0.05, h * 0.9, std::max(10.0, h * 0.05), Color(1, 1, 1, 0.9));
    return context.takeImage();
}

const std::vector<SampleItem>& sampleItems()
{
    static const std::vector<SampleItem> items = [] {
        std::vector<SampleItem> out;
        const auto& specs = pictureSpecs();
        for (size_t i = 0; i < specs.size(); ++i)
            out.push_back({specs[i].album, pictureName(i, specs[i]), kFirstDate + double(i) * 4.5 * 86400 + i * 3701});
        // Read before the movies are added, so they are dated one and two days after the last
        // picture.
        double last = out.back().date;
        for (size_t v = 0; v < std::size(kVideos); ++v)
            out.push_back({kCameraRollFolder, kVideos[v].fileName, last + (v + 1) * 86400});
        return out;
    }();
    return items;
}

// Makes the whole set in folder and stops at the first failure, leaving what was made so far. A
// folder without the marker file must therefore be treated as unfinished.
bool generateSampleLibrary(const std::string& folder)
{
    const auto& specs = pictureSpecs();
    const auto& items = sampleItems();
    for (size_t i = 0; i < items.size(); ++i) {
        std::string albumFolder = files::join(folder, items[i].album);
        if (!files::makeFolders(albumFolder))
            return false;
        std::string path = files::join(albumFolder, items[i].fileName);
        // The items list the pictures first and the movies after them, so with 42 pictures item 42
        // is the first movie.
        bool ok = i < specs.size() ? writePicture(i, specs[i], path) : writeVideo(kVideos[i - specs.size()], path);
        if (!ok || !files::setModificationDate(path, items[i].date))
            return false;
    }
    // Written last, so its presence means that every sample before it was made and dated.
    return files::writeAtomically(files::join(folder, ".complete"), kSampleVersion);
}

namespace {

// Copies every sample missing in `picturesFolder` from `from` (private files, dated as the sample).
bool copySamples(const std::string& from, const std::string& picturesFolder)
{
    for (const auto& item : sampleItems()) {
        std::string target = files::join(files::join(picturesFolder, item.album), item.fileName);
        // A file that is already there is kept as it is. A run that stopped halfway can thus be
        // repeated and copies just the rest.
        if (files::exists(target))
            continue;
        if (!copyFile(files::join(files::join(from, item.album), item.fileName), target, item.date))
            return false;
    }
    return true;
}

} // namespace

// Returns true once each sample is present in picturesFolder. Trouble with the cache is not an
// error in itself: the set is then made again in a scratch folder.
bool installSampleLibrary(const std::string& picturesFolder)
{
    // The version is part of the folder's name, so a new set gets a new cache and does not mix
    // with an old one.
    std::string cache = files::join(files::join(cacheRoot(), "kiv"), kSampleVersion);
    bool cached = files::exists(files::join(cache, ".complete"));
    if (!cached && files::makeFolders(files::join(cacheRoot(), "kiv"))) {
        // One process makes the cache at a time; the others wait for it and then copy.
        std::string lockPath = cache + ".lock";
        int fd = ::open(lockPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0) {
            // Looked up again under the lock, because another process may have completed the cache
            // while this one waited.
            cached = files::exists(files::join(cache, ".complete"));
            if (!cached) {
                // Built beside the final folder under a unique name, so the rename stays on one
                // file system and the cache appears under its final name in one step.
                std::string building = cache + ".building-" + uuidString().substr(0, 8);
                cached = generateSampleLibrary(building) &&
                         (files::remove(cache), ::rename(building.c_str(), cache.c_str()) == 0);
                if (!cached)
                    files::remove(building);
            }
            ::flock(fd, LOCK_UN);
        }
        // Closed also when taking the lock failed. The lock file itself stays, so later processes
        // lock the same one.
        if (fd >= 0)
            ::close(fd);
    }
    if (cached)
        return copySamples(cache, picturesFolder);
    // No machine cache: the samples are made in a temporary folder and copied like the cached ones,
    // so that the home's copies are private from their creation like every file of the home.
    std::string scratch = files::join(files::temporaryFolder(), "kiv-samples-" + uuidString().substr(0, 8));
    bool installed = generateSampleLibrary(scratch) && copySamples(scratch, picturesFolder);
    // The scratch folder is removed whether or not the copying worked.
    files::remove(scratch);
    return installed;
}

} // namespace kit::media
