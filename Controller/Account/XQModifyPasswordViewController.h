#pragma once

#include <memory>

#include "api/users/ATUsersModel.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class Label;
class TextField;
} // namespace kit

// "修改密码": a logged-in member with a mobile number types the old password once and the new one
// twice. The screen stays open after a change; the login is not touched.
class XQModifyPasswordViewController final : public XQViewController {
public:
    // The action of "完成": checks the three fields and sends the change.
    void save();
    // Follows every edit: "完成" takes taps while all three fields hold text.
    void passwordTextDidChange();

    std::shared_ptr<kit::Button> saveButtom() const { return saveButtom_; }
    std::shared_ptr<kit::Label> label1() const { return label1_; }
    std::shared_ptr<kit::TextField> oldPasswordText() const { return oldPasswordText_; }
    std::shared_ptr<kit::TextField> nPasswordText1() const { return nPasswordText1_; }
    std::shared_ptr<kit::TextField> nPasswordText2() const { return nPasswordText2_; }

protected:
    friend class kit::Creation;
    XQModifyPasswordViewController();

    void viewDidLoad() override;

private:
    ATUsersModel userInfo_;
    std::shared_ptr<kit::Button> saveButtom_;
    std::shared_ptr<kit::Label> label1_;
    std::shared_ptr<kit::TextField> oldPasswordText_;
    std::shared_ptr<kit::TextField> nPasswordText1_;
    std::shared_ptr<kit::TextField> nPasswordText2_;
};
