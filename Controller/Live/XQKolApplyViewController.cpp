/*
 * Shows a four-input application form and submits it. Loading the view creates the controls, gives
 * them frames from top to bottom and then waits for three user events: a tap outside the inputs
 * that ends editing, a text change that shows or hides a hint label, and the submit button. A
 * submit runs through the input check, the request and the answer handler, and committing_ stays
 * set from the request to its answer. The closures hold the controller weakly, so an answer or a
 * button press that arrives after the screen is gone does nothing.
 */
#include "Controller/Live/XQKolApplyViewController.h"

#include <initializer_list>
#include <optional>

#include "Controller/Base/XQNavItemTool.h"
#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "api/room/ATRoomApplyFacade.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"
#include "kit/base/Text.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/AttributedString.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextInput.h"

namespace {

constexpr kit::Color kPlaceholderColor = colorFromHex(0xC7C7D7);
constexpr double kFieldLeft = 95;
constexpr double kFieldRightInset = 50;
constexpr double kFieldHeight = 30;
constexpr double kTextViewLeft = 90;
constexpr double kTextViewHeight = 135;
constexpr double kRowGap = 15;
constexpr double kLineHeight = 0.5;
constexpr double kTitleTop = 23;
constexpr double kPanelTop = 55;
constexpr double kCaptionTop = 16;

std::shared_ptr<kit::Label> captionLabel(const std::string& text)
{
    auto label = kit::Label::create();
    label->setText(text);
    label->setFont(XQTheme::fontRegular(15));
    label->setTextColor(XQTheme::black);
    return label;
}

std::shared_ptr<kit::TextField> inputField(const std::string& placeholder, kit::KeyboardType keyboard)
{
    auto field = kit::TextField::create();
    field->setFont(XQTheme::fontRegular(15));
    field->setTextColor(XQTheme::black);
    field->setKeyboardType(keyboard);
    kit::TextAttributes attributes;
    attributes.font = XQTheme::fontRegular(15);
    attributes.foregroundColor = kPlaceholderColor;
    field->setAttributedPlaceholder(kit::AttributedString(placeholder, attributes));
    return field;
}

std::shared_ptr<kit::TextView> inputTextView()
{
    auto text = kit::TextView::create();
    text->setFont(XQTheme::fontRegular(15));
    text->setTextColor(XQTheme::black);
    return text;
}

std::shared_ptr<kit::Label> placeholderLabel(const std::string& text)
{
    auto label = kit::Label::create(kit::Rect{4, 0, 185, 30});
    label->setFont(XQTheme::fontRegular(15));
    label->setTextColor(kPlaceholderColor);
    label->setText(text);
    // The label lies on top of the text view it is added to, so it must let touches through for a
    // tap on the hint to start editing.
    label->setUserInteractionEnabled(false);
    return label;
}

// A caption at (x, y) in its own size.
void placeCaption(const std::shared_ptr<kit::Label>& label, double x, double y)
{
    kit::Size size = label->intrinsicContentSize();
    label->setFrame({x, y, size.width, size.height});
}

} // namespace

std::shared_ptr<XQKolApplyViewController> XQKolApplyViewController::init()
{
    return kit::create<XQKolApplyViewController>();
}

std::shared_ptr<kit::Label> XQKolApplyViewController::experPlaceHolder()
{
    // Made on first use and then kept, because the same label is taken off and put back as the
    // text changes; a new one per call would leave the old one on screen.
    if (!experPlaceHolder_)
        experPlaceHolder_ = placeholderLabel("请输入相关历史经验");
    return experPlaceHolder_;
}

std::shared_ptr<kit::Label> XQKolApplyViewController::skillPlaceHolder()
{
    if (!skillPlaceHolder_)
        skillPlaceHolder_ = placeholderLabel("请输入擅长领域的详细描述");
    return skillPlaceHolder_;
}

void XQKolApplyViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("我要当主播");
    // The controller owns the view, the view owns the recognizer and the recognizer owns the
    // closure. A strong capture would close that circle and keep the screen alive.
    std::weak_ptr<XQKolApplyViewController> weak = kit::sharedFrom(this);
    auto tap = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->cancelInput();
    });
    // Taps still reach the inputs beneath.
    tap->cancelsTouchesInView = false;
    view()->addGestureRecognizer(tap);

    navTool_ = XQNavItemTool::makeWithTarget(weak, kit::weakAction(weak, &XQKolApplyViewController::commitTaped));
    navigationItem().setRightBarButtonItems(navTool_->registorLeftItem("提交", XQTheme::theme));

    kit::Size screen = kScreenSize();
    // Has to come before the lines below and before setupConstraints, which use the views it
    // creates without checking for null.
    buildOutlets();
    scrollView_->setFrame({0, 0, screen.width, screen.height});
    scrollView_->setBackgroundColor(XQTheme::background);
    KQUtil::change(scrollView_, kit::EdgeInsets{XQTheme::navigationBarHeight, 0, 0, 0});
    scrollView_->setContentSize({screen.width, kContentHeight});
    // With a top inset as high as the navigation bar, the resting offset is minus that height:
    // content position 0 then appears directly under the bar instead of behind it.
    scrollView_->setContentOffset({0, -XQTheme::navigationBarHeight});
    setupConstraints();
}

