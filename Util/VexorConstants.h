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
// Values that depend on the running process (the system and app versions, images) are functions
// named like the constants: each computes its value on the first call, exactly once also under
// concurrent first calls, and answers the stored value afterwards. The screen's values follow the
// main screen as it is now (it changes only at start-up, or in tests that lay out at other sizes).

// --- Screen and system --------------------------------------------------------------------------

// The main screen's bounds size.
kit::Size kScreenSize();
// The system's version text read by String.floatValue ("9.3.2" gives 9.3).
float kSystemVersion();
// The shared layout metrics.
XQMarginManager& kMarginManager();
// The application's short version text ("CFBundleShortVersionString").
const std::string& kAppVersion();
// Whether the main screen's size is exactly 320 x 480, 320 x 568, 375 x 667 or 414 x 736.
bool kIsIPhone4();
bool kIsIPhone5();
bool kIsIPhone6();
bool kIsIPhone6Plus();

// The palette, the PingFang faces and the shared metrics are in the theme table (core/XQTheme.h).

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
