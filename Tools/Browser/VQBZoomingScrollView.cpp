/*
 * Shows one photo as a zoomable page and keeps decoded GIF animations in a process-wide cache, so
 * a page shown again can skip the decoding. A photo set on the page goes through displayImage,
 * which passes a ready picture on, takes the animation from the cache, or decodes the GIF data off
 * the main thread and returns to the main thread with the result. All three ways end in
 * showPicture, which resets the zoom, sizes the picture and runs a layout that centres it.
 * decodingGif_ names the data the page is waiting for, and that is how a late result is told from
 * a current one. The subviews are made in setup, so it has to run before the other page methods.
 */
#include "Tools/Browser/VQBZoomingScrollView.h"

#include <algorithm>
#include <cmath>

#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Model/Browser/VQBPhoto.h"
#include "View/Browser/VQBCaptionView.h"
#include "View/Base/XQTagLabel.h"
#include "kit/base/Dispatch.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/CircularProgressView.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "kit/graphics/PhotoAlbum.h"
#include "kit/media/AssetsLibrary.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Event.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Device.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"

namespace {

// A picture wider than its page by more than this is zoomed in.
constexpr double kZoomedInSlack = 2;

// The screen's width in points, as the page lays its picture and tags out at zoom 1.
double vqbScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

} // namespace

// --- Decoded GIFs ------------------------------------------------------------------------------------

VQBDecodedGifs::VQBDecodedGifs(size_t budgetBytes) : budget_(budgetBytes) {}

VQBDecodedGifs& VQBDecodedGifs::shared()
{
    // Never destroyed: its memory warning observer stays for the process.
    static VQBDecodedGifs* gifs = [] {
        auto* made = new VQBDecodedGifs(kBudgetBytes);
        // The observer captures the cache as a raw pointer, which is valid only because the cache
        // is never deleted.
        static const auto* observer = new kit::ObserverToken(kit::NotificationCenter::defaultCenter().addObserver(
            kit::kApplicationDidReceiveMemoryWarningNotification, [made](const kit::Notification&) { made->clear(); }));
        (void)observer;
        return made;
    }();
    return *gifs;
}

// Counts four bytes a pixel over the frames: 480 x 270 x 4 x 30 frames gives 15,552,000 bytes,
// just under the 16,777,216 of kBudgetBytes.
size_t VQBDecodedGifs::decodedBytes(const kit::Image& animation)
{
    auto pixels = [](const kit::Image& picture) {
        // A negative side is raised to 0 before the cast, since it would otherwise become a huge
        // size_t; casting before multiplying keeps the product out of int range.
        return size_t(std::max(picture.pixelWidth(), 0)) * size_t(std::max(picture.pixelHeight(), 0)) * 4;
    };
    if (animation.frames().empty())
        return pixels(animation);
    size_t total = 0;
    // A null frame is skipped and counts for nothing.
    for (const auto& frame : animation.frames())
        if (frame)
            total += pixels(*frame);
    return total;
}

// Entries hold their data weakly, so the cache alone never keeps GIF data alive. bytes_ has to
// shrink with each erased entry, because it must stay the sum of the entries' sizes.
void VQBDecodedGifs::dropUnheld()
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->data.expired()) {
            bytes_ -= it->bytes;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// A linear search that also changes the order: a hit moves to the back, which is what makes keep
// let go of the least recently shown first. Expired entries are dropped even when `data` is null.
std::shared_ptr<kit::Image> VQBDecodedGifs::find(const std::shared_ptr<const std::string>& data)
{
    dropUnheld();
    if (!data)
        return nullptr;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // The same data, not only the same bytes: by its owner (a weak pointer's owner outlives the
        // data, so no later data can share it).
        if (it->data.owner_before(data) || data.owner_before(it->data))
            continue;
        // splice relinks the node without copying it, so the entry found is now entries_.back().
        entries_.splice(entries_.end(), entries_, it);
        return entries_.back().animation;
    }
    return nullptr;
}

