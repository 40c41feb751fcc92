#pragma once

#include <memory>
#include <vector>

#include "kit/ui/Button.h"

#include "api/room/ATGiftModel.h"

namespace kit {
class CircularProgressView;
class Timer;
} // namespace kit

// A square gift of the pattern grid: the gift's picture, and the combo window of the gift panel's
// buttons shown as a ring around the picture (full at 0.6 of a circle, 0.005 less per 0.03 s tick,
// 3.6 s after the last tap). A tap is delivered to the targets first; the ring's value is reset,
// and only while `showProgress` the window starts or restarts. The ring is placed once the button
// shows a picture.
class XQGiftButton final : public kit::Button {
public:
    static constexpr double kTickInterval = 0.03;
    static constexpr float kTickStep = 0.005f;
    static constexpr float kArcLength = 0.6f;

    static std::shared_ptr<XQGiftButton> buttonWithFrame(const kit::Rect& frame = {});
    ~XQGiftButton() override;

    const std::shared_ptr<kit::CircularProgressView>& continueHitProgress() const { return continueHitProgress_; }
    bool isContinueHit() const { return isContinueHit_; }
    void setIsContinueHit(bool value) { isContinueHit_ = value; }
    bool showProgress() const { return showProgress_; }
    void setShowProgress(bool value) { showProgress_ = value; }
    const std::shared_ptr<kit::Timer>& timer() const { return timer_; }
    float arcLength() const { return kArcLength; }
    float value() const { return value_; }

    void processChanged();

    XQGiftButton() = default;

protected:
    void setup() override;
    void layoutSubviews() override;
    void touchesEnded(const kit::TouchSet& touches, const kit::Event* event) override;

private:
    void placeRing();

    std::shared_ptr<kit::CircularProgressView> continueHitProgress_;
    bool isContinueHit_ = false;
    bool showProgress_ = true;
    float value_ = kArcLength;
    std::shared_ptr<kit::Timer> timer_;
};

class XQGiftPatternViewDelegate {
public:
    virtual ~XQGiftPatternViewDelegate() = default;
    virtual void giftPatternViewWillApplyConsulting(const ATGiftModel& item) { (void)item; }
    virtual void giftPatternViewDidReward(const ATGiftModel& gift, bool isContinueHit) = 0;
};

// A row of 50-point square gift buttons 20 apart. An item of `type` 0 applies for a paid question
// instead of rewarding. Writing showProgress false switches the ring off on every button held now.
class XQGiftPatternView final : public kit::View {
public:
    static constexpr double kPatternWidth = 50;
    static constexpr double kMargin = 20;

    static std::shared_ptr<XQGiftPatternView> initWithGifts(const std::vector<ATGiftModel>& gifts);

    std::weak_ptr<XQGiftPatternViewDelegate> delegate;
    const std::vector<ATGiftModel>& giftArray() const { return giftArray_; }
    const std::vector<std::shared_ptr<XQGiftButton>>& buttons() const { return buttons_; }
    kit::Size viewSize() const;
    bool showProgress() const { return false; }
    void setShowProgress(bool show);

    void fillGifts(const std::vector<ATGiftModel>& gifts);
    void giftTaped(XQGiftButton& button);
    void applyTaped(XQGiftButton& button);

    XQGiftPatternView() = default;

private:
    std::vector<ATGiftModel> giftArray_;
    std::vector<std::shared_ptr<XQGiftButton>> buttons_;
};
