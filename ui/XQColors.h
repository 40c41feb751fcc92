#pragma once

#include "kit/graphics/Color.h"

// The few colours the shared screens name themselves (RGB as the designs give them).
namespace XQColors {

// The palette's black, 0x15151A: dark bars, dark titles and tints.
inline kit::Color dark() { return kit::Color::fromRGB255(21, 21, 26); }
// The grey of the self-drawn bar's back button on a dark bar, 0xC7C7D6.
inline kit::Color backGrey() { return kit::Color::fromRGB255(199, 199, 214); }
// The grey of small texts and of the loading frames, RGB 170,170,187.
inline kit::Color lightGreyText() { return kit::Color::fromRGB255(170, 170, 187); }

} // namespace XQColors
