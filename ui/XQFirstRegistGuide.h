#pragma once

#include <memory>

namespace kit {
class Button;
class ImageView;
class Window;
} // namespace kit

// The guide shown to a member who has just registered: the picture "231_guide" over a dimmed
// screen, in a window of its own above everything, with a close button ("icon_close") that takes
// the window away. The trends home shows it at the end of registration.
class XQFirstRegistGuide final {
public:
    // Shows the guide (one at a time: a second call while it shows does nothing).
    static void show();
    static void close();
    // The guide's window while it shows, else null.
    static std::shared_ptr<kit::Window> window();
};
