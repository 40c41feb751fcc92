#pragma once

// The room's gift panel in the least form the room and its header need (its name, the operations the
// room calls, and what it shows), and the line list it draws with.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controller/Live/XQLiveRoomMode.h"
#include "Util/IM/XQIMManager.h"
#include "View/Live/XQLiveApplyConsultingView.h"
#include "View/Live/XQLiveBottomInteractView.h"
#include "kit/base/NotificationCenter.h"
#include "ui/TQTransView.h"
#include "api/room/ATRoomDetailModel.h"
#include "ui/XQViewController.h"

namespace kit {
class Label;
class LayoutConstraint;
class View;
} // namespace kit
struct ATRoomSolveQueueResult;
class XQAlertWindow;

// A stack of text lines at the bottom of a panel, newest last; the panels below show their lines
// with it.
class XQLiveLinesView final : public kit::View {
public:
    static std::shared_ptr<XQLiveLinesView> create(size_t maxLines);
    void addLine(const std::string& text, const kit::Color& color);
    void clear();
    const std::vector<std::string>& texts() const { return texts_; }

protected:
    friend class kit::Creation;
    explicit XQLiveLinesView(size_t maxLines) : maxLines_(maxLines) {}
    void layoutSubviews() override;

private:
    size_t maxLines_;
    std::vector<std::string> texts_;
    std::vector<std::shared_ptr<kit::Label>> labels_;
};

class XQLiveGiftPanelDelegate {
public:
    virtual ~XQLiveGiftPanelDelegate() = default;
    virtual void giftViewControllerWillComment() {}
    virtual void giftViewControllerDidClickRecharge() {}
    // The member's paid question entered the room's interaction pool.
    virtual void enterInteractPool(const ATSolveQueueModel& queued) { (void)queued; }
};

// The room's own least gift panel (the gift feature's XQGiftViewController is not hosted by the room
// yet): its bottom bar (apply, gifts and, in full screen, comment) at the bottom right, over a
// view that lets touches through elsewhere, and the ask panel under the screen's bottom edge. The
// ask button opens the panel over a darkened room, riding on the keyboard; a touch on the room
// closes it. A question is paid through the cashier (price + added coin) and queued with
// /room/solveQueue; on 200 it enters the pool and is announced (10), else the coin comes back with
// the refusal's alert or message, and a transport failure reads the profile again.
class XQLiveGiftPanelController final : public XQViewController,
                                        public XQLiveBottomInteractViewDelegate,
                                        public XQLiveApplyConsultingViewProtocol,
                                        public TQTransViewDelegate {
public:
    static constexpr double kApplyViewHeight = XQLiveApplyConsultingView::kPanelHeight;

    static std::shared_ptr<XQLiveGiftPanelController> initWithRoom(const ATRoomModel& room, bool fullScreen);

    std::weak_ptr<XQLiveGiftPanelDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQLiveGiftPanelDelegate> d) { delegate_ = std::move(d); }
    XQLiveRoomMode roomMode() const { return roomMode_; }
    void setRoomMode(XQLiveRoomMode mode) { roomMode_ = mode; }
    // Fills the panel from the detail: the bar shows with the question price; the ask panel takes
    // the room.
    void updateGifts(const ATRoomDetailModel& detail);
    bool giftsFilled() const { return giftsFilled_; }
    // Closes the ask panel when it is open.
    void cancelApplyConsulting();
    // Moves the bar's right edge (full screen: beside the consulting window).
    void bottomViewAnimateOffset(double offset);
    double bottomOffset() const { return bottomOffset_; }
    const std::shared_ptr<XQLiveBottomInteractView>& bottomView() const { return bottomView_; }
    const std::shared_ptr<XQLiveApplyConsultingView>& applyConsultingView();
    bool doingEdit() const { return doingEdit_; }
    const std::shared_ptr<XQAlertWindow>& alertWindow() const { return alertWindow_; }

    void liveBottomInteractViewWillComment() override;
    void liveBottomInteractViewDidExpandGifts() override;
    void liveBottomInteractViewWillFillQuestion(const ATGiftModel& price) override;
    void liveApplyConsultingViewDidApply(const std::string& question, const ATGiftModel& questionModel,
                                         int64_t appendAmount) override;
    void liveApplyConsultingWillCancelInput() override;
    std::optional<bool> touchWithEvent(kit::Point point, const kit::Event* event) override;

protected:
    friend class kit::Creation;
    XQLiveGiftPanelController(ATRoomModel room, bool fullScreen) : room_(std::move(room)), fullScreen_(fullScreen) {}
    void loadView() override;
    void viewDidLoad() override;

private:
    void placeApplyView(double bottom);
    void keyboardWillShow(const kit::Notification& notification);
    void keyboardWillHide();
    void showQuestionAlert(const std::string& title, const std::string& subTitle);
    void questionAnswered(int64_t paid, const std::shared_ptr<ATRoomSolveQueueResult>& result);

    ATRoomModel room_;
    bool fullScreen_;
    std::weak_ptr<XQLiveGiftPanelDelegate> delegate_;
    XQLiveRoomMode roomMode_ = XQLiveRoomMode::audience;
    std::shared_ptr<XQLiveBottomInteractView> bottomView_;
    std::shared_ptr<kit::LayoutConstraint> bottomRight_;
    double bottomOffset_ = -15;
    bool giftsFilled_ = false;
    std::shared_ptr<XQLiveApplyConsultingView> applyConsultingView_;
    std::shared_ptr<kit::LayoutConstraint> applyBottom_;
    std::shared_ptr<XQAlertWindow> alertWindow_;
    bool doingEdit_ = false;
    kit::ObserverToken keyboardShowObserver_;
    kit::ObserverToken keyboardHideObserver_;
};
