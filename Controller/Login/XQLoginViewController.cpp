/*
 * Builds and runs the login form for a mobile number and password. Getters create each view on
 * first use and return the same one afterwards; viewDidLoad adds them all, then places them with
 * fixed offsets. A tap on the login button checks both fields, sends the number with a digest of
 * the password, and on an accepted answer stores the login before telling the application delegate
 * and closing the flow. The last used number lives in RZSettingModel, which fills the field and is
 * updated by clearing it or logging in.
 */
#include "Controller/Login/XQLoginViewController.h"

#include "kit/base/Json.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextInput.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include "api/users/ATUsersMobileLoginFacade.h"
#include "Controller/Login/XQForgetPasswordController.h"
#include "Tools/LoginGate/XQLoginForms.h"
#include "Tools/LoginGate/XQLoginSupport.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "Tools/LoginGate/XQSocialLoginController.h"
#include "core/AppDelegate.h"
#include "core/KQUtilText.h"
#include "core/KQUtilToast.h"
#include "core/RZSettingModel.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "core/KQUtilHud.h"
#include "ui/XQButton.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "Util/VexorConstants.h"
#include "View/Login/XQMobileTextField.h"
#include "View/Login/XQPasswordTextField.h"

using namespace XQLoginForms;

XQLoginViewController::XQLoginViewController() = default;

// Needs the screen to be owned by a shared pointer already, so the getters that call it can't run
// from the constructor.
std::shared_ptr<XQLoginViewController> XQLoginViewController::self()
{
    return kit::sharedFrom(this);
}

const std::shared_ptr<XQMobileTextField>& XQLoginViewController::mobileTextField()
{
    if (!mobileTextField_) {
        auto field = XQMobileTextField::make();
        field->setIsDark(true);
        field->setClearButtonOriginXOffset(-3);
        field->setKeyboardType(kit::KeyboardType::numberPad);
        field->setPlaceholder("请输入手机号");
        field->setBackgroundColor(kit::Color::clearColor());
        field->setTextColor(kit::Color::whiteColor());
        field->setTintColor(XQTheme::theme);
        field->setClearButtonMode(kit::TextFieldViewMode::whileEditing);
        // Starts empty when no number is stored, or when the stored one was wiped by
        // textFieldShouldClear.
        field->setText(RZSettingModel::sharedInstance().lastLoginID().value_or(""));
        field->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self()));
        mobileTextField_ = field;
    }
    return mobileTextField_;
}

const std::shared_ptr<XQPasswordTextField>& XQLoginViewController::passwordTextField()
{
    if (!passwordTextField_) {
        auto field = darkPasswordField("generalLogin", "请输入密码", self(),
                                       &XQLoginViewController::textFieldDidChange);
        field->setBackgroundColor(kit::Color::clearColor());
        passwordTextField_ = field;
    }
    return passwordTextField_;
}

const std::shared_ptr<XQButton>& XQLoginViewController::loginButton()
{
    if (!loginButton_) {
        loginButton_ = themeButton("登录", self(), &XQLoginViewController::loginTaped);
    }
    return loginButton_;
}

const std::shared_ptr<XQSocialLoginController>& XQLoginViewController::socialLoginController()
{
    if (!socialLoginController_) {
        socialLoginController_ = socialLoginRow("generalLogin", true, self());
    }
    return socialLoginController_;
}

const std::shared_ptr<kit::Button>& XQLoginViewController::registerButton()
{
    if (!registerButton_) {
        registerButton_ = textButton("注册", XQTheme::lightGrayText, 12);
        onEvent(std::static_pointer_cast<kit::Control>(registerButton_), self(), &XQLoginViewController::registerTaped,
                kit::ControlEvents::touchUpInside);
    }
    return registerButton_;
}

const std::shared_ptr<kit::Button>& XQLoginViewController::forgetPasswordButton()
{
    if (!forgetPasswordButton_) {
        forgetPasswordButton_ = textButton("忘记密码?", XQTheme::lightGrayText, 12);
        onEvent(std::static_pointer_cast<kit::Control>(forgetPasswordButton_), self(),
                &XQLoginViewController::forgetTaped, kit::ControlEvents::touchUpInside);
    }
    return forgetPasswordButton_;
}

const std::shared_ptr<kit::ImageView>& XQLoginViewController::logoImageView()
{
    if (!logoImageView_) {
        logoImageView_ = kit::create<kit::ImageView>();
        logoImageView_->setImage(kit::Image::named("login_logo"));
        logoImageView_->sizeToFit();
    }
    return logoImageView_;
}

const std::shared_ptr<XQEnlargeEdgeButton>& XQLoginViewController::backButton()
{
    if (!backButton_) {
        backButton_ = darkBackButton(self(), &XQLoginViewController::backTaped);
    }
    return backButton_;
}

void XQLoginViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(XQTheme::darkFormBackground);
    setNavgationBarStyle(XQBarStyle::untouched);
    addDarkLoginViews(*view(), {backButton(), logoImageView(), mobileTextField(), passwordTextField(), loginButton()},
                      *socialLoginController());
    view()->addSubview(registerButton());
    view()->addSubview(forgetPasswordButton());
    layoutViews();
    endEditingOnTap(view());
}

// Stacks the form from the top by fixed offsets and pins the social row to the bottom. On a 375 by
// 667 view the fields are 345 wide at 164 and 208, the login button is at 282, the two links at
// 335 and the social row at 537.
void XQLoginViewController::layoutViews()
{
    kit::Size screen = kScreenSize();
    double w = screen.width;
    // Falls back to the screen height while the view has no size yet.
    double h = view()->bounds().size.height > 0 ? view()->bounds().size.height : screen.height;
    kit::Rect back = backButton()->frame();
    backButton()->setFrame({15, 35, back.size.width, back.size.height});
    kit::Rect logo = logoImageView()->frame();
    logoImageView()->setFrame({(w - logo.size.width) / 2, 50, logo.size.width, logo.size.height});
    placeField(*mobileTextField(), {15, 164, w - 30, 44});
    placeField(*passwordTextField(), {15, 208, w - 30, 44});
    loginButton()->setFrame({15, 208 + 44 + 30, w - 30, 43});
    double below = 208 + 44 + 30 + 43 + 10;
    // The links keep the size that textButton fitted to their titles; only the origin is set, the
    // second one measured from the right edge.
    kit::Size reg = registerButton()->frame().size;
    registerButton()->setFrame({15, below, reg.width, reg.height});
    kit::Size forget = forgetPasswordButton()->frame().size;
    forgetPasswordButton()->setFrame({w - 15 - forget.width, below, forget.width, forget.height});
    socialLoginController()->containerView()->setFrame({0, h - 130, w, 130});
}

void XQLoginViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    // Applied on each appearance, so returning from registration or password recovery sets the
    // look again.
    appearFullScreenDark(*this, animated);
}

void XQLoginViewController::cancelKeyBoard()
{
    kit::endEditing(*view(), true);
}

// Forgets the remembered number when its field is cleared, so the next visit starts empty. The
// comparison uses the member rather than the getter, so no field is created just to compare;
// returning true lets the clearing go ahead.
bool XQLoginViewController::textFieldShouldClear(kit::TextField& field)
{
    if (&field == mobileTextField_.get())
        RZSettingModel::sharedInstance().setLastLoginID(std::string());
    return true;
}

// Changes only the title colour: the button stays tappable with an empty password, and loginTaped
// does the check.
void XQLoginViewController::textFieldDidChange()
{
    bool empty = passwordTextField()->text().empty();
    loginButton()->setTitleColor(empty ? kDimTitle : kit::Color::whiteColor(), kit::ControlState::normal);
}

void XQLoginViewController::loginTaped()
{
    XQAnalytics::recordEvent("generalLogin", kit::Json{{"version_1", "login"}});
    // The number is checked first, so with both fields wrong only the number shakes. Both early
    // returns leave the keyboard up and send nothing.
    if (!KQUtil::isValidateMobile(mobileTextField()->text())) {
        XQLoginSupport::shake(mobileTextField());
        return;
    }
    if (passwordTextField()->text().empty()) {
        XQLoginSupport::shake(passwordTextField());
        return;
    }
    cancelKeyBoard();
    KQUtil::showHud(view());
    std::string digest = XQLoginSupport::passwordDigest(passwordTextField()->text());
    // The callback holds the screen strongly, so its fields can still be read after the login flow
    // is dismissed.
    auto screen = self();
    ATUsersMobileLoginFacade().mobileLoginpassword(
        digest, mobileTextField()->text(),
        [screen](std::shared_ptr<ATUsersMobileLoginResult> result, std::optional<kit::Error>,
                 std::shared_ptr<const kit::Json>) {
            // The lines below dereference result unchecked, so they rely on acceptedAnswer
            // returning true for a non-null result only.
            if (!acceptedAnswer(*screen, result.get()))
                return;
            // Stored first, so that the member and token are in place when the delegate is told.
            XQLoginSupport::saveLogin(result->data);
            AppDelegate::shared()->loginSeccess();
            XQLoginSupport::dismissLoginFlow(screen);
            RZSettingModel::sharedInstance().setLastLoginID(screen->mobileTextField()->text());
        });
}

void XQLoginViewController::backTaped()
{
    // Without a navigation controller the tap does nothing, as in the two handlers below.
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void XQLoginViewController::forgetTaped()
{
    XQAnalytics::recordEvent("generalLogin", kit::Json{{"version_1", "forget"}});
    if (auto nav = navigationController())
        nav->pushViewController(kit::create<XQForgetPasswordController>(), true);
}

void XQLoginViewController::registerTaped()
{
    if (auto nav = navigationController())
        nav->pushViewController(kit::create<XQRegisterViewController>(), true);
}
