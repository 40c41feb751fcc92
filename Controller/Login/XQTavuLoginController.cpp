/*
 * Signs a user in with a Tavu account and password on a dark full-screen form. Loading the view
 * builds the controls through their accessors and places them once by fixed offsets. A tap on the
 * login button sends both texts to the server, and the answer's next value decides what follows:
 * enter the app, show recommendations first, or go on to prove a mobile number. The login is saved
 * in the first two cases only.
 */
#include "Controller/Login/XQTavuLoginController.h"

#include "kit/base/Json.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextInput.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include "api/users/ATUsersTavuLoginFacade.h"
#include "Tools/LoginGate/XQLoginForms.h"
#include "Tools/LoginGate/XQLoginSupport.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "Tools/LoginGate/XQSocialLoginController.h"
#include "core/AppDelegate.h"
#include "core/KQUtilToast.h"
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

namespace {

// Shared by the account and password fields so that both are inset alike.
const kit::EdgeInsets kLoginInsets{0, -35, 0, 0};

} // namespace

std::shared_ptr<XQTavuLoginController> XQTavuLoginController::self()
{
    return kit::sharedFrom(this);
}

const std::shared_ptr<XQEnlargeEdgeButton>& XQTavuLoginController::backButton()
{
    if (!backButton_) {
        backButton_ = darkBackButton(self(), &XQTavuLoginController::backTaped);
    }
    return backButton_;
}

const std::shared_ptr<XQButton>& XQTavuLoginController::loginButton()
{
    if (!loginButton_) {
        loginButton_ = themeButton("登录", self(), &XQTavuLoginController::loginTaped);
        // Matches the empty password the form starts with; textFieldDidChange() switches the
        // colour from then on.
        loginButton_->setTitleColor(kDimTitle, kit::ControlState::normal);
    }
    return loginButton_;
}

const std::shared_ptr<kit::ImageView>& XQTavuLoginController::logoImageView()
{
    if (!logoImageView_) {
        logoImageView_ = kit::create<kit::ImageView>();
        logoImageView_->setImage(kit::Image::named("tavu_logo"));
        logoImageView_->setClipsToBounds(true);
        // Half of 90, so a logo 90 points square comes out as a circle.
        logoImageView_->layer().setCornerRadius(45);
        // Gives the view the image's size, which viewDidLoad() reads back to centre the logo.
        logoImageView_->sizeToFit();
    }
    return logoImageView_;
}

const std::shared_ptr<XQMobileTextField>& XQTavuLoginController::mobileTextField()
{
    if (!mobileTextField_) {
        auto field = XQMobileTextField::makeWithLoginIcon();
        field->setIsDark(true);
        field->setAliementsInsets(kLoginInsets);
        field->setPlaceholder("输入塔乌账号");
        field->setTintColor(XQTheme::theme);
        field->setTextColor(kit::Color::whiteColor());
        mobileTextField_ = field;
    }
    return mobileTextField_;
}

const std::shared_ptr<XQPasswordTextField>& XQTavuLoginController::passwordTextField()
{
    if (!passwordTextField_) {
        auto field = darkPasswordField("tavuLogin", "输入密码", self(), &XQTavuLoginController::textFieldDidChange);
        field->setAliementsInsets(kLoginInsets);
        passwordTextField_ = field;
    }
    return passwordTextField_;
}

const std::shared_ptr<XQSocialLoginController>& XQTavuLoginController::socialLoginController()
{
    if (!socialLoginController_) {
        socialLoginController_ = socialLoginRow("tavuLogin", true, self());
    }
    return socialLoginController_;
}

