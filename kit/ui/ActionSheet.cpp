/*
 * Presents a list of buttons through an AlertController and reports the outcome to a delegate and
 * a callback. Buttons are known by their position in buttonTitles_, and that index travels through
 * the controller's actions back to finished, where a tap and a dismissal from code both end. While
 * shown, the sheet holds a reference to itself, so the caller need not keep it; finished lets go
 * of it.
 */
#include "kit/ui/ActionSheet.h"

#include "kit/ui/AlertController.h"

namespace kit {

std::shared_ptr<ActionSheet> ActionSheet::makeWithTitle(std::optional<std::string> title,
                                                        std::weak_ptr<ActionSheetDelegate> delegate,
                                                        std::optional<std::string> cancelButtonTitle,
                                                        std::optional<std::string> destructiveButtonTitle,
                                                        std::vector<std::string> otherButtonTitles)
{
    auto sheet = kit::create<ActionSheet>();
    sheet->title_ = std::move(title);
    sheet->delegate_ = std::move(delegate);
    // The order of adding fixes the indexes: with a destructive title, two others and a cancel
    // title they are 0, 1 and 2, and 3.
    if (destructiveButtonTitle)
        sheet->destructiveButtonIndex_ = sheet->addButtonWithTitle(*destructiveButtonTitle);
    for (auto& t : otherButtonTitles)
        sheet->addButtonWithTitle(std::move(t));
    if (cancelButtonTitle)
        sheet->cancelButtonIndex_ = sheet->addButtonWithTitle(*cancelButtonTitle);
    return sheet;
}

ActionSheet::ActionSheet() : View(Rect{}) {}

ActionSheet::~ActionSheet() = default;

int64_t ActionSheet::addButtonWithTitle(std::string title)
{
    buttonTitles_.push_back(std::move(title));
    return int64_t(buttonTitles_.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int64_t index) const
{
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[size_t(index)] : std::string();
}

void ActionSheet::showInView(const std::shared_ptr<View>& view)
{
    (void)view;
    // A second call while the sheet is up does nothing, so the running controller is not replaced.
    if (visible_)
        return;
    controller_ = AlertController::alertControllerWithTitle(title_, std::nullopt, AlertControllerStyle::actionSheet);
    // The sheet owns the controller, which holds these actions; a strong reference in them would
    // close a cycle.
    std::weak_ptr<ActionSheet> weak = std::static_pointer_cast<ActionSheet>(weak_from_this().lock());
    // The titles are copied into actions now, so a button added later does not appear in a sheet
    // already shown.
    for (int64_t i = 0; i < numberOfButtons(); ++i) {
        auto style = i == cancelButtonIndex_        ? AlertActionStyle::cancel
                     : i == destructiveButtonIndex_ ? AlertActionStyle::destructive
                                                    : AlertActionStyle::defaultStyle;
        controller_->addAction(AlertAction::actionWithTitle(buttonTitles_[size_t(i)], style, [weak, i](AlertAction&) {
            if (auto self = weak.lock())
                self->finished(i, true);
        }));
    }
    selfWhileShown_ = kit::sharedFrom(this);
    visible_ = true;
    controller_->showInOwnWindow();
}

void ActionSheet::finished(int64_t index, bool clicked)
{
    // Resetting selfWhileShown_ below may drop the last other reference; this copy keeps the
    // object alive until the function returns.
    auto keep = selfWhileShown_;
    if (clicked) {
        // The delegate is locked anew for each call, because an earlier handler may have released
        // it. The order is clicked, will dismiss, did dismiss, and visible_ is already false at
        // the last.
        if (auto d = delegate_.lock())
            d->clickedButtonAtIndex(*this, index);
        if (onClicked)
            onClicked(index);
    }
    if (auto d = delegate_.lock())
        d->willDismissWithButtonIndex(*this, index);
    visible_ = false;
    if (auto d = delegate_.lock())
        d->didDismissWithButtonIndex(*this, index);
    controller_.reset();
    selfWhileShown_.reset();
}

void ActionSheet::tapButtonAtIndex(int64_t buttonIndex)
{
    // Goes through the controller's own action, so a simulated tap takes the same way to finished
    // as a real one.
    if (visible_ && controller_ && buttonIndex >= 0 && buttonIndex < numberOfButtons())
        controller_->tapActionAtIndex(size_t(buttonIndex));
}

void ActionSheet::dismissWithClickedButtonIndex(int64_t buttonIndex, bool animated)
{
    (void)animated;
    if (!visible_ || !controller_)
        return;
    std::weak_ptr<ActionSheet> weak = std::static_pointer_cast<ActionSheet>(weak_from_this().lock());
    // Passing false leaves out the clicked calls: the delegate hears just of the dismissal, with
    // the index handed on as given and not checked against the buttons.
    controller_->dismissWithoutAction([weak, buttonIndex] {
        if (auto self = weak.lock())
            self->finished(buttonIndex, false);
    });
}

} // namespace kit
