#pragma once

#include <memory>
#include <string>

#include "View/Live/XQLiveConsultingBaseCell.h"

// The asker's picture in the consulting window: the avatar (38 × 38) on the right with the name at
// its top, the picture 14 below the avatar's top and 7 left of it, its longer side screen width ×
// 0.26666668; the row is the picture's height + 24.
class XQLiveConsultingImageRightCell final : public XQLiveConsultingBaseCell {
public:
    static std::shared_ptr<XQLiveConsultingImageRightCell> initWithStyle(kit::TableViewCellStyle style,
                                                                        std::string reuseIdentifier);

    double maxImgWidth() const { return maxImgWidth_; }
    void fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                    const std::shared_ptr<XQChatMessageModel>& lastModel) override;
    void fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                             const std::shared_ptr<XQChatMessageModel>& lastModel) override;

    const std::shared_ptr<kit::ImageView>& contentImageView() const { return contentImageView_; }
    const std::shared_ptr<kit::ImageView>& avatarImageView() const { return avatarImageView_; }
    const std::shared_ptr<kit::Label>& usernameLabel() const { return usernameLabel_; }
    kit::Size pictureBoxSize() const { return boxSize_; }

protected:
    friend class kit::Creation;
    XQLiveConsultingImageRightCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setupConstraints() override;

private:
    void setBoxSize(kit::Size size);

    double maxImgWidth_;
    std::shared_ptr<kit::ImageView> contentImageView_;
    std::shared_ptr<kit::ImageView> avatarImageView_;
    std::shared_ptr<kit::Label> usernameLabel_;
    kit::Size boxSize_{140, 140};
};
