#include "shell/XQLaunchViewController.h"

#include "kit/base/Text.h"
#include "kit/base/Timer.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include "core/XQDefaultModel.h"
#include "shell/KivAppDelegate.h"

namespace {
const kit::Color kThemeColor = kit::Color::fromRGB255(1, 194, 195);
kit::Font fontMedium(double size) { return kit::Font::named("PingFangSC-Medium", size); }
} // namespace

XQLaunchViewController::XQLaunchViewController() = default;

XQLaunchViewController::~XQLaunchViewController() { stopCountdown(); }

std::shared_ptr<kit::ImageView> XQLaunchViewController::imageView() {
    if (!imageView_) {
        imageView_ = kit::create<kit::ImageView>();
        imageView_->setBackgroundColor(kit::Color::fromRGB255(216, 216, 216));
        imageView_->setContentMode(kit::ContentMode::scaleToFill);
    }
    return imageView_;
}

std::shared_ptr<kit::Button> XQLaunchViewController::skipButton() {
    if (!skipButton_) {
        skipButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        skipButton_->setBackgroundColor(kit::Color::fromWhite(0, 0.6));
        skipButton_->setTitle(std::string("跳过"), kit::ControlState::normal);
        skipButton_->setTitleEdgeInsets({0, -10, 0, 0});
        std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
        skipButton_->addTarget(
            [weakSelf] {
                if (auto self = std::static_pointer_cast<XQLaunchViewController>(weakSelf.lock())) self->launchDisappear();
            },
            kit::ControlEvents::touchUpInside);
    }
    return skipButton_;
}

std::shared_ptr<kit::Label> XQLaunchViewController::clockLabel() {
    if (!clockLabel_) {
        clockLabel_ = kit::Label::create();
        clockLabel_->setTextColor(kThemeColor);
        clockLabel_->setFont(fontMedium(13));
        clockLabel_->setText(kit::integerText(countdown_));
    }
    return clockLabel_;
}

void XQLaunchViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(kit::Color::whiteColor());
    auto bounds = root->bounds();
    auto picture = imageView();
    picture->setFrame({0, 0, bounds.size.width, bounds.size.height - 110});
    auto key = XQDefaultModel::sharedInstance().bootAnimation();
    if (!key.empty()) picture->setImage(kit::net::ImageLoader::shared().imageCache().imageFromDisk(key));
    root->addSubview(picture);
    auto skip = skipButton();
    skip->setFrame({bounds.size.width - 80, 30, 64, 28});
    auto label = clockLabel();
    label->setFrame({44, 0, 16, 28});
    skip->addSubview(label);
    root->addSubview(skip);
}

void XQLaunchViewController::viewDidAppear(bool animated) {
    kit::ViewController::viewDidAppear(animated);
    startCountdown();
}

void XQLaunchViewController::startCountdown() {
    if (timer_) return;
    std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    timer_ = kit::Timer::scheduled(1.0, true, [weakSelf](kit::Timer&) {
        if (auto self = std::static_pointer_cast<XQLaunchViewController>(weakSelf.lock())) self->updateCountdown();
    });
}

void XQLaunchViewController::updateCountdown() {
    if (countdown_ <= 0) {
        launchDisappear();
        return;
    }
    --countdown_;
    clockLabel()->setText(kit::integerText(countdown_));
}

void XQLaunchViewController::launchDisappear() {
    if (auto delegate = std::dynamic_pointer_cast<KivAppDelegate>(AppDelegate::shared())) delegate->hiddenLaunchEffect();
}

void XQLaunchViewController::stopCountdown() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}
