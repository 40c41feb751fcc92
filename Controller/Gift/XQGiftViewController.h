#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "kit/base/NotificationCenter.h"

#include "Controller/Base/XQGiftLayer.h"
#include "Util/IM/XQIMManager.h"
#include "View/Live/XQLiveBottomInteractView.h"
#include "View/Live/XQLiveApplyConsultingView.h"
#include "View/Gift/XQGiftAnimationView.h"
#include "View/Gift/XQGiftListView.h"
#include "View/Gift/XQLiveQuickRewardView.h"
#include "api/room/ATRoomDetailModel.h"
#include "api/room/ATRoomModel.h"
#include "api/users/ATUsersModel.h"
#include "ui/TQTransView.h"
#include "ui/XQViewController.h"

namespace kit {
class LayoutConstraint;
class Event;
}
struct ATRoomRewardResult;
struct ATRoomSolveQueueResult;
struct ATSolveQueueModel;
class XQAlertWindow;

// The gift ids of the two big gifts.
enum class XQGiftBigType { Shoes = 101, Car = 102 };
// A gift's `effect`: ordinary (the live header's banner) or big (the big-gift animation).
enum class XQGiftEffectType { Normal = 0, FullScreen = 1 };


// The live room's gift layer over the room: the bottom bar, the gift panel, the question panel, the
// big-gift animation and the leaving reward panel. A gift tap
// is paid through the cashier (which deducts at once on the device), counted per gift id for its
// combo, echoed to the host, queued for its animation when big, and sent to /room/reward; only on
// the server's 200 is the returned profile stored and the gift announced to the room (category 3).
// A refused reward gives the coin back and shows the server's message; a transport failure reads
// the profile again. Big gifts, the member's own and those received, play one at a time in
// arrival order. Main thread only.
class XQGiftViewController final : public XQViewController,
                                   public XQGiftLayer,
                                   public XQLiveBottomInteractViewDelegate,
                                   public XQGiftListViewDelegate,
                                   public XQGiftAnimationViewDelegate,
                                   public XQIMProcessingProtocol,
                                   public XQLiveQuickRewardViewDelegate,
                                   public XQLiveApplyConsultingViewProtocol,
                                   public TQTransViewDelegate {
public:
    static std::shared_ptr<XQGiftViewController> initWithRoom(const ATRoomModel& room, bool fullScreen);
    ~XQGiftViewController() override;

    std::weak_ptr<XQGiftViewControllerDelegate> delegate;

    // --- XQGiftLayer, for the hosting room ---
    kit::ViewController& layerController() override { return *this; }
    void setDelegate(std::weak_ptr<XQGiftViewControllerDelegate> host) override { delegate = std::move(host); }
    XQLiveRoomMode roomMode() const override { return roomMode_; }
    // The mode rules: leaving the member's own consultation shows the leaving reward (portrait);
    // nobody or another member consulted clears questionApplied and brings the bar back in; the
    // member's own consultation pushes the portrait bar out of sight.
    void setRoomMode(XQLiveRoomMode mode) override;
    const std::optional<ATSolveModel>& questionApplied() const { return questionApplied_; }
    void setQuestionApplied(std::optional<ATSolveModel> question) override { questionApplied_ = std::move(question); }
    // The bar's right edge against the layer's right edge (-10 portrait, -25 full screen at rest).
    void bottomViewAnimateOffset(double offset) override;
    double bottomOffset() const { return bottomOffset_; }
    const std::shared_ptr<XQLiveBottomInteractView>& bottomInteractView() const { return bottomInteractView_; }
    const ATUsersModel& myself() const { return myself_; }
    const ATRoomModel& roomModel() const { return roomModel_; }
    bool isFullScreen() const { return isFullScreen_; }
    const std::shared_ptr<XQGiftListView>& giftListView() const { return giftListView_; }
    const std::shared_ptr<XQGiftAnimationView>& giftAnimationView() const { return giftAnimationView_; }
    const std::deque<XQLiveMsgGiftModel>& aniQueue() const { return aniQueue_; }
    bool giftAnimationExec() const { return giftAnimationExec_; }
    void setGiftAnimationExec(bool exec) { giftAnimationExec_ = exec; }

    const std::shared_ptr<XQLiveQuickRewardView>& leavingRewardView() const { return leavingRewardView_; }

    // The room, its gifts, its question price and its leaving reward gifts (a new leaving reward
    // panel); the bottom bar shows from the first one on.
    void updateGifts(const ATRoomDetailModel& detail) override;
    // The leaving reward panel over the whole view, when there is one.
    void showRewardReminder() override;
    // The bottom bar's gift button: the balance, then the panel fades in.
    void liveBottomInteractViewDidExpandGifts() override;
    void liveBottomInteractViewWillComment() override;
    void needRecharge();
    void execQueueAnimation();
    int64_t updateContinueHit(int32_t giftId, bool isContinue);
    void makesureReward(const ATGiftModel& gift, bool isContinueHit, std::function<void(int32_t)> finish);

    // --- XQGiftListViewDelegate, XQGiftAnimationViewDelegate, XQIMProcessingProtocol ---
    void giftListViewDidReward(const ATGiftModel& gift, bool isContinueHit,
                               std::function<void(int32_t balance)> finish) override;
    void giftListViewWillRecharge() override;
    void animationDidStop() override;
    void processingMessage(const XQIMCommonModel& model) override;
    void liveQuickRewardViewWillReward(XQLiveQuickRewardView& view, const ATKolModel& kol,
                                       const ATGiftModel& gift) override;
    void liveQuickRewardViewClosedWithoutReward() override;

    // --- The paid question road ---
    static constexpr double kApplyViewHeight = 135;
    const std::shared_ptr<XQLiveApplyConsultingView>& applyConsultingView();
    bool doingEdit() const { return doingEdit_; }
    const std::shared_ptr<XQAlertWindow>& alertWindow() const { return alertWindow_; }
    // The bottom bar's question button with the room's question price.
    void liveBottomInteractViewWillFillQuestion(const ATGiftModel& price) override;
    void cancelApplyConsulting() override;
    void removeNoticeObserving() override;
    void keyboardWillShow(const kit::Notification& notification);
    void keyboardWillHide(const kit::Notification& notification);
    std::optional<bool> touchWithEvent(kit::Point point, const kit::Event* event) override;
    void liveApplyConsultingViewDidApply(const std::string& question, const ATGiftModel& questionModel,
                                         int64_t appendAmount) override;
    void liveApplyConsultingWillCancelInput() override;

protected:
    friend class kit::Creation;
    XQGiftViewController() = default;
    void viewDidLoad() override;

private:
    void enqueue(const XQLiveMsgGiftModel& payload);
    void sendReward(const XQIMCommonModel& message, const ATGiftModel& gift);
    void rewardAnswered(const XQIMCommonModel& message, const ATGiftModel& gift,
                        const std::shared_ptr<ATRoomRewardResult>& result);

    ATUsersModel myself_;
    ATRoomModel roomModel_;
    bool isFullScreen_ = false;
    XQLiveRoomMode roomMode_ = XQLiveRoomMode::audience;
    std::optional<ATSolveModel> questionApplied_;
    std::shared_ptr<XQLiveBottomInteractView> bottomInteractView_;
    std::shared_ptr<kit::LayoutConstraint> bottomRight_;
    double bottomOffset_ = -10;
    std::shared_ptr<TQTransView> transView_;
    std::shared_ptr<XQGiftListView> giftListView_;
    std::shared_ptr<XQGiftAnimationView> giftAnimationView_;
    std::shared_ptr<XQLiveQuickRewardView> leavingRewardView_;
    std::deque<XQLiveMsgGiftModel> aniQueue_;
    bool giftAnimationExec_ = false;
    std::map<std::string, int64_t> continueHitDict_;
    void showQuestionAlert(const std::string& title, const std::string& subTitle);
    void questionAnswered(const ATGiftModel& price, int64_t appendAmount,
                          const std::shared_ptr<ATRoomSolveQueueResult>& result);
    // Slides the question panel's bottom to `bottom` below the layer's; `completion` at the end.
    void placeApplyView(double bottom, std::function<void()> completion = nullptr);

    std::shared_ptr<XQLiveApplyConsultingView> applyConsultingView_;
    std::shared_ptr<kit::LayoutConstraint> applyBottom_;
    std::shared_ptr<XQAlertWindow> alertWindow_;
    bool doingEdit_ = false;
    kit::ObserverToken rechargeObserver_;
    kit::ObserverToken keyboardShowObserver_;
    kit::ObserverToken keyboardHideObserver_;
    bool observingGifts_ = false;
};
