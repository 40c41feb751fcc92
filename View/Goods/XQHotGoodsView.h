#pragma once

#include <memory>

#include "api/goods/ATGoodsModel.h"
#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// A goods tile: the 40 x 40 cover 10 from the top and left, the display name to its right and,
// level with the cover's bottom, "N 人标识" (how many members marked the item). No touches of its
// own: its cell handles them.
class XQHotGoodsView final : public kit::View {
public:
    static std::shared_ptr<XQHotGoodsView> init();

    void fillModel(const ATGoodsModel& goods);

    const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    void setTitleLabel(std::shared_ptr<kit::Label> label) { titleLabel_ = std::move(label); }
    const std::shared_ptr<kit::Label>& subTitleLabel() const { return subTitleLabel_; }
    void setSubTitleLabel(std::shared_ptr<kit::Label> label) { subTitleLabel_ = std::move(label); }

protected:
    friend class kit::Creation;
    XQHotGoodsView();
    void setup() override;

private:
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> subTitleLabel_;
};
