#pragma once

#include <memory>

namespace kit {
class Button;
class Label;
class View;
class ViewController;
class Window;
} // namespace kit
class XQButton;

// The login box that screens raise for a guest: a window of its own with a dark veil and a white
// box offering login, registration, and WeChat, QQ, Weibo and Tavu. Every button closes the box,
// then opens its way in on the raising screen's navigation stack (or starts the social login with
// that screen). A tap on the veil only closes it. One for the application.
class XQLoginBoxViewController final : public std::enable_shared_from_this<XQLoginBoxViewController> {
public:
    static constexpr double kFadeDuration = 0.3;

    static std::shared_ptr<XQLoginBoxViewController> shareInstance();
    static void resetForTesting();
    XQLoginBoxViewController();

    std::shared_ptr<kit::ViewController> topController() const { return topController_.lock(); }
    void setTopController(const std::shared_ptr<kit::ViewController>& controller) { topController_ = controller; }

    const std::shared_ptr<kit::Window>& window() const { return window_; }
    const std::shared_ptr<kit::View>& loginBox() const { return loginBox_; }
    const std::shared_ptr<kit::View>& backView() const { return backView_; }
    const std::shared_ptr<kit::Label>& socialLabel() const { return socialLabel_; }

    void setupViews();
    void show();
    void hide();
    void loginTaped();
    void registerTaped();
    void tavuTaped();
    void wechatMomentTaped();
    void tencentTaped();
    void sinaTaped();

private:
    void setInteractive(bool interactive);
    void push(const std::shared_ptr<kit::ViewController>& screen);
    void social(const char* platform, const char* type);

    std::weak_ptr<kit::ViewController> topController_;
    std::shared_ptr<kit::Window> window_;
    std::shared_ptr<kit::View> backView_;
    std::shared_ptr<kit::View> loginBox_;
    std::shared_ptr<XQButton> loginButton_;
    std::shared_ptr<XQButton> registerButton_;
    std::shared_ptr<kit::Label> socialLabel_;
    std::shared_ptr<kit::View> leftLine_;
    std::shared_ptr<kit::View> rightLine_;
    std::shared_ptr<kit::Button> wechatMomentButton_;
    std::shared_ptr<kit::Button> tencentButton_;
    std::shared_ptr<kit::Button> sinaButton_;
    std::shared_ptr<kit::Button> tavuButton_;
};