void VQBDecodedGifs::keep(const std::shared_ptr<const std::string>& data, std::shared_ptr<kit::Image> animation)
{
    if (!data || !animation)
        return;
    // Besides preventing a second entry for the same data, find purges expired entries, so their
    // bytes are gone before the budget is checked. For data already kept, the first animation
    // stays and becomes the most recent.
    if (find(data))
        return;
    const size_t bytes = decodedBytes(*animation);
    // Refused before the loop below, which would otherwise empty the whole cache and still not
    // make room.
    if (bytes > budget_)
        return;
    // With a 16 MiB budget and entries of 6 and 7 MiB (oldest first), adding 5 makes 18, so the 6
    // goes and the total ends at 12.
    while (!entries_.empty() && bytes_ + bytes > budget_) {
        bytes_ -= entries_.front().bytes;
        entries_.pop_front();
    }
    // The size is stored with the entry so that exactly what is added here is subtracted when the
    // entry leaves.
    entries_.push_back({data, std::move(animation), bytes});
    bytes_ += bytes;
}

void VQBDecodedGifs::clear()
{
    // This drops only the cache's share of each animation; one still owned elsewhere lives on.
    entries_.clear();
    bytes_ = 0;
}

// --- The page ----------------------------------------------------------------------------------------

std::shared_ptr<VQBZoomingScrollView> VQBZoomingScrollView::initWithPhotoBrowser(
    const std::shared_ptr<VQBZoomingPageDelegate>& browser, int sizeFixed)
{
    // The page holds its browser weakly, so neither keeps the other alive through this link; each
    // use locks the pointer first and copes with a browser that is gone.
    return kit::create<VQBZoomingScrollView>(std::weak_ptr<VQBZoomingPageDelegate>(browser), sizeFixed);
}

VQBZoomingScrollView::VQBZoomingScrollView(std::weak_ptr<VQBZoomingPageDelegate> browser, int sizeFixed)
    : kit::ScrollView(kit::Rect{}), browser_(std::move(browser)), sizeFixed_(sizeFixed)
{}

void VQBZoomingScrollView::setup()
{
    kit::ScrollView::setup();
    // The delegates are set here and not in the constructor because they need a shared pointer to
    // the page itself.
    auto self = kit::sharedFrom(this);
    setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self));
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setDecelerationRate(kit::ScrollView::decelerationRateFast);

    tapView_ = VQBTapDetectingView::create(bounds());
    tapView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    tapView_->setTapDelegate(std::static_pointer_cast<VQBTapDetectingViewDelegate>(self));
    tapView_->setBackgroundColor(kit::Color::clearColor());
    // Added before the picture view, so it lies beneath it and receives the touches that fall
    // beside the picture.
    addSubview(tapView_);

    photoImageView_ = VQBTapDetectingImageView::initWithFrame({});
    photoImageView_->tapDelegate = std::static_pointer_cast<VQBTapDetectingImageViewDelegate>(self);
    photoImageView_->setBackgroundColor(kit::Color::clearColor());
    // The picture is stretched to the frame the page gives it.
    photoImageView_->setContentMode(kit::ContentMode::scaleToFill);
    addSubview(photoImageView_);

    // Centred on the screen (its sides swapped in landscape).
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    if (kit::Device::current().isLandscape())
        std::swap(screen.width, screen.height);
    // On a 375 x 667 screen the ring's corner is at ((375 - 35) / 2, (667 - 35) / 2) = (170, 316).
    progressView_ = kit::CircularProgressView::create(
        {(screen.width - kProgressSide) / 2, (screen.height - kProgressSide) / 2, kProgressSide, kProgressSide});
    // Touches on the ring pass through to the tap views beneath.
    progressView_->setUserInteractionEnabled(false);
    progressView_->setProgress(0);
    progressView_->setTag(101);
    progressView_->thicknessRatio = 0.1;
    progressView_->trackTintColor = kit::Color::fromWhite(1, 0.3);
    progressView_->progressTintColor = kit::Color::whiteColor();
    if (auto browser = browser_.lock()) {
        if (auto track = browser->pageTrackTintColor())
            progressView_->trackTintColor = *track;
        if (auto progress = browser->pageProgressTintColor())
            progressView_->progressTintColor = *progress;
    }
    addSubview(progressView_);
    setBackgroundColor(kit::Color::clearColor());
}

