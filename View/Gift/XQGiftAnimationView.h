#pragma once

#include <memory>
#include <optional>

#include "kit/ui/View.h"

#include "api/room/ATGiftModel.h"
#include "api/users/ATUsersModel.h"

namespace kit {
class ImageView;
class Label;
class SpriteSheetLayer;
} // namespace kit

enum class XQGiftAnimationType { Shoes = 0, Car = 1 };

class XQGiftAnimationViewDelegate {
public:
    virtual ~XQGiftAnimationViewDelegate() = default;
    virtual void animationDidStop() {}
};

// The pill above a big gift: the sender's avatar, then "<name> 送出 <gift>".
class XQGiftHeaderView final : public kit::View {
public:
    static constexpr double kHeight = 33;

    const std::shared_ptr<kit::View>& bgView() const { return bgView_; }
    const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::Label>& contentLabel() const { return contentLabel_; }

    void fillModel(const ATGiftModel& gift, const ATUsersModel& userInfo);

protected:
    friend class kit::Creation;
    XQGiftHeaderView() = default;
    void setup() override;

private:
    void setupUI();

    std::shared_ptr<kit::View> bgView_;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> contentLabel_;
};

// Plays a big gift over the room from the shipped sprite sheets: the shoes pop up and shrink away
// after 5.0 s; the car waits at the left, drives in at 2.0 s and leaves to the right at 7.0 s. The
// header names the sender and the gift while it plays. When the last spring stops the view resets
// itself and tells its delegate once (animationDidStop). Its layers are built at the first
// animation of their kind and reused. It takes no touches. Main thread only.
class XQGiftAnimationView final : public kit::View {
public:
    std::weak_ptr<XQGiftAnimationViewDelegate> delegate;

    const std::shared_ptr<XQGiftHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<kit::SpriteSheetLayer>& firstFrameCarLayer() const { return firstFrameCarLayer_; }
    const std::shared_ptr<kit::SpriteSheetLayer>& spriteCarLayer() const { return spriteCarLayer_; }
    const std::shared_ptr<kit::SpriteSheetLayer>& firstFrameShoesLayer() const { return firstFrameShoesLayer_; }
    const std::shared_ptr<kit::SpriteSheetLayer>& spriteShoesLayer() const { return spriteShoesLayer_; }
    bool isPlaying() const { return playing_; }
    // How many animations this view has begun.
    uint64_t animationsBegun() const { return generation_; }

    void showAnimation(XQGiftAnimationType type, const ATUsersModel& userInfo, const ATGiftModel& gift);
    void playShoesAnimation();
    void playCarAnimation();
    void setupCarLayers();
    void setupShoesLayers();
    void reset();

protected:
    friend class kit::Creation;
    XQGiftAnimationView() = default;
    void setup() override;

private:
    void animationEnded(uint64_t generation);

    std::shared_ptr<XQGiftHeaderView> headerView_;
    std::shared_ptr<kit::SpriteSheetLayer> firstFrameCarLayer_;
    std::shared_ptr<kit::SpriteSheetLayer> spriteCarLayer_;
    std::shared_ptr<kit::SpriteSheetLayer> firstFrameShoesLayer_;
    std::shared_ptr<kit::SpriteSheetLayer> spriteShoesLayer_;
    bool playing_ = false;
    uint64_t generation_ = 0; // an end reported for an animation replaced since is not told
};
