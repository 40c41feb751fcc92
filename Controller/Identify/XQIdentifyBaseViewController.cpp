/*
 * Supplies the shared behaviour of the identify forms. viewDidLoad works out the photo-slot size,
 * fills the navigation bar and adds a tap that closes the keyboard; the views themselves are built
 * on first use by their accessors. Leaving runs from cancel through an alert to
 * clickedButtonAtIndex, which dismisses the form and then calls the confirmCancel hook. Publishing
 * is left to derived classes, which can pass their pictures to uploadImages and receive either the
 * stored addresses or one failure message.
 */
#include "Controller/Identify/XQIdentifyBaseViewController.h"

#include <cmath>

#include "Tools/Compose/XQSequentialUploader.h"
#include "core/KQUser.h"
#include "core/KQUserManager.h"
#include "core/KQUtilText.h"
#include "kit/base/Log.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextInput.h"
#include "core/XQTheme.h"

namespace {

constexpr kit::Color kIdentifyPlaceholder = kit::Color::fromRGB255(199, 199, 205);

// Order carries meaning: a label and the sample picture at the same position belong to the same
// photo slot, so a change here needs the matching change in the sample list.
const std::vector<std::string> kIdentifyShoeLabels = {"外观", "鞋标", "鞋垫胶水", "中底走线", "鞋盒侧标", "鞋盒钢印"};
const std::vector<std::string> kIdentifyJerseyLabels = {"球衣外形", "球衣吊牌", "侧边Logo",
                                                        "球衣底标", "球衣前胸", "球衣后背"};
const std::vector<std::string> kIdentifyShoeSamples = {
    "identify_request_appearance", "identify_request_puma", "identify_request_insole", "identify_request_bottomline",
    "identify_request_side",       "identify_request_seal", "reply_add_image"};
const std::vector<std::string> kIdentifyJerseySamples = {
    "identify_shirt_appearance", "identify_shirt_drop",       "identify_shirt_sidelogo", "identify_shirt_bottom",
    "identify_shirt_front",      "identify_shirt_background", "reply_add_image"};

} // namespace

XQIdentifyBaseViewController::XQIdentifyBaseViewController() = default;

// The scroll view is itself the root view, so view() and scrollView() are the same object and
// anything added to view() scrolls.
void XQIdentifyBaseViewController::loadView()
{
    setView(scrollView());
}

void XQIdentifyBaseViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    // A quarter of the screen width less 60 points, rounded down to whole points. A 375-point
    // screen gives (375 - 60) * 0.25 = 78.75, so the width is 78 and the height 108.
    width_ = static_cast<float>(std::floor((screenWidth - 30 - 30) * 0.25));
    height_ = width_ + 30;
    navigationItem().setLeftBarButtonItems(
        {kit::BarButtonItem::fixedSpace(-3), kit::BarButtonItem::makeWithCustomView(cancelButton())});
    navigationItem().setRightBarButtonItems(
        {kit::BarButtonItem::fixedSpace(-3), kit::BarButtonItem::makeWithCustomView(publishButton())});
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    // The recognizer is held by the view, which this controller holds. A strong capture would
    // close that circle and keep the form alive after it is dismissed.
    std::weak_ptr<XQIdentifyBaseViewController> weak = std::dynamic_pointer_cast<XQIdentifyBaseViewController>(
        shared_from_this());
    auto tap = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->cancelEdit();
    });
    // Lets the touch go on to the control under the finger, so one tap both closes the keyboard
    // and presses a button or slot.
    tap->cancelsTouchesInView = false;
    view()->addGestureRecognizer(tap);
}

// Sized from the screen and not from view(), because loadView calls this while the root view does
// not exist yet.
std::shared_ptr<kit::ScrollView> XQIdentifyBaseViewController::scrollView()
{
    if (!scrollView_) {
        scrollView_ = kit::ScrollView::create(kit::Screen::mainScreen().bounds());
        scrollView_->setShowsVerticalScrollIndicator(false);
        scrollView_->setShowsHorizontalScrollIndicator(false);
    }
    return scrollView_;
}

