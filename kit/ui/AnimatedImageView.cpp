#include "kit/ui/AnimatedImageView.h"

#include "kit/graphics/Image.h"

namespace kit {

std::shared_ptr<AnimatedImageView> AnimatedImageView::create(const Rect& frame)
{
    return kit::create<AnimatedImageView>(frame);
}

AnimatedImageView::AnimatedImageView(const Rect& frame) : ImageView(frame) {}

void AnimatedImageView::setAnimatedImage(std::shared_ptr<Image> image)
{
    if (image == animatedImage_)
        return;
    animatedImage_ = std::move(image);
    stopAnimating();
    setAnimationImages({});
    // An animated picture plays each frame for its own delay (a GIF's frame delays), in a loop.
    setImage(nullptr);
    setImage(animatedImage_);
}

} // namespace kit
