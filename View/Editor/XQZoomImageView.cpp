/*
 * Shows a picture in a scroll view, keeps a black mask fitted around it and turns the scroll state
 * into reports and crops. setImage builds a fresh scroll view and image view, picks the zoom
 * limits and starting zoom, and stores that zoom in originScale_, the unit for later relative
 * scales. Scroll, zoom and layout callbacks then meet in scrollReport, which informs the delegate;
 * installing_ silences it while setImage is still changing values. cropImage reads the same zoom
 * and offset back to find the visible part. Tag labels are placed directly in the zoom view,
 * beneath the mask, and do not scroll with the picture.
 */
#include "View/Editor/XQZoomImageView.h"

#include <algorithm>
#include <cmath>

#include "core/KQUtilImageProcessing.h"
#include "core/XQTagImageModel.h"
#include "kit/graphics/Path.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ShapeLayer.h"

namespace {

// Pictures larger than the screen width less this many points start centred while editing.
constexpr double kCentringMargin = 20;

// An unchecked cast: the weak pointer must come from an XQZoomImageView. It gives null once the
// view is gone, which the tap closures test for.
std::shared_ptr<XQZoomImageView> zoomViewOf(const std::weak_ptr<kit::View>& weak)
{
    return std::static_pointer_cast<XQZoomImageView>(weak.lock());
}

} // namespace

// --- Inner parts -------------------------------------------------------------------------------------

std::shared_ptr<XQInnerScrollView> XQInnerScrollView::create(const kit::Rect& frame)
{
    return kit::create<XQInnerScrollView>(frame);
}

// The scroll view's own layout runs first, so the delegate centres the picture on finished
// geometry.
void XQInnerScrollView::layoutSubviews()
{
    kit::ScrollView::layoutSubviews();
    if (auto inner = innerDelegate.lock())
        inner->scrollViewLayoutSubviews();
}

std::shared_ptr<XQZoomImageMaskView> XQZoomImageMaskView::create(const kit::Rect& frame)
{
    return kit::create<XQZoomImageMaskView>(frame);
}

// Under the even-odd rule a point inside both rectangles counts twice and is left unfilled, which
// cuts the hole. With a 300 x 300 cover and a hollow of {0, 50, 300, 200}, black remains in the
// top and bottom 50 points. The outer rectangle is the frame given at construction, so it does not
// follow later resizing.
void XQZoomImageMaskView::adjustHollowFrame(const kit::Rect& hollow)
{
    hollow_ = hollow;
    kit::Path path;
    path.addRect(bigFrame_);
    path.addRect(hollow);
    auto shape = kit::ShapeLayer::create();
    shape->setFrame(bounds());
    shape->setFillRule(kit::FillRule::evenOdd);
    shape->setFillColor(kit::Color::blackColor());
    shape->setPath(path);
    layer().setMask(shape);
}

// A hit on the cover itself becomes null, so the search goes on to the views below; hits on its
// subviews are kept.
std::shared_ptr<kit::View> XQZoomImageMaskView::hitTest(kit::Point point, const kit::Event* event)
{
    auto hit = kit::View::hitTest(point, event);
    return hit.get() == this ? nullptr : hit;
}

std::shared_ptr<XQZoomImageStickerLayerView> XQZoomImageStickerLayerView::create(const kit::Rect& frame)
{
    return kit::create<XQZoomImageStickerLayerView>(frame);
}

// Empty parts of the layer give null, which lets scrolling and pinching reach the picture between
// the stickers.
std::shared_ptr<kit::View> XQZoomImageStickerLayerView::hitTest(kit::Point point, const kit::Event* event)
{
    auto hit = kit::View::hitTest(point, event);
    return hit.get() == this ? nullptr : hit;
}

// --- Zoom view ---------------------------------------------------------------------------------------

std::shared_ptr<XQZoomImageView> XQZoomImageView::create(const kit::Rect& frame)
{
    return kit::create<XQZoomImageView>(frame);
}

// Both tap recognisers are only created here; neither responds until setTapGestureActive attaches
// one. The sticker layer is added before the mask so that the mask lies above it.
void XQZoomImageView::setup()
{
    kit::View::setup();
    std::weak_ptr<kit::View> weak = weak_from_this();
    gesture_ = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer& recogniser) {
        if (auto self = zoomViewOf(weak))
            self->taped(recogniser.locationInView(self.get()));
    });
    gestureForStickerResignFirstResponse_ = std::make_shared<kit::TapGestureRecognizer>(
        [weak](kit::GestureRecognizer&) {
            if (auto self = zoomViewOf(weak))
                self->tapedForStickers();
        });
    addSubview(stickerLayerView());
    addSubview(maskView());
}

