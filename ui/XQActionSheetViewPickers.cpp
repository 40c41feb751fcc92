/*
 * Runs a full-screen camera and hands the resulting picture on. A shot comes back through the
 * camera delegate methods and then takes one of two paths: types 1 to 3 push a screen made by the
 * cropScreen route, while the rest open a preview inside this controller. From the preview, retake
 * drops the shot, and usePhoto saves it to the album, looks the saved asset up and passes it to
 * the routeAsset route. The routes are shared by all instances of the controller, and a route may
 * be unset.
 */
#include "ui/XQActionSheetViewPickers.h"

#include "core/KQUtilHud.h"
#include "core/XQTheme.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Log.h"
#include "kit/base/WeakAction.h"
#include "kit/media/CameraController.h"
#include "kit/graphics/Font.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"

namespace {

// Created on the first call and kept for the life of the process, so routes set once serve camera
// screens made later.
XQTakePhotoRoutes& cameraRoutes()
{
    static XQTakePhotoRoutes routes;
    return routes;
}

// Side of the square buttons along the top edge. On a 320 wide screen they start at x 0, 125 and
// 250.
constexpr double kCameraCornerButton = 70;
// Seconds between the album's write callback and the asset lookup in usePhoto; the HUD stays up
// for that time.
constexpr double kCameraSaveSettle = 0.5;

// Pass null for `selected` when the button has one look; the toggles pass a second image that
// follows their selected state.
std::shared_ptr<kit::Button> cameraButton(const char* image, const char* selected)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setImage(kit::Image::named(image), kit::ControlState::normal);
    if (selected)
        button->setImage(kit::Image::named(selected), kit::ControlState::selected);
    return button;
}

// A library over the current home's photo folder, made for each save (the home can change).
std::shared_ptr<kit::AssetsLibrary> cameraLibrary()
{
    return kit::AssetsLibrary::create();
}

} // namespace

// The type is set before the controller is returned, so it is in place when the first shot arrives
// and picks the path.
std::shared_ptr<XQTakePhotoViewController> XQTakePhotoViewController::initWithType(int64_t type)
{
    auto camera = kit::create<XQTakePhotoViewController>();
    camera->type_ = type;
    return camera;
}

// Replaces the whole set, so a route left empty here also clears the earlier one. Routes are read
// at the moment of use, which means screens already open follow the change.
void XQTakePhotoViewController::setRoutes(XQTakePhotoRoutes routes)
{
    cameraRoutes() = std::move(routes);
}

const XQTakePhotoRoutes& XQTakePhotoViewController::routes()
{
    return cameraRoutes();
}

bool XQTakePhotoViewController::isCameraAvailable()
{
    return kit::CameraController::isCameraAvailable();
}

// Makes the camera on first use and registers this controller as its delegate. It needs the
// controller to be owned by a shared_ptr already, so it must not be called from a constructor.
std::shared_ptr<kit::CameraController> XQTakePhotoViewController::camera()
{
    if (!camera_) {
        camera_ = kit::CameraController::create();
        camera_->delegate = std::static_pointer_cast<kit::CameraControllerDelegate>(kit::sharedFrom(this));
    }
    return camera_;
}

// The live picture spans the screen's width and is centred vertically. For a 320 by 568 screen the
// height is 320 * 290 / 310, about 299.4, and y is about 134.3. The guide image and the preview
// use the same frame, so they line up with what the camera showed.
kit::Rect XQTakePhotoViewController::cameraFrame() const
{
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    double w = screen.width;
    double h = w * (w - 30) / (w - 10);
    return {0, (screen.height - h) / 2, w, h};
}

void XQTakePhotoViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(XQTheme::black);
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    auto live = camera()->view();
    live->setFrame(cameraFrame());
    root->addSubview(live);
    // The buttons are held by this controller, so their actions hold it weakly; a strong capture
    // would form a cycle and keep the screen alive.
    std::weak_ptr<XQTakePhotoViewController> weak = kit::sharedFrom(this);
    auto wire = [weak](const std::shared_ptr<kit::Button>& button, void (XQTakePhotoViewController::*action)()) {
        button->addTarget(
            [weak, action] {
                if (auto self = weak.lock())
                    ((*self).*action)();
            },
            kit::ControlEvents::touchUpInside);
    };
    takeButton_ = cameraButton("trends_camera_take", nullptr);
    takeButton_->setFrame({(screen.width - 200) / 2, screen.height - 100, 200, 100});
    wire(takeButton_, &XQTakePhotoViewController::takePhoto);
    cancelButton_ = cameraButton("trends_camera_close", nullptr);
    cancelButton_->setFrame({0, 0, kCameraCornerButton, kCameraCornerButton});
    wire(cancelButton_, &XQTakePhotoViewController::cancel);
    splashButton_ = cameraButton("trends_splash_off", "trends_splash_on");
    splashButton_->setFrame({(screen.width - kCameraCornerButton) / 2, 0, kCameraCornerButton, kCameraCornerButton});
    wire(splashButton_, &XQTakePhotoViewController::splashButtonTaped);
    overturnButton_ = cameraButton("trends_camera_change_off", "trends_camera_change");
    overturnButton_->setFrame({screen.width - kCameraCornerButton, 0, kCameraCornerButton, kCameraCornerButton});
    wire(overturnButton_, &XQTakePhotoViewController::overturnButtonTaped);
    for (const auto& button : {takeButton_, cancelButton_, splashButton_, overturnButton_})
        root->addSubview(button);
    // An image given before the view existed was just stored by setGuideImage; calling it again
    // now puts it on screen and starts its timer.
    if (guideImage_)
        setGuideImage(guideImage_);
}

// Runs at each appearance, so the bar is hidden again after coming back from a pushed crop screen.
void XQTakePhotoViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent, true);
}

void XQTakePhotoViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    camera()->startRunning();
    // A start that did not take effect is caught here by asking for the state, without waiting for
    // the delegate's failure call.
    if (!camera()->isRunning())
        showCameraFailure();
}

void XQTakePhotoViewController::showCameraFailure()
{
    // The delegate can report a failure before the view is loaded, when there is nothing to put
    // the label on.
    if (!isViewLoaded())
        return;
    if (!failureLabel_) {
        failureLabel_ = kit::Label::create();
        failureLabel_->setTextColor(kit::Color::whiteColor());
        failureLabel_->setFont(kit::Font::systemFont(15));
        failureLabel_->setTextAlignment(kit::TextAlignment::center);
        failureLabel_->setNumberOfLines(0);
        failureLabel_->setUserInteractionEnabled(false);
        // Placed directly above the live picture, so the buttons added after it stay on top of the
        // message.
        view()->insertSubviewAboveSubview(failureLabel_, camera()->view());
    }
    kit::Rect frame = cameraFrame();
    // Tells a device without a camera apart from one whose camera could not be used, where the
    // text points to the settings.
    failureLabel_->setText(kit::CameraController::isCameraAvailable() ? "无法使用相机，请在设置中允许访问相机"
                                                                      : "此设备没有可用的相机");
    // 60 high and starting 30 above the middle of the live picture, so the text is centred on it
    // with 20 of margin at each side.
    failureLabel_->setFrame({20, frame.origin.y + frame.size.height / 2 - 30, frame.size.width - 40, 60});
    failureLabel_->setHidden(false);
}

void XQTakePhotoViewController::cameraControllerDidFail(kit::CameraController&, const kit::Error& error)
{
    kit::log::info("camera error: " + error.localizedDescription());
    showCameraFailure();
}

// Can be called before or after the view loads. The image view is made once and reused, and each
// call that shows an image schedules its own fade after kGuideVisibleSeconds.
void XQTakePhotoViewController::setGuideImage(kit::ImagePtr image)
{
    guideImage_ = std::move(image);
    if (!isViewLoaded() || !guideImage_)
        return;
    if (!guideImageView_) {
        guideImageView_ = kit::ImageView::create(cameraFrame());
        guideImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
        guideImageView_->setClipsToBounds(true);
        guideImageView_->setUserInteractionEnabled(false);
        view()->insertSubviewAboveSubview(guideImageView_, camera()->view());
    }
    guideImageView_->setImage(guideImage_);
    // The fade leaves the reused view at 0.01, so a later guide would be nearly invisible without
    // this reset.
    guideImageView_->setAlpha(1);
    std::weak_ptr<XQTakePhotoViewController> weak = kit::sharedFrom(this);
    kit::dispatch::after(kGuideVisibleSeconds, kit::weakAction(weak, &XQTakePhotoViewController::hiddenGuideImageView));
}

