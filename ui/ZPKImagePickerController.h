#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/XQTagImageModel.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class ImageView;
class ScrollView;
} // namespace kit
class XQDoneButton;
class ZPKImagePickerController;

// A composer that takes pictures from the album picker, one model per picture, in pick order.
class XQTagImagesReceiver {
public:
    virtual ~XQTagImagesReceiver() = default;
    virtual void addTagImages(const std::vector<std::shared_ptr<XQTagImageModel>>& models) = 0;
};

// Told when the member leaves the album picker without a pick.
class ZPKImagePickerControllerDelegate {
public:
    virtual ~ZPKImagePickerControllerDelegate() = default;
    virtual void zpkImagePickerControllerDidCancel(ZPKImagePickerController& picker) { (void)picker; }
};

// The album picker in its least form: the pictures of the photo library's folders in a grid; taps
// pick up to the maximum, in order; "完成" hands the picked pictures (upright, full resolution) to the
// composer as untagged models and closes the picker. Both composer modes (publish and reply) hand
// them over the same way here; the avatar and goods-picture modes only remember what they were
// made for.
class ZPKImagePickerController : public XQViewController {
public:
    enum class Mode { publish, reply };
    static std::shared_ptr<ZPKImagePickerController> initPickerHeaderPhoto();
    static std::shared_ptr<ZPKImagePickerController> initEditGoods(int64_t goodsId);
    bool isPickerHeaderPhoto = false;
    int64_t editGoodsId = 0;
    static constexpr double kGap = 2;

    static std::shared_ptr<ZPKImagePickerController> initPickerWithPublish(std::weak_ptr<XQTagImagesReceiver> composer);
    static std::shared_ptr<ZPKImagePickerController> initPickerWithReply(std::weak_ptr<XQTagImagesReceiver> composer);

    void setMaximumImagesCount(size_t count) { maximumImagesCount_ = count; }
    size_t maximumImagesCount() const { return maximumImagesCount_; }
    void setReturnsOriginalImage(bool value) { returnsOriginalImage_ = value; }
    void setReturnsImage(bool value) { returnsImage_ = value; }
    void setOnOrder(bool value) { onOrder_ = value; }
    void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
    void setImagePickerDelegate(std::weak_ptr<ZPKImagePickerControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    Mode mode() const { return mode_; }

    // The picture files offered, in grid order.
    const std::vector<std::string>& assetPaths() const { return assetPaths_; }
    // Positions picked so far, in pick order.
    const std::vector<size_t>& pickedIndexes() const { return picked_; }
    // Picks or unpicks the picture at a grid position; a pick beyond the maximum is refused.
    void toggleAssetAtIndex(size_t index);
    void finishPicking();
    void cancel();
    // The done button; none before the picker's view loads.
    const std::shared_ptr<XQDoneButton>& doneButton() const { return doneButton_; }

protected:
    friend class kit::Creation;
    ZPKImagePickerController() = default;
    ZPKImagePickerController(Mode mode, std::weak_ptr<XQTagImagesReceiver> composer)
        : mode_(mode), composer_(std::move(composer))
    {}
    void viewDidLoad() override;

private:
    // The picture files of the library's folders, read when the picker is made.
    void loadAssetPaths();
    void buildGrid();
    void updateMarks();

    Mode mode_ = Mode::publish;
    std::weak_ptr<XQTagImagesReceiver> composer_;
    std::weak_ptr<ZPKImagePickerControllerDelegate> delegate_;
    size_t maximumImagesCount_ = 6;
    bool returnsOriginalImage_ = true;
    bool returnsImage_ = true;
    bool onOrder_ = true;
    std::vector<std::string> mediaTypes_;
    std::vector<std::string> assetPaths_;
    std::vector<size_t> picked_;
    std::shared_ptr<kit::ScrollView> grid_;
    std::vector<std::shared_ptr<kit::Button>> tiles_;
    std::shared_ptr<XQDoneButton> doneButton_;
};
