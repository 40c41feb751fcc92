/*
 * Builds the editor's picture area once, on the first contentView() call, and keeps one zoom view
 * per picture in zoomImageArray_, in step with the delegate's pictures and tag records. Only the
 * first zoom view goes on screen then; addAsset() makes later ones and addZoomImageAtIndex() shows
 * them. For the upload, tagsOutsideImageBoard() notes the labels that stick out, and
 * resizeUploadingImagesWithStickers() takes snapshots with bakeInputs(), runs bake() on them and
 * writes the results into the records. The list of outside labels passes through
 * tagIdArrayOutSide, so that check has to run before the bake.
 */
#include "Tools/Pictures/XQPhotoEditorContentController.h"

#include <algorithm>
#include <cstdio>

#include "View/Editor/XQHollowView.h"
#include "core/KQUtilImageProcessing.h"
#include "kit/base/Log.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"

namespace {

constexpr double kCanvasGuideWidth = 130;
constexpr double kCanvasGuideHeight = 180;
constexpr double kCanvasBakeMinimum = 300;
constexpr double kCanvasBakeMaximumPixels = 1500;
constexpr double kCanvasDotReach = 20;

} // namespace

kit::Rect XQPhotoEditorContentController::contentFrame() const
{
    // In the content view's coordinates, centred vertically: a window 320 high in an area 400 high
    // starts at y 40.
    return {margin, (contentViewHeight - height) / 2.0, width, height};
}

std::shared_ptr<kit::View> XQPhotoEditorContentController::contentView()
{
    // Built once and then reused, because a rebuild would replace the zoom views together with
    // whatever has been placed on them.
    if (contentView_)
        return contentView_;
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    contentView_ = kit::View::create({0, topViewHeight, screen.width, contentViewHeight});
    zoomImageArray_.clear();
    auto editor = delegate.lock();
    if (editor) {
        const auto& assets = editor->imageArray();
        for (size_t i = 0; i < assets.size(); ++i) {
            auto zoom = genContentZoomViewWithIndex(int64_t(i), assets[i]);
            zoomImageArray_.push_back(zoom);
            // The other zoom views wait in the array, off screen, until addZoomImageAtIndex() adds
            // them.
            if (i != 0)
                continue;
            contentView_->addSubview(zoom);
            if (shouldShowMagnifyAnimation(assets[i].fullScreenImage)) {
                magnifyAnimBonus = 1;
                auto scroll = zoom->scrollView();
                // Shrinks the view so that the picture opens at its minimum zoom: a minimum of 1
                // at a current zoom of 1.25 gives 0.8. The fallback of 1 avoids dividing by a zoom
                // scale of 0.
                double s = scroll->zoomScale() > 0 ? scroll->minimumZoomScale() / scroll->zoomScale() : 1;
                zoom->setTransform(kit::AffineTransform::makeScale(s, s));
                // Clear while the view is shrunk; showMagnifyAnimation() turns it black once the
                // view is back at full size.
                zoom->maskView()->setBackgroundColor(kit::Color::clearColor());
            }
        }
    }
    guideTagImageView_ = kit::ImageView::createWithImage(kit::Image::named("16_tag_guide"));
    guideTagImageView_->setFrame({0, contentViewHeight - 200.0, kCanvasGuideWidth, kCanvasGuideHeight});
    guideTagImageView_->setContentMode(kit::ContentMode::scaleAspectFit);
    guideTagImageView_->setHidden(true);
    contentView_->addSubview(guideTagImageView_);

    // The same window as contentFrame(), but in the hollow view's coordinates: that view starts
    // topViewHeight above the content view, so the hole moves down by as much.
    kit::Rect hole{margin, topViewHeight + (contentViewHeight - height) / 2.0, width, height};
    hollowView_ = XQHollowView::initWithFrame({0, -double(topViewHeight), screen.width, screen.height}, hole);
    contentView_->addSubview(hollowView_);
    return contentView_;
}

