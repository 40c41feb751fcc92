#pragma once

#include <memory>

#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

class XQEnlargeEdgeButton;

class XQSellTitleViewDelegate {
public:
    virtual ~XQSellTitleViewDelegate() = default;
    virtual void yearUpdate(int year) = 0;
};

// The release calendar's year selector in the navigation bar: a 70-point strip paging through the
// years of the range ("2016年"), one label at a time, with an arrow at each edge. It reports the
// year every time the strip comes to rest.
class XQSellTitleView final : public kit::View, public kit::ScrollViewDelegate {
public:
    static constexpr double kScrollWidth = 70;

    static std::shared_ptr<XQSellTitleView> initWithFrame(kit::Rect frame, int beginYear, int endYear);

    int bYear() const { return bYear_; }
    int eYear() const { return eYear_; }
    int currentYear() const { return currentYear_; }
    // Moves the strip to the year without animation; reports nothing.
    void setCurrentYear(int year);
    void setDelegate(std::weak_ptr<XQSellTitleViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<kit::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<XQEnlargeEdgeButton>& leftButton() const { return leftButton_; }
    const std::shared_ptr<XQEnlargeEdgeButton>& rightButton() const { return rightButton_; }

    void leftButtonTaped();
    void rightButtonTapd();
    void updateButtonHidden();

    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;
    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    XQSellTitleView(int beginYear, int endYear) : bYear_(beginYear), eYear_(endYear) {}
    void setup() override;

private:
    void buildStrip();
    void callDelegate();

    int bYear_ = 0;
    int eYear_ = 0;
    std::weak_ptr<XQSellTitleViewDelegate> delegate_;
    int currentYear_ = 0;
    std::shared_ptr<kit::ScrollView> scrollView_;
    std::shared_ptr<XQEnlargeEdgeButton> leftButton_;
    std::shared_ptr<XQEnlargeEdgeButton> rightButton_;
};
