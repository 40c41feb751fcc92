#include "View/Goods/XQGoodsUpdateNotifierCell.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "core/XQTheme.h"

std::shared_ptr<XQGoodsUpdateNotifierCell> XQGoodsUpdateNotifierCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                    std::string reuseIdentifier)
{
    return kit::create<XQGoodsUpdateNotifierCell>(style, std::move(reuseIdentifier));
}

XQGoodsUpdateNotifierCell::XQGoodsUpdateNotifierCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQGoodsUpdateNotifierCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    coverImageView_ = genImageView();
    coverImageView_->layer().setCornerRadius(3);
    titleLabel_ = genLabel();
    titleLabel_->setFont(kit::Font::systemFont(15));
    titleLabel_->setTextColor(XQTheme::black);
    titleLabel_->setText("你关注的物品有更新");
    contentLabel_ = genLittleLabel();
    redDot_ = kit::View::create();
    redDot_->setBackgroundColor(XQTheme::red);
    redDot_->layer().setCornerRadius(4);
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    for (const auto& view :
         std::initializer_list<std::shared_ptr<kit::View>>{coverImageView_, titleLabel_, contentLabel_, redDot_, line_})
        contentView()->addSubview(view);
}

void XQGoodsUpdateNotifierCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    double w = bounds().size.width;
    coverImageView_->setFrame({10, 11, 48, 48});
    titleLabel_->setFrame({68, 14, w - 110, 20});
    contentLabel_->setFrame({68, 38, w - 110, 16});
    redDot_->setFrame({w - 25, 31, 8, 8});
    line_->setFrame({0, kHeight - 0.5, w, 0.5});
}

void XQGoodsUpdateNotifierCell::fillModel(const ATGoodsFollowModel& model)
{
    contentLabel_->setText(model.content);
    redDot_->setHidden(model.unread == 0);
    KQUtil::ImageLoadOptions options;
    options.defaultImage = KQUtil::createImageWithColor(XQTheme::line);
    options.scaleSize = {48, 48};
    options.placeHolderContentMode = 2;
    KQUtil::loadImage(coverImageView_, KQUtil::matchUrl(model.goods.cover, {48, 48}), options);
}

void XQGoodsUpdateNotifierCell::dismissRedDot()
{
    redDot_->setHidden(true);
}
