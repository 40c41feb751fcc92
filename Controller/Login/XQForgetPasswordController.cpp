/*
 * Resets a forgotten password in two screens. The first checks the mobile number and asks the
 * server to send a code; an accepted answer pushes the second with that same number. The second
 * takes the new password and the code, sends the password as a digest and closes itself shortly
 * after success. The number is the only thing passed between them, and the second screen never
 * asks for it again. In both, the request's callback holds the screen strongly, so it can still
 * handle an answer that comes late.
 */
#include "Controller/Login/XQForgetPasswordController.h"

#include "kit/base/Dispatch.h"
#include "kit/base/Text.h"
#include "kit/ui/NavigationController.h"
#include "kit/base/Json.h"

#include "api/users/ATUsersGetRetrieveMobileCodeFacade.h"
#include "api/users/ATUsersRetrievePasswordFacade.h"
#include "Tools/LoginGate/XQLoginForms.h"
#include "Tools/LoginGate/XQLoginSupport.h"
#include "core/KQUtilText.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"
#include "core/KQUtilHud.h"
#include "ui/XQButton.h"
#include "Util/VexorConstants.h"
#include "View/Login/XQLeftTextField.h"
#include "View/Login/XQMobileTextField.h"
#include "View/Login/XQPasswordTextField.h"

using namespace XQLoginForms;

const std::shared_ptr<XQMobileTextField>& XQForgetPasswordController::mobileTextField()
{
    if (!mobileTextField_) {
        mobileTextField_ = XQMobileTextField::make();
        mobileTextField_->setPlaceholder("输入手机号码");
        mobileTextField_->setKeyboardType(kit::KeyboardType::numberPad);
    }
    return mobileTextField_;
}

// Created on first use, like the other views here. It hands the screen's shared pointer to the
// button helper, so it may be called only after kit::create has finished.
const std::shared_ptr<XQButton>& XQForgetPasswordController::checkCodeButton()
{
    if (!checkCodeButton_) {
        checkCodeButton_ = themeButton("获取验证码", kit::sharedFrom(this),
                                       &XQForgetPasswordController::pushChangePasswordController);
    }
    return checkCodeButton_;
}

void XQForgetPasswordController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    beginWhiteForm(*this, "忘记密码");
    double w = kScreenSize().width;
    view()->addSubview(mobileTextField());
    placeField(*mobileTextField(), {15, 114, w - 30, 44});
    view()->addSubview(checkCodeButton());
    // The button starts at 183: the field's top at 114, its height of 44 and a gap of 25.
    checkCodeButton()->setFrame({15, 114 + 44 + 25, w - 30, 44});
    endWhiteForm(*this);
}

// The bar is shown at each appearance, because the screen before this one may have hidden it and
// the way back sits there.
void XQForgetPasswordController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

// A malformed number only shakes the field and sends nothing. A valid one is sent, and the next
// screen opens only after the server has accepted it.
void XQForgetPasswordController::pushChangePasswordController()
{
    std::string mobile = mobileTextField()->text();
    if (!KQUtil::isValidateMobile(mobile)) {
        XQLoginSupport::shake(mobileTextField());
        return;
    }
    KQUtil::showHud(view());
    auto screen = kit::sharedFrom(this);
    // The number is captured by value, so the next screen gets the one the code was sent to, even
    // if the field is edited while the request runs.
    ATUsersGetRetrieveMobileCodeFacade().getRetrieveMobileCodemobile(
        mobile, [screen, mobile](std::shared_ptr<ATUsersGetRetrieveMobileCodeResult> result, std::optional<kit::Error>,
                                 std::shared_ptr<const kit::Json>) {
            if (!acceptedAnswer(*screen, result.get()))
                return;
            // The screen may have been taken off its stack while waiting. The callback still keeps
            // it alive, but without a navigation controller there is nowhere to push.
            auto nav = screen->navigationController();
            if (!nav)
                return;
            nav->pushViewController(XQChangePasswordController::makeWithMobileNo(mobile), true);
            // Read after the push so that the list already holds the new screen; a list taken
            // earlier would remove it again when set.
            auto stack = nav->viewControllers();
            if (stack.size() >= 3) {
                stack.erase(stack.begin() + 2);
                nav->setViewControllers(stack, false);
            }
        });
}

