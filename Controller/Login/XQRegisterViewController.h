/*
 * Declares the screen for registering or binding a mobile number. A factory stores the mode with
 * the social or member data, and loading the view then builds the controls through their
 * accessors. From there control passes from getCheckCode() and its countdown to nextButtonTaped(),
 * which ends in save() or pushCompleteRegController().
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Model/Routes/LoginRoutes.h"
#include "api/users/ATSocialModel.h"
#include "api/users/ATUsersModel.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class Timer;
class View;
} // namespace kit
class XQButton;
class XQLeftTextField;
class XQMobileTextField;
class XQPasswordTextField;
class XQSocialLoginController;

// Proves a mobile number with a four-character SMS code and chooses a password. Mode 0 registers
// (then the finish-registration form), mode 1 completes a new Tavu account (the same, with the
// account's details), mode 2 binds a number to the logged-in member and closes.
class XQRegisterViewController final : public XQViewController {
public:
    using Mode = XQRegisterRoute::Mode;
    static constexpr Mode modeRegister = XQRegisterRoute::modeRegister;
    // Shares its title with modeBind but its finishing form with modeRegister.
    static constexpr Mode modeTavu = XQRegisterRoute::modeTavu;
    static constexpr Mode modeBind = XQRegisterRoute::modeBind;

    static std::shared_ptr<XQRegisterViewController> makeWithSocialModel(const ATSocialModel& model);
    static std::shared_ptr<XQRegisterViewController> makeWithSocialModel(const ATSocialModel& model, int32_t mode);
    static std::shared_ptr<XQRegisterViewController> makeWithRegisterMode(int32_t mode, const ATUsersModel& userInfo);

    int32_t mode() const { return mode_; }
    const std::optional<ATSocialModel>& socialModel() const { return socialModel_; }
    int64_t countDownValue() const { return countDownValue_; }

    // Each accessor builds its view on the first call and returns that same one afterwards, so
    // even a plain read can create it.
    const std::shared_ptr<XQMobileTextField>& mobileTextField();
    const std::shared_ptr<XQLeftTextField>& checkCodeTextField();
    const std::shared_ptr<XQPasswordTextField>& passwordTextField();
    const std::shared_ptr<kit::Button>& checkCodeButton();
    const std::shared_ptr<XQButton>& nextStepButton();
    const std::shared_ptr<kit::Button>& privacyButton();
    const std::shared_ptr<XQSocialLoginController>& socialLoginController();

    void getCheckCode();
    void startTimer();
    void updateValue();
    void textFieldDidChange();
    void nextButtonTaped();
    void pushCompleteRegController();
    void save();
    void privacyTaped();
    void cancelKeyBoard();

protected:
    friend class kit::Creation;
    XQRegisterViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<XQRegisterViewController> self();
    void layoutViews();

    int32_t mode_ = modeRegister;
    // Filled by the makeWithSocialModel() factories only.
    std::optional<ATSocialModel> socialModel_;
    // When empty, save() starts from the stored user's profile.
    std::optional<ATUsersModel> userInfo_;
    // Seconds shown on the send button; set it before startTimer(), which does not reset it.
    int64_t countDownValue_ = 0;
    std::shared_ptr<kit::Timer> timer_;
    std::shared_ptr<XQMobileTextField> mobileTextField_;
    std::shared_ptr<XQLeftTextField> checkCodeTextField_;
    std::shared_ptr<XQPasswordTextField> passwordTextField_;
    std::shared_ptr<kit::Button> checkCodeButton_;
    std::shared_ptr<kit::View> verticalLine_;
    std::shared_ptr<XQButton> nextStepButton_;
    // Null until its accessor is called, which layoutViews() relies on to tell whether the link is
    // in use.
    std::shared_ptr<kit::Button> privacyButton_;
    std::shared_ptr<XQSocialLoginController> socialLoginController_;
};
