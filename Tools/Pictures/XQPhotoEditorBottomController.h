#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Tools/Pictures/XQPhotoEditorBaseController.h"
#include "Tools/Pictures/XQSearchTagViewController.h"
#include "kit/graphics/Geometry.h"

namespace kit {
class Button;
class ImageView;
class ScrollView;
class View;
} // namespace kit
class XQCamera360;
class XQPhotoEditorStickerController;
class XQPhotoEditorStickerAddView;
class XQPhotoEditorStickerControllerDelegate;
class XQTagLabelDelegate;
class XQZoomImageView;
struct XQAsset;
struct XQTagImageModel;
namespace kit {
class ViewController;
} // namespace kit

// What the tool panel tells and asks of the editor it sits in.
class XQPhotoEditorBottomControllerDelegate {
public:
    virtual ~XQPhotoEditorBottomControllerDelegate() = default;
    // True when the tag tool opens, false when another tool does.
    virtual void tagButtonTaped(bool active) { (void)active; }
    // The picture shown, its tag record and zoom view; the next free tag id.
    virtual int64_t currentIndex() const = 0;
    virtual const XQAsset* currentAsset() const = 0;
    virtual std::shared_ptr<XQTagImageModel> currentTagImageModel() const = 0;
    virtual std::shared_ptr<XQZoomImageView> currentZoomImageView() = 0;
    virtual int32_t nextTagId() = 0;
    // The sticker being edited, and whether the placed stickers take touches.
    virtual std::shared_ptr<XQPhotoEditorStickerAddView> currentStickerView() const = 0;
    virtual void allStickersEnabled(bool enabled) = 0;
    // Who hears the sticker catalogue's picks and the new tag labels' taps and moves.
    virtual std::shared_ptr<XQPhotoEditorStickerControllerDelegate> stickerControllerDelegate() = 0;
    virtual std::shared_ptr<XQTagLabelDelegate> tagLabelDelegate() = 0;
    // While the tag search is presented over the editor.
    virtual void setIsInnerPresent(bool present) = 0;
    // The editor's screen: the tag search is presented over it, and its notes show on its view.
    virtual std::shared_ptr<kit::ViewController> editorScreen() = 0;
};

// The editor's tool panel: tabs "滤镜" (effects), "贴纸" (stickers) and "标签" (tags) over the panel
// of the chosen tool. The effect row shows the current picture as picked and with each of the eight
// effects; the tag tool opens the tag search (at most six tags a picture); the sticker tool shows the
// sticker catalogue.
class XQPhotoEditorBottomController final : public XQPhotoEditorBaseController,
                                            public XQSearchTagViewControllerDelegate {
public:
    static constexpr const char* kExistNewStickerKey = "XQPhotoEditorBottomControllerExistNewSticker";
    static constexpr const char* kStickFirstLoadKey = "kStickFirstLoad";
    static constexpr int kEffectPositions = 9;

    static std::shared_ptr<XQPhotoEditorBottomController> create()
    {
        return kit::create<XQPhotoEditorBottomController>();
    }

    // The analytics value of row position `position` (0 "origin", 1 "HDR" ... 8 "leaf").
    static std::string effectAnalyticsValue(int position);

    float topMargin = 30;
    float filterMargin = 14;
    float scrollViewHeight = 104;
    float filterImageWidth = 57;
    kit::Point tmpTagPos;
    bool onlyShowTag = false;
    std::vector<int> effectSelectedArray; // per picture: -1 as picked, 0-7 an effect
    std::string tagDesc;
    std::weak_ptr<XQPhotoEditorBottomControllerDelegate> delegate;

    bool existNewSticker() const { return existNewSticker_; }
    void setExistNewSticker(bool exist);

    std::shared_ptr<kit::View> bottomContainerView();
    std::shared_ptr<kit::View> addTagView();
    std::shared_ptr<kit::Button> addTagButton() const { return addTagButton_; }
    std::shared_ptr<kit::View> filterEffectContainerView();
    std::shared_ptr<kit::ScrollView> filterEffectScrollView();
    std::shared_ptr<kit::View> effectFrameView() const { return effectFrameView_; }
    std::shared_ptr<XQPhotoEditorStickerController> stickerController();
    std::shared_ptr<kit::View> bottomBarView();
    std::shared_ptr<XQSearchTagViewController> searchTagController();
    std::shared_ptr<kit::ImageView> newStickerFlag();
    std::shared_ptr<kit::Button> filterButton() const { return filterButton_; }
    std::shared_ptr<kit::Button> tagButton() const { return tagButton_; }
    std::shared_ptr<kit::Button> stickersButton() const { return stickersButton_; }
    // The effect thumbnail of row position `position` (0-8), once the row is built.
    std::shared_ptr<kit::Button> effectButtonAt(int position) const;

    void updateEffectScrollView();
    void showTagSearchController(kit::Point point);
    void addTag(const std::string& name) override;

    void filterItemTaped();
    void stickersButtonTaped();
    void tagItemTaped();
    void processEffectChange(int effect);
    void addTagButtonTaped();
    void cancelBarButtonItemTaped();
    std::shared_ptr<kit::Button> genToolButton(const std::string& title);

protected:
    friend class kit::Creation;
    XQPhotoEditorBottomController();

private:
    void selectTab(const std::shared_ptr<kit::Button>& tab);
    void releaseStickers(bool enabled);
    void scrollEffectIntoView(int position);

    std::shared_ptr<kit::View> bottomContainerView_;
    std::shared_ptr<kit::View> addTagView_;
    std::shared_ptr<kit::Button> addTagButton_;
    std::shared_ptr<kit::View> effectFrameView_;
    std::shared_ptr<kit::Button> filterButton_, tagButton_, stickersButton_;
    std::shared_ptr<kit::View> filterEffectContainerView_;
    std::shared_ptr<kit::ScrollView> filterEffectScrollView_;
    std::vector<std::shared_ptr<kit::Button>> effectButtons_;
    std::shared_ptr<XQPhotoEditorStickerController> stickerController_;
    std::shared_ptr<kit::View> bottomBarView_;
    std::shared_ptr<XQSearchTagViewController> searchTagController_;
    std::shared_ptr<kit::ImageView> newStickerFlag_;
    bool existNewSticker_ = false;
};
