/*
 * Lets a person frame one picture inside a fixed window, then cuts it, uploads it to Qiniu and
 * passes the resulting address on by purpose. The zoom view and the mask are both built from
 * cropWindow(), so the hole lies exactly over the zoom view. A tap on the use button starts a
 * chain of asynchronous steps: token, upload, then uploaded(), which branches on takePhotoType_.
 * uploading_ is raised at the start of the chain and has to be lowered wherever it ends with the
 * screen still alive, or the button would ignore further taps.
 */
#include "Tools/Pictures/XQPhotoSelecteController.h"

#include "View/Editor/XQHollowView.h"
#include "View/Editor/XQZoomImageView.h"
#include "api/client/ATClientQiNiuTokenFacade.h"
#include "api/goods/ATGoodsAddCoverFacade.h"
#include "api/users/ATUsersSetFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "kit/base/Log.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/WeakAction.h"
#include "kit/net/UploadManager.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

namespace {

constexpr double kCropButtonSide = 100;

// Toasts of the goods cover flow go on the key window because closeFlow() dismisses this screen:
// one placed on view() would go away with it. Gives null when there is no key window.
std::shared_ptr<kit::View> cropToastView()
{
    if (auto window = kit::Window::keyWindow())
        return window;
    return nullptr;
}

} // namespace

std::shared_ptr<XQPhotoSelecteController> XQPhotoSelecteController::initWithImage(kit::ImagePtr image)
{
    return kit::create<XQPhotoSelecteController>(std::move(image));
}

std::shared_ptr<XQPhotoSelecteController> XQPhotoSelecteController::initWithImage(kit::ImagePtr image, int32_t goodsId)
{
    // The id is set after construction; only the type 3 branch of uploaded() reads it.
    auto screen = initWithImage(std::move(image));
    screen->goodsId_ = goodsId;
    return screen;
}

// The orientation is corrected once here, so viewDidLoad shows, and the cut starts from, the same
// upright picture. The window starts as a centred square with 15 points on either side: on a 375 x
// 667 screen it is 345 x 345 with its top at (667 - 345) / 2 = 161.
XQPhotoSelecteController::XQPhotoSelecteController(kit::ImagePtr image) : image_(KQUtil::fixOrientation(image))
{
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    width_ = screen.width - 30;
    height_ = width_;
    originY_ = (screen.height - height_) / 2;
    setNavgationBarStyle(XQBarStyle::dark);
}

// Has to run before zoomImageView() or hollowView() is first called, since each reads cropWindow()
// once, when it is made, and would keep the square. For type 3 on a 375 x 667 screen the height
// becomes 345 * 0.625 = 215.625 and the top moves to 225.6875, which keeps the window centred.
void XQPhotoSelecteController::setTakePhotoType(uint32_t type)
{
    takePhotoType_ = type;
    if (type == 3) {
        height_ = width_ * 0.625;
        originY_ = (kit::Screen::mainScreen().bounds().size.height - height_) / 2;
    }
}

std::shared_ptr<XQZoomImageView> XQPhotoSelecteController::zoomImageView()
{
    if (!zoomImageView_) {
        zoomImageView_ = XQZoomImageView::create(cropWindow());
        zoomImageView_->normalScale = true;
    }
    return zoomImageView_;
}

std::shared_ptr<kit::View> XQPhotoSelecteController::hollowView()
{
    if (!hollowView_) {
        // Covers the whole root view, unlike the zoom view, which takes only the window; the
        // second rectangle is the part left open.
        hollowView_ = XQHollowView::initWithFrame(view()->bounds(), cropWindow());
        hollowView_->setAlpha(0.9);
    }
    return hollowView_;
}

