/*
 * Runs the form that registers or binds a mobile number. The send button checks the number,
 * reveals the password row and requests an SMS code; once the server accepts, a countdown blocks
 * resending. The next button checks code and password locally, has the server verify the code,
 * then branches on mode_: binding changes the account's number and pops the screen, while the
 * other modes carry the entries to the finishing form. Views are built by their accessors on first
 * use, and some depend on mode_, so it must be set before the view loads.
 */
#include "Controller/Login/XQRegisterViewController.h"

#include "kit/base/Text.h"
#include "kit/base/Timer.h"
#include "kit/graphics/Font.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextInput.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/base/Json.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include "api/users/ATUsersChangeMobileFacade.h"
#include "api/users/ATUsersGetRegisterMobileCodeFacade.h"
#include "api/users/ATUsersVerifyMobileCodeFacade.h"
#include "Controller/Login/XQFinishRegViewController.h"
#include "Tools/LoginGate/XQLoginForms.h"
#include "Tools/LoginGate/XQLoginSupport.h"
#include "Tools/LoginGate/XQSocialLoginController.h"
#include "core/KQUserManager.h"
#include "core/KQUtilText.h"
#include "core/KQUtilToast.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "ui/XQButton.h"
#include "ui/XQWebViewController.h"
#include "Util/VexorConstants.h"
#include "View/Login/XQLeftTextField.h"
#include "View/Login/XQMobileTextField.h"
#include "View/Login/XQPasswordTextField.h"

using namespace XQLoginForms;

namespace {

// Shared by the number, code and password fields so that all three are inset alike.
const kit::EdgeInsets kRegisterInsets{0, -55, 0, 0};

} // namespace

XQRegisterViewController::XQRegisterViewController() = default;

// Without an explicit mode the social model goes into a plain registration, with the title, social
// row and finishing step of modeRegister.
std::shared_ptr<XQRegisterViewController> XQRegisterViewController::makeWithSocialModel(const ATSocialModel& model)
{
    return makeWithSocialModel(model, modeRegister);
}

// The mode is stored after construction, so no accessor may run before that: nextStepButton()
// picks its title once, and viewDidLoad() reads the mode once.
std::shared_ptr<XQRegisterViewController> XQRegisterViewController::makeWithSocialModel(const ATSocialModel& model,
                                                                                        int32_t mode)
{
    auto screen = kit::create<XQRegisterViewController>();
    screen->socialModel_ = model;
    screen->mode_ = mode;
    return screen;
}

// Leaves socialModel_ empty, so a run that is not a binding hands the finishing form no social id,
// icon or name, and a sex of 0. The given profile is the one save() updates, in place of the
// stored user's.
std::shared_ptr<XQRegisterViewController> XQRegisterViewController::makeWithRegisterMode(int32_t mode,
                                                                                         const ATUsersModel& userInfo)
{
    auto screen = kit::create<XQRegisterViewController>();
    screen->mode_ = mode;
    screen->userInfo_ = userInfo;
    return screen;
}

std::shared_ptr<XQRegisterViewController> XQRegisterViewController::self()
{
    return kit::sharedFrom(this);
}

// This field alone is wired to textFieldDidChange(), so the next button follows the number as it
// is typed, while code and password are checked on the tap.
const std::shared_ptr<XQMobileTextField>& XQRegisterViewController::mobileTextField()
{
    if (!mobileTextField_) {
        auto field = XQMobileTextField::make();
        field->setKeyboardType(kit::KeyboardType::numberPad);
        field->setBackgroundColor(kit::Color::whiteColor());
        field->setTintColor(XQTheme::theme);
        field->setPlaceholder("输入手机号码");
        field->setClearButtonMode(kit::TextFieldViewMode::whileEditing);
        field->setAliementsInsets(kRegisterInsets);
        onEvent(std::static_pointer_cast<kit::Control>(field), self(), &XQRegisterViewController::textFieldDidChange,
                kit::ControlEvents::editingChanged);
        mobileTextField_ = field;
    }
    return mobileTextField_;
}

const std::shared_ptr<XQLeftTextField>& XQRegisterViewController::checkCodeTextField()
{
    if (!checkCodeTextField_) {
        auto field = XQLeftTextField::make();
        field->leftLabel()->setText("验证码");
        field->setKeyboardType(kit::KeyboardType::numberPad);
        field->setPlaceholder("输入短信验证码");
        field->setClearButtonMode(kit::TextFieldViewMode::whileEditing);
        field->setAliementsInsets(kRegisterInsets);
        field->setClearButtonOriginXOffset(-80);
        // Equal to the distance from the field's right edge at which layoutViews() starts the send
        // button, so the two numbers need to change together.
        field->setEditingWidthOffset(100);
        checkCodeTextField_ = field;
    }
    return checkCodeTextField_;
}

