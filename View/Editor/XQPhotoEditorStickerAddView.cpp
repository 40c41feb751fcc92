/*
 * Implements a sticker that can be selected, moved, resized, rotated and deleted by touch. Its
 * size lives in the bounds, its rotation in the transform and its position in the centre, and the
 * gesture handlers keep these three apart. A pan borrows the transform's translation while it runs
 * and moves it into the centre at the end. The pan, pinch and rotation handlers select the sticker
 * first through selectOnGesture(), and the owner hears of selection and deletion by sticker id
 * through a weak delegate.
 */
#include "View/Editor/XQPhotoEditorStickerAddView.h"

#include <algorithm>
#include <cmath>

#include "kit/ui/ImageView.h"
#include "ui/ViewAdditions.h"

namespace {

constexpr double kSelectionFade = 0.2;
constexpr double kFrameBorder = 1.5;

// The closures in setup() pass a weak pointer taken from the sticker itself, so the static cast
// holds; it gives null once the sticker is gone.
std::shared_ptr<XQPhotoEditorStickerAddView> stickerViewOf(const std::weak_ptr<kit::View>& weak)
{
    return std::static_pointer_cast<XQPhotoEditorStickerAddView>(weak.lock());
}

// The transform's rotation and scale with no translation.
kit::AffineTransform withoutTranslation(kit::AffineTransform t)
{
    t.tx = 0;
    t.ty = 0;
    return t;
}

} // namespace

std::shared_ptr<XQPhotoEditorStickerAddView> XQPhotoEditorStickerAddView::initWithId(int64_t stickerId,
                                                                                     kit::ImagePtr stickerImg)
{
    return kit::create<XQPhotoEditorStickerAddView>(stickerId, std::move(stickerImg));
}

XQPhotoEditorStickerAddView::XQPhotoEditorStickerAddView(int64_t stickerId, kit::ImagePtr stickerImg)
    : kit::View({0, 0, kStartSide, kStartSide}), stickerId_(stickerId), stickerImg_(std::move(stickerImg))
{}

void XQPhotoEditorStickerAddView::setup()
{
    kit::View::setup();
    setBackgroundColor(kit::Color::clearColor());
    double inner = kStartSide - 2 * kInset;
    // The picture and the frame share this rectangle, so the border lies on the picture's edge;
    // the kInset margin gives room to the handles, which are centred on two of the frame's
    // corners.
    imageView_ = kit::ImageView::create({kInset, kInset, inner, inner});
    imageView_->setBackgroundColor(kit::Color::clearColor());
    imageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    imageView_->setUserInteractionEnabled(true);
    imageView_->setImage(stickerImg_);
    addSubview(imageView_);

    // Holds the frame and both handles, so a change of selection has one view to show or hide.
    containerView_ = kit::View::create({0, 0, kStartSide, kStartSide});
    containerView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    addSubview(containerView_);
    frameView_ = kit::View::create({kInset, kInset, inner, inner});
    frameView_->layer().setBorderColor(kit::Color::whiteColor());
    frameView_->layer().setBorderWidth(kFrameBorder);
    frameView_->setUserInteractionEnabled(false);
    containerView_->addSubview(frameView_);

    std::weak_ptr<kit::View> weak = weak_from_this();
    delButton_ = kit::ImageView::create({kInset - kHandleSide / 2, kInset - kHandleSide / 2, kHandleSide, kHandleSide});
    delButton_->setImage(kit::Image::named("1_6_stickers_delete"));
    delButton_->setContentMode(kit::ContentMode::center);
    delButton_->setUserInteractionEnabled(true);
    delButton_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = stickerViewOf(weak))
            self->deleteSticker();
    }));
    containerView_->addSubview(delButton_);

    dragButton_ = kit::ImageView::create({0, 0, kHandleSide, kHandleSide});
    dragButton_->setCenter({kStartSide - kInset, kStartSide - kInset});
    dragButton_->setImage(kit::Image::named("1_6_stickers_drag"));
    dragButton_->setContentMode(kit::ContentMode::center);
    dragButton_->setUserInteractionEnabled(true);
    dragButton_->addGestureRecognizer(std::make_shared<kit::PanGestureRecognizer>([weak](kit::GestureRecognizer& r) {
        if (auto self = stickerViewOf(weak))
            self->resizeSticer(static_cast<kit::PanGestureRecognizer&>(r));
    }));
    containerView_->addSubview(dragButton_);

    // Equal arguments give 45 degrees, the direction from the centre of a square to its bottom
    // right corner, where the drag handle sits. resizeStep() subtracts it so that a handle in that
    // direction means no rotation.
    deltaAngle_ = std::atan2(kStartSide / 2, kStartSide / 2);
    isStickerFirstResponder_ = true;

    addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = stickerViewOf(weak))
            self->handleTap();
    }));
    addGestureRecognizer(std::make_shared<kit::PanGestureRecognizer>([weak](kit::GestureRecognizer& r) {
        if (auto self = stickerViewOf(weak))
            self->handlePan(static_cast<kit::PanGestureRecognizer&>(r));
    }));
    auto self = std::static_pointer_cast<kit::GestureRecognizerDelegate>(kit::sharedFrom(this));
    auto pinch = std::make_shared<kit::PinchGestureRecognizer>([weak](kit::GestureRecognizer& r) {
        if (auto sticker = stickerViewOf(weak))
            sticker->handlePinch(static_cast<kit::PinchGestureRecognizer&>(r));
    });
    // The delegate is what lets shouldRecognizeSimultaneouslyWithGestureRecognizer() be asked
    // about pinch and rotation; the tap and pan recognizers are given none.
    pinch->setDelegate(self);
    addGestureRecognizer(pinch);
    auto rotation = std::make_shared<kit::RotationGestureRecognizer>([weak](kit::GestureRecognizer& r) {
        if (auto sticker = stickerViewOf(weak))
            sticker->handleRotation(static_cast<kit::RotationGestureRecognizer&>(r));
    });
    rotation->setDelegate(self);
    addGestureRecognizer(rotation);
}