// Built on first use and returned unchanged until setImage discards it. It takes a shared pointer
// to this view for its delegates, so it cannot be called from the constructor. The new scroll view
// is not yet a subview here; setImage inserts it.
std::shared_ptr<XQInnerScrollView> XQZoomImageView::scrollView()
{
    if (scrollView_)
        return scrollView_;
    scrollView_ = XQInnerScrollView::create(bounds());
    scrollView_->setMaximumZoomScale(kMaximumZoom);
    scrollView_->setMinimumZoomScale(1.0);
    auto self = kit::sharedFrom(this);
    scrollView_->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self));
    scrollView_->innerDelegate = std::static_pointer_cast<XQInnerScrollViewDelegate>(self);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setBounces(false);
    scrollView_->setBouncesZoom(false);
    scrollView_->addSubview(imageView());
    return scrollView_;
}

// Starts at the size of the view's frame; setImage replaces this with the picture's own size, so
// that zoom 1 means one point per picture point.
std::shared_ptr<kit::ImageView> XQZoomImageView::imageView()
{
    if (imageView_)
        return imageView_;
    kit::Size size = frame().size;
    imageView_ = kit::ImageView::create({0, 0, size.width, size.height});
    imageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    imageView_->setClipsToBounds(false);
    return imageView_;
}

std::shared_ptr<XQZoomImageMaskView> XQZoomImageView::maskView()
{
    if (maskView_)
        return maskView_;
    kit::Size size = frame().size;
    maskView_ = XQZoomImageMaskView::create({0, 0, size.width, size.height});
    maskView_->setBackgroundColor(kit::Color::blackColor());
    return maskView_;
}

std::shared_ptr<XQZoomImageStickerLayerView> XQZoomImageView::stickerLayerView()
{
    if (stickerLayerView_)
        return stickerLayerView_;
    kit::Size size = frame().size;
    stickerLayerView_ = XQZoomImageStickerLayerView::create({0, 0, size.width, size.height});
    stickerLayerView_->setBackgroundColor(kit::Color::clearColor());
    // Several fingers reach the overlays (pinch and rotation); kit views take every touch.
    return stickerLayerView_;
}

kit::ImagePtr XQZoomImageView::image() const
{
    // Reads the member rather than calling imageView(), so asking for the picture never creates a
    // view; without one the result is null.
    return imageView_ ? imageView_->image() : nullptr;
}

void XQZoomImageView::setImage(kit::ImagePtr picture, bool isEditing)
{
    // A null picture leaves the present one installed and sends no report.
    if (!picture)
        return;
    // The steps below can trigger scroll callbacks while originScale_ still belongs to the
    // previous picture, so reports are held back until all values agree.
    installing_ = true;
    kit::Size size = picture->size();
    // The old image view may carry a zoom transform, so a new one is made. This must come before
    // scrollView() is called, because that adds whatever imageView() returns.
    if (imageView_) {
        imageView_->removeFromSuperview();
        imageView_.reset();
    }
    imageView()->setImage(picture);
    imageView_->setFrame({0, 0, size.width, size.height});
    if (scrollView_) {
        scrollView_->removeFromSuperview();
        scrollView_.reset();
    }
    insertSubview(scrollView(), 0);
    scrollView_->setContentSize(size);

    kit::Size area = bounds().size;
    // A 600 x 400 picture in a 300 x 300 area has ratios 0.5 and 0.75: fit is 0.5 and shows it
    // whole, fill is 0.75 and leaves no gap. A picture with an empty side gets 1 and avoids a
    // division by zero.
    double fit = size.width > 0 && size.height > 0 ? std::min(area.width / size.width, area.height / size.height) : 1;
    double fill = size.width > 0 && size.height > 0 ? std::max(area.width / size.width, area.height / size.height) : 1;
    // With normalScale the user cannot zoom out far enough to uncover the area; otherwise zooming
    // out stops when the whole picture is visible.
    double minimum = normalScale ? fill : fit;
    scrollView_->setMinimumZoomScale(minimum);
    // A picture smaller than the area must still be able to fill it.
    scrollView_->setMaximumZoomScale(std::max(kMaximumZoom, minimum));
    double zoom = viewerMode ? fit : fill;
    scrollView_->setZoomScale(zoom);
    kit::Point offset{0, 0};
    originScale_ = zoom;
    lastScale_ = zoom;
    double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    // Both sides must pass the limit. On a screen 375 wide it is 355, so the 600 x 400 picture
    // qualifies: at zoom 0.75 it measures 450 x 300, and in a 300 x 300 frame the offset is (75,
    // 0). Other pictures start at their top-left corner.
    if (isEditing && size.width > screenWidth - kCentringMargin && size.height > screenWidth - kCentringMargin) {
        kit::Size shown = frame().size;
        offset = {(size.width * zoom - shown.width) / 2, (size.height * zoom - shown.height) / 2};
    }
    scrollView_->setContentOffset(offset);
    // Must be cleared before the scrollReport call below, which would otherwise return without
    // telling anyone.
    installing_ = false;
    if (auto owner = delegate.lock())
        owner->zoomImageViewInitFrame(offset, zoom, tag() - 1);
    scrollReport();
    // The mask is raised last so that it ends up above the stickers.
    bringSubviewToFront(stickerLayerView());
    bringSubviewToFront(maskView());
}

