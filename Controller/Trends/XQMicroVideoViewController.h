#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/media/Recorder.h"
#include "kit/ui/AlertView.h"
#include "ui/XQActionSheetView.h"
#include "ui/XQViewController.h"

namespace kit {
class AssetExportSession;
class Button;
class Label;
class RecorderFocusView;
class Timer;
class View;
class Window;
} // namespace kit
class XQNavItemTool;
class XQProgressSection;
class XQVideoProgressView;

// The short-video recorder: a square camera picture under the bar, recorded while the button is
// held, in one segment per press, up to 30 seconds (1800 ticks of 1/60 s); the segmented bar under
// the picture shows the segments. "< 删除" deletes the last segment in two taps, "完成" (above 3
// seconds, 180 ticks) or the 30-second mark opens the preview with the session, the draft icon
// keeps the recording in the drafts folder and "取消" leaves, asking first when anything was
// recorded. Each press is one bar section and one session segment: a press too short to make a
// segment takes its section back off the bar. A draft export that fails hides the HUD, says
// "貌似除了点问题？" and keeps the screen and the recording.
class XQMicroVideoViewController final : public XQViewController,
                                         public kit::AlertViewDelegate,
                                         public XQActionSheetViewDelegate,
                                         public kit::RecorderDelegate {
public:
    static constexpr int64_t kMaxTicks = 1800;
    static constexpr int64_t kMinTicks = 180;
    static constexpr double kTickInterval = 1.0 / 60;
    static constexpr int kMaxSeconds = 30;

    static std::shared_ptr<XQMicroVideoViewController> init();
    // Registers the recorder, the preview and the drafts grid with the screen router.
    static void registerScreens();

    const std::shared_ptr<kit::Recorder>& recorder() const { return recorder_; }
    const std::shared_ptr<kit::View>& preview() const { return preview_; }
    const std::shared_ptr<kit::RecorderFocusView>& focusView() const { return focusView_; }
    const std::shared_ptr<XQVideoProgressView>& progress() const { return progress_; }
    const std::shared_ptr<kit::Timer>& timer() const { return timer_; }
    int64_t timerCount() const { return timerCount_; }
    bool isRecord() const { return isRecord_; }
    const std::shared_ptr<kit::Label>& tipsLabel() const { return tipsLabel_; }
    const std::shared_ptr<XQNavItemTool>& rightItems() const { return rightItems_; }
    const std::shared_ptr<XQNavItemTool>& leftItems() const { return leftItems_; }
    const std::shared_ptr<kit::Button>& button() const { return button_; }
    const std::shared_ptr<kit::Button>& resetButton() const { return resetButton_; }
    std::shared_ptr<XQActionSheetView> actionSheet();
    std::shared_ptr<kit::Window> alertWindow();
    // The draft export running, if any.
    const std::shared_ptr<kit::AssetExportSession>& runningExport() const { return export_; }

    void touchDown();
    void touchUp();
    // Whether a released press's segment is still closing (later actions wait for it).
    bool segmentsClosing() const { return pendingPauses_ > 0; }
    void deleteSection();
    void save();
    void showSave();
    void saveTempVideo() override;
    void close();
    void showWindow();
    void hideWindow();
    void cancelTaped();

    void timerExec();
    void pauseTimer();
    void resumeTimer();
    void resetStatus();
    void updateDeleteHidden();
    void updateRightItemsHidden();

    // Re-encodes the file at the medium preset into the temporary "microVideoTmp.mov"; `complete`
    // runs only on success, with that file's path.
    void compressVideo(const std::string& url, std::function<void(const std::string& url)> complete);

    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;
    void recorderDidAppendVideoSampleBuffer(kit::Recorder& recorder) override { (void)recorder; }

    ~XQMicroVideoViewController() override;

protected:
    friend class kit::Creation;
    XQMicroVideoViewController();
    void setup() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setTips(const std::string& lead, int seconds);
    void draftFailed();

    std::shared_ptr<kit::Recorder> recorder_;
    std::shared_ptr<kit::View> preview_;
    std::shared_ptr<kit::RecorderFocusView> focusView_;
    std::shared_ptr<XQActionSheetView> actionSheet_;
    std::shared_ptr<XQVideoProgressView> progress_;
    std::shared_ptr<kit::Timer> timer_;
    int64_t timerCount_ = 0;
    bool isRecord_ = false;
    std::shared_ptr<kit::Label> tipsLabel_;
    std::shared_ptr<XQNavItemTool> rightItems_;
    std::shared_ptr<XQNavItemTool> leftItems_;
    std::shared_ptr<kit::Button> button_;
    std::shared_ptr<kit::Button> resetButton_;
    std::shared_ptr<kit::Window> alertWindow_;
    // The section of the press in progress (until its segment is closed).
    std::shared_ptr<XQProgressSection> pressSection_;
    int64_t pressStartCount_ = 0;
    bool busy_ = false; // a finish or a draft export is running
    // Segments still closing (a release's pause not yet completed): a press, a delete, a finish or
    // a draft save waits for them, so that the bar's sections and the session's segments agree.
    int pendingPauses_ = 0;
    bool pressWaiting_ = false; // a press made while a segment closed; it starts once they have
    std::vector<std::function<void()>> afterPauses_;
    void whenSegmentsClosed(std::function<void()> action);
    void segmentClosed();
    void beginPress();
    std::shared_ptr<kit::AssetExportSession> export_;
};
