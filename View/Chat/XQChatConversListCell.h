#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Util/IM/XQChatConversListModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
class View;
} // namespace kit

// A row of the private-message list: the other member's avatar (45) with a red unread badge on
// its top-right corner, the name, the last message (two lines at most; "[图片]", "黑名单消息" or
// "最新消息" for what is no text), its time and a line at the bottom. The row's height follows the
// text column: 10 + name + 6 + message + 6 + time + 10 + 0.5.
class XQChatConversListCell final : public XQTableViewCell {
public:
    static std::shared_ptr<XQChatConversListCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    void fillModel(const std::shared_ptr<XQChatConversListModel>& model);
    // The texts that change the height only.
    void fillModelForHeight(const std::shared_ptr<XQChatConversListModel>& model);
    // Shows the count (no cap) or hides the badge below 1.
    void setUnread(int64_t unread);
    double rowHeight() const;

    // The message line for a last message.
    static std::string messageText(const std::shared_ptr<XQChatMessageModel>& lastMessage);

    const std::shared_ptr<kit::ImageView>& leftImageView() const { return leftImageView_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<kit::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<kit::Label>& dotLabel() const { return dotLabel_; }
    const std::shared_ptr<kit::ImageView>& dotBackView() const { return dotBackView_; }

protected:
    friend class kit::Creation;
    XQChatConversListCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    kit::Size labelSize(const std::shared_ptr<kit::Label>& label, int lines) const;

    std::shared_ptr<kit::ImageView> leftImageView_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::Label> messageLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::Label> dotLabel_;
    std::shared_ptr<kit::ImageView> dotBackView_;
    std::shared_ptr<kit::View> line_;
    double dotWidth_ = 15;
};
