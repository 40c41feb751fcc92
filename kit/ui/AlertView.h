#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

class AlertController;
class AlertView;
class TextField;

// The legacy alert's delegate; every operation is optional. Button indices count the buttons in
// the order they were added: the cancel button first when there is one, then the others.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView& alertView, int64_t buttonIndex)
    {
        (void)alertView;
        (void)buttonIndex;
    }
    virtual void willPresentAlertView(AlertView& alertView) { (void)alertView; }
    virtual void didPresentAlertView(AlertView& alertView) { (void)alertView; }
    virtual void willDismissWithButtonIndex(AlertView& alertView, int64_t buttonIndex)
    {
        (void)alertView;
        (void)buttonIndex;
    }
    virtual void didDismissWithButtonIndex(AlertView& alertView, int64_t buttonIndex)
    {
        (void)alertView;
        (void)buttonIndex;
    }
};

enum class AlertViewStyle { defaultStyle, secureTextInput, plainTextInput, loginAndPasswordInput };

// The legacy alert view: shown in a window of its own at the alert level, above every other window,
// and kept alive while it shows.
class AlertView : public View {
public:
    static std::shared_ptr<AlertView> makeWithTitle(std::optional<std::string> title,
                                                    std::optional<std::string> message,
                                                    std::weak_ptr<AlertViewDelegate> delegate,
                                                    std::optional<std::string> cancelButtonTitle,
                                                    std::vector<std::string> otherButtonTitles = {});
    ~AlertView() override;

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message) { message_ = std::move(message); }
    std::weak_ptr<AlertViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    int64_t addButtonWithTitle(std::string title);
    int64_t numberOfButtons() const { return int64_t(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(int64_t index) const;
    // -1 without a cancel button.
    int64_t cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(int64_t index) { cancelButtonIndex_ = index; }
    int64_t firstOtherButtonIndex() const;

    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style) { style_ = style; }
    // The text field of the text-input styles (index 0; 1 is the password of the login style).
    std::shared_ptr<TextField> textFieldAtIndex(size_t index);

    void show();
    bool isVisible() const { return visible_; }
    void dismissWithClickedButtonIndex(int64_t buttonIndex, bool animated);
    // Taps a button (as a touch on it does).
    void tapButtonAtIndex(int64_t buttonIndex);
    // The controller drawing the alert while it shows.
    std::shared_ptr<AlertController> controller() const { return controller_; }

    // Slots: a button was tapped; the alert went away.
    std::function<void(int64_t buttonIndex)> onClicked;
    std::function<void(int64_t buttonIndex)> onDismissed;

protected:
    friend class Creation;
    AlertView();

private:
    void buildController();

    std::optional<std::string> title_;
    std::optional<std::string> message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    int64_t cancelButtonIndex_ = -1;
    AlertViewStyle style_ = AlertViewStyle::defaultStyle;
    std::shared_ptr<AlertController> controller_;
    bool visible_ = false;
};

} // namespace kit
