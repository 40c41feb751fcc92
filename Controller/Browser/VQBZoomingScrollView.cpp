/*
 * Shows one picture of the photo browser as a zoomable page, with tag labels over it and a
 * progress ring until it is drawn. setPhoto stores the photo, and displayImage draws it once there
 * is a picture: scale back to 1, frame at the picture's own size, then zoom limits, tags and a
 * layout pass. Zooming only asks for layout; layoutSubviews centres the picture and moves the
 * tags. The browser is held weakly, so each use locks it and copes with its absence. Call
 * prepareForReuse before giving a used page another photo, because setPhoto resets neither the
 * ring nor the tags.
 */
#include "Controller/Browser/VQBZoomingScrollView.h"

#include <algorithm>
#include <cmath>

#include "Controller/Browser/VQBPhotoBrowser.h"
#include "Model/Browser/VQBPhoto.h"
#include "View/Browser/VQBCaptionView.h"
#include "View/Editor/XQTagLabel.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/CircularProgressView.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "kit/graphics/PhotoAlbum.h"
#include "kit/ui/Event.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"

namespace {

constexpr double kProgressSide = 40;
// A picture wider than its page by more than this is zoomed in.
constexpr double kZoomedInSlack = 2;

} // namespace

std::shared_ptr<VQBZoomingScrollView> VQBZoomingScrollView::initWithPhotoBrowser(
    const std::shared_ptr<VQBPhotoBrowser>& browser, int sizeFixed)
{
    return kit::create<VQBZoomingScrollView>(std::weak_ptr<VQBPhotoBrowser>(browser), sizeFixed);
}

VQBZoomingScrollView::VQBZoomingScrollView(std::weak_ptr<VQBPhotoBrowser> browser, int sizeFixed)
    : kit::ScrollView(kit::Rect{}), browser_(std::move(browser)), sizeFixed_(sizeFixed)
{}

void VQBZoomingScrollView::setup()
{
    kit::ScrollView::setup();
    auto self = kit::sharedFrom(this);
    setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self));
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setDecelerationRate(kit::ScrollView::decelerationRateFast);

    // Added first, so it lies behind the picture and the ring. Both of those refuse touches, which
    // leaves this view to receive the taps and the long press.
    tapView_ = VQBTapDetectingView::create();
    tapView_->setTapDelegate(std::static_pointer_cast<VQBTapDetectingViewDelegate>(self));
    tapView_->setBackgroundColor(kit::Color::blackColor());
    // The page owns tapView_, which owns the recognizer; a strong reference in the handler would
    // close a cycle and keep the page alive for good.
    std::weak_ptr<VQBZoomingScrollView> weakPage = self;
    auto press = std::make_shared<kit::LongPressGestureRecognizer>([weakPage](kit::GestureRecognizer& r) {
        if (r.state() != kit::GestureRecognizer::State::began)
            return;
        if (auto page = weakPage.lock())
            page->longPressBegan();
    });
    press->minimumPressDuration = 0.5;
    tapView_->addGestureRecognizer(press);
    addSubview(tapView_);

    photoImageView_ = kit::ImageView::create();
    photoImageView_->setContentMode(kit::ContentMode::center);
    photoImageView_->setBackgroundColor(kit::Color::blackColor());
    // Taps on the picture fall through to the tap-detecting background.
    photoImageView_->setUserInteractionEnabled(false);
    addSubview(photoImageView_);

    progressView_ = kit::CircularProgressView::create({0, 0, kProgressSide, kProgressSide});
    progressView_->setUserInteractionEnabled(false);
    if (auto browser = browser_.lock()) {
        if (browser->trackTintColor)
            progressView_->trackTintColor = *browser->trackTintColor;
        if (browser->progressTintColor)
            progressView_->progressTintColor = *browser->progressTintColor;
    }
    addSubview(progressView_);
}

void VQBZoomingScrollView::setPhoto(std::shared_ptr<VQBPhoto> photo)
{
    // The old picture goes first, so a photo that is still loading does not appear under its
    // predecessor's image. Such a photo is drawn by a later call of displayImage.
    photoImageView_->setImage(nullptr);
    photo_ = std::move(photo);
    auto browser = browser_.lock();
    if (photo_ && browser && !browser->imageForPhoto(photo_).empty())
        displayImage();
}

