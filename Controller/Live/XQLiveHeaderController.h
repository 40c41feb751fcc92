#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Controller/Live/XQLiveRoomMode.h"
#include "Util/IM/XQIMManager.h"
#include "View/Live/XQLiveHeaderInfoView.h"
#include "api/room/ATRoomModel.h"
#include "kit/base/NotificationCenter.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class LayoutConstraint;
class MediaPlayer;
class Timer;
} // namespace kit
class TQNumberLabel;
class XQAlertWindow;
class XQBarrageView;
class XQGiftEffectView;
class XQLiveConsultingViewController;

// What the header asks of its room; every call is skipped without a delegate.
class XQLiveHeaderControllerDelegate {
public:
    virtual ~XQLiveHeaderControllerDelegate() = default;
    virtual void liveHeaderControllerWillLeaveRoom() {}
    virtual void liveHeaderControllerWillChangeScreenDirection() {}
    virtual void liveHeaderControllerWillCloseConsulting() {}
    virtual void liveHeaderControllerWillEnterRankingList() {}
    // True when the consulting window now stands aside.
    virtual void liveHeaderControllerDidMoveConsultingWindow(bool aside) { (void)aside; }
    virtual void enterUserInfo(const ATUsersModel& user) { (void)user; }
};

// The top of a live room: the stream in a media player (a ready picture until its first frame),
// the top mask and buttons, the host's coin total, the information panel that slides up when the
// video starts and back on a tap, the barrage, the consulting window with the asker's countdown,
// and the gift banner. It tells its room the member's wishes through the delegate and never pushes
// a screen itself. Main thread.
class XQLiveHeaderController final : public XQViewController,
                                     public XQIMProcessingProtocol,
                                     public XQLiveHeaderInfoViewDelegate {
public:
    static constexpr double consultExposedWidth = 10.0;

    static std::shared_ptr<XQLiveHeaderController> initWithModel(std::shared_ptr<ATRoomModel> room);
    ~XQLiveHeaderController() override;

    std::weak_ptr<XQLiveHeaderControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQLiveHeaderControllerDelegate> d) { delegate_ = std::move(d); }

    const std::shared_ptr<ATRoomModel>& roomModel() const { return roomModel_; }
    void setRoomModel(std::shared_ptr<ATRoomModel> room);
    void updateRoomModel(std::shared_ptr<ATRoomModel> room) { setRoomModel(std::move(room)); }
    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool fullScreen);
    XQLiveRoomMode roomMode() const { return roomMode_; }
    // Runs the mode switch, also for the same mode.
    void setRoomMode(XQLiveRoomMode mode);
    bool showHeader() const { return showHeader_; }
    void setShowHeader(bool show) { showHeader_ = show; }
    // Held strongly: the room hands in fresh records it does not keep.
    const std::shared_ptr<ATSolveModel>& currentQuestion() const { return currentQuestion_; }
    void setCurrentQuestion(std::shared_ptr<ATSolveModel> question);
    const std::shared_ptr<XQLiveMsgEnterConsultingModel>& enterConsulterModel() const { return enterConsulterModel_; }
    void setEnterConsulterModel(std::shared_ptr<XQLiveMsgEnterConsultingModel> model)
    {
        enterConsulterModel_ = std::move(model);
    }
    int64_t consultNewMsgCount() const { return consultNewMsgCount_; }
    void setConsultNewMsgCount(int64_t count);
    int64_t countdown() const { return countdown_; }

    void showOrHideHeaderInfoView();
    void reloadPlayer();
    void chengeTopButtons(bool fullScreen);
    void removeNoticeObserving();
    void processingMessage(const XQIMCommonModel& model) override;
    // The member's own gift that the server refused: its echo leaves the coin total again.
    void takeBackGift(const XQLiveMsgGiftModel& gift);
    void headerTaped(const ATUsersModel& user) override;
    void liveHeaderInfoViewShare(int64_t roomId, const std::string& title, const std::string& content) override;

    // Consulting window.
    void changeHeaderWithHideConsultingWindow(bool hide);
    void changeHeaderWithConsultRightOffset(double consultOffset, double videoOffset,
                                            std::function<void(bool)> completion);
    void consultingHideTaped();
    void newMsgBubbleTaped();
    void addConsultingTimer();
    void consultingCountDown();
    void clearConsultingTimer();

    // Gift banner.
    void showGiftEffectAnimation(const XQLiveMsgGiftModel& model);
    std::shared_ptr<XQGiftEffectView> displayGiftFromModel(const XQLiveMsgGiftModel& model);
    void displayContinueHit(const XQLiveMsgGiftModel& model);
    void hideEffectView();

    // Actions.
    void closeTaped();
    void fullScreenTaped();
    void rewardTaped();
    void barrageButtonTaped();
    void tapSelf();
    void didPlay();
    // The stream stopped coming (the player timed out on it): the waiting picture again, and the
    // stream opened anew a moment later, until it plays or the room goes.
    void streamFailed();
    static constexpr double kReplaySeconds = 3;

    // The views and state, for the room and tests.
    const std::string& identifier() const { return identifier_; }
    const std::shared_ptr<XQLiveHeaderInfoView>& infoView() const { return infoView_; }
    const std::shared_ptr<XQLiveConsultingViewController>& consultingController() const { return consultingController_; }
    const std::shared_ptr<kit::MediaPlayer>& player() const { return player_; }
    const std::shared_ptr<kit::ImageView>& liveReadyImageView() const { return liveReadyImageView_; }
    const std::shared_ptr<kit::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<kit::Button>& fullScreenButton() const { return fullScreenButton_; }
    const std::shared_ptr<kit::Button>& barrageSwitchButton() const { return barrageSwitchButton_; }
    const std::shared_ptr<kit::Button>& audienceNumView() const { return audienceNumView_; }
    const std::shared_ptr<TQNumberLabel>& xqllarLabel() const { return xqllarLabel_; }
    const std::shared_ptr<kit::Button>& consultMoveButton() const { return consultMoveButton_; }
    const std::shared_ptr<kit::Button>& consultNewMsgView() const { return consultNewMsgView_; }
    const std::shared_ptr<kit::Button>& timerView() const { return timerView_; }
    const std::shared_ptr<kit::Label>& timeOutWarningLabel() const { return timeOutWarningLabel_; }
    const std::shared_ptr<XQBarrageView>& barrageView() const { return barrageView_; }
    const std::shared_ptr<XQGiftEffectView>& giftEffectView() const { return giftEffectView_; }
    const std::shared_ptr<XQAlertWindow>& closeAlertWindow() const { return closeAlertWindow_; }
    const std::shared_ptr<kit::View>& playerView() const { return playerView_; }
    // The window's and the video's right offsets now (see changeHeaderWithConsultRightOffset).
    double consultRightOffset() const { return consultOffset_; }
    double videoRightOffset() const { return videoOffset_; }
    double barrageSwitchRightGap() const { return barrageGap_; }
    bool hasTapGesture() const { return tapAdded_; }

