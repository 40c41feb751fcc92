/*
 * Stands in for a camera, with frames taken from a looping video named by KIV_CAMERA_VIDEO or else
 * drawn as a synthetic scene. startRunning() begins a chain of ticks, each putting a frame in the
 * view's layer and scheduling the next, until stopRunning() breaks it. takePicture() works only
 * while running: the delegate gets the shot at once and a normalised copy later. Availability and
 * authorisation are process-wide atomics that start from the environment.
 */
#include "kit/media/CameraController.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string_view>

#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/Player.h"
#include "kit/media/SampleLibrary.h"
#include "kit/ui/View.h"

namespace kit {

namespace {

constexpr double kPreviewInterval = 1.0 / 15;

// An unset or unknown value counts as authorized.
AuthorizationStatus statusFromEnvironment(const char* name)
{
    const char* env = std::getenv(name);
    std::string_view value = env ? env : "";
    if (value == "denied")
        return AuthorizationStatus::denied;
    if (value == "restricted")
        return AuthorizationStatus::restricted;
    if (value == "notDetermined")
        return AuthorizationStatus::notDetermined;
    return AuthorizationStatus::authorized;
}

std::atomic<AuthorizationStatus>& cameraAuthorization()
{
    static std::atomic<AuthorizationStatus> status{statusFromEnvironment("KIV_CAMERA_AUTHORIZATION")};
    return status;
}

std::atomic<bool>& cameraAvailable()
{
    static std::atomic<bool> available{[] {
        const char* env = std::getenv("KIV_NO_CAMERA");
        // Unset, empty and "0" all leave the camera available.
        return !(env && *env && std::string_view(env) != "0");
    }()};
    return available;
}

} // namespace

std::shared_ptr<CameraController> CameraController::create()
{
    return std::make_shared<CameraController>();
}

CameraController::CameraController() = default;

CameraController::~CameraController()
{
    if (tickTimer_)
        RunLoop::main().cancel(tickTimer_);
}

bool CameraController::isCameraAvailable()
{
    return cameraAvailable().load();
}
void CameraController::setCameraAvailable(bool available)
{
    cameraAvailable().store(available);
}
AuthorizationStatus CameraController::authorizationStatus()
{
    return cameraAuthorization().load();
}
void CameraController::setAuthorizationStatus(AuthorizationStatus status)
{
    cameraAuthorization().store(status);
}

std::shared_ptr<View> CameraController::view()
{
    if (!view_) {
        view_ = View::create();
        view_->setBackgroundColor(Color::blackColor());
        view_->layer().setContentsGravity(ContentsGravity::resizeAspectFill);
        view_->layer().setMasksToBounds(true);
    }
    return view_;
}

void CameraController::startRunning()
{
    // A second start is ignored, which keeps a single chain of ticks. notDetermined passes, since
    // just denied and restricted are refused.
    if (running_ || !isCameraAvailable() || authorizationStatus() == AuthorizationStatus::denied ||
        authorizationStatus() == AuthorizationStatus::restricted)
        return;
    running_ = true;
    const char* video = std::getenv("KIV_CAMERA_VIDEO");
    if (video && *video) {
        video_ = Player::playerWithURL(video);
        video_->setPlaysSound(false);
        video_->setLoops(true);
        video_->play();
    }
    tick();
}

void CameraController::stopRunning()
{
    running_ = false;
    video_.reset();
    if (tickTimer_)
        RunLoop::main().cancel(tickTimer_);
    tickTimer_ = 0;
}

void CameraController::tick()
{
    // The timer that led here has fired, so its id is forgotten before the early return can leave
    // it behind.
    tickTimer_ = 0;
    if (!running_)
        return;
    // The live picture, portrait like a phone held upright, at a preview size.
    view()->layer().setContents(sceneImage(360, 480));
    // The timer holds a weak reference so that a pending tick cannot keep the controller alive.
    // The next time is counted after drawing, so slow frames lower the rate instead of piling up.
    std::weak_ptr<CameraController> weak = weak_from_this();
    tickTimer_ = RunLoop::main().schedule(Clock::now() + kPreviewInterval, [weak] {
        if (auto self = weak.lock())
            self->tick();
    });
}

void CameraController::takePicture()
{
    auto d = delegate.lock();
    if (!isCameraAvailable() || !running_) {
        if (d)
            d->cameraControllerDidFail(*this, media::mediaError(media::kMediaErrorNoDevice, "no camera is running"));
        return;
    }
    // The sensor is landscape: an upright portrait shot is stored turned left with orientation right.
    int sensorW = int(captureSize.width), sensorH = int(captureSize.height);
    // The sides are swapped: a 640 x 480 capture size draws 480 x 640 upright, and the turn by 270
    // degrees below stores it as 640 x 480.
    ImagePtr upright = sceneImage(sensorH, sensorW);
    if (flashMode_ == CameraFlashMode::on && upright) {
        ImageContext context(upright->size(), true, 1);
        context.canvas().drawImage(*upright, Point{0, 0});
        // White at 12% lifts dark tones most: black becomes 0.12, mid grey 0.5 becomes 0.56.
        context.canvas().fill(Color(1, 1, 1, 0.12));
        upright = context.takeImage();
    }
    if (!upright)
        return;
    CapturedImage shot;
    auto stored = upright->rotated(270);
    // If the turn fails, the upright picture is used with its own orientation.
    shot.fullImage = stored ? stored->withOrientation(ImageOrientation::right) : upright;
    shot.previewImage = upright->resized({double(sensorH) / 4, double(sensorW) / 4}, 1);
    if (d)
        d->cameraControllerDidFinishCapturingImage(*this, shot);
    std::weak_ptr<CameraController> weak = weak_from_this();
    // Turning the full picture upright is left to the background. The delegate is looked up again
    // on return, as it or the controller may be gone by then, and the result is dropped.
    dispatch::async([weak, shot] {
        CapturedImage normalized = shot;
        normalized.normalizedImage = shot.fullImage->upright();
        dispatch::main([weak, normalized] {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto d = self->delegate.lock())
                d->cameraControllerDidFinishNormalizingCapturedImage(*self, normalized);
        });
    });
}

ImagePtr CameraController::sceneImage(int width, int height) const
{
    ImagePtr frame = video_ ? video_->currentImage() : nullptr;
    // Also covers a video with no frame to give yet, and keeps zero sizes out of the divisions
    // below.
    if (!frame || frame->pixelWidth() <= 0 || frame->pixelHeight() <= 0 || width <= 0 || height <= 0)
        return media::syntheticCameraFrame(width, height, Clock::monotonic(), device_);
    // The larger ratio fills the target and crops the overflow evenly: a 640 x 360 frame into 360
    // x 480 scales by 1.333 to about 853 x 480, drawn from x = -247.
    double scale = std::max(double(width) / frame->pixelWidth(), double(height) / frame->pixelHeight());
    double w = frame->pixelWidth() * scale, h = frame->pixelHeight() * scale;
    ImageContext context({double(width), double(height)}, true, 1);
    context.canvas().fill(Color::blackColor());
    context.canvas().drawImage(*frame, Rect{(width - w) / 2, (height - h) / 2, w, h});
    return context.takeImage();
}

} // namespace kit
