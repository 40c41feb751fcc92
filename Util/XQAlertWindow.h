#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {
class Button;
class Label;
class View;
class Window;
} // namespace kit

// The application's modal confirmation box: a window of its own over the whole screen with a dark
// veil and, on it, a 270 x 170 rounded card with a title, an optional second line and one or two
// buttons along its bottom edge. Each button hides the window and runs the caller's closure; a tap
// on the veil only hides it. Callers keep the alert alive while it shows and may show it again.
// Main thread only.
class XQAlertWindow final : public std::enable_shared_from_this<XQAlertWindow> {
public:
    using Action = std::function<void()>;

    // A two-button alert, built but not shown. No subtitle means no second line.
    static std::shared_ptr<XQAlertWindow> makeWithTitle(const std::string& title,
                                                        const std::optional<std::string>& subTitle,
                                                        const std::string& leftButtonTitle,
                                                        const std::string& rightButtonTitle, Action leftTaped,
                                                        Action rightTaped);
    // A one-button alert: the button runs `buttonTaped` (as leftTaped); rightTaped does nothing.
    static std::shared_ptr<XQAlertWindow> makeWithTitle(const std::string& title,
                                                        const std::optional<std::string>& subTitle,
                                                        const std::string& buttonTitle, Action buttonTaped);
    ~XQAlertWindow();

    const Action& leftTaped() const { return leftTaped_; }
    void setLeftTaped(Action action) { leftTaped_ = std::move(action); }
    const Action& rightTaped() const { return rightTaped_; }
    void setRightTaped(Action action) { rightTaped_ = std::move(action); }

    // The window (screen-sized, normal level) and its views.
    const std::shared_ptr<kit::Window>& window() const { return window_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& subLabel() const { return subLabel_; }
    const std::shared_ptr<kit::View>& alertView() const { return alertView_; }
    const std::shared_ptr<kit::View>& bgView() const { return bgView_; }
    const std::shared_ptr<kit::Button>& leftButton() const { return leftButton_; }
    // Null in a one-button alert.
    const std::shared_ptr<kit::Button>& rightButton() const { return rightButton_; }

    // Makes the window key and visible; over 0.2 s the veil fades to 0.6 and the card fades in
    // while it shrinks from 1.25 to its size.
    void showWindow();
    // Over 0.2 s the veil and the card fade out while the card grows to 1.25; then the window
    // hides, which hands the key status back to the window below.
    void hideWindow();
    bool isShowing() const;

    // The buttons' actions: start hiding, then run the closure at once.
    void leftButtonTaped();
    void rightButtonTaped();

    static constexpr double kAnimationDuration = 0.2;
    static constexpr double kShownVeilAlpha = 0.6;
    static constexpr double kCardScale = 1.25;

private:
    XQAlertWindow();
    void setupUI(bool singleButton, const std::string& title, const std::optional<std::string>& subTitle,
                 const std::string& leftTitle, const std::optional<std::string>& rightTitle);
    std::shared_ptr<kit::Button> makeButton(const std::optional<std::string>& title, Action action);

    Action leftTaped_;
    Action rightTaped_;
    std::shared_ptr<kit::Window> window_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> subLabel_;
    std::shared_ptr<kit::View> alertView_;
    std::shared_ptr<kit::View> bgView_;
    std::shared_ptr<kit::Button> leftButton_;
    std::shared_ptr<kit::Button> rightButton_;
    // Counts showWindow calls, so that an exit that ends after the window was shown again leaves
    // it on screen.
    uint64_t showCount_ = 0;
};
