#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ui/XQViewController.h"

// The camera screen as far as the action sheet opens it: it remembers the mode it was made in and
// shows a blank screen; the camera folder's screen replaces it. The album picker
// (Controller/Picker) is reached through the screen router as "ZPKImagePickerController".

// The camera screen: type 1 takes an avatar, type 3 a goods picture for `goodsId`.
class XQTakePhotoViewController : public XQViewController {
public:
    static std::shared_ptr<XQTakePhotoViewController> initWithType(int64_t type);
    void setGoodsId(int64_t goodsId) { goodsId_ = goodsId; }
    int64_t goodsId() const { return goodsId_; }
    int64_t type() const { return type_; }

    // Whether the device has a camera: a video capture device is present (tests decide).
    static bool isCameraAvailable();
    static void setCameraAvailableForTesting(std::optional<bool> available);

protected:
    friend class kit::Creation;

private:
    int64_t type_ = 0;
    int64_t goodsId_ = 0;
};
