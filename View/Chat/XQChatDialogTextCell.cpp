/*
 * Shows text messages in a bubble sized to the text, for other members on the left and for the
 * member's own on the right. fillDialogForHeight measures the text and stores the bubble size and
 * name offset, from which rowHeight and the layout work, so it has to run before either. The
 * right-hand class keeps this path and varies it through the virtual picture, side and inset. It
 * adds a resend mark, driven by the model's error flag and by failure notifications.
 */
#include "View/Chat/XQChatDialogTextCell.h"

#include "Util/IM/XQChatConversListModel.h"
#include "Util/XQUtil.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace {
constexpr double kBubbleGap = 5;
} // namespace

// --- Others' text ---------------------------------------------------------------------------------

std::shared_ptr<XQChatDialogTextCell> XQChatDialogTextCell::initWithStyle(kit::TableViewCellStyle style,
                                                                          std::string reuseIdentifier)
{
    return kit::create<XQChatDialogTextCell>(style, std::move(reuseIdentifier));
}

std::shared_ptr<kit::Image> XQChatDialogTextCell::bubbleImage() const
{
    return XQUtil::resizableImage("23_dialog_others", 0.5, 0.8);
}

void XQChatDialogTextCell::setup()
{
    XQChatDialogBaseCell::setup();
    messageBubble_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    messageLabel_ = kit::Label::create();
    messageLabel_->setFont(XQTheme::fontRegular(16));
    messageLabel_->setTextColor(XQTheme::black);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setPreferredMaxLayoutWidth(maxMsgWidth);
    // The bubble goes in before the label so that the text is drawn on top of it.
    contentView()->addSubview(messageBubble_);
    contentView()->addSubview(messageLabel_);
    contentView()->addSubview(usernameLabel());
    // The call is virtual and setup runs on a finished object, so the right-hand class gets its
    // own picture here; from a constructor the base version would be chosen.
    auto image = bubbleImage();
    messageBubble_->setBackgroundImage(image, kit::ControlState::normal);
    // Using the same picture for both states keeps the bubble from changing while it is pressed.
    messageBubble_->setBackgroundImage(image, kit::ControlState::highlighted);
}

void XQChatDialogTextCell::fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                                               const std::shared_ptr<XQChatMessageModel>& lastModel)
{
    if (!model)
        return;
    XQChatDialogBaseCell::fillDialogForHeight(model, lastModel);
    // Width and font repeat what setup gives messageLabel_. If one side changes alone, the bubble
    // no longer fits the text drawn in it.
    kit::Size text = vexorTextSize(maxMsgWidth, XQTheme::fontRegular(16), model->content);
    nameOffset_ = model->showUserName ? kNameOffset : 0;
    // A text of 100 × 20 gives a bubble of 125 × 40; layoutSubviews takes the same 25 and 20 off
    // again for the label.
    bubbleSize_ = {text.width + 25, text.height + 20};
    setNeedsLayout();
}

void XQChatDialogTextCell::fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                                      const std::shared_ptr<XQChatMessageModel>& lastModel)
{
    if (!model)
        return;
    XQChatDialogBaseCell::fillDialog(model, lastModel);
    usernameLabel()->setText(model->userInfo.userName);
    // The same flag sets nameOffset_, so space above the bubble is kept just when the name shows.
    usernameLabel()->setHidden(!model->showUserName);
    messageLabel_->setText(model->content);
}

kit::Rect XQChatDialogTextCell::bubbleFrame() const
{
    kit::Rect avatar = avatarFrame();
    const double y = avatar.y() + nameOffset_;
    // With the avatar starting at 300 and a bubble 125 wide, x is 300 - 5 - 125 = 170.
    if (rightSide())
        return {avatar.x() - kBubbleGap - bubbleSize_.width, y, bubbleSize_.width, bubbleSize_.height};
    return {avatar.maxX() + kBubbleGap, y, bubbleSize_.width, bubbleSize_.height};
}

