/*
 * Keeps a list of goods and the buttons that show them, placed two to a row. Display mode fills
 * buttons from a pool made once in setup, while edit mode creates one button per linked item. Each
 * change of the buttons lays them out at once and invalidates the intrinsic size, so that
 * constraint layout picks up the new height. In edit mode button k stands for model k, and
 * deletion relies on that order.
 */
#include "View/Base/XQGoodsButtonGroupView.h"

#include <algorithm>

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"

std::shared_ptr<XQGoodsButtonGroupView> XQGoodsButtonGroupView::initWithMaxNum(int64_t maxNum, bool onlyDisplay)
{
    return kit::create<XQGoodsButtonGroupView>(maxNum, onlyDisplay);
}

XQGoodsButtonGroupView::XQGoodsButtonGroupView(int64_t maxNum, bool onlyDisplay)
    : kit::View(kit::Rect{}), maxNum_(maxNum), onlyDisplay_(onlyDisplay)
{}

double XQGoodsButtonGroupView::heightFor(size_t count)
{
    // The integer division rounds an odd count up to a full row: 3 goods give (3 + 1) / 2 = 2
    // rows, so 120, and 0 goods give 0. Being static, this cannot read h_, so a new row height has
    // to be set here as well.
    return 60.0 * static_cast<double>((count + 1) / 2);
}

void XQGoodsButtonGroupView::setup()
{
    kit::View::setup();
    setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    auto& margins = kMarginManager();
    w_ = margins.goodsButtonWidth;
    h_ = margins.goodsButtonHeight;
    if (!onlyDisplay_)
        return;
    auto self = kit::sharedFrom(this);
    // The group owns the pool, so the tap action holds both the group and its own button weakly;
    // strong pointers would keep them alive in a ring.
    std::weak_ptr<XQGoodsButtonGroupView> weak = self;
    for (int64_t i = 0; i < maxNum_; ++i) {
        auto button = XQLinkGoodsButton::init();
        button->setHiddenDelete(true);
        button->setDelegate(self);
        std::weak_ptr<XQLinkGoodsButton> weakButton = button;
        button->addTarget(
            [weak, weakButton] {
                auto group = weak.lock();
                if (auto tapped = weakButton.lock(); group && tapped)
                    group->enterGoodsDetailTaped(*tapped);
            },
            kit::ControlEvents::touchUpInside);
        displayGoodsArray_.push_back(button);
    }
}

double XQGoodsButtonGroupView::buttonWidth() const
{
    return onlyDisplay_ ? w_ + 2.5 : w_;
}

kit::Size XQGoodsButtonGroupView::groupSize() const
{
    if (goodsButtonArray_.empty())
        return {0, 0};
    // The second column starts at w_, not at the button width: with w_ = 177.5 in display mode the
    // width is 177.5 + 180 = 357.5. A single item still gets the width of both columns.
    return {w_ + buttonWidth(), heightFor(goodsButtonArray_.size())};
}

void XQGoodsButtonGroupView::layoutButtons()
{
    double bw = buttonWidth();
    for (size_t i = 0; i < goodsButtonArray_.size(); ++i) {
        double row = static_cast<double>(i / 2);
        double column = static_cast<double>(i % 2);
        goodsButtonArray_[i]->setFrame({column * w_, row * h_, bw, h_});
    }
}

void XQGoodsButtonGroupView::layoutSubviews()
{
    kit::View::layoutSubviews();
    layoutButtons();
}

void XQGoodsButtonGroupView::update(const std::vector<ATGoodsModel>& goods)
{
    goodsModelArray_ = goods;
    for (const auto& button : goodsButtonArray_)
        button->removeFromSuperview();
    // Pooled buttons survive this, because displayGoodsArray_ still holds them. In edit mode the
    // pool is empty, so update would leave no buttons at all.
    goodsButtonArray_.clear();
    // The pool holds maxNum buttons: a longer list shows its first maxNum goods.
    size_t shown = std::min(goods.size(), displayGoodsArray_.size());
    for (size_t i = 0; i < shown; ++i) {
        auto& button = displayGoodsArray_[i];
        button->setGoodsModel(goods[i]);
        addSubview(button);
        goodsButtonArray_.push_back(button);
    }
    layoutButtons();
    invalidateIntrinsicContentSize();
}

void XQGoodsButtonGroupView::linkNewGoods(const ATGoodsModel& goods)
{
    // The model list keeps the full item, while the button gets a copy with only the fields set
    // below.
    goodsModelArray_.push_back(goods);
    ATGoodsModel copy;
    copy.title = goods.title;
    copy.brandName = goods.brandName;
    copy.goodsBrandId = goods.goodsBrandId;
    copy.userPrice = goods.userPrice;
    auto button = XQLinkGoodsButton::init();
    button->setHiddenDelete(false);
    button->setGoodsModel(copy);
    button->setDelegate(kit::sharedFrom(this));
    addSubview(button);
    goodsButtonArray_.push_back(button);
    layoutButtons();
    invalidateIntrinsicContentSize();
    if (auto owner = delegate_.lock())
        owner->goodsButtonGroupViewGoodsCountChanged(static_cast<int64_t>(goodsModelArray_.size()));
}

void XQGoodsButtonGroupView::linkGoodsButtonDelete(XQLinkGoodsButton& button, const ATGoodsModel&)
{
    // Matched by address, since two buttons may show equal goods.
    auto it = std::find_if(goodsButtonArray_.begin(), goodsButtonArray_.end(),
                           [&button](const auto& candidate) { return candidate.get() == &button; });
    if (it == goodsButtonArray_.end())
        return; // not one of ours
    size_t k = static_cast<size_t>(it - goodsButtonArray_.begin());
    // setGoodsModelArray can replace the models without touching the buttons, so the index is
    // checked first.
    if (k < goodsModelArray_.size())
        goodsModelArray_.erase(goodsModelArray_.begin() + static_cast<long>(k));
    // This copy keeps the button, which the caller's reference points to, alive until the method
    // ends.
    auto removed = *it;
    goodsButtonArray_.erase(it);
    removed->removeFromSuperview();
    layoutButtons();
    invalidateIntrinsicContentSize();
    if (auto owner = delegate_.lock())
        owner->goodsButtonGroupViewGoodsCountChanged(static_cast<int64_t>(goodsModelArray_.size()));
}

void XQGoodsButtonGroupView::enterGoodsDetailTaped(const XQLinkGoodsButton& button)
{
    if (!onlyDisplay_ || !button.goodsModel())
        return;
    if (auto owner = delegate_.lock())
        owner->goodsButtonGroupViewEnterGoodsDetail(*button.goodsModel());
}
