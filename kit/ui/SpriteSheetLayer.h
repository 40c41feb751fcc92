#pragma once

#include <map>
#include <memory>
#include <string>

#include "kit/graphics/SpriteSheet.h"
#include "kit/ui/Layer.h"

namespace kit {

class Image;
class Timer;

// A layer that draws the frames of a sprite sheet: one frame by name, or the frames named "1",
// "2", "3" and onward (up to the first missing number) one after the other at a frame rate, a
// number of times, holding the last frame at the end or showing none. Playback runs on a kit timer
// (kit::Clock). A layer whose bounds are empty takes the size of the frame it shows. Being a
// kit::Layer, it takes springs and transforms like any layer. Main thread only.
class SpriteSheetLayer : public Layer {
public:
    static std::shared_ptr<SpriteSheetLayer> makeWithSheet(SpriteSheet sheet, std::shared_ptr<Image> image);
    ~SpriteSheetLayer() override;

    const SpriteSheet& sheet() const { return sheet_; }
    // Shows the named frame; false (and nothing changes) when the sheet has none by that name.
    bool showFrameNamed(const std::string& name);
    // Plays the numbered frames `repeatCount` times (at least once) at `framesPerSecond`.
    void playAnimation(double framesPerSecond, int repeatCount, bool holdLastFrame);
    void stopAnimation();
    bool isAnimating() const { return timer_ != nullptr; }
    // The number of numbered frames ("1" to N without gaps).
    int numberedFrameCount() const { return numbered_; }
    const std::string& shownFrame() const { return shown_; }

protected:
    friend class Creation;
    SpriteSheetLayer() = default;

private:
    std::shared_ptr<Image> frameImage(const std::string& name);
    void tick();

    SpriteSheet sheet_;
    std::shared_ptr<Image> image_;
    std::map<std::string, std::shared_ptr<Image>> cut_;
    std::string shown_;
    int numbered_ = 0;
    std::shared_ptr<Timer> timer_;
    int next_ = 1;
    int playsLeft_ = 0;
    bool holdLast_ = false;
};

} // namespace kit
