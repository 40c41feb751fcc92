/*
 * Set-up helpers for the account forms that place fields, end editing on a background tap, tint
 * the back item and make text buttons, keeping no state.
 */
#include "Controller/Login/XQLoginForms.h"

#include "kit/graphics/Font.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextInput.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include "View/Login/XQTextField.h"

namespace XQLoginForms {

void placeField(XQTextField& field, const kit::Rect& alignment)
{
    field.setFrame(field.frameForAlignmentRect(alignment));
}

void endEditingOnTap(const std::shared_ptr<kit::View>& view)
{
    std::weak_ptr<kit::View> weak = view;
    // The view owns the recogniser, so a strong capture would be a cycle keeping both alive.
    auto tap = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto v = weak.lock())
            kit::endEditing(*v, true);
    });
    // Lets the tap still reach buttons and fields inside the view.
    tap->cancelsTouchesInView = false;
    view->addGestureRecognizer(tap);
}

void tintBackItem(kit::ViewController& screen, const kit::Color& color)
{
    if (auto item = screen.navigationItem().leftBarButtonItem())
        item->setTintColor(color);
}

std::shared_ptr<kit::Button> textButton(const std::string& title, const kit::Color& color, double fontSize)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setTitle(title, kit::ControlState::normal);
    button->setTitleColor(color, kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::systemFont(fontSize));
    // Needs title and font set first; layouts later read this size from the frame.
    button->sizeToFit();
    return button;
}

} // namespace XQLoginForms