const std::shared_ptr<XQPasswordTextField>& XQRegisterViewController::passwordTextField()
{
    if (!passwordTextField_) {
        auto field = XQPasswordTextField::make();
        field->setLeftTitle("密码");
        field->setKeyName("register");
        field->setAliementsInsets(kRegisterInsets);
        field->setPlaceholder("输入6位以上数字或字母");
        field->setSecureTextEntry(true);
        // Stays out of sight until getCheckCode() has been given a valid number, which unhides it
        // together with the next button.
        field->setHidden(true);
        passwordTextField_ = field;
    }
    return passwordTextField_;
}

const std::shared_ptr<kit::Button>& XQRegisterViewController::checkCodeButton()
{
    if (!checkCodeButton_) {
        checkCodeButton_ = textButton("发送验证码", XQTheme::theme, 15);
        // Seen during the countdown, when the button is disabled.
        checkCodeButton_->setTitleColor(XQTheme::disabledTitle, kit::ControlState::disabled);
        onEvent(std::static_pointer_cast<kit::Control>(checkCodeButton_), self(),
                &XQRegisterViewController::getCheckCode, kit::ControlEvents::touchUpInside);
    }
    return checkCodeButton_;
}

const std::shared_ptr<XQButton>& XQRegisterViewController::nextStepButton()
{
    if (!nextStepButton_) {
        // Binding ends on this screen, so its button reads "done", while the other modes lead to a
        // further form and read "next". The title is fixed when the button is built and does not
        // follow a later change of mode_.
        nextStepButton_ = themeButton(mode_ == modeBind ? "完成" : "下一步", self(),
                                      &XQRegisterViewController::nextButtonTaped);
        nextStepButton_->setHidden(true);
    }
    return nextStepButton_;
}

const std::shared_ptr<kit::Button>& XQRegisterViewController::privacyButton()
{
    if (!privacyButton_) {
        privacyButton_ = textButton("用户协议", kit::Color::fromRGB255(78, 157, 167), 12);
        onEvent(std::static_pointer_cast<kit::Control>(privacyButton_), self(), &XQRegisterViewController::privacyTaped,
                kit::ControlEvents::touchUpInside);
    }
    return privacyButton_;
}

const std::shared_ptr<XQSocialLoginController>& XQRegisterViewController::socialLoginController()
{
    if (!socialLoginController_) {
        socialLoginController_ = socialLoginRow("register", false, self());
    }
    return socialLoginController_;
}

void XQRegisterViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle(mode_ == modeRegister ? "注册" : "绑定手机号");
    view()->setBackgroundColor(kit::Color::whiteColor());
    view()->addSubview(mobileTextField());
    view()->addSubview(checkCodeTextField());
    view()->addSubview(checkCodeButton());
    view()->addSubview(passwordTextField());
    view()->addSubview(nextStepButton());
    if (auto nav = navigationController())
        nav->navigationBar()->setTranslucent(false);
    // A non-zero appStoreVerify shows the agreement link and hides the social row. In register
    // mode the row is built and added in both cases, so only its visibility depends on the flag.
    bool review = XQDefaultModel::sharedInstance().appStoreVerify() != 0;
    if (review)
        view()->addSubview(privacyButton());
    // Centred in the 44-point button: 12 above, 20 of line, 12 below.
    verticalLine_ = kit::create<kit::View>(kit::Rect{20, 12, 0.5, 20});
    verticalLine_->setBackgroundColor(XQTheme::line);
    checkCodeButton()->addSubview(verticalLine_);
    if (mode_ == modeRegister) {
        view()->addSubview(socialLoginController()->containerView());
        socialLoginController()->containerView()->setHidden(review);
    }
    // Has to come after the subviews are made, because the agreement link and the social row get a
    // frame only if they already exist.
    layoutViews();
    endEditingOnTap(view());
    tintBackItem(*this, XQTheme::black);
}

