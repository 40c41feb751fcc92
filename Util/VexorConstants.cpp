/*
 * Gives the user interface one place to ask for screen size, versions, placeholder images,
 * orientation and the logged-in user, mostly by forwarding to the kit and to the application's
 * shared objects. Versions and images sit in function-local statics and stay fixed after the first
 * call. Screen size, orientation and login state are asked for again on every call.
 */
#include "Util/VexorConstants.h"

#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include "api/users/ATUsersModel.h"
#include "core/AppDelegate.h"
#include "api/AppSettings.h"
#include "core/KQUser.h"
#include "core/KQUserManager.h"
#include "core/XQTheme.h"
#include "Util/XQMarginManager.h"

namespace {

// Function-local statics below are initialised exactly once, also under concurrent first calls.

bool screenSizeIs(double width, double height)
{
    // Compared exactly and in this order: a screen reported as 568 x 320 does not match 320 x 568.
    kit::Size size = kScreenSize();
    return size.width == width && size.height == height;
}

} // namespace

kit::Size kScreenSize()
{
    return kit::Screen::mainScreen().bounds().size;
}

float kSystemVersion()
{
    static const float version = stringFloatValue(kit::Device::current().systemVersion());
    return version;
}

XQMarginManager& kMarginManager()
{
    return XQMarginManager::sharedInstance();
}

// The reference points to a static, so callers may keep it without copying the text.
const std::string& kAppVersion()
{
    static const std::string version = AppSettings::shared().appVersion();
    return version;
}

bool kIsIPhone4()
{
    return screenSizeIs(320, 480);
}

bool kIsIPhone5()
{
    return screenSizeIs(320, 568);
}

bool kIsIPhone6()
{
    return screenSizeIs(375, 667);
}

bool kIsIPhone6Plus()
{
    return screenSizeIs(414, 736);
}

std::shared_ptr<kit::Image> kHeaderPlaceholderImage()
{
    // A null result is stored as well: if the image is missing on the first call, later calls do
    // not look for it again.
    static const auto image = kit::Image::namedIfExists("icon_header");
    return image;
}

std::shared_ptr<kit::Image> kDefaultAvatarImage()
{
    static const auto image = kit::Image::namedIfExists("icon_header");
    return image;
}

std::shared_ptr<kit::Image> kUserIconPlaceholder()
{
    static const auto image = kit::Image::namedIfExists("icon_header");
    return image;
}

std::shared_ptr<kit::Image> kPlaceholderImage()
{
    static const auto image = kit::Image::withColor(XQTheme::line);
    return image;
}

std::shared_ptr<kit::Image> kCoverPlaceholderImage()
{
    static const auto image = kit::Image::withColor(XQTheme::line);
    return image;
}

kit::Size currentScreenSize()
{
    kit::Size size = kScreenSize();
    // Takes the main screen's bounds as portrait whatever the orientation, so 375 x 667 becomes
    // 667 x 375 in landscape.
    if (kit::Device::current().isLandscape())
        return {size.height, size.width};
    return size;
}

void setDeviceOrientation(int orientation)
{
    // Keeps the cast below to the four known orientations; 0 or 5 leaves the interface as it is.
    if (orientation < 1 || orientation > 4)
        return;
    kit::Device::current().setOrientation(static_cast<kit::Device::Orientation>(orientation));
}

int currentDeviceOrientation()
{
    return static_cast<int>(kit::Device::current().orientation());
}

std::shared_ptr<KQUser> currentLoginUser()
{
    return KQUserManager::sharedInstance().loginUser();
}

bool isLogin()
{
    return KQUserManager::sharedInstance().isLogin();
}

ATUsersModel currentUserInfo()
{
    return KQUserManager::sharedInstance().getUserInfo();
}

void saveUserInfo(const ATUsersModel& profile)
{
    if (profile.userId < 1)
        return;
    KQUserManager::sharedInstance().saveUserInfoForModel(profile);
}

// Null while there is no application delegate, so callers check the result before pushing.
std::shared_ptr<kit::NavigationController> rootNavController()
{
    auto delegate = AppDelegate::shared();
    if (!delegate)
        return nullptr;
    return delegate->rootNavController();
}

float stringFloatValue(std::string_view text)
{
    return kit::floatValue(text);
}
