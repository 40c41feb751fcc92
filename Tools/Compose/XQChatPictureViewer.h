#pragma once

#include <memory>
#include <string>

namespace kit {
class NavigationController;
}

// Shows a chat line's picture in the photo browser, presented over `navigation`, the way every chat
// opens a tapped picture bubble. Nothing opens without a navigation or a browser to open.
void XQChatShowPicture(const std::shared_ptr<kit::NavigationController>& navigation, const std::string& address);
