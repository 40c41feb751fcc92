/*
 * Lets a new member complete a profile and turns it into an account with one request. The
 * factories store what earlier steps gathered, and viewDidLoad builds the form from it through
 * getters that create each view on first use. After that, taps and the upload notification change
 * sex_ and icon_, while the nickname and invite code stay in their text fields until
 * finishedRegister reads them. An accepted answer saves the login, reports it to the application
 * delegate and pushes the recommendations. The navigation bar is shown while the form is up, and
 * viewWillAppear and viewWillDisappear work as a pair to put its earlier state back.
 */
#include "Controller/Login/XQFinishRegViewController.h"

#include "kit/base/Json.h"
#include "kit/base/Text.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextInput.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/AttributedString.h"

#include "api/users/ATUsersMobileRegisterFacade.h"
#include "Tools/LoginGate/XQLoginForms.h"
#include "Tools/LoginGate/XQLoginSupport.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "core/AppDelegate.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilToast.h"
#include "core/RZSettingModel.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "core/KQUtilHud.h"
#include "ui/XQActionSheetViewPickers.h"
#include "ui/XQButton.h"
#include "ui/XQNavigationController.h"
#include "Util/VexorConstants.h"
#include "View/Login/XQLeftTextField.h"

using namespace XQLoginForms;

namespace {

// In the order top, left, bottom, right, so only the left inset is set. Both text fields take this
// one value, so a change here moves the two together.
const kit::EdgeInsets kFinishRegInsets{0, -55, 0, 0};
// The placeholders of this form's fields (a grey of its own).

void record(const char* value)
{
    // Every action on this screen is counted under the one event "complement"; the value passed in
    // tells the actions apart, so renaming a value splits its statistics.
    XQAnalytics::recordEvent("complement", kit::Json{{"version_1", value}});
}

} // namespace

XQFinishRegViewController::XQFinishRegViewController() = default;

// The base factory: the longer one starts from it and fills in the rest. The fields it leaves
// alone stay nullopt, which finishedRegister passes on as "not given" rather than as empty text.
std::shared_ptr<XQFinishRegViewController> XQFinishRegViewController::makeWithMobile(std::optional<std::string> mobile)
{
    auto screen = kit::create<XQFinishRegViewController>();
    screen->mobileNo_ = std::move(mobile);
    screen->sex_ = 2;
    return screen;
}

std::shared_ptr<XQFinishRegViewController> XQFinishRegViewController::makeWithMobile(
    std::optional<std::string> mobile, std::optional<std::string> socialId, std::optional<std::string> checkCode,
    std::optional<std::string> icon, std::optional<std::string> nickName, int32_t sex, std::optional<std::string> pwd)
{
    auto screen = makeWithMobile(std::move(mobile));
    screen->socialId_ = std::move(socialId);
    screen->checkCode_ = std::move(checkCode);
    screen->icon_ = std::move(icon);
    screen->nickName_ = std::move(nickName);
    // Anything but 1 becomes 2, so an unknown sex such as 0 selects the second button. The form
    // therefore starts with one of the two sex buttons selected, and sex_ holds no third value.
    screen->sex_ = sex == 1 ? 1 : 2;
    screen->pwd_ = std::move(pwd);
    return screen;
}

// A social account comes without a mobile number, SMS code or password. Those three go in as
// nullopt, which later yields code 0 and no password digest in the request.
std::shared_ptr<XQFinishRegViewController> XQFinishRegViewController::makeWithSocialId(
    std::optional<std::string> socialId, std::optional<std::string> icon, std::optional<std::string> nickName,
    int32_t sex)
{
    return makeWithMobile(std::nullopt, std::move(socialId), std::nullopt, std::move(icon), std::move(nickName), sex,
                          std::nullopt);
}

// Works only once a shared_ptr owns the screen, which is so after kit::create. The view getters
// call it to register callbacks, so none of them may be called from the constructor.
std::shared_ptr<XQFinishRegViewController> XQFinishRegViewController::self()
{
    return kit::sharedFrom(this);
}

