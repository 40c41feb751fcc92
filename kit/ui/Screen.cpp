/*
 * Holds the one simulated screen and keeps the graphics code's scale in step with it. A preset
 * resolves through the table to a size and scale, the second configureMain stores them, and
 * tellGraphics passes the scale on. The first mainScreen call does the same for the default
 * values, so graphics follows the screen from that first use.
 */
#include "kit/ui/Screen.h"

#include <cmath>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"

namespace kit {

namespace {

struct PresetInfo {
    Screen::Preset preset;
    const char* name;
    Size size;
    double scale;
};

constexpr PresetInfo kPresets[] = {
    {Screen::Preset::small, "320x480@2", {320, 480}, 2},
    {Screen::Preset::compact, "320x568@2", {320, 568}, 2},
    {Screen::Preset::standard, "375x667@2", {375, 667}, 2},
    {Screen::Preset::large, "414x736@3", {414, 736}, 3},
};

const PresetInfo& infoOf(Screen::Preset preset)
{
    for (const auto& p : kPresets)
        if (p.preset == preset)
            return p;
    // A value outside the table falls back to standard, so this index must follow any reordering
    // of kPresets.
    return kPresets[2];
}

} // namespace

namespace {

// Image contexts of scale 0 and named assets follow the screen.
void tellGraphics(double scale)
{
    ImageContext::setDefaultScale(scale);
    Image::setPreferredAssetScale(static_cast<int>(std::lround(scale)));
}

} // namespace

Screen& Screen::mainScreen()
{
    static Screen& screen = []() -> Screen& {
        static Screen s;
        tellGraphics(s.scale_);
        return s;
    }();
    return screen;
}

void Screen::configureMain(Preset preset)
{
    const auto& info = infoOf(preset);
    configureMain(info.size, info.scale);
}

void Screen::configureMain(Size pointSize, double scale)
{
    Screen& s = mainScreen();
    s.size_ = pointSize;
    // A scale of 0 or less would make pixelSize empty or negative, so 1 is stored instead.
    s.scale_ = scale > 0 ? scale : 1;
    tellGraphics(s.scale_);
}

std::optional<Screen::Preset> Screen::presetNamed(std::string_view name)
{
    for (const auto& p : kPresets)
        if (name == p.name)
            return p.preset;
    return std::nullopt;
}

std::string Screen::nameOf(Preset preset)
{
    return infoOf(preset).name;
}

} // namespace kit
