#pragma once

#include <memory>

#include "kit/graphics/Image.h"
#include "kit/media/AssetsLibrary.h"

// The camera capture view stand-in: a live picture from the stand-in camera (a moving synthetic
// scene on kit::Clock, or the video file named by KIV_CAMERA_VIDEO) drawn into its view, a shutter,
// flash modes and two devices. Each shot is reported with the full picture (as a phone sensor stores
// it: 4032 x 3024 turned, with orientation right) and a preview turned for display; a moment later,
// off the main thread, the normalised (upright) picture is reported. KIV_NO_CAMERA=1 or
// setCameraAvailable(false) stands for a device without a camera; the capture authorisation starts
// from KIV_CAMERA_AUTHORIZATION like the photo library's.
namespace kit {

class View;
class Player;
class CameraController;

enum class CameraFlashMode { off = 0, on = 1, automatic = 2 };

struct CapturedImage {
    ImagePtr fullImage;       // pixels as the sensor stores them, with their orientation
    ImagePtr previewImage;    // upright, screen-sized
    ImagePtr normalizedImage; // upright full picture; set in the second report
};

class CameraControllerDelegate {
public:
    virtual ~CameraControllerDelegate() = default;
    virtual void cameraControllerDidFinishCapturingImage(CameraController& camera, const CapturedImage& image)
    {
        (void)camera;
        (void)image;
    }
    virtual void cameraControllerDidFinishNormalizingCapturedImage(CameraController& camera, const CapturedImage& image)
    {
        (void)camera;
        (void)image;
    }
    virtual void cameraControllerDidFail(CameraController& camera, const Error& error)
    {
        (void)camera;
        (void)error;
    }
};

class CameraController final : public std::enable_shared_from_this<CameraController> {
public:
    static std::shared_ptr<CameraController> create();
    CameraController();
    ~CameraController();

    // --- Device state ---------------------------------------------------------------------------
    static bool isCameraAvailable();
    static void setCameraAvailable(bool available);
    // The platform's capture authorisation for video.
    static AuthorizationStatus authorizationStatus();
    static void setAuthorizationStatus(AuthorizationStatus status);

    // The view showing the live picture (aspect fill).
    std::shared_ptr<View> view();
    std::weak_ptr<CameraControllerDelegate> delegate;

    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }

    CameraFlashMode flashMode() const { return flashMode_; }
    void setFlashMode(CameraFlashMode mode) { flashMode_ = mode; }
    // 0 back, 1 front.
    int cameraDevice() const { return device_; }
    void setCameraDevice(int device) { device_ = device == 1 ? 1 : 0; }

    // The size of a shot's stored pixels (sensor landscape; 4032 x 3024 by default).
    Size captureSize{4032, 3024};

    // Takes a shot of the picture on show now. Without a camera or access the delegate is told it
    // failed.
    void takePicture();

    CameraController(const CameraController&) = delete;
    CameraController& operator=(const CameraController&) = delete;

private:
    void tick();
    // The picture the camera sees now, upright, `width` x `height` pixels: the video's frame
    // (aspect fill) when a video stands for the camera and has a frame, else the synthetic scene.
    ImagePtr sceneImage(int width, int height) const;
    std::shared_ptr<View> view_;
    std::shared_ptr<Player> video_; // plays the file named by KIV_CAMERA_VIDEO while running
    bool running_ = false;
    CameraFlashMode flashMode_ = CameraFlashMode::off;
    int device_ = 0;
    uint64_t tickTimer_ = 0;
};

} // namespace kit