protected:
    friend class kit::Creation;
    explicit XQLiveHeaderController(std::shared_ptr<ATRoomModel> room);
    void setup() override;
    void viewDidLoad() override;

private:
    void setupViews();
    void setupPlayer();
    void setupConsultingViews(const std::shared_ptr<kit::View>& root);
    void placeBarrageSwitch(double gap);
    void placeGiftEffectView();
    std::shared_ptr<kit::MediaPlayer> makePlayer() const;
    void refreshBubble();

    std::string identifier_;
    std::weak_ptr<XQLiveHeaderControllerDelegate> delegate_;
    std::shared_ptr<ATRoomModel> roomModel_;
    std::shared_ptr<XQLiveHeaderInfoView> infoView_;
    std::shared_ptr<XQLiveConsultingViewController> consultingController_;
    std::shared_ptr<kit::Button> consultMoveButton_;
    std::shared_ptr<kit::Button> consultNewMsgView_;
    std::shared_ptr<XQBarrageView> barrageView_;
    std::shared_ptr<kit::Button> audienceNumView_;
    std::shared_ptr<TQNumberLabel> xqllarLabel_;
    std::shared_ptr<kit::Button> barrageSwitchButton_;
    std::shared_ptr<ATSolveModel> currentQuestion_;
    std::shared_ptr<XQLiveMsgEnterConsultingModel> enterConsulterModel_;
    std::shared_ptr<kit::ImageView> liveReadyImageView_;
    std::shared_ptr<kit::MediaPlayer> player_;
    std::shared_ptr<kit::View> playerView_;
    std::shared_ptr<kit::LayoutConstraint> constraint_;
    std::shared_ptr<kit::GestureRecognizer> tapSelfGesture_;
    std::shared_ptr<kit::ImageView> blackBackView_;
    std::shared_ptr<kit::Button> closeButton_;
    std::shared_ptr<XQAlertWindow> closeAlertWindow_;
    std::shared_ptr<kit::Button> timerView_;
    std::shared_ptr<kit::Label> timeOutWarningLabel_;
    std::shared_ptr<kit::Timer> timer_;
    std::shared_ptr<kit::Button> fullScreenButton_;
    std::shared_ptr<XQGiftEffectView> giftEffectView_;
    std::optional<XQLiveMsgGiftModel> focusGiftModel_;
    std::shared_ptr<kit::LayoutConstraint> consultRightCons_;
    std::shared_ptr<kit::LayoutConstraint> videoRightCons_;
    std::shared_ptr<kit::LayoutConstraint> moveLeftCons_;
    std::shared_ptr<kit::LayoutConstraint> moveWidthCons_;
    std::shared_ptr<kit::LayoutConstraint> barrageRightCons_;
    std::vector<kit::ObserverToken> tokens_;
    kit::ObserverToken firstFrameToken_;
    kit::ObserverToken finishToken_;
    std::shared_ptr<kit::Timer> replayTimer_; // opens the stream again after it failed
    XQLiveRoomMode roomMode_ = XQLiveRoomMode::audience;
    int64_t consultNewMsgCount_ = 0;
    int64_t countdown_ = 5;
    double consultOffset_ = 0;
    double videoOffset_ = 0;
    double barrageGap_ = 62;
    double headerHeight_ = 0;
    bool fullScreen_ = false;
    bool showHeader_ = true;
    bool tapAdded_ = false;
};
