#pragma once

#include <memory>
#include <optional>

#include "api/goods/ATGoodsModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

class XQHotGoodsCellDelegate {
public:
    virtual ~XQHotGoodsCellDelegate() = default;
    virtual void goodsViewTaped(const ATGoodsModel& goods) = 0;
};

// A 60-point row of two goods side by side, each a small cover with its title; a tap on a side
// reports its goods.
class XQHotGoodsCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQEnterCellIdentifier";
    static constexpr double kHeight = 60;

    static std::shared_ptr<XQHotGoodsCell> init();

    void setDelegate(std::weak_ptr<XQHotGoodsCellDelegate> delegate) { delegate_ = std::move(delegate); }
    void fillModel(const ATGoodsModel& left, const ATGoodsModel& right);
    std::shared_ptr<kit::View> side(int index) const { return index == 0 ? leftView_ : rightView_; }
    std::shared_ptr<kit::Label> titleLabel(int index) const { return index == 0 ? leftTitle_ : rightTitle_; }

protected:
    friend class kit::Creation;
    XQHotGoodsCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::View> makeSide(int index, std::shared_ptr<kit::ImageView>& cover,
                                        std::shared_ptr<kit::Label>& title);

    std::weak_ptr<XQHotGoodsCellDelegate> delegate_;
    ATGoodsModel left_, right_;
    std::shared_ptr<kit::View> leftView_, rightView_;
    std::shared_ptr<kit::ImageView> leftCover_, rightCover_;
    std::shared_ptr<kit::Label> leftTitle_, rightTitle_;
};
