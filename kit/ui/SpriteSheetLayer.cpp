/*
 * Shows pieces cut from one sheet image as the layer's contents, either a single named frame or a
 * timed run through the numbered ones. Pieces are cut on first use and cached by name. A repeating
 * timer drives playback through tick, and timer_ being non-null is what marks the layer as
 * animating.
 */
#include "kit/ui/SpriteSheetLayer.h"

#include <algorithm>

#include "kit/base/Timer.h"
#include "kit/graphics/Image.h"

namespace kit {

std::shared_ptr<SpriteSheetLayer> SpriteSheetLayer::makeWithSheet(SpriteSheet sheet, std::shared_ptr<Image> image)
{
    auto layer = kit::create<SpriteSheetLayer>();
    layer->sheet_ = std::move(sheet);
    layer->image_ = std::move(image);
    // Counts up to the first gap: frames "1", "2" and "4" give 2.
    while (layer->sheet_.frames.count(std::to_string(layer->numbered_ + 1)))
        ++layer->numbered_;
    return layer;
}

SpriteSheetLayer::~SpriteSheetLayer()
{
    if (timer_)
        timer_->invalidate();
}

std::shared_ptr<Image> SpriteSheetLayer::frameImage(const std::string& name)
{
    if (auto it = cut_.find(name); it != cut_.end())
        return it->second;
    auto frame = sheet_.frames.find(name);
    if (frame == sheet_.frames.end() || !image_)
        return nullptr;
    // Cut once per frame; the piece keeps the sheet's scale, so its size in points is the sheet's.
    auto piece = image_->cropped(frame->second.pixelRect);
    if (piece && image_->scale() != 1)
        piece = piece->resized({frame->second.pixelRect.size.width / image_->scale(),
                                frame->second.pixelRect.size.height / image_->scale()},
                               image_->scale());
    // A null result from cropping is cached too, so it is not tried again.
    cut_[name] = piece;
    return piece;
}

bool SpriteSheetLayer::showFrameNamed(const std::string& name)
{
    auto frame = sheet_.frames.find(name);
    if (frame == sheet_.frames.end())
        return false;
    shown_ = name;
    // Only empty bounds are filled in, so later frames of another size keep the first one's
    // bounds.
    if (bounds().size.width <= 0 || bounds().size.height <= 0) {
        const double scale = image_ ? image_->scale() : 1;
        setBounds({0, 0, frame->second.pixelRect.size.width / scale, frame->second.pixelRect.size.height / scale});
    }
    setContents(frameImage(name));
    return true;
}

void SpriteSheetLayer::playAnimation(double framesPerSecond, int repeatCount, bool holdLastFrame)
{
    stopAnimation();
    if (numbered_ == 0 || framesPerSecond <= 0)
        return;
    next_ = 1;
    playsLeft_ = std::max(1, repeatCount);
    holdLast_ = holdLastFrame;
    // The first frame appears at once, so the first tick shows frame 2.
    showFrameNamed("1");
    next_ = 2;
    // The layer owns the timer, so a strong capture would keep both alive.
    std::weak_ptr<Layer> weak = weak_from_this();
    timer_ = Timer::scheduled(1.0 / framesPerSecond, true, [weak](Timer& timer) {
        auto self = std::static_pointer_cast<SpriteSheetLayer>(weak.lock());
        if (!self) {
            timer.invalidate();
            return;
        }
        self->tick();
    });
}

// One tick past the last frame either begins the next play at "1" or ends playback, so the last
// frame also gets its full interval.
void SpriteSheetLayer::tick()
{
    if (next_ > numbered_) {
        if (--playsLeft_ <= 0) {
            // Moving the timer out clears timer_, and the local keeps the timer alive until
            // invalidate returns.
            auto timer = std::move(timer_);
            timer->invalidate();
            if (!holdLast_) {
                shown_.clear();
                setContents(nullptr);
            }
            return;
        }
        next_ = 1;
    }
    showFrameNamed(std::to_string(next_));
    ++next_;
}

// The frame on show stays in place.
void SpriteSheetLayer::stopAnimation()
{
    if (!timer_)
        return;
    auto timer = std::move(timer_);
    timer->invalidate();
}

} // namespace kit
