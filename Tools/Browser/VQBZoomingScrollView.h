#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "View/Browser/VQBTapDetectingImageView.h"
#include "View/Browser/VQBTapDetectingView.h"
#include "api/trend/ATImageModel.h"
#include "kit/graphics/Color.h"
#include "kit/ui/ScrollView.h"
#include "ui/XQActionSheetView.h"

namespace kit {
class CircularProgressView;
class Image;
class ImageView;
} // namespace kit
class VQBCaptionView;
class VQBPhoto;
struct VQBPhotoContent;
class XQTagLabel;

// What a page asks of the browser that shows it.
class VQBZoomingPageDelegate {
public:
    virtual ~VQBZoomingPageDelegate() = default;
    // The progress ring's colours, where the browser sets them.
    virtual std::optional<kit::Color> pageTrackTintColor() const = 0;
    virtual std::optional<kit::Color> pageProgressTintColor() const = 0;
    // The photo's picture as far as the browser already has it.
    virtual VQBPhotoContent imageForPhoto(const std::shared_ptr<VQBPhoto>& photo) = 0;
    // A touch on the page keeps the browser's controls shown; its end lets them hide again.
    virtual void cancelControlHiding() = 0;
    virtual void hideControlsAfterDelay() = 0;
    // The screen the page's sheet (save the picture) is shown over.
    virtual std::shared_ptr<kit::ViewController> pageScreen() = 0;
};

// The GIF animations the browser's pages decoded, kept so that a page shown again shows its GIF
// without decoding it again: keyed by the identity of the GIF data they were decoded from (an entry
// whose data nobody holds any more is dropped), the least recently shown let go first beyond a
// budget of decoded bytes (an animation larger than the budget is not kept), all let go on a
// memory warning (the shared one). Main thread.
class VQBDecodedGifs final {
public:
    // A 480 x 270 animation of 30 frames.
    static constexpr size_t kBudgetBytes = size_t(16) << 20;

    explicit VQBDecodedGifs(size_t budgetBytes);
    // The pages' cache, of kBudgetBytes.
    static VQBDecodedGifs& shared();

    // The animation decoded from `data`, now the most recently shown; none when not kept.
    std::shared_ptr<kit::Image> find(const std::shared_ptr<const std::string>& data);
    void keep(const std::shared_ptr<const std::string>& data, std::shared_ptr<kit::Image> animation);
    void clear();
    // Lets go of the animations whose data nobody holds any more (also done by every find and keep).
    void dropUnheld();
    size_t bytes() const { return bytes_; }
    size_t count() const { return entries_.size(); }
    // The pixels an animation holds: its frames' (or its own, for a single picture).
    static size_t decodedBytes(const kit::Image& animation);

private:
    struct Entry {
        std::weak_ptr<const std::string> data;
        std::shared_ptr<kit::Image> animation;
        size_t bytes = 0;
    };

    size_t budget_;
    size_t bytes_ = 0;
    std::list<Entry> entries_; // the most recently shown last
};

// The browser's notices from its pages (each posted with the page as object).
inline constexpr const char* kNotifyCloseSelf = "kNotifyCloseSelf";
inline constexpr const char* kNotifyShowDisplayTagButton = "kNotifyShowDisplayTagButton";
inline constexpr const char* kNotifyHideDisplayTagButton = "kNotifyHideDisplayTagButton";

