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
    if (!animatedImage_ || !animatedImage_->isAnimated()) {
        setAnimationImages({});
        setImage(animatedImage_);
        return;
    }
    setImage(animatedImage_->frames().front());
    setAnimationImages(animatedImage_->frames());
    setAnimationDuration(animatedImage_->duration());
    setAnimationRepeatCount(0);
    startAnimating();
}

} // namespace kit