std::shared_ptr<kit::Button> XQPhotoSelecteController::useButton()
{
    if (!useButton_) {
        useButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        useButton_->setTitle("使用照片", kit::ControlState::normal);
        useButton_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
        // The button belongs to this screen, so its action holds the screen weakly; a strong
        // pointer would form a cycle and neither would be freed.
        std::weak_ptr<XQPhotoSelecteController> weak = kit::sharedFrom(this);
        useButton_->addTarget(
            kit::weakAction(weak, &XQPhotoSelecteController::useButtonTaped),
            kit::ControlEvents::touchUpInside);
    }
    return useButton_;
}

std::shared_ptr<kit::Button> XQPhotoSelecteController::cancelButton()
{
    if (!cancelButton_) {
        cancelButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        cancelButton_->setTitle("重选", kit::ControlState::normal);
        cancelButton_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
        std::weak_ptr<XQPhotoSelecteController> weak = kit::sharedFrom(this);
        cancelButton_->addTarget(
            kit::weakAction(weak, &XQPhotoSelecteController::cancelButtonTaped),
            kit::ControlEvents::touchUpInside);
    }
    return cancelButton_;
}

void XQPhotoSelecteController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(kit::Color::blackColor());
    root->setClipsToBounds(true);
    auto zoom = zoomImageView();
    zoom->setImage(image_);
    // With clipping off, the parts of the picture outside the window stay visible, dimmed by the
    // mask, while the person drags. The root view clips instead.
    zoom->scrollView()->setClipsToBounds(false);
    zoom->scrollView()->setContentOffset({0, 0});
    root->addSubview(zoom);
    // The order of adding matters: the mask lies over the picture, and the two buttons come after
    // it so that they are drawn on top of it.
    root->addSubview(hollowView());
    kit::Rect bounds = root->bounds();
    useButton()->setFrame(
        {bounds.size.width - kCropButtonSide, bounds.size.height - kCropButtonSide, kCropButtonSide, kCropButtonSide});
    // The member can be used directly because the useButton() call just before has created it; the
    // cancel button below relies on the same order.
    root->addSubview(useButton_);
    cancelButton()->setFrame({0, bounds.size.height - kCropButtonSide, kCropButtonSide, kCropButtonSide});
    root->addSubview(cancelButton_);
}

void XQPhotoSelecteController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent);
}