const std::shared_ptr<kit::ImageView>& XQFinishRegViewController::headerImageView()
{
    if (!headerImageView_) {
        headerImageView_ = kit::create<kit::ImageView>();
        headerImageView_->setImage(kit::Image::named("login_header_default"));
        // Half of the 90 by 90 frame set in layoutViews, which makes the avatar a circle. If the
        // frame size changes, this radius has to change with it.
        headerImageView_->layer().setCornerRadius(45);
        headerImageView_->setClipsToBounds(true);
        // Image views commonly ignore touches by default, in which case the tap recognizer below
        // would not fire without this.
        headerImageView_->setUserInteractionEnabled(true);
        // The screen owns the image view, which holds the recognizer and its closure. A strong
        // pointer here would close that circle and keep the screen alive after it is left.
        std::weak_ptr<XQFinishRegViewController> weak = self();
        headerImageView_->addGestureRecognizer(
            std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
                if (auto s = weak.lock())
                    s->headerImageViewTaped();
            }));
    }
    return headerImageView_;
}

const std::shared_ptr<XQLeftTextField>& XQFinishRegViewController::nickNameTextField()
{
    if (!nickNameTextField_) {
        auto field = XQLeftTextField::make();
        field->leftLabel()->setText("用户名");
        field->setAliementsInsets(kFinishRegInsets);
        field->setPlaceholderColor(XQTheme::faintText);
        field->setPlaceholder("输入昵称");
        // The text is seeded once, when the field is created. From then on the field is the source
        // of the nickname: finishedRegister reads the field, not nickName_.
        field->setText(nickName_.value_or(""));
        // textFieldDidBeginEditing tells the fields apart by this tag: 1 is the nickname, 2 the
        // invite code.
        field->setTag(1);
        field->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self()));
        nickNameTextField_ = field;
    }
    return nickNameTextField_;
}

const std::shared_ptr<XQLeftTextField>& XQFinishRegViewController::invitationCodeTextField()
{
    if (!invitationCodeTextField_) {
        auto field = XQLeftTextField::make();
        field->leftLabel()->setText("邀请码");
        field->setAliementsInsets(kFinishRegInsets);
        field->setPlaceholderColor(XQTheme::faintText);
        field->setPlaceholder("选填");
        field->setTag(2);
        field->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self()));
        invitationCodeTextField_ = field;
    }
    return invitationCodeTextField_;
}

// Builds either sex button. The caller sets the first selection from sex_; after that only
// sexButtonTaped changes it, and the selected state picks between the two images.
std::shared_ptr<kit::Button> XQFinishRegViewController::makeSexButton(const char* title, int64_t tag)
{
    auto button = textButton(title, XQTheme::buttonGray, 14);
    button->setTag(tag);
    button->setTitleEdgeInsets({0, 10, 0, 0});
    button->setImage(kit::Image::named("recommendNo"), kit::ControlState::normal);
    button->setImage(kit::Image::named("login_selected"), kit::ControlState::selected);
    std::weak_ptr<XQFinishRegViewController> weak = self();
    // The closure is stored in the button itself, so a strong pointer to the button would make it
    // own itself. Both pointers are locked at tap time, and the tap is dropped if either object is
    // gone.
    std::weak_ptr<kit::Button> weakButton = button;
    button->addTarget(
        [weak, weakButton] {
            auto s = weak.lock();
            auto b = weakButton.lock();
            if (s && b)
                s->sexButtonTaped(*b);
        },
        kit::ControlEvents::touchUpInside);
    return button;
}

const std::shared_ptr<kit::Button>& XQFinishRegViewController::boyButton()
{
    if (!boyButton_) {
        boyButton_ = makeSexButton("男", 0);
        boyButton_->setSelected(sex_ == 1);
    }
    return boyButton_;
}

const std::shared_ptr<kit::Button>& XQFinishRegViewController::grilButton()
{
    if (!grilButton_) {
        grilButton_ = makeSexButton("女", 1);
        grilButton_->setSelected(sex_ == 2);
    }
    return grilButton_;
}

const std::shared_ptr<XQButton>& XQFinishRegViewController::loginButton()
{
    if (!loginButton_) {
        loginButton_ = themeButton("完成", self(), &XQFinishRegViewController::finishedRegister);
    }
    return loginButton_;
}

void XQFinishRegViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("完善个人资料");
    view()->setBackgroundColor(kit::Color::whiteColor());
    view()->addSubview(headerImageView());
    // With no avatar address, or an empty one, the default picture set in headerImageView stays.
    // Otherwise "login_header" stands in while the address loads.
    if (icon_ && !icon_->empty())
        KQUtil::loadImage(headerImageView(), *icon_, kit::Image::named("login_header"));
    view()->addSubview(nickNameTextField());
    view()->addSubview(invitationCodeTextField());
    view()->addSubview(boyButton());
    view()->addSubview(grilButton());
    sexLabel_ = kit::create<kit::Label>();
    sexLabel_->setText("性别");
    sexLabel_->setFont(kit::Font::systemFont(14));
    sexLabel_->setTextAlignment(kit::TextAlignment::center);
    sexLabel_->setTextColor(XQTheme::buttonGray);
    sexLabel_->sizeToFit();
    view()->addSubview(sexLabel_);
    view()->addSubview(loginButton());
    // Must come after sexLabel_ has been created and sized, because layoutViews reads its size
    // without a null check.
    layoutViews();
    endEditingOnTap(view());
    tintBackItem(*this, XQTheme::black);
    std::weak_ptr<XQFinishRegViewController> weak = self();
    // The album picker and the camera report back only through this notification, so the screen
    // has to listen before either can be opened. The token is kept in a member and lives as long
    // as the screen.
    uploadObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        kNotificationUploadHeaderSuccess, [weak](const kit::Notification& note) {
            auto s = weak.lock();
            // The cast is not checked at run time, so whoever posts this notification must attach
            // a std::string. A notification without an object is ignored.
            auto url = std::static_pointer_cast<std::string>(note.object);
            if (s && url)
                s->uploadSuccess(*url);
        });
}

// Places everything from fixed heights, top to bottom. The avatar takes 84 to 174, the nickname
// starts at 199, the invite code directly below at 243, the sex row at 287 and the button at 352.
// The sums are written out in each line, so moving one row means changing the same terms in the
// rows under it.
void XQFinishRegViewController::layoutViews()
{
    double w = kScreenSize().width;
    headerImageView()->setFrame({(w - 90) / 2, 84, 90, 90});
    placeField(*nickNameTextField(), {15, 84 + 90 + 25, w - 30, 44});
    placeField(*invitationCodeTextField(), {15, 84 + 90 + 25 + 44, w - 30, 44});
    double sexTop = 84 + 90 + 25 + 88;
    // Both buttons are 50 wide, with centres 50 points left and right of the middle. At a width of
    // 320 the first starts at 85 and the second at 185.
    boyButton()->setFrame({w / 2 - 50 - 25, sexTop, 50, 40});
    grilButton()->setFrame({w / 2 + 50 - 25, sexTop, 50, 40});
    kit::Size label = sexLabel_->frame().size;
    // Centres the label in the 40-point row: a label 17 high starts 11.5 points below sexTop.
    sexLabel_->setFrame({15, sexTop + (40 - label.height) / 2, label.width, label.height});
    loginButton()->setFrame({15, sexTop + 40 + 25, w - 30, 44});
}

void XQFinishRegViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    auto nav = navigationController();
    // Has to be read before the bar is shown below; afterwards the old state could no longer be
    // told. Without a navigation controller it counts as not hidden.
    originNavBarHidden_ = nav && nav->isNavigationBarHidden();
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::defaultStyle, animated);
    if (nav)
        nav->setNavigationBarHidden(false, animated);
}

void XQFinishRegViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    // Puts the bar back as it was found, except when leaving for the recommendations, which keep
    // it visible. goRecommend_ must therefore be set before that push starts the disappearance.
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(goRecommend_ ? false : originNavBarHidden_, animated);
}

void XQFinishRegViewController::cancelKeyBoard()
{
    kit::endEditing(*view(), true);
}

void XQFinishRegViewController::headerImageViewTaped()
{
    // Ends editing of the nickname first, so the keyboard does not stay up behind the sheet.
    nickNameTextField()->resignFirstResponder();
    record("avatar");
    auto sheet = kit::AlertController::alertControllerWithTitle(std::nullopt, std::nullopt,
                                                                kit::AlertControllerStyle::actionSheet);
    std::weak_ptr<XQFinishRegViewController> weak = self();
    // Each action carries a number that actionSheetClickedButtonAtIndex understands. The numbers
    // are fixed rather than positions, so "取消" stays 2 even when the camera entry is left out.
    auto add = [&](const char* title, kit::AlertActionStyle style, int index) {
        sheet->addAction(kit::AlertAction::actionWithTitle(title, style, [weak, index](kit::AlertAction&) {
            if (auto s = weak.lock())
                s->actionSheetClickedButtonAtIndex(index);
        }));
    };
    add("相册", kit::AlertActionStyle::defaultStyle, 0);
    // Without a camera the sheet offers the album only.
    if (XQTakePhotoViewController::isCameraAvailable())
        add("拍照", kit::AlertActionStyle::defaultStyle, 1);
    add("取消", kit::AlertActionStyle::cancel, 2);
    presentViewController(sheet, true);
}

