#include "shell/XQEffectViewController.h"

#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Layer.h"
#include "kit/ui/ViewAnimation.h"

std::shared_ptr<kit::ImageView> XQEffectViewController::imageView() {
    if (!imageView_) {
        imageView_ = kit::create<kit::ImageView>();
        imageView_->setImage(kit::Image::namedIfExists("applogo1"));
        imageView_->setContentMode(kit::ContentMode::center);
    }
    return imageView_;
}

std::shared_ptr<kit::ImageView> XQEffectViewController::sloganImageView() {
    if (!sloganImageView_) {
        sloganImageView_ = kit::create<kit::ImageView>();
        sloganImageView_->setImage(kit::Image::namedIfExists("slogan"));
        sloganImageView_->setAlpha(0.01);
    }
    return sloganImageView_;
}

void XQEffectViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(kit::Color::fromRGB255(21, 21, 26));
    auto logo = imageView();
    auto slogan = sloganImageView();
    root->addSubview(logo);
    root->addSubview(slogan);
    auto bounds = root->bounds();
    logo->setFrame({0, bounds.size.height / 2 - 120, bounds.size.width, 100});
    slogan->setFrame({bounds.size.width / 2 - 123, bounds.size.height / 2 - 7.5, 246, 15});
    std::weak_ptr<kit::ImageView> weakSlogan = slogan;
    kit::ViewAnimation::animateWithDuration(1.5, [weakSlogan] {
        if (auto s = weakSlogan.lock()) s->setAlpha(1.0);
    });
}

void XQEffectViewController::stopAnimation() {
    stopped_ = true;
    if (imageView_) kit::removeAllAnimations(imageView_->layer());
}
