#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "kit/media/AssetsLibrary.h"
#include "kit/media/CameraController.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class ImageView;
} // namespace kit
class XQTakePhotoViewController;

// Where the camera screen's photos go; the screens that take them live in a higher layer, which
// installs these once (the picker does when it makes a camera, and the program at start-up).
struct XQTakePhotoRoutes {
    // Types 1-3: the crop-and-upload screen for a shot's full picture.
    std::function<std::shared_ptr<kit::ViewController>(kit::ImagePtr image, uint32_t type, int64_t goodsId)> cropScreen;
    // Type 0: hands the saved photo on to what the camera's picker serves.
    std::function<void(XQTakePhotoViewController& camera, const kit::AssetPtr& asset)> routeAsset;
};

// The camera screen. Type 0 (composing) is the root of a picker: after a shot a preview shows with
// "重拍" and "使用照片" (enabled once the normalised picture is ready); using the photo saves it to the
// camera roll and routes the saved asset. Types 1 (avatar), 2 (registration avatar) and 3 (goods
// cover, `goodsId`) sit in a plain navigation controller and push the crop screen with each shot.
class XQTakePhotoViewController : public XQViewController, public kit::CameraControllerDelegate {
public:
    static constexpr double kGuideVisibleSeconds = 5;

    static std::shared_ptr<XQTakePhotoViewController> init() { return initWithType(0); }
    static std::shared_ptr<XQTakePhotoViewController> initWithType(int64_t type);
    void setTakePhotoType(int64_t type) { type_ = type; }
    void setGoodsId(int64_t goodsId) { goodsId_ = goodsId; }
    int64_t goodsId() const { return goodsId_; }
    int64_t type() const { return type_; }
    // Lays a guide picture over the live image; it fades to nearly clear after 5 s.
    void setGuideImage(kit::ImagePtr image);

    static void setRoutes(XQTakePhotoRoutes routes);
    static const XQTakePhotoRoutes& routes();

    // Whether the device has a camera: the kit camera's answer, the one the whole program goes by.
    static bool isCameraAvailable();

    std::shared_ptr<kit::CameraController> camera();
    std::shared_ptr<kit::Button> takeButton() const { return takeButton_; }
    std::shared_ptr<kit::Button> cancelButton() const { return cancelButton_; }
    std::shared_ptr<kit::Button> splashButton() const { return splashButton_; }
    std::shared_ptr<kit::Button> overturnButton() const { return overturnButton_; }
    std::shared_ptr<kit::Button> useButton() const { return useButton_; }
    std::shared_ptr<kit::View> previewView() const { return previewView_; }
    std::shared_ptr<kit::ImageView> guideImageView() const { return guideImageView_; }
    // The message over the live picture when the camera cannot be used; none while it works.
    std::shared_ptr<kit::Label> failureLabel() const { return failureLabel_; }
    const kit::CapturedImage& capturedImage() const { return capturedImage_; }
    bool isSaving() const { return saving_; }

    void takePhoto();
    void cancel();
    void splashButtonTaped();
    void overturnButtonTaped();
    void retake();
    void usePhoto();
    void hiddenGuideImageView();

    void cameraControllerDidFinishCapturingImage(kit::CameraController& camera,
                                                 const kit::CapturedImage& image) override;
    void cameraControllerDidFinishNormalizingCapturedImage(kit::CameraController& camera,
                                                           const kit::CapturedImage& image) override;
    void cameraControllerDidFail(kit::CameraController& camera, const kit::Error& error) override;

protected:
    friend class kit::Creation;
    XQTakePhotoViewController() = default;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    kit::Rect cameraFrame() const;
    void buildPreview();
    // No camera, or no access to it: says so over the black picture.
    void showCameraFailure();

    int64_t type_ = 0;
    int64_t goodsId_ = 0;
    kit::ImagePtr guideImage_;
    std::shared_ptr<kit::CameraController> camera_;
    std::shared_ptr<kit::Button> takeButton_, cancelButton_, splashButton_, overturnButton_, useButton_;
    std::shared_ptr<kit::View> previewView_;
    std::shared_ptr<kit::ImageView> previewImageView_;
    std::shared_ptr<kit::ImageView> guideImageView_;
    std::shared_ptr<kit::Label> failureLabel_;
    kit::CapturedImage capturedImage_;
    uint64_t shot_ = 0; // counts shots, so that a late normalising report of an earlier one is ignored
    bool saving_ = false;
};
