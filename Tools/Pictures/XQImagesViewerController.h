#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Tools/Pictures/ZPKAsset.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "ui/XQViewController.h"

namespace kit {
class Label;
}
class XQZoomImageView;
class XQDoneButton;

class XQImagesViewerControllerDelegate {
public:
    virtual ~XQImagesViewerControllerDelegate() = default;
    // Album mode finished.
    virtual void finishButtonTaped() {}
    // Picture mode removed the picture at the index.
    virtual void removePhoto(int64_t index) { (void)index; }
};

// Pictures full screen, one zoomable page each, swiped sideways; never more than three page views
// exist. Album mode (assets of the picker) ticks and unticks the picture shown and finishes the
// pick; picture mode (pictures already picked) removes one after "要移除这张图片吗?".
class XQImagesViewerController : public XQViewController, public kit::ScrollViewDelegate {
public:
    static constexpr double kFinishDelay = 0.25;

    static std::shared_ptr<XQImagesViewerController> initWithImagsAssets(std::vector<std::shared_ptr<ZPKAsset>> assets,
                                                                         int64_t selectedIndex);
    static std::shared_ptr<XQImagesViewerController> initWithUIImages(std::vector<kit::ImagePtr> images,
                                                                      int64_t selectedIndex);

    std::weak_ptr<XQImagesViewerControllerDelegate> delegate;
    // Every picture counts as ticked from the start (set before the view loads).
    void setAllMode(bool allMode);
    void setSelectedIndexArray(std::vector<int64_t> indexes) { selectedIndexArray_ = std::move(indexes); }
    const std::vector<int64_t>& selectedIndexArray() const { return selectedIndexArray_; }

    int64_t selectedIndex() const { return selectedIndex_; }
    int64_t lastPage() const { return lastPage_; }
    uint32_t type() const { return type_; }
    int64_t imageCount() const;
    const std::vector<kit::ImagePtr>& uiimagesArray() const { return uiimagesArray_; }
    std::shared_ptr<kit::ScrollView> scrollView() const { return scrollView_; }
    const std::vector<std::shared_ptr<XQZoomImageView>>& imagesView() const { return imagesView_; }
    std::shared_ptr<kit::Button> selectedButton() const { return selectedButton_; }
    std::shared_ptr<XQDoneButton> doneButton() const { return doneButton_; }
    // The picture the page at `page` shows (tests).
    kit::ImagePtr pictureOnPage(int64_t page) const;

    void viewTaped();
    void selectedButtonTaped();
    void deleteImage();
    // The answer to "要移除这张图片吗?": 1 is "确定".
    void alertClickedButtonAtIndex(int64_t index);
    void finishButtonTaped();
    void refreshAllImage();
    void updateSelectedStatus(int64_t index);

    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;

protected:
    friend class kit::Creation;
    XQImagesViewerController() = default;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    kit::ImagePtr pictureAtIndex(int64_t index) const;
    void replaceIndexZoomImage(int64_t page, int64_t pictureIndex);
    // Fills the three pages around the current index and scrolls to its page.
    void fillPagesAroundCurrent();
    double pageWidth() const;

    std::vector<std::shared_ptr<ZPKAsset>> imageAssetsArray_;
    std::vector<kit::ImagePtr> uiimagesArray_;
    int64_t selectedIndex_ = 0;
    std::shared_ptr<kit::Button> selectedButton_;
    int64_t lastPage_ = 0;
    uint32_t type_ = 0;
    bool allMode_ = false;
    std::vector<int64_t> selectedIndexArray_;
    std::shared_ptr<kit::ScrollView> scrollView_;
    std::shared_ptr<XQDoneButton> doneButton_;
    std::vector<std::shared_ptr<XQZoomImageView>> imagesView_;
    std::vector<int64_t> pagePictures_;
};
