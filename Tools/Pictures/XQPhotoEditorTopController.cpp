/*
 * Builds and drives the strip along the top of the photo editor: a scrolling row of picture
 * thumbnails, a frame marking the selected one, and the add, close and next buttons. Pictures and
 * the current index belong to the editor behind delegate, while topImageArray_ holds the matching
 * views, tied to pictures by one-based tags. Taps change the index in the editor first and then
 * refresh the frame and the large picture. A long press on the frame enters reorder mode
 * (editState 1), where thumbnails can be swapped or deleted until stopAllWobble restores the
 * normal row.
 */
#include "Tools/Pictures/XQPhotoEditorTopController.h"

#include <cstdlib>

#include "Tools/Pictures/ZPKImagePickerController.h"
#include "kit/ui/NavigationController.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Dispatch.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewAnimation.h"

namespace {

// Timing of the strip's animations: kTopSlotDelay is the wait before the slide that closes a gap
// after a deletion, and the other four are durations.
constexpr double kTopFade = 0.25;
constexpr double kTopSwapSlide = 0.15;
constexpr double kTopDeleteShrink = 0.15;
constexpr double kTopSlotSlide = 0.2;
constexpr double kTopSlotDelay = 0.05;
// The add button's grey frame.
constexpr kit::Color kTopAddBorder = kit::Color::fromRGB255(118, 118, 129);

// Moves a view sideways and keeps its y and size. Called inside an animation block it gives a
// slide, called directly it jumps.
void setFrameX(const std::shared_ptr<kit::View>& view, double x)
{
    kit::Rect frame = view->frame();
    frame.origin.x = x;
    view->setFrame(frame);
}

} // namespace

// Builds the strip on the first call and returns the same view afterwards. The delegate should be
// set before that call: without it the row is built with no thumbnails, and later calls do not
// fill it. The controller must already be owned by a shared_ptr, because shared_from_this is used
// here.
std::shared_ptr<kit::View> XQPhotoEditorTopController::topContainerView()
{
    if (topContainerView_)
        return topContainerView_;
    auto editor = delegate.lock();
    double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    // The buttons and recognizers belong to views this controller owns, so their handlers hold it
    // weakly. A strong pointer would form a cycle and keep the controller alive.
    std::weak_ptr<XQPhotoEditorTopController> weak = std::static_pointer_cast<XQPhotoEditorTopController>(
        shared_from_this());

    topContainerView_ = kit::View::create({0, 0, screenWidth, topViewHeight});
    topScrollView_ = kit::ScrollView::create({0, 20, screenWidth, topViewHeight - 20.0});
    topScrollView_->setShowsHorizontalScrollIndicator(false);
    topScrollView_->setShowsVerticalScrollIndicator(false);
    topContainerView_->addSubview(topScrollView_);

    if (editor) {
        const auto& assets = editor->imageArray();
        for (size_t i = 0; i < assets.size(); ++i)
            topScrollView_->addSubview(genZoomImageViewWithIndex(int64_t(i), assets[i]));
    }

    // The frame is added after the thumbnails, so it lies above them and receives the long press
    // on the selected picture.
    frameView_ = kit::View::create({topLeftMargin, topImageOriginY, miniWidth, minHeight});
    frameView_->layer().setBorderWidth(1);
    frameView_->layer().setBorderColor(XQTheme::red);
    frameView_->layer().setCornerRadius(1.5);
    auto press = std::make_shared<kit::LongPressGestureRecognizer>([weak](kit::GestureRecognizer& r) {
        // A long press passes through several states. Acting on began alone gives one start for
        // each press.
        if (r.state() != kit::GestureRecognizer::State::began)
            return;
        if (auto self = weak.lock())
            self->frameViewLongTap();
    });
    frameView_->addGestureRecognizer(press);
    topScrollView_->addSubview(frameView_);

    closeButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    closeButton_->setImage(kit::Image::named("trends_camera_close"), kit::ControlState::normal);
    // This button sits in the container, while the thumbnails sit in the scroll view that starts
    // at y 20. The added 20 puts both at the same height on screen.
    closeButton_->setFrame({0, topImageOriginY + 20.0, topLeftMargin, minHeight});
    closeButton_->addTarget(
        kit::weakAction(weak, &XQPhotoEditorTopController::closeButtonTaped),
        kit::ControlEvents::touchUpInside);
    topContainerView_->addSubview(closeButton_);

    nextButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    nextButton_->setTitle("完成", kit::ControlState::normal);
    nextButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    nextButton_->sizeToFit();
    kit::Size nextSize = nextButton_->bounds().size;
    // Centres the button in the area below the top 20 points and leaves 15 at the right edge. With
    // a topViewHeight of 100, the centre is at 50 + 10 = 60, midway between 20 and 100.
    nextButton_->setFrame({screenWidth - 15 - nextSize.width, topViewHeight / 2.0 + 10 - nextSize.height / 2,
                           nextSize.width, nextSize.height});
    nextButton_->addTarget(
        kit::weakAction(weak, &XQPhotoEditorTopController::nextButtonTaped),
        kit::ControlEvents::touchUpInside);
    topContainerView_->addSubview(nextButton_);

    addImageButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    addImageButton_->setImage(kit::Image::named("reply_pic"), kit::ControlState::normal);
    addImageButton_->layer().setCornerRadius(2);
    addImageButton_->setClipsToBounds(true);
    addImageButton_->layer().setBorderWidth(0.5);
    addImageButton_->layer().setBorderColor(kTopAddBorder);
    addImageButton_->setTag(kAddButtonTag);
    size_t count = editor ? editor->imageArray().size() : 0;
    // Slots count from zero, so slotX(count) is the first free place after the last picture. With
    // 5 pictures the button stands in slot 5, and with 6 it is hidden.
    addImageButton_->setFrame({slotX(int64_t(count)), topImageOriginY, miniWidth, minHeight});
    addImageButton_->setHidden(count > 5);
    addImageButton_->addTarget(
        kit::weakAction(weak, &XQPhotoEditorTopController::addImageButtonTaped),
        kit::ControlEvents::touchUpInside);
    topScrollView_->addSubview(addImageButton_);

    // Runs last because hiddenThumbnail acts on the thumbnails, add button and frame created
    // above.
    if (thumbnailHidden)
        hiddenThumbnail();
    return topContainerView_;
}

