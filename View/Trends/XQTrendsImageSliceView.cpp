/*
 * Places up to six pictures in a mosaic and fills it from remote urls or local images. One layout
 * function serves both measuring, which passes no frame buffer, and placing, which writes into the
 * view's frame array, so heights and frames come from the same arithmetic. Both fills go through
 * prepareFill first, because they read the frames and pool views it leaves ready. Image views stay
 * in the pool between fills, so whatever a fill may change on them has to be set again by the
 * next.
 */
#include "View/Trends/XQTrendsImageSliceView.h"

#include <algorithm>
#include <cmath>

#include "Util/VexorConstants.h"
#include "api/trend/ATTrendModel.h"
#include "core/KQUtilImages.h"
#include "core/XQTagImageModel.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "core/XQTheme.h"

namespace {

// The shape of `total` pictures on a grid `w` wide with gaps `g`; writes frames 0 to total-1.
// Answers the unrounded height, or a negative value for a count without a shape.
double sliceLayout(size_t total, kit::Size first, double w, double g, kit::Rect* frames)
{
    // With w = 320 and g = 2: s = 159, t = 316 / 3 = 105.33 and b = 212.67. So s + g + s, three t
    // with two gaps, and b + g + t each come to exactly w.
    const double s = (w - g) / 2;
    const double t = (w - 2 * g) / 3;
    const double b = 2 * t + g;
    auto put = [frames](size_t i, double x, double y, double fw, double fh) {
        if (frames)
            frames[i] = {x, y, fw, fh};
    };
    switch (total) {
    case 1: {
        // A 400 x 200 picture on w = 320 gets 320 * 200 / 400 = 160. A size of 0 x 0 is not wide,
        // so it takes the square and never reaches the division.
        bool wide = first.height < first.width && first.width > 0;
        double h = wide ? w * first.height / first.width : w;
        put(0, 0, 0, w, h);
        return h;
    }
    case 2:
        put(0, 0, 0, s, s);
        put(1, s + g, 0, s, s);
        return s;
    case 3:
        // The tall cell ends level with the stacked pair, since s + g + s is w.
        put(0, 0, 0, s, w);
        put(1, s + g, 0, s, s);
        put(2, s + g, s + g, s, s);
        return w;
    case 4:
        put(0, 0, 0, s, s);
        put(1, s + g, 0, s, s);
        put(2, 0, s + g, s, s);
        put(3, s + g, s + g, s, s);
        return w;
    case 5:
        put(0, 0, 0, s, s);
        put(1, s + g, 0, s, s);
        put(2, 0, s + g, t, t);
        put(3, t + g, s + g, t, t);
        put(4, 2 * t + 2 * g, s + g, t, t);
        // For w = 320 and g = 2 this is 159 + 2 + 105.33 = 266.33, which the height methods round
        // up to 267.
        return s + g + t;
    case 6:
        put(0, 0, 0, b, b);
        put(1, b + g, 0, t, t);
        put(2, b + g, t + g, t, t);
        put(3, 0, b + g, t, t);
        put(4, t + g, b + g, t, t);
        put(5, b + g, b + g, t, t);
        return w;
    // Nothing has been written by now, so earlier frames survive; the height methods turn the -1
    // into 0.
    default: return -1;
    }
}

} // namespace

std::shared_ptr<XQTrendsImageSliceView> XQTrendsImageSliceView::init()
{
    return kit::create<XQTrendsImageSliceView>();
}

XQTrendsImageSliceView::XQTrendsImageSliceView() : kit::View(kit::Rect{}) {}

void XQTrendsImageSliceView::setup()
{
    kit::View::setup();
    setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    // Read once: frames and heights keep using this width whatever frame the view is given later.
    containerWidth_ = kit::Screen::mainScreen().bounds().size.width;
}

double XQTrendsImageSliceView::heightFor(size_t total, kit::Size firstImageSize, double width)
{
    // The gap of 2 repeats the initial interMargin_. A row measured here fits a real grid only
    // while the two agree and `width` equals its container width.
    double h = sliceLayout(total, firstImageSize, width, 2, nullptr);
    return h < 0 ? 0 : std::ceil(h);
}

