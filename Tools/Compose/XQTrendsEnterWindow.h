#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/Window.h"

namespace kit {
class BlurView;
class Button;
class Label;
class LayoutConstraint;
} // namespace kit
class XQEnlargeEdgeButton;

// The publish entry window: a full-screen window of its own over the running screens. Over a dark
// live blur of what lies beneath, three buttons ("拍照", "相册", "小视频") rise on springs from one
// screen height below the top to 0.262 of the screen height; a tap on a button lowers them, hides
// the window in a 0.25 s fade and opens that flow (camera picker, album picker, short-video drafts
// or recorder); a tap anywhere else only hides the window. Every show also starts pruning the
// short-video drafts folder of files older than seven days.
//
// The owner creates one window on first use and keeps it; the analytics flags keep their values
// between shows, the description line is cleared by every show (set it afterwards).
class XQTrendsEnterWindow final : public kit::Window {
public:
    // Where the buttons rest, as a share of the screen height.
    static constexpr double kRestShare = 0.262;
    static constexpr double kFadeSeconds = 0.25;
    // Drafts modified longer ago than this (seconds) are pruned.
    static constexpr double kDraftMaxAge = 604800;
    // The most pictures the camera and album pickers take.
    static constexpr int64_t kMaxPictures = 6;

    static std::shared_ptr<XQTrendsEnterWindow> init();

    // Opened from the me tab (video event "myHome") / from the trends home's hot page ("hotPage").
    bool analyticsMyHome = false;
    bool analyticsHot = false;

    const std::shared_ptr<kit::BlurView>& bgImageView() const { return bgImageView_; }
    std::shared_ptr<kit::Button> cameraButton() const;
    std::shared_ptr<kit::Button> albumButton() const;
    std::shared_ptr<kit::Button> videoButton() const;
    const std::shared_ptr<kit::LayoutConstraint>& cameraConstraint() const { return cameraConstraint_; }
    const std::shared_ptr<kit::LayoutConstraint>& albumConstraint() const { return albumConstraint_; }
    const std::shared_ptr<kit::LayoutConstraint>& videoConstraint() const { return videoConstraint_; }
    const std::shared_ptr<kit::Label>& descLabel() const { return descLabel_; }

    void showWindow();
    void hideTaped();
    // Fades the window out and lowers the buttons; hides the window and then runs `completion`
    // when the fade ends.
    void hideWindow(std::function<void()> completion = {});
    // Visible and not on its way out.
    bool isShowing() const;

    // One rising spring ("upanimation") of a button's top constraint to 0.262 H + `offset`, and one
    // falling spring ("downanimation") back to H, each beginning `delay` seconds from now.
    void upAnimation(const std::shared_ptr<kit::LayoutConstraint>& constraint, double delay, double offset);
    void downAnimation(const std::shared_ptr<kit::LayoutConstraint>& constraint, double delay);

    void cameraTaped();
    void albumTaped();
    void videoTaped();

    // Puts the button's image above its title, 6 points apart.
    static void centerImageAndTitle(kit::Button& button);
    // True unless the camera access is denied; then the alert "相机授权" shows and false returns.
    static bool cameraAuthStatus();
    // Queues one pruning pass of the drafts folder on the pruning queue (one serial queue).
    static void resetVideo();
    // One pruning pass over `folder` as of `now` (seconds since 1970): every file or link, at any
    // depth, whose own modification date lies more than kDraftMaxAge before `now` is removed (a link
    // itself, never what it points at; links to folders are not entered), then every folder below
    // `folder` left empty. Items that cannot be read or removed stay; a missing folder is no error.
    static void pruneDrafts(const std::string& folder, double now);
    // Waits until the pruning passes queued so far have run (tests).
    static void waitForPruning();

protected:
    friend class kit::Creation;
    explicit XQTrendsEnterWindow(const kit::Rect& frame);
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<XQEnlargeEdgeButton> makeButton(const char* title, const char* image,
                                                    void (XQTrendsEnterWindow::*action)());
    // The fade of the backdrop and the buttons to `alpha`.
    void fade(double alpha, std::function<void()> completion);
    // Takes the backdrop's picture of the windows beneath now (it follows them by itself after).
    void refreshBlur();

    std::shared_ptr<kit::BlurView> bgImageView_;
    std::shared_ptr<XQEnlargeEdgeButton> cameraButton_;
    std::shared_ptr<XQEnlargeEdgeButton> albumButton_;
    std::shared_ptr<XQEnlargeEdgeButton> videoButton_;
    std::shared_ptr<kit::LayoutConstraint> cameraConstraint_;
    std::shared_ptr<kit::LayoutConstraint> albumConstraint_;
    std::shared_ptr<kit::LayoutConstraint> videoConstraint_;
    std::shared_ptr<kit::Label> descLabel_;
    bool hiding_ = false;
    // Counts the fades, so that only the last one's end hides the window.
    uint64_t fadeGeneration_ = 0;
};
