#pragma once

#include <cstdint>
#include <memory>

#include "kit/graphics/Image.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/View.h"

namespace kit {
class ImageView;
}

// What a sticker overlay tells the editor; both operations are optional.
class XQPhotoEditorStickerAddViewDelegate {
public:
    virtual ~XQPhotoEditorStickerAddViewDelegate() = default;
    // Tapped (either way) or a gesture started on it.
    virtual void photoEditorStickerAddViewBecomeFirstResponder(int64_t stickerId) { (void)stickerId; }
    // It removed itself.
    virtual void photoEditorStickerAddViewRemove(int64_t stickerId) { (void)stickerId; }
};

// One sticker placed on a picture: 160 x 160 at first, moved with one finger, scaled by a pinch
// (never below 60 x 60, no upper limit) or by its drag handle, rotated by two fingers or the drag
// handle, selected and deselected by a tap, removed by its delete handle. Position and rotation
// live in its centre and transform, its size in its bounds; the picture and the selection frame lie
// 10 points inside its edges.
class XQPhotoEditorStickerAddView final : public kit::View, public kit::GestureRecognizerDelegate {
public:
    static constexpr double kInset = 10;
    static constexpr double kStartSide = 160;
    static constexpr double kMinimumSide = 60;
    static constexpr double kHandleSide = 50;
    // A drag-handle step longer than this is ignored.
    static constexpr double kMaximumStep = 50;

    static std::shared_ptr<XQPhotoEditorStickerAddView> initWithId(int64_t stickerId, kit::ImagePtr stickerImg);

    int64_t stickerId() const { return stickerId_; }
    const kit::ImagePtr& stickerImg() const { return stickerImg_; }
    bool isStickerFirstResponder() const { return isStickerFirstResponder_; }
    void setIsStickerFirstResponder(bool selected);
    std::weak_ptr<XQPhotoEditorStickerAddViewDelegate> delegate;
    double deltaAngle() const { return deltaAngle_; }

    std::shared_ptr<kit::ImageView> imageView() const { return imageView_; }
    std::shared_ptr<kit::View> containerView() const { return containerView_; }
    std::shared_ptr<kit::View> frameView() const { return frameView_; }
    std::shared_ptr<kit::ImageView> delButton() const { return delButton_; }
    std::shared_ptr<kit::ImageView> dragButton() const { return dragButton_; }

    void setBounds(const kit::Rect& bounds) override;
    void deleteSticker();

    // The recognisers' actions.
    void handleTap();
    void handlePan(kit::PanGestureRecognizer& recogniser);
    void handlePinch(kit::PinchGestureRecognizer& recogniser);
    void handleRotation(kit::RotationGestureRecognizer& recogniser);
    void resizeSticer(kit::PanGestureRecognizer& recogniser);
    // One drag-handle step at `location` (in the overlay) and `inSuperview` (for the angle), as
    // resizeSticer applies it; also what tests drive.
    void resizeStep(kit::GestureRecognizer::State state, kit::Point location, kit::Point inSuperview);

    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(kit::GestureRecognizer& recognizer,
                                                            kit::GestureRecognizer& other) override;

protected:
    friend class kit::Creation;
    XQPhotoEditorStickerAddView(int64_t stickerId, kit::ImagePtr stickerImg);
    void setup() override;

private:
    void selectOnGesture();
    void applySize(double width, double height);

    int64_t stickerId_ = 0;
    kit::ImagePtr stickerImg_;
    bool isStickerFirstResponder_ = false;
    double deltaAngle_ = 0;
    kit::Point prePosition_;
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<kit::View> containerView_;
    std::shared_ptr<kit::View> frameView_;
    std::shared_ptr<kit::ImageView> delButton_;
    std::shared_ptr<kit::ImageView> dragButton_;
};
