#pragma once

#include <memory>
#include <string>

namespace kit {
class NavigationController;
class ViewController;
} // namespace kit

// The photo browser for a chat line's picture, the way every chat opens a tapped picture bubble;
// null when `address` is not a web (http or https) address: a picture address comes from the other
// side of a chat and is opened only as a web picture.
std::shared_ptr<kit::ViewController> XQChatPictureBrowser(const std::string& address);

// Shows a chat line's picture in that browser, presented over `navigation`. Nothing opens without a
// navigation, for an address that is not a web address, or without a browser to open.
void XQChatShowPicture(const std::shared_ptr<kit::NavigationController>& navigation, const std::string& address);
