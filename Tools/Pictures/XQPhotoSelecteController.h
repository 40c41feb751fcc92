#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/users/ATUsersModel.h"
#include "kit/graphics/Image.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
}
class XQZoomImageView;

// Posted by the avatar picture flows once the picture is uploaded; the object is the picture's
// public URL (a std::string).
inline constexpr const char* kNotificationUploadHeaderSuccess = "kNotificationUploadHeaderSuccess";

// The screen that cuts a picked or shot photo to a square (avatar) or a 16:10 rectangle (goods
// cover) and uploads it: "使用照片" cuts, uploads and then, by purpose, changes the member's avatar
// (1), hands the address to the registration form (2) or submits a goods cover (3), and closes the
// picker or camera; "重选" goes back one step.
class XQPhotoSelecteController : public XQViewController {
public:
    static std::shared_ptr<XQPhotoSelecteController> initWithImage(kit::ImagePtr image);
    static std::shared_ptr<XQPhotoSelecteController> initWithImage(kit::ImagePtr image, int32_t goodsId);

    // Before the view loads: 3 also makes the window 16:10.
    void setTakePhotoType(uint32_t type);
    uint32_t takePhotoType() const { return takePhotoType_; }
    void setGoodsId(int32_t goodsId) { goodsId_ = goodsId; }
    int32_t goodsId() const { return goodsId_; }
    const kit::ImagePtr& image() const { return image_; }
    kit::Rect cropWindow() const { return {15, originY_, width_, height_}; }
    bool isUploading() const { return uploading_; }

    std::shared_ptr<XQZoomImageView> zoomImageView();
    std::shared_ptr<kit::View> hollowView();
    std::shared_ptr<kit::Button> useButton();
    std::shared_ptr<kit::Button> cancelButton();

    void useButtonTaped();
    void cancelButtonTaped();

    // The storage key: user id, JPEG byte count, a 32-digit unique id, then "w<px>h<px>.png".
    static std::string genImageFileNameWithImage(const kit::Image& image, uint64_t imageDataSize);

protected:
    friend class kit::Creation;
    explicit XQPhotoSelecteController(kit::ImagePtr image);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void uploaded(const std::string& address);
    void failed(const std::string& message);
    void closeFlow();

    kit::ImagePtr image_;
    double width_ = 0, height_ = 0, originY_ = 0;
    uint32_t takePhotoType_ = 0;
    int32_t goodsId_ = 0;
    ATUsersModel userInfo_;
    bool uploading_ = false;
    std::shared_ptr<XQZoomImageView> zoomImageView_;
    std::shared_ptr<kit::View> hollowView_;
    std::shared_ptr<kit::Button> useButton_;
    std::shared_ptr<kit::Button> cancelButton_;
};
