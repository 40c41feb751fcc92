#pragma once

#include <memory>
#include <string>

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"

namespace kit {
class Image;
class NavigationController;
} // namespace kit
class XQMarginManager;
struct KQUser;
struct ATUsersModel;

// Module-wide constants and functions of the newer half of the user interface.
//
// Values fixed at compile time are constants (`kNavigationBarHeight`, the palette). Values that
// depend on the running process (the screen, the system and app versions, images) are functions
// named like the constants: each computes its value on the first call, exactly once also under
// concurrent first calls, and answers the stored value afterwards.

// --- Screen and system --------------------------------------------------------------------------

// The main screen's bounds size at the first call.
kit::Size kScreenSize();
// Height of the top area (status bar and navigation bar together).
inline constexpr double kNavigationBarHeight = 64.0;
inline constexpr double kTabBarHeight = 49.0;
// The system's version text read by String.floatValue ("9.3.2" gives 9.3).
float kSystemVersion();
// The shared layout metrics.
XQMarginManager& kMarginManager();
// The application's short version text ("CFBundleShortVersionString").
const std::string& kAppVersion();
// Whether the main screen's size at the first call is exactly 320 x 480, 320 x 568, 375 x 667 or
// 414 x 736 (each flag fixed at its first call).
bool kIsIPhone4();
bool kIsIPhone5();
bool kIsIPhone6();
bool kIsIPhone6Plus();

// --- Palette --------------------------------------------------------------------------------------

inline constexpr kit::Color kRedColor = kit::Color::fromHex(0xFF4455); // also the red dots
inline constexpr kit::Color kLightGrayTextColor = kit::Color::fromHex(0xAAAABB);
inline constexpr kit::Color kGrayTextColor = kit::Color::fromHex(0x7F7F8E);
inline constexpr kit::Color kBlackColor = kit::Color::fromHex(0x15151A);
inline constexpr kit::Color kThemeColor = kit::Color::fromHex(0x01C2C3);
inline constexpr kit::Color kBlueGrayColor = kit::Color::fromHex(0x9999AE);
inline constexpr kit::Color kGrayBackgroundColor = kit::Color::fromHex(0xEBEBF0);
inline constexpr kit::Color kLineColor = kit::Color::fromHex(0xEBEBF0);
inline constexpr kit::Color kDarkLineColor = kit::Color::fromHex(0xD8D7D8);
inline constexpr kit::Color kButtonGrayColor = kit::Color::fromHex(0x5A5F6D);
inline constexpr kit::Color kBackgroundColor = kit::Color::fromHex(0xF5F5F9);
inline constexpr kit::Color kLightBackgroundColor = kit::Color::fromHex(0xF8F8F8);
inline constexpr kit::Color kPaleBlueGrayColor = kit::Color::fromHex(0xAAAABA);
inline constexpr kit::Color kDarkTextColor = kit::Color::fromHex(0x21232B);

// --- Placeholder images (each a separate object, made once) ---------------------------------------

// The application's image "icon_header"; null when it is missing.
std::shared_ptr<kit::Image> kHeaderPlaceholderImage();
std::shared_ptr<kit::Image> kDefaultAvatarImage();
std::shared_ptr<kit::Image> kUserIconPlaceholder();
// 1 x 1 images of RGB 235, 235, 240.
std::shared_ptr<kit::Image> kPlaceholderImage();
std::shared_ptr<kit::Image> kCoverPlaceholderImage();

// --- Functions ------------------------------------------------------------------------------------

// kScreenSize for the current orientation: width and height swapped while the interface is turned
// to landscape by setDeviceOrientation.
kit::Size currentScreenSize();
// Turns the interface to an orientation: 1 portrait, 2 upside down, 3 landscape right (home button
// on the right), 4 landscape left. Main thread.
void setDeviceOrientation(int orientation);
int currentDeviceOrientation();

// 0xRRGGBB (bits above 0xFFFFFF are ignored).
constexpr kit::Color colorFromHex(uint32_t rgb, double alpha = 1.0)
{
    return kit::Color::fromHex(rgb & 0xFFFFFF, alpha);
}

// The PingFang SC faces of a size; the system font of the size when a face is not available.
kit::Font fontRegular(double size);
kit::Font fontMedium(double size);
kit::Font fontLight(double size);

// The logged-in member, or null when nobody is logged in.
std::shared_ptr<KQUser> currentLoginUser();
bool isLogin();
// The cached profile (a profile made from the login record when none is cached).
ATUsersModel currentUserInfo();
// Stores the profile as the cached profile when its userId is 1 or more; others are ignored.
void saveUserInfo(const ATUsersModel& profile);

// The application's root navigation controller, which pushes from places that have no navigation
// controller of their own. Only meaningful once start-up has built the window. Main thread.
std::shared_ptr<kit::NavigationController> rootNavController();

// The platform's text-to-float rule: leading white space skipped, the leading decimal number read
// ("9.3.2" gives 9.3); a text that does not begin with a number gives 0.
float stringFloatValue(std::string_view text);
