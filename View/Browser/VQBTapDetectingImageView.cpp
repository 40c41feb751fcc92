/*
 * Attaches three gesture recognisers to an image view and forwards what they recognise to a weakly
 * held delegate. Setup wires them once, each through a small handler that also works when called
 * directly. If the delegate has gone, the gesture is dropped.
 */
#include "View/Browser/VQBTapDetectingImageView.h"

#include "kit/graphics/Image.h"
#include "kit/ui/GestureRecognizer.h"

std::shared_ptr<VQBTapDetectingImageView> VQBTapDetectingImageView::initWithFrame(const kit::Rect& frame)
{
    return kit::create<VQBTapDetectingImageView>(frame);
}

std::shared_ptr<VQBTapDetectingImageView> VQBTapDetectingImageView::initWithImage(std::shared_ptr<kit::Image> image)
{
    kit::Rect frame;
    // The size has to be read before the image is moved into the view below; without an image the
    // frame stays zero.
    if (image)
        frame.size = image->size();
    auto view = kit::create<VQBTapDetectingImageView>(frame);
    view->setAnimatedImage(std::move(image));
    return view;
}

std::shared_ptr<VQBTapDetectingImageView> VQBTapDetectingImageView::initWithImage(
    std::shared_ptr<kit::Image> image, std::shared_ptr<kit::Image> highlightedImage)
{
    auto view = initWithImage(std::move(image));
    view->setHighlightedImage(std::move(highlightedImage));
    return view;
}

void VQBTapDetectingImageView::setup()
{
    kit::AnimatedImageView::setup();
    setUserInteractionEnabled(true);
    // The view owns the recognisers, so their callbacks hold it weakly; strong captures would form
    // a cycle and the view would never be freed.
    std::weak_ptr<VQBTapDetectingImageView> weak = kit::sharedFrom(this);

    auto press = std::make_shared<kit::LongPressGestureRecognizer>([weak](kit::GestureRecognizer& recognizer) {
        // A long press keeps reporting while the finger moves and when it lifts. Letting only the
        // begin through gives one report per press.
        if (recognizer.state() != kit::GestureRecognizer::State::began)
            return;
        if (auto self = weak.lock())
            self->handleLongPressBegan();
    });
    press->minimumPressDuration = kLongPressSeconds;

    auto doubleTap = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->handleDoubleTap(&recognizer);
    });
    doubleTap->numberOfTapsRequired = 2;
    doubleTap->numberOfTouchesRequired = 1;

    auto singleTap = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->handleSingleTap(&recognizer);
    });
    singleTap->numberOfTapsRequired = 1;
    singleTap->numberOfTouchesRequired = 1;
    // Otherwise the first tap of a double tap would be reported as a single tap too. The price is
    // that a single tap is reported only after the wait for a second one has run out.
    singleTap->requireGestureRecognizerToFail(doubleTap);

    addGestureRecognizer(press);
    addGestureRecognizer(singleTap);
    addGestureRecognizer(doubleTap);
    longPress_ = press;
    singleTap_ = singleTap;
    doubleTap_ = doubleTap;
}

void VQBTapDetectingImageView::handleSingleTap(const kit::GestureRecognizer* touch)
{
    if (auto delegate = tapDelegate.lock())
        delegate->imageViewSingleTapDetected(*this, touch);
}

void VQBTapDetectingImageView::handleDoubleTap(const kit::GestureRecognizer* touch)
{
    if (auto delegate = tapDelegate.lock())
        delegate->imageViewDoubleTapDetected(*this, touch);
}

void VQBTapDetectingImageView::handleLongPressBegan()
{
    // No touch is passed, so a delegate must not dereference it here, unlike in the two tap
    // handlers, which pass on what they get.
    if (auto delegate = tapDelegate.lock())
        delegate->imageViewLongTapDetected(*this, nullptr);
}
