/*
 * Reacts to the keyboard's "will show" and "will hide" notifications by changing a scroll view's
 * bottom inset and, on show, its offset. The amount added is remembered in added_, so that a
 * repeated show adjusts it and a hide takes back just that part. The scroll view is held weakly,
 * and nothing happens once it is gone.
 */
#include "kit/ui/KeyboardAvoider.h"

#include <algorithm>

#include "kit/ui/Keyboard.h"
#include "kit/ui/Responder.h"
#include "kit/ui/ScrollView.h"

namespace kit {

KeyboardAvoider::KeyboardAvoider(std::weak_ptr<ScrollView> scrollView) : scrollView_(std::move(scrollView))
{
    // The tokens unregister these observers when the avoider goes, so `this` never dangles.
    showToken_ = NotificationCenter::defaultCenter().addObserver(
        kKeyboardWillShowNotification, [this](const Notification& n) { keyboardWillShow(n); });
    hideToken_ = NotificationCenter::defaultCenter().addObserver(kKeyboardWillHideNotification,
                                                                 [this](const Notification&) { keyboardWillHide(); });
}

void KeyboardAvoider::keyboardWillShow(const Notification& notification)
{
    auto scroll = scrollView_.lock();
    if (!scroll)
        return;
    auto* first = dynamic_cast<View*>(Responder::currentFirstResponder());
    if (!first || !first->isDescendantOfView(scroll.get()))
        return;
    Rect keyboard = keyboardEndFrame(notification);
    Rect visible = scroll->convertRect(scroll->bounds(), nullptr);
    double overlap = std::max(0.0, visible.origin.y + visible.size.height - keyboard.origin.y);
    EdgeInsets inset = scroll->contentInset();
    // Only the difference from what was added before goes in: if the overlap grows from 216 to
    // 260, the inset grows by 44.
    inset.bottom += overlap - added_;
    added_ = overlap;
    scroll->setContentInset(inset);

    Rect field = first->convertRect(first->bounds(), scroll.get());
    Point offset = scroll->contentOffset();
    double visibleBottom = offset.y + scroll->bounds().size.height - inset.bottom;
    double visibleTop = offset.y + inset.top;
    double y = offset.y;
    if (field.origin.y + field.size.height > visibleBottom)
        y += field.origin.y + field.size.height - visibleBottom;
    // The top edge wins: a field taller than the free space, or one above it, is aligned with its
    // top to the top inset.
    if (field.origin.y < visibleTop + (y - offset.y))
        y = field.origin.y - inset.top;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when the content is shorter than the view.
    y = std::clamp(y, scroll->minimumContentOffset().y,
                   std::max(scroll->minimumContentOffset().y, scroll->maximumContentOffset().y));
    if (y != offset.y)
        scroll->setContentOffset({offset.x, y}, false);
}

void KeyboardAvoider::keyboardWillHide()
{
    auto scroll = scrollView_.lock();
    if (!scroll || added_ == 0)
        return;
    EdgeInsets inset = scroll->contentInset();
    inset.bottom -= added_;
    added_ = 0;
    scroll->setContentInset(inset);
}

} // namespace kit
