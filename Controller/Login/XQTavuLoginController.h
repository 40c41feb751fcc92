#pragma once

#include <memory>

#include "ui/XQViewController.h"

namespace kit {
class ImageView;
}
class XQButton;
class XQEnlargeEdgeButton;
class XQMobileTextField;
class XQPasswordTextField;
class XQSocialLoginController;

// Signs in with a Tavu account: the account name and the password go as typed (the server speaks
// the plain password here). A known account is logged in; a new one is logged in and shown the
// recommendations, or completed through registration in its Tavu mode.
class XQTavuLoginController final : public XQViewController {
public:
    const std::shared_ptr<XQEnlargeEdgeButton>& backButton();
    const std::shared_ptr<XQButton>& loginButton();
    const std::shared_ptr<kit::ImageView>& logoImageView();
    const std::shared_ptr<XQMobileTextField>& mobileTextField();
    const std::shared_ptr<XQPasswordTextField>& passwordTextField();
    const std::shared_ptr<XQSocialLoginController>& socialLoginController();

    void cancelKeyBoard();
    void backTaped();
    void textFieldDidChange();
    void loginTaped();

protected:
    friend class kit::Creation;
    XQTavuLoginController() = default;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<XQTavuLoginController> self();

    std::shared_ptr<XQEnlargeEdgeButton> backButton_;
    std::shared_ptr<XQButton> loginButton_;
    std::shared_ptr<kit::ImageView> logoImageView_;
    std::shared_ptr<XQMobileTextField> mobileTextField_;
    std::shared_ptr<XQPasswordTextField> passwordTextField_;
    std::shared_ptr<XQSocialLoginController> socialLoginController_;
};
