#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/XQViewController.h"

namespace kit {
class Image;
class ImageView;
} // namespace kit

// Told which picture the member deleted in the viewer.
class XQImagesViewerControllerDelegate {
public:
    virtual ~XQImagesViewerControllerDelegate() = default;
    virtual void removePhoto(int64_t index) { (void)index; }
};

// The picture viewer in its least form: one picture at a time on black, the delete button in the
// navigation bar; a delete tells the delegate the index and closes the viewer.
class XQImagesViewerController final : public XQViewController {
public:
    static std::shared_ptr<XQImagesViewerController> initWithUIImages(std::vector<std::shared_ptr<kit::Image>> images,
                                                                      int64_t selectedIndex);

    std::weak_ptr<XQImagesViewerControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQImagesViewerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    int64_t selectedIndex() const { return selectedIndex_; }
    void deleteCurrentPhoto();

protected:
    friend class kit::Creation;
    XQImagesViewerController(std::vector<std::shared_ptr<kit::Image>> images, int64_t selectedIndex)
        : images_(std::move(images)), selectedIndex_(selectedIndex)
    {}
    void viewDidLoad() override;

private:
    std::vector<std::shared_ptr<kit::Image>> images_;
    int64_t selectedIndex_ = 0;
    std::weak_ptr<XQImagesViewerControllerDelegate> delegate_;
    std::shared_ptr<kit::ImageView> imageView_;
};
