#pragma once

#include <memory>
#include <string>

#include "ui/XQViewController.h"

class XQButton;
class XQLeftTextField;
class XQMobileTextField;
class XQPasswordTextField;

// Password recovery, step one ("忘记密码"): the mobile number receives an SMS code, then the
// new-password screen follows (and this screen leaves the stack below it).
class XQForgetPasswordController final : public XQViewController {
public:
    const std::shared_ptr<XQMobileTextField>& mobileTextField();
    const std::shared_ptr<XQButton>& checkCodeButton();
    void pushChangePasswordController();

protected:
    friend class kit::Creation;
    XQForgetPasswordController() = default;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<XQMobileTextField> mobileTextField_;
    std::shared_ptr<XQButton> checkCodeButton_;
};

// Password recovery, step two ("修改密码"): the new password and the SMS code set the password of
// the number; the member then logs in with it.
class XQChangePasswordController final : public XQViewController {
public:
    // 1.0 s after success the screen closes.
    static constexpr double kCloseDelay = 1.0;

    static std::shared_ptr<XQChangePasswordController> makeWithMobileNo(std::string mobileNo);

    const std::string& mobileNo() const { return mobileNo_; }
    const std::shared_ptr<XQPasswordTextField>& passwordTextField();
    const std::shared_ptr<XQLeftTextField>& checkCodeTextField();
    const std::shared_ptr<XQButton>& finishedButton();
    void finishTaped();
    void popViewController();

protected:
    friend class kit::Creation;
    explicit XQChangePasswordController(std::string mobileNo);

    void viewDidLoad() override;

private:
    std::string mobileNo_;
    std::shared_ptr<XQPasswordTextField> passwordTextField_;
    std::shared_ptr<XQLeftTextField> checkCodeTextField_;
    std::shared_ptr<XQButton> finishedButton_;
};