void VQBZoomingScrollView::prepareForReuse()
{
    // With no photo set, setProgress drops late reports for the previous one.
    photo_.reset();
    captionView_.reset();
    clearTags();
    model_.reset();
    photoImageView_->setImage(nullptr);
    // Has to be put back to 0 here, since setProgress only ever raises the value.
    progressView_->setProgress(0);
    progressView_->setHidden(false);
}

void VQBZoomingScrollView::displayImage()
{
    if (!photo_)
        return;
    const VQBPhotoContent& content = photo_->underlyingImage();
    // Uses the decoded image when there is one and otherwise decodes the GIF data. If neither
    // gives a picture, the page and its ring stay as they are.
    kit::ImagePtr picture = content.image;
    if (!picture && content.gifData)
        picture = kit::Image::decode(*content.gifData);
    if (!picture)
        return;
    // The scale returns to 1 before the frame is set, because the frame of a zoomed view is its
    // scaled bounding box and not the picture's own size.
    setMaximumZoomScale(1);
    setMinimumZoomScale(1);
    setZoomScale(1);
    setContentSize({0, 0});
    photoImageView_->setImage(picture);
    photoImageView_->setHidden(false);
    progressView_->setHidden(true);
    kit::Size size = picture->size();
    photoImageView_->setFrame({0, 0, size.width, size.height});
    setContentSize(size);
    setMaxMinZoomScalesForCurrentBounds();
    placeTags();
    setNeedsLayout();
}

void VQBZoomingScrollView::displayImageFailure()
{
    progressView_->setHidden(true);
}

void VQBZoomingScrollView::setProgress(float progress, const VQBPhoto& forPhoto)
{
    // Photos are compared by address, so a report for a photo this page no longer shows is
    // ignored. The ring never runs backwards: after 0.6, a report of 0.4 changes nothing.
    if (!photo_ || photo_.get() != &forPhoto)
        return;
    if (progress > progressView_->progress())
        progressView_->setProgress(progress);
}

double VQBZoomingScrollView::shownProgress() const
{
    return progressView_->progress();
}

bool VQBZoomingScrollView::isShowingProgress() const
{
    return !progressView_->isHidden();
}

// Works out the zoom limits from the picture and the page size and then shows the whole picture.
// It does nothing until both sizes are positive. layoutSubviews does not call it, so a change of
// page size needs a call of its own.
void VQBZoomingScrollView::setMaxMinZoomScalesForCurrentBounds()
{
    auto picture = photoImageView_->image();
    kit::Size bounds = this->bounds().size;
    if (!picture || bounds.width <= 0 || bounds.height <= 0)
        return;
    kit::Size size = picture->size();
    if (size.width <= 0 || size.height <= 0)
        return;
    setMaximumZoomScale(1);
    setMinimumZoomScale(1);
    setZoomScale(1);
    // Fitted in the page; a smaller picture is shown at its own size.
    double fit = std::min(bounds.width / size.width, bounds.height / size.height);
    // A 1500 x 1000 picture in a 375 x 667 page gives min(0.25, 0.667) = 0.25; a 100 x 100 picture
    // would give 3.75 and is held at 1.
    double minimum = std::min(fit, 1.0);
    photoImageView_->setFrame({0, 0, size.width, size.height});
    setContentSize(size);
    setMinimumZoomScale(minimum);
    // Four pixels of the screen per pixel of the picture's point at most: 2 on a 2x screen.
    double screenScale = kit::Screen::mainScreen().scale();
    // On a 3x screen the limit is 4 / 3, about 1.33. The outer max keeps the upper limit from
    // falling below the lower one.
    setMaximumZoomScale(std::max(minimum, 4.0 / (screenScale > 0 ? screenScale : 1)));
    setZoomScale(minimum);
}

void VQBZoomingScrollView::clearTags()
{
    for (const auto& label : tagLabels_)
        label->removeFromSuperview();
    tagLabels_.clear();
}

