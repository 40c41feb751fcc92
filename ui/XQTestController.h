#pragma once

#include <memory>

#include "ui/XQViewController.h"

namespace kit {
class ScrollView;
}

// A developer's screen for a horizontally scrolling area: a red and a black panel of 320 x 480
// side by side in a content 960 points wide, and a button "heihei" that jumps to the black panel.
// Nothing in the application leads to it.
class XQTestController final : public XQViewController {
public:
    // Made on first read, as large as the screen's view at that moment.
    std::shared_ptr<kit::ScrollView> contentScrollView1();
    void setContentScrollView1(std::shared_ptr<kit::ScrollView> scrollView)
    {
        contentScrollView1_ = std::move(scrollView);
    }

    // The button's action: shows the black panel at the left edge, without animation.
    void taped();

protected:
    friend class kit::Creation;

    void viewDidLoad() override;

private:
    std::shared_ptr<kit::ScrollView> contentScrollView1_;
};
