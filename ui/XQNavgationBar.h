#pragma once

#include <cstdint>
#include <memory>

#include "kit/ui/View.h"
#include "ui/XQBarStyle.h"

namespace kit {
class BlurView;
class Label;
} // namespace kit
class XQEnlargeEdgeButton;

// The self-drawn 64-point bar that screens hiding the platform's navigation bar place in their own
// view: a blurred background, a back button below the status bar and a centred title. The light
// style has a white blur, dark back button and title; any other value is dark.
class XQNavgationBar : public kit::View {
public:
    static constexpr double barHeight = 64;

    // A bar of frame (0, 0, screen width, 64) holding its background, back button and title.
    static std::shared_ptr<XQNavgationBar> create();

    XQBarStyle barStyle() const { return barStyle_; }
    void setBarStyle(XQBarStyle style);

    // Each made on first read.
    std::shared_ptr<XQEnlargeEdgeButton> backButton();
    void setBackButton(std::shared_ptr<XQEnlargeEdgeButton> button) { backButton_ = std::move(button); }
    std::shared_ptr<kit::Label> titleLabel();
    void setTitleLabel(std::shared_ptr<kit::Label> label) { titleLabel_ = std::move(label); }
    std::shared_ptr<kit::BlurView> bgView();
    void setBgView(std::shared_ptr<kit::BlurView> view) { bgView_ = std::move(view); }

protected:
    friend class kit::Creation;
    XQNavgationBar();
    void setup() override;

private:
    XQBarStyle barStyle_ = XQBarStyle::light;
    std::shared_ptr<XQEnlargeEdgeButton> backButton_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::BlurView> bgView_;
};
