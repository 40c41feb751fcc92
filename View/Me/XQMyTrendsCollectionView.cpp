/*
 * Shows one trend as a grid square, and a loading cell for the grid's end. The trend cell stacks a
 * picture view and a text view over the same area, and fillModel picks the one to show. Both cells
 * build their views in setup, which must run before a fill.
 */
#include "View/Me/XQMyTrendsCollectionView.h"

#include "Util/VexorConstants.h"
#include "View/Base/XQClockInTextView.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "kit/ui/ImageView.h"
#include "ui/XQFooterView.h"

namespace {

constexpr kit::Color kThumbnailPlaceholderColor = kit::Color::fromRGB255(235, 235, 240);

} // namespace

std::shared_ptr<XQMyTrendsCollectionView> XQMyTrendsCollectionView::create(const kit::Rect& frame)
{
    return kit::create<XQMyTrendsCollectionView>(frame);
}

XQMyTrendsCollectionView::XQMyTrendsCollectionView(const kit::Rect& frame)
    : kit::CollectionViewCell(kReuseIdentifier, frame)
{
}

void XQMyTrendsCollectionView::setup()
{
    kit::CollectionViewCell::setup();
    // Both views take this size at setup, and fillModel later uses the picture view's bounds to
    // request images.
    kit::Rect square{0, 0, frame().width(), frame().height()};
    imageView_ = kit::ImageView::create(square);
    imageView_->setClipsToBounds(true);
    imageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    contentView()->addSubview(imageView_);
    clockInView_ = XQClockInTextView::initWithSmall(false);
    clockInView_->setFrame(square);
    clockInView_->setHidden(true);
    contentView()->addSubview(clockInView_);
}

void XQMyTrendsCollectionView::fillModel(const ATTrendModel& trend)
{
    // Undoes what an earlier clock-in fill may have left: a reused cell would otherwise keep its
    // picture hidden.
    clockInView_->setHidden(true);
    imageView_->setHidden(false);
    kit::Size size = imageView_->bounds().size;
    auto placeholder = KQUtil::createImageWithColor(kThumbnailPlaceholderColor, {1, 1});
    // The order matters: a video shows its cover even if it is also a clock-in. A clock-in with
    // three pictures skips the text branch and shows the first of them.
    if (trend.type == 1) {
        KQUtil::loadImage(imageView_, KQUtil::videoCoverUrl(trend.videoUrl, size), placeholder);
    } else if (trend.isClockIn == 1 && trend.images.empty()) {
        clockInView_->setHidden(false);
        clockInView_->fillPosts(trend);
        imageView_->setHidden(true);
    } else if (!trend.images.empty()) {
        KQUtil::loadImage(imageView_, KQUtil::matchUrl(trend.images.front().url, size), placeholder);
    } else {
        // Nothing to show: the placeholder, never the picture of the trend this cell showed before.
        KQUtil::loadImage(imageView_, "", placeholder);
    }
}

std::shared_ptr<XQMyInfoCollectionFooter> XQMyInfoCollectionFooter::create(const kit::Rect& frame)
{
    return kit::create<XQMyInfoCollectionFooter>(frame);
}

XQMyInfoCollectionFooter::XQMyInfoCollectionFooter(const kit::Rect& frame)
    : kit::CollectionViewCell(kReuseIdentifier, frame)
{
}

void XQMyInfoCollectionFooter::setup()
{
    kit::CollectionViewCell::setup();
    footerView_ = kit::create<XQFooterView>(kit::Rect{0, 0, kScreenSize().width, 30});
    // The animation starts with the cell and is not tied to any loading state here.
    footerView_->startAnimation();
    contentView()->addSubview(footerView_);
}