void VQBZoomingScrollView::setPhoto(std::shared_ptr<VQBPhoto> photo)
{
    // The wait and the old picture both have to go before displayImage: it returns at once while
    // the picture view holds an image, and it starts no decoding for data that decodingGif_
    // already names.
    stopDecodingGif();
    photoImageView_->setAnimatedImage(nullptr);
    photo_ = std::move(photo);
    displayImage();
}

// Forgetting the photo makes setProgress ignore reports still arriving for it, and ending the GIF
// wait makes a decode in flight miss this page.
void VQBZoomingScrollView::prepareForReuse()
{
    photo_.reset();
    stopDecodingGif();
    if (captionView_)
        captionView_->removeFromSuperview();
    captionView_.reset();
    clearTags();
    model_.reset();
    photoImageView_->setAnimatedImage(nullptr);
    // Set back by hand, since setProgress only ever raises the ring and the next photo would start
    // from the old value.
    progressView_->setProgress(0);
    progressView_->setHidden(false);
}

void VQBZoomingScrollView::displayImage()
{
    // Repeated calls are harmless once a picture is shown; to replace it, the picture view has to
    // be emptied first, as setPhoto does.
    if (!photo_ || photoImageView_->image())
        return;
    auto browser = browser_.lock();
    // With the browser gone, the page falls back on the picture the photo itself carries.
    VQBPhotoContent content = browser ? browser->imageForPhoto(photo_) : photo_->underlyingImage();
    // A ready picture wins over GIF data when the content has both.
    if (!content.image && content.gifData) {
        if (auto decoded = VQBDecodedGifs::shared().find(content.gifData)) {
            // The page may still be waiting for other data, so that wait is ended before the
            // cached animation is shown.
            stopDecodingGif();
            showPicture(decoded, true);
            return;
        }
        // The same data already being decoded for this page is not decoded twice. Different data
        // replaces decodingGif_, which turns the earlier decode's result into a late one.
        if (decodingGif_ != content.gifData)
            decodeGif(content.gifData);
        return;
    }
    // The image may be null here, when nothing is loaded yet; showPicture then shows the ring.
    showPicture(content.image, false);
}

void VQBZoomingScrollView::decodeGif(std::shared_ptr<const std::string> data)
{
    showPicture(nullptr, false); // the ring, as for a picture not loaded yet
    // Set before the work is queued, because the completion compares its own data with this member
    // to decide whether the page still wants the picture.
    decodingGif_ = data;
    photoImageView_->awaitPicture();
    // Weak, so a long decode does not keep a discarded page alive. The data is captured as a
    // shared pointer and stays valid through both closures, so keep can still identify it by
    // owner.
    std::weak_ptr<VQBZoomingScrollView> weak = kit::sharedFrom(this);
    kit::net::pictureWork().async([weak, data = std::move(data)] {
        kit::ImagePtr picture = kit::Image::decode(*data);
        kit::dispatch::main([weak, data, picture = std::move(picture)] {
            auto self = weak.lock();
            // Kept while its page is alive: the browser gone, nothing holds its photos' data.
            if (picture && self)
                VQBDecodedGifs::shared().keep(data, picture);
            // Only for the data the page still waits for: a page given another photo, reused or
            // shown a picture meanwhile leaves the late one.
            if (!self || self->decodingGif_ != data || self->photoImageView_->image())
                return;
            // Cleared whether or not decoding succeeded, so a later displayImage can try again
            // after a failure. A null picture leaves the ring showing, and the picture view's wait
            // has to be ended explicitly because no picture will arrive.
            self->decodingGif_.reset();
            if (!picture)
                self->photoImageView_->endPictureComingBack();
            self->showPicture(picture, true);
        });
    });
}

// Does not cancel the queued work: the page only forgets the data, so the completion's comparison
// fails. The animation still enters the cache if the page is alive by then.
void VQBZoomingScrollView::stopDecodingGif()
{
    // Keeps endPictureComingBack paired with the awaitPicture made in decodeGif.
    if (!decodingGif_)
        return;
    decodingGif_.reset();
    photoImageView_->endPictureComingBack();
}

