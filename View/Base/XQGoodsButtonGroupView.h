#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "View/Base/XQLinkGoodsButton.h"
#include "api/goods/ATGoodsModel.h"
#include "kit/ui/View.h"

// Every operation is optional.
class XQGoodsButtonGroupViewDelegate {
public:
    virtual ~XQGoodsButtonGroupViewDelegate() = default;
    virtual void goodsButtonGroupViewLinkGoods() {}
    virtual void goodsButtonGroupViewGoodsCountChanged(int64_t count) { (void)count; }
    virtual void goodsButtonGroupViewEnterGoodsDetail(const ATGoodsModel& goods) { (void)goods; }
};

// The goods linked to content as a grid of goods buttons, two to a row, each 60 high. Display mode
// (cells): `maxNum` pooled buttons without delete corners, refilled by update (the first `maxNum`
// goods of a longer list); a tap opens the item. Buttons are w + 2.5 wide, so the two of a row
// overlap by 2.5 (w = half the screen less 10). Edit mode (composers): linkNewGoods adds a button with
// a delete corner showing a copy of the item (title, brand, brand id, price); deleting closes the
// gap; the delegate hears each new count. The group's height is 60 per row. Main thread.
class XQGoodsButtonGroupView final : public kit::View, public XQLinkGoodsButtonDelegate {
public:
    static std::shared_ptr<XQGoodsButtonGroupView> initWithMaxNum(int64_t maxNum, bool onlyDisplay);

    int64_t maxNum() const { return maxNum_; }
    bool onlyDisplay() const { return onlyDisplay_; }
    const std::vector<std::shared_ptr<XQLinkGoodsButton>>& goodsButtonArray() const { return goodsButtonArray_; }
    const std::vector<std::shared_ptr<XQLinkGoodsButton>>& displayGoodsArray() const { return displayGoodsArray_; }
    const std::vector<ATGoodsModel>& goodsModelArray() const { return goodsModelArray_; }
    void setGoodsModelArray(std::vector<ATGoodsModel> goods) { goodsModelArray_ = std::move(goods); }
    std::weak_ptr<XQGoodsButtonGroupViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQGoodsButtonGroupViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The width of a button: w + 2.5 in display mode, w in edit mode.
    double buttonWidth() const;
    // The size the buttons give the group: (w + button width) x 60 per row; zero without goods.
    kit::Size groupSize() const;
    // The height of `count` goods: 60 per row of two.
    static double heightFor(size_t count);
    // The group's size for constraint layout: groupSize().
    kit::Size intrinsicContentSize() const override { return groupSize(); }

    void update(const std::vector<ATGoodsModel>& goods);
    void linkNewGoods(const ATGoodsModel& goods);
    void enterGoodsDetailTaped(const XQLinkGoodsButton& button);
    void linkGoodsButtonDelete(XQLinkGoodsButton& button, const ATGoodsModel& goodsModel) override;

protected:
    friend class kit::Creation;
    XQGoodsButtonGroupView(int64_t maxNum, bool onlyDisplay);
    void setup() override;
    void layoutSubviews() override;

private:
    void layoutButtons();

    int64_t maxNum_ = 0;
    bool onlyDisplay_ = true;
    std::vector<std::shared_ptr<XQLinkGoodsButton>> goodsButtonArray_;
    std::vector<std::shared_ptr<XQLinkGoodsButton>> displayGoodsArray_;
    std::vector<ATGoodsModel> goodsModelArray_;
    double w_ = 0;
    double h_ = 60;
    std::weak_ptr<XQGoodsButtonGroupViewDelegate> delegate_;
};
