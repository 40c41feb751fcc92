#include "Controller/Account/XQModifyProfileControllers.h"

#include <algorithm>

#include "kit/base/Text.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include "api/users/ATUsersSetFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtil.h"
#include "Controller/Account/XQAccountForm.h"
#include "Util/VexorConstants.h"

namespace {

constexpr kit::Color kSeparator = kit::Color::fromHex(0xEBEBF0);

std::shared_ptr<kit::TableView> makeTable(const std::shared_ptr<kit::ViewController>& screen,
                                          std::weak_ptr<kit::TableViewDataSource> dataSource,
                                          std::weak_ptr<kit::TableViewDelegate> delegate)
{
    auto table = kit::TableView::create(screen->view()->bounds(), kit::TableViewStyle::grouped);
    table->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    XQAccountForm::insetBelowNavigationBar(*screen, *table);
    table->setSeparatorColor(kSeparator);
    table->setDataSource(std::move(dataSource));
    table->setDelegate(std::move(delegate));
    screen->view()->addSubview(table);
    return table;
}

// Sends the whole editable profile; `done` gets the result (null on a transport failure).
void sendProfile(int32_t sex, std::string userName, std::string idiograph, std::string icon,
                 std::function<void(std::shared_ptr<ATUsersSetResult>)> done)
{
    auto facade = std::make_shared<ATUsersSetFacade>();
    facade->setsex(sex, std::move(userName), std::move(idiograph), std::move(icon),
                   [facade, done = std::move(done)](std::shared_ptr<ATUsersSetResult> result, std::optional<kit::Error>,
                                                    std::shared_ptr<const kit::Json>) { done(result); });
}

// A change the server accepted goes into the profile cache of the member who made it, then a
// fresh copy of the profile is asked for.
void storeAcceptedProfile(const std::string& askedFor, const ATUsersModel& changed)
{
    auto& users = KQUserManager::sharedInstance();
    if (askedFor.empty() || users.loginUserId() != askedFor)
        return;
    users.saveUserInfoForModel(changed);
    users.saveUserInfo();
}

void popScreen(kit::ViewController& screen)
{
    if (auto nav = screen.navigationController())
        nav->popViewControllerAnimated(true);
}

} // namespace

kit::Rect XQModifyUserNameTextField::clearButtonRectForBounds(const kit::Rect& bounds) const
{
    kit::Rect rect = kit::TextField::clearButtonRectForBounds(bounds);
    rect.origin.x -= 3;
    return rect;
}

namespace XQProfileLimits {

std::string nicknameMessage(const std::string& name)
{
    if (name.size() > 24 || kit::utf16Length(name) > 16)
        return "昵称不可大于8个汉字或16个英文";
    if (name.size() < 5)
        return "昵称不可少于2个汉字或5个英文";
    return {};
}

std::string cleaned(const std::string& text)
{
    std::string out = kit::trim(text);
    std::erase_if(out, [](char c) { return c == '\r' || c == '\n'; });
    return out;
}

} // namespace XQProfileLimits

// --- Name ---------------------------------------------------------------------------------------------------

XQModifyUserNameController::XQModifyUserNameController() = default;

void XQModifyUserNameController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("昵称");
    userInfo_ = KQUserManager::sharedInstance().getUserInfo();
    auto self = std::static_pointer_cast<XQModifyUserNameController>(shared_from_this());
    std::weak_ptr<XQModifyUserNameController> weakSelf = self;
    saveButtom_ = XQAccountForm::makeSaveButton("保存", 36);
    saveButtom_->addTarget([weakSelf] {
        if (auto s = weakSelf.lock())
            s->save();
    }, kit::ControlEvents::touchUpInside);
    navigationItem().setRightBarButtonItem(kit::BarButtonItem::makeWithCustomView(saveButtom_));

    userNameText_ = kit::create<XQModifyUserNameTextField>();
    userNameText_->setFont(kit::Font::systemFont(16));
    userNameText_->setClearButtonMode(kit::TextFieldViewMode::whileEditing);
    userNameText_->addTarget([weakSelf] {
        if (auto s = weakSelf.lock())
            s->textFieldDidChange();
    }, kit::ControlEvents::editingChanged);
    tableView_ = makeTable(self, self, self);
}

void XQModifyUserNameController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    userInfo_ = KQUserManager::sharedInstance().getUserInfo();
    tableView_->reloadData();
}

int64_t XQModifyUserNameController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return 1;
}

