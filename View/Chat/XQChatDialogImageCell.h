#pragma once

#include <memory>
#include <string>

#include "View/Base/XQChatDialogBaseCell.h"

// A picture message of another member: the avatar on the left and the picture in a box whose
// longer side is 140 (small pictures scaled up too; a side of 0 gives 140 × 140). Also the
// measuring cell of every picture row. A tap on a stored picture asks the delegate to show it.
class XQChatDialogImageCell : public XQChatDialogBaseCell {
public:
    static constexpr float maxImgWidth = 140;

    static std::shared_ptr<XQChatDialogImageCell> initWithStyle(kit::TableViewCellStyle style,
                                                               std::string reuseIdentifier);

    void fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                    const std::shared_ptr<XQChatMessageModel>& lastModel) override;
    void fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                             const std::shared_ptr<XQChatMessageModel>& lastModel) override;
    double rowHeight() const override { return avatarTop() + imageOffset_ + boxSize_.height + 10; }

    // The picture's box for a message's picture size.
    static kit::Size boxSize(const XQChatImageModel& image);

    void contentImageViewTaped();
    const std::shared_ptr<kit::ImageView>& contentImageView() const { return contentImageView_; }
    kit::Size currentBoxSize() const { return boxSize_; }

protected:
    friend class kit::Creation;
    using XQChatDialogBaseCell::XQChatDialogBaseCell;
    void setup() override;
    void layoutSubviews() override;
    kit::Rect imageFrame() const;

private:
    std::shared_ptr<kit::ImageView> contentImageView_;
    kit::Size boxSize_{maxImgWidth, maxImgWidth};
    double imageOffset_ = 0;
};
