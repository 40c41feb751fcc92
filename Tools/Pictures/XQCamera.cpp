/*
 * Keeps one camera controller for the application, created when its view is first asked for;
 * before that, and after a reset, starting does nothing. A separate helper scales pictures.
 */
#include "Tools/Pictures/XQCamera.h"

#include "kit/base/Log.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/CameraController.h"
#include "kit/ui/Screen.h"

XQCamera& XQCamera::sharedInstance()
{
    static XQCamera camera;
    return camera;
}

std::shared_ptr<kit::View> XQCamera::camerView()
{
    if (!camera_)
        camera_ = kit::CameraController::create();
    return camera_->view();
}

void XQCamera::startRunning()
{
    if (camera_)
        camera_->startRunning();
}

void XQCamera::resetCamera()
{
    camera_.reset();
}

kit::ImagePtr makeThumbnailOfSize(const kit::Image& image, kit::Size size)
{
    kit::ImagePtr result;
    if (size.width > 0 && size.height > 0) {
        kit::ImageContext context(size, false, kit::Screen::mainScreen().scale());
        // The picture is stretched to the whole rectangle without keeping its proportions: 400x200
        // drawn into 100x100 is squeezed to half its relative width.
        context.canvas().drawImage(image, {0, 0, size.width, size.height});
        result = context.takeImage();
    }
    if (!result)
        kit::log::warning("could not scale image");
    return result;
}
