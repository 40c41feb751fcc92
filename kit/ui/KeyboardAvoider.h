#pragma once

#include <memory>

#include "kit/base/NotificationCenter.h"

namespace kit {

class ScrollView;

// For a screen that asks for it: keeps the first responder inside a scroll view (a table's focused
// field) above the software keyboard. While the keyboard shows, the scroll view's bottom inset grows
// by the part of the keyboard that covers it and the responder is scrolled into view; when the
// keyboard hides, the inset goes back. It works while it lives.
class KeyboardAvoider final {
public:
    explicit KeyboardAvoider(std::weak_ptr<ScrollView> scrollView);

    // The inset currently added for the keyboard.
    double addedBottomInset() const { return added_; }

private:
    void keyboardWillShow(const Notification& notification);
    void keyboardWillHide();

    std::weak_ptr<ScrollView> scrollView_;
    ObserverToken showToken_;
    ObserverToken hideToken_;
    double added_ = 0;
};

} // namespace kit