// Creates a thumbnail and appends it to topImageArray_, but leaves adding it to the row to the
// caller.
std::shared_ptr<XQWobbleImageView> XQPhotoEditorTopController::genZoomImageViewWithIndex(int64_t index,
                                                                                         const XQAsset& asset)
{
    auto thumbnail = XQWobbleImageView::create({slotX(index), topImageOriginY, miniWidth, minHeight});
    thumbnail->layer().setCornerRadius(1.5);
    thumbnail->setClipsToBounds(true);
    thumbnail->setImage(asset.fullScreenImage);
    // Tags are one-based: picture 0 gets tag 1. Code that turns a tag back into a picture index
    // has to subtract one.
    thumbnail->setTag(index + 1);
    thumbnail->wobbleDelegate = kit::sharedFrom(this);
    thumbnail->scrollView()->setScrollEnabled(false);
    std::weak_ptr<XQPhotoEditorTopController> weak = std::static_pointer_cast<XQPhotoEditorTopController>(
        shared_from_this());
    // The thumbnail owns this recognizer, so a strong capture of the thumbnail would keep it alive
    // for good.
    std::weak_ptr<XQWobbleImageView> weakThumb = thumbnail;
    thumbnail->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([weak, weakThumb](kit::GestureRecognizer&) {
            auto self = weak.lock();
            auto thumb = weakThumb.lock();
            // The view is passed on, not the index, because moveAround can change its tag later.
            // The index is worked out at the time of the tap.
            if (self && thumb)
                self->imageViewTaped(*thumb);
        }));
    topImageArray_.push_back(thumbnail);
    return thumbnail;
}

// The thumbnail is recorded in topImageArray_ in either case, but joins the row only when the
// strip has been built and thumbnails are not hidden.
void XQPhotoEditorTopController::addAsset(const XQAsset& asset, int64_t index)
{
    auto thumbnail = genZoomImageViewWithIndex(index, asset);
    if (topScrollView_ && !thumbnailHidden)
        topScrollView_->addSubview(thumbnail);
}