// The three field rows touch: 50 + 44 = 94, 94 + 44 = 138, and the last one ends at 182. The next
// button follows 30 lower at 212 and the agreement link at 266, 10 below that button. Moving one
// row means moving those under it by hand.
void XQRegisterViewController::layoutViews()
{
    kit::Size screen = kScreenSize();
    double w = screen.width;
    // While the view has no height yet the screen's is used; with 0 the social panel would be
    // placed at -130, above the top.
    double h = view()->bounds().size.height > 0 ? view()->bounds().size.height : screen.height;
    placeField(*mobileTextField(), {15, 50, w - 30, 44});
    placeField(*checkCodeTextField(), {15, 94, w - 30, 44});
    // Starts 100 points before the right edge of the code field: on a 375-point screen that is 15
    // + 345 - 100 = 260.
    checkCodeButton()->setFrame({15 + (w - 30) - 100, 94, 140, 44});
    placeField(*passwordTextField(), {15, 138, w - 30, 44});
    nextStepButton()->setFrame({15, 182 + 30, w - 30, 44});
    // Tests the member, since the accessor would build the button even where viewDidLoad() left it
    // out. Only the position is new; the button keeps the size it has.
    if (privacyButton_) {
        kit::Size size = privacyButton_->frame().size;
        privacyButton_->setFrame({15, 182 + 30 + 44 + 10, size.width, size.height});
    }
    if (socialLoginController_) {
        // Laid out before the view is sized to the room under the bar: the panel keeps to its bottom.
        socialLoginController_->containerView()->setFrame({0, h - 130, w, 130});
        socialLoginController_->containerView()->setAutoresizingMask(kit::Autoresizing::flexibleTopMargin);
    }
}

void XQRegisterViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::defaultStyle, animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

// The bar belongs to the navigation controller and outlives this screen, so the opaque look set in
// viewDidLoad() must not be left on it.
void XQRegisterViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    if (auto nav = navigationController())
        nav->navigationBar()->setTranslucent(true);
}

void XQRegisterViewController::cancelKeyBoard()
{
    kit::endEditing(*view(), true);
}

// Serves the first request and the resends alike. An invalid number only shakes the field: nothing
// is revealed and no request goes out.
void XQRegisterViewController::getCheckCode()
{
    if (!KQUtil::isValidateMobile(mobileTextField()->text())) {
        XQLoginSupport::shake(mobileTextField());
        return;
    }
    // True for the first valid request only; on a resend both views are already showing and the
    // fade is skipped.
    if (passwordTextField()->isHidden()) {
        for (const std::shared_ptr<kit::View>& v : {std::static_pointer_cast<kit::View>(passwordTextField()),
                                                    std::static_pointer_cast<kit::View>(nextStepButton())}) {
            // Alpha drops before the view is unhidden, so it does not appear at full strength
            // ahead of the fade.
            v->setAlpha(0.01);
            v->setHidden(false);
        }
        std::weak_ptr<XQRegisterViewController> weak = self();
        kit::ViewAnimation::animateWithDuration(0.25, [weak] {
            if (auto s = weak.lock()) {
                s->passwordTextField()->setAlpha(1);
                s->nextStepButton()->setAlpha(1);
            }
        });
    }
    // Focus moves without waiting for the reply, so the code field is ready even if the request is
    // then refused.
    checkCodeTextField()->becomeFirstResponder();
    // The strong copy keeps the screen alive until the reply, so the callback can use its views
    // even if the user has left.
    auto screen = self();
    ATUsersGetRegisterMobileCodeFacade().getRegisterMobileCodemobile(
        mobileTextField()->text(), [screen](std::shared_ptr<ATUsersGetRegisterMobileCodeResult> result,
                                            std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
            // Without a result the attempt ends silently. The send button is still enabled for
            // another try, because the countdown starts only after a 200.
            if (!result)
                return;
            if (result->status != 200) {
                KQUtil::showText(result->msg, screen->view());
                return;
            }
            // Set by hand because the first tick comes a second later and already shows 58.
            screen->checkCodeButton()->setTitle(std::string("59秒后重发"), kit::ControlState::normal);
            screen->checkCodeButton()->setEnabled(false);
            screen->countDownValue_ = 59;
            screen->startTimer();
        });
}

// At most one timer runs. If one is still valid it simply carries on from the countDownValue_ the
// caller has just set.
void XQRegisterViewController::startTimer()
{
    if (timer_ && timer_->isValid())
        return;
    // The screen owns the timer and the timer owns this closure, so a strong capture would form a
    // cycle. Once the screen is gone, the next tick stops the timer.
    std::weak_ptr<XQRegisterViewController> weak = self();
    timer_ = kit::Timer::scheduled(1.0, true, [weak](kit::Timer& timer) {
        auto screen = weak.lock();
        if (!screen) {
            timer.invalidate();
            return;
        }
        screen->updateValue();
    });
}

