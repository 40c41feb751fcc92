#pragma once

#include <memory>

#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"

namespace kit {
class CameraController;
class View;
} // namespace kit

// The one holder of a camera capture view: made on first use, dropped by resetCamera (the album
// grid drops it when its screen loads).
class XQCamera final {
public:
    static XQCamera& sharedInstance();

    // Makes the camera on first use and returns its view.
    std::shared_ptr<kit::View> camerView();
    bool isLoad() const { return camera_ != nullptr; }
    void startRunning();
    void resetCamera();
    const std::shared_ptr<kit::CameraController>& camera() const { return camera_; }

private:
    std::shared_ptr<kit::CameraController> camera_;
};

// The picture drawn into `size` points at the main screen's scale; null (logged "could not scale
// image") when it cannot be drawn.
kit::ImagePtr makeThumbnailOfSize(const kit::Image& image, kit::Size size);