// The argument is a one-based tag, not an index: picture 2 is found with 3. Returns null when no
// thumbnail carries the tag.
std::shared_ptr<kit::View> XQPhotoEditorTopController::thumbnailZoomImageViewWithIndex(int64_t tag)
{
    for (const auto& thumbnail : topImageArray_)
        if (thumbnail->tag() == tag)
            return thumbnail;
    return nullptr;
}

// Clears the editor's content view before the picture at the index is shown, then refreshes the
// effect row. It does not change the editor's current index, so callers settle that first.
void XQPhotoEditorTopController::updateSelectedImageView(int64_t index)
{
    if (auto editor = delegate.lock())
        editor->removePhotosFromContentView();
    if (auto listener = delegate.lock()) {
        listener->updateSelectedImageView(index);
        listener->updateEffectScrollView();
    }
}

// Slides the frame to a zero-based slot. Does nothing before the strip is built.
void XQPhotoEditorTopController::updateFrameView(int64_t index)
{
    if (!frameView_)
        return;
    if (auto row = frameView_->superview())
        row->bringSubviewToFront(frameView_);
    auto frame = frameView_;
    double x = slotX(index);
    kit::ViewAnimation::animateWithDuration(kTopFade, [frame, x] { setFrameX(frame, x); });
}

// Brings the add button and the frame in line with the number of thumbnails. It moves them without
// animation.
void XQPhotoEditorTopController::updateAddImageButtonHidden()
{
    if (!addImageButton_)
        return;
    int64_t count = int64_t(topImageArray_.size());
    addImageButton_->setHidden(count > 5 || thumbnailHidden);
    setFrameX(addImageButton_, slotX(count));
    // After a deletion the frame may stand beyond the last picture. With 3 thumbnails left and the
    // frame still in slot 3, it is pulled back to slot 2.
    if (frameView_ && count > 0 && frameView_->frame().origin.x > slotX(count - 1))
        setFrameX(frameView_, slotX(count - 1));
    if (frameView_)
        if (auto row = frameView_->superview())
            row->bringSubviewToFront(frameView_);
}

// Takes the thumbnails and the add button out of the row, and only hides the frame. The thumbnails
// stay in topImageArray_, and the thumbnailHidden flag is read elsewhere but not set here.
void XQPhotoEditorTopController::hiddenThumbnail()
{
    for (const auto& thumbnail : topImageArray_)
        thumbnail->removeFromSuperview();
    if (addImageButton_)
        addImageButton_->removeFromSuperview();
    if (frameView_)
        frameView_->setHidden(true);
}

void XQPhotoEditorTopController::imageViewTaped(XQWobbleImageView& thumbnail)
{
    int64_t index = thumbnail.tag() - 1;
    // The editor's index is set before the refresh below, so the editor already holds the new
    // selection when it redraws.
    if (auto editor = delegate.lock())
        editor->setCurrentIndex(index);
    updateFrameView(index);
    updateSelectedImageView(index);
}

void XQPhotoEditorTopController::frameViewLongTap()
{
    startAllWobble();
}

// The first entry of buttons becomes the cancel button and the rest follow it, so the list must
// hold at least one entry; front() on an empty vector is undefined. The alert is kept in alert_,
// and a later alert replaces it. A null onClick is accepted for alerts that only inform.
void XQPhotoEditorTopController::showAlert(const std::string& message, std::vector<std::string> buttons,
                                           std::function<void(int64_t)> onClick)
{
    std::string cancel = buttons.front();
    buttons.erase(buttons.begin());
    alert_ = kit::AlertView::makeWithTitle(std::string(), message, {}, cancel, std::move(buttons));
    alert_->onClicked = std::move(onClick);
    alert_->show();
}