// Creates the views and their parent links without any position; frames come later from
// layoutForm.
void XQKolApplyViewController::buildOutlets()
{
    scrollView_ = kit::ScrollView::create();
    view()->addSubview(scrollView_);
    titleView_ = kit::Label::create();
    titleView_->setText("请如实填写以下信息");
    titleView_->setFont(XQTheme::fontRegular(13));
    titleView_->setTextColor(XQTheme::grayText);
    whiteBackView_ = kit::View::create();
    whiteBackView_->setBackgroundColor(kit::Color::whiteColor());
    scrollView_->addSubview(titleView_);
    scrollView_->addSubview(whiteBackView_);

    nameLabel_ = captionLabel("真实姓名");
    phoneLabel_ = captionLabel("手机号码");
    skillLabel_ = captionLabel("擅长领域");
    experLabel_ = captionLabel("历史经验");
    nameField_ = inputField("请输入真实姓名", kit::KeyboardType::defaultType);
    phoneNumFiled_ = inputField("请输入手机号码", kit::KeyboardType::phonePad);
    skillTextView_ = inputTextView();
    experTextView_ = inputTextView();
    nameLine_ = kit::View::create();
    phoneLine_ = kit::View::create();
    skillLine_ = kit::View::create();
    for (const auto& line : {nameLine_, phoneLine_, skillLine_})
        line->setBackgroundColor(XQTheme::line);
    // The element type is spelled out because the rows are labels, text fields, text views and
    // plain views, and a bare braced list could not deduce one common type.
    for (const std::shared_ptr<kit::View>& row : std::initializer_list<std::shared_ptr<kit::View>>{
             nameLabel_, nameField_, nameLine_, phoneLabel_, phoneNumFiled_, phoneLine_, skillLabel_, skillTextView_,
             skillLine_, experLabel_, experTextView_})
        whiteBackView_->addSubview(row);
}

void XQKolApplyViewController::setupConstraints()
{
    auto self = std::static_pointer_cast<kit::TextViewDelegate>(kit::sharedFrom(this));
    skillTextView_->setDelegate(self);
    // The tags tell the two text views apart in textViewDidChange: 0 is expertise, 1 is
    // experience. Both the tag here and the test there must change together.
    skillTextView_->setTag(0);
    skillTextView_->addSubview(skillPlaceHolder());
    experTextView_->setDelegate(self);
    experTextView_->setTag(1);
    experTextView_->addSubview(experPlaceHolder());
    layoutForm();
}

// Works downwards, with rows placed from the frames of those above, so the order of the statements
// matters: moving a line before the caption or text view it reads would use a stale frame.
void XQKolApplyViewController::layoutForm()
{
    const double width = kScreenSize().width;
    const double margin = edgeMargin_;
    placeCaption(titleView_, margin, kTitleTop);
    whiteBackView_->setFrame({0, kPanelTop, width, kPanelHeight});
    const double fieldWidth = width - kFieldLeft - kFieldRightInset;
    const double textWidth = width - kTextViewLeft - margin;
    const double lineWidth = width - margin;

    placeCaption(nameLabel_, margin, kCaptionTop);
    // Centred on its caption: a caption 21 high at 16 has its middle at 26.5, so the field of
    // height 30 starts at 11.5.
    nameField_->setFrame({kFieldLeft, nameLabel_->frame().midY() - kFieldHeight / 2, fieldWidth, kFieldHeight});
    nameLine_->setFrame({margin, nameLabel_->frame().maxY() + kRowGap, lineWidth, kLineHeight});

    placeCaption(phoneLabel_, margin, nameLine_->frame().maxY() + kRowGap);
    phoneNumFiled_->setFrame({kFieldLeft, phoneLabel_->frame().midY() - kFieldHeight / 2, fieldWidth, kFieldHeight});
    phoneLine_->setFrame({margin, phoneLabel_->frame().maxY() + kRowGap, lineWidth, kLineHeight});

    placeCaption(skillLabel_, margin, phoneLine_->frame().maxY() + kRowGap);
    skillTextView_->setFrame({kTextViewLeft, phoneLine_->frame().maxY() + 10, textWidth, kTextViewHeight});
    skillLine_->setFrame({margin, skillTextView_->frame().maxY() + kRowGap, lineWidth, kLineHeight});

    placeCaption(experLabel_, margin, skillLine_->frame().maxY() + kRowGap);
    // With captions 21 high this text view runs from 274.5 to 409.5, just inside the panel's 420.
    // Larger rows or gaps need a larger kPanelHeight too.
    experTextView_->setFrame({kTextViewLeft, skillLine_->frame().maxY() + 10, textWidth, kTextViewHeight});
}

