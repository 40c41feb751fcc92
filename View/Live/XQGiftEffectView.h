#pragma once

#include <functional>
#include <memory>

#include "Util/IM/XQLiveMsgModels.h"
#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
class LayoutConstraint;
} // namespace kit

// The gift banner over the lower left of the live video: the giver's round avatar, name and what
// happened, the gift's picture and the combo count "x" N that pops in. One banner serves every gift
// (a fill changes texts, two pictures, one width and the panel's mask); nothing is made per gift.
class XQGiftEffectView final : public kit::View {
public:
    using Completion = std::function<void(XQGiftEffectView&)>;
    static constexpr double continueHitScale = 4.0;
    static constexpr double kHiddenOffset = -196;
    // Seconds a new banner or a combo stays before it fades, and the fade of a new banner.
    static constexpr double kShowSeconds = 4.0;
    static constexpr double kFadeSeconds = 1.0;

    static std::shared_ptr<XQGiftEffectView> create();

    void fillModel(const XQLiveMsgGiftModel& model);
    void showAnimation(int64_t unused = 0);
    void showContinueAni(const XQLiveMsgGiftModel& model, Completion completion);
    void resetStatus();
    void fullStatus();
    void delayHide(Completion completion);

    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<kit::Label>& continueHitLabel() const { return continueHitLabel_; }
    const std::shared_ptr<kit::ImageView>& giftView() const { return giftView_; }
    const std::shared_ptr<kit::View>& animatContainerView() const { return animatContainerView_; }
    // Entrances and combos played so far (tests tell a combo from a new banner).
    int64_t entranceCount() const { return entranceCount_; }
    int64_t comboCount() const { return comboCount_; }

protected:
    friend class kit::Creation;
    XQGiftEffectView() = default;
    void setup() override;

private:
    void cancelPendingFade();

    std::shared_ptr<kit::View> animatContainerView_;
    std::shared_ptr<kit::View> backView_;
    std::shared_ptr<kit::View> headerContainerView_;
    std::shared_ptr<kit::ImageView> headerView_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::Label> contentLabel_;
    std::shared_ptr<kit::ImageView> giftView_;
    std::shared_ptr<kit::Label> continueHitLabel_;
    std::shared_ptr<kit::LayoutConstraint> backViewConstraint_;
    std::shared_ptr<kit::LayoutConstraint> containerWidth_;
    Completion continueAniBlock_;
    // Each fade carries the number it was started under; a reset or a new fill moves it on, so an
    // older fade ends unfinished and leaves the banner in place.
    uint64_t fadeGeneration_ = 0;
    int64_t entranceCount_ = 0;
    int64_t comboCount_ = 0;
};