std::shared_ptr<XQZoomImageView> XQPhotoEditorContentController::genContentZoomViewWithIndex(int64_t index,
                                                                                             const XQAsset& asset)
{
    auto zoom = XQZoomImageView::create(contentFrame());
    zoom->normalScale = normalScale;
    zoom->setBackgroundColor(kit::Color::blackColor());
    // Tags count from 1, so the first picture's view has tag 1 and not 0.
    zoom->setTag(index + 1);
    auto editor = delegate.lock();
    if (editor)
        zoom->delegate = editor->zoomImageViewDelegate();
    zoom->setImage(asset.fullScreenImage, true);
    zoom->scrollView()->setClipsToBounds(false);
    // A picture without a record yet simply gets no tags, so the record must be in the delegate's
    // array before the view is made if its tags are to show.
    if (editor && size_t(index) < editor->tagImageArray().size()) {
        // Reopened tags answer to the editor, so that moving, flipping and deleting them changes
        // the stored tags and the bake matches what shows.
        zoom->addTag(*editor->tagImageArray()[size_t(index)], editor->tagLabelDelegate());
    }
    return zoom;
}

void XQPhotoEditorContentController::addAsset(const XQAsset& asset, int64_t index)
{
    zoomImageArray_.push_back(genContentZoomViewWithIndex(index, asset));
}

void XQPhotoEditorContentController::addZoomImageAtIndex(int64_t index)
{
    int64_t count = int64_t(zoomImageArray_.size());
    // An index past the end falls back to the last view: with 3 views, 5 becomes 2. With no views
    // j is -1 and nothing is added.
    int64_t j = index < count ? index : count - 1;
    if (j >= 0 && contentView_) {
        contentView_->addSubview(zoomImageArray_[size_t(j)]);
        // The picture was just added on top, so the overlay has to be raised again to keep
        // covering the area around the window.
        if (hollowView_)
            contentView_->bringSubviewToFront(hollowView_);
    }
    if (auto editor = delegate.lock())
        if (editor->currentIndex() >= count && count > 0)
            editor->setCurrentIndex(count - 1);
}

bool XQPhotoEditorContentController::shouldShowMagnifyAnimation(const kit::ImagePtr& image) const
{
    if (!image)
        return false;
    kit::Size size = image->size();
    // A square picture already fills the square window and needs no magnifying. The others must
    // have at least as many pixels as the window has points on both sides: for a 320 by 320
    // window, 640 by 480 passes and 640 by 300 does not.
    return size.width != size.height && size.height * image->scale() >= height && size.width * image->scale() >= width;
}

void XQPhotoEditorContentController::showMagnifyAnimation()
{
    if (magnifyAnimBonus < 1 || zoomImageArray_.empty())
        return;
    // Spent before the animation starts, so that a second call does nothing.
    magnifyAnimBonus = 0;
    auto zoom = zoomImageArray_.front();
    // Completions hold their views weakly: the animations live on those views' layers.
    std::weak_ptr<XQZoomImageView> weakZoom = zoom;
    kit::ViewAnimation::animateWithDuration(
        0.5, 0.1, 0.6, 0, kit::ViewAnimationOptions::none,
        [zoom] { zoom->setTransform(kit::AffineTransform::makeScale(1, 1)); },
        [weakZoom](bool finished) {
            auto view = weakZoom.lock();
            if (finished && view)
                view->maskView()->setBackgroundColor(kit::Color::blackColor());
        });
}

