/*
 * Gives pictures named colour looks through libvips. A setting text is parsed into a catalogue
 * entry and an opacity; the pixels are split into straight RGB and alpha, run through the effect
 * as floats, blended with the original and packed again with their old alpha. The controller's
 * render applies this to the picture in slot 0 and keeps either the result or the error.
 */
#include "kit/media/ImageEffects.h"

#include "kit/media/VipsSupport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

namespace kit {

namespace {

using vips::VImage;

bool startVips()
{
    return media::ensureVips();
}

// Colour steps on RGB in float, 0 to 255.
VImage linear(const VImage& rgb, std::vector<double> gains, std::vector<double> offsets)
{
    return rgb.linear(gains, offsets);
}

// Moves each colour away from or towards its grey: 1 changes nothing, 0 gives grey. With grey 100
// and amount 1.15, a red of 200 becomes 215.
VImage saturate(const VImage& rgb, double amount)
{
    VImage grey = rgb.recomb(VImage::new_matrixv(3, 1, 0.299, 0.587, 0.114));
    return grey + (rgb - grey) * amount;
}

VImage soften(const VImage& rgb, double sigma, double mix)
{
    // So small a blur would hardly show. At a fraction of 0.004 this skips pictures whose longer
    // side is under 75 pixels.
    if (sigma < 0.3)
        return rgb;
    VImage blurred = rgb.gaussblur(sigma);
    return rgb * (1 - mix) + blurred * mix;
}

// Darkens towards the corners: 1 in the middle, 1 - strength at the corners.
VImage vignette(const VImage& rgb, double strength)
{
    int w = rgb.width(), h = rgb.height();
    VImage xy = VImage::xyz(w, h);
    // Distances run from about -1 to 1 across the picture. Halving the sum of squares makes the
    // corners about 1, so strength 0.45 leaves about 0.55 there and 0.775 at the middle of an
    // edge.
    VImage dx = (xy[0] - (w - 1) / 2.0) / (w / 2.0);
    VImage dy = (xy[1] - (h - 1) / 2.0) / (h / 2.0);
    VImage d2 = (dx * dx + dy * dy) / 2.0;
    VImage factor = d2 * -strength + 1.0;
    return rgb * factor;
}

VImage sepia(const VImage& rgb, double mix)
{
    // Each row sums the three colours into one output. The first row adds up to 1.351, so bright
    // pixels pass 255; nothing is clipped until the final cast to bytes.
    VImage toned = rgb.recomb(VImage::new_matrixv(3, 3, 0.393, 0.769, 0.189, 0.349, 0.686, 0.168, 0.272, 0.534, 0.131));
    return rgb * (1 - mix) + toned * mix;
}

// Tying the blur to the longer side makes a look similar on a small preview and the full picture:
// 0.02 gives 80 at 4000 pixels and 8 at 400.
double blurSigma(const VImage& rgb, double fraction)
{
    return std::max(rgb.width(), rgb.height()) * fraction;
}

using Effect = std::function<VImage(const VImage&)>;

// The catalogue: each a distinct colour look.
const std::vector<std::pair<std::string, Effect>>& catalogue()
{
    // Built once and never changed, so parsed settings can point at its entries. The names are
    // matched exactly against the setting text.
    static const std::vector<std::pair<std::string, Effect>> effects = {
        {"C360_HDR_Soft",
         [](const VImage& rgb) {
             // Local contrast lifted against a wide blur, shadows opened, colours a little richer.
             VImage base = rgb.gaussblur(std::max(1.0, blurSigma(rgb, 0.02)));
             // The difference from the blur is local detail; flat areas have none and stay as they
             // are. The next step maps 0 to 18 and 255 to 247.5, which opens the shadows.
             VImage detailed = rgb + (rgb - base) * 0.9;
             return saturate(linear(detailed, {0.9, 0.9, 0.9}, {18, 18, 18}), 1.15);
         }},
        {"C360_Skin_Greenish",
         [](const VImage& rgb) {
             return soften(linear(rgb, {0.93, 1.05, 0.95}, {6, 16, 4}), blurSigma(rgb, 0.004), 0.3);
         }},
        {"C360_Skin_DepthClean",
         [](const VImage& rgb) {
             VImage smooth = soften(rgb, blurSigma(rgb, 0.006), 0.45);
             return saturate(linear(smooth, {1.05, 1.04, 1.06}, {16, 14, 18}), 0.85);
         }},
        {"C360_LightColor_NatureFresh",
         [](const VImage& rgb) {
             return saturate(linear(rgb, {0.90, 1.0, 1.08}, {4, 14, 26}), 0.9);
         }},
        {"C360_LightColor_SweetRed",
         [](const VImage& rgb) {
             return linear(rgb, {1.06, 0.92, 0.98}, {26, 2, 16});
         }},
        {"C360_LightColor_NatureWarm",
         [](const VImage& rgb) {
             return saturate(linear(rgb, {1.08, 1.0, 0.84}, {18, 8, -6}), 1.05);
         }},
        {"C360_LOMO_Recall",
         [](const VImage& rgb) {
             VImage aged = linear(sepia(rgb, 0.75), {0.82, 0.82, 0.82}, {30, 24, 18});
             // The vignette comes last so that it also darkens the raised blacks in the corners.
             return vignette(aged, 0.45);
         }},
        {"C360_LOMO_Leaf",
         [](const VImage& rgb) {
             VImage autumn = saturate(linear(rgb, {1.2, 0.96, 0.68}, {12, -6, -12}), 1.35);
             return vignette(autumn, 0.55);
         }},
    };
    return effects;
}

// The effect points into the catalogue and is not owned. Opacity runs from 0, the original
// picture, to 1, the full effect.
struct Setting {
    const Effect* effect = nullptr;
    double opacity = 1;
};

// Strips spaces only, not tabs, and returns a view into the caller's text.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Reads key=value parts separated by bars: "Effect=C360_LOMO_Leaf | EffectOpacity=50" gives that
// effect at 0.5. Empty parts and unknown keys are skipped, but a part without an equals sign fails
// the whole setting. The problem text is written only on failure.
std::optional<Setting> parseSetting(std::string_view setting, std::string* problem)
{
    Setting parsed;
    bool haveEffect = false;
    while (!setting.empty()) {
        size_t bar = setting.find('|');
        std::string_view part = trim(setting.substr(0, bar));
        setting = bar == std::string_view::npos ? std::string_view() : setting.substr(bar + 1);
        if (part.empty())
            continue;
        size_t eq = part.find('=');
        if (eq == std::string_view::npos) {
            *problem = "malformed effect setting";
            return std::nullopt;
        }
        std::string_view key = trim(part.substr(0, eq));
        std::string_view value = trim(part.substr(eq + 1));
        if (key == "Effect") {
            for (const auto& [name, effect] : catalogue())
                if (value == name)
                    parsed.effect = &effect;
            if (!parsed.effect) {
                *problem = "unknown effect: " + std::string(value);
                return std::nullopt;
            }
            haveEffect = true;
        } else if (key == "EffectOpacity") {
            double opacity = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), opacity);
            // The whole value must be a number, so "50%" is refused; "nan" parses but is not
            // finite.
            if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(opacity)) {
                *problem = "malformed effect opacity";
                return std::nullopt;
            }
            // Percent become a fraction, with values outside the range pulled in: 150 counts as
            // 100 and -5 as 0.
            parsed.opacity = std::clamp(opacity, 0.0, 100.0) / 100.0;
        }
    }
    if (!haveEffect) {
        *problem = "the setting names no effect";
        return std::nullopt;
    }
    return parsed;
}

} // namespace

