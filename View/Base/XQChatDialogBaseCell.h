#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Util/IM/XQChatMessageModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit
class XQChatDialogBaseCell;

// What a chat bubble row reports to its list; every operation is optional.
class XQChatDialogBaseCellDelegate {
public:
    virtual ~XQChatDialogBaseCellDelegate() = default;
    // An avatar was tapped.
    virtual void chatDialogCellEnterUserPage(int32_t userId) { (void)userId; }
    // A picture bubble was tapped.
    virtual void chatDialogCellShowImage(const std::shared_ptr<XQChatMessageModel>& model) { (void)model; }
    // The error mark of an own bubble was tapped.
    virtual void chatDialogCellResendMessage(XQChatDialogBaseCell& cell, const std::shared_ptr<XQChatMessageModel>& model)
    {
        (void)cell;
        (void)model;
    }
};

// The common part of every chat bubble row: the time label above a message (hidden when the
// previous message came less than five minutes before), the sender's avatar with its tap, the
// name label, the message shown and the list it reports to.
//
// Rows are laid out by frames computed from the message: fillDialogForHeight sets everything the
// height depends on, rowHeight() is the height the row then takes (the time label's top 10, the
// avatar's offset 23 or 0, the bubble, 10 below).
class XQChatDialogBaseCell : public XQTableViewCell {
public:
    static constexpr double edgeMargin = 15;
    static constexpr double dialogMaxInterval = 300;
    static constexpr double kAvatarSide = 38;
    static constexpr double kTimeOffset = 23;
    static constexpr double kNameOffset = 15;

    const std::shared_ptr<XQChatMessageModel>& messageModel() const { return messageModel_; }
    std::shared_ptr<XQChatDialogBaseCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<XQChatDialogBaseCellDelegate> delegate) { delegate_ = std::move(delegate); }

    // Shows the message (the row above's message as `lastModel`, none for the first row).
    virtual void fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                            const std::shared_ptr<XQChatMessageModel>& lastModel);
    // Sets what the row's height depends on, loading nothing.
    virtual void fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                                     const std::shared_ptr<XQChatMessageModel>& lastModel);
    // The height of the row as last filled.
    virtual double rowHeight() const { return 10 + avatarOffset_ + kAvatarSide + 10; }

    void avatarImageViewTaped();

    const std::shared_ptr<kit::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<kit::ImageView>& avatarImageView() const { return avatarImageView_; }
    const std::shared_ptr<kit::Label>& usernameLabel() const { return usernameLabel_; }
    // The avatar's offset below the time label's top: 23 while the time shows, else 0.
    double avatarOffset() const { return avatarOffset_; }

    // "今天 HH:mm", "昨天 HH:mm" or "yyyy-MM-dd HH:mm" in the device's zone.
    static std::string timeText(kit::Date date);

protected:
    friend class kit::Creation;
    XQChatDialogBaseCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

    // The avatar's top in the content view.
    double avatarTop() const { return 10 + avatarOffset_; }
    // Whether the avatar sits on the right (own rows).
    virtual bool rightSide() const { return false; }
    kit::Rect avatarFrame() const;

    std::shared_ptr<XQChatMessageModel> messageModel_;

private:
    std::weak_ptr<XQChatDialogBaseCellDelegate> delegate_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::ImageView> avatarImageView_;
    std::shared_ptr<kit::Label> usernameLabel_;
    double avatarOffset_ = kTimeOffset;
};