double XQTrendsImageSliceView::heightAccordingToTotal(size_t total, kit::Size firstImageSize) const
{
    double h = sliceLayout(total, firstImageSize, containerWidth_, interMargin_, nullptr);
    return h < 0 ? 0 : std::ceil(h);
}

void XQTrendsImageSliceView::adjustFrameAccordingToTotal(size_t total, kit::Size firstImageSize)
{
    sliceLayout(total, firstImageSize, containerWidth_, interMargin_, frameArray_.data());
}

void XQTrendsImageSliceView::makePoolIfNeeded()
{
    while (imageViewArray_.size() < static_cast<size_t>(initialImageNum_))
        poolView(imageViewArray_.size());
}

std::shared_ptr<kit::ImageView> XQTrendsImageSliceView::poolView(size_t index)
{
    // Creates every view up to `index`, not just that one. The tag is the pool size before the
    // push, which is the new view's own index.
    while (imageViewArray_.size() <= index) {
        auto view = kit::ImageView::create();
        view->setContentMode(kit::ContentMode::scaleAspectFill);
        view->setBackgroundColor(kit::Color::whiteColor());
        view->setClipsToBounds(true);
        view->layer().setBorderWidth(0.5);
        view->layer().setBorderColor(XQTheme::pictureBorder);
        view->setTag(static_cast<int64_t>(imageViewArray_.size()));
        imageViewArray_.push_back(view);
    }
    return imageViewArray_[index];
}

size_t XQTrendsImageSliceView::prepareFill(size_t count, kit::Size firstImageSize)
{
    // Works on a copy, because each removal changes the view's own list of children.
    auto children = subviews();
    for (const auto& child : children)
        child->removeFromSuperview();
    makePoolIfNeeded();
    size_t shown = std::min(count, kMaxPictures);
    // The layout is reached through the virtual so a subclass that lays out differently places the
    // fills too. A longer list is laid out as its first six.
    adjustFrameAccordingToTotal(shown, firstImageSize);
    for (size_t i = 0; i < shown; ++i) {
        auto view = poolView(i);
        addSubview(view);
        view->setFrame(frameArray_[i]);
        // View 0 is reused, so the mode is set in both directions: without the second case it
        // would stay aspect fit after a single-picture fill.
        if (i == 0)
            view->setContentMode(count == 1 ? kit::ContentMode::scaleAspectFit : kit::ContentMode::scaleAspectFill);
    }
    return shown;
}

void XQTrendsImageSliceView::updateImage(const ATTrendModel& trend)
{
    // Only the ratio counts, and only for a single picture: a lone local entry without an image is
    // laid out as a square.
    kit::Size first{100, 100};
    if (!trend.images.empty())
        first = {static_cast<double>(trend.images.front().width), static_cast<double>(trend.images.front().height)};
    size_t shown = prepareFill(trend.images.size(), first);
    for (size_t i = 0; i < shown; ++i) {
        auto view = imageViewArray_[i];
        const std::string& url = trend.images[i].url;
        KQUtil::ImageLoadOptions options;
        options.defaultImage = kPlaceholderImage();
        options.scaleSize = frameArray_[i].size;
        options.round = false;
        options.placeHolderContentMode = 2;
        KQUtil::loadImage(view, url.empty() ? std::string() : KQUtil::matchUrl(url, frameArray_[i].size, false, true),
                          options);
    }
}

void XQTrendsImageSliceView::updateImages(const std::vector<XQTagImageModel>& images)
{
    kit::Size first{100, 100};
    if (!images.empty() && images.front().image)
        first = images.front().image->size();
    size_t shown = prepareFill(images.size(), first);
    // A missing image is assigned too, so a reused view does not keep the picture of an earlier
    // fill.
    for (size_t i = 0; i < shown; ++i)
        imageViewArray_[i]->setImage(images[i].image);
}

std::shared_ptr<kit::Image> XQTrendsImageSliceView::coverImage()
{
    // Makes front() valid even before the first fill.
    makePoolIfNeeded();
    auto image = imageViewArray_.front()->image();
    return image ? image : kit::Image::blank(1, 1);
}
