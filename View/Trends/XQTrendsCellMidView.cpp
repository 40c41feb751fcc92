/*
 * Shows the media of one trend, as a picture slice, a picture detail view or a video player,
 * according to the style given at creation. setup adds at most one of these views and fixes its
 * margin and width. After that, updateUrl feeds it content, updateHeight recomputes its height,
 * and layoutSubviews turns the stored margin, width and height into its frame. widthFor and
 * heightFor give sizes from a style without needing an instance, and the instance methods reuse
 * them. Taps on tags go out through a weakly held delegate.
 */
#include "View/Trends/XQTrendsCellMidView.h"

#include <algorithm>

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Trends/XQTrendsImageSliceView.h"
#include "View/Trends/XQVideoPlayerView.h"
#include "api/trend/ATTrendModel.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

std::shared_ptr<XQTrendsCellMidView> XQTrendsCellMidView::initWithStyle(XQTrendsCellType style)
{
    return kit::create<XQTrendsCellMidView>(style);
}

XQTrendsCellMidView::XQTrendsCellMidView(XQTrendsCellType style) : kit::View(kit::Rect{}), type_(style) {}

// Styles 0 and 2 share the follow-feed width, and so does a value outside 0 to 3.
double XQTrendsCellMidView::widthFor(XQTrendsCellType style)
{
    auto& margins = kMarginManager();
    switch (style) {
    case 1: return margins.detailTrendsWidth;
    case 3: return margins.detailVideoWidth;
    default: return margins.followTrendsWidth;
    }
}

void XQTrendsCellMidView::setup()
{
    kit::View::setup();
    // The screen width is a starting value: the four known styles replace it below, and an unknown
    // style returns early and keeps it.
    width_ = kit::Screen::mainScreen().bounds().size.width;
    setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    auto& margins = kMarginManager();
    switch (type_) {
    case 0:
        addSubview(imageSliceView());
        margin_ = margins.followTrendsMargin;
        break;
    case 1:
        addSubview(imageDetailView());
        imageDetailView_->setDelegate(kit::sharedFrom(this));
        margin_ = margins.detailTrendsMargin;
        break;
    case 2:
        addSubview(videoPlayerView());
        margin_ = margins.followTrendsMargin;
        break;
    case 3:
        addSubview(videoPlayerView());
        margin_ = margins.detailVideoMargin;
        break;
    default: return; // no content view
    }
    width_ = widthFor(type_);
    // The content starts as a square. updateHeight changes this for the picture styles, while
    // video keeps it.
    contentHeight_ = width_;
}

// Like the two getters after it, creates its view on the first call and returns the same one
// afterwards, so setup can use the field directly right after calling it.
const std::shared_ptr<XQTrendsImageView>& XQTrendsCellMidView::imageDetailView()
{
    if (!imageDetailView_) {
        imageDetailView_ = XQTrendsImageView::init();
        imageDetailView_->contentScrollView()->setUserInteractionEnabled(true);
    }
    return imageDetailView_;
}

const std::shared_ptr<XQTrendsImageSliceView>& XQTrendsCellMidView::imageSliceView()
{
    if (!imageSliceView_)
        imageSliceView_ = XQTrendsImageSliceView::init();
    return imageSliceView_;
}

const std::shared_ptr<XQVideoPlayerView>& XQTrendsCellMidView::videoPlayerView()
{
    if (!videoPlayerView_) {
        videoPlayerView_ = XQVideoPlayerView::init();
        if (type_ == 2)
            videoPlayerView_->setFormType(XQformType::trendsHome);
    }
    return videoPlayerView_;
}

// Reads the fields rather than the creating getters, so a layout pass never builds a view; the
// result is null until setup has run.
std::shared_ptr<kit::View> XQTrendsCellMidView::contentView() const
{
    switch (type_) {
    case 0: return imageSliceView_;
    case 1: return imageDetailView_;
    case 2:
    case 3: return videoPlayerView_;
    default: return nullptr;
    }
}

