#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controller/Live/XQInteractionPoolController.h"
#include "Controller/Live/XQLiveConsulterChatViewController.h"
#include "Controller/Live/XQLiveConsultingViewController.h"
#include "Controller/Live/XQLiveGroupChatViewController.h"
#include "Controller/Live/XQLiveHeaderController.h"
#include "Controller/Base/XQGiftLayer.h"
#include "Controller/Live/XQLiveRoomMode.h"
#include "Tools/Compose/XQChatReplyViewController.h"
#include "Util/IM/XQIMManager.h"
#include "api/room/ATRoomDetailModel.h"
#include "kit/base/NotificationCenter.h"
#include "ui/XQViewController.h"

namespace kit {
class LayoutConstraint;
class Timer;
class View;
} // namespace kit
class XQAlertWindow;

// The screen of a live room on air. It owns every panel (header with the video, group chat, the
// portrait and the full-screen gift panels, the interaction pool, the asker's chat), announces the
// viewer, follows the room-level messages (4, 8, 5, 9), polls the room every 10 s and switches it
// between watching, another viewer's consultation and the viewer's own, in portrait or full
// screen in place. It stops (heartbeat, player, observers, the conversation) when it leaves the
// navigation stack by any path, and leaves it when the member's session ends. Main thread.
class XQLiveRoomMainController final : public XQViewController,
                                       public XQIMProcessingProtocol,
                                       public XQLiveHeaderControllerDelegate,
                                       public XQGiftViewControllerDelegate,
                                       public XQInteractionPoolControllerDelegate,
                                       public XQChatReplyViewControllerDelegate,
                                       public KQPostReplyViewControllerDelegate {
public:
    static constexpr double kHeartInterval = 10.0;
    static constexpr double kSpeakBanSeconds = 1800;
    static constexpr const char* kSpeakForbiddenKey = "speakForbidden";

    static std::shared_ptr<XQLiveRoomMainController> initWithRoomDetail(std::shared_ptr<ATRoomDetailModel> detail);
    ~XQLiveRoomMainController() override;

    void setupHistoryMessages(std::vector<XQIMCommonModel> messages);
    bool haveJoined() const { return haveJoined_; }
    void setHaveJoined(bool joined) { haveJoined_ = joined; }

    const std::shared_ptr<ATRoomDetailModel>& roomDetailModel() const { return roomDetailModel_; }
    const ATRoomModel& roomModel() const { return roomDetailModel_->room; }
    XQLiveRoomMode roomMode() const { return roomMode_; }
    // Every assignment runs the mode effects, also for the same mode.
    void setRoomMode(XQLiveRoomMode mode);
    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool fullScreen);
    const std::shared_ptr<ATSolveModel>& myQuestion() const override { return myQuestion_; }
    void setMyQuestion(std::shared_ptr<ATSolveModel> q) override { myQuestion_ = std::move(q); }
    const std::shared_ptr<ATSolveModel>& othersQuestion() const { return othersQuestion_; }
    const std::shared_ptr<ATSolveModel>& lastQuestion() const { return lastQuestion_; }

    std::string cacheFileName() override;
    void uinifiedPush(const std::shared_ptr<kit::ViewController>& screen, bool animated);
    void uinifiedPresent(const std::shared_ptr<kit::ViewController>& screen, bool animated);
    void changeInteractView(double originY);
    void needBePortrait();
    void ajustUIWithFullScreen(bool fullScreen);

    // Joining and the heartbeat.
    void setupLiveJoin();
    void setupJoinedRoom();
    void heartRequest();
    void showLiveEnd(const ATRoomModel& room);
    void updateRoomState(const ATRoomModel& room);
    void leaveRoom();
    // Stops the heartbeat, the player and the message observers and leaves the conversation; also
    // when the screen leaves the stack without leaveRoom (a stack reset, a logout).
    void stopRoom();
    bool heartbeatRunning() const;
    bool hasStopped() const { return stopped_; }

    void processingMessage(const XQIMCommonModel& model) override;

    // Header events.
    void liveHeaderControllerWillLeaveRoom() override;
    void liveHeaderControllerWillChangeScreenDirection() override;
    void liveHeaderControllerWillCloseConsulting() override;
    void liveHeaderControllerWillEnterRankingList() override;
    void liveHeaderControllerDidMoveConsultingWindow(bool aside) override;
    void enterUserInfo(const ATUsersModel& user) override;

    // Gift panels.
    void giftViewControllerWillComment() override;
    void giftViewControllerDidClickRecharge() override;
    void giftViewControllerDidApplySucceed(std::shared_ptr<ATSolveModel> question) override;
    void enterInteractPool(const ATSolveQueueModel& queued) override;
    void giftViewControllerDidPayForGift(const XQIMCommonModel& message) override;
    void giftViewControllerDidPayForLeaving(const XQIMCommonModel& message) override;
    void giftViewControllerRewardRefused(const XQIMCommonModel& message) override;

    // The full-screen input bar.
    void chatReplyViewControllerDidSendText(const std::string& text) override;
    void replyViewControllerKeyboardPopUp(bool up, double height) override;

    bool shouldAutorotate() const override { return shouldRotate_; }
    uint32_t supportedInterfaceOrientations() const override { return orientationMask_; }

    // The panels, for tests.
    const std::shared_ptr<XQLiveHeaderController>& headerController() const { return headerController_; }
    const std::shared_ptr<XQGiftLayer>& giftController() const { return giftController_; }
    const std::shared_ptr<XQGiftLayer>& fullscreenGiftController() const { return fullscreenGiftController_; }
    const std::shared_ptr<XQLiveGroupChatViewController>& groupInputController() const { return groupInputController_; }
    const std::shared_ptr<XQLiveConsulterChatViewController>& privateInputController() const
    {
        return privateInputController_;
    }
    const std::shared_ptr<XQInteractionPoolController>& interactPoolController() const { return interactPoolController_; }
    std::shared_ptr<XQChatReplyViewController> fullscreenReplyController();
    const std::shared_ptr<kit::View>& portraitView() const { return portraitView_; }
    const std::shared_ptr<kit::View>& fullscreenView() const { return fullscreenView_; }
    const std::shared_ptr<XQAlertWindow>& alertWindow() const { return alertWindow_; }
    const std::vector<XQIMCommonModel>& historyMessages() const { return historyMessages_; }
    // The full-screen bar's restriction (the group chat's own restriction is the portrait one's).
    XQChatBlacklistType fullscreenBlackListType() const { return fullscreenBlackListType_; }