// Fades the guide out but leaves it in the view tree, ready for setGuideImage to show again.
void XQTakePhotoViewController::hiddenGuideImageView()
{
    auto guide = guideImageView_;
    if (!guide)
        return;
    kit::ViewAnimation::animateWithDuration(0.25, [guide] { guide->setAlpha(0.01); });
}

// Returns without a picture; the shot arrives in cameraControllerDidFinishCapturingImage.
void XQTakePhotoViewController::takePhoto()
{
    camera()->takePicture();
}

// Inside a navigation controller the whole container is dismissed, including this screen;
// otherwise the screen dismisses itself.
void XQTakePhotoViewController::cancel()
{
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}

void XQTakePhotoViewController::splashButtonTaped()
{
    // The toggle comes first because the flash mode is read from the button's new state.
    splashButton_->setSelected(!splashButton_->isSelected());
    camera()->setFlashMode(splashButton_->isSelected() ? kit::CameraFlashMode::on : kit::CameraFlashMode::off);
}

void XQTakePhotoViewController::overturnButtonTaped()
{
    overturnButton_->setSelected(!overturnButton_->isSelected());
    camera()->setCameraDevice(overturnButton_->isSelected() ? 0 : 1);
}

// Builds the preview once; retake merely detaches it, and the next shot attaches the same views
// again. It must run before useButton_ is touched in the capture callback.
void XQTakePhotoViewController::buildPreview()
{
    if (previewView_)
        return;
    kit::Rect bounds = kit::Screen::mainScreen().bounds();
    previewView_ = kit::View::create(bounds);
    previewView_->setBackgroundColor(kit::Color::blackColor());
    previewImageView_ = kit::ImageView::create(cameraFrame());
    previewImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    previewImageView_->setClipsToBounds(true);
    previewView_->addSubview(previewImageView_);
    auto bar = kit::View::create({0, bounds.size.height - 100, bounds.size.width, 100});
    previewView_->addSubview(bar);
    std::weak_ptr<XQTakePhotoViewController> weak = kit::sharedFrom(this);
    auto retakeButton = kit::Button::buttonWithType(kit::Button::Type::custom);
    retakeButton->setTitle("重拍", kit::ControlState::normal);
    retakeButton->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
    retakeButton->setFrame({0, 0, 100, 100});
    retakeButton->addTarget(
        kit::weakAction(weak, &XQTakePhotoViewController::retake),
        kit::ControlEvents::touchUpInside);
    bar->addSubview(retakeButton);
    useButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    useButton_->setTitle("使用照片", kit::ControlState::normal);
    useButton_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
    useButton_->setTitleColor(XQTheme::grayText, kit::ControlState::disabled);
    useButton_->setFrame({bounds.size.width - 100, 0, 100, 100});
    useButton_->setEnabled(false);
    useButton_->addTarget(
        kit::weakAction(weak, &XQTakePhotoViewController::usePhoto),
        kit::ControlEvents::touchUpInside);
    bar->addSubview(useButton_);
}

