#pragma once

#include <memory>
#include <string>

#include "kit/ui/Slider.h"
#include "kit/ui/View.h"

namespace kit {
class Button;
class Label;
} // namespace kit

class XQLiveReplyPanelDelegate {
public:
    virtual ~XQLiveReplyPanelDelegate() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(float seconds) = 0;
    virtual void fullScreen() = 0;
};

// The replay's slider: a 5.5-point track along its top edge.
class XQLiveSlider final : public kit::Slider {
public:
    static std::shared_ptr<XQLiveSlider> create();
    kit::Rect trackRectForBounds(const kit::Rect& bounds) const override;

protected:
    friend class kit::Creation;
    XQLiveSlider() = default;
};

// The control bar at the foot of the replay screen: play/pause, the progress slider, the time and
// the full-screen button. It keeps no playback state: taps go to the delegate, and the owner hands
// it the time (updateTime) and the slider's maximum (the recording's seconds).
class XQLiveReplyPanel final : public kit::View {
public:
    static std::shared_ptr<XQLiveReplyPanel> create();

    std::weak_ptr<XQLiveReplyPanelDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQLiveReplyPanelDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<kit::Button>& playButton() const { return playButton_; }
    const std::shared_ptr<XQLiveSlider>& sliderView() const { return sliderView_; }
    const std::shared_ptr<kit::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<kit::Button>& fullScreenButton() const { return fullScreenButton_; }

    void playButtonTaped();
    void sliderTouchUp();
    void fullScreenTaped();
    // Shows t and the slider's maximum as "mm:ss/mm:ss" (minutes never capped) and moves the thumb.
    void updateTime(double seconds);
    // The two parts updateTime shows ("62:05", "/90:00").
    static std::string currentText(double seconds);
    static std::string totalText(double maximum);

protected:
    friend class kit::Creation;
    XQLiveReplyPanel() = default;
    void setup() override;

private:
    void setupUI();

    std::weak_ptr<XQLiveReplyPanelDelegate> delegate_;
    std::shared_ptr<kit::Button> playButton_;
    std::shared_ptr<XQLiveSlider> sliderView_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::Button> fullScreenButton_;
};
