#pragma once

#include <memory>
#include <vector>

#include "kit/ui/View.h"

#include "View/Gift/XQGiftPatternView.h"
#include "api/room/ATGiftModel.h"
#include "api/users/ATKolModel.h"

namespace kit {
class BlurView;
class Button;
class ImageView;
class Label;
} // namespace kit

enum class XQLiveQuickRewardViewCloseStyle { close = 0, leave = 1 };

class XQLiveQuickRewardView;

class XQLiveQuickRewardViewDelegate {
public:
    virtual ~XQLiveQuickRewardViewDelegate() = default;
    virtual void liveQuickRewardViewWillReward(XQLiveQuickRewardView& view, const ATKolModel& kol,
                                               const ATGiftModel& gift) = 0;
    virtual void liveQuickRewardViewClosedWithoutReward() {}
};

// A viewer's thanks to a host with one gift: a dark blurred veil and a white card with the host's
// avatar and name, "感谢主播，给他打赏", a row of gifts (no combo ring) and one control to leave
// without a gift. It pays and sends nothing: it tells its owner the gift or the leaving. The owner
// places it; show fades it in from transparent, hide fades it out and removes it. Main thread only.
class XQLiveQuickRewardView final : public kit::View, public XQGiftPatternViewDelegate {
public:
    static std::shared_ptr<XQLiveQuickRewardView> initWithKol(const ATKolModel& kol, const std::vector<ATGiftModel>& gifts);

    std::weak_ptr<XQLiveQuickRewardViewDelegate> delegate;
    const ATKolModel& kolModel() const { return kolModel_; }
    const std::shared_ptr<XQGiftPatternView>& giftView() const { return giftView_; }
    const std::shared_ptr<kit::View>& whiteView() const { return whiteView_; }
    const std::shared_ptr<kit::Button>& leaveButton() const { return leaveButton_; }
    const std::shared_ptr<kit::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }

    void setCloseStyle(XQLiveQuickRewardViewCloseStyle style);
    void show();
    void hide();
    void leaveTaped();

    void giftPatternViewDidReward(const ATGiftModel& gift, bool isContinueHit) override;
    void giftPatternViewWillApplyConsulting(const ATGiftModel& item) override;

    XQLiveQuickRewardView() = default;

private:
    void setupViews();

    ATKolModel kolModel_;
    std::shared_ptr<XQGiftPatternView> giftView_;
    std::shared_ptr<kit::View> whiteView_;
    std::shared_ptr<kit::Button> leaveButton_;
    std::shared_ptr<kit::Button> closeButton_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::ImageView> headerView_;
    std::shared_ptr<kit::Label> remindLabel_;
    std::shared_ptr<kit::BlurView> backView_;
    uint64_t shows_ = 0;
};