void VQBZoomingScrollView::showPicture(const kit::ImagePtr& picture, bool animated)
{
    // The zoom goes back to 1 before the new frame is set, because under a leftover zoom the
    // picture view's frame would be a transformed one.
    setMaximumZoomScale(1);
    setMinimumZoomScale(1);
    setZoomScale(1);
    setContentSize({0, 0});
    // Zero sizes are treated as no picture, which also protects the division by the width below.
    if (!picture || picture->size().width <= 0 || picture->size().height <= 0) {
        photoImageView_->setHidden(true);
        progressView_->setAlpha(1);
        progressView_->setHidden(false);
        return;
    }
    progressView_->setHidden(true);

    kit::Size size = picture->size();
    double width = vqbScreenWidth();
    // On a screen 375 wide, a still of 1200 x 800 becomes 375 x 250, or 375 x 375 in mode 2; an
    // animation of 200 x 100 stays 200 x 100.
    kit::Rect frame{0, 0, size.width, size.height};
    if (!animated)
        frame.size = {width, sizeFixed_ == 2 ? width : width * size.height / size.width};
    photoImageView_->setAnimatedImage(picture);
    photoImageView_->setHidden(false);
    photoImageView_->setFrame(frame);
    setContentSize(frame.size);
    // Needs the frame set above, since the scales are worked out from it. The layout is then
    // forced at once so that the centred frame can be read below as the end of the flight.
    setMaxMinZoomScalesForCurrentBounds();
    setNeedsLayout();
    layoutIfNeeded();

    // An empty rectangle means no flight. Otherwise the picture jumps to the origin frame and
    // animates to its laid-out place; clearing originFrame_ afterwards lets only one picture fly
    // in.
    if (originFrame_ != kit::Rect{}) {
        kit::Rect target = photoImageView_->frame();
        photoImageView_->setFrame(originFrame_);
        std::weak_ptr<VQBTapDetectingImageView> weakPicture = photoImageView_;
        kit::ViewAnimation::animateWithDuration(kOriginFrameSeconds, [weakPicture, target] {
            if (auto picture = weakPicture.lock())
                picture->setFrame(target);
        });
        originFrame_ = {};
    }
}

void VQBZoomingScrollView::displayImageFailure()
{
    progressView_->setHidden(true);
}