void XQKolApplyViewController::cancelInput()
{
    kit::endEditing(*view(), true);
}

void XQKolApplyViewController::textViewDidChange(kit::TextView& textView)
{
    auto placeholder = textView.tag() == 0 ? skillPlaceHolder() : experPlaceHolder();
    // A single space already removes the hint, although firstMissingInput still counts such a text
    // as missing.
    if (!textView.text().empty()) {
        placeholder->removeFromSuperview();
        return;
    }
    auto host = textView.tag() == 0 ? skillTextView_ : experTextView_;
    // Reached when the text has been emptied; the label is added again unless it is still in
    // place.
    if (host && placeholder->superview().get() != host.get())
        host->addSubview(placeholder);
}

std::string XQKolApplyViewController::firstMissingInput() const
{
    // Pointers to the texts avoid copies and are used within this call alone. The order of the
    // entries decides which message wins: with name and phone both blank, the one for the name is
    // returned.
    const std::pair<const std::string*, const char*> inputs[] = {
        {&nameField_->text(), "请填写姓名"},
        {&phoneNumFiled_->text(), "请填写手机号码"},
        {&skillTextView_->text(), "请填写擅长领域"},
        {&experTextView_->text(), "请填写历史经验"},
    };
    for (const auto& [text, message] : inputs)
        if (kit::trimWhitespace(*text).empty())
            return message;
    return {};
}

void XQKolApplyViewController::commitTaped()
{
    kit::endEditing(*view(), true);
    // A request is still running, so a further tap must not send a second application.
    if (committing_)
        return;
    if (auto missing = firstMissingInput(); !missing.empty()) {
        kit::AlertView::makeWithTitle(std::string(), missing, {}, "确定")->show();
        return;
    }
    // Set before the request starts, so that the reset in applyAnswered comes last even if the
    // answer arrives at once.
    setCommitting(true);
    KQUtil::showHud(view());
    std::weak_ptr<XQKolApplyViewController> weak = kit::sharedFrom(this);
    // The texts go in the reverse order of the form: experience, expertise, phone, name. All four
    // are strings, so the compiler would not notice a swap.
    ATRoomApplyFacade().applyexperience(
        experTextView_->text(), skillTextView_->text(), phoneNumFiled_->text(), nameField_->text(),
        [weak](std::shared_ptr<ATRoomApplyResult> result, std::optional<kit::Error>, kit::LazyJson) {
            // A null result is passed on as answered = false; the status 0 and empty message that
            // go with it are then not read.
            if (auto self = weak.lock())
                self->applyAnswered(result != nullptr, result ? result->status : 0, result ? result->msg : "");
        });
}

void XQKolApplyViewController::applyAnswered(bool answered, int32_t status, const std::string& msg)
{
    // Done ahead of the outcome checks, so that the form can be used again after a failure or a
    // refusal as well.
    KQUtil::hideHud(view());
    setCommitting(false);
    if (!answered)
        return; // the request client told of the failure; the form stays as it was
    if (status != 200) {
        KQUtil::showText(msg, view());
        return;
    }
    std::weak_ptr<XQKolApplyViewController> weak = kit::sharedFrom(this);
    // The window is kept in a member and holds the closure, hence the weak capture. When the
    // button is pressed, the controller or its navigation controller may already be gone, and then
    // nothing is popped.
    alertWindow_ = XQAlertWindow::makeWithTitle("提交成功", std::string("我们会尽快审核并联系你"), "我知道了", [weak] {
        auto self = weak.lock();
        if (auto navigation = self ? self->navigationController() : nullptr)
            navigation->popViewControllerAnimated(true);
    });
    alertWindow_->showWindow();
}

void XQKolApplyViewController::setCommitting(bool committing)
{
    committing_ = committing;
    if (navTool_)
        navTool_->leftButton()->setEnabled(!committing);
}