void XQPhotoEditorTopController::addImageButtonTaped()
{
    XQAnalytics::recordEvent("editPhoto", {{"version_1", "addPhoto"}});
    // In reorder mode a tap only leaves the mode and gives the button its normal picture back. No
    // picker opens.
    if (editState == 1) {
        stopAllWobble();
        addImageButton_->setImage(kit::Image::named("reply_pic"), kit::ControlState::normal);
        addImageButton_->setTitle(std::string(), kit::ControlState::normal);
        frameView_->setAlpha(0.01);
        auto frame = frameView_;
        kit::ViewAnimation::animateWithDuration(kTopFade, [frame] { frame->setAlpha(1); });
        return;
    }
    auto editor = delegate.lock();
    if (!editor)
        return;
    auto picker = editor->picker();
    // A picker without a maximum of its own (the camera's) counts as the editor's six.
    int64_t maximum = picker && picker->maximumImagesCount > 0 ? picker->maximumImagesCount
                                                               : int64_t(kMaximumPictures);
    int64_t count = int64_t(editor->imageArray().size());
    if (count >= maximum) {
        showAlert("选择的图片已达上限", {"确定"}, nullptr);
        return;
    }
    auto more = ZPKImagePickerController::initPickerWithEditor(editor->editorScreen());
    // The new picker may return only what still fits: with a maximum of 6 and 4 pictures present
    // it allows 2. The check above guarantees at least 1.
    more->maximumImagesCount = maximum - count;
    more->returnsOriginalImage = true;
    more->returnsImage = true;
    more->setOnOrder(true);
    more->setMediaTypes({kUTTypeImage});
    // The flag is raised before the picker is presented and lowered by the completion handler,
    // which holds the editor weakly in case it is gone by then.
    editor->setIsInnerPresent(true);
    std::weak_ptr<XQPhotoEditorTopControllerDelegate> weakEditor = editor;
    // Presents from the navigation controller when there is one, otherwise from the editor's
    // screen. The cast gives both branches of the conditional the same type.
    auto presenter = editor->editorScreen()->navigationController()
                         ? std::static_pointer_cast<kit::ViewController>(editor->editorScreen()->navigationController())
                         : editor->editorScreen();
    presenter->presentViewController(more, true, [weakEditor] {
        if (auto e = weakEditor.lock())
            e->setIsInnerPresent(false);
    });
}

void XQPhotoEditorTopController::closeButtonTaped()
{
    XQAnalytics::recordEvent("editPhoto", {{"version_1", "cancel"}});
    std::weak_ptr<XQPhotoEditorTopController> weak = std::static_pointer_cast<XQPhotoEditorTopController>(
        shared_from_this());
    // Index 1 is the second button, the confirming one; any other index leaves the editor open.
    // The capture is weak because alert_ belongs to this controller and stores the handler.
    showAlert("取消编辑图片？", {"取消", "确定"}, [weak](int64_t index) {
        auto self = weak.lock();
        if (!self || index != 1)
            return;
        if (auto editor = self->delegate.lock()) {
            if (auto navigation = editor->editorScreen()->navigationController())
                navigation->dismissViewController(true);
            else
                editor->editorScreen()->dismissViewController(true);
        }
    });
}

void XQPhotoEditorTopController::nextButtonTaped()
{
    if (auto listener = delegate.lock())
        listener->nextButtonTaped();
}

// Created on first use and then reused for each reorder session. It is transparent and exists to
// catch a tap outside the strip, which ends reorder mode.
std::shared_ptr<kit::View> XQPhotoEditorTopController::topEditMaskView()
{
    if (!topEditMaskView_) {
        topEditMaskView_ = kit::View::create();
        topEditMaskView_->setBackgroundColor(kit::Color::clearColor());
        std::weak_ptr<XQPhotoEditorTopController> weak = std::static_pointer_cast<XQPhotoEditorTopController>(
            shared_from_this());
        topEditMaskView_->addGestureRecognizer(
            std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
                if (auto self = weak.lock())
                    self->topEditMaskViewTaped();
            }));
    }
    return topEditMaskView_;
}

void XQPhotoEditorTopController::topEditMaskViewTaped()
{
    if (topEditMaskView_)
        topEditMaskView_->removeFromSuperview();
    stopAllWobble();
}

