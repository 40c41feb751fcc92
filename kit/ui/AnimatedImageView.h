#pragma once

#include <memory>

#include "kit/ui/ImageView.h"

namespace kit {

class Image;

// An image view for animated pictures (GIF and WebP): an animated image plays each frame for its
// own delay, in a loop, on kit::Clock; a still one shows as it is.
class AnimatedImageView : public ImageView {
public:
    static std::shared_ptr<AnimatedImageView> create(const Rect& frame = {});

    const std::shared_ptr<Image>& animatedImage() const { return animatedImage_; }
    void setAnimatedImage(std::shared_ptr<Image> image);

protected:
    friend class Creation;
    explicit AnimatedImageView(const Rect& frame = {});

private:
    std::shared_ptr<Image> animatedImage_;
};

} // namespace kit