void XQPhotoEditorContentController::showTagGuideAnimation()
{
    // Plays once: the completion below takes the guide out of its superview, and from then on this
    // test fails. It also covers a call made before contentView() has built the guide.
    if (!guideTagImageView_ || guideTagImageView_->superview() != contentView_)
        return;
    guideTagImageView_->setHidden(false);
    auto swing = kit::BasicAnimation::make("transform.rotation.z");
    swing->fromValue = -0.1;
    swing->toValue = 0.1;
    swing->duration = 0.15;
    swing->autoreverses = true;
    // Three swings of 0.15 s each way take 0.9 s, so they are over before the slide down begins
    // after its 2 s delay.
    swing->repeatCount = 3;
    swing->fillMode = kit::FillMode::forwards;
    swing->timingFunction = kit::TimingFunction::easeInEaseOut();
    kit::addAnimation(guideTagImageView_->layer(), swing, "topicRotationAnimation");
    auto guide = guideTagImageView_;
    double screenHeight = kit::Screen::mainScreen().bounds().size.height;
    kit::ViewAnimation::animateWithDuration(
        0.25, 2.0, kit::ViewAnimationOptions::none,
        [guide, screenHeight] {
            kit::Rect frame = guide->frame();
            frame.origin.y = screenHeight;
            guide->setFrame(frame);
        },
        [weakGuide = std::weak_ptr<kit::ImageView>(guide)](bool) {
            if (auto view = weakGuide.lock())
                view->removeFromSuperview();
        });
}

std::vector<int32_t> XQPhotoEditorContentController::tagsOutsideImageBoard()
{
    std::vector<int32_t> outside;
    for (const auto& zoom : zoomImageArray_) {
        // The picture's rectangle in the zoom view.
        kit::Rect picture = zoom->imageView()->convertRect(zoom->imageView()->bounds(), zoom.get());
        double minX = picture.origin.x, maxX = picture.origin.x + picture.size.width;
        double minY = picture.origin.y, maxY = picture.origin.y + picture.size.height;
        for (const auto& sub : zoom->subviews()) {
            auto label = std::dynamic_pointer_cast<XQTagLabel>(sub);
            if (!label)
                continue;
            kit::Rect f = label->frame();
            // The dot sits outside the label's frame, on the right when the label is rotated and
            // on the left otherwise. An unrotated label at x 15 therefore reaches to -5 and counts
            // as outside a picture that starts at 0.
            bool right = label->currentRotate() != 0;
            double left = right ? f.origin.x : f.origin.x - kCanvasDotReach;
            double rightEnd = right ? f.origin.x + f.size.width + kCanvasDotReach : f.origin.x + f.size.width;
            if (left < minX)
                outside.push_back(label->tagId());
            if (rightEnd > maxX)
                outside.push_back(label->tagId());
            if (f.origin.y < minY)
                outside.push_back(label->tagId());
            if (f.origin.y + f.size.height > maxY)
                outside.push_back(label->tagId());
        }
    }
    // Kept for resizeUploadingImagesWithStickers(), which leaves these tags out. An id listed
    // twice does no harm there, as bake() only looks for its presence.
    tagIdArrayOutSide = outside;
    return outside;
}

std::vector<XQPhotoEditorContentController::BakeInput> XQPhotoEditorContentController::bakeInputs()
{
    std::vector<BakeInput> inputs;
    auto editor = delegate.lock();
    if (!editor)
        return inputs;
    double scale = kit::Screen::mainScreen().scale();
    const auto& records = editor->tagImageArray();
    // Views and records are matched by position, so both arrays must keep the same order; a
    // surplus on either side is ignored.
    for (size_t i = 0; i < zoomImageArray_.size() && i < records.size(); ++i) {
        const auto& zoom = zoomImageArray_[i];
        BakeInput input;
        input.image = zoom->imageView()->image();
        input.selectedArea = records[i]->selectedArea;
        input.tags = records[i]->tagModelArray;
        input.viewSize = zoom->bounds().size;
        auto layer = zoom->stickerLayerView();
        if (layer && !layer->subviews().empty()) {
            // Not opaque, so the picture shows between the stickers, and drawn at the screen scale
            // that bake() assumes when it cuts this image.
            kit::ImageContext context(input.viewSize, false, scale);
            layer->layer().renderInContext(context.canvas());
            input.stickerLayer = context.takeImage();
        }
        inputs.push_back(std::move(input));
    }
    return inputs;
}