void XQChatDialogTextCell::layoutSubviews()
{
    XQChatDialogBaseCell::layoutSubviews();
    kit::Rect avatar = avatarFrame();
    kit::Rect bubble = bubbleFrame();
    messageBubble_->setFrame(bubble);
    // Of the 25 spare points labelInset puts 15 or 10 on the left and the rest falls on the right,
    // so on both sides the wider margin faces the avatar.
    messageLabel_->setFrame({bubble.x() + labelInset(), bubble.y() + 10, bubble.width() - 25, bubble.height() - 20});
    kit::Size name = usernameLabel()->intrinsicContentSize();
    // The name stands 10 from the avatar, the bubble only kBubbleGap.
    const double nameX = rightSide() ? avatar.x() - 10 - name.width : avatar.maxX() + 10;
    usernameLabel()->setFrame({nameX, avatar.y() - 2, name.width, name.height});
}

// --- Own text -------------------------------------------------------------------------------------

std::shared_ptr<XQChatDialogTextRightCell> XQChatDialogTextRightCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                    std::string reuseIdentifier)
{
    return kit::create<XQChatDialogTextRightCell>(style, std::move(reuseIdentifier));
}

std::shared_ptr<kit::Image> XQChatDialogTextRightCell::bubbleImage() const
{
    return XQUtil::resizableImage("23_dialog_mine", 0.5, 0.8);
}

void XQChatDialogTextRightCell::setup()
{
    XQChatDialogTextCell::setup();
    errorButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    errorButton_->setBackgroundImage(kit::Image::named("26_dialog_error"), kit::ControlState::normal);
    errorButton_->setHidden(true);
    contentView()->addSubview(errorButton_);
    // The button belongs to the cell and the notification centre outlives it, so both callbacks
    // hold the cell weakly; a strong reference would keep it from being freed.
    std::weak_ptr<XQChatDialogTextRightCell> weak = kit::sharedFrom(this);
    errorButton_->addTarget(
        kit::weakAction(weak, &XQChatDialogTextRightCell::resendMessage),
        kit::ControlEvents::touchUpInside);
    failedToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        chatReplyFailedNotificationName, [weak](const kit::Notification& notification) {
            if (auto self = weak.lock())
                self->handleUploadFailed(notification);
        });
}

void XQChatDialogTextRightCell::fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                                           const std::shared_ptr<XQChatMessageModel>& lastModel)
{
    if (!model)
        return;
    XQChatDialogTextCell::fillDialog(model, lastModel);
    // Also clears a mark left by the message this row showed before.
    errorButton_->setHidden(!model->error);
}

void XQChatDialogTextRightCell::handleUploadFailed(const kit::Notification& notification)
{
    const kit::Json& info = notification.userInfo;
    // The id's type is checked first because reading a number or null as a string would throw.
    // Other keys may hold values of any type, unlike in the picture row's failure handler.
    if (!messageModel_ || !info.is_object() || !info.contains(chatKeyUniqueId) || !info[chatKeyUniqueId].is_string())
        return;
    if (info[chatKeyUniqueId].get<std::string>() != messageModel_->messageId)
        return;
    errorButton_->setHidden(false);
    // The flag lives in the shared model, so the mark returns when the message is filled into a
    // row again.
    messageModel_->error = true;
}

void XQChatDialogTextRightCell::resendMessage()
{
    auto delegate = this->delegate();
    // The delegate is fetched once into a local, so the one tested is the one called; without a
    // message or a delegate the tap does nothing.
    if (messageModel_ && delegate)
        delegate->chatDialogCellResendMessage(*this, messageModel_);
}

void XQChatDialogTextRightCell::layoutSubviews()
{
    XQChatDialogTextCell::layoutSubviews();
    kit::Rect bubble = bubbleFrame();
    // The mark takes its picture's size.
    auto picture = errorButton_->backgroundImageForState(kit::ControlState::normal);
    kit::Size mark = picture ? picture->size() : kit::Size{};
    // Beside a bubble at x 170 a mark 20 wide starts at 140, and half its height is taken off the
    // bubble's middle to centre it. Without a picture the frame has no size.
    errorButton_->setFrame({bubble.x() - 10 - mark.width, bubble.midY() - mark.height / 2, mark.width, mark.height});
}
