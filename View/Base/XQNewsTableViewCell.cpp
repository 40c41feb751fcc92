/*
 * Lays out a news row with the picture on the left, the title beside it and, level with the
 * picture's bottom, either the counters or the time. initWithGoodsReuseId selects the time, while
 * a cell from initWithStyle starts with the counters. The row height is fixed and does not depend
 * on the title.
 */
#include "View/Base/XQNewsTableViewCell.h"

#include <cmath>

#include "Util/XQMarginManager.h"
#include "core/KQUtilImages.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQNewsTableViewCell> XQNewsTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                                                        std::string reuseIdentifier)
{
    return kit::create<XQNewsTableViewCell>(style, std::move(reuseIdentifier));
}

std::shared_ptr<XQNewsTableViewCell> XQNewsTableViewCell::initWithGoodsReuseId(std::string reuseIdentifier)
{
    auto cell = kit::create<XQNewsTableViewCell>(kit::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier));
    // Needs a finished cell, because fromTime_ is created in setup.
    cell->setupConstraintsForGoods();
    return cell;
}

XQNewsTableViewCell::XQNewsTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQNewsBaseCell(style, std::move(reuseIdentifier))
{}

double XQNewsTableViewCell::rowHeight(const ATNewsModel&, double)
{
    // The 23 is 10 above the picture, 12.5 down to the separator and 0.5 for the separator itself.
    return XQMarginManager::sharedInstance().newsNormalHeight + 23;
}

void XQNewsTableViewCell::setupConstraintsForGoods()
{
    goodsLayout_ = true;
    fromTime_->setHidden(false);
    setNeedsLayout();
}

void XQNewsTableViewCell::layoutSubviews()
{
    XQNewsBaseCell::layoutSubviews();
    kit::Size content = contentView()->bounds().size;
    double margin = XQMarginManager::sharedInstance().newsImageMargin;
    focusImageView_->setFrame({margin, 10, width, height});
    double titleX = focusImageView_->frame().maxX() + 9;
    // With the picture's right edge at 110 and a content width of 320, the title starts at 119 and
    // gets 186.
    double titleWidth = std::max(0.0, content.width - 15 - titleX);
    kit::Size title = titleLabel_->sizeThatFits({titleWidth, 1000});
    titleLabel_->setFrame({titleX, 10 - 2, titleWidth, std::ceil(title.height)});
    double bottom = focusImageView_->frame().maxY();
    if (goodsLayout_) {
        kit::Size time = fromTime_->sizeThatFits({200, 40});
        fromTime_->setFrame({content.width - 15 - std::ceil(time.width), bottom - std::ceil(time.height),
                             std::ceil(time.width), std::ceil(time.height)});
    } else {
        kit::Size icon = readNumImageView_->image() ? readNumImageView_->image()->size() : kit::Size{12, 12};
        // placeCounters takes a top, so a picture bottom of 90 and an icon 12 high give 78.
        placeCounters(bottom - icon.height);
    }
    placeLine(bottom);
}

void XQNewsTableViewCell::fillNews(const ATNewsModel& news)
{
    XQNewsBaseCell::fillNews(news);
    std::optional<std::string> url;
    // The cover wins over the image list; with neither, loadPicture shows the placeholder.
    if (!news.cover.empty())
        url = KQUtil::matchUrl(news.cover, {width, height});
    else
        url = getImages(news.images, 0, {width, height});
    loadPicture(focusImageView_, url, {width, height});
}