void XQTakePhotoViewController::cameraControllerDidFinishCapturingImage(kit::CameraController&,
                                                                        const kit::CapturedImage& image)
{
    ++shot_;
    // These types leave before the preview is built, so previewView_ and useButton_ stay null for
    // them. The range test also keeps the cast to uint32_t from changing the value.
    if (type_ >= 1 && type_ <= 3) {
        const auto& crop = routes().cropScreen;
        auto navigation = navigationController();
        if (!crop || !navigation)
            return;
        // The goods id goes along for type 3 alone, the others pass 0. A route that returns null
        // pushes nothing.
        if (auto screen = crop(image.fullImage, uint32_t(type_), type_ == 3 ? goodsId_ : 0))
            navigation->pushViewController(screen, true);
        return;
    }
    buildPreview();
    // The preview may be reused from an earlier shot, so the button is locked again until this
    // shot's normalized image is reported.
    useButton_->setEnabled(false);
    view()->addSubview(previewView_);
    previewImageView_->setImage(image.previewImage);
    capturedImage_ = image;
    // A white flash over the picture: 0.15 s in, a 0.05 s pause, 0.15 s out, about 0.35 s in all,
    // after which the view is removed so that flashes do not pile up on the reused image view.
    auto flash = kit::View::create(previewImageView_->bounds());
    flash->setBackgroundColor(kit::Color::whiteColor().withAlpha(0.9));
    flash->setAlpha(0);
    previewImageView_->addSubview(flash);
    kit::ViewAnimation::animateWithDuration(
        0.15, 0, kit::ViewAnimationOptions::curveEaseIn, [flash] { flash->setAlpha(1); },
        [weakFlash = std::weak_ptr<kit::View>(flash)](bool) {
            auto shown = weakFlash.lock();
            if (!shown)
                return;
            kit::ViewAnimation::animateWithDuration(
                0.15, 0.05, kit::ViewAnimationOptions::curveEaseOut, [shown] { shown->setAlpha(0); },
                [weakFlash](bool) {
                    if (auto view = weakFlash.lock())
                        view->removeFromSuperview();
                });
        });
}

void XQTakePhotoViewController::cameraControllerDidFinishNormalizingCapturedImage(kit::CameraController&,
                                                                                  const kit::CapturedImage& image)
{
    // Only the shot on show: a retake in between leaves the new preview disabled until its own report.
    if (type_ != 0 || !useButton_ || !previewView_ || !previewView_->superview())
        return;
    // Shots are told apart by comparing the fullImage handles. If A is retaken and B is on show, a
    // late report for A does not match and leaves the button disabled.
    if (capturedImage_.fullImage != image.fullImage)
        return;
    capturedImage_.normalizedImage = image.normalizedImage;
    kit::log::debug("Photos are ready");
    useButton_->setEnabled(true);
}

void XQTakePhotoViewController::retake()
{
    if (previewView_)
        previewView_->removeFromSuperview();
    if (useButton_)
        useButton_->setEnabled(false);
    // Dropping the shot makes usePhoto refuse and stops a late report from matching it.
    capturedImage_ = {};
}

void XQTakePhotoViewController::usePhoto()
{
    // saving_ stays set from here until the write fails or the lookup ends, so a second tap cannot
    // save the photo twice.
    if (saving_ || !capturedImage_.fullImage || !useButton_ || !useButton_->isEnabled())
        return;
    saving_ = true;
    KQUtil::showHud(view());
    std::weak_ptr<XQTakePhotoViewController> weak = kit::sharedFrom(this);
    auto library = cameraLibrary();
    // The callback and the delayed block both hold `library`, since the local variable is gone by
    // the time assetForURL is called on it. The controller is held weakly and may be closed
    // meanwhile; the photo is then saved but not routed.
    library->writeImageToSavedPhotosAlbum(
        capturedImage_.fullImage, capturedImage_.fullImage->orientation(),
        [weak, library](const std::string& url, const std::optional<kit::Error>& error) {
            kit::dispatch::after(kCameraSaveSettle, [weak, library, url, error] {
                auto self = weak.lock();
                if (!self)
                    return;
                KQUtil::hideHud(self->view());
                // An empty address counts as a failure even without an error, because the lookup
                // needs it. The flag is released so the user can try again.
                if (error || url.empty()) {
                    self->saving_ = false;
                    kit::log::error("save photo error:" + (error ? error->description : std::string("no address")));
                    return;
                }
                library->assetForURL(
                    url,
                    [weak](const kit::AssetPtr& asset) {
                        auto screen = weak.lock();
                        if (!screen)
                            return;
                        // Released before the route runs, so the screen can save again whatever
                        // the route does, and also when no asset was found.
                        screen->saving_ = false;
                        if (!asset) {
                            kit::log::error("save photo error: the saved photo was not found");
                            return;
                        }
                        if (const auto& route = routes().routeAsset)
                            route(*screen, asset);
                    },
                    [weak](const kit::Error& failure) {
                        if (auto screen = weak.lock())
                            screen->saving_ = false;
                        kit::log::error("save photo error:" + failure.description);
                    });
            });
        });
}
