#pragma once

#include <memory>
#include <string>

#include "View/Live/XQLiveConsultingBaseCell.h"

// The asker's text in the consulting window: the avatar (38 × 38) on the right, the name (8 pt)
// at its top and the white text (12 pt) 14 below the row's top, both 7 left of the avatar; the
// row is the greater of 14 + the text's height and 38, plus 10.5.
class XQLiveConsultingTextRightCell final : public XQLiveConsultingBaseCell {
public:
    static std::shared_ptr<XQLiveConsultingTextRightCell> initWithStyle(kit::TableViewCellStyle style,
                                                                       std::string reuseIdentifier);

    void fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                    const std::shared_ptr<XQChatMessageModel>& lastModel) override;
    void fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                             const std::shared_ptr<XQChatMessageModel>& lastModel) override;

    const std::shared_ptr<kit::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<kit::ImageView>& avatarImageView() const { return avatarImageView_; }
    const std::shared_ptr<kit::Label>& usernameLabel() const { return usernameLabel_; }

protected:
    friend class kit::Creation;
    using XQLiveConsultingBaseCell::XQLiveConsultingBaseCell;
    void setupConstraints() override;

private:
    std::shared_ptr<kit::Label> messageLabel_;
    std::shared_ptr<kit::ImageView> avatarImageView_;
    std::shared_ptr<kit::Label> usernameLabel_;
};
