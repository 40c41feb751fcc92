/*
 * Builds a feedback form from fixed frames and sends its text to the server. While the member
 * types, textViewDidChange keeps the send button, the placeholder and the counter in step with the
 * text. When save succeeds it empties the field in code and updates the same three itself. The
 * counter is placed again after each text change, since its width depends on its digits.
 */
#include "Controller/Me/XQHelpViewController.h"

#include "api/users/ATUsersAddFeedbackFacade.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"
#include "kit/base/Text.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

constexpr kit::Color kHelpLightText = kit::Color::fromRGB255(170, 170, 187);
constexpr kit::Color kHelpSendDisabled = kit::Color::fromRGB255(153, 231, 231);

} // namespace

std::shared_ptr<XQHelpViewController> XQHelpViewController::init()
{
    return kit::create<XQHelpViewController>();
}

void XQHelpViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("意见反馈");
    view()->setBackgroundColor(kit::Color::fromRGB255(239, 239, 244));
    auto screen = kit::Screen::mainScreen().bounds().size;
    // The frames below build on this height. On a screen 667 high it is 253.5, so the text view
    // runs from 79 to 332.5, the line sits at 332 and the group hint starts at 347.5.
    double height = screen.height / 2 - 80;
    textView_ = kit::TextView::create({0, 79, screen.width, height});
    textView_->setFont(kit::Font::systemFont(16));
    textView_->setTextContainerInset({15, 12, 15, 15});
    textView_->setDelegate(std::static_pointer_cast<kit::TextViewDelegate>(kit::sharedFrom(this)));
    view()->addSubview(textView_);
    bottomLine_ = kit::View::create({0, 79 + height - 0.5, screen.width, 0.5});
    bottomLine_->setBackgroundColor(XQTheme::line);
    view()->addSubview(bottomLine_);
    placeholderLabel_ = kit::Label::create();
    placeholderLabel_->setText("请描述你的问题和意见，感谢支持");
    placeholderLabel_->setTextColor(kHelpLightText);
    // The label is sized first because the frame set next reuses the measured width and height.
    placeholderLabel_->sizeToFit();
    placeholderLabel_->setFrame({15, 79 + 15, placeholderLabel_->frame().width(), placeholderLabel_->frame().height()});
    view()->addSubview(placeholderLabel_);
    numLabel_ = kit::Label::create();
    numLabel_->setTextColor(kHelpLightText);
    view()->addSubview(numLabel_);
    bottomLabel_ = kit::Label::create();
    bottomLabel_->setText(std::string("你也可以添加Kiv官方QQ群：") + kQQGroup);
    bottomLabel_->setTextColor(kHelpLightText);
    bottomLabel_->sizeToFit();
    bottomLabel_->setFrame({15, 79 + height + 15, bottomLabel_->frame().width(), bottomLabel_->frame().height()});
    view()->addSubview(bottomLabel_);

    saveButtom_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    saveButtom_->setFrame({0, 5, 36, 12});
    saveButtom_->setTitle("发送", kit::ControlState::normal);
    // The controller owns the button and the button keeps its action, so a strong pointer here
    // would keep both alive for good.
    std::weak_ptr<XQHelpViewController> weak = kit::sharedFrom(this);
    saveButtom_->addTarget(
        kit::weakAction(weak, &XQHelpViewController::save),
        kit::ControlEvents::touchUpInside);
    navigationItem().setRightBarButtonItem(kit::BarButtonItem::makeWithCustomView(saveButtom_));
    // The field starts empty, so sending starts disabled. This and modifyNumLabel use the button,
    // the text view and the counter, and must come after all three are created.
    setSendEnabled(false);
    modifyNumLabel();
    textView_->becomeFirstResponder();
}

void XQHelpViewController::setSendEnabled(bool enabled)
{
    saveButtom_->setTitleColor(enabled ? XQTheme::theme : kHelpSendDisabled, kit::ControlState::normal);
    saveButtom_->setEnabled(enabled);
}

void XQHelpViewController::textViewDidChange(kit::TextView& textView)
{
    // Taken before the cut below, yet still right after it: only text longer than 300 units is
    // cut, and its prefix is not empty.
    bool empty = textView.text().empty();
    setSendEnabled(!empty);
    placeholderLabel_->setHidden(!empty);
    if (kit::utf16Length(textView.text()) > kMaxLength)
        textView.setText(kit::utf16Prefix(textView.text(), kMaxLength));
    // Counting comes last so that the number shown is that of the shortened text.
    modifyNumLabel();
}

void XQHelpViewController::modifyNumLabel()
{
    // The "/300" is written out, so it has to change together with kMaxLength.
    numLabel_->setText(std::to_string(kit::utf16Length(textView_->text())) + "/300");
    layoutCounter();
}

void XQHelpViewController::layoutCounter()
{
    auto size = numLabel_->intrinsicContentSize();
    auto text = textView_->frame();
    // The counter is held by its right and bottom edges: 15 from the view's side and 10 above the
    // text view's end. At a width of 375 a label 48 wide starts at 312, and a longer number grows
    // to the left.
    numLabel_->setFrame({view()->bounds().width() - 15 - size.width, text.maxY() - 10 - size.height, size.width,
                         size.height});
}

void XQHelpViewController::save()
{
    std::weak_ptr<XQHelpViewController> weak = kit::sharedFrom(this);
    ATUsersAddFeedbackFacade().addFeedbackcontent(
        textView_->text(), [weak](std::shared_ptr<ATUsersAddFeedbackResult> result, std::optional<kit::Error>, kit::LazyJson) {
            auto self = weak.lock();
            // The form may be gone by the time the answer arrives, hence the weak pointer. Without
            // a result no message is shown and the text stays.
            if (!self || !result)
                return;
            if (result->status == 200) {
                self->textView_->setText("");
                self->placeholderLabel_->setHidden(false);
                self->modifyNumLabel();
                self->setSendEnabled(false);
            }
            // Shown for a refusal as well as a success. After a refusal the text is still in the
            // field and can be sent again.
            KQUtil::showText(result->msg, self->view());
        });
}
