#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Tools/Pictures/XQPhotoEditorBaseController.h"
#include "Tools/Pictures/ZPKAsset.h"
#include "View/Base/XQTagLabel.h"
#include "View/Editor/XQZoomImageView.h"
#include "core/XQTagImageModel.h"

namespace kit {
class ImageView;
class View;
} // namespace kit

// What the content area reads of the editor it sits in.
class XQPhotoEditorContentControllerDelegate {
public:
    virtual ~XQPhotoEditorContentControllerDelegate() = default;
    // The pictures and their tag records in order, and the one shown.
    virtual std::vector<XQAsset>& imageArray() = 0;
    virtual std::vector<std::shared_ptr<XQTagImageModel>>& tagImageArray() = 0;
    virtual int64_t currentIndex() const = 0;
    virtual void setCurrentIndex(int64_t index) = 0;
    // Who hears the zoom views' gestures and the tag labels' taps and moves.
    virtual std::shared_ptr<XQZoomImageViewDelegate> zoomImageViewDelegate() = 0;
    virtual std::shared_ptr<XQTagLabelDelegate> tagLabelDelegate() = 0;
};

// The editor's content area: the current picture in the square window with its tags and stickers,
// the cut-out overlay around the window, the one-time tag guide and the opening magnify; and the
// baking of every picture at the end.
class XQPhotoEditorContentController final : public XQPhotoEditorBaseController, public XQTagLabelDelegate {
public:
    // What one picture's bake reads, taken on the main thread before the work starts.
    struct BakeInput {
        kit::ImagePtr image;                // the picture with its effect
        XQTagImageModel::Area selectedArea; // the visible part, in the picture's pixels
        std::vector<ATTagModel> tags;       // fractions of the window
        kit::ImagePtr stickerLayer;         // the sticker layer rendered at the screen scale; none without stickers
        kit::Size viewSize;                 // the zoom view's bounds size
    };
    struct BakeOutput {
        kit::ImagePtr image;
        std::vector<ATTagModel> tags; // fractions of the baked picture
    };

    static std::shared_ptr<XQPhotoEditorContentController> create()
    {
        return kit::create<XQPhotoEditorContentController>();
    }

    bool normalScale = false;
    int magnifyAnimBonus = 0;
    std::vector<int32_t> tagIdArrayOutSide;
    std::weak_ptr<XQPhotoEditorContentControllerDelegate> delegate;

    std::shared_ptr<kit::View> contentView();
    kit::Rect contentFrame() const;
    std::vector<std::shared_ptr<XQZoomImageView>>& zoomImageArray() { return zoomImageArray_; }
    std::shared_ptr<kit::View> hollowView() const { return hollowView_; }
    std::shared_ptr<kit::ImageView> guideTagImageView() const { return guideTagImageView_; }

    std::shared_ptr<XQZoomImageView> genContentZoomViewWithIndex(int64_t index, const XQAsset& asset);
    void addAsset(const XQAsset& asset, int64_t index);
    void addZoomImageAtIndex(int64_t index);
    void showTagGuideAnimation();
    void showMagnifyAnimation();
    bool shouldShowMagnifyAnimation(const kit::ImagePtr& image) const;
    // Tag ids of labels reaching out of their picture (once per side they pass).
    std::vector<int32_t> tagsOutsideImageBoard();

    // The snapshot of every picture for baking (main thread); the labels' sticker frames must be
    // released before.
    std::vector<BakeInput> bakeInputs();
    // Bakes one picture (any thread): crop to the visible part, limit the size, draw the stickers
    // over it, make the tags relative to the baked picture and leave out `outside` ones.
    static BakeOutput bake(const BakeInput& input, const std::vector<int32_t>& outside, double screenScale);
    // Bakes every picture now into the editor's records.
    void resizeUploadingImagesWithStickers();

protected:
    friend class kit::Creation;
    XQPhotoEditorContentController() = default;

private:
    std::shared_ptr<kit::View> contentView_;
    std::vector<std::shared_ptr<XQZoomImageView>> zoomImageArray_;
    std::shared_ptr<kit::View> hollowView_;
    std::shared_ptr<kit::ImageView> guideTagImageView_;
};
