#pragma once

#include <memory>

#include "kit/ui/TextField.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class ImageView;
} // namespace kit
class XQButton;
class XQEnlargeEdgeButton;
class XQMobileTextField;
class XQPasswordTextField;
class XQSocialLoginController;

// The dark screen on which a member logs in with a mobile number and a password. A successful
// login saves the member and the token, hands over to the application delegate, dismisses the
// login flow and remembers the number for the next visit. It hosts the social login row and links
// to registration and password recovery.
class XQLoginViewController final : public XQViewController, public kit::TextFieldDelegate {
public:
    const std::shared_ptr<XQMobileTextField>& mobileTextField();
    const std::shared_ptr<XQPasswordTextField>& passwordTextField();
    const std::shared_ptr<XQButton>& loginButton();
    const std::shared_ptr<XQSocialLoginController>& socialLoginController();
    const std::shared_ptr<kit::Button>& registerButton();
    const std::shared_ptr<kit::Button>& forgetPasswordButton();
    const std::shared_ptr<kit::ImageView>& logoImageView();
    const std::shared_ptr<XQEnlargeEdgeButton>& backButton();

    void cancelKeyBoard();
    bool textFieldShouldClear(kit::TextField& field) override;
    void textFieldDidChange();
    void loginTaped();
    void backTaped();
    void forgetTaped();
    void registerTaped();

protected:
    friend class kit::Creation;
    XQLoginViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void layoutViews();
    std::shared_ptr<XQLoginViewController> self();

    std::shared_ptr<XQMobileTextField> mobileTextField_;
    std::shared_ptr<XQPasswordTextField> passwordTextField_;
    std::shared_ptr<XQButton> loginButton_;
    std::shared_ptr<XQSocialLoginController> socialLoginController_;
    std::shared_ptr<kit::Button> registerButton_;
    std::shared_ptr<kit::Button> forgetPasswordButton_;
    std::shared_ptr<kit::ImageView> logoImageView_;
    std::shared_ptr<XQEnlargeEdgeButton> backButton_;
};
