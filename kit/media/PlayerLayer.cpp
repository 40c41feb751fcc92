/*
 * Keeps the latest image of a player and paints it inside the layer's bounds. setPlayer takes the
 * player's current image at once and registers an observer, through which frameChanged receives
 * the later ones, and both end in changed(). drawContent and videoRect work from the stored image
 * and the gravity alone, so drawing does not ask the player for anything.
 */
#include "kit/media/PlayerLayer.h"

#include "kit/graphics/Canvas.h"
#include "kit/media/Player.h"

namespace kit {

std::shared_ptr<PlayerLayer> PlayerLayer::create()
{
    return kit::create<PlayerLayer>();
}

std::shared_ptr<PlayerLayer> PlayerLayer::playerLayerWithPlayer(std::shared_ptr<Player> player)
{
    auto layer = create();
    layer->setPlayer(std::move(player));
    return layer;
}

PlayerLayer::PlayerLayer()
{
    setBackgroundColor(Color::blackColor());
}

// The copy leaves player_ and observer_ empty, so destroying it cannot remove the original's
// observer.
PlayerLayer::PlayerLayer(const PlayerLayer& other) : Layer(other), frame_(other.frame_), gravity_(other.gravity_) {}

PlayerLayer::~PlayerLayer()
{
    if (player_ && observer_)
        player_->removeFrameObserver(observer_);
}

std::shared_ptr<Layer> PlayerLayer::copyForPresentation() const
{
    return std::shared_ptr<PlayerLayer>(new PlayerLayer(*this));
}

void PlayerLayer::setPlayer(std::shared_ptr<Player> player)
{
    if (player == player_)
        return;
    if (player_ && observer_)
        player_->removeFrameObserver(observer_);
    observer_ = 0;
    player_ = std::move(player);
    frame_ = player_ ? player_->currentImage() : nullptr;
    if (player_) {
        // The layer owns the player, so a strong capture in the player's callback would tie the
        // two in a cycle.
        std::weak_ptr<Layer> weak = weak_from_this();
        observer_ = player_->addFrameObserver([weak](const std::shared_ptr<Image>& frame) {
            if (auto layer = std::static_pointer_cast<PlayerLayer>(weak.lock()))
                layer->frameChanged(frame);
        });
    }
    changed();
}

void PlayerLayer::setVideoGravity(VideoGravity gravity)
{
    if (gravity == gravity_)
        return;
    gravity_ = gravity;
    changed();
}

void PlayerLayer::frameChanged(const std::shared_ptr<Image>& frame)
{
    frame_ = frame;
    changed();
}

Rect PlayerLayer::videoRect() const
{
    if (!frame_)
        return {};
    ContentsGravity g = gravity_ == VideoGravity::resize             ? ContentsGravity::resize
                        : gravity_ == VideoGravity::resizeAspectFill ? ContentsGravity::resizeAspectFill
                                                                     : ContentsGravity::resizeAspect;
    return rectForGravity(g, frame_->size(), bounds());
}

void PlayerLayer::drawContent(Canvas& canvas) const
{
    if (!frame_)
        return;
    canvas.save();
    // With aspect fill the video rectangle can be larger than the bounds; the clip crops it, and
    // restore ends the clip.
    canvas.clipToRect(bounds());
    canvas.drawImage(*frame_, videoRect());
    canvas.restore();
}

} // namespace kit
