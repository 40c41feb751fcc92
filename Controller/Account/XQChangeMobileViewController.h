#pragma once

#include <cstdint>
#include <memory>

#include "api/users/ATUsersModel.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class Label;
class TextField;
class Timer;
} // namespace kit

// "更换绑定手机": moves the account to a new mobile number, proved by the password and an SMS code
// sent to the new number. The number the server answers goes into the cached profile.
class XQChangeMobileViewController final : public XQViewController {
public:
    ~XQChangeMobileViewController() override;

    void save();
    // The action of the code button: asks for an SMS code for the new number.
    void getCheckCode();
    void startTimer();
    void updateValue();
    // Follows every edit: "完成" takes taps while the number, the code and the password hold text.
    void textFieldDidChange();
    // "当前手机号：" and the cached number.
    void reloadData();

    std::shared_ptr<kit::Button> saveButtom() const { return saveButtom_; }
    std::shared_ptr<kit::Button> checkCodeButton() const { return checkCodeButton_; }
    std::shared_ptr<kit::Label> label1() const { return label1_; }
    std::shared_ptr<kit::TextField> passwordTextField() const { return passwordTextField_; }
    std::shared_ptr<kit::TextField> mobileTextField() const { return mobileTextField_; }
    std::shared_ptr<kit::TextField> codeTextField() const { return codeTextField_; }
    int32_t countDownValue() const { return countDownValue_; }

protected:
    friend class kit::Creation;
    XQChangeMobileViewController();

    void viewDidLoad() override;

private:
    ATUsersModel userInfo_;
    std::shared_ptr<kit::Timer> timer_;
    int32_t countDownValue_ = 0;
    std::shared_ptr<kit::Button> saveButtom_;
    std::shared_ptr<kit::Label> label1_;
    std::shared_ptr<kit::Label> label2_;
    std::shared_ptr<kit::TextField> passwordTextField_;
    std::shared_ptr<kit::TextField> mobileTextField_;
    std::shared_ptr<kit::TextField> codeTextField_;
    std::shared_ptr<kit::Button> checkCodeButton_;
};
