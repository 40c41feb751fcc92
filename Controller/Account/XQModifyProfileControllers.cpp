/*
 * Edits the nickname, sex and signature of the logged-in member on three screens that share one
 * base controller. The base loads the profile, lets the subclass prepare its input views, then
 * builds the table whose cells show them. Each subclass turns its input into a Change and hands it
 * to sendChange, which sends it and, once the server accepts it, updates the cached profile and
 * leaves the screen. sending_ spans that whole exchange, and the subclasses check it before they
 * start another one.
 */
#include "Controller/Account/XQModifyProfileControllers.h"

#include <algorithm>

#include "kit/base/Text.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"
#include "kit/base/Json.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/AttributedString.h"

#include "api/users/ATUsersSetFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"
#include "Controller/Account/XQAccountForm.h"
#include "Util/VexorConstants.h"

namespace {

// A change the server accepted goes into the profile cache of the member who made it, also when
// the member has left the editor meanwhile; nothing when another member (or nobody) is logged in
// by the time the answer comes.
void storeAcceptedProfile(const std::string& askedFor, const ATUsersModel& changed)
{
    auto& users = KQUserManager::sharedInstance();
    // An empty askedFor means nobody was logged in when the request began. Without that test it
    // would equal the empty id of a logged-out state and the profile would be stored for nobody.
    if (askedFor.empty() || users.loginUserId() != askedFor)
        return;
    users.saveUserInfoForModel(changed);
    users.saveUserInfo();
}

} // namespace

kit::Rect XQModifyUserNameTextField::clearButtonRectForBounds(const kit::Rect& bounds) const
{
    // Takes the standard position and moves the button 3 points to the left; size and height stay
    // as the base class computes them.
    kit::Rect rect = kit::TextField::clearButtonRectForBounds(bounds);
    rect.origin.x -= 3;
    return rect;
}

namespace XQProfileLimits {

// Returns the message to show, or an empty string when the length is acceptable. Bytes and UTF-16
// units are both counted, because a Chinese character takes three UTF-8 bytes but one unit, and an
// English letter takes one of each.
std::string nicknameMessage(const std::string& name)
{
    // Nine Chinese characters make 27 bytes and fail the first test; 17 letters are only 17 bytes
    // but fail the second. Eight Chinese characters (24 bytes) and 16 letters just pass.
    if (name.size() > 24 || kit::utf16Length(name) > 16)
        return "昵称不可大于8个汉字或16个英文";
    // Two Chinese characters are 6 bytes and pass, one is 3 and fails. Five letters pass, and so
    // does one Chinese character with two letters.
    if (name.size() < 5)
        return "昵称不可少于2个汉字或5个英文";
    return {};
}

// Trims the ends first, then drops line breaks left inside, so "ab\r\ncd" becomes "abcd". Removing
// single bytes cannot split a character, because these two values do not occur inside a multi-byte
// UTF-8 sequence.
std::string cleaned(const std::string& text)
{
    std::string out = kit::trim(text);
    std::erase_if(out, [](char c) { return c == '\r' || c == '\n'; });
    return out;
}

} // namespace XQProfileLimits

// --- The shared editor ---------------------------------------------------------------------------------------

XQModifyProfileController::XQModifyProfileController(Options options) : options_(std::move(options)) {}

void XQModifyProfileController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle(options_.title);
    if (options_.background)
        view()->setBackgroundColor(*options_.background);
    // The profile and the editor's views must exist before the table gets its data source, because
    // the cells read userInfo_ and place those views.
    userInfo_ = KQUserManager::sharedInstance().getUserInfo();
    setupEditor();

    auto self = kit::sharedFrom(this);
    tableView_ = kit::TableView::create(view()->bounds(), kit::TableViewStyle::grouped);
    tableView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    XQAccountForm::insetBelowNavigationBar(*this, *tableView_);
    tableView_->setSeparatorColor(XQTheme::line);
    tableView_->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    view()->addSubview(tableView_);
}

