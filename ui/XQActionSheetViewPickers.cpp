#include "ui/XQActionSheetViewPickers.h"

#include <filesystem>

namespace {

std::optional<bool>& cameraOverride()
{
    static std::optional<bool> value;
    return value;
}

} // namespace

std::shared_ptr<XQTakePhotoViewController> XQTakePhotoViewController::initWithType(int64_t type)
{
    auto camera = kit::create<XQTakePhotoViewController>();
    camera->type_ = type;
    return camera;
}

bool XQTakePhotoViewController::isCameraAvailable()
{
    if (cameraOverride())
        return *cameraOverride();
    std::error_code ec;
    return std::filesystem::exists("/dev/video0", ec);
}

void XQTakePhotoViewController::setCameraAvailableForTesting(std::optional<bool> available)
{
    cameraOverride() = available;
}
