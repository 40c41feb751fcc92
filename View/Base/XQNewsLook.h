#pragma once

#include "kit/graphics/Font.h"
#include "kit/ui/Screen.h"

// Fonts that the news and release rows pick by the main screen's mode.
namespace XQNewsLook {

// A size chosen by the pixel size of the main screen's mode: `plus` on 1242 x 2208, `six` on
// 750 x 1334, `other` elsewhere.
inline double sizeForMode(double other, double six, double plus)
{
    kit::Size pixels = kit::Screen::mainScreen().pixelSize();
    if (pixels.width == 1242 && pixels.height == 2208)
        return plus;
    if (pixels.width == 750 && pixels.height == 1334)
        return six;
    return other;
}

// The titles of news rows and the linked goods' label: 18, 16.5 or 15 points.
inline kit::Font titleFont()
{
    return kit::Font::systemFont(sizeForMode(15, 16.5, 18));
}

// "PingFangSC-Regular" of that size, or the system font when the face is missing.
inline kit::Font fontRegular(double size)
{
    return kit::Font::fontWithName("PingFangSC-Regular", size).value_or(kit::Font::systemFont(size));
}

inline kit::Font face(const char* name, double size)
{
    return kit::Font::fontWithName(name, size).value_or(kit::Font::systemFont(size));
}

} // namespace XQNewsLook
