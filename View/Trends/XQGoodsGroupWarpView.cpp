/*
 * Stacks a caption and a counter above a goods button group and stands between that group and the
 * outer delegate. The group is made on first request and gets this view as its delegate. Link
 * requests are passed outward, while count changes end here as new counter text.
 */
#include "View/Trends/XQGoodsGroupWarpView.h"

#include "Util/XQMarginManager.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQGoodsGroupWarpView> XQGoodsGroupWarpView::initWithMaxNum(int64_t maxNum, bool displayMode)
{
    return kit::create<XQGoodsGroupWarpView>(maxNum, displayMode);
}

XQGoodsGroupWarpView::XQGoodsGroupWarpView(int64_t maxNum, bool displayMode)
    : kit::View(kit::Rect{}), maxNumber_(maxNum), displayMode_(displayMode)
{}

// Creates the group once and returns the same one afterwards; setup and the header's
// goodsModelArray both come through here. It needs a live shared owner of this view, because
// sharedFrom is used to set the delegate, so it cannot be called from the constructor.
std::shared_ptr<XQGoodsButtonGroupView> XQGoodsGroupWarpView::goodsGroupView()
{
    if (!goodsGroupView_) {
        goodsGroupView_ = XQGoodsButtonGroupView::initWithMaxNum(maxNumber_, displayMode_);
        auto self = kit::sharedFrom(this);
        goodsGroupView_->setDelegate(std::static_pointer_cast<XQGoodsButtonGroupViewDelegate>(self));
    }
    return goodsGroupView_;
}

void XQGoodsGroupWarpView::setup()
{
    kit::View::setup();
    std::shared_ptr<kit::View> self = shared_from_this();
    goodsLabel_ = kit::Label::create();
    goodsLabel_->setText("标识物品");
    goodsLabel_->setTextColor(XQTheme::blueGray);
    goodsLabel_->setFont(kit::Font::systemFont(13));
    addSubview(goodsLabel_);
    std::shared_ptr<kit::View> caption = goodsLabel_;
    kit::makeConstraints(caption, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(self).offset(15);
        make.left().equalTo(self).offset(15);
    });
    goodsCountLabel_ = kit::Label::create();
    // Shows zero until the group reports a count.
    goodsCountLabel_->setText("0 / " + std::to_string(maxNumber_));
    goodsCountLabel_->setTextColor(XQTheme::blueGray);
    goodsCountLabel_->setFont(kit::Font::systemFont(16));
    addSubview(goodsCountLabel_);
    std::shared_ptr<kit::View> counter = goodsCountLabel_;
    kit::makeConstraints(counter, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(self).offset(-15);
        make.centerY().equalTo(caption);
    });
    // The counter label already exists at this point, which matters because the count handler
    // writes to it without a null check.
    std::shared_ptr<kit::View> group = goodsGroupView();
    addSubview(group);
    // Caption, a gap of 10 and the group are chained down to the bottom edge, so the group's
    // height carries into the row's.
    kit::makeConstraints(group, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(caption)).offset(10);
        make.left().equalTo(self).offset(XQMarginManager::sharedInstance().goodsGroupViewEdgeMargin);
        make.bottom().equalTo(self);
    });
}

void XQGoodsGroupWarpView::goodsButtonGroupViewLinkGoods()
{
    // The delegate is held weakly; once it is gone the request is dropped.
    if (auto owner = delegate_.lock())
        owner->goodsButtonGroupViewLinkGoods();
}

void XQGoodsGroupWarpView::goodsButtonGroupViewGoodsCountChanged(int64_t count)
{
    goodsCountLabel_->setText(std::to_string(count) + " / " + std::to_string(maxNumber_));
}