// Enters reorder mode. A second call while it is active returns at once, so the wobble is not
// scheduled twice.
void XQPhotoEditorTopController::startAllWobble()
{
    if (editState == 1)
        return;
    for (const auto& thumbnail : topImageArray_) {
        std::weak_ptr<XQWobbleImageView> weakThumb = thumbnail;
        // Gives each thumbnail its own start between 0 and 0.19, so they do not move in step. A
        // random value of 37 gives 37 % 20 = 17, a delay of 0.17.
        double delay = double(std::rand() % 20) / 100.0;
        kit::dispatch::after(delay, [weakThumb] {
            auto thumb = weakThumb.lock();
            // Reorder mode may have ended before this thumbnail's turn came.
            if (!thumb)
                return;
            auto row = thumb->superview();
            if (row)
                thumb->startWobble();
        });
    }
    editState = 1;
    auto frame = frameView_;
    auto add = addImageButton_;
    auto close = closeButton_;
    auto next = nextButton_;
    if (close)
        close->setHidden(true);
    if (next)
        next->setHidden(true);
    kit::ViewAnimation::animateWithDuration(
        kTopFade,
        [frame, add] {
            if (frame)
                frame->setAlpha(0.01);
            if (add)
                add->setAlpha(0.01);
        },
        [weakFrame = std::weak_ptr<kit::View>(frame), weakAdd = std::weak_ptr<kit::Button>(add)](bool) {
            // Once the fade is over the views are really hidden, and alpha goes back to 1 so that
            // hidden alone decides whether they show.
            if (auto shownFrame = weakFrame.lock()) {
                shownFrame->setAlpha(1);
                shownFrame->setHidden(true);
            }
            if (auto shownAdd = weakAdd.lock())
                shownAdd->setHidden(true);
        });
    if (topContainerView_)
        if (auto screen = topContainerView_->superview()) {
            kit::Rect bounds = screen->bounds();
            auto mask = topEditMaskView();
            // The mask starts below the strip, leaving the thumbnails free for dragging and
            // deleting. It is placed in the strip's superview, so there is none while the strip is
            // not on screen.
            mask->setFrame({0, topViewHeight, bounds.size.width, bounds.size.height - topViewHeight});
            screen->addSubview(mask);
        }
}

// Leaves reorder mode: stops the wobble, removes the mask, and fades the frame and add button back
// in from alpha 0.01.
void XQPhotoEditorTopController::stopAllWobble()
{
    for (const auto& thumbnail : topImageArray_)
        thumbnail->stopWobble();
    editState = 0;
    if (topEditMaskView_)
        topEditMaskView_->removeFromSuperview();
    auto frame = frameView_;
    auto add = addImageButton_;
    if (frame) {
        frame->setHidden(thumbnailHidden);
        frame->setAlpha(0.01);
    }
    if (add) {
        add->setHidden(false);
        add->setAlpha(0.01);
    }
    if (closeButton_)
        closeButton_->setHidden(false);
    if (nextButton_)
        nextButton_->setHidden(false);
    kit::ViewAnimation::animateWithDuration(kTopFade, [frame, add] {
        if (frame)
            frame->setAlpha(1);
        if (add)
            add->setAlpha(1);
    });
    // Must follow the unhiding above, since it hides the add button again when there are six
    // pictures or thumbnails are hidden.
    updateAddImageButtonHidden();
    if (auto editor = delegate.lock())
        updateFrameView(editor->currentIndex());
}