const std::vector<std::string>& ImageEffectsController::effectNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& entry : catalogue())
            out.push_back(entry.first);
        return out;
    }();
    return names;
}

ImagePtr ImageEffectsController::apply(const Image& image, std::string_view setting, Error* error)
{
    Error local;
    // Lets the code below report errors without testing whether the caller wants them.
    Error* out = error ? error : &local;
    std::string problem;
    auto parsed = parseSetting(setting, &problem);
    if (!parsed) {
        *out = media::mediaError(media::kMediaErrorInvalidArgument, problem);
        return nullptr;
    }
    if (!startVips()) {
        *out = media::mediaError(media::kMediaErrorUnknown, "the image library cannot start");
        return nullptr;
    }
    int w = image.pixelWidth(), h = image.pixelHeight();
    size_t count = size_t(w) * h;
    // Straight RGB and the alpha band apart; the effect sees colour only.
    std::vector<unsigned char> rgb(count * 3);
    std::vector<unsigned char> alpha(count);
    const uint32_t* px = image.pixels();
    for (size_t i = 0; i < count; ++i) {
        uint32_t p = px[i];
        unsigned a = p >> 24;
        // Undoes premultiplication with rounding: alpha 128 and stored 64 give 128. Zero alpha has
        // no colour to recover and gives 0; the minimum catches a colour larger than its alpha.
        auto un = [a](unsigned c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
        rgb[i * 3 + 0] = static_cast<unsigned char>(un((p >> 16) & 0xff));
        rgb[i * 3 + 1] = static_cast<unsigned char>(un((p >> 8) & 0xff));
        rgb[i * 3 + 2] = static_cast<unsigned char>(un(p & 0xff));
        alpha[i] = static_cast<unsigned char>(a);
    }
    std::vector<unsigned char> result;
    try {
        // Wraps the buffer without copying, so `rgb` must outlive the work done in this block.
        VImage in = VImage::new_from_memory(rgb.data(), rgb.size(), w, h, 3, VIPS_FORMAT_UCHAR);
        VImage original = in.cast(VIPS_FORMAT_FLOAT);
        VImage effected = (*parsed->effect)(original);
        if (parsed->opacity < 1)
            effected = original * (1 - parsed->opacity) + effected * parsed->opacity;
        // Casting to bytes clips to 0..255.
        VImage bytes = effected.cast(VIPS_FORMAT_UCHAR);
        size_t size = 0;
        // libvips works lazily, so most of the computing happens here, and a failure in it is
        // caught below. The returned block is GLib memory and needs g_free.
        void* memory = bytes.write_to_memory(&size);
        result.assign(static_cast<unsigned char*>(memory), static_cast<unsigned char*>(memory) + size);
        g_free(memory);
    } catch (const vips::VError& e) {
        // libvips collects messages in a shared buffer; clearing it keeps this failure out of
        // later error texts.
        vips_error_clear();
        *out = media::mediaError(media::kMediaErrorUnknown, std::string("the effect failed: ") + e.what());
        return nullptr;
    }
    // The loop below reads three bytes for each pixel, so a result of another size must not reach
    // it.
    if (result.size() != count * 3) {
        *out = media::mediaError(media::kMediaErrorUnknown, "the effect gave a picture of another size");
        return nullptr;
    }
    std::vector<uint32_t> pixels(count);
    for (size_t i = 0; i < count; ++i) {
        unsigned a = alpha[i];
        // Premultiplies again with rounding: 128 at alpha 128 returns to 64.
        auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
        pixels[i] = (a << 24) | (pre(result[i * 3]) << 16) | (pre(result[i * 3 + 1]) << 8) | pre(result[i * 3 + 2]);
    }
    auto made = Image::fromPixels(w, h, std::move(pixels), image.scale());
    // The effect ran on the pixels as stored, so the orientation is put back rather than applied.
    if (made && image.orientation() != ImageOrientation::up)
        made = made->withOrientation(image.orientation());
    return made;
}

void ImageEffectsController::setInputImage(ImagePtr image, int slot)
{
    if (slot < 0)
        return;
    // Grows the list as needed, leaving skipped slots null: slot 2 on an empty list makes three.
    if (inputs_.size() <= size_t(slot))
        inputs_.resize(size_t(slot) + 1);
    inputs_[size_t(slot)] = std::move(image);
}

bool ImageEffectsController::render()
{
    error_.reset();
    ImagePtr input = inputs_.empty() ? nullptr : inputs_.front();
    if (!input) {
        error_ = media::mediaError(media::kMediaErrorInvalidArgument, "no input picture");
        output_ = nullptr;
        return false;
    }
    Error error;
    ImagePtr rendered = apply(*input, setting_, &error);
    if (!rendered) {
        error_ = error;
        // When the effect fails, the unchanged input becomes the output, so there is still a
        // picture to show; the false result and the error tell the difference.
        output_ = input;
        return false;
    }
    output_ = rendered;
    return true;
}

} // namespace kit