void XQPhotoEditorStickerAddView::setBounds(const kit::Rect& bounds)
{
    kit::View::setBounds(bounds);
    // The child views are null until setup() has made them, hence the checks. The delete handle
    // needs no move, as the top left corner stays at the same local point.
    if (dragButton_)
        dragButton_->setCenter({bounds.size.width - kInset, bounds.size.height - kInset});
    if (imageView_) {
        kit::Rect inner = imageView_->bounds();
        imageView_->setBounds({inner.origin.x, inner.origin.y, std::max(0.0, bounds.size.width - 2 * kInset),
                               std::max(0.0, bounds.size.height - 2 * kInset)});
        imageView_->setCenter({bounds.size.width / 2, bounds.size.height / 2});
    }
}

void XQPhotoEditorStickerAddView::setIsStickerFirstResponder(bool selected)
{
    isStickerFirstResponder_ = selected;
    ViewAdditions::setHiddenAnimated(containerView_, !selected, 0, kSelectionFade);
}

void XQPhotoEditorStickerAddView::deleteSticker()
{
    // Leaving the superview may drop its reference to the sticker; the shared_ptr locked by the
    // tap handler keeps delegate and stickerId_ valid for the call that follows.
    removeFromSuperview();
    if (auto owner = delegate.lock())
        owner->photoEditorStickerAddViewRemove(stickerId_);
}

void XQPhotoEditorStickerAddView::selectOnGesture()
{
    // A gesture sends many events; this return limits the owner's call to the one that changes the
    // selection.
    if (isStickerFirstResponder_)
        return;
    setIsStickerFirstResponder(true);
    if (auto owner = delegate.lock())
        owner->photoEditorStickerAddViewBecomeFirstResponder(stickerId_);
}

void XQPhotoEditorStickerAddView::handleTap()
{
    setIsStickerFirstResponder(!isStickerFirstResponder_);
    // The owner is called whichever way the toggle went.
    if (auto owner = delegate.lock())
        owner->photoEditorStickerAddViewBecomeFirstResponder(stickerId_);
}

void XQPhotoEditorStickerAddView::handlePan(kit::PanGestureRecognizer& recogniser)
{
    selectOnGesture();
    auto parent = superview();
    kit::Point translation = recogniser.translationInView(parent.get());
    // The translation counts from the start of the pan, so the last event's offset is stripped
    // before the new one is set: readings of 10 and then 25 give tx = 25, not 35. Rotation and
    // scale are kept.
    kit::AffineTransform base = withoutTranslation(transform());
    if (recogniser.state() != kit::GestureRecognizer::State::ended &&
        recogniser.state() != kit::GestureRecognizer::State::cancelled) {
        base.tx = translation.x;
        base.ty = translation.y;
        setTransform(base);
        return;
    }
    // The offset moves from the transform to the centre, leaving the sticker where it was on
    // screen: a centre at 100 with a translation of 25 becomes 125 with none. The next pan then
    // starts from a clean transform.
    setTransform(base);
    kit::Point c = center();
    setCenter({c.x + translation.x, c.y + translation.y});
}

void XQPhotoEditorStickerAddView::applySize(double width, double height)
{
    // The sticker's own size goes through the bounds because its transform may hold a rotation;
    // the children carry none here, so frames will do for them.
    setBounds({0, 0, width, height});
    containerView_->setFrame({0, 0, width, height});
    frameView_->setFrame({kInset, kInset, width - 2 * kInset, height - 2 * kInset});
    imageView_->setFrame({kInset, kInset, width - 2 * kInset, height - 2 * kInset});
}

