/*
 * Lays out a news row around one wide picture, with an optional logo row above it and the title,
 * counters and tag below. fillNews decides whether the logo row shows, and that flag moves the
 * picture in both layout and measuring, so a row must be filled before it is measured. A tap on
 * the logo row sends the delegate the goods id and title kept from the fill.
 */
#include "View/Base/XQNews2TableViewCell.h"

#include <cmath>

#include "core/KQUtilImages.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

void XQNews2TableViewCell::setupConstraints()
{
    XQNewsBaseCell::setupConstraints();
    // Replaces the size set by the base setup, which calls this method afterwards: a 320 wide
    // screen gives 300 by floor(155.17) = 155.
    width = screenWidth() - 20;
    height = std::floor(width * 15 / 29);
    titleLabel_->setNumberOfLines(1);
}

void XQNews2TableViewCell::layoutSubviews()
{
    XQNewsBaseCell::layoutSubviews();
    kit::Size content = contentView()->bounds().size;
    logoImageView_->setFrame({10, 10, kLogoSize, kLogoSize});
    kit::Size logo = logoLabel_->sizeThatFits({content.width - 60, 40});
    // Centred on the logo: a label 20 high starts at 10 + (30 - 20) / 2 = 15.
    logoLabel_->setFrame({logoImageView_->frame().maxX() + 5, 10 + (kLogoSize - std::ceil(logo.height)) / 2,
                          std::min(std::ceil(logo.width), content.width - 60), std::ceil(logo.height)});
    logoButton_->setFrame({logoImageView_->frame().minX(), logoImageView_->frame().minY(),
                           logoLabel_->frame().maxX() - logoImageView_->frame().minX(), kLogoSize});
    focusImageView_->setFrame({10, pictureTop(), width, height});
    double titleHeight = std::ceil(titleLabel_->sizeThatFits({content.width - 20, 100}).height);
    titleLabel_->setFrame({10, focusImageView_->frame().maxY() + 10, std::max(0.0, content.width - 20), titleHeight});
    placeCounters(titleLabel_->frame().maxY() + kLineInset);
    kit::Size ad = isAd_->sizeThatFits({100, 40});
    // Valid only after placeCounters, which sets this frame; the tag lines up with it even though
    // the time is hidden.
    double centre = fromTime_->frame().midY();
    isAd_->setFrame({10, std::round(centre - std::ceil(ad.height) / 2), std::ceil(ad.width), std::ceil(ad.height)});
    placeLine(replyNumImageView_->frame().maxY());
}

double XQNews2TableViewCell::measuredHeight() const
{
    double title = std::ceil(titleLabel_->sizeThatFits({screenWidth() - 20, 100}).height);
    double icon = replyNumImageView_->image() ? replyNumImageView_->image()->size().height : 12;
    // The picture starts at 50 with the logo row (10 + 30 + 10) and at 10 without.
    return pictureTop() + height + 10 + title + kLineInset + icon + kLineInset + 0.5;
}

void XQNews2TableViewCell::fillNews(const ATNewsModel& news)
{
    XQNewsBaseCell::fillNews(news);
    isAd_->setHidden(news.isAd == 0);
    // Only the first goods counts, and without a logo address its name is not shown either.
    std::string logo = news.goods.empty() ? std::string() : news.goods.front().logo;
    pictureBelowLogo_ = !logo.empty();
    if (pictureBelowLogo_) {
        const ATGoodsModel& goods = news.goods.front();
        loadPicture(logoImageView_, KQUtil::matchUrl(logo, {kLogoSize, kLogoSize}), {kLogoSize, kLogoSize});
        logoLabel_->setText(goods.brandName + " " + goods.title);
        goodsId = goods.goodsId;
        title = goods.title;
    }
    logoImageView_->setHidden(!pictureBelowLogo_);
    logoLabel_->setHidden(!pictureBelowLogo_);
    logoButton_->setHidden(!pictureBelowLogo_);
    loadPicture(focusImageView_, getImages(news.images, 0, {width, height}), {width, height});
    setNeedsLayout();
}

void XQNews2TableViewCell::goodsDetail()
{
    XQNewsBaseCell::goodsDetail();
    if (auto delegate = delegate_.lock())
        delegate->gotoGoodsDetail(goodsId, title);
}
