#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "View/Base/XQGoodsButtonGroupView.h"
#include "kit/ui/View.h"

namespace kit {
class Label;
}

// A goods group in a titled row: "标识物品" on the left, the count of linked goods against the most
// ("2 / 6") on the right, the group below. The group's request to link goods goes on to the row's
// delegate; its count changes update the counter.
class XQGoodsGroupWarpView final : public kit::View, public XQGoodsButtonGroupViewDelegate {
public:
    static std::shared_ptr<XQGoodsGroupWarpView> initWithMaxNum(int64_t maxNum, bool displayMode);

    std::weak_ptr<XQGoodsButtonGroupViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQGoodsButtonGroupViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<kit::Label>& goodsLabel() const { return goodsLabel_; }
    const std::shared_ptr<kit::Label>& goodsCountLabel() const { return goodsCountLabel_; }
    std::shared_ptr<XQGoodsButtonGroupView> goodsGroupView();
    int64_t maxNumber() const { return maxNumber_; }
    bool displayMode() const { return displayMode_; }
    const std::vector<ATGoodsModel>& goodsModelArray() { return goodsGroupView()->goodsModelArray(); }

    void goodsButtonGroupViewLinkGoods() override;
    void goodsButtonGroupViewGoodsCountChanged(int64_t count) override;

protected:
    friend class kit::Creation;
    XQGoodsGroupWarpView(int64_t maxNum, bool displayMode);
    void setup() override;

private:
    std::weak_ptr<XQGoodsButtonGroupViewDelegate> delegate_;
    std::shared_ptr<kit::Label> goodsLabel_;
    std::shared_ptr<kit::Label> goodsCountLabel_;
    std::shared_ptr<XQGoodsButtonGroupView> goodsGroupView_;
    int64_t maxNumber_ = 0;
    bool displayMode_ = false;
};
