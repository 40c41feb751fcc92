/*
 * Builds and styles the pieces that the account forms are put together from, and keeps no state of
 * its own. A screen makes fields and labels, joins them into rows at frames it works out itself,
 * and switches its save button as the input changes.
 */
#include "Controller/Account/XQAccountForm.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include "api/AppSettings.h"
#include "core/KQUtilText.h"
#include "core/XQTheme.h"

namespace XQAccountForm {

std::string passwordDigest(const std::string& password)
{
    return KQUtil::getMd5_32Bit_String(password + AppSettings::shared().value("passwordDigestSuffix"));
}

std::shared_ptr<kit::Button> makeSaveButton(const std::string& title, double width)
{
    auto button = kit::create<kit::Button>(kit::Rect{0, 5, width, 12});
    button->setTitle(title, kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::systemFont(16));
    // Starting through the same function that later switches the button keeps title colour and
    // touch handling in step from the outset.
    setSaveEnabled(*button, false);
    return button;
}

void setSaveEnabled(kit::Button& button, bool enabled)
{
    button.setTitleColor(enabled ? XQTheme::theme : XQTheme::themeDisabled, kit::ControlState::normal);
    // The control's own enabled state is left alone, which is why the colour is changed for the
    // normal state.
    button.setUserInteractionEnabled(enabled);
}

std::shared_ptr<kit::View> makeLine(const kit::Rect& frame)
{
    auto line = kit::View::create(frame);
    line->setBackgroundColor(XQTheme::line);
    return line;
}

std::shared_ptr<kit::Label> makeLabel(const std::string& text, const kit::Color& color)
{
    auto label = kit::Label::create();
    label->setText(text);
    label->setTextColor(color);
    label->setFont(kit::Font::systemFont(16));
    return label;
}

std::shared_ptr<kit::View> makeRow(const kit::Rect& frame, const std::shared_ptr<kit::Label>& label,
                                   const std::shared_ptr<kit::View>& field, double fieldWidth)
{
    auto row = kit::View::create(frame);
    row->setBackgroundColor(kit::Color::whiteColor());
    // Both children are centred vertically: in a row 43 high the label sits at 11.5 and the field
    // at 6.5. The field starts at 100, where the label ends (15 + 85), so a field width of the
    // row's width minus 115 leaves 15 free on the right.
    label->setFrame({15, (frame.size.height - 20) / 2, 85, 20});
    row->addSubview(label);
    field->setFrame({100, (frame.size.height - 30) / 2, fieldWidth, 30});
    row->addSubview(field);
    return row;
}

std::shared_ptr<kit::TextField> makeField(const std::string& placeholder, bool secure)
{
    auto field = kit::TextField::create();
    field->setFont(kit::Font::systemFont(16));
    field->setPlaceholder(placeholder);
    field->setSecureTextEntry(secure);
    field->setClearButtonMode(kit::TextFieldViewMode::whileEditing);
    return field;
}

void insetBelowNavigationBar(kit::ViewController& screen, kit::ScrollView& scrollView)
{
    constexpr double kBarBottom = 64;
    // Automatic adjustment is turned off so that the insets below are the only ones applied.
    screen.setAutomaticallyAdjustsScrollViewInsets(false);
    scrollView.setContentInset({kBarBottom, 0, 0, 0});
    scrollView.setScrollIndicatorInsets({kBarBottom, 0, 0, 0});
    // With a top inset of 64 the content's resting position is offset -64; at offset 0 its first
    // 64 points would lie under the bar.
    scrollView.setContentOffset({0, -kBarBottom});
}

void shake(const std::shared_ptr<kit::View>& view)
{
    auto animation = kit::KeyframeAnimation::make("transform.translation.x");
    // The swing shrinks and both ends are 0, so the view finishes where it began.
    for (double x : {0.0, 10.0, -8.0, 8.0, -5.0, 5.0, 0.0})
        animation->values.emplace_back(x);
    animation->duration = 0.5;
    kit::addAnimation(view->layer(), animation, "shake");
}

} // namespace XQAccountForm
