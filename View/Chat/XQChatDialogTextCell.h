#pragma once

#include <memory>
#include <string>

#include "View/Base/XQChatDialogBaseCell.h"
#include "kit/base/NotificationCenter.h"

namespace kit {
class Button;
class Image;
} // namespace kit

// A text message (or a blacklist notice) of another member: the avatar on the left and the text
// in the bubble "23_dialog_others", lines at most 210 wide, the bubble 25 wider and 20 higher
// than the text.
class XQChatDialogTextCell : public XQChatDialogBaseCell {
public:
    static constexpr double maxMsgWidth = 210;

    static std::shared_ptr<XQChatDialogTextCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    void fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                    const std::shared_ptr<XQChatMessageModel>& lastModel) override;
    void fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                             const std::shared_ptr<XQChatMessageModel>& lastModel) override;
    double rowHeight() const override { return avatarTop() + nameOffset_ + bubbleSize_.height + 10; }

    // The class's bubble picture, stretched half-way across and four fifths down.
    virtual std::shared_ptr<kit::Image> bubbleImage() const;

    const std::shared_ptr<kit::Button>& messageBubble() const { return messageBubble_; }
    const std::shared_ptr<kit::Label>& messageLabel() const { return messageLabel_; }
    kit::Size bubbleSize() const { return bubbleSize_; }

protected:
    friend class kit::Creation;
    using XQChatDialogBaseCell::XQChatDialogBaseCell;
    void setup() override;
    void layoutSubviews() override;
    // The label's inset inside the bubble: 15 on the others' side, 10 on the own side.
    virtual double labelInset() const { return 15; }
    kit::Rect bubbleFrame() const;

private:
    std::shared_ptr<kit::Button> messageBubble_;
    std::shared_ptr<kit::Label> messageLabel_;
    kit::Size bubbleSize_;
    double nameOffset_ = 0;
};

// The member's own text: avatar on the right, bubble "23_dialog_mine", and the resend mark
// "26_dialog_error" left of the bubble while the message's sending has failed (a
// "ChatReplyFailedNotification" naming the shown message's id sets it).
class XQChatDialogTextRightCell final : public XQChatDialogTextCell {
public:
    static std::shared_ptr<XQChatDialogTextRightCell> initWithStyle(kit::TableViewCellStyle style,
                                                                    std::string reuseIdentifier);

    void fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                    const std::shared_ptr<XQChatMessageModel>& lastModel) override;
    std::shared_ptr<kit::Image> bubbleImage() const override;

    const std::shared_ptr<kit::Button>& errorButton() const { return errorButton_; }
    void handleUploadFailed(const kit::Notification& notification);
    void resendMessage();

protected:
    friend class kit::Creation;
    using XQChatDialogTextCell::XQChatDialogTextCell;
    void setup() override;
    void layoutSubviews() override;
    bool rightSide() const override { return true; }
    double labelInset() const override { return 10; }

private:
    std::shared_ptr<kit::Button> errorButton_;
    kit::ObserverToken failedToken_;
};
