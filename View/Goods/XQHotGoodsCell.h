#pragma once

#include <memory>
#include <optional>

#include "View/Goods/XQHotGoodsView.h"
#include "api/goods/ATGoodsModel.h"
#include "ui/XQTableViewCell.h"

class XQHotGoodsCellDelegate {
public:
    virtual ~XQHotGoodsCellDelegate() = default;
    virtual void goodsViewTaped(const ATGoodsModel& goods) = 0;
};

// A 60-point row of two goods tiles side by side, each half the screen wide, over a hairline that
// starts 10 from the left. A tap on a tile sends its goods to the delegate; a side without goods, or
// a cell without a delegate, sends nothing. Any host can use it.
class XQHotGoodsCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQEnterCellIdentifier";
    static constexpr double kHeight = 60;

    static std::shared_ptr<XQHotGoodsCell> init();
    static std::shared_ptr<XQHotGoodsCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    std::weak_ptr<XQHotGoodsCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQHotGoodsCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<XQHotGoodsView>& leftView() const { return leftView_; }
    const std::shared_ptr<XQHotGoodsView>& rightView() const { return rightView_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }
    const std::optional<ATGoodsModel>& leftModel() const { return leftModel_; }
    const std::optional<ATGoodsModel>& rightModel() const { return rightModel_; }

    // Shows both goods (a side without goods keeps its tile empty).
    void fillModel(std::optional<ATGoodsModel> left, std::optional<ATGoodsModel> right);
    // The tap on a tile: the tile tagged 1 is the right one.
    void goodsTaped(const kit::View& tile);

protected:
    friend class kit::Creation;
    XQHotGoodsCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    std::weak_ptr<XQHotGoodsCellDelegate> delegate_;
    std::shared_ptr<XQHotGoodsView> leftView_;
    std::shared_ptr<XQHotGoodsView> rightView_;
    std::shared_ptr<kit::View> line_;
    std::optional<ATGoodsModel> leftModel_;
    std::optional<ATGoodsModel> rightModel_;
};
