#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "api/room/ATSolveQueueModel.h"
#include "kit/ui/Window.h"

namespace kit {
class Button;
class ImageView;
class Label;
class LayoutConstraint;
} // namespace kit
class XQEnlargeEdgeButton;
class XQIconLabel;

class XQInteracDetailWindowDelegate {
public:
    virtual ~XQInteracDetailWindowDelegate() = default;
    // The asker confirmed a top-up of `amount` coin (the amount added, not the new total).
    virtual void append(int64_t amount, const std::shared_ptr<ATSolveQueueModel>& model) = 0;
    // The avatar was tapped.
    virtual void interactDetailHeaderViewTaped(const ATUsersModel& user) = 0;
};

// The card of one queued question over the whole screen, in a window of its own: the asker's
// avatar, name, the coin paid so far and the question. The asker also gets the top-up panel
// ("追加打赏，让主播优先回答", a stepper of 100 to 5000 in steps of 100 and "确定"). Made once and
// shown for any number of questions; the stepper starts at 100 at every showing.
class XQInteracDetailWindow final : public kit::Window {
public:
    static constexpr double kCardWidth = 270;
    static constexpr double kQuestionWidth = 200;
    // The card's height beside the question's: with the top-up panel and without it.
    static constexpr double kAskerExtra = 286;
    static constexpr double kViewerExtra = 174;
    static constexpr int64_t kStep = 100;
    static constexpr int64_t kMaximum = 5000;

    static std::shared_ptr<XQInteracDetailWindow> init();

    std::weak_ptr<XQInteracDetailWindowDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQInteracDetailWindowDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<kit::View>& bgView() const { return bgView_; }
    const std::shared_ptr<kit::View>& alertView() const { return alertView_; }
    std::shared_ptr<kit::Button> closeButton() const;
    const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<XQIconLabel>& xqllarLabel() const { return xqllarLabel_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::View>& customContainerView() const { return customContainerView_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }
    const std::shared_ptr<kit::View>& line1() const { return line1_; }
    const std::shared_ptr<kit::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<kit::Button>& reduceButton() const { return reduceButton_; }
    const std::shared_ptr<kit::Label>& xqllarNumLabel() const { return xqllarNumLabel_; }
    const std::shared_ptr<kit::Button>& appendButton() const { return appendButton_; }
    const std::shared_ptr<kit::Button>& okButton() const { return okButton_; }
    const std::shared_ptr<kit::LayoutConstraint>& heightConstraint() const { return heightConstraint_; }
    const std::shared_ptr<ATSolveQueueModel>& solveModel() const { return solveModel_; }

    // Fills the card for the question and fades it in (0.2 s).
    void showWindow(const std::shared_ptr<ATSolveQueueModel>& model);
    // Fades the card out (0.2 s), then hides the window.
    void hideWindow();
    // Visible and not on its way out.
    bool isShowing() const;

    void reduce();
    void append();
    void okButtonTaped();
    void headerTaped();

protected:
    friend class kit::Creation;
    explicit XQInteracDetailWindow(const kit::Rect& frame);
    void setup() override;

private:
    void setupUI();
    // The stepper's value as the label shows it; none when the text is no decimal number.
    std::optional<int64_t> stepperValue() const;

    std::weak_ptr<XQInteracDetailWindowDelegate> delegate_;
    std::shared_ptr<kit::View> bgView_;
    std::shared_ptr<kit::View> alertView_;
    std::shared_ptr<XQEnlargeEdgeButton> closeButton_;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<XQIconLabel> xqllarLabel_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::View> customContainerView_;
    std::shared_ptr<kit::View> line_;
    std::shared_ptr<kit::View> line1_;
    std::shared_ptr<kit::Label> descLabel_;
    std::shared_ptr<kit::Button> reduceButton_;
    std::shared_ptr<kit::Label> xqllarNumLabel_;
    std::shared_ptr<kit::Button> appendButton_;
    std::shared_ptr<kit::Button> okButton_;
    std::shared_ptr<kit::LayoutConstraint> heightConstraint_;
    std::shared_ptr<ATSolveQueueModel> solveModel_;
    bool hiding_ = false;
    uint64_t showCount_ = 0;
};
