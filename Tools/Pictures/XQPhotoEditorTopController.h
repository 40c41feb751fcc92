#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tools/Pictures/XQPhotoEditorBaseController.h"
#include "Tools/Pictures/ZPKAsset.h"
#include "View/Editor/XQWobbleImageView.h"

namespace kit {
class AlertView;
class Button;
class ScrollView;
class View;
} // namespace kit
class ZPKImagePickerController;
namespace kit {
class ViewController;
} // namespace kit

// What the top bar asks of the editor it sits in.
class XQPhotoEditorTopControllerDelegate {
public:
    virtual ~XQPhotoEditorTopControllerDelegate() = default;
    virtual void updateSelectedImageView(int64_t index) { (void)index; }
    virtual void updateEffectScrollView() {}
    virtual void nextButtonTaped() {}
    // The pictures in order, and the one shown.
    virtual std::vector<XQAsset>& imageArray() = 0;
    virtual int64_t currentIndex() const = 0;
    virtual void setCurrentIndex(int64_t index) = 0;
    // Reordering and deleting in reorder mode, every list of the editor in step.
    virtual void exchangeAllImageAtIndex(int64_t first, int64_t second) = 0;
    virtual void removeAllImageAtIndex(int64_t index) = 0;
    virtual void removePhotosFromContentView() = 0;
    // The picker whose stack holds the editor, if any (its maximum bounds the add button).
    virtual std::shared_ptr<ZPKImagePickerController> picker() const = 0;
    // While a sheet of the bar is presented over the editor.
    virtual void setIsInnerPresent(bool present) = 0;
    // The editor's screen: the bar's sheets are presented over it, and close dismisses it.
    virtual std::shared_ptr<kit::ViewController> editorScreen() = 0;
};

// The editor's top bar: close, the row of thumbnails with a red frame on the current picture, the
// add-picture button and "完成". A long press turns the row into reorder mode: thumbnails wobble,
// swap places when dragged sideways and can be deleted.
class XQPhotoEditorTopController final : public XQPhotoEditorBaseController, public XQWobbleImageViewDelegate {
public:
    static constexpr int64_t kAddButtonTag = 789;

    static std::shared_ptr<XQPhotoEditorTopController> create() { return kit::create<XQPhotoEditorTopController>(); }

    uint32_t editState = 0; // 1: reorder mode
    bool thumbnailHidden = false;
    std::weak_ptr<XQPhotoEditorTopControllerDelegate> delegate;

    std::shared_ptr<kit::View> topContainerView();
    std::shared_ptr<kit::ScrollView> topScrollView() const { return topScrollView_; }
    std::vector<std::shared_ptr<XQWobbleImageView>>& topImageArray() { return topImageArray_; }
    std::shared_ptr<kit::View> frameView() const { return frameView_; }
    std::shared_ptr<kit::Button> addImageButton() const { return addImageButton_; }
    std::shared_ptr<kit::View> topEditMaskView();
    std::shared_ptr<kit::Button> closeButton() const { return closeButton_; }
    std::shared_ptr<kit::Button> nextButton() const { return nextButton_; }
    // The last alert the bar showed, while it shows.
    std::shared_ptr<kit::AlertView> alert() const { return alert_; }

    std::shared_ptr<XQWobbleImageView> genZoomImageViewWithIndex(int64_t index, const XQAsset& asset);
    void addAsset(const XQAsset& asset, int64_t index);
    std::shared_ptr<kit::View> thumbnailZoomImageViewWithIndex(int64_t tag);
    void updateSelectedImageView(int64_t index);
    void updateFrameView(int64_t index);
    void updateAddImageButtonHidden();
    void hiddenThumbnail();

    void imageViewTaped(XQWobbleImageView& thumbnail);
    void frameViewLongTap();
    void addImageButtonTaped();
    void closeButtonTaped();
    void nextButtonTaped();
    void topEditMaskViewTaped();

    // XQWobbleImageViewDelegate
    void startAllWobble() override;
    void stopAllWobble();
    void deleteWobbleTaped(XQWobbleImageView& sender) override;
    void moveAround(bool towardsLeft, XQWobbleImageView& sender) override;

protected:
    friend class kit::Creation;
    XQPhotoEditorTopController() = default;

private:
    void showAlert(const std::string& message, std::vector<std::string> buttons, std::function<void(int64_t)> onClick);

    std::shared_ptr<kit::View> topContainerView_;
    std::shared_ptr<kit::ScrollView> topScrollView_;
    std::vector<std::shared_ptr<XQWobbleImageView>> topImageArray_;
    std::shared_ptr<kit::View> frameView_;
    std::shared_ptr<kit::View> topEditMaskView_;
    std::shared_ptr<kit::Button> addImageButton_;
    std::shared_ptr<kit::Button> closeButton_;
    std::shared_ptr<kit::Button> nextButton_;
    std::shared_ptr<kit::AlertView> alert_;
};