// Replaces the labels with one per tag of the model. It may run before or after displayImage,
// since both end by placing the tags.
void VQBZoomingScrollView::imageModel(const std::optional<ATImageModel>& model, bool isDisplayTag)
{
    clearTags();
    model_ = model;
    tagsShown_ = isDisplayTag;
    if (!model_)
        return;
    for (const auto& tag : model_->tagList) {
        auto label = XQTagLabel::initWithType(1);
        label->setTagModel(tag);
        label->setText(tag.tagName);
        // Direction 1 turns the label to the left of its point; every other value leaves it on the
        // right, the same split as in placeTags.
        label->tagLabelRotate(static_cast<uint32_t>(tag.direction == 1 ? 1 : 0));
        label->setClipsToBounds(false);
        label->setHidden(!isDisplayTag);
        addSubview(label);
        tagLabels_.push_back(label);
        label->startDotAnimation();
    }
    placeTags();
}

void VQBZoomingScrollView::placeTags()
{
    // Each label's dot on its tag's point of the picture as shown (the inverse of the editor's rule).
    kit::Rect picture = photoImageView_->frame();
    for (const auto& label : tagLabels_) {
        const ATTagModel& tag = label->tagModel();
        kit::Rect f = label->frame();
        // Tag coordinates are fractions of the picture. With the picture at (0, 100) and 300 x 200
        // in size, a tag at (0.5, 0.25) has its point at (150, 150).
        double x = picture.origin.x + tag.x * picture.size.width;
        double y = picture.origin.y + tag.y * picture.size.height - XQTagLabel::kDotGap;
        // On the left the label's right edge ends kDotGap before the point, so its width is
        // subtracted too; on the right its left edge starts kDotGap after it.
        x = tag.direction == 1 ? x - f.size.width - XQTagLabel::kDotGap : x + XQTagLabel::kDotGap;
        label->setFrame({x, y, f.size.width, f.size.height});
    }
}

void VQBZoomingScrollView::displayTags(bool display)
{
    tagsShown_ = display;
    for (const auto& label : tagLabels_)
        label->setHidden(!display);
}

void VQBZoomingScrollView::layoutSubviews()
{
    kit::ScrollView::layoutSubviews();
    kit::Rect b = bounds();
    // The bounds origin moves with the scroll offset, so following it keeps the background and the
    // ring still on screen while the picture scrolls.
    tapView_->setFrame(b);
    progressView_->setFrame({b.origin.x + (b.size.width - kProgressSide) / 2,
                             b.origin.y + (b.size.height - kProgressSide) / 2, kProgressSide, kProgressSide});

    // A picture smaller than the page sits in its middle.
    kit::Rect f = photoImageView_->frame();
    // In a page 375 wide, a picture 200 wide starts at floor(87.5) = 87; one at least as wide as
    // the page starts at 0 and scrolls.
    f.origin.x = f.size.width < b.size.width ? std::floor((b.size.width - f.size.width) / 2) : 0;
    f.origin.y = f.size.height < b.size.height ? std::floor((b.size.height - f.size.height) / 2) : 0;
    // Moved by its centre: the frame of a zoomed (transformed) view is only its bounding box.
    if (f != photoImageView_->frame())
        photoImageView_->setCenter({f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2});
    placeTags();

    // Only pages made with sizeFixed 1 or 2 report their zoom state. This runs on every layout
    // pass, so observers can get the same notification many times in a row. In a page 375 wide, a
    // picture counts as zoomed in above 377.
    if (sizeFixed_ == 1 || sizeFixed_ == 2) {
        auto& centre = kit::NotificationCenter::defaultCenter();
        auto self = std::static_pointer_cast<void>(shared_from_this());
        if (photoImageView_->image() && f.size.width > b.size.width + kZoomedInSlack) {
            for (const auto& label : tagLabels_)
                label->setHidden(true);
            centre.post(kNotifyHideDisplayTagButton, self);
        } else {
            centre.post(kNotifyShowDisplayTagButton, self);
        }
    }
}