void XQModifyProfileController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    // With refreshOnAppear the profile is read again and the cells are rebuilt from it, which puts
    // the stored value back into the input views. Without it the profile read in viewDidLoad stays
    // in use.
    if (!options_.refreshOnAppear)
        return;
    userInfo_ = KQUserManager::sharedInstance().getUserInfo();
    tableView_->reloadData();
}

int64_t XQModifyProfileController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return options_.rows;
}

std::optional<double> XQModifyProfileController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return options_.rowHeight;
}

std::optional<double> XQModifyProfileController::heightForHeaderInSection(kit::TableView&, int64_t)
{
    return XQTheme::formSectionGap;
}

// Called from setupEditor by the editors that have text to save. The button calls save on the
// subclass.
void XQModifyProfileController::addSaveButton(double width)
{
    std::weak_ptr<XQModifyProfileController> weakSelf = kit::sharedFrom(this);
    saveButtom_ = XQAccountForm::makeSaveButton("保存", width);
    saveButtom_->addTarget(
        kit::weakAction(weakSelf, &XQModifyProfileController::save),
        kit::ControlEvents::touchUpInside);
    navigationItem().setRightBarButtonItem(kit::BarButtonItem::makeWithCustomView(saveButtom_));
}

void XQModifyProfileController::sendChange(Change change)
{
    // Set before the request starts, so a second tap finds it. The answer and the session end both
    // clear it, and after either one the editor can send again.
    sending_ = true;
    // The HUD of KQUtil::showHud also goes when the session ends: the answer may never come then.
    auto window = change.showsHud ? kit::Window::keyWindow() : nullptr;
    if (window)
        KQUtil::showHud(window);
    std::weak_ptr<XQModifyProfileController> weakSelf = kit::sharedFrom(this);
    // The token is kept in a member because the observation has to last as long as the request;
    // both endings reset it.
    sessionEnd_ = KQUserManager::observeSessionEnd([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->sending_ = false;
            self->sessionEnd_.reset();
        }
    });
    // The cache keeps the old value until the server has accepted the new one; the accepted value
    // is this copy, so it reaches the cache even when the member has left the editor meanwhile.
    const std::string askedFor = KQUserManager::sharedInstance().loginUserId();
    ATUsersModel changed = userInfo_;
    // apply changes only the edited field of the copy. It runs before the strings of change are
    // moved into the request, and the callers' apply functions capture their own copies.
    change.apply(changed);
    auto facade = std::make_shared<ATUsersSetFacade>();
    // The request carries the whole set of fields and not just the edited one; the icon is always
    // the current one. The completion holds the facade, the window and the changed profile, but
    // the editor only weakly.
    facade->setsex(change.sex, std::move(change.userName), std::move(change.idiograph), userInfo_.icon,
                   [facade, weakSelf, window, changed, askedFor](std::shared_ptr<ATUsersSetResult> result,
                                                                 std::optional<kit::Error>,
                                                                 std::shared_ptr<const kit::Json>) {
                       // The window was captured when the request began, so the HUD is removed
                       // even when the editor is already gone. It is null for changes that showed
                       // none.
                       if (window)
                           KQUtil::hideHud(window);
                       auto self = weakSelf.lock();
                       if (self) {
                           self->sending_ = false;
                           self->sessionEnd_.reset();
                       }
                       // Without a result the cache and the editor stay as they were, and the
                       // member can save again.
                       if (!result)
                           return;
                       if (result->status != 200) {
                           if (self)
                               KQUtil::showText(result->msg, self->view());
                           return;
                       }
                       // Storing comes before the check of self, so that an accepted change
                       // reaches the cache without the editor. Only the steps after it need the
                       // screen.
                       storeAcceptedProfile(askedFor, changed);
                       if (!self)
                           return;
                       self->userInfo_ = changed;
                       if (auto nav = self->navigationController())
                           nav->popViewControllerAnimated(true);
                   });
}

// --- Name ---------------------------------------------------------------------------------------------------

