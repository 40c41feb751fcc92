#include "kit/ui/ImageView.h"

#include <cmath>
#include <numeric>

#include "kit/base/Clock.h"
#include "kit/graphics/Image.h"

namespace kit {

namespace {

constexpr double kDefaultFrameDelay = 1.0 / 30.0;

} // namespace

std::shared_ptr<ImageView> ImageView::create(const Rect& frame)
{
    return kit::create<ImageView>(frame);
}

std::shared_ptr<ImageView> ImageView::createWithImage(std::shared_ptr<Image> image)
{
    Size size = image ? image->size() : Size();
    auto view = kit::create<ImageView>(Rect{{0, 0}, size});
    view->setImage(std::move(image));
    return view;
}

ImageView::ImageView(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

ImageView::~ImageView()
{
    cancelTimer();
}

void ImageView::setImage(std::shared_ptr<Image> image)
{
    if (image_ == image)
        return;
    Size oldSize = image_ ? image_->size() : Size();
    image_ = std::move(image);
    if (animating_ && animationImages_.empty())
        stopAnimating();
    if (image_ && image_->isAnimated() && !animating_)
        startPlayback(image_->frames(), image_->frameDelays(), 0);
    updateContents();
    if ((image_ ? image_->size() : Size()) != oldSize)
        invalidateIntrinsicContentSize();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image)
{
    highlightedImage_ = std::move(image);
    updateContents();
}

void ImageView::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    updateContents();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<Image>> images)
{
    animationImages_ = std::move(images);
    if (animationImages_.empty() && animating_)
        stopAnimating();
}

std::shared_ptr<Image> ImageView::currentStill() const
{
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

std::shared_ptr<Image> ImageView::displayedImage() const
{
    return layer().contents();
}

void ImageView::updateContents()
{
    if (animating_)
        return;
    auto still = currentStill();
    if (still && still->renderingMode() == ImageRenderingMode::alwaysTemplate) {
        Color tint = tintColor();
        if (tintedSource_ != still || !tinted_ || tintedWith_ != tint) {
            tintedSource_ = still;
            tintedWith_ = tint;
            tinted_ = still->tinted(tint);
        }
        still = tinted_;
    }
    layer().setContents(std::move(still));
}

void ImageView::tintColorDidChange()
{
    updateContents();
}

// --- Frame animation ---------------------------------------------------------------------------------

void ImageView::startAnimating()
{
    if (animationImages_.empty())
        return;
    const double each = animationDuration_ > 0 ? animationDuration_ / double(animationImages_.size())
                                               : kDefaultFrameDelay;
    startPlayback(animationImages_, std::vector<double>(animationImages_.size(), each), animationRepeatCount_);
}

void ImageView::stopAnimating()
{
    cancelTimer();
    animating_ = false;
    updateContents();
}

void ImageView::startPlayback(std::vector<std::shared_ptr<Image>> frames, std::vector<double> delays, int64_t repeats)
{
    cancelTimer();
    delays.resize(frames.size(), kDefaultFrameDelay);
    for (double& d : delays)
        if (!(d > 0))
            d = kDefaultFrameDelay;
    playback_ = Playback{std::move(frames), std::move(delays), std::max<int64_t>(0, repeats), Clock::now(), 0};
    if (playback_.frames.empty())
        return;
    animating_ = true;
    advanceToStep(0);
}

double ImageView::offsetOfStep(size_t step) const
{
    const size_t n = playback_.frames.size();
    const double cycle = std::accumulate(playback_.delays.begin(), playback_.delays.end(), 0.0);
    double offset = double(step / n) * cycle;
    for (size_t i = 0; i < step % n; ++i)
        offset += playback_.delays[i];
    return offset;
}

// Shows the frame of `step` (or ends the animation after its last repetition) and schedules the
// next step. Steps are counted rather than derived from the time, so rounding cannot stall it.
void ImageView::advanceToStep(size_t step)
{
    const size_t n = playback_.frames.size();
    if (playback_.repeatCount > 0 && step >= n * size_t(playback_.repeatCount)) {
        cancelTimer();
        animating_ = false;
        updateContents();
        return;
    }
    playback_.step = step;
    layer().setContents(playback_.frames[step % n]);
    scheduleNextFrame();
}

void ImageView::scheduleNextFrame()
{
    // A microsecond early: clock times near 1.7e9 s carry rounding of about 2e-7 s, and a frame
    // must not wait for the next tick because of it.
    const double fireAt = playback_.start + offsetOfStep(playback_.step + 1) - 1e-6;
    std::weak_ptr<View> weak = weak_from_this();
    timer_ = RunLoop::main().schedule(fireAt, [weak] {
        auto self = std::static_pointer_cast<ImageView>(weak.lock());
        if (!self || !self->animating_)
            return;
        self->timer_ = 0;
        // Frames whose time has already passed (a late timer) are skipped.
        size_t next = self->playback_.step + 1;
        const double elapsed = Clock::now() - self->playback_.start;
        while (self->offsetOfStep(next + 1) <= elapsed - 1e-6)
            ++next;
        self->advanceToStep(next);
    });
}

void ImageView::cancelTimer()
{
    if (timer_ != 0) {
        RunLoop::main().cancel(timer_);
        timer_ = 0;
    }
}

// --- Sizing ------------------------------------------------------------------------------------------

Size ImageView::sizeThatFits(Size size) const
{
    (void)size;
    auto still = currentStill();
    return still ? still->size() : Size();
}

Size ImageView::intrinsicContentSize() const
{
    auto still = currentStill();
    return still ? still->size() : Size{kNoIntrinsicMetric, kNoIntrinsicMetric};
}

} // namespace kit