std::shared_ptr<kit::View> VQBZoomingScrollView::viewForZoomingInScrollView(kit::ScrollView&)
{
    // Only the picture is scaled. The tag labels are its siblings, so they keep their size and are
    // merely moved by placeTags.
    return photoImageView_;
}

void VQBZoomingScrollView::scrollViewWillBeginDragging(kit::ScrollView&)
{
    if (auto browser = browser_.lock())
        browser->cancelControlHiding();
}

void VQBZoomingScrollView::scrollViewDidEndDragging(kit::ScrollView&, bool)
{
    if (auto browser = browser_.lock())
        browser->hideControlsAfterDelay();
}

void VQBZoomingScrollView::scrollViewWillBeginZooming(kit::ScrollView&, kit::View*)
{
    if (auto browser = browser_.lock())
        browser->cancelControlHiding();
}

void VQBZoomingScrollView::scrollViewDidZoom(kit::ScrollView&)
{
    // The layout pass centres the picture again and brings the tags to their points at the new
    // scale.
    setNeedsLayout();
}

void VQBZoomingScrollView::singleTapDetected(VQBTapDetectingView&, const kit::Touch&)
{
    kit::NotificationCenter::defaultCenter().post(kNotifyCloseSelf, std::static_pointer_cast<void>(shared_from_this()));
}

void VQBZoomingScrollView::doubleTapDetected(VQBTapDetectingView& view, const kit::Touch& touch)
{
    handleDoubleTap(touch.locationInView(&view));
}

void VQBZoomingScrollView::handleDoubleTap(kit::Point point)
{
    if (auto browser = browser_.lock())
        browser->cancelControlHiding();
    // Zoom in to the maximum around the point, back out on a zoomed picture.
    if (zoomScale() < maximumZoomScale()) {
        kit::Point inPicture = photoImageView_->convertPointFromView(point, this);
        zoomToRect({inPicture.x, inPicture.y, 1, 1}, true);
    } else {
        setZoomScale(minimumZoomScale(), true);
    }
    setNeedsLayout();
    if (auto browser = browser_.lock())
        browser->hideControlsAfterDelay();
}

void VQBZoomingScrollView::longPressBegan()
{
    // Recorded before the checks, so a press on a page without a picture is counted as well.
    XQAnalytics::recordEvent("previewPhoto", {{"version_1", "LongPressPhoto"}});
    auto browser = browser_.lock();
    if (!browser || !photoImageView_->image())
        return;
    actionSheetView_ = kit::create<XQActionSheetView>();
    // The inner cast goes down to the page's own type, because only from there can the pointer be
    // converted to the delegate interface.
    actionSheetView_->delegate = std::static_pointer_cast<XQActionSheetViewDelegate>(
        std::static_pointer_cast<VQBZoomingScrollView>(shared_from_this()));
    actionSheetView_->configShareWithStyle(XQActionSheetStyle::savePicture, browser);
}

void VQBZoomingScrollView::savePhoto()
{
    XQAnalytics::recordEvent("previewPhoto", {{"version_1", "savePhoto"}});
    handleLongTap();
}

namespace {
// The album of the pictures saved from the browser (the app's own album).
constexpr const char* kBrowserSaveAlbum = "Kiv";
} // namespace

void VQBZoomingScrollView::handleLongTap()
{
    kit::ImagePtr shown = photoImageView_->image();
    if (!shown)
        return;
    auto page = std::static_pointer_cast<kit::View>(shared_from_this());
    KQUtil::showHud(page);
    // The save reports back through a callback, by which time the page may be gone; the weak
    // reference then lets the result pass without a message.
    std::weak_ptr<kit::View> weak = page;
    kit::PhotoAlbum::saveImage(KQUtil::printWatermarkOnImage(shown), kBrowserSaveAlbum,
                               [weak](std::optional<std::string>, std::optional<kit::PhotoAlbumError> error) {
                                   auto view = weak.lock();
                                   if (!view)
                                       return;
                                   // The HUD is taken down on success and on failure alike, before
                                   // the toast appears on the same view.
                                   KQUtil::hideHud(view);
                                   KQUtil::showText(error ? "保存失败" : "保存成功", view);
                               });
}
