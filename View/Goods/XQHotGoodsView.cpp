#include "View/Goods/XQHotGoodsView.h"

#include <algorithm>
#include <string>

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilPictures.h"
#include "core/XQTheme.h"
#include "kit/graphics/AttributedString.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {
constexpr double kHotGoodsCover = 40;
}

std::shared_ptr<XQHotGoodsView> XQHotGoodsView::init()
{
    return kit::create<XQHotGoodsView>();
}

XQHotGoodsView::XQHotGoodsView() : kit::View(kit::Rect{}) {}

void XQHotGoodsView::setup()
{
    kit::View::setup();
    setBackgroundColor(kit::Color::whiteColor());
    coverView_ = kit::ImageView::create();
    coverView_->setContentMode(kit::ContentMode::scaleAspectFill);
    coverView_->setClipsToBounds(true);
    addSubview(coverView_);
    nameLabel_ = kit::Label::create();
    nameLabel_->setFont(XQTheme::fontRegular(13));
    nameLabel_->setTextColor(XQTheme::black);
    nameLabel_->setNumberOfLines(1);
    addSubview(nameLabel_);
    countLabel_ = kit::Label::create();
    countLabel_->setNumberOfLines(1);
    addSubview(countLabel_);
}

void XQHotGoodsView::layoutSubviews()
{
    kit::View::layoutSubviews();
    double w = bounds().width();
    double textLeft = 10 + kHotGoodsCover + 10;
    coverView_->setFrame({10, 10, kHotGoodsCover, kHotGoodsCover});
    nameLabel_->setFrame({textLeft, 10, std::max(0.0, w - textLeft - 10), 20});
    countLabel_->setFrame({textLeft, 32, std::max(0.0, w - textLeft - 10), 18});
}

void XQHotGoodsView::fillModel(const ATGoodsModel& goods)
{
    KQUtil::loadImage(coverView_, KQUtil::matchUrl(goods.cover, {kHotGoodsCover, kHotGoodsCover}), kPlaceholderImage(),
                      {kHotGoodsCover, kHotGoodsCover});
    ATGoodsModel named = goods;
    nameLabel_->setText(KQUtil::goodsNameFromModel(named));
    kit::TextAttributes count;
    count.font = XQTheme::fontMedium(12);
    count.foregroundColor = XQTheme::grayText;
    kit::TextAttributes tail;
    tail.font = XQTheme::fontLight(12);
    tail.foregroundColor = XQTheme::lightGrayText;
    kit::AttributedString line(std::to_string(goods.labelCount), count);
    line.append(kit::AttributedString(" 人标识", tail));
    countLabel_->setAttributedText(line);
}
