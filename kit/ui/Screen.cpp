#include "kit/ui/Screen.h"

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
    return kPresets[2];
}

} // namespace

Screen& Screen::mainScreen()
{
    static Screen screen;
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
    s.scale_ = scale > 0 ? scale : 1;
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