XQPhotoEditorContentController::BakeOutput XQPhotoEditorContentController::bake(const BakeInput& input,
                                                                                const std::vector<int32_t>& outside,
                                                                                double s)
{
    BakeOutput out;
    const auto& area = input.selectedArea;
    double cw = area.width, ch = area.height;
    bool upright = ch > cw;
    bool square = ch == cw;
    // The visible part is centred in the square window and fills its longer side; r is the share
    // of the shorter side it covers and o the empty strip at either end. An area of 600 by 800
    // gives r 0.75 and o 0.125.
    double r = square ? 1 : (upright ? cw / ch : ch / cw);
    double o = (1 - r) * 0.5;

    for (const auto& tag : input.tags) {
        if (std::find(outside.begin(), outside.end(), tag.tagId) != outside.end())
            continue;
        ATTagModel moved = tag;
        // Only the axis with empty strips changes. With r 0.75 and o 0.125, x 0.125 becomes 0, 0.5
        // stays 0.5 and 0.875 becomes 1. The test on r prevents a division by zero when one side
        // of the area is 0.
        if (!square && r > 0) {
            if (upright)
                moved.x = float((tag.x - o) / r);
            else
                moved.y = float((tag.y - o) / r);
        }
        out.tags.push_back(moved);
    }

    kit::ImagePtr cut = input.image ? KQUtil::cropImage(input.image, {area.x, area.y, cw, ch}) : nullptr;
    if (!cut) {
        // Without a cut the whole input picture is returned, without stickers; it is null when the
        // input had none.
        out.image = input.image;
        return out;
    }
    double w = cut->pixelWidth(), h = cut->pixelHeight();
    kit::Size size{w / s, h / s};
    // If either side is under 300 points, the width is set to 300 and the height follows: a cut of
    // 400 by 800 pixels at scale 2 becomes 300 by 600 points.
    if (w / s < kCanvasBakeMinimum || h / s < kCanvasBakeMinimum)
        size = {kCanvasBakeMinimum, kCanvasBakeMinimum * h / w};
    // Tested on the cut's own pixels and placed last, so it overrides the size above. At scale 2,
    // 3000 by 2000 pixels become 750 by 500 points, which is 1500 by 1000 pixels.
    if (w > kCanvasBakeMaximumPixels || h > kCanvasBakeMaximumPixels) {
        if (w > h)
            size = {kCanvasBakeMaximumPixels / s, kCanvasBakeMaximumPixels / s * h / w};
        else
            size = {kCanvasBakeMaximumPixels / s * w / h, kCanvasBakeMaximumPixels / s};
    }
    kit::ImageContext context(size, false, s);
    context.canvas().drawImage(*cut, {0, 0, size.width, size.height});
    if (input.stickerLayer) {
        kit::ImagePtr stickers = input.stickerLayer;
        if (!square) {
            double wv = input.viewSize.width, hv = input.viewSize.height;
            // The sticker image covers the whole window, so the empty strips are cut off to match
            // the picture. In pixels, for a 320 point window at scale 2 with r 0.75, an upright
            // part is x 80, width 480, height 640.
            kit::Rect part = upright ? kit::Rect{o * s * wv, 0, r * s * wv, s * hv}
                                     : kit::Rect{0, o * s * hv, s * wv, r * s * hv};
            stickers = KQUtil::cropImage(stickers, part);
        }
        if (stickers)
            context.canvas().drawImage(*stickers, {0, 0, size.width, size.height});
    }
    out.image = context.takeImage();
    return out;
}

void XQPhotoEditorContentController::resizeUploadingImagesWithStickers()
{
    auto editor = delegate.lock();
    if (!editor)
        return;
    // The snapshot is complete before the loop overwrites the records it was read from.
    std::vector<BakeInput> inputs = bakeInputs();
    double scale = kit::Screen::mainScreen().scale();
    auto& records = editor->tagImageArray();
    for (size_t i = 0; i < inputs.size() && i < records.size(); ++i) {
        BakeOutput out = bake(inputs[i], tagIdArrayOutSide, scale);
        records[i]->image = out.image;
        // The tags turn from fractions of the window into fractions of the baked picture, so a
        // second run on the same records would shift those of non-square pictures again.
        records[i]->tagModelArray = std::move(out.tags);
    }
}