void XQFinishRegViewController::actionSheetClickedButtonAtIndex(int index)
{
    // The album picker and the camera upload the chosen picture themselves, post
    // kNotificationUploadHeaderSuccess with its address and close their flow.
    if (index == 0) {
        record("album");
        presentViewController(ZPKImagePickerController::initRegisterPhoto(), true);
    } else if (index == 1) {
        record("photo");
        presentViewController(XQNavigationController::makeWithRoot(XQTakePhotoViewController::initWithType(2)), true);
    } else {
        record("cancel");
    }
}

void XQFinishRegViewController::textFieldDidBeginEditing(kit::TextField& field)
{
    if (field.tag() == 1)
        record("name");
    else if (field.tag() == 2)
        record("inputInviteCode");
}

// Keeps the two buttons opposite: the tapped one flips, the other takes the reverse, and sex_
// follows from the result. With the first button selected, a tap on the second gives false and
// true, so sex_ becomes 2.
void XQFinishRegViewController::sexButtonTaped(kit::Button& button)
{
    button.setSelected(!button.isSelected());
    kit::Button& other = &button == boyButton().get() ? *grilButton() : *boyButton();
    other.setSelected(!button.isSelected());
    record(&button == boyButton().get() ? "male" : "female");
    sex_ = grilButton()->isSelected() ? 2 : 1;
}

// Stores the address for the registration request and shows the picture. The present image serves
// as placeholder, so the avatar does not fall back to a default while the new one loads.
void XQFinishRegViewController::uploadSuccess(const std::string& url)
{
    icon_ = url;
    KQUtil::loadImage(headerImageView(), url, headerImageView()->image());
}

void XQFinishRegViewController::finishedRegister()
{
    std::string nickName = nickNameTextField()->text();
    // The limit counts bytes, not characters. A common Chinese character takes 3 bytes in UTF-8,
    // so 8 of them or 24 English letters make exactly 24 and pass, while 9 characters make 27 and
    // are refused.
    if (nickName.size() > kNickNameMaxBytes) {
        KQUtil::showText("昵称不可大于8个汉字或24个英文", view());
        return;
    }
    KQUtil::showHud(view());
    // A new social account has no password of its own; it sends none rather than the digest of an
    // empty text.
    std::optional<std::string> digest;
    if (pwd_ && !pwd_->empty())
        digest = XQLoginSupport::passwordDigest(*pwd_);
    int32_t code = checkCode_ ? kit::intValue(*checkCode_) : 0;
    // The strong pointer keeps the screen alive until the answer arrives, even if the member has
    // left it by then.
    auto screen = self();
    ATUsersMobileRegisterFacade().mobileRegistersex(
        sex_, code, socialId_, invitationCodeTextField()->text(), icon_, digest, nickName, mobileNo_,
        [screen](std::shared_ptr<ATUsersMobileRegisterResult> result, std::optional<kit::Error>,
                 std::shared_ptr<const kit::Json>) {
            // A refused or failed answer ends here with nothing stored, so the form keeps its
            // contents for another try.
            if (!acceptedAnswer(*screen, result.get()))
                return;
            // Set before the push below, because viewWillDisappear reads it to decide about the
            // navigation bar.
            screen->goRecommend_ = true;
            // The login is saved before the application delegate is told of it and before the next
            // screen opens, so both find the member already logged in.
            XQLoginSupport::saveLogin(result->data);
            AppDelegate::shared()->loginSeccess();
            if (auto nav = screen->navigationController())
                nav->pushViewController(XQLoginSupport::makeRecommendations(result->data.loginInfo.recommendList),
                                        true);
            RZSettingModel::sharedInstance().setLastLoginID(screen->mobileNo_);
        });
}

void XQFinishRegViewController::tapBackButton()
{
    record("back");
    XQViewController::tapBackButton();
}
