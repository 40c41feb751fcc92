/*
 * Runs the change of mobile number from form to server to cached profile. The member asks for an
 * SMS code, which starts a countdown on the code button, then fills in the fields and saves; save
 * checks the input, sends it and handles the answer. Callbacks from controls, requests and the
 * timer hold the screen weakly, so it can go away while any of them is pending. The save answer
 * still updates the profile cache in that case, provided the same member is logged in.
 */
#include "Controller/Account/XQChangeMobileViewController.h"

#include "kit/base/Text.h"
#include "kit/base/Timer.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/base/Json.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include "api/users/ATUsersChangeMobileFacade.h"
#include "api/users/ATUsersGetRegisterMobileCodeFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilText.h"
#include "core/KQUtilToast.h"
#include "Controller/Account/XQAccountForm.h"
#include "Util/VexorConstants.h"
#include "core/XQTheme.h"

XQChangeMobileViewController::XQChangeMobileViewController() = default;

XQChangeMobileViewController::~XQChangeMobileViewController()
{
    // The timer repeats until it is invalidated, so it has to be stopped when the screen goes.
    if (timer_)
        timer_->invalidate();
}

void XQChangeMobileViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("更换绑定手机");
    view()->setBackgroundColor(XQTheme::groupedBackground);
    std::weak_ptr<XQChangeMobileViewController> weakSelf = kit::sharedFrom(this);
    // Turns a member function into a control action. The screen owns these controls, so a strong
    // capture of it would be a cycle.
    auto run = [weakSelf](void (XQChangeMobileViewController::*action)()) {
        return [weakSelf, action] {
            if (auto self = weakSelf.lock())
                ((*self).*action)();
        };
    };

    saveButtom_ = XQAccountForm::makeSaveButton("完成", 40);
    saveButtom_->addTarget(run(&XQChangeMobileViewController::save), kit::ControlEvents::touchUpInside);
    navigationItem().setRightBarButtonItem(kit::BarButtonItem::makeWithCustomView(saveButtom_));

    double width = kScreenSize().width;
    label2_ = XQAccountForm::makeLabel("更换手机后，下次可以使用新手机登录", XQTheme::lightGrayText);
    label2_->setFrame({15, 84, width - 30, 20});
    label1_ = XQAccountForm::makeLabel("", XQTheme::lightGrayText);
    label1_->setFrame({15, label2_->frame().maxY() + 5, width - 30, 20});
    view()->addSubview(label2_);
    view()->addSubview(label1_);

    passwordTextField_ = XQAccountForm::makeField("请输入密码", true);
    mobileTextField_ = XQAccountForm::makeField("输入新手机号", false);
    codeTextField_ = XQAccountForm::makeField("输入短信验证码", false);
    for (const auto& field : {passwordTextField_, mobileTextField_, codeTextField_})
        field->addTarget(run(&XQChangeMobileViewController::textFieldDidChange), kit::ControlEvents::editingChanged);

    // The form is laid out downwards from here. The labels occupy 84 to 104 and 109 to 129, so the
    // top line is at 144, and the rows start at 144.5, 188 and 231.
    double y = label1_->frame().maxY() + 15;
    view()->addSubview(XQAccountForm::makeLine({0, y, width, 0.5}));
    y += 0.5;
    view()->addSubview(XQAccountForm::makeRow({0, y, width, 43.5},
                                              XQAccountForm::makeLabel("密码", kit::Color::blackColor()),
                                              passwordTextField_, width - 115));
    y += 43.5;
    view()->addSubview(XQAccountForm::makeRow({0, y, width, 43},
                                              XQAccountForm::makeLabel("新手机号", kit::Color::blackColor()),
                                              mobileTextField_, width - 115));
    // Added after the row because both start at the same y and the row's white background would
    // otherwise cover the line.
    view()->addSubview(XQAccountForm::makeLine({15, y, width, 0.5}));
    y += 43;
    // The field gives up 100 points for the button. At a screen width of 320 it is 105 wide and
    // ends at 205, while the button runs from 215 to 305.
    auto codeRow = XQAccountForm::makeRow({0, y, width, 43},
                                          XQAccountForm::makeLabel("验证码", kit::Color::blackColor()), codeTextField_,
                                          width - 115 - 100);
    checkCodeButton_ = kit::create<kit::Button>(kit::Rect{width - 15 - 90, 6.5, 90, 30});
    checkCodeButton_->setTitle("发送验证码", kit::ControlState::normal);
    checkCodeButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    // This button is switched with setEnabled, unlike the save button, so it needs a title colour
    // for the disabled state.
    checkCodeButton_->setTitleColor(XQTheme::disabledTitle, kit::ControlState::disabled);
    checkCodeButton_->titleLabel()->setFont(kit::Font::systemFont(16));
    checkCodeButton_->addTarget(run(&XQChangeMobileViewController::getCheckCode), kit::ControlEvents::touchUpInside);
    codeRow->addSubview(XQAccountForm::makeLine({checkCodeButton_->frame().origin.x - 10.5, 13.5, 0.5, 16}));
    codeRow->addSubview(checkCodeButton_);
    view()->addSubview(codeRow);
    view()->addSubview(XQAccountForm::makeLine({15, y, width, 0.5}));
    view()->addSubview(XQAccountForm::makeLine({0, y + 43, width, 0.5}));

    userInfo_ = KQUserManager::sharedInstance().getUserInfo();
    // Writes to label1_ from userInfo_, so both must be set by now.
    reloadData();
}

void XQChangeMobileViewController::reloadData()
{
    label1_->setText("当前手机号：" + userInfo_.mobile);
}

