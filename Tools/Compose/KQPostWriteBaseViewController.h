#pragma once

#include <memory>
#include <vector>

#include "core/XQTagImageModel.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class Image;
class ScrollView;
class View;
} // namespace kit

// The base of the comment composer: the attached pictures and their strip of 75-point thumbnails,
// each with a delete badge, then an add tile while fewer than 6 are attached. `picArray` and
// `tagImageModelArray` stay parallel (deleting thumbnail i deletes entry i of both). The subclass
// places the strip, supplies the picker (showPhotoLibraryPicker) and adds pictures.
class KQPostWriteBaseViewController : public XQViewController {
public:
    static constexpr size_t kMaxPictures = 6;
    static constexpr double kStripHeight = 126;
    static constexpr double kSlot = 85;
    static constexpr double kThumbSide = 75;
    static constexpr int kKeepTag = 111;

    std::vector<std::shared_ptr<kit::Image>>& picArray() { return picArray_; }
    // None until the subclass makes it.
    std::shared_ptr<std::vector<std::shared_ptr<XQTagImageModel>>>& tagImageModelArray() { return tagImageModelArray_; }

    // Rebuilds the strip from picArray.
    void layoutPictures();
    // The badge's tag names the picture; a stale tag removes nothing, the strip is rebuilt anyway.
    virtual void deleteImage(kit::Button& badge);
    void pickImags();
    virtual void showPhotoLibraryPicker() {}

    std::shared_ptr<kit::ScrollView> imagesContainerScrollView();
    std::shared_ptr<kit::View> imageContentView();
    std::shared_ptr<kit::Button> addImageButton();

protected:
    KQPostWriteBaseViewController() = default;
    void viewDidLoad() override;

    std::vector<std::shared_ptr<kit::Image>> picArray_;
    std::shared_ptr<std::vector<std::shared_ptr<XQTagImageModel>>> tagImageModelArray_;

private:
    std::shared_ptr<kit::ScrollView> imagesContainerScrollView_;
    std::shared_ptr<kit::View> imageContentView_;
    std::shared_ptr<kit::Button> addImageButton_;
};
