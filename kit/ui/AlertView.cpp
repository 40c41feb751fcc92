/*
 * Offers the legacy alert interface on top of an AlertController, which does the drawing and takes
 * the taps. The controller is built from the titles, buttons and style when the alert is shown or
 * a text field is first asked for, and is dropped after dismissal. A tap reports clicked, will
 * dismiss and did dismiss in that order; a dismissal from code leaves out clicked. Both run after
 * the controller has left the screen, and both take the alert off the shared list that keeps it
 * alive.
 */
#include "kit/ui/AlertView.h"

#include <algorithm>

#include "kit/ui/AlertController.h"
#include "kit/ui/TextField.h"

namespace kit {

namespace {

// The platform keeps a shown alert alive until it is dismissed.
std::vector<std::shared_ptr<AlertView>>& shownAlerts()
{
    // Holds strong references: show adds the alert, and the dismissal callbacks remove it.
    static std::vector<std::shared_ptr<AlertView>> alerts;
    return alerts;
}

} // namespace

std::shared_ptr<AlertView> AlertView::makeWithTitle(std::optional<std::string> title,
                                                    std::optional<std::string> message,
                                                    std::weak_ptr<AlertViewDelegate> delegate,
                                                    std::optional<std::string> cancelButtonTitle,
                                                    std::vector<std::string> otherButtonTitles)
{
    auto alert = kit::create<AlertView>();
    alert->title_ = std::move(title);
    alert->message_ = std::move(message);
    alert->delegate_ = std::move(delegate);
    // Adding the cancel button first gives it index 0. With cancel "No" and others "Yes" and
    // "Later" the indices are 0, 1 and 2; without a cancel title the others start at 0 and
    // cancelButtonIndex_ stays -1.
    if (cancelButtonTitle)
        alert->cancelButtonIndex_ = alert->addButtonWithTitle(*cancelButtonTitle);
    for (auto& t : otherButtonTitles)
        alert->addButtonWithTitle(std::move(t));
    return alert;
}

AlertView::AlertView() : View(Rect{}) {}

AlertView::~AlertView() = default;

int64_t AlertView::addButtonWithTitle(std::string title)
{
    buttonTitles_.push_back(std::move(title));
    return int64_t(buttonTitles_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int64_t index) const
{
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[size_t(index)] : std::string();
}

// With the cancel button at 0 and one more button this gives 1; with no cancel button, 0; with
// only a cancel button, or no buttons, -1.
int64_t AlertView::firstOtherButtonIndex() const
{
    for (int64_t i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex_)
            return i;
    return -1;
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(size_t index)
{
    if (style_ == AlertViewStyle::defaultStyle)
        return nullptr;
    // Builds the controller early so that the caller can fill in a field before show. Titles,
    // buttons and style are taken at this moment, and show reuses the same controller, so set them
    // first.
    if (!controller_)
        buildController();
    const auto& fields = controller_->textFields();
    return index < fields.size() ? fields[index] : nullptr;
}

void AlertView::buildController()
{
    controller_ = AlertController::alertControllerWithTitle(title_, message_, AlertControllerStyle::alert);
    // The alert holds the controller, which holds the actions and their handlers; a strong
    // reference here would close a cycle.
    std::weak_ptr<AlertView> weak = std::static_pointer_cast<AlertView>(weak_from_this().lock());
    for (int64_t i = 0; i < numberOfButtons(); ++i) {
        // At most one index equals cancelButtonIndex_, so addAction refuses none of these and
        // action i stays button i.
        auto style = i == cancelButtonIndex_ ? AlertActionStyle::cancel : AlertActionStyle::defaultStyle;
        controller_->addAction(AlertAction::actionWithTitle(buttonTitles_[size_t(i)], style, [weak, i](AlertAction&) {
            auto self = weak.lock();
            if (!self)
                return;
            // The controller is gone already; tell the delegate in the platform's order.
            auto keep = self;
            if (auto d = self->delegate_.lock())
                d->clickedButtonAtIndex(*self, i);
            if (self->onClicked)
                self->onClicked(i);
            // The delegate is locked anew for each call, since an earlier callback may have
            // released or replaced it.
            if (auto d = self->delegate_.lock())
                d->willDismissWithButtonIndex(*self, i);
            self->visible_ = false;
            auto& alerts = shownAlerts();
            alerts.erase(std::remove(alerts.begin(), alerts.end(), self), alerts.end());
            if (auto d = self->delegate_.lock())
                d->didDismissWithButtonIndex(*self, i);
            if (self->onDismissed)
                self->onDismissed(i);
            // Comes last, after the callbacks that may still ask for the text fields. The running
            // handler survives this, because the controller's finish callback holds the action.
            self->controller_.reset();
        }));
    }
    // The login style has two fields, of which only the second is secure; the other input styles
    // have one, the default style none.
    int fields = style_ == AlertViewStyle::loginAndPasswordInput ? 2 : style_ == AlertViewStyle::defaultStyle ? 0 : 1;
    for (int f = 0; f < fields; ++f) {
        bool secure = style_ == AlertViewStyle::secureTextInput ||
                      (style_ == AlertViewStyle::loginAndPasswordInput && f == 1);
        controller_->addTextFieldWithConfigurationHandler(
            [secure](TextField& field) { field.setSecureTextEntry(secure); });
    }
}

void AlertView::show()
{
    if (visible_)
        return;
    if (!controller_)
        buildController();
    auto self = kit::sharedFrom(this);
    // Registered before the delegate is told, so the alert stays alive even if a callback drops
    // the caller's reference.
    shownAlerts().push_back(self);
    visible_ = true;
    if (auto d = delegate_.lock())
        d->willPresentAlertView(*this);
    controller_->showInOwnWindow();
    if (auto d = delegate_.lock())
        d->didPresentAlertView(*this);
}

void AlertView::tapButtonAtIndex(int64_t buttonIndex)
{
    // The range is checked while the index is still signed, as a negative one would turn into a
    // huge size_t.
    if (visible_ && controller_ && buttonIndex >= 0 && buttonIndex < numberOfButtons())
        controller_->tapActionAtIndex(size_t(buttonIndex));
}

void AlertView::dismissWithClickedButtonIndex(int64_t buttonIndex, bool animated)
{
    (void)animated;
    if (!visible_ || !controller_)
        return;
    auto self = kit::sharedFrom(this);
    // The strong capture keeps the alert alive after it leaves the list. The index is passed on to
    // the callbacks as given, without a range check.
    controller_->dismissWithoutAction([self, buttonIndex] {
        if (auto d = self->delegate_.lock())
            d->willDismissWithButtonIndex(*self, buttonIndex);
        self->visible_ = false;
        auto& alerts = shownAlerts();
        alerts.erase(std::remove(alerts.begin(), alerts.end(), self), alerts.end());
        if (auto d = self->delegate_.lock())
            d->didDismissWithButtonIndex(*self, buttonIndex);
        if (self->onDismissed)
            self->onDismissed(buttonIndex);
        self->controller_.reset();
    });
}

} // namespace kit
