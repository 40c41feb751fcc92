#pragma once

#include <memory>

#include "api/goods/ATGoodsModel.h"
#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// A goods tile: the 40 x 40 cover 10 from the top and left, the display name (brand and title) to its
// right and under it "N 人标识", how many members marked the item.
class XQHotGoodsView final : public kit::View {
public:
    static std::shared_ptr<XQHotGoodsView> init();

    void fillModel(const ATGoodsModel& goods);

    const std::shared_ptr<kit::ImageView>& coverView() const { return coverView_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::Label>& countLabel() const { return countLabel_; }

protected:
    friend class kit::Creation;
    XQHotGoodsView();
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::ImageView> coverView_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::Label> countLabel_;
};