// One page of the photo browser: the photo's picture and its tags, zoomable, and a progress ring
// while it loads. A still picture is as wide as the screen (height by its aspect in modes 0 and 1,
// square in mode 2); an animated GIF keeps its own size. The first page can fly in from
// `originFrame` (0.25 s). A single tap posts kNotifyCloseSelf; on every
// layout in modes 1 and 2 it posts kNotifyHideDisplayTagButton and hides its tags when its picture
// is wider than the page by more than 2 points (zoomed in), kNotifyShowDisplayTagButton otherwise.
// A double tap zooms to the maximum (4 screen pixels a picture point) around the tap or back out; a
// long press offers to save the picture, with the share watermark, into the album "Kiv".
class VQBZoomingScrollView final : public kit::ScrollView,
                                   public kit::ScrollViewDelegate,
                                   public VQBTapDetectingViewDelegate,
                                   public VQBTapDetectingImageViewDelegate,
                                   public XQActionSheetViewDelegate {
public:
    // `sizeFixed`: 0 plain pictures, 1 pictures with tags, 2 avatars.
    static constexpr double kProgressSide = 35;
    static constexpr double kOriginFrameSeconds = 0.25;

    static std::shared_ptr<VQBZoomingScrollView> initWithPhotoBrowser(
        const std::shared_ptr<VQBZoomingPageDelegate>& browser, int sizeFixed);

    std::weak_ptr<VQBZoomingPageDelegate> pageDelegate() const { return browser_; }
    int sizeFixed() const { return sizeFixed_; }
    const std::shared_ptr<VQBPhoto>& photo() const { return photo_; }
    // Clears the picture and shows the photo's picture as far as the browser already has it.
    void setPhoto(std::shared_ptr<VQBPhoto> photo);
    void prepareForReuse();
    // Shows the photo's picture (a still picture or an animated one made from GIF data), zoom 1;
    // only while the picture view is still empty. Not loaded yet: the progress ring shows. GIF data
    // is decoded off the main thread (kit::net::pictureWork) while the picture view waits for it
    // (kit::ImageView::awaitPicture) and the ring shows; the picture comes to the page only while
    // it still waits for that data (not given another photo or reused meanwhile). The animation
    // decoded is kept (VQBDecodedGifs::shared()): a page shown that data again shows it at once.
    void displayImage();
    void displayImageFailure();
    void setProgress(float progress, const VQBPhoto& forPhoto);
    // Builds the picture's tag labels from the model's tags, laid on the picture view at its zoom-1
    // size (the screen's width, and the model's aspect), and shows or hides them.
    void imageModel(const std::optional<ATImageModel>& model, bool isDisplayTag);
    void displayTags(bool display);
    void setMaxMinZoomScalesForCurrentBounds();
    std::shared_ptr<VQBCaptionView> captionView() const { return captionView_; }
    void setCaptionView(std::shared_ptr<VQBCaptionView> view) { captionView_ = std::move(view); }
    void setOriginFrame(const kit::Rect& frame) { originFrame_ = frame; }
    const kit::Rect& originFrame() const { return originFrame_; }

    std::shared_ptr<VQBTapDetectingImageView> photoImageView() const { return photoImageView_; }
    const std::vector<std::shared_ptr<XQTagLabel>>& tagLabels() const { return tagLabels_; }
    bool hasTags() const { return !tagLabels_.empty(); }
    double shownProgress() const;
    bool isShowingProgress() const;

    // kit::ScrollViewDelegate
    std::shared_ptr<kit::View> viewForZoomingInScrollView(kit::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginZooming(kit::ScrollView& scrollView, kit::View* view) override;
    void scrollViewDidZoom(kit::ScrollView& scrollView) override;

    // VQBTapDetectingViewDelegate
    void singleTapDetected(VQBTapDetectingView& view, const kit::Touch& touch) override;
    void doubleTapDetected(VQBTapDetectingView& view, const kit::Touch& touch) override;
    // A double tap at a point of the page: zoom in to the maximum around it, or back out.
    void handleDoubleTap(kit::Point point);

    // VQBTapDetectingImageViewDelegate: the picture's own taps (points in the picture view).
    void imageViewSingleTapDetected(VQBTapDetectingImageView& view, const kit::GestureRecognizer* touch) override;
    void imageViewDoubleTapDetected(VQBTapDetectingImageView& view, const kit::GestureRecognizer* touch) override;
    void imageViewLongTapDetected(VQBTapDetectingImageView& view, const kit::GestureRecognizer* touch) override;

    // A long press on the picture (once, when recognised) offers "保存图片".
    void longPressBegan();
    std::shared_ptr<XQActionSheetView> actionSheetView() const { return actionSheetView_; }
    // XQActionSheetViewDelegate: "保存图片" saves the shown picture with the share watermark into
    // the album "Kiv", then toasts "保存成功" or "保存失败".
    void savePhoto() override;
    void handleLongTap();

protected:
    friend class kit::Creation;
    VQBZoomingScrollView(std::weak_ptr<VQBZoomingPageDelegate> browser, int sizeFixed);
    void setup() override;
    void layoutSubviews() override;

private:
    void clearTags();
    void postCloseSelf();
    void decodeGif(std::shared_ptr<const std::string> data);
    // The page waits no more for the GIF being decoded (its result is left when it comes).
    void stopDecodingGif();
    // A picture made (laid out at zoom 1, flown in from the origin frame), or none: the ring.
    void showPicture(const std::shared_ptr<kit::Image>& picture, bool animated);

    std::weak_ptr<VQBZoomingPageDelegate> browser_;
    int sizeFixed_ = 0;
    std::shared_ptr<VQBPhoto> photo_;
    // The GIF data being decoded for the page, while it waits for its picture.
    std::shared_ptr<const std::string> decodingGif_;
    std::shared_ptr<VQBTapDetectingView> tapView_;
    std::shared_ptr<VQBTapDetectingImageView> photoImageView_;
    std::shared_ptr<kit::CircularProgressView> progressView_;
    std::shared_ptr<VQBCaptionView> captionView_;
    std::vector<std::shared_ptr<XQTagLabel>> tagLabels_;
    std::optional<ATImageModel> model_;
    bool tagsShown_ = true;
    kit::Rect originFrame_;
    std::shared_ptr<XQActionSheetView> actionSheetView_;
};