// Swaps the dragged thumbnail with its neighbour on one side, in the editor and on screen.
void XQPhotoEditorTopController::moveAround(bool towardsLeft, XQWobbleImageView& sender)
{
    int64_t t = sender.tag();
    // t is the sender's one-based tag and n the neighbour's zero-based index. For tag 3, moving
    // left gives n = 1, the view with tag 2, and moving right gives n = 3, the view with tag 4.
    // Tag 1 moving left gives -1, so the thumbnail just returns to its place.
    int64_t n = towardsLeft ? t - 2 : t;
    auto editor = delegate.lock();
    if (!editor || n < 0 || n >= int64_t(topImageArray_.size())) {
        sender.resetState();
        return;
    }
    std::shared_ptr<XQWobbleImageView> neighbour;
    for (const auto& thumbnail : topImageArray_)
        if (thumbnail->tag() == n + 1)
            neighbour = thumbnail;
    if (!neighbour) {
        sender.resetState();
        return;
    }
    int64_t current = editor->currentIndex();
    // The selection follows its picture. If the dragged picture was current, its new index becomes
    // current; if the neighbour was, the index the sender leaves does. With any other picture
    // selected nothing changes.
    if (current == t - 1)
        editor->setCurrentIndex(n);
    else if (current == n)
        editor->setCurrentIndex(t - 1);
    updateFrameView(editor->currentIndex());

    // Tags are exchanged along with the pictures, so later taps and drags find the right index.
    neighbour->setTag(t);
    sender.setTag(n + 1);
    editor->exchangeAllImageAtIndex(t - 1, n);

    auto dragged = std::static_pointer_cast<XQWobbleImageView>(sender.shared_from_this());
    double neighbourX = slotX(t - 1);
    sender.resetOriginX(slotX(n));
    neighbour->resetOriginX(neighbourX);
    // Only the neighbour slides here. Both views have their state reset when the slide ends, if
    // they still exist.
    kit::ViewAnimation::animateWithDuration(
        kTopSwapSlide, [neighbour, neighbourX] { setFrameX(neighbour, neighbourX); },
        [weakNeighbour = std::weak_ptr<XQWobbleImageView>(neighbour),
         weakDragged = std::weak_ptr<XQWobbleImageView>(dragged)](bool) {
            if (auto view = weakNeighbour.lock())
                view->resetState();
            if (auto view = weakDragged.lock())
                view->resetState();
        });
}

// Removes a picture from the editor and closes the gap in the row. The last remaining picture
// cannot be deleted, so the editor is not left empty from here.
void XQPhotoEditorTopController::deleteWobbleTaped(XQWobbleImageView& sender)
{
    auto editor = delegate.lock();
    if (!editor)
        return;
    if (topImageArray_.size() <= 1) {
        showAlert("仅剩一张图了", {"确定"}, nullptr);
        return;
    }
    auto thumbnail = std::static_pointer_cast<XQWobbleImageView>(sender.shared_from_this());
    int64_t index = thumbnail->tag() - 1;
    // Shrinks to 0.01 and not 0, which keeps the transform invertible. The view leaves the row
    // only after the shrink.
    kit::ViewAnimation::animateWithDuration(
        kTopDeleteShrink, [thumbnail] { thumbnail->setTransform(kit::AffineTransform::makeScale(0.01, 0.01)); },
        [weakThumb = std::weak_ptr<XQWobbleImageView>(thumbnail)](bool) {
            if (auto view = weakThumb.lock())
                view->removeFromSuperview();
        });
    editor->removeAllImageAtIndex(index);
    // Deleting a picture behind the selected one leaves the shown picture alone: with index 3
    // deleted and 1 current, nothing is redrawn.
    if (index <= editor->currentIndex())
        updateSelectedImageView(editor->currentIndex());

    std::vector<std::shared_ptr<kit::View>> moving;
    std::vector<double> targets;
    // Each thumbnail from the deleted index on is placed by its position in topImageArray_, not by
    // its tag. moving and targets are filled in pairs, so entry i of one belongs to entry i of the
    // other.
    for (size_t i = size_t(index); i < topImageArray_.size(); ++i) {
        topImageArray_[i]->resetOriginX(slotX(int64_t(i)));
        moving.push_back(topImageArray_[i]);
        targets.push_back(slotX(int64_t(i)));
    }
    if (addImageButton_) {
        moving.push_back(addImageButton_);
        // The add button takes the slot after the last thumbnail, even while reorder mode keeps it
        // hidden.
        targets.push_back(slotX(int64_t(topImageArray_.size())));
    }
    kit::ViewAnimation::animateWithDuration(kTopSlotSlide, kTopSlotDelay, kit::ViewAnimationOptions::none,
                                            [moving, targets] {
                                                for (size_t i = 0; i < moving.size(); ++i)
                                                    setFrameX(moving[i], targets[i]);
                                            });
}
