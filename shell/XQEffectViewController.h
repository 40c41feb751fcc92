#pragma once

#include <memory>

#include "kit/ui/ViewController.h"

namespace kit {
class ImageView;
}

// The animated launch screen shown when there is no boot picture on disk: the flickering logo and
// the slogan fading in on a dark background. It never removes itself; start-up hides it.
class XQEffectViewController : public kit::ViewController {
public:
    std::shared_ptr<kit::ImageView> imageView();
    std::shared_ptr<kit::ImageView> sloganImageView();
    // Removes every animation of the logo.
    void stopAnimation();
    bool isAnimationStopped() const { return stopped_; }

protected:
    friend class kit::Creation;

    void viewDidLoad() override;

private:
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<kit::ImageView> sloganImageView_;
    bool stopped_ = false;
};