// Built on the first call and reused afterwards. It needs shared_from_this, so it must not be
// called from a constructor, when no shared pointer owns the object yet.
std::shared_ptr<kit::Button> XQIdentifyBaseViewController::cancelButton()
{
    if (!cancelButton_) {
        cancelButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        cancelButton_->setFrame({0, 0, 40, 12});
        cancelButton_->setTitle(std::string("取消"), kit::ControlState::normal);
        cancelButton_->setTitleColor(XQTheme::blueGray, kit::ControlState::normal);
        std::weak_ptr<XQIdentifyBaseViewController> weak = std::dynamic_pointer_cast<XQIdentifyBaseViewController>(
            shared_from_this());
        cancelButton_->addTarget(
            kit::weakAction(weak, &XQIdentifyBaseViewController::cancel),
            kit::ControlEvents::touchUpInside);
    }
    return cancelButton_;
}

// The action is bound to a virtual method, so a tap runs the derived form's publish; the base
// version does nothing.
std::shared_ptr<kit::Button> XQIdentifyBaseViewController::publishButton()
{
    if (!publishButton_) {
        publishButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        publishButton_->setFrame({0, 0, 40, 12});
        publishButton_->setTitle(std::string("发布"), kit::ControlState::normal);
        publishButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
        std::weak_ptr<XQIdentifyBaseViewController> weak = std::dynamic_pointer_cast<XQIdentifyBaseViewController>(
            shared_from_this());
        publishButton_->addTarget(
            kit::weakAction(weak, &XQIdentifyBaseViewController::publish),
            kit::ControlEvents::touchUpInside);
    }
    return publishButton_;
}

// Setting this controller as delegate is what makes textViewDidChange run on typing, and that call
// is what shows or hides the placeholder added here.
std::shared_ptr<kit::TextView> XQIdentifyBaseViewController::contentTextView()
{
    if (!contentTextView_) {
        contentTextView_ = kit::TextView::create();
        contentTextView_->setFont(kit::Font::systemFont(17));
        // The top inset of 8 equals the placeholder's y, so typed text starts at the height of the
        // hint it replaces.
        contentTextView_->setTextContainerInset({8, 10, 0, 15});
        contentTextView_->setDelegate(std::weak_ptr<kit::TextViewDelegate>(
            std::dynamic_pointer_cast<XQIdentifyBaseViewController>(shared_from_this())));
        auto placeholder = placeHolderLabel();
        contentTextView_->addSubview(placeholder);
    }
    return contentTextView_;
}

std::shared_ptr<kit::Label> XQIdentifyBaseViewController::placeHolderLabel()
{
    if (!placeHolderLabel_) {
        placeHolderLabel_ = kit::Label::create();
        placeHolderLabel_->setFont(kit::Font::systemFont(17));
        placeHolderLabel_->setTextColor(kIdentifyPlaceholder);
        placeHolderLabel_->setText("输入内容");
        double width = kit::Screen::mainScreen().bounds().size.width;
        placeHolderLabel_->setFrame({15, 8, width - 30, 22});
        // Touches pass through the hint to the text view below, so tapping on the hint still
        // starts editing.
        placeHolderLabel_->setUserInteractionEnabled(false);
    }
    return placeHolderLabel_;
}

// The choice is made once: after the first read, a later setIdentifyType no longer changes the
// list, so the type must be set beforehand. identifyType() is virtual, so an override in a derived
// form decides. The returned reference points into this controller and lives no longer than it
// does.
const std::vector<std::string>& XQIdentifyBaseViewController::labelArray()
{
    if (!labelArray_)
        labelArray_ = identifyType() == 0 ? kIdentifyShoeLabels : kIdentifyJerseyLabels;
    return *labelArray_;
}

// Latches on the first read just as labelArray does. Both must be read under the same type, or
// labels and samples would come from different categories.
const std::vector<std::string>& XQIdentifyBaseViewController::defaultPhotoArray()
{
    if (!defaultPhotoArray_)
        defaultPhotoArray_ = identifyType() == 0 ? kIdentifyShoeSamples : kIdentifyJerseySamples;
    return *defaultPhotoArray_;
}

void XQIdentifyBaseViewController::cancelEdit()
{
    kit::endEditing(*view(), true);
}

// Asks before leaving. The cancel button has index 0 and "放弃" index 1, which is the value
// clickedButtonAtIndex tests for.
void XQIdentifyBaseViewController::cancel()
{
    kit::endEditing(*view(), true);
    auto alert = kit::AlertView::makeWithTitle(
        std::nullopt, std::string("放弃本次操作？"),
        std::weak_ptr<kit::AlertViewDelegate>(
            std::dynamic_pointer_cast<XQIdentifyBaseViewController>(shared_from_this())),
        std::string("取消"), {"放弃"});
    lastAlert_ = alert;
    alert->show();
}