XQModifyUserNameController::XQModifyUserNameController()
    : XQModifyProfileController({.title = "昵称", .rowHeight = XQTheme::formRowHeight})
{}

void XQModifyUserNameController::setupEditor()
{
    addSaveButton(36);
    std::weak_ptr<XQModifyUserNameController> weakSelf = kit::sharedFrom(this);
    // The field is created once and belongs to the controller, so its text does not depend on the
    // life of a table cell.
    userNameText_ = kit::create<XQModifyUserNameTextField>();
    userNameText_->setFont(kit::Font::systemFont(16));
    userNameText_->setClearButtonMode(kit::TextFieldViewMode::whileEditing);
    userNameText_->addTarget(
        kit::weakAction(weakSelf, &XQModifyUserNameController::textFieldDidChange),
        kit::ControlEvents::editingChanged);
}

std::shared_ptr<kit::TableViewCell> XQModifyUserNameController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                      const kit::IndexPath&)
{
    auto cell = tableView.dequeueOrMake<kit::TableViewCell>("XQModifyUserNameCell",
                                                            kit::TableViewCellStyle::defaultStyle);
    userNameText_->setFrame({15, 0, kScreenSize().width - 30, 43});
    // Only a cell that does not yet hold the field gets it, and the keyboard is raised at that
    // moment. A reload that returns the same cell skips both steps.
    if (userNameText_->superview() != cell->contentView()) {
        cell->contentView()->addSubview(userNameText_);
        userNameText_->becomeFirstResponder();
    }
    userNameText_->setText(userInfo_.userName);
    return cell;
}

void XQModifyUserNameController::textFieldDidChange()
{
    const std::string& text = userNameText_->text();
    // An empty name or the unchanged current one cannot be saved. Typing a letter and deleting it
    // again therefore disables the button.
    XQAccountForm::setSaveEnabled(*saveButtom_, !text.empty() && text != userInfo_.userName);
}

void XQModifyUserNameController::save()
{
    if (sending_)
        return;
    // The length rules are checked only on saving, not while typing, so the member can pass
    // through names that are still too short.
    std::string message = XQProfileLimits::nicknameMessage(userNameText_->text());
    if (!message.empty()) {
        KQUtil::showText(message, view());
        return;
    }
    userNameText_->setText(XQProfileLimits::cleaned(userNameText_->text()));
    // The name is read back from the field, so the text on screen, the text sent and the one
    // stored in the profile are the same.
    std::string name = userNameText_->text();
    sendChange({.sex = userInfo_.sex,
                .userName = name,
                .idiograph = userInfo_.idiograph,
                .apply = [name](ATUsersModel& profile) { profile.userName = name; }});
}

// --- Sex ------------------------------------------------------------------------------------------------------

XQModifySexController::XQModifySexController()
    : XQModifyProfileController({.title = "性别",
                                 .rowHeight = XQTheme::formRowHeight,
                                 .rows = 2,
                                 .refreshOnAppear = false,
                                 .background = XQTheme::groupedBackground})
{}

std::shared_ptr<kit::TableViewCell> XQModifySexController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                 const kit::IndexPath& indexPath)
{
    auto cell = tableView.dequeueOrMake<kit::TableViewCell>("XQModifySexCell", kit::TableViewCellStyle::defaultStyle);
    // Row 0 stands for 1 (男) and row 1 for 2 (女); didSelectRowAtIndexPath uses the same mapping.
    // Any other stored value leaves both rows without a checkmark.
    int32_t sex = indexPath.row == 0 ? 1 : 2;
    cell->textLabel()->setText(sex == 1 ? "男" : "女");
    cell->setAccessoryType(userInfo_.sex == sex ? kit::TableViewCellAccessoryType::checkmark
                                                : kit::TableViewCellAccessoryType::none);
    return cell;
}

