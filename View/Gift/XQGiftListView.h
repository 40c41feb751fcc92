#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kit/ui/Button.h"

#include "api/room/ATGiftModel.h"

namespace kit {
class BlurView;
class ImageView;
class Label;
class Timer;
} // namespace kit

// One gift of the live room's gift panel: the gift's picture, name and price, and the button's own
// combo window, shown as a dark column behind the content that drains from the top down. A tap is
// delivered to the button's targets first and then, for an ordinary gift (`needProccess`), starts
// or restarts the window, so a target reads `isContinueHit` as it was before the tap. One repeating
// 0.03 s timer per button for its whole life: a combo starts by moving its fire date to now and
// ends by moving it to the distant future; the window lasts 3 s after the last tap (101 ticks).
class XQGiftListButton : public kit::Button {
public:
    static constexpr double kTickInterval = 0.03;
    static constexpr float kTickStep = 0.01f;

    static std::shared_ptr<XQGiftListButton> initWithRightLine(bool rightLine);
    ~XQGiftListButton() override;

    bool isContinueHit() const { return isContinueHit_; }
    void setIsContinueHit(bool value) { isContinueHit_ = value; }
    bool needProccess() const { return needProccess_; }
    void setNeedProccess(bool value) { needProccess_ = value; }
    const std::shared_ptr<kit::Timer>& timer() const { return timer_; }
    // The share of the combo window left (1 when full).
    float progress() const { return progress_; }
    const std::shared_ptr<kit::View>& progressView() const { return progressView_; }
    const std::shared_ptr<kit::Label>& costLabel() const { return costLabel_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<kit::View>& rightLine() const { return rightLine_; }

    void startContinueHit();
    void processChanged();
    void fillModel(const ATGiftModel& gift);

    XQGiftListButton() = default;

protected:
    // The combo's look: the column behind the content (the pattern grid draws a ring instead).
    virtual void showProgress(bool shown);
    virtual void progressDidChange();
    virtual void setupViews(bool rightLine);
    void setupTimer();
    void touchesEnded(const kit::TouchSet& touches, const kit::Event* event) override;
    void layoutSubviews() override;

    std::shared_ptr<kit::View> progressView_;
    std::shared_ptr<kit::View> rightLine_;
    std::shared_ptr<kit::Label> costLabel_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::ImageView> iconView_;

private:
    bool isContinueHit_ = false;
    bool needProccess_ = false;
    float progress_ = 1.0f;
    std::shared_ptr<kit::Timer> timer_;
};

class XQGiftListViewDelegate {
public:
    virtual ~XQGiftListViewDelegate() = default;
    // A tapped gift, whether the tap continues that button's combo, and the completion that shows
    // the balance the owner hands back.
    virtual void giftListViewDidReward(const ATGiftModel& gift, bool isContinueHit,
                                       std::function<void(int32_t balance)> finish) = 0;
    virtual void giftListViewWillRecharge() {}
};

// The live room's gift panel: one row of four gift buttons above a 50-high balance bar with the
// member's coin balance and "充值". It pays nothing: a gift tap is reported to the owner, which
// pays through the cashier and hands back the balance to show. Created at alpha 0 by its owner;
// show and hide fade it without touching its hidden flag or running combos. Main thread only.
class XQGiftListView final : public kit::View {
public:
    static constexpr double kBottomHeight = 50;

    static std::shared_ptr<XQGiftListView> initWithFullScreen(bool fullScreen);

    std::weak_ptr<XQGiftListViewDelegate> delegate;
    const std::vector<ATGiftModel>& giftArr() const { return giftArr_; }
    bool isFullScreen() const { return isFullScreen_; }
    double buttonWidth() const { return buttonWidth_; }
    const std::vector<std::shared_ptr<XQGiftListButton>>& buttonArr() const { return buttonArr_; }
    const std::shared_ptr<kit::Label>& remainLabel() const { return remainLabel_; }
    const std::shared_ptr<kit::Button>& rechargeButton() const { return rechargeButton_; }

    void updateGifts(const std::vector<ATGiftModel>& gifts, int32_t balance);
    void updateBalance(int32_t balance);
    void show();
    void hide();
    void rechargeTaped();
    void giftTaped(XQGiftListButton& button);

    XQGiftListView() = default;

private:
    void setupViews();

    std::vector<ATGiftModel> giftArr_;
    bool isFullScreen_ = false;
    double buttonWidth_ = 0;
    std::vector<std::shared_ptr<XQGiftListButton>> buttonArr_;
    std::shared_ptr<kit::View> bottomView_;
    std::shared_ptr<kit::View> bottomLine_;
    std::shared_ptr<kit::Label> remainLabel_;
    std::shared_ptr<kit::Button> rechargeButton_;
    std::shared_ptr<kit::BlurView> backView_;
};