// No delegate is given, so pressing the button does not reach clickedButtonAtIndex and cannot
// dismiss the form.
void XQIdentifyBaseViewController::showMessage(const std::string& message)
{
    auto alert = kit::AlertView::makeWithTitle(std::nullopt, message, {}, std::string("确定"));
    lastAlert_ = alert;
    alert->show();
}

void XQIdentifyBaseViewController::clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex)
{
    kit::endEditing(*view(), true);
    // Compared by address, so that closing an older alert does not drop the reference to a newer
    // one.
    if (lastAlert_.get() == &alertView)
        lastAlert_.reset();
    if (buttonIndex != 1)
        return;
    // Holds a strong reference until the method returns. Dismissing may release the last other
    // owner, and confirmCancel still has to run on a living object.
    auto self = std::dynamic_pointer_cast<XQIdentifyBaseViewController>(shared_from_this());
    // When the form sits in a navigation controller, that container is what was presented, so the
    // dismissal goes through it.
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
    confirmCancel();
}

void XQIdentifyBaseViewController::textViewDidChange(kit::TextView& textView)
{
    auto placeholder = placeHolderLabel();
    // The hint is moved when the text view that changed is not the one holding it, so a derived
    // form may use a text view of its own.
    if (placeholder->superview().get() != &textView) {
        double width = kit::Screen::mainScreen().bounds().size.width;
        placeholder->setFrame({15, 8, width - 30, 22});
        textView.addSubview(placeholder);
    }
    placeholder->setHidden(!textView.text().empty());
}

// For member "42", 51200 bytes and an image of 800 by 600 points at scale 2, the key is "4251200",
// the unique id, then "w1600h1200.png". With nobody signed in, it begins with the byte count.
std::string XQIdentifyBaseViewController::genImageFileNameWithImage(const kit::Image& image, uint64_t imageDataSize)
{
    std::string userId;
    if (auto user = KQUserManager::sharedInstance().loginUser())
        userId = user->userId;
    auto pixels = [&](double points) { return static_cast<int32_t>(points * image.scale()); };
    // Two 32-bit numbers of up to 11 characters, six fixed characters and the terminator need 29
    // bytes at most, so 64 cannot truncate.
    char tail[64];
    std::snprintf(tail, sizeof tail, "w%ih%i.png", pixels(image.size().width), pixels(image.size().height));
    return userId + std::to_string(imageDataSize) + KQUtil::genUniqueId() + tail;
}

void XQIdentifyBaseViewController::uploadImages(const std::vector<std::shared_ptr<kit::Image>>& images,
                                                const ATQiNiuModel& qiniuModel, UploadCompletion completion)
{
    // The completion runs inside this call here, so a caller must be ready for it before
    // uploadImages returns.
    if (images.empty()) {
        completion(UploadOutcome{});
        return;
    }
    // Every send uploads all pictures anew, under fresh keys.
    uploader_ = XQSequentialUploader::create();
    std::weak_ptr<XQIdentifyBaseViewController> weak = std::dynamic_pointer_cast<XQIdentifyBaseViewController>(
        shared_from_this());
    for (const auto& image : images) {
        // A null picture still takes its place in the queue, with empty data and an empty key, so
        // positions keep matching the input list.
        uploader_->addFile([image] { return image ? image->jpegData(0.5) : std::string(); },
                           [weak, image](const std::string& data) {
                               auto s = weak.lock();
                               return s && image ? s->genImageFileNameWithImage(*image, data.size()) : std::string();
                           });
    }
    // The completion holds this pass's own uploader, so the keys it reads belong to this pass even
    // if a later call has replaced uploader_.
    auto uploader = uploader_;
    std::string domain = qiniuModel.domain;
    uploader_->upload(qiniuModel.qiNiuToken, nullptr,
                      [uploader, domain, completion = std::move(completion)](
                          const std::optional<XQSequentialUploader::Failure>& failure) {
                          UploadOutcome outcome;
                          if (failure) {
                              outcome.ok = false;
                              // The service's answer, without the token.
                              kit::log::info("identify upload of picture " + std::to_string(failure->index) +
                                             " failed: status " + std::to_string(failure->info.statusCode));
                              outcome.message = "图片上传失败，请重试";
                              completion(outcome);
                              return;
                          }
                          // Keys are read back from the uploader because genImageFileNameWithImage
                          // puts a fresh unique id into its result; calling it again would name
                          // objects that were not stored.
                          for (size_t i = 0; i < uploader->count(); ++i)
                              outcome.urls.push_back(domain + "/" + uploader->keyAt(i));
                          completion(outcome);
                      });
}