void XQTrendsCellMidView::layoutSubviews()
{
    kit::View::layoutSubviews();
    if (auto content = contentView())
        content->setFrame({margin_, 0, width_, contentHeight_});
}

void XQTrendsCellMidView::updateUrl(const std::shared_ptr<ATTrendModel>& trend)
{
    // Stored before the null check, so a null trend clears the model but leaves the displayed
    // content alone.
    model_ = trend;
    if (!trend)
        return;
    switch (type_) {
    case 1: {
        std::vector<std::string> urls;
        for (const auto& image : trend->images)
            urls.push_back(image.url);
        imageDetailView()->updateImageUrlArray(urls, trend);
        break;
    }
    case 0: imageSliceView()->updateImage(*trend); break;
    case 2:
    case 3:
        if (trend->videoUrl.empty())
            return; // the player keeps what it had
        videoPlayerView()->setVideoUrl(trend->videoUrl);
        break;
    default: break;
    }
}

// Pass widthFor(style) as the width to get the size that the detail view will take in
// updateHeight.
double XQTrendsCellMidView::heightFor(const ATTrendModel& trend, XQTrendsCellType style, double width)
{
    if (style == 1) {
        size_t n = trend.images.size();
        // Two or more pictures add a gap of 5 and a strip one sixth of the width less 25: a width
        // of 325 gives 325 + 5 + 50 = 380.
        if (n >= 2)
            return width + 5 + (width - 25) / 6;
        if (n == 1) {
            const auto& first = trend.images.front();
            // Only a single landscape picture shrinks the height: 400 x 300 at width 320 gives
            // 240. Square, tall or missing pictures get a full square.
            if (first.height < first.width && first.width != 0)
                return width * first.height / first.width;
        }
        return width;
    }
    if (style == 0) {
        // The 100 x 100 size stands in when there are no pictures. updateHeight repeats this
        // fallback and the picture cap, so change both together.
        kit::Size first{100, 100};
        if (!trend.images.empty())
            first = {static_cast<double>(trend.images.front().width), static_cast<double>(trend.images.front().height)};
        return XQTrendsImageSliceView::heightFor(std::min(trend.images.size(), XQTrendsImageSliceView::kMaxPictures),
                                                 first, width);
    }
    return width;
}

void XQTrendsCellMidView::updateHeight(const ATTrendModel& trend)
{
    if (type_ == 0) {
        kit::Size first{100, 100};
        if (!trend.images.empty())
            first = {static_cast<double>(trend.images.front().width), static_cast<double>(trend.images.front().height)};
        // A longer list shows its first six pictures, in the six-picture shape.
        contentHeight_ = imageSliceView()->heightAccordingToTotal(
            std::min(trend.images.size(), XQTrendsImageSliceView::kMaxPictures), first);
    } else if (type_ == 1) {
        contentHeight_ = heightFor(trend, 1, width_);
    } else {
        return; // the video stays a square
    }
    setNeedsLayout();
}

void XQTrendsCellMidView::endDisplay()
{
    // Picture styles are skipped, which also keeps the getter from creating a player they don't
    // use.
    if (type_ == 2 || type_ == 3)
        videoPlayerView()->reset();
}

std::shared_ptr<kit::Image> XQTrendsCellMidView::coverImage()
{
    switch (type_) {
    case 1: return imageDetailView()->coverImage();
    case 0: return imageSliceView()->coverImage();
    case 2:
    case 3: return videoPlayerView()->coverImage();
    default: return nullptr;
    }
}

std::vector<std::shared_ptr<kit::Image>> XQTrendsCellMidView::sharedImageArray()
{
    return imageDetailView()->getBigTagImageArray();
}

void XQTrendsCellMidView::tagsTaped(const ATTagModel& tag)
{
    // The tap is dropped if the owner has already gone.
    if (auto owner = delegate_.lock())
        owner->trendsCellMidViewTagsTaped(tag);
}
