/*
 * Lays out a news row with three equal pictures in a line and the title, counters and separator
 * below. The base class supplies the first picture and the other views; this cell adds two
 * pictures. fillNews loads them for display, while fillNewsForHeight sets texts alone, so
 * measuring starts no load.
 */
#include "View/Base/XQNews1TableViewCell.h"

#include <cmath>

#include "Util/XQMarginManager.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {

double news1IconHeight(const std::shared_ptr<kit::ImageView>& icon)
{
    return icon->image() ? icon->image()->size().height : 12;
}

} // namespace

void XQNews1TableViewCell::setupConstraints()
{
    XQNewsBaseCell::setupConstraints();
    focusImageView1_ = genImageView();
    focusImageView2_ = genImageView();
    contentView()->addSubview(focusImageView1_);
    contentView()->addSubview(focusImageView2_);
    titleLabel_->setNumberOfLines(1);
}

void XQNews1TableViewCell::layoutSubviews()
{
    XQNewsBaseCell::layoutSubviews();
    kit::Size content = contentView()->bounds().size;
    double margin = XQMarginManager::sharedInstance().newsImageMargin;
    focusImageView_->setFrame({margin, 10, width, height});
    // Each picture follows the previous one's right edge: a margin of 10 and a width of 100 give
    // 10, 117.5 and 225.
    focusImageView1_->setFrame({focusImageView_->frame().maxX() + 7.5, 10, width, height});
    focusImageView2_->setFrame({focusImageView1_->frame().maxX() + 7.5, 10, width, height});
    double titleTop = focusImageView_->frame().maxY() + 10;
    double titleHeight = std::ceil(titleLabel_->sizeThatFits({content.width - 30, 100}).height);
    titleLabel_->setFrame({15, titleTop, std::max(0.0, content.width - 30), titleHeight});
    placeCounters(titleLabel_->frame().maxY() + kLineInset);
    placeLine(replyNumImageView_->frame().maxY());
}

// Follows the vertical steps of layoutSubviews, so change both together: picture 80, title 20 and
// icon 12 give 10 + 80 + 10 + 20 + 12.5 + 12 + 12.5 + 0.5 = 157.5.
double XQNews1TableViewCell::measuredHeight() const
{
    double title = std::ceil(titleLabel_->sizeThatFits({screenWidth() - 20, 100}).height);
    return 10 + height + 10 + title + kLineInset + news1IconHeight(replyNumImageView_) + kLineInset + 0.5;
}

void XQNews1TableViewCell::fillNewsForHeight(const ATNewsModel& news)
{
    XQNewsBaseCell::fillNews(news);
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setPreferredMaxLayoutWidth(screenWidth() - 20);
}

void XQNews1TableViewCell::fillNews(const ATNewsModel& news)
{
    XQNewsBaseCell::fillNews(news);
    titleLabel_->setNumberOfLines(1);
    const std::shared_ptr<kit::ImageView> views[] = {focusImageView_, focusImageView1_, focusImageView2_};
    // With two images, the third view gets no address and shows the placeholder.
    for (size_t i = 0; i < 3; ++i)
        loadPicture(views[i], getImages(news.images, i, {width, height}), {width, height});
}
