#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "kit/graphics/Geometry.h"
#include "kit/ui/ViewController.h"

namespace kit {
class Image;
class ImageView;
class Player;
} // namespace kit

// The animated launch screen shown when there is no boot picture on disk: on a dark background the
// logo flickers through ten frames over 2 s and stays on the first, the slogan fades in over 1.5 s,
// and 1.1 s in a short ambient sound plays at volume 0.3 (silent without a sound device). It never
// removes itself; start-up hides it and then stops its animation.
class XQEffectViewController : public kit::ViewController {
public:
    // The logo animation: key times over its 2 s and the pictures shown from each (discrete).
    static constexpr double kLogoDuration = 2.0;
    static constexpr double kSloganFade = 1.5;
    static constexpr double kSoundDelay = 1.1;
    static constexpr float kSoundVolume = 0.3f;
    static const std::vector<double>& keyTimes();
    static const std::vector<const char*>& frameNames();
    // The logo's distance from the top for a screen's pixel size (its current display mode).
    static double logoTopForPixelSize(kit::Size pixels);

    std::shared_ptr<kit::ImageView> imageView();
    std::shared_ptr<kit::ImageView> sloganImageView();
    // The ten logo frames, made anew on each call.
    std::vector<std::shared_ptr<kit::Image>> imagesArray() const;
    // The effect's pictures drawn ahead of the launch: each part of the work returned, for a program
    // to run on a thread of its own while it starts, takes the pictures no one has taken yet (the
    // logo's first frame and the slogan first, which the first frame shows, then the logo's other
    // frames) and draws them into the named-picture cache. A view that loads before they are all
    // drawn draws those still untaken itself (all of them if the work is dropped unrun) and waits
    // for the rest instead of drawing the same pictures a second time.
    static std::vector<std::function<void()>> drawPicturesAhead();
    // Lets go of the effect's pictures (the logo's frames, the slogan) in the named-picture cache
    // where nothing else holds them: start-up calls it once the screen is gone, which nothing shows
    // again in the process's life.
    static void releasePictures();
    // Prepares the player and starts the sound.
    void playSound();
    // Removes every animation of the logo.
    void stopAnimation();
    bool isAnimationStopped() const { return stopped_; }
    const std::shared_ptr<kit::Player>& player() const { return player_; }

protected:
    friend class kit::Creation;

    void viewDidLoad() override;

private:
    void setupSound();

    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<kit::ImageView> sloganImageView_;
    std::shared_ptr<kit::Player> player_;
    bool stopped_ = false;
};