void XQZoomImageView::setScale(double scale)
{
    // Relative to the zoom chosen at installation: with an originScale_ of 0.75, a scale of 1.2
    // sets 0.9, and 1 restores the starting zoom.
    scrollView()->setZoomScale(originScale_ * scale);
}

kit::ImagePtr XQZoomImageView::cropImage()
{
    auto picture = image();
    if (!picture || !scrollView_)
        return nullptr;
    double zoom = scrollView_->zoomScale();
    kit::Point offset = scrollView_->contentOffset();
    kit::Size area = bounds().size;
    // Offset and area are in zoomed points, so dividing by the zoom gives picture coordinates.
    // Offset (75, 0) at zoom 0.75 in a 300 x 300 area gives {100, 0, 400, 400}.
    return KQUtil::cropImage(picture, {offset.x / zoom, offset.y / zoom, area.width / zoom, area.height / zoom});
}

void XQZoomImageView::setTapGestureActive(bool active)
{
    tapGestureActive_ = active;
    // Both are removed first, so after any call exactly one is attached, even when the same value
    // is passed twice.
    removeGestureRecognizer(gesture_);
    removeGestureRecognizer(gestureForStickerResignFirstResponse_);
    addGestureRecognizer(active ? gesture_ : gestureForStickerResignFirstResponse_);
}

void XQZoomImageView::taped(kit::Point point)
{
    if (auto owner = delegate.lock())
        owner->zoomImageViewTapedAtPos(point);
}

void XQZoomImageView::tapedForStickers()
{
    if (auto owner = delegate.lock())
        owner->zoomImageViewTapedForStickerResginFirstResponse();
}

// --- Tags --------------------------------------------------------------------------------------------

std::shared_ptr<XQTagLabel> XQZoomImageView::createTagLabel(const std::string& name, int32_t tagId,
                                                            std::weak_ptr<XQTagLabelDelegate> labelDelegate)
{
    auto label = XQTagLabel::initWithType(0);
    label->setTagId(tagId);
    label->setDelegate(std::move(labelDelegate));
    // Below the mask, so the black cover hides the parts of a label that lie outside the picture's
    // hollow.
    insertSubviewBelowSubview(label, maskView());
    label->setText(name);
    label->setClipsToBounds(false);
    return label;
}

std::shared_ptr<XQTagLabel> XQZoomImageView::addTag(const std::string& name, int32_t tagId,
                                                    std::weak_ptr<XQTagLabelDelegate> labelDelegate)
{
    // tagLabel_ remembers the label added last; earlier ones stay on as subviews.
    tagLabel_ = createTagLabel(name, tagId, labelDelegate);
    if (auto owner = labelDelegate.lock())
        owner->updateTagLocation(*tagLabel_);
    return tagLabel_;
}

std::shared_ptr<XQTagLabel> XQZoomImageView::addTag(const std::string& name, int32_t tagId, kit::Point point,
                                                    std::weak_ptr<XQTagLabelDelegate> labelDelegate)
{
    tagLabel_ = createTagLabel(name, tagId, labelDelegate);
    kit::Rect f = tagLabel_->frame();
    // Moved before the report, so the delegate sees the label at its final place; the size is
    // kept.
    tagLabel_->setFrame({point.x, point.y, f.size.width, f.size.height});
    if (auto owner = labelDelegate.lock())
        owner->updateTagLocation(*tagLabel_);
    return tagLabel_;
}

