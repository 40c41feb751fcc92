#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/ViewController.h"

namespace kit {

class Button;
class TextField;
class Window;

enum class AlertActionStyle { defaultStyle = 0, cancel = 1, destructive = 2 };
enum class AlertControllerStyle { actionSheet = 0, alert = 1 };

// One button of an alert controller.
class AlertAction final {
public:
    using Handler = std::function<void(AlertAction& action)>;
    static std::shared_ptr<AlertAction> actionWithTitle(std::string title, AlertActionStyle style,
                                                        Handler handler = nullptr);

    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    const Handler& handler() const { return handler_; }

    AlertAction(std::string title, AlertActionStyle style, Handler handler)
        : title_(std::move(title)), style_(style), handler_(std::move(handler))
    {}

private:
    std::string title_;
    AlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
};

// The platform's alert controller: a centred card (alert) or a sheet from the bottom edge (action
// sheet) over a dimmed screen, with actions and, for alerts, text fields. Present it like any
// controller, or show it in a window of its own at the alert level (showInOwnWindow); tapping an
// action dismisses it and then runs the action's handler.
class AlertController : public ViewController {
public:
    static std::shared_ptr<AlertController> alertControllerWithTitle(std::optional<std::string> title,
                                                                     std::optional<std::string> message,
                                                                     AlertControllerStyle preferredStyle);
    ~AlertController() override;

    const std::optional<std::string>& alertTitle() const { return title_; }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message) { message_ = std::move(message); }
    AlertControllerStyle preferredStyle() const { return style_; }

    // At most one action of the cancel style; a second one is refused with a log line.
    void addAction(const std::shared_ptr<AlertAction>& action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    // Alerts only: adds a text field shown under the message.
    void addTextFieldWithConfigurationHandler(const std::function<void(TextField& field)>& configure = nullptr);
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

    // Shows the alert in a window of its own above every other window; the key window before it
    // becomes key again when it goes.
    void showInOwnWindow();
    bool isShownInOwnWindow() const { return window_ != nullptr; }
    // Taps the action at `index` (in the order added), as a tap on its button does.
    void tapActionAtIndex(size_t index);
    // The buttons in the order of actions().
    const std::vector<std::shared_ptr<Button>>& actionButtons() const { return buttons_; }
    // Takes the alert away without running any handler.
    void dismissWithoutAction(std::function<void()> completion = nullptr);

protected:
    friend class Creation;
    AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle style);

    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    void layoutAlert();
    void layoutSheet();
    void finish(std::function<void()> then);

    std::optional<std::string> title_;
    std::optional<std::string> message_;
    AlertControllerStyle style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> card_;
    std::shared_ptr<View> cancelCard_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<AlertController> selfWhileShown_;
    bool finishing_ = false;
};

} // namespace kit