void XQPhotoEditorStickerAddView::handlePinch(kit::PinchGestureRecognizer& recogniser)
{
    selectOnGesture();
    if (recogniser.state() != kit::GestureRecognizer::State::changed)
        return;
    kit::Size size = bounds().size;
    double scale = recogniser.scale();
    double width = size.width * scale > kMinimumSide ? size.width * scale : kMinimumSide;
    double height = size.height * scale > kMinimumSide ? size.height * scale : kMinimumSide;
    applySize(width, height);
    // Resetting makes the next scale relative to the size just applied. Above kMinimumSide, a side
    // of 100 scaled by 1.1 becomes 110, and another 1.1 makes it 121.
    recogniser.setScale(1);
}

void XQPhotoEditorStickerAddView::handleRotation(kit::RotationGestureRecognizer& recogniser)
{
    selectOnGesture();
    setTransform(transform().rotated(recogniser.rotation()));
    // The angle was added to the transform, so it is reset; otherwise readings of 10 and then 25
    // degrees would add up to 35.
    recogniser.setRotation(0);
}

void XQPhotoEditorStickerAddView::resizeSticer(kit::PanGestureRecognizer& recogniser)
{
    // The step needs the finger twice: in the sticker's own coordinates for the change of size,
    // and in the superview's, which do not turn with the sticker, for the angle.
    auto parent = superview();
    resizeStep(recogniser.state(), recogniser.locationInView(this),
               recogniser.locationInView(parent ? parent.get() : nullptr));
}

void XQPhotoEditorStickerAddView::resizeStep(kit::GestureRecognizer::State state, kit::Point location,
                                             kit::Point inSuperview)
{
    using State = kit::GestureRecognizer::State;
    if (state == State::began) {
        prePosition_ = location;
        return;
    }
    if (state == State::ended || state == State::cancelled) {
        prePosition_ = location;
        return;
    }
    if (state != State::changed)
        return;
    kit::Size size = bounds().size;
    // One above the minimum makes the next event take the dragging branch. A side of exactly
    // kMinimumSide takes that branch too.
    if (size.width < kMinimumSide || size.height < kMinimumSide) {
        applySize(kMinimumSide + 1, kMinimumSide + 1);
        prePosition_ = location;
    } else {
        // The horizontal movement alone drives the size. The second test scales it by the aspect
        // ratio: on a sticker 100 wide and 200 high, a dx of 10 counts as 20.
        double dx = location.x - prePosition_.x;
        if (std::fabs(dx) > kMaximumStep || std::fabs(dx / size.width * size.height) > kMaximumStep) {
            // A jump, not a drag: ignored for this event.
            prePosition_ = location;
            return;
        }
        // The bounds grow around the centre, so an edge moves by half the growth: a dx of 5 adds
        // 10 to the width and shifts the right edge by 5. The height gets the same addition, which
        // keeps a square sticker square.
        double width = std::max(size.width + 2 * dx, kMinimumSide);
        double height = std::max(size.height + 2 * dx, kMinimumSide);
        setBounds({0, 0, width, height});
        containerView_->setFrame({0, 0, width, height});
        frameView_->setFrame({kInset, kInset, width - 2 * kInset, height - 2 * kInset});
        // setBounds() above has already centred the picture and moved the drag handle.
        imageView_->setBounds({0, 0, width - 2 * kInset, height - 2 * kInset});
        prePosition_ = location;
    }
    // The angle is absolute and replaces the whole transform rather than adding to it. With the
    // centre at (100, 100), a finger at (150, 150) gives 45 - 45 = 0 degrees, and one at (100,
    // 150) gives 90 - 45 = 45.
    kit::Point c = center();
    double angle = std::atan2(inSuperview.y - c.y, inSuperview.x - c.x);
    setTransform(kit::AffineTransform::makeRotation(angle - deltaAngle_));
    setNeedsDisplay();
}

bool XQPhotoEditorStickerAddView::shouldRecognizeSimultaneouslyWithGestureRecognizer(kit::GestureRecognizer& recognizer,
                                                                                     kit::GestureRecognizer& other)
{
    // Both recognizers must sit on the same view. The pair is ordered: rotation asking about pinch
    // gets true, pinch asking about rotation gets false.
    if (recognizer.view() != other.view())
        return false;
    return dynamic_cast<kit::RotationGestureRecognizer*>(&recognizer) != nullptr &&
           dynamic_cast<kit::PinchGestureRecognizer*>(&other) != nullptr;
}
