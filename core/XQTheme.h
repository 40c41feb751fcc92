#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"

// The application's look in one table: the palette that screens name, the text faces and the
// metrics that several screens share. A screen names these entries; a literal colour, size or
// font stays in a screen only for a value that this one screen alone uses.
//
// It lives in the core layer so that every layer above (Util, ui, View, Controller, shell) and the
// core's own stand-in screens can include it. Colours are RGB as the designs give them.
namespace XQTheme {

// --- Palette ------------------------------------------------------------------------------------

// The theme colour: primary buttons, tints, selected states, progress.
inline constexpr kit::Color theme = kit::Color::fromHex(0x01C2C3);
// The theme colour of a disabled save button.
inline constexpr kit::Color themeDisabled = kit::Color::fromHex(0x99E7E7);
// Red dots, badges and the tab bar's tint.
inline constexpr kit::Color red = kit::Color::fromHex(0xFF4455);
// The palette's black: dark bars, dark titles and tints.
inline constexpr kit::Color black = kit::Color::fromHex(0x15151A);
// Dark body texts; also the dark landing screens' background.
inline constexpr kit::Color darkText = kit::Color::fromHex(0x21232B);
// The background of the dark account forms and of their social strip.
inline constexpr kit::Color darkFormBackground = kit::Color::fromHex(0x272A33);
// Grey secondary texts (mentions, subtitles).
inline constexpr kit::Color grayText = kit::Color::fromHex(0x7F7F8E);
// Light grey small texts, details and the loading frames.
inline constexpr kit::Color lightGrayText = kit::Color::fromHex(0xAAAABB);
// The list separators of the action sheets.
inline constexpr kit::Color paleBlueGray = kit::Color::fromHex(0xAAAABA);
inline constexpr kit::Color blueGray = kit::Color::fromHex(0x9999AE);
// The self-drawn bar's back button on a dark bar.
inline constexpr kit::Color backGray = kit::Color::fromHex(0xC7C7D6);
// Field labels of the account forms ("+86", left titles).
inline constexpr kit::Color buttonGray = kit::Color::fromHex(0x5A5F6D);
// Placeholders and captions of the account forms.
inline constexpr kit::Color placeholderText = kit::Color::fromHex(0x737583);
// Titles of sheet rows and list rows.
inline constexpr kit::Color rowTitle = kit::Color::fromHex(0x484C5A);
// The background of sheet rows.
inline constexpr kit::Color sheetRow = kit::Color::fromHex(0xF7F7F7);
// The title of a disabled code button.
inline constexpr kit::Color disabledTitle = kit::Color::fromHex(0xCCCCCC);
// Hairlines and table separators; also the grey of image placeholders and disabled buttons.
inline constexpr kit::Color line = kit::Color::fromHex(0xEBEBF0);
inline constexpr kit::Color darkLine = kit::Color::fromHex(0xD8D7D8);
// Screen and table backgrounds.
inline constexpr kit::Color background = kit::Color::fromHex(0xF5F5F9);
inline constexpr kit::Color lightBackground = kit::Color::fromHex(0xF8F8F8);
// Grouped tables (the profile editors and account forms).
inline constexpr kit::Color groupedBackground = kit::Color::fromHex(0xEFEFF4);
// The dimming veil under sheets and dialogs.
inline constexpr kit::Color veil = kit::Color::fromRGBA(0, 0, 0, 0.5);

// --- Faces ----------------------------------------------------------------------------------------

// The PingFang SC faces of a size; the system font of the size when a face is not available.
inline kit::Font fontRegular(double size)
{
    return kit::Font::named("PingFangSC-Regular", size);
}
inline kit::Font fontMedium(double size)
{
    return kit::Font::named("PingFangSC-Medium", size);
}
inline kit::Font fontLight(double size)
{
    return kit::Font::named("PingFangSC-Light", size);
}

// --- Metrics (points) -----------------------------------------------------------------------------

// The top area: status bar and navigation bar together.
inline constexpr double navigationBarHeight = 64.0;
inline constexpr double tabBarHeight = 49.0;
// A row of the action sheets and the share sheet.
inline constexpr double sheetRowHeight = 50.0;
// A one-line row of the grouped account tables, and the gap above their first section.
inline constexpr double formRowHeight = 43.0;
inline constexpr double formSectionGap = 15.0;
inline constexpr double hairline = 0.5;

} // namespace XQTheme
