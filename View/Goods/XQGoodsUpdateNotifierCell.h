#pragma once

#include <memory>

#include "api/goods/ATGoodsFollowModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// The follow-feed row that says that followed goods have updates: the goods' cover, the notice text
// and a red dot while unread. 70 high.
class XQGoodsUpdateNotifierCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQGoodsUpdateNotifierCell";
    static constexpr double kHeight = 70;

    static std::shared_ptr<XQGoodsUpdateNotifierCell> initWithStyle(kit::TableViewCellStyle style,
                                                                    std::string reuseIdentifier);

    std::shared_ptr<kit::Label> contentLabel() const { return contentLabel_; }
    std::shared_ptr<kit::View> redDot() const { return redDot_; }

    void fillModel(const ATGoodsFollowModel& model);
    void dismissRedDot();

protected:
    friend class kit::Creation;
    XQGoodsUpdateNotifierCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::ImageView> coverImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> contentLabel_;
    std::shared_ptr<kit::View> redDot_;
    std::shared_ptr<kit::View> line_;
};
