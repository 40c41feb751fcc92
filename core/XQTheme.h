#pragma once

#include <cstdint>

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
// The list separators of the action sheets; the hints and slot titles of the identify forms.
inline constexpr kit::Color paleBlueGray = kit::Color::fromHex(0xAAAABA);
inline constexpr kit::Color blueGray = kit::Color::fromHex(0x9999AE);
// The self-drawn bar's back button on a dark bar.
inline constexpr kit::Color backGray = kit::Color::fromHex(0xC7C7D6);
// Field labels of the account forms ("+86", left titles), tag suggestions and the default
// background of a topic header.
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
// Dark grey texts: vote and member marks, the forum form's titles.
inline constexpr kit::Color darkGrayText = kit::Color::fromHex(0x54565E);
// Section header titles of lists.
inline constexpr kit::Color sectionHeaderText = kit::Color::fromHex(0x5A5B6C);
// Faint texts: times, footers and the placeholders of forms.
inline constexpr kit::Color faintText = kit::Color::fromHex(0xC7C7D7);
// The placeholders of the publish editors.
inline constexpr kit::Color editorPlaceholder = kit::Color::fromHex(0xCBCAD6);
// Links inside texts (mentions, topics) and text buttons that act like them.
inline constexpr kit::Color linkText = kit::Color::fromHex(0x0D8D8D);
// The deep teal of the forum tabs, the new-content tips and a topic's state.
inline constexpr kit::Color deepTeal = kit::Color::fromHex(0x16A5AF);
// The bright teal of progress bars, vote bars and the camera ring.
inline constexpr kit::Color brightTeal = kit::Color::fromHex(0x00DBDB);
// The close button's title on the forum header's expanded text.
inline constexpr kit::Color headerCloseTitle = kit::Color::fromHex(0x14151A);
// The selected title of the title strips, and the lines between their titles.
inline constexpr kit::Color tabSelectedTitle = kit::Color::fromHex(0xFB4265);
inline constexpr kit::Color stripSeparator = kit::Color::fromHex(0x646570);
// The band between the parts of a list cell.
inline constexpr kit::Color cellSeparator = kit::Color::fromHex(0xF6F6F8);
// The bottom bars of the reply and write screens, and the borders of their input boxes.
inline constexpr kit::Color barBackground = kit::Color::fromHex(0xF5F5F7);
inline constexpr kit::Color inputBorder = kit::Color::fromHex(0xB5B7BB);
// Borders of the search and text fields of forms.
inline constexpr kit::Color fieldBorder = kit::Color::fromHex(0xDDDDDD);
// The card of the application's own alert windows, and its button titles: RGB 0, 194, 195, one
// step from the theme colour.
inline constexpr kit::Color alertCard = kit::Color::fromHex(0xF5F5F5);
inline constexpr kit::Color alertButtonTitle = kit::Color::fromHex(0x00C2C3);
// The dimming veil under sheets and dialogs, and the deeper one under the login box and pop-ups.
inline constexpr kit::Color veil = kit::Color::fromRGBA(0, 0, 0, 0.5);
inline constexpr kit::Color deepVeil = kit::Color::fromRGBA(0, 0, 0, 0.6);
// The dark tint over the blurred background of pop-up windows.
inline constexpr kit::Color blurTint = kit::Color::fromRGBA(0.05, 0.05, 0.07, 0.72);
// The dark badges over pictures (picture counts, the live tag) and the faint border of pictures.
inline constexpr kit::Color imageBadge = kit::Color::fromWhite(0.15, 0.7);
inline constexpr kit::Color pictureBorder = kit::Color::fromRGBA(0, 0, 0, 0.05);

// A palette colour as 0xRRGGBB, for the views that take their colours as numbers
// (VCTitleScrollView).
constexpr uint32_t rgbOf(kit::Color color)
{
    return color.rgbaHex() >> 8;
}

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