protected:
    friend class kit::Creation;
    explicit XQLiveRoomMainController(std::shared_ptr<ATRoomDetailModel> detail);
    void setup() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didMoveToParentViewController(kit::ViewController* parent) override;

private:
    void setupBGLogo();
    void setupPortraitFramework();
    void setupFullScreenFramework();
    void placeHeaderInPortrait();
    void showEntranceAnimation(std::function<void()> completion);
    void applyModeEffects(XQLiveRoomMode previous);
    void showConsultingClosedAlert(std::function<void()> buttonTaped);
    void startOthersConsulting(const std::shared_ptr<ATSolveModel>& q);
    void storeSpeakBan();
    bool speakBanRunning();
    void sendLive(XQIMType type, XQLiveAttachment attachment);
    void refreshPool(const ATRoomDetailModel& detail);
    bool isViewer(const ATUsersModel& user) const;
    void handleEnterConsulting(const XQIMCommonModel& model, const XQLiveMsgEnterConsultingModel& payload);
    void handleCloseConsulting(const XQLiveMsgCloseConsultingModel& payload);
    // Takes the room, what was opened from it and the loading screen beneath it off the stack.
    void leaveStackAfterSessionEnd();

    std::string identifier_;
    std::shared_ptr<ATRoomDetailModel> roomDetailModel_;
    std::shared_ptr<XQLiveHeaderController> headerController_;
    std::shared_ptr<XQAlertWindow> alertWindow_;
    std::shared_ptr<kit::View> portraitView_;
    std::shared_ptr<XQLiveGroupChatViewController> groupInputController_;
    std::shared_ptr<XQLiveConsulterChatViewController> privateInputController_;
    std::shared_ptr<kit::LayoutConstraint> privateConstraint_;
    std::shared_ptr<XQGiftLayer> giftController_;
    std::shared_ptr<XQInteractionPoolController> interactPoolController_;
    double videoHeight_ = 0;
    std::shared_ptr<kit::View> fullscreenView_;
    std::shared_ptr<XQGiftLayer> fullscreenGiftController_;
    std::shared_ptr<XQChatReplyViewController> fullscreenReplyController_;
    std::shared_ptr<ATSolveModel> myQuestion_;
    std::shared_ptr<ATSolveModel> othersQuestion_;
    std::shared_ptr<ATSolveModel> lastQuestion_;
    std::shared_ptr<kit::Timer> heartTimer_;
    bool shouldRotate_ = false;
    uint32_t orientationMask_ = 0;
    XQLiveRoomMode roomMode_ = XQLiveRoomMode::audience;
    bool fullScreen_ = false;
    bool haveJoined_ = false;
    bool registered_ = false;
    bool stopped_ = false;
    std::shared_ptr<kit::LayoutConstraint> headerConstraint_;
    std::shared_ptr<kit::LayoutConstraint> chatConstraint_;
    std::vector<XQIMCommonModel> historyMessages_;
    XQChatBlacklistType fullscreenBlackListType_ = XQChatBlacklistType::outList;
    std::string fullscreenLimitMsg_;
    std::vector<kit::ObserverToken> tokens_;
};
