#pragma once

#include <memory>

#include "kit/ui/Layer.h"

namespace kit {

class Player;

// How a player layer fits the video into its bounds.
enum class VideoGravity { resize, resizeAspect, resizeAspectFill };

// A layer that shows a player's current frame: aspect fit on its (black) background, aspect fill
// cropped to its bounds, or stretched. It redraws whenever the player shows a new frame and draws in
// headless renders like any layer. Put it below a view's subviews with insertSublayer(layer, 0).
class PlayerLayer : public Layer {
public:
    static std::shared_ptr<PlayerLayer> create();
    static std::shared_ptr<PlayerLayer> playerLayerWithPlayer(std::shared_ptr<Player> player);
    ~PlayerLayer() override;

    // The layer keeps its player alive, as the platform's does.
    const std::shared_ptr<Player>& player() const { return player_; }
    void setPlayer(std::shared_ptr<Player> player);

    VideoGravity videoGravity() const { return gravity_; }
    void setVideoGravity(VideoGravity gravity);

    // The rectangle the video takes in the bounds (zero before the first frame).
    Rect videoRect() const;
    // Whether a frame has been drawn (the platform's readyForDisplay).
    bool isReadyForDisplay() const { return frame_ != nullptr; }

    void drawContent(Canvas& canvas) const override;

protected:
    friend class kit::Creation;
    PlayerLayer();
    PlayerLayer(const PlayerLayer& other);
    std::shared_ptr<Layer> copyForPresentation() const override;

private:
    void frameChanged(const std::shared_ptr<Image>& frame);

    std::shared_ptr<Player> player_;
    uint64_t observer_ = 0;
    std::shared_ptr<Image> frame_;
    VideoGravity gravity_ = VideoGravity::resizeAspect;
};

} // namespace kit