void XQTavuLoginController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("塔乌账号登录");
    setNavgationBarStyle(XQBarStyle::untouched);
    view()->setBackgroundColor(XQTheme::darkFormBackground);
    // The accessors build their views while this list is being made, so the frames below are set
    // on views already in place.
    addDarkLoginViews(*view(), {backButton(), logoImageView(), mobileTextField(), passwordTextField(), loginButton()},
                      *socialLoginController());

    kit::Size screen = kScreenSize();
    double w = screen.width;
    // While the view has no height yet the screen's is used; with 0 the social panel would be
    // placed at -130.
    double h = view()->bounds().size.height > 0 ? view()->bounds().size.height : screen.height;
    kit::Size back = backButton()->frame().size;
    backButton()->setFrame({15, 35, back.width, back.height});
    kit::Size logo = logoImageView()->frame().size;
    // Centred by its own width: on a 375-point screen a 90-point logo starts at (375 - 90) / 2 =
    // 142.5.
    logoImageView()->setFrame({(w - logo.width) / 2, 50, logo.width, logo.height});
    placeField(*mobileTextField(), {15, 164, w - 30, 44});
    placeField(*passwordTextField(), {15, 208, w - 30, 44});
    // The password row ends at 208 + 44 = 252, and the button follows 30 lower at 282.
    loginButton()->setFrame({15, 208 + 44 + 30, w - 30, 44});
    socialLoginController()->containerView()->setFrame({0, h - 130, w, 130});

    endEditingOnTap(view());
    tintBackItem(*this, XQTheme::black);
}

void XQTavuLoginController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    appearFullScreenDark(*this, animated);
}

void XQTavuLoginController::cancelKeyBoard()
{
    kit::endEditing(*view(), true);
}

void XQTavuLoginController::backTaped()
{
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// Changes the look only: the title is dim while the password is empty and white otherwise,
// whatever the account field holds. The button is not disabled here, so loginTaped() has to check
// both fields itself.
void XQTavuLoginController::textFieldDidChange()
{
    bool empty = passwordTextField()->text().empty();
    loginButton()->setTitleColor(empty ? kDimTitle : kit::Color::whiteColor(), kit::ControlState::normal);
}

void XQTavuLoginController::loginTaped()
{
    // Recorded ahead of the check for empty fields, so taps that send nothing are counted as well.
    XQAnalytics::recordEvent("tavuLogin", kit::Json{{"version_1", "login"}});
    if (mobileTextField()->text().empty() || passwordTextField()->text().empty())
        return;
    KQUtil::showHud(view());
    // Held by the callback so that the screen is still there when the answer arrives.
    auto screen = self();
    ATUsersTavuLoginFacade().tavuLoginpassword(
        passwordTextField()->text(), mobileTextField()->text(),
        [screen](std::shared_ptr<ATUsersTavuLoginResult> result, std::optional<kit::Error>,
                 std::shared_ptr<const kit::Json>) {
            // The raw pointer may be null, and result is dereferenced right after this, so
            // acceptedAnswer() has to return false for a missing answer.
            if (!acceptedAnswer(*screen, result.get()))
                return;
            const ATSocialModel& data = result->data;
            auto nav = screen->navigationController();
            // The account is complete: the login is saved before the app is told of it, and the
            // login flow is closed.
            if (data.next == 1) {
                XQLoginSupport::saveLogin(data);
                XQLoginSupport::dismissLoginFlow(screen);
                AppDelegate::shared()->selectTabIndex(0);
                AppDelegate::shared()->loginSeccess();
                return;
            }
            // Also logged in, but the flow stays open to show the recommendations on top of this
            // screen.
            if (data.next == 2) {
                XQLoginSupport::saveLogin(data);
                AppDelegate::shared()->selectTabIndex(0);
                AppDelegate::shared()->loginSeccess();
                if (nav)
                    nav->pushViewController(XQLoginSupport::makeRecommendations(data.loginInfo.recommendList), true);
                return;
            }
            // Any other value, such as 0 or 3, means the login is not saved yet. The answer
            // travels on as the social model of the registration screen, which passes its id,
            // icon, name and sex to the finishing form.
            if (nav)
                nav->pushViewController(
                    XQRegisterViewController::makeWithSocialModel(data, XQRegisterViewController::modeTavu), true);
        });
}