std::shared_ptr<kit::TableViewCell> XQModifyUserNameController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                     const kit::IndexPath&)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("XQModifyUserNameCell");
    if (!cell)
        cell = kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "XQModifyUserNameCell");
    userNameText_->setFrame({15, 0, kScreenSize().width - 30, 43});
    if (userNameText_->superview() != cell->contentView()) {
        cell->contentView()->addSubview(userNameText_);
        userNameText_->becomeFirstResponder();
    }
    userNameText_->setText(userInfo_.userName);
    return cell;
}

std::optional<double> XQModifyUserNameController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return 43.0;
}

std::optional<double> XQModifyUserNameController::heightForHeaderInSection(kit::TableView&, int64_t)
{
    return 15.0;
}

void XQModifyUserNameController::textFieldDidChange()
{
    const std::string& text = userNameText_->text();
    XQAccountForm::setSaveEnabled(*saveButtom_, !text.empty() && text != userInfo_.userName);
}

void XQModifyUserNameController::save()
{
    if (sending_)
        return;
    std::string message = XQProfileLimits::nicknameMessage(userNameText_->text());
    if (!message.empty()) {
        KQUtil::showText(message, view());
        return;
    }
    userNameText_->setText(XQProfileLimits::cleaned(userNameText_->text()));
    sending_ = true;
    std::weak_ptr<XQModifyUserNameController> weakSelf =
        std::static_pointer_cast<XQModifyUserNameController>(shared_from_this());
    const std::string askedFor = KQUserManager::sharedInstance().loginUserId();
    ATUsersModel changed = userInfo_;
    changed.userName = userNameText_->text();
    sendProfile(userInfo_.sex, changed.userName, userInfo_.idiograph, userInfo_.icon,
                [weakSelf, changed, askedFor](std::shared_ptr<ATUsersSetResult> result) {
                    auto self = weakSelf.lock();
                    if (self)
                        self->sending_ = false;
                    if (!result)
                        return;
                    if (result->status != 200) {
                        if (self)
                            KQUtil::showText(result->msg, self->view());
                        return;
                    }
                    // Accepted: the cache learns the change even when the member has left the screen.
                    storeAcceptedProfile(askedFor, changed);
                    if (!self)
                        return;
                    self->userInfo_ = changed;
                    popScreen(*self);
                });
}

// --- Sex ------------------------------------------------------------------------------------------------------

XQModifySexController::XQModifySexController() = default;

void XQModifySexController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("性别");
    view()->setBackgroundColor(kit::Color::fromHex(0xEFEFF4));
    userInfo_ = KQUserManager::sharedInstance().getUserInfo();
    auto self = std::static_pointer_cast<XQModifySexController>(shared_from_this());
    tableView_ = makeTable(self, self, self);
}

int64_t XQModifySexController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return 2;
}

std::shared_ptr<kit::TableViewCell> XQModifySexController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                const kit::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("XQModifySexCell");
    if (!cell)
        cell = kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "XQModifySexCell");
    int32_t sex = indexPath.row == 0 ? 1 : 2;
    cell->textLabel()->setText(sex == 1 ? "男" : "女");
    cell->setAccessoryType(userInfo_.sex == sex ? kit::TableViewCellAccessoryType::checkmark
                                                : kit::TableViewCellAccessoryType::none);
    return cell;
}

std::optional<double> XQModifySexController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return 43.0;
}

std::optional<double> XQModifySexController::heightForHeaderInSection(kit::TableView&, int64_t)
{
    return 15.0;
}

void XQModifySexController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (sending_)
        return;
    sending_ = true;
    int32_t sex = indexPath.row == 0 ? 1 : 2;
    std::weak_ptr<XQModifySexController> weakSelf = std::static_pointer_cast<XQModifySexController>(shared_from_this());
    // The cache keeps the old sex until the server has accepted the new one.
    const std::string askedFor = KQUserManager::sharedInstance().loginUserId();
    ATUsersModel changed = userInfo_;
    changed.sex = sex;
    sendProfile(sex, "", userInfo_.idiograph, userInfo_.icon,
                [weakSelf, changed, askedFor](std::shared_ptr<ATUsersSetResult> result) {
        auto self = weakSelf.lock();
        if (self)
            self->sending_ = false;
        if (!result)
            return;
        if (result->status != 200) {
            if (self)
                KQUtil::showText(result->msg, self->view());
            return;
        }
        storeAcceptedProfile(askedFor, changed);
        if (!self)
            return;
        self->userInfo_ = changed;
        popScreen(*self);
    });
}

// --- Signature ------------------------------------------------------------------------------------------------