std::shared_ptr<XQChangePasswordController> XQChangePasswordController::makeWithMobileNo(std::string mobileNo)
{
    return kit::create<XQChangePasswordController>(std::move(mobileNo));
}

// The number is fixed at construction and has no setter, so it stays the one the code was
// requested for.
XQChangePasswordController::XQChangePasswordController(std::string mobileNo) : mobileNo_(std::move(mobileNo)) {}

const std::shared_ptr<XQPasswordTextField>& XQChangePasswordController::passwordTextField()
{
    if (!passwordTextField_) {
        passwordTextField_ = XQPasswordTextField::make();
        passwordTextField_->setPlaceholder("输入新密码");
        passwordTextField_->setSecureTextEntry(true);
    }
    return passwordTextField_;
}

// The code is read as a number in finishTaped, which is why the number pad is used.
const std::shared_ptr<XQLeftTextField>& XQChangePasswordController::checkCodeTextField()
{
    if (!checkCodeTextField_) {
        checkCodeTextField_ = XQLeftTextField::make();
        checkCodeTextField_->setKeyboardType(kit::KeyboardType::numberPad);
        checkCodeTextField_->setPlaceholder("输入手机验证码");
    }
    return checkCodeTextField_;
}

const std::shared_ptr<XQButton>& XQChangePasswordController::finishedButton()
{
    if (!finishedButton_) {
        finishedButton_ = XQButton::makeWithStyle(XQButtonStyle::filled);
        finishedButton_->setTitle(std::string("完成"), kit::ControlState::normal);
        // The helper takes a Control, so the button is passed as its base type. The handler runs
        // on release inside the button, as with the usual buttons.
        onEvent(std::static_pointer_cast<kit::Control>(finishedButton_), kit::sharedFrom(this),
                &XQChangePasswordController::finishTaped, kit::ControlEvents::touchUpInside);
    }
    return finishedButton_;
}

void XQChangePasswordController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    beginWhiteForm(*this, "修改密码");
    double w = kScreenSize().width;
    view()->addSubview(passwordTextField());
    placeField(*passwordTextField(), {15, 114, w - 30, 44});
    view()->addSubview(checkCodeTextField());
    // 158 is the password field's top plus its height (114 + 44), so the two fields touch. The
    // button follows 25 below them, at 227.
    placeField(*checkCodeTextField(), {15, 158, w - 30, 44});
    view()->addSubview(finishedButton());
    finishedButton()->setFrame({15, 158 + 44 + 25, w - 30, 44});
    endWhiteForm(*this);
}

// Checks the length, sends the digest with the code and the number, and on success shows a message
// before closing. A refused answer leaves the screen open with its contents.
void XQChangePasswordController::finishTaped()
{
    // Counted in UTF-16 units rather than the bytes of the stored text. The bounds are inclusive:
    // 6 and 16 pass, 5 and 17 are refused before any request.
    size_t length = kit::utf16Length(passwordTextField()->text());
    if (length < 6 || length > 16) {
        KQUtil::showText("密码需输入6-16位数字或字母", view());
        return;
    }
    KQUtil::showHud(view());
    std::string digest = XQLoginSupport::passwordDigest(passwordTextField()->text());
    auto screen = kit::sharedFrom(this);
    ATUsersRetrievePasswordFacade().retrievePasswordcode(kit::intValue(checkCodeTextField()->text()), digest, mobileNo_,
                                                         [screen](std::shared_ptr<ATUsersRetrievePasswordResult> result,
                                                                  std::optional<kit::Error>,
                                                                  std::shared_ptr<const kit::Json>) {
                                                             if (!acceptedAnswer(*screen, result.get()))
                                                                 return;
                                                             KQUtil::showText("修改密码成功", screen->view());
                                                             std::weak_ptr<XQChangePasswordController> weak = screen;
                                                             // The delay leaves the success message readable, as
                                                             // it is shown on this screen's own view. The timer
                                                             // holds the screen only weakly, so if it is gone by
                                                             // then nothing is closed.
                                                             kit::dispatch::after(kCloseDelay, [weak] {
                                                                 if (auto s = weak.lock())
                                                                     s->popViewController();
                                                             });
                                                         });
}

// Goes back one screen, and does nothing when the screen is no longer in a navigation stack.
void XQChangePasswordController::popViewController()
{
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}