void XQChangeMobileViewController::textFieldDidChange()
{
    // Tests only that the fields hold text; formats and lengths are left to save.
    bool complete = !mobileTextField_->text().empty() && !codeTextField_->text().empty() &&
                    !passwordTextField_->text().empty();
    XQAccountForm::setSaveEnabled(*saveButtom_, complete);
}

void XQChangeMobileViewController::getCheckCode()
{
    // A number that fails the check is never sent; the field shakes instead.
    if (!KQUtil::isValidateMobile(mobileTextField_->text())) {
        XQAccountForm::shake(mobileTextField_);
        return;
    }
    std::weak_ptr<XQChangeMobileViewController> weakSelf = kit::sharedFrom(this);
    auto facade = std::make_shared<ATUsersGetRegisterMobileCodeFacade>();
    // The callback captures the facade, so the request object stays alive for as long as the
    // callback is held.
    facade->getRegisterMobileCodemobile(
        mobileTextField_->text(), [weakSelf, facade](std::shared_ptr<ATUsersGetRegisterMobileCodeResult> result,
                                                     std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
            auto self = weakSelf.lock();
            if (!self || !result)
                return;
            // On a refusal the server's message is shown and the button stays enabled, so the
            // member can try again at once.
            if (result->status != 200) {
                KQUtil::showText(result->msg, self->view());
                return;
            }
            // The first tick comes a second later, so the starting title is set by hand and must
            // agree with the 59 stored below.
            self->checkCodeButton_->setTitle("59秒后重发", kit::ControlState::normal);
            self->checkCodeButton_->setEnabled(false);
            self->countDownValue_ = 59;
            self->startTimer();
        });
}

void XQChangeMobileViewController::startTimer()
{
    // One running timer is enough; a second would take two off the countdown each second.
    if (timer_ && timer_->isValid())
        return;
    std::weak_ptr<XQChangeMobileViewController> weakSelf = kit::sharedFrom(this);
    // A strong capture would keep the screen alive through its own timer, and the destructor that
    // stops the timer would not run.
    timer_ = kit::Timer::scheduled(1.0, true, [weakSelf](kit::Timer&) {
        if (auto self = weakSelf.lock())
            self->updateValue();
    });
}

void XQChangeMobileViewController::updateValue()
{
    // Zero is tested before counting down, so 0 is displayed for a second too. From 59, the 59th
    // tick shows 0 and the 60th enables the button again.
    if (countDownValue_ < 1) {
        if (timer_)
            timer_->invalidate();
        checkCodeButton_->setTitle("重发验证码", kit::ControlState::normal);
        checkCodeButton_->setEnabled(true);
        return;
    }
    --countDownValue_;
    checkCodeButton_->setTitle(std::to_string(countDownValue_) + "秒后重发", kit::ControlState::normal);
}

void XQChangeMobileViewController::save()
{
    const std::string mobile = mobileTextField_->text();
    const std::string code = codeTextField_->text();
    const std::string password = passwordTextField_->text();
    // The checks run in order and the first to fail shows its message and stops, so one problem is
    // reported at a time and nothing is sent.
    if (!KQUtil::isValidateMobile(mobile)) {
        KQUtil::showText("手机号码格式错误", view());
        return;
    }
    if (kit::utf16Length(code) != 4) {
        KQUtil::showText("验证码是4位长度", view());
        return;
    }
    size_t passwordLength = kit::utf16Length(password);
    // Length is counted in UTF-16 units and both limits are allowed: 6 and 16 pass, 5 and 17 do
    // not.
    if (passwordLength < 6 || passwordLength > 16) {
        KQUtil::showText("新密码需输入6-16位数字或字母", view());
        return;
    }
    std::weak_ptr<XQChangeMobileViewController> weakSelf = kit::sharedFrom(this);
    auto facade = std::make_shared<ATUsersChangeMobileFacade>();
    // Remembered before sending, because another member may be logged in by the time the answer
    // arrives.
    const std::string askedFor = KQUserManager::sharedInstance().loginUserId();
    facade->changeMobilecode(static_cast<int32_t>(kit::longLongValue(code)), XQAccountForm::passwordDigest(password),
                             mobile,
                             [weakSelf, facade, askedFor](std::shared_ptr<ATUsersChangeMobileResult> result,
                                                          std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
                                 // A screen that is gone does not end the callback here, since the
                                 // cache update below does not depend on it.
                                 auto self = weakSelf.lock();
                                 if (!result)
                                     return;
                                 if (result->status != 200) {
                                     if (self)
                                         KQUtil::showText(result->msg, self->view());
                                     return;
                                 }
                                 // The number on record changed: the member's profile cache learns it whether or not the
                                 // member is still on this screen (the cache of the member who asked, read afresh).
                                 auto& users = KQUserManager::sharedInstance();
                                 // The test for an empty id matters when nobody was logged in at
                                 // sending: two empty ids would otherwise count as the same
                                 // member.
                                 if (!askedFor.empty() && users.loginUserId() == askedFor) {
                                     // Reading the profile afresh and changing one field keeps
                                     // whatever else was updated since this screen took its own
                                     // copy.
                                     ATUsersModel profile = users.getUserInfo();
                                     profile.mobile = result->data;
                                     users.saveUserInfoForModel(profile);
                                 }
                                 if (!self)
                                     return;
                                 // The screen's copy is updated separately because reloadData
                                 // reads userInfo_ and not the cache.
                                 self->userInfo_.mobile = result->data;
                                 KQUtil::showText(result->msg, self->view());
                                 self->passwordTextField_->setText("");
                                 self->mobileTextField_->setText("");
                                 self->codeTextField_->setText("");
                                 self->reloadData();
                             });
}
