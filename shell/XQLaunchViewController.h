#pragma once

#include <cstdint>
#include <memory>

#include "kit/graphics/Geometry.h"
#include "kit/ui/ViewController.h"

namespace kit {
class ImageView;
class Label;
class Timer;
class View;
} // namespace kit
class XQEnlargeEdgeButton;

// The launch screen over the cached boot picture: the picture stretched to the screen width (596/414
// of it high) over a white band with the logo and the slogan, and a skip button "跳过" counting
// 3, 2, 1, 0 in one-second steps. From the tick that finds the count at 0, and on every tap on skip, it asks the
// application delegate to hide the launch view; the delegate decides and removes the view.
class XQLaunchViewController : public kit::ViewController {
public:
    ~XQLaunchViewController() override;

    int64_t countdown() const { return countdown_; }
    void setCountdown(int64_t value) { countdown_ = value; }

    // The metrics of one screen size (the main screen's width and height pick the column).
    struct Metrics {
        kit::Size buttonSize;
        double bandHeight = 0;
        double fontSize = 0;
        double numberGap = 0; // the number's right edge inside the button's
        double bandInset = 0; // the logo below the band's top, the slogan above its bottom
    };
    static Metrics metricsForScreen(kit::Size screen);

    std::shared_ptr<kit::ImageView> imageView();
    std::shared_ptr<XQEnlargeEdgeButton> skipButton();
    std::shared_ptr<kit::Label> clockLabel();
    std::shared_ptr<kit::View> bottomView();
    std::shared_ptr<kit::ImageView> logoView();
    std::shared_ptr<kit::ImageView> sloganView();

    void updateCountdown();
    void launchDisappear();
    // Stops the countdown (called when the launch view has gone).
    void stopCountdown();
    // Starts the one-second countdown (once; also when the view appears).
    void startCountdown();
    bool isCounting() const { return timer_ != nullptr; }

protected:
    friend class kit::Creation;
    XQLaunchViewController();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    int64_t countdown_ = 3;
    Metrics metrics_;
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<XQEnlargeEdgeButton> skipButton_;
    std::shared_ptr<kit::Label> clockLabel_;
    std::shared_ptr<kit::View> bottomView_;
    std::shared_ptr<kit::ImageView> logoView_;
    std::shared_ptr<kit::ImageView> sloganView_;
    std::shared_ptr<kit::Timer> timer_;
};
