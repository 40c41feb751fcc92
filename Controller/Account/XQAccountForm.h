#pragma once

#include <memory>
#include <string>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace kit {
class Button;
class ScrollView;
class ViewController;
class Label;
class TextField;
class View;
} // namespace kit

// What the account screens (password, mobile number, profile editors) share: the password digest
// the server expects, the form rows, the save button of the navigation bar and the shake of a
// wrong field.
namespace XQAccountForm {

// The digest every password goes as: the lower-case hex MD5 of its UTF-8 bytes followed by the
// suffix of the setting "passwordDigestSuffix". The password itself is never kept or logged.
std::string passwordDigest(const std::string& password);

// A plain navigation-bar button (`title`, system font 16) that starts disabled.
std::shared_ptr<kit::Button> makeSaveButton(const std::string& title, double width);
// Enables the save button (theme colour, takes taps) or disables it (pale colour, no taps).
void setSaveEnabled(kit::Button& button, bool enabled);

// A hairline view.
std::shared_ptr<kit::View> makeLine(const kit::Rect& frame);
// A label in the system font 16.
std::shared_ptr<kit::Label> makeLabel(const std::string& text, const kit::Color& color);
// A white row at `frame` holding `label` (85 wide, 15 from the left) and `field` after it.
std::shared_ptr<kit::View> makeRow(const kit::Rect& frame, const std::shared_ptr<kit::Label>& label,
                                   const std::shared_ptr<kit::View>& field, double fieldWidth);
// A text field in the system font 16 with a clear button while editing.
std::shared_ptr<kit::TextField> makeField(const std::string& placeholder, bool secure);

// The insets the platform gives a full-screen scroll view under the translucent navigation bar
// (top 64), set by hand, and the content scrolled to its top.
void insetBelowNavigationBar(kit::ViewController& screen, kit::ScrollView& scrollView);

// Shakes the view sideways once (0.5 s through 0, 10, -8, 8, -5, 5, 0 points), under the key "shake".
void shake(const std::shared_ptr<kit::View>& view);

} // namespace XQAccountForm
