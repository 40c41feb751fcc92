#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "api/clockIn/ATClockInDetailModel.h"
#include "api/clockIn/ATClockInModel.h"
#include "kit/graphics/Color.h"
#include "kit/ui/View.h"

namespace kit {
class Button;
class Image;
class ImageView;
class Label;
} // namespace kit
class XQTurnNumberView;

// Posted on the default centre each time a clock-in header enters the checked-in state (the check-in
// animation, and a page opening or refreshing on a clock-in done today); object: the ATClockInModel.
inline constexpr const char* kNotificationClockInAdd = "kNotificationClockInAdd";

class XQClockInMainPageHeaderViewDelegate {
public:
    virtual ~XQClockInMainPageHeaderViewDelegate() = default;
    virtual void clockInMainPageHeaderViewWillConfirm() = 0;
    virtual void clockInMainPageHeaderViewDidConfirm() = 0;
};

// The 190-point band at the top of a clock-in's main page: the round check-in button, the
// participants ("打卡人数") on its left, the member's days kept ("坚持天数") on its right and the
// description above it. Two colour sets: a picture clock-in (`isImg` 1) and every other. A tap on a
// quick clock-in reports WillConfirm, plays the check-in (the dot grows to fill the band over 0.25 s,
// the button pops, the tick is drawn) and reports DidConfirm 1.0 s after the dot has grown; a tap on
// a picture clock-in only reports DidConfirm, and its holder asks for the animation after publishing.
class XQClockInMainPageHeaderView final : public kit::View {
public:
    static constexpr double kHeight = 190;
    static constexpr double kButtonWidth = 80;
    static constexpr double kDotDuration = 0.25;
    static constexpr double kConfirmDelay = 1.0;
    static constexpr double kRestScale = 0.01;

    static std::shared_ptr<XQClockInMainPageHeaderView> initWithClockIn(std::optional<ATClockInModel> clockInModel,
                                                                        bool isClockIn);

    std::weak_ptr<XQClockInMainPageHeaderViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQClockInMainPageHeaderViewDelegate> delegate) { delegate_ = std::move(delegate); }

    kit::Color bgNormalColor() const;
    kit::Color bgSelectedColor() const;

    // The button's action.
    void confirmTaped();
    // Adds one day kept, then one participant, each rolling.
    void addClockNum();
    // Everything from a fresh detail (a detail without its clock-in keeps what shows).
    void fillClockIn(const ATClockInDetailModel& detail);
    // The checked-in state, animated or at once; posts kNotificationClockInAdd.
    void clockInWithAnimation(bool animated, std::function<void()> completion = nullptr);

    const std::optional<ATClockInModel>& clockInModel() const { return clockInModel_; }
    bool isClockIn() const { return isClockIn_; }
    const std::shared_ptr<XQTurnNumberView>& clockNumLabel() const { return clockNumLabel_; }
    const std::shared_ptr<XQTurnNumberView>& consNumLabel() const { return consNumLabel_; }
    const std::shared_ptr<kit::Button>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<kit::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<kit::View>& animateDotView() const { return animateDotView_; }
    const std::shared_ptr<kit::View>& animateDotContainerView();
    const std::shared_ptr<kit::ImageView>& hookImageView() const { return hookImageView_; }
    const std::shared_ptr<kit::View>& maskBGView();
    const std::shared_ptr<kit::Label>& clockLabel();
    const std::shared_ptr<kit::Label>& constantLabel();
    // The 15 tick frames, read once.
    const std::vector<std::shared_ptr<kit::Image>>& imageArray();
    std::shared_ptr<kit::Label> genStateLabel() const;

protected:
    friend class kit::Creation;
    XQClockInMainPageHeaderView(std::optional<ATClockInModel> clockInModel, bool isClockIn);
    void setup() override;
    void layoutSubviews() override;

private:
    bool isPicture() const;
    kit::Color buttonFill(bool checkedIn) const;
    kit::Color captionColor() const;
    void setupViews();
    void setupConstraints();

    std::weak_ptr<XQClockInMainPageHeaderViewDelegate> delegate_;
    std::shared_ptr<XQTurnNumberView> clockNumLabel_;
    std::shared_ptr<XQTurnNumberView> consNumLabel_;
    std::shared_ptr<kit::Button> confirmButton_;
    std::shared_ptr<kit::Label> descLabel_;
    std::optional<ATClockInModel> clockInModel_;
    bool isClockIn_ = false;
    std::shared_ptr<kit::View> animateDotView_;
    std::shared_ptr<kit::View> animateDotContainerView_;
    std::shared_ptr<kit::ImageView> hookImageView_;
    std::shared_ptr<kit::View> maskBGView_;
    std::shared_ptr<kit::Label> clockLabel_;
    std::shared_ptr<kit::Label> constantLabel_;
    std::vector<std::shared_ptr<kit::Image>> imageArray_;
};
