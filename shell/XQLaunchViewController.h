#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "kit/graphics/Geometry.h"
#include "kit/ui/ViewController.h"

namespace kit {
class Image;
class ImageView;
namespace net {
class ImageCache;
}
class Label;
class Timer;
class View;
} // namespace kit
class XQEnlargeEdgeButton;

// The launch screen over the cached boot picture: the picture stretched to the screen width (596/414
// of it high) over a white band with the logo and the slogan, and a skip button "跳过" counting
// 3, 2, 1, 0 in one-second steps. From the tick that finds the count at 0, and on every tap on skip, it asks the
// application delegate to hide the launch view; the delegate decides and removes the view.
// The boot picture is read and decoded off the main thread: start-up reads it ahead
// (readBootPictureAhead) while it builds the root, and the screen takes that read as it loads, so
// its first frame shows the picture; a screen given no read ahead reads it itself and shows it when
// it comes.
class XQLaunchViewController : public kit::ViewController {
public:
    // One read of the disk tier's picture for a key, done by whichever thread asks first: the
    // background read started ahead, or the screen as it loads when that read has not begun (still
    // queued behind other background work). A read under way is waited for, being the same work.
    class BootPictureRead {
    public:
        BootPictureRead(std::string key, std::shared_ptr<kit::net::ImageCache> cache);
        // The picture read (none for a key the disk tier has no picture of), read now if no thread has.
        std::shared_ptr<kit::Image> picture();

    private:
        std::once_flag once_;
        std::string key_;
        std::shared_ptr<kit::net::ImageCache> cache_;
        std::shared_ptr<kit::Image> picture_;
    };
    using PictureAhead = std::shared_ptr<BootPictureRead>;
    ~XQLaunchViewController() override;

    // The disk tier's picture for `key`, read and decoded on a background thread from now on.
    static PictureAhead readBootPictureAhead(const std::string& key);
    // The boot picture read ahead, for the screen to show when it loads (before it loads).
    void setBootPictureAhead(PictureAhead picture) { pictureAhead_ = std::move(picture); }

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
    // Shows the boot picture of `key`: the one read ahead (taken over if it has not begun), else
    // read off the main thread now and shown on a later turn of the main loop, the picture view waiting.
    void showBootPicture(const std::string& key);

    int64_t countdown_ = 3;
    Metrics metrics_;
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<XQEnlargeEdgeButton> skipButton_;
    std::shared_ptr<kit::Label> clockLabel_;
    std::shared_ptr<kit::View> bottomView_;
    std::shared_ptr<kit::ImageView> logoView_;
    std::shared_ptr<kit::ImageView> sloganView_;
    std::shared_ptr<kit::Timer> timer_;
    PictureAhead pictureAhead_;
};