// From 59, the ticks show 58 down to 0, and the tick after 0, the sixtieth, stops the timer and
// frees the button. Resending is thus blocked for about 60 seconds.
void XQRegisterViewController::updateValue()
{
    if (countDownValue_ < 1) {
        if (timer_)
            timer_->invalidate();
        checkCodeButton()->setTitle(std::string("重发验证码"), kit::ControlState::normal);
        checkCodeButton()->setEnabled(true);
        return;
    }
    --countDownValue_;
    checkCodeButton()->setTitle(std::to_string(countDownValue_) + "秒后重发", kit::ControlState::normal);
}

// Works both ways: editing a valid number into an invalid one disables the button again.
void XQRegisterViewController::textFieldDidChange()
{
    nextStepButton()->setEnabled(KQUtil::isValidateMobile(mobileTextField()->text()));
}

void XQRegisterViewController::nextButtonTaped()
{
    if (kit::utf16Length(checkCodeTextField()->text()) != 4) {
        XQLoginSupport::shake(checkCodeTextField());
        KQUtil::showText("验证码长度是四位", view());
        return;
    }
    // Counted in UTF-16 units with both ends included: 6 and 16 pass, 5 and 17 are turned away
    // before a request is made.
    size_t length = kit::utf16Length(passwordTextField()->text());
    if (length < 6 || length > 16) {
        KQUtil::showText("新密码需输入6-16位数字或字母", view());
        return;
    }
    auto screen = self();
    ATUsersVerifyMobileCodeFacade().verifyMobileCodecode(
        kit::intValue(checkCodeTextField()->text()), mobileTextField()->text(),
        [screen](std::shared_ptr<ATUsersVerifyMobileCodeResult> result, std::optional<kit::Error>,
                 std::shared_ptr<const kit::Json>) {
            if (!result)
                return;
            if (result->status != 200) {
                KQUtil::showText(result->msg, screen->view());
                return;
            }
            // Only binding finishes here; modeRegister and modeTavu both go on to the form.
            if (screen->mode_ == modeBind)
                screen->save();
            else
                screen->pushCompleteRegController();
        });
}

// Reached once the server has accepted the code. The fields are read afresh and may have been
// edited while that request ran, so number and code are checked again.
void XQRegisterViewController::pushCompleteRegController()
{
    if (!KQUtil::isValidateMobile(mobileTextField()->text())) {
        XQLoginSupport::shake(mobileTextField());
        return;
    }
    if (checkCodeTextField()->text().empty()) {
        XQLoginSupport::shake(checkCodeTextField());
        return;
    }
    // These stay empty, and sex stays 0, when the screen was not made from a social model.
    std::optional<std::string> socialId, icon, nickName;
    int32_t sex = 0;
    if (socialModel_) {
        socialId = socialModel_->loginInfo.socialId;
        icon = socialModel_->userInfo.icon;
        nickName = socialModel_->userInfo.userName;
        sex = socialModel_->userInfo.sex;
    }
    auto form = XQFinishRegViewController::makeWithMobile(mobileTextField()->text(), socialId,
                                                          checkCodeTextField()->text(), icon, nickName, sex,
                                                          passwordTextField()->text());
    if (auto nav = navigationController())
        nav->pushViewController(form, true);
}

// Last step of a binding. The code that has just been verified is sent again with the change, next
// to a digest of the password.
void XQRegisterViewController::save()
{
    std::string digest = XQLoginSupport::passwordDigest(passwordTextField()->text());
    auto screen = self();
    ATUsersChangeMobileFacade().changeMobilecode(
        kit::intValue(checkCodeTextField()->text()), digest, mobileTextField()->text(),
        [screen](std::shared_ptr<ATUsersChangeMobileResult> result, std::optional<kit::Error>,
                 std::shared_ptr<const kit::Json>) {
            if (!result)
                return;
            if (result->status != 200) {
                KQUtil::showText(result->msg, screen->view());
                return;
            }
            // The profile given at creation wins over the stored one. The whole model is written
            // back, so the other fields of that profile are saved too; the number comes from the
            // server's answer, not from the text field.
            ATUsersModel profile = screen->userInfo_.value_or(KQUserManager::sharedInstance().getUserInfo());
            profile.mobile = result->data;
            KQUserManager::sharedInstance().saveUserInfoForModel(profile);
            KQUtil::showText(result->msg, screen->view());
            if (auto nav = screen->navigationController())
                nav->popViewControllerAnimated(true);
        });
}

void XQRegisterViewController::privacyTaped()
{
    auto page = XQWebViewController::makeWithUrl(XQDefaultModel::sharedInstance().privacyUrl(), "用户协议");
    if (auto nav = navigationController())
        nav->pushViewController(page, true);
}
