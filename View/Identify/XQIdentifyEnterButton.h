#pragma once

#include <memory>
#include <string>

#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"

namespace kit {
class ImageView;
}

// The large ask button of the identify home: two hexagons that grow in, turn slowly in opposite
// directions without end, and turn further as the list is pulled (`roationWithValue:`).
class XQIdentifyEnterButton final : public kit::Button, public kit::AnimationDelegate {
public:
    static constexpr double kSide = 85;

    static std::shared_ptr<XQIdentifyEnterButton> init();

    float lastValue() const { return lastValue_; }
    const std::shared_ptr<kit::ImageView>& backImageView() const { return backImageView_; }
    const std::shared_ptr<kit::ImageView>& forgimageView() const { return forgimageView_; }

    // Starts the grow-in of both hexagons (1.5 s, staying at full size).
    void blowUp();
    // Turns the hexagons by the change since the last value: the back one by the change, the
    // front one by a fifth of it, both against the growth of the value.
    void roationWithValue(float value);
    void animationDidStop(kit::Animation& animation, bool finished) override;
    // A pulse of the vertical scale; no screen uses it.
    std::shared_ptr<kit::BasicAnimation> genTransformAnimation();

protected:
    friend class kit::Creation;
    XQIdentifyEnterButton();
    void setup() override;

private:
    void setupAnimation();

    float lastValue_ = 0;
    std::shared_ptr<kit::ImageView> backImageView_;
    std::shared_ptr<kit::ImageView> forgimageView_;
};

// A picture with a title under it that bobs gently up and down; each button draws its own period
// (3 to 7 s), so several drift out of step.
class XQIdentifyEnterRightButton final : public kit::Button {
public:
    static std::shared_ptr<XQIdentifyEnterRightButton> initWithImageName(std::string imageName);

    const std::string& imageName() const { return imageName_; }
    const std::shared_ptr<kit::ImageView>& bgImageView() const { return bgImageView_; }

protected:
    friend class kit::Creation;
    explicit XQIdentifyEnterRightButton(std::string imageName);
    void setup() override;

private:
    std::string imageName_;
    std::shared_ptr<kit::ImageView> bgImageView_;
};
