#pragma once

#include <memory>
#include <string>

#include "Util/IM/XQChatMessageModel.h"
#include "View/Base/XQChatDialogBaseCell.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// A gift line of the live group chat given by another member: the giver's avatar at the left, the
// name above and the gift line ("送给了主播 " and the gift's name) below, beside it. The row is 50
// points high. A tap on the avatar asks the delegate to open the giver's page.
class XQLiveGroupChatGiftLeftCell : public XQTableViewCell {
public:
    static constexpr double kAvatarSide = 38;

    static std::shared_ptr<XQLiveGroupChatGiftLeftCell> initWithStyle(kit::TableViewCellStyle style,
                                                                      std::string reuseIdentifier);

    double edgeMargin() const { return edgeMargin_; }
    std::shared_ptr<XQChatDialogBaseCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<XQChatDialogBaseCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<XQChatMessageModel>& messageModel() const { return messageModel_; }

    const std::shared_ptr<kit::Label>& usernameLabel() const { return usernameLabel_; }
    const std::shared_ptr<kit::ImageView>& avatarImageView() const { return avatarImageView_; }
    const std::shared_ptr<kit::Label>& messageLabel() const { return messageLabel_; }

    virtual void setupViews();
    void setupConstraints() override;
    virtual void avatarImageViewTaped();
    // Shows the line; none leaves the cell as it was.
    virtual void fillModel(const std::shared_ptr<XQChatMessageModel>& model);
    // Any other value leaves the cell as it was: only a chat line is shown.
    void fillModel(const kit::Object& model) override { (void)model; }

protected:
    friend class kit::Creation;
    XQLiveGroupChatGiftLeftCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    double edgeMargin_ = 15;
    std::weak_ptr<XQChatDialogBaseCellDelegate> delegate_;
    std::shared_ptr<XQChatMessageModel> messageModel_;
    std::shared_ptr<kit::Label> usernameLabel_;
    std::shared_ptr<kit::ImageView> avatarImageView_;
    std::shared_ptr<kit::Label> messageLabel_;
};
