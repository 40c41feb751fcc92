#pragma once

#include <string>

namespace kit {

// Posted by Device::setOrientation after the windows took their new size (no object).
inline constexpr const char* kDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

// The device the program runs on, as the platform describes it: its system version and the
// orientation its interface is turned to. One per process. Main thread.
class Device final {
public:
    // The platform's interface orientations.
    enum class Orientation { portrait = 1, portraitUpsideDown = 2, landscapeRight = 3, landscapeLeft = 4 };

    static Device& current();

    // The system's version text ("9.0" unless the setting KIV_SYSTEM_VERSION names another); every
    // part of the program reads this one value.
    const std::string& systemVersion() const { return systemVersion_; }
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }

    Orientation orientation() const { return orientation_; }
    bool isLandscape() const
    {
        return orientation_ == Orientation::landscapeRight || orientation_ == Orientation::landscapeLeft;
    }
    // Turns the interface: every window takes the screen's size for the orientation (width and
    // height swapped in landscape), and its root view controller's view and the views of the
    // controllers presented over it fill it again; a navigation controller lays its shown screen and
    // its toolbar out again for its new size. Then kDeviceOrientationDidChangeNotification is
    // posted (also when the orientation stays).
    void setOrientation(Orientation orientation);

private:
    Device();
    std::string systemVersion_;
    Orientation orientation_ = Orientation::portrait;
};

} // namespace kit
