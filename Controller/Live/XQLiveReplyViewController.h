#pragma once

#include <memory>
#include <string>

#include "View/Live/XQLiveReplyPanel.h"
#include "kit/base/NotificationCenter.h"
#include "ui/XQViewController.h"

namespace kit {
class MediaPlayer;
class Timer;
} // namespace kit

// The replay of an ended live room: the recording over the whole screen on black, the subject as
// the title and the control bar along the bottom. A tap on the video shows or hides both bars; the
// full-screen button turns the device between portrait and landscape.
class XQLiveReplyViewController final : public XQViewController, public XQLiveReplyPanelDelegate {
public:
    static std::shared_ptr<XQLiveReplyViewController> initWithUrl(std::string url, std::string title);
    ~XQLiveReplyViewController() override;

    const std::string& playUrl() const { return playUrl_; }
    const std::string& replyName() const { return replyName_; }
    const std::shared_ptr<XQLiveReplyPanel>& controlPanel() const { return controlPanel_; }
    // Null when the address is not a server's (nothing plays then).
    const std::shared_ptr<kit::MediaPlayer>& player() const { return player_; }
    bool barHidden() const { return barHidden_; }
    bool timerRunning() const;

    void play() override;
    void pause() override;
    void seek(float seconds) override;
    void fullScreen() override;
    void tapBackButton() override;
    void viewTaped();
    void didPlay();
    void changeProgress();

    bool shouldAutorotate() const override { return true; }
    uint32_t supportedInterfaceOrientations() const override;

protected:
    friend class kit::Creation;
    XQLiveReplyViewController(std::string url, std::string title);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void startTimer();

    std::string playUrl_;
    std::string replyName_;
    std::shared_ptr<kit::MediaPlayer> player_;
    std::shared_ptr<kit::View> playerView_;
    std::shared_ptr<XQLiveReplyPanel> controlPanel_;
    bool barHidden_ = false;
    std::shared_ptr<kit::Timer> timer_;
    kit::ObserverToken firstFrameToken_;
    bool disappeared_ = false;
};
