#pragma once

#include <memory>
#include <string>

namespace kit {
class View;
}

namespace kit::testing {

// Draws the view (a window or any view, with its subviews) at the main screen's scale and writes it
// as a PNG to `path`. The view's own frame origin is ignored: its bounds fill the picture. Answers
// false when the picture could not be written.
bool screenshot(View& view, const std::string& path);
bool screenshot(const std::shared_ptr<View>& view, const std::string& path);

} // namespace kit::testing
