#pragma once

#include <memory>
#include <string>

#include "View/Live/XQLiveConsultingBaseCell.h"


// The host's picture in the consulting window: a cyan dot and the picture on the left, its longer
// side a quarter of the screen less a little (screen width × 0.26666668); the row is the
// picture's height + 10.
class XQLiveConsultingImageLeftCell final : public XQLiveConsultingBaseCell {
public:
    static std::shared_ptr<XQLiveConsultingImageLeftCell> initWithStyle(kit::TableViewCellStyle style,
                                                                       std::string reuseIdentifier);

    double maxImgWidth() const { return maxImgWidth_; }
    void fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                    const std::shared_ptr<XQChatMessageModel>& lastModel) override;
    void fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                             const std::shared_ptr<XQChatMessageModel>& lastModel) override;

    const std::shared_ptr<kit::View>& dotView() const { return dotView_; }
    const std::shared_ptr<kit::ImageView>& contentImageView() const { return contentImageView_; }
    kit::Size pictureBoxSize() const { return boxSize_; }

protected:
    friend class kit::Creation;
    XQLiveConsultingImageLeftCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setupConstraints() override;

private:
    void setBoxSize(kit::Size size);

    double maxImgWidth_;
    std::shared_ptr<kit::View> dotView_;
    std::shared_ptr<kit::ImageView> contentImageView_;
    kit::Size boxSize_{140, 140};
};