void VQBZoomingScrollView::setProgress(float progress, const VQBPhoto& forPhoto)
{
    // Matched by address: a page shows whichever photo object carries its picture's address.
    if (!photo_ || !photo_->photoURL() || forPhoto.photoURL() != photo_->photoURL())
        return;
    // Progress never runs backwards: with 0.6 shown, a late 0.4 is ignored.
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

// Works out the zoom range from the picture's frame at zoom 1 and starts at the minimum, where the
// whole picture fits the page. Call it again when the page's size changes, since the range depends
// on both sizes.
void VQBZoomingScrollView::setMaxMinZoomScalesForCurrentBounds()
{
    // Back to 1 first, so that the frame measured below is the unzoomed one.
    setMaximumZoomScale(1);
    setMinimumZoomScale(1);
    setZoomScale(1);
    if (!photoImageView_->image())
        return;
    kit::Size bounds = this->bounds().size;
    kit::Size picture = photoImageView_->frame().size;
    // Not laid out yet: the scales come with the page's frame.
    if (bounds.width <= 0 || bounds.height <= 0 || picture.width <= 0 || picture.height <= 0)
        return;
    // On a 375 x 667 page, a 375 x 1000 picture gives 1 and 0.667, so the minimum is 0.667 and its
    // full height fits. A 200 x 100 animation gives 1.875 and 6.67, both above 1, so the minimum
    // stays 1.
    double x = bounds.width / picture.width;
    double y = bounds.height / picture.height;
    // A picture smaller than the page both ways is not enlarged at first.
    double minimum = x > 1 && y > 1 ? 1 : std::min(x, y);
    // Four screen pixels a picture point at most: 2 on a 2x screen.
    double screenScale = kit::Screen::mainScreen().scale();
    // A 3x screen gives 4 / 3, about 1.33; a scale that is not positive counts as 1 to avoid
    // dividing by zero.
    double maximum = 4 / (screenScale > 0 ? screenScale : 1);
    // The limits are set before the zoom, so the new scale falls within the new range and not the
    // old one.
    setMaximumZoomScale(maximum);
    setMinimumZoomScale(minimum);
    setZoomScale(minimum);
    kit::Rect frame = photoImageView_->frame();
    if (frame.origin != kit::Point{0, 0}) {
        frame.origin = {0, 0};
        photoImageView_->setFrame(frame);
    }
}

void VQBZoomingScrollView::clearTags()
{
    // The labels are subviews of the picture view, so emptying the list alone would leave them on
    // screen.
    for (const auto& label : tagLabels_)
        label->removeFromSuperview();
    tagLabels_.clear();
}

void VQBZoomingScrollView::imageModel(const std::optional<ATImageModel>& model, bool isDisplayTag)
{
    // Old labels go first, so a second call replaces the tags and does not double them; a call
    // without a model just clears them.
    clearTags();
    model_ = model;
    tagsShown_ = isDisplayTag;
    if (!model_)
        return;
    // The picture as drawn at zoom 1: as wide as the screen, high by the model's aspect (square when
    // the model is square or has no size).
    double width = std::floor(vqbScreenWidth());
    // For a model of 800 x 600 on a screen 375 wide, the height is floor(375 x 600 / 800) = 281.
    double height = width;
    if (model_->width != model_->height && model_->width != 0 && model_->height != 0)
        height = std::floor(width * double(model_->height) / double(model_->width));
    for (const auto& tag : model_->tagList) {
        auto label = XQTagLabel::initWithType(1);
        label->setText(tag.tagName);
        label->setTagModel(tag);
        label->setClipsToBounds(false);
        // Direction 1 points the label left of its dot; any other value, right (the turn and the
        // place agree, whatever the server sends).
        const bool turned = tag.direction == 1;
        label->tagLabelRotate(turned ? 1u : 0u);
        label->setHidden(!isDisplayTag);
        // Read after the text and the turn are applied, since the label's width is needed below.
        // Tag positions are fractions of the picture: with width 375 and tag.x 0.4 the dot is at
        // 150, so the label starts kDotGap after 150, or, when turned, ends kDotGap before it.
        kit::Rect f = label->frame();
        // The inverse of the positions the editor stores: the point is the dot's, the label beside it.
        double x = turned ? width * tag.x - f.size.width - XQTagLabel::kDotGap : width * tag.x + XQTagLabel::kDotGap;
        double y = height * tag.y - XQTagLabel::kDotGap;
        label->setFrame({x, y, f.size.width, f.size.height});
        // On the picture, so the tags zoom and scroll with it.
        photoImageView_->addSubview(label);
        tagLabels_.push_back(label);
        label->startDotAnimation();
    }
}

void VQBZoomingScrollView::displayTags(bool display)
{
    // Layout hides the labels of a zoomed-in page but does not show them again itself; it only
    // posts its notice, and a call here can bring them back.
    tagsShown_ = display;
    for (const auto& label : tagLabels_)
        label->setHidden(!display);
}

void VQBZoomingScrollView::layoutSubviews()
{
    kit::ScrollView::layoutSubviews();
    kit::Rect b = bounds();
    tapView_->setFrame(b);

    // A picture smaller than the page sits in its middle.
    kit::Rect f = photoImageView_->frame();
    // A side at least as long as the page's is pinned to 0, so scrolling covers it from its edge.
    // A 375 x 250 picture on a 375 x 667 page goes to x 0 and y floor(417 / 2) = 208.
    f.origin.x = f.size.width < b.size.width ? std::floor((b.size.width - f.size.width) / 2) : 0;
    f.origin.y = f.size.height < b.size.height ? std::floor((b.size.height - f.size.height) / 2) : 0;
    // Moved by its centre: the frame of a zoomed (transformed) view is only its bounding box.
    if (f != photoImageView_->frame())
        photoImageView_->setCenter({f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2});

    // Posted on every layout and not only when the state changes, so observers have to tolerate
    // repeats. The width compared is the zoomed one: on a page 375 wide it has to exceed 377. Mode
    // 0 posts nothing.
    if (sizeFixed_ == 1 || sizeFixed_ == 2) {
        auto& centre = kit::NotificationCenter::defaultCenter();
        std::shared_ptr<void> self = kit::sharedFrom(this);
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
    // Zooming transforms this view, and the tag labels inside it with it.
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
    // Each zoom step needs a layout to centre the picture again and to check whether the tags must
    // hide.
    setNeedsLayout();
}

void VQBZoomingScrollView::postCloseSelf()
{
    // Taps on the picture and beside it both end here; the page is the notice's object, so an
    // observer can tell which page was tapped.
    kit::NotificationCenter::defaultCenter().post(kNotifyCloseSelf, kit::sharedFrom(this));
}

void VQBZoomingScrollView::singleTapDetected(VQBTapDetectingView&, const kit::Touch&)
{
    postCloseSelf();
}

void VQBZoomingScrollView::imageViewSingleTapDetected(VQBTapDetectingImageView&, const kit::GestureRecognizer*)
{
    postCloseSelf();
}

void VQBZoomingScrollView::imageViewDoubleTapDetected(VQBTapDetectingImageView& view,
                                                      const kit::GestureRecognizer* touch)
{
    // The tap arrives in the picture's coordinates, while handleDoubleTap takes a point of the
    // page. Without a recognizer, the picture's own corner is used.
    kit::Point inPicture = touch ? touch->locationInView(&view) : kit::Point{};
    handleDoubleTap(convertPointFromView(inPicture, &view));
}

void VQBZoomingScrollView::imageViewLongTapDetected(VQBTapDetectingImageView&, const kit::GestureRecognizer*)
{
    longPressBegan();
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
        // zoomToRect works in the zoomed view's coordinates, so the page's point is converted
        // back. A 1 x 1 rectangle asks for far more zoom than allowed, so the result stops at the
        // maximum. With no picture both scales are 1 and the other branch runs.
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
    // Recorded before the checks, so a long press that opens no sheet is counted too.
    XQAnalytics::recordEvent("previewPhoto", {{"version_1", "LongPressPhoto"}});
    auto browser = browser_.lock();
    if (!browser || !photoImageView_->image())
        return;
    // Held in a member so the sheet stays reachable after this call; its choice to save comes back
    // to the page through savePhoto.
    actionSheetView_ = kit::create<XQActionSheetView>();
    actionSheetView_->delegate = std::static_pointer_cast<XQActionSheetViewDelegate>(kit::sharedFrom(this));
    actionSheetView_->configShareWithStyle(XQActionSheetStyle::savePicture, browser->pageScreen());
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
    // Holding the picture here means the one on screen now is saved, even if the page is given
    // another photo while saving.
    kit::ImagePtr shown = photoImageView_->image();
    if (!shown)
        return;
    std::shared_ptr<kit::View> page = kit::sharedFrom(this);
    // Without access to the photos (refused or restricted) nothing can be saved.
    const auto access = kit::AssetsLibrary::authorizationStatus();
    // Checked before the progress overlay goes up, so this early return leaves none behind. Any
    // other status goes on to the save, whose completion reports a failure.
    if (access == kit::AuthorizationStatus::denied || access == kit::AuthorizationStatus::restricted) {
        KQUtil::showText("保存失败", page);
        return;
    }
    KQUtil::showHud(page);
    // Weak, so the save does not keep the page alive; if the page is gone by the end, there is
    // nowhere to show the outcome.
    std::weak_ptr<kit::View> weak = page;
    kit::PhotoAlbum::saveImage(KQUtil::printWatermarkOnImage(shown), kBrowserSaveAlbum,
                               [weak](std::optional<std::string>, std::optional<kit::PhotoAlbumError> error) {
                                   auto view = weak.lock();
                                   if (!view)
                                       return;
                                   // The overlay is removed for success and failure alike, before
                                   // the message appears.
                                   KQUtil::hideHud(view);
                                   KQUtil::showText(error ? "保存失败" : "保存成功", view);
                               });
}
