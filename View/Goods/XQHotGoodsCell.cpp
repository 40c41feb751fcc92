#include "View/Goods/XQHotGoodsCell.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "core/XQTheme.h"

std::shared_ptr<XQHotGoodsCell> XQHotGoodsCell::init()
{
    return kit::create<XQHotGoodsCell>(kit::TableViewCellStyle::defaultStyle, kReuseIdentifier);
}

XQHotGoodsCell::XQHotGoodsCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

std::shared_ptr<kit::View> XQHotGoodsCell::makeSide(int index, std::shared_ptr<kit::ImageView>& cover,
                                                    std::shared_ptr<kit::Label>& title)
{
    auto side = kit::View::create();
    side->setBackgroundColor(kit::Color::whiteColor());
    cover = genImageView();
    title = genLabel();
    title->setFont(kit::Font::systemFont(13));
    title->setTextColor(XQTheme::black);
    title->setNumberOfLines(2);
    side->addSubview(cover);
    side->addSubview(title);
    std::weak_ptr<View> weak = weak_from_this();
    side->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak, index](kit::GestureRecognizer&) {
        auto cell = std::static_pointer_cast<XQHotGoodsCell>(weak.lock());
        if (auto owner = cell ? cell->delegate_.lock() : nullptr)
            owner->goodsViewTaped(index == 0 ? cell->left_ : cell->right_);
    }));
    contentView()->addSubview(side);
    return side;
}

void XQHotGoodsCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    leftView_ = makeSide(0, leftCover_, leftTitle_);
    rightView_ = makeSide(1, rightCover_, rightTitle_);
}

void XQHotGoodsCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    double half = bounds().size.width / 2;
    leftView_->setFrame({0, 0, half, kHeight});
    rightView_->setFrame({half, 0, half, kHeight});
    for (auto* pair : {&leftCover_, &rightCover_})
        (*pair)->setFrame({10, 8, 44, 44});
    for (auto* label : {&leftTitle_, &rightTitle_})
        (*label)->setFrame({62, 8, half - 72, 44});
}

void XQHotGoodsCell::fillModel(const ATGoodsModel& left, const ATGoodsModel& right)
{
    left_ = left;
    right_ = right;
    leftTitle_->setText(left.title);
    rightTitle_->setText(right.title);
    KQUtil::loadImage(leftCover_, KQUtil::matchUrl(left.cover, {44, 44}), KQUtil::createImageWithColor(XQTheme::line));
    KQUtil::loadImage(rightCover_, KQUtil::matchUrl(right.cover, {44, 44}),
                      KQUtil::createImageWithColor(XQTheme::line));
}