XQModifyIdiographController::XQModifyIdiographController() = default;

void XQModifyIdiographController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("简介");
    userInfo_ = KQUserManager::sharedInstance().getUserInfo();
    auto self = std::static_pointer_cast<XQModifyIdiographController>(shared_from_this());
    std::weak_ptr<XQModifyIdiographController> weakSelf = self;
    saveButtom_ = XQAccountForm::makeSaveButton("保存", 40);
    saveButtom_->addTarget([weakSelf] {
        if (auto s = weakSelf.lock())
            s->save();
    }, kit::ControlEvents::touchUpInside);
    navigationItem().setRightBarButtonItem(kit::BarButtonItem::makeWithCustomView(saveButtom_));

    idiographView_ = kit::TextView::create();
    idiographView_->setFont(kit::Font::systemFont(15));
    idiographView_->setDelegate(std::weak_ptr<kit::TextViewDelegate>(self));
    totalNum_ = kit::Label::create();
    totalNum_->setTextColor(XQAccountForm::kSecondaryText);
    totalNum_->setFont(kit::Font::systemFont(15));
    totalNum_->setTextAlignment(kit::TextAlignment::right);
    tableView_ = makeTable(self, self, self);
}

void XQModifyIdiographController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    userInfo_ = KQUserManager::sharedInstance().getUserInfo();
    tableView_->reloadData();
}

int64_t XQModifyIdiographController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return 1;
}

std::shared_ptr<kit::TableViewCell> XQModifyIdiographController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                      const kit::IndexPath&)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("XQModifyIdiographCell");
    if (!cell)
        cell = kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "XQModifyIdiographCell");
    double width = kScreenSize().width;
    idiographView_->setFrame({12, 6, width - 24, 84});
    totalNum_->setFrame({width - 14 - 80, 90 - 12 - 18, 80, 18});
    if (idiographView_->superview() != cell->contentView()) {
        cell->contentView()->addSubview(idiographView_);
        cell->contentView()->addSubview(totalNum_);
        idiographView_->becomeFirstResponder();
    }
    idiographView_->setText(userInfo_.idiograph);
    totalNum_->setText(getRemainNum());
    return cell;
}

std::optional<double> XQModifyIdiographController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return 90.0;
}

std::optional<double> XQModifyIdiographController::heightForHeaderInSection(kit::TableView&, int64_t)
{
    return 15.0;
}

std::string XQModifyIdiographController::getRemainNum() const
{
    return std::to_string(kit::utf16Length(idiographView_->text())) + "/30";
}

bool XQModifyIdiographController::shouldChangeTextInRange(kit::TextView& textView, kit::TextRange range,
                                                         const std::string& text)
{
    size_t length = kit::utf16Length(textView.text());
    return length - std::min(range.length, length) + kit::utf16Length(text) <= XQProfileLimits::kSignatureLimit;
}

void XQModifyIdiographController::textViewDidChange(kit::TextView& textView)
{
    if (kit::utf16Length(textView.text()) > XQProfileLimits::kSignatureLimit)
        textView.setText(kit::utf16Prefix(textView.text(), XQProfileLimits::kSignatureLimit));
    totalNum_->setText(getRemainNum());
    const std::string& text = textView.text();
    XQAccountForm::setSaveEnabled(*saveButtom_, !text.empty() && text != userInfo_.idiograph);
}

void XQModifyIdiographController::save()
{
    if (sending_)
        return;
    sending_ = true;
    auto window = kit::Window::keyWindow();
    KQUtil::showHud(window);
    idiographView_->setText(XQProfileLimits::cleaned(idiographView_->text()));
    std::weak_ptr<XQModifyIdiographController> weakSelf =
        std::static_pointer_cast<XQModifyIdiographController>(shared_from_this());
    const std::string askedFor = KQUserManager::sharedInstance().loginUserId();
    ATUsersModel changed = userInfo_;
    changed.idiograph = idiographView_->text();
    sendProfile(userInfo_.sex, "", changed.idiograph, userInfo_.icon,
                [weakSelf, window, changed, askedFor](std::shared_ptr<ATUsersSetResult> result) {
                    KQUtil::hideHud(window);
                    auto self = weakSelf.lock();
                    if (self)
                        self->sending_ = false;
                    if (!result)
                        return;
                    if (result->status != 200) {
                        if (self)
                            KQUtil::showText(result->msg, self->view());
                        return;
                    }
                    storeAcceptedProfile(askedFor, changed);
                    if (!self)
                        return;
                    self->userInfo_ = changed;
                    popScreen(*self);
                });
}