void XQPhotoSelecteController::cancelButtonTaped()
{
    XQAnalytics::recordEvent("selectPhoto", {{"version_1", "cancel"}});
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

std::string XQPhotoSelecteController::genImageFileNameWithImage(const kit::Image& image, uint64_t imageDataSize)
{
    return KQUtil::replyImageFileNameWithImage(image, imageDataSize);
}

void XQPhotoSelecteController::useButtonTaped()
{
    // One attempt at a time: a second tap while one runs is ignored.
    if (uploading_)
        return;
    kit::ImagePtr cut = zoomImageView()->cropImage();
    // Leaves before the flag and the HUD are set, so a failed cut changes nothing and the next tap
    // can try again.
    if (!cut)
        return;
    uploading_ = true;
    KQUtil::showHud(view());
    // Callbacks hold the screen weakly, so leaving it during a request lets it be freed, and a
    // late answer stops at the lock check. The facade is captured strongly to keep it alive as
    // long as its callback.
    std::weak_ptr<XQPhotoSelecteController> weak = kit::sharedFrom(this);
    auto facade = std::make_shared<ATClientQiNiuTokenFacade>();
    facade->qiNiuTokenCompletion([weak, facade, cut](std::shared_ptr<ATClientQiNiuTokenResult> result,
                                                     std::optional<kit::Error> error,
                                                     std::shared_ptr<const kit::Json>) {
        auto self = weak.lock();
        if (!self)
            return;
        // Hidden before the answer is looked at, so neither outcome leaves the HUD up; the upload
        // step shows it again for itself.
        KQUtil::hideHud(self->view());
        if (error || !result || result->status != 200) {
            // A refusal shows the server's own message, while a missing result shows the network
            // text.
            self->failed(result ? result->msg : std::string("网络不给力，请稍后重试"));
            return;
        }
        // The picture is encoded before the key is made, because the key contains the byte count
        // of exactly this data.
        std::string data = cut->jpegData(0.5);
        std::string key = genImageFileNameWithImage(*cut, data.size());
        // The slash is added here, so the domain is expected to come without one at its end.
        std::string address = result->data.domain + "/" + key;
        KQUtil::showHud(self->view());
        kit::net::UploadManager::shared().putData(data, key, result->data.qiNiuToken,
                                                  [weak, address](const kit::net::UploadResponseInfo& info,
                                                                  const std::string&, const std::optional<kit::Json>&) {
                                                      // The status only: neither the address nor the answer goes to the log.
                                                      kit::log::debug("info:" + std::to_string(info.statusCode));
                                                      // Locked anew, since the screen may have gone
                                                      // between the token answer and the end of the
                                                      // upload.
                                                      auto screen = weak.lock();
                                                      if (!screen)
                                                          return;
                                                      KQUtil::hideHud(screen->view());
                                                      if (!info.isOK()) {
                                                          screen->failed("上传失败，请重新上传");
                                                          return;
                                                      }
                                                      // uploading_ stays raised here: the attempt ends
                                                      // only when the step chosen in uploaded() does.
                                                      screen->uploaded(address);
                                                  });
    });
}

// Ends an attempt but keeps the screen open for another. An empty message lowers the flag without
// a toast.
void XQPhotoSelecteController::failed(const std::string& message)
{
    uploading_ = false;
    if (!message.empty())
        KQUtil::showText(message, view());
}

// Dismisses through the navigation controller, which closes the whole flow, whereas the cancel
// button only pops one step.
void XQPhotoSelecteController::closeFlow()
{
    uploading_ = false;
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}

void XQPhotoSelecteController::uploaded(const std::string& address)
{
    std::weak_ptr<XQPhotoSelecteController> weak = kit::sharedFrom(this);
    switch (takePhotoType_) {
    case 1: {
        // A copy of the stored member record is kept in userInfo_ until the answer arrives, then
        // saved back with the new icon. Saving waits for status 200, so a refused picture does not
        // reach the local record.
        userInfo_ = KQUserManager::sharedInstance().getUserInfo();
        auto facade = std::make_shared<ATUsersSetFacade>();
        facade->setsex(userInfo_.sex, std::string(), std::nullopt, address,
                       [weak, facade, address](std::shared_ptr<ATUsersSetResult> result,
                                               std::optional<kit::Error> error, std::shared_ptr<const kit::Json>) {
                           auto self = weak.lock();
                           if (!self)
                               return;
                           if (error || !result || result->status != 200) {
                               self->failed(result ? result->msg : std::string());
                               return;
                           }
                           self->userInfo_.icon = address;
                           KQUserManager::sharedInstance().saveUserInfoForModel(self->userInfo_);
                           self->closeFlow();
                       });
        break;
    }
    case 2:
        // Type 2 makes no request of its own: whoever observes the notification receives the
        // address, and the flow closes at once.
        kit::NotificationCenter::defaultCenter().post(kNotificationUploadHeaderSuccess,
                                                      std::make_shared<std::string>(address));
        closeFlow();
        break;
    case 3: {
        auto facade = std::make_shared<ATGoodsAddCoverFacade>();
        facade->addCovergoodsId(goodsId_, address,
                                [weak, facade](std::shared_ptr<ATGoodsAddCoverResult> result,
                                               std::optional<kit::Error> error, std::shared_ptr<const kit::Json>) {
                                    auto self = weak.lock();
                                    if (!self)
                                        return;
                                    if (error || !result || result->status != 200) {
                                        self->uploading_ = false;
                                        KQUtil::showText("编辑失败，请重新上传", cropToastView());
                                        return;
                                    }
                                    KQUtil::showText("编辑成功，等待审核", cropToastView());
                                    self->closeFlow();
                                });
        break;
    }
    // Other types, including the initial 0, have no follow-up step; the screen stays open and the
    // button works again.
    default: uploading_ = false; break;
    }
}
