#pragma once

#include <cstdint>
#include <memory>

#include "kit/ui/ViewController.h"

namespace kit {
class Button;
class ImageView;
class Label;
class Timer;
} // namespace kit

// The launch screen over the cached boot picture, with a skip button "跳过" counting 3, 2, 1, 0 in
// one-second steps. From the tick that finds the count at 0, and on every tap on skip, it asks the
// application delegate to hide the launch view; the delegate decides and removes the view.
class XQLaunchViewController : public kit::ViewController {
public:
    ~XQLaunchViewController() override;

    int64_t countdown() const { return countdown_; }
    void setCountdown(int64_t value) { countdown_ = value; }

    std::shared_ptr<kit::ImageView> imageView();
    std::shared_ptr<kit::Button> skipButton();
    std::shared_ptr<kit::Label> clockLabel();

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

private:
    int64_t countdown_ = 3;
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<kit::Button> skipButton_;
    std::shared_ptr<kit::Label> clockLabel_;
    std::shared_ptr<kit::Timer> timer_;
};