void XQModifySexController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    // The highlight is removed before the check of sending_, so a tap that is ignored does not
    // leave its row marked.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (sending_)
        return;
    int32_t sex = indexPath.row == 0 ? 1 : 2;
    // A tap saves at once, without a save button. The checkmark does not move here; the stored sex
    // changes only when the server has accepted it, and then the screen closes.
    sendChange({.sex = sex, .userName = "", .idiograph = userInfo_.idiograph, .apply = [sex](ATUsersModel& profile) {
                    profile.sex = sex;
                }});
}

// --- Signature ------------------------------------------------------------------------------------------------

XQModifyIdiographController::XQModifyIdiographController()
    : XQModifyProfileController({.title = "简介", .rowHeight = 90})
{}

void XQModifyIdiographController::setupEditor()
{
    addSaveButton(40);
    auto self = kit::sharedFrom(this);
    // As with the name, the views outlive the cells. The delegate is weak because the controller
    // owns the text view.
    idiographView_ = kit::TextView::create();
    idiographView_->setFont(kit::Font::systemFont(15));
    idiographView_->setDelegate(std::weak_ptr<kit::TextViewDelegate>(self));
    totalNum_ = kit::Label::create();
    totalNum_->setTextColor(XQTheme::lightGrayText);
    totalNum_->setFont(kit::Font::systemFont(15));
    totalNum_->setTextAlignment(kit::TextAlignment::right);
}

std::shared_ptr<kit::TableViewCell> XQModifyIdiographController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                       const kit::IndexPath&)
{
    auto cell = tableView.dequeueOrMake<kit::TableViewCell>("XQModifyIdiographCell",
                                                            kit::TableViewCellStyle::defaultStyle);
    double width = kScreenSize().width;
    idiographView_->setFrame({12, 6, width - 24, 84});
    // Places the counter in the lower right corner of the 90-high row: it starts at 60, is 18 high
    // and ends 12 above the bottom. On a width of 375 it begins at 281.
    totalNum_->setFrame({width - 14 - 80, 90 - 12 - 18, 80, 18});
    if (idiographView_->superview() != cell->contentView()) {
        cell->contentView()->addSubview(idiographView_);
        // Added after the text view, so the counter lies on top of it where the two overlap.
        cell->contentView()->addSubview(totalNum_);
        idiographView_->becomeFirstResponder();
    }
    idiographView_->setText(userInfo_.idiograph);
    // The counter is computed from the text view, so it has to follow setText.
    totalNum_->setText(getRemainNum());
    return cell;
}

std::string XQModifyIdiographController::getRemainNum() const
{
    // Shows the length used and not what is left: five characters give "5/30". The 30 is written
    // out here and does not follow kSignatureLimit.
    return std::to_string(kit::utf16Length(idiographView_->text())) + "/30";
}

bool XQModifyIdiographController::shouldChangeTextInRange(kit::TextView& textView, kit::TextRange range,
                                                          const std::string& text)
{
    // Computes the length after the edit: at 28 characters, replacing 3 with 5 gives 28 - 3 + 5 =
    // 30. The min keeps the unsigned subtraction from wrapping when the range is longer than the
    // text.
    size_t length = kit::utf16Length(textView.text());
    return length - std::min(range.length, length) + kit::utf16Length(text) <= XQProfileLimits::kSignatureLimit;
}

void XQModifyIdiographController::textViewDidChange(kit::TextView& textView)
{
    // Cuts text that is over the limit despite the check above. This comes first because the
    // counter and the button state below are taken from the final text.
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
    // Line breaks can be typed in the text view, and they are taken out here before sending.
    // Cleaning can only shorten the text, so the limit applied while editing still holds.
    idiographView_->setText(XQProfileLimits::cleaned(idiographView_->text()));
    std::string idiograph = idiographView_->text();
    // Name and sex editors leave showsHud alone; this one asks for the HUD, which sendChange puts
    // on the key window.
    sendChange({.sex = userInfo_.sex,
                .userName = "",
                .idiograph = idiograph,
                .apply = [idiograph](ATUsersModel& profile) { profile.idiograph = idiograph; },
                .showsHud = true});
}
