#pragma once

// The room's panels that other parts of the live room complete: the consulting list, the gift
// panel, the interaction pool and the asker's chat, each in the least form the room
// and its header need (their names, the operations the room calls, and what they show).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controller/Live/XQLiveRoomMode.h"
#include "Util/IM/XQIMManager.h"
#include "View/Live/XQLiveBottomInteractView.h"
#include "api/room/ATRoomDetailModel.h"
#include "ui/XQViewController.h"

namespace kit {
class Label;
class LayoutConstraint;
class View;
} // namespace kit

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

// The consulting window's list: the lines of the running consultation (category 2).
class XQLiveConsultingViewController final : public XQViewController, public XQIMProcessingProtocol {
public:
    static std::shared_ptr<XQLiveConsultingViewController> initWithRoom(const ATRoomModel& room);

    XQLiveRoomMode roomMode() const { return roomMode_; }
    // Stores the mode and empties the list.
    void setRoomMode(XQLiveRoomMode mode);
    std::shared_ptr<ATSolveModel> currentQuestion() const { return currentQuestion_; }
    void setCurrentQuestion(std::shared_ptr<ATSolveModel> q) { currentQuestion_ = std::move(q); }
    std::weak_ptr<kit::ViewController> topViewController() const { return topViewController_; }
    void setTopViewController(std::weak_ptr<kit::ViewController> top) { topViewController_ = std::move(top); }

    void showMessagesBeforeJoined(const std::vector<XQIMCommonModel>& messages);
    void processingMessage(const XQIMCommonModel& model) override;
    void removeNoticeObserving();
    const std::vector<std::string>& lines() const;

protected:
    friend class kit::Creation;
    explicit XQLiveConsultingViewController(ATRoomModel room) : room_(std::move(room)) {}
    void viewDidLoad() override;

private:
    void addDialog(const XQLiveMsgDialogModel& dialog);

    ATRoomModel room_;
    XQLiveRoomMode roomMode_ = XQLiveRoomMode::audience;
    std::shared_ptr<ATSolveModel> currentQuestion_;
    std::weak_ptr<kit::ViewController> topViewController_;
    std::shared_ptr<XQLiveLinesView> linesView_;
    bool registered_ = false;
};

class XQLiveGiftPanelDelegate {
public:
    virtual ~XQLiveGiftPanelDelegate() = default;
    virtual void giftViewControllerWillComment() {}
    virtual void giftViewControllerDidClickRecharge() {}
};

// The room's own least gift panel (the gift feature's XQGiftViewController is not hosted by the room
// yet): its bottom bar (apply, gifts and, in full screen, comment) at the bottom right,
// over a transparent view that lets touches through elsewhere.
class XQLiveGiftPanelController final : public XQViewController, public XQLiveBottomInteractViewDelegate {
public:
    static std::shared_ptr<XQLiveGiftPanelController> initWithRoom(const ATRoomModel& room, bool fullScreen);

    std::weak_ptr<XQLiveGiftPanelDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQLiveGiftPanelDelegate> d) { delegate_ = std::move(d); }
    XQLiveRoomMode roomMode() const { return roomMode_; }
    void setRoomMode(XQLiveRoomMode mode) { roomMode_ = mode; }
    // Fills the panel from the detail: the bar shows with the question price.
    void updateGifts(const ATRoomDetailModel& detail);
    bool giftsFilled() const { return giftsFilled_; }
    // Closes the question panel (none is open in this form).
    void cancelApplyConsulting() { ++cancelApplyCount_; }
    int64_t cancelApplyCount() const { return cancelApplyCount_; }
    // Moves the bar's right edge (full screen: beside the consulting window).
    void bottomViewAnimateOffset(double offset);
    double bottomOffset() const { return bottomOffset_; }
    const std::shared_ptr<XQLiveBottomInteractView>& bottomView() const { return bottomView_; }

    void liveBottomInteractViewWillComment() override;
    void liveBottomInteractViewDidExpandGifts() override;
    void liveBottomInteractViewWillFillQuestion(const ATGiftModel& price) override;

protected:
    friend class kit::Creation;
    XQLiveGiftPanelController(ATRoomModel room, bool fullScreen) : room_(std::move(room)), fullScreen_(fullScreen) {}
    void loadView() override;
    void viewDidLoad() override;

private:
    ATRoomModel room_;
    bool fullScreen_;
    std::weak_ptr<XQLiveGiftPanelDelegate> delegate_;
    XQLiveRoomMode roomMode_ = XQLiveRoomMode::audience;
    std::shared_ptr<XQLiveBottomInteractView> bottomView_;
    std::shared_ptr<kit::LayoutConstraint> bottomRight_;
    double bottomOffset_ = -15;
    bool giftsFilled_ = false;
    int64_t cancelApplyCount_ = 0;
};

// The interaction pool: the strip of queued paid questions at the top of the chat area.
class XQInteractionPoolController final : public XQViewController {
public:
    static std::shared_ptr<XQInteractionPoolController> init();
    void updateModels(const std::vector<ATSolveQueueModel>& models);
    void appendModel(const ATSolveQueueModel& model);
    const std::vector<ATSolveQueueModel>& models() const { return models_; }

protected:
    friend class kit::Creation;
    XQInteractionPoolController() = default;
    void viewDidLoad() override;

private:
    void reload();

    std::vector<ATSolveQueueModel> models_;
    std::shared_ptr<kit::Label> label_;
};

// The asker's own chat with the host, over the group chat while the host answers the viewer.
class XQLiveConsulterChatViewController final : public XQViewController {
public:
    static std::shared_ptr<XQLiveConsulterChatViewController> init();
    XQLiveRoomMode roomMode() const { return roomMode_; }
    void setRoomMode(XQLiveRoomMode mode) { roomMode_ = mode; }
    void processingMessage(const XQIMCommonModel& model);
    const std::vector<std::string>& lines() const;
    std::weak_ptr<kit::ViewController> topViewController() const { return topViewController_; }
    void setTopViewController(std::weak_ptr<kit::ViewController> top) { topViewController_ = std::move(top); }

protected:
    friend class kit::Creation;
    XQLiveConsulterChatViewController() = default;
    void viewDidLoad() override;

private:
    XQLiveRoomMode roomMode_ = XQLiveRoomMode::audience;
    std::shared_ptr<XQLiveLinesView> linesView_;
    std::weak_ptr<kit::ViewController> topViewController_;
};
