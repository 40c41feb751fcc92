#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "View/Base/XQTagLabel.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ScrollView.h"

namespace kit {
class ImageView;
class TapGestureRecognizer;
} // namespace kit
struct XQTagImageModel;
class XQZoomImageView;

// Told after each layout pass of an inner scroll view.
class XQInnerScrollViewDelegate {
public:
    virtual ~XQInnerScrollViewDelegate() = default;
    virtual void scrollViewLayoutSubviews() = 0;
};

// The zoom view's scrolling surface: a scroll view that reports each of its layout passes.
class XQInnerScrollView final : public kit::ScrollView {
public:
    static std::shared_ptr<XQInnerScrollView> create(const kit::Rect& frame);
    std::weak_ptr<XQInnerScrollViewDelegate> innerDelegate;

protected:
    friend class kit::Creation;
    explicit XQInnerScrollView(const kit::Rect& frame) : kit::ScrollView(frame) {}
    void layoutSubviews() override;
};

// Black cover with a hollow where the picture is. Touches on it reach what lies below.
class XQZoomImageMaskView final : public kit::View {
public:
    static std::shared_ptr<XQZoomImageMaskView> create(const kit::Rect& frame);
    const kit::Rect& bigFrame() const { return bigFrame_; }
    // The black shows only outside `hollow` (an even-odd mask of bigFrame and the hollow).
    void adjustHollowFrame(const kit::Rect& hollow);
    const kit::Rect& hollowFrame() const { return hollow_; }
    std::shared_ptr<kit::View> hitTest(kit::Point point, const kit::Event* event = nullptr) override;

protected:
    friend class kit::Creation;
    explicit XQZoomImageMaskView(const kit::Rect& frame) : kit::View(frame), bigFrame_(frame) {}

private:
    kit::Rect bigFrame_;
    kit::Rect hollow_;
};

// Holds the sticker overlays; only touches on an overlay stop here.
class XQZoomImageStickerLayerView final : public kit::View {
public:
    static std::shared_ptr<XQZoomImageStickerLayerView> create(const kit::Rect& frame);
    std::shared_ptr<kit::View> hitTest(kit::Point point, const kit::Event* event = nullptr) override;

protected:
    friend class kit::Creation;
    explicit XQZoomImageStickerLayerView(const kit::Rect& frame) : kit::View(frame) {}
};

// What a zoom view reports; every operation is optional.
class XQZoomImageViewDelegate {
public:
    virtual ~XQZoomImageViewDelegate() = default;
    // Once per installed picture: the first content offset and zoom, index = tag - 1.
    virtual void zoomImageViewInitFrame(kit::Point offset, double scale, int64_t index)
    {
        (void)offset, (void)scale, (void)index;
    }
    // Every scroll and zoom: the offset as fractions of the frame, the zoom relative to the first
    // one, the picture's size and the view.
    virtual void zoomImageViewDidZoom(kit::Point relativeOffset, double relativeScale, kit::Size originSize,
                                      XQZoomImageView& sender)
    {
        (void)relativeOffset, (void)relativeScale, (void)originSize, (void)sender;
    }
    // The tag-placing tap, in the view's coordinates.
    virtual void zoomImageViewTapedAtPos(kit::Point point) { (void)point; }
    // The sticker-releasing tap; also sent before every scroll report.
    virtual void zoomImageViewTapedForStickerResginFirstResponse() {}
};

// One picture in a square (or any) area, panned and pinch-zoomed by the user; what shows is what
// the picture will be cropped to. It carries the tag labels, a transparent layer for sticker
// overlays and a black mask around a picture zoomed out below the area. Stacking, bottom to top:
// scroll view (picture), sticker layer, tag labels, mask.
class XQZoomImageView : public kit::View, public kit::ScrollViewDelegate, public XQInnerScrollViewDelegate {
public:
    static constexpr double kMaximumZoom = 1.5;

    static std::shared_ptr<XQZoomImageView> create(const kit::Rect& frame);

    double originScale() const { return originScale_; }
    double lastScale() const { return lastScale_; }
    bool viewerMode = false;
    bool normalScale = false;
    bool tapGestureActiveForStickers = false;
    bool tapGestureActive() const { return tapGestureActive_; }
    std::weak_ptr<XQZoomImageViewDelegate> delegate;

    std::shared_ptr<XQInnerScrollView> scrollView();
    std::shared_ptr<kit::ImageView> imageView();
    std::shared_ptr<XQZoomImageMaskView> maskView();
    std::shared_ptr<XQZoomImageStickerLayerView> stickerLayerView();
    std::shared_ptr<XQTagLabel> tagLabel() const { return tagLabel_; }

    void setImage(kit::ImagePtr image) { setImage(std::move(image), false); }
    // Installs the picture: a new scroll and image view, zoom to fill (fit in viewer mode), the
    // middle shown for a large picture while editing; reports the first frame, then a scroll.
    void setImage(kit::ImagePtr image, bool isEditing);
    kit::ImagePtr image() const;
    void setScale(double scale);
    // The visible part of the picture.
    kit::ImagePtr cropImage();
    // YES: the tag-placing tap; NO: the sticker-releasing tap.
    void setTapGestureActive(bool active);

    // A new editable label centred on the view, reported at once.
    std::shared_ptr<XQTagLabel> addTag(const std::string& name, int32_t tagId,
                                       std::weak_ptr<XQTagLabelDelegate> delegate);
    // The same with the label's top-left corner at the point (no clamping).
    std::shared_ptr<XQTagLabel> addTag(const std::string& name, int32_t tagId, kit::Point point,
                                       std::weak_ptr<XQTagLabelDelegate> delegate);
    // Labels for every stored tag of the record, each with its dot on the stored point; no report.
    void addTag(const XQTagImageModel& record, std::weak_ptr<XQTagLabelDelegate> delegate);
    std::shared_ptr<XQTagLabel> createTagLabel(const std::string& name, int32_t tagId,
                                               std::weak_ptr<XQTagLabelDelegate> delegate);
    void deleteWithTagId(int32_t tagId);

    // The tap actions (what the recognisers call).
    void taped(kit::Point point);
    void tapedForStickers();

    // kit::ScrollViewDelegate
    std::shared_ptr<kit::View> viewForZoomingInScrollView(kit::ScrollView& scrollView) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidZoom(kit::ScrollView& scrollView) override;
    // XQInnerScrollViewDelegate: centres a picture smaller than the area and moves the hollow.
    void scrollViewLayoutSubviews() override;

protected:
    friend class kit::Creation;
    explicit XQZoomImageView(const kit::Rect& frame) : kit::View(frame) {}
    void setup() override;

private:
    void scrollReport();

    double originScale_ = 1;
    double lastScale_ = 1;
    bool tapGestureActive_ = false;
    bool installing_ = false;
    std::shared_ptr<kit::TapGestureRecognizer> gesture_;
    std::shared_ptr<kit::TapGestureRecognizer> gestureForStickerResignFirstResponse_;
    std::shared_ptr<XQInnerScrollView> scrollView_;
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<XQZoomImageMaskView> maskView_;
    std::shared_ptr<XQZoomImageStickerLayerView> stickerLayerView_;
    std::shared_ptr<XQTagLabel> tagLabel_;
};
