/*
 * Lets a logged-in member change the password from one form with three fields. Each edit runs
 * passwordTextDidChange, which only decides whether "完成" can be tapped; the real checks wait for
 * save. save tests the typed texts, sends their digests and shows the server's message. The form
 * stays open after the answer, with its fields emptied on success.
 */
#include "Controller/Account/XQModifyPasswordViewController.h"

#include "kit/base/Text.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/base/Json.h"
#include "kit/graphics/Color.h"

#include "api/users/ATUsersChangePasswordFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"
#include "Controller/Account/XQAccountForm.h"
#include "Util/VexorConstants.h"

namespace {

// Counts UTF-16 units and includes both ends: 5 fails, 6 and 16 pass, 17 fails.
bool validPasswordLength(const std::string& text)
{
    size_t length = kit::utf16Length(text);
    return length >= 6 && length <= 16;
}

} // namespace

XQModifyPasswordViewController::XQModifyPasswordViewController() = default;

void XQModifyPasswordViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("修改密码");
    view()->setBackgroundColor(XQTheme::groupedBackground);
    // A snapshot taken at load; the form uses it for the mobile number in the label.
    userInfo_ = KQUserManager::sharedInstance().getUserInfo();
    std::weak_ptr<XQModifyPasswordViewController> weakSelf = kit::sharedFrom(this);

    saveButtom_ = XQAccountForm::makeSaveButton("完成", 40);
    saveButtom_->addTarget(
        kit::weakAction(weakSelf, &XQModifyPasswordViewController::save),
        kit::ControlEvents::touchUpInside);
    navigationItem().setRightBarButtonItem(kit::BarButtonItem::makeWithCustomView(saveButtom_));

    double width = kScreenSize().width;
    label1_ = XQAccountForm::makeLabel("正在为帐号 " + userInfo_.mobile + " 修改密码", XQTheme::lightGrayText);
    label1_->setFrame({15, 84, width - 30, 20});
    view()->addSubview(label1_);

    oldPasswordText_ = XQAccountForm::makeField("填写原密码", true);
    nPasswordText1_ = XQAccountForm::makeField("填写新密码", true);
    nPasswordText2_ = XQAccountForm::makeField("再次填写", true);
    // All three fields share one handler, since the button depends on all of them together.
    for (const auto& field : {oldPasswordText_, nPasswordText1_, nPasswordText2_}) {
        field->addTarget(
            kit::weakAction(weakSelf, &XQModifyPasswordViewController::passwordTextDidChange),
            kit::ControlEvents::editingChanged);
    }

    // y runs down the form. The label ends at 84 + 20 = 104, so the first line is at 119. The old
    // password row brings y to 162.5, the gap to 183 and the new password row to 226.5, and the
    // last line lies at 270.
    double y = label1_->frame().maxY() + 15;
    view()->addSubview(XQAccountForm::makeLine({0, y, width, 0.5}));
    view()->addSubview(XQAccountForm::makeRow({0, y + 0.5, width, 43},
                                              XQAccountForm::makeLabel("原密码", kit::Color::blackColor()),
                                              oldPasswordText_, width - 115));
    y += 43.5;
    view()->addSubview(XQAccountForm::makeLine({0, y, width, 0.5}));
    // Half a point for the line just drawn plus a gap of 20, which sets the old password apart
    // from the two new ones.
    y += 20.5;
    view()->addSubview(XQAccountForm::makeLine({0, y, width, 0.5}));
    view()->addSubview(XQAccountForm::makeRow({0, y + 0.5, width, 43},
                                              XQAccountForm::makeLabel("密码", kit::Color::blackColor()),
                                              nPasswordText1_, width - 115));
    y += 43.5;
    // This row is 43.5 high and carries its own inner line from x = 15. The other rows are 43
    // high, with a separate half-point line above them.
    auto repeat = XQAccountForm::makeRow({0, y, width, 43.5},
                                         XQAccountForm::makeLabel("确认密码", kit::Color::blackColor()),
                                         nPasswordText2_, width - 115);
    repeat->addSubview(XQAccountForm::makeLine({15, 0, width - 15, 0.5}));
    view()->addSubview(repeat);
    view()->addSubview(XQAccountForm::makeLine({0, y + 43.5, width, 0.5}));
}

void XQModifyPasswordViewController::passwordTextDidChange()
{
    // Only emptiness is tested here, so the button can be enabled while save still rejects the
    // input with a message.
    bool complete = !oldPasswordText_->text().empty() && !nPasswordText1_->text().empty() &&
                    !nPasswordText2_->text().empty();
    XQAccountForm::setSaveEnabled(*saveButtom_, complete);
}

void XQModifyPasswordViewController::save()
{
    const std::string& oldPassword = oldPasswordText_->text();
    const std::string& password = nPasswordText1_->text();
    const std::string& confirm = nPasswordText2_->text();
    // The checks stop at the first failure, so one message shows at a time. They must work on the
    // typed text, because a digest no longer tells how long the password was.
    if (!validPasswordLength(oldPassword)) {
        KQUtil::showText("原密码需输入6-16位数字或字母", view());
        return;
    }
    // Comparing before measuring means that two new passwords that differ and are also too short
    // are reported as different. Once they are equal, one length check below covers both.
    if (password != confirm) {
        KQUtil::showText("新密码不一致", view());
        return;
    }
    if (!validPasswordLength(password)) {
        KQUtil::showText("新密码需输入6-16位数字或字母", view());
        return;
    }
    std::weak_ptr<XQModifyPasswordViewController> weakSelf = kit::sharedFrom(this);
    auto facade = std::make_shared<ATUsersChangePasswordFacade>();
    // The arguments go in the order confirmation, new, old. All three are strings, so a swapped
    // pair would still compile.
    facade->changePasswordconfirmPassword(
        XQAccountForm::passwordDigest(confirm), XQAccountForm::passwordDigest(password),
        XQAccountForm::passwordDigest(oldPassword),
        [weakSelf, facade](std::shared_ptr<ATUsersChangePasswordResult> result, std::optional<kit::Error>,
                           std::shared_ptr<const kit::Json>) {
            auto self = weakSelf.lock();
            // Nothing is shown when the screen has gone or no result came; the typed passwords
            // then stay in the fields for another try.
            if (!self || !result)
                return;
            // Only an accepted change empties the fields. After a refusal they keep their text,
            // and in both cases the server's msg is shown.
            if (result->status == 200) {
                self->oldPasswordText_->setText("");
                self->nPasswordText1_->setText("");
                self->nPasswordText2_->setText("");
            }
            KQUtil::showText(result->msg, self->view());
        });
}