void XQZoomImageView::addTag(const XQTagImageModel& record, std::weak_ptr<XQTagLabelDelegate> labelDelegate)
{
    kit::Size area = frame().size;
    for (const auto& tag : record.tagModelArray) {
        tagLabel_ = createTagLabel(tag.tagName, tag.tagId, labelDelegate);
        // Any stored direction other than 1 is treated as side 0.
        uint32_t side = tag.direction == 1 ? 1 : 0;
        tagLabel_->tagLabelRotate(side);
        kit::Rect f = tagLabel_->frame();
        // Stored positions are fractions of the view: x = 0.5 in a width of 400 is 200. On side 1
        // the label's right edge lies kDotGap left of that point, on side 0 its left edge lies
        // kDotGap right of it.
        double x = side == 1 ? tag.x * area.width - f.size.width - XQTagLabel::kDotGap
                             : tag.x * area.width + XQTagLabel::kDotGap;
        tagLabel_->setFrame({x, tag.y * area.height - XQTagLabel::kDotGap, f.size.width, f.size.height});
    }
}

void XQZoomImageView::deleteWithTagId(int32_t tagId)
{
    // The cast skips the scroll view, sticker layer and mask. Only the first label with the id
    // goes, and the loop ends at once because the removal changes the list of subviews. An unknown
    // id does nothing.
    for (const auto& view : subviews()) {
        auto label = std::dynamic_pointer_cast<XQTagLabel>(view);
        if (label && label->tagId() == tagId) {
            label->removeFromSuperview();
            return;
        }
    }
}

// --- Scrolling ---------------------------------------------------------------------------------------

std::shared_ptr<kit::View> XQZoomImageView::viewForZoomingInScrollView(kit::ScrollView&)
{
    return imageView_;
}

void XQZoomImageView::scrollReport()
{
    if (!scrollView_ || installing_)
        return;
    auto owner = delegate.lock();
    // Stickers are released before the new position is reported.
    if (owner)
        owner->zoomImageViewTapedForStickerResginFirstResponse();
    double zoom = scrollView_->zoomScale();
    if (owner) {
        kit::Point offset = scrollView_->contentOffset();
        kit::Size frameSize = scrollView_->frame().size;
        kit::Size pictureSize = image() ? image()->size() : kit::Size{};
        // An offset of 75 in a frame 300 wide is reported as 0.25, and a zoom of 0.9 over a
        // starting 0.75 as 1.2. Zero sizes give 0 and a zero starting scale gives 1 instead of a
        // division by zero.
        owner->zoomImageViewDidZoom({frameSize.width > 0 ? offset.x / frameSize.width : 0,
                                     frameSize.height > 0 ? offset.y / frameSize.height : 0},
                                    originScale_ > 0 ? zoom / originScale_ : 1, pictureSize, *this);
    }
    lastScale_ = zoom;
}

void XQZoomImageView::scrollViewDidScroll(kit::ScrollView&)
{
    scrollReport();
}

void XQZoomImageView::scrollViewDidZoom(kit::ScrollView&)
{
    scrollReport();
}

void XQZoomImageView::scrollViewLayoutSubviews()
{
    if (!imageView_ || !scrollView_)
        return;
    kit::Size area = bounds().size;
    kit::Rect f = imageView_->frame();
    // A 600 x 400 picture at zoom 0.5 is 300 x 200; in a 300 x 300 area x is 0 and y is 50. A side
    // that fills the area starts at 0 and is left to scrolling.
    double x = f.size.width < area.width ? std::floor((area.width - f.size.width) / 2) : 0;
    double y = f.size.height < area.height ? std::floor((area.height - f.size.height) / 2) : 0;
    kit::Rect centred{x, y, f.size.width, f.size.height};
    // The hollow is set from the target rectangle, so it is right even though the picture is moved
    // only afterwards, and only if it is not there already.
    maskView()->adjustHollowFrame(centred);
    scrollReport();
    // Moved by its centre: the frame of a zoomed (transformed) view is only its bounding box.
    if (f != centred)
        imageView_->setCenter({x + f.size.width / 2, y + f.size.height / 2});
}
