#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "kit/base/RunLoop.h"
#include "kit/ui/View.h"

namespace kit {

class Image;

// Shows a picture placed by the content mode; can play a list of pictures as a frame animation
// (an animated picture plays its own frames by itself).
class ImageView : public View {
public:
    static std::shared_ptr<ImageView> create(const Rect& frame = {});
    // Sized to the picture, at the origin.
    static std::shared_ptr<ImageView> createWithImage(std::shared_ptr<Image> image);
    ~ImageView() override;

    const std::shared_ptr<Image>& image() const { return image_; }
    // Shows `image` and ends what setReloadableImage set.
    void setImage(std::shared_ptr<Image> image);
    // Shows a picture that a loader can give again: when the view leaves its window (a cell put in
    // a list's reuse pool, the page of a controller no longer shown) and is still out of one on
    // the next turn of the main loop, it lets the picture go, so
    // that the pixels live only as long as someone else (the image tier) keeps them; back in a
    // window it shows the same picture when that is still alive, else calls `reload`, which shows
    // it again in this view (as a loader would from its caches). A view that was never in a window
    // (being built) keeps it. A still picture only; an animated one is kept as setImage keeps it.
    void setReloadableImage(std::shared_ptr<Image> image, std::function<void(ImageView&)> reload);
    // True while the view has let its picture go and not had it back.
    bool hasLetPictureGo() const { return pictureLetGo_; }
    // True from the moment a view back in a window asked `reload` for the picture it let go until
    // a picture is shown (setImage, setReloadableImage), the loader gives up (endPictureComingBack)
    // or the view leaves the window again. A loader may read and decode off the main thread
    // meanwhile: what draws the screen keeps showing its last frame while any view waits
    // (picturesComingBack), for a short while at most, so that as a rule no frame shows the view
    // without its picture.
    bool isPictureComingBack() const { return comingBack_; }
    // Ends the wait without a picture: the loader has none to give at once (it loads the picture
    // anew, with a placeholder first).
    void endPictureComingBack();
    // A loader makes the view's picture off the main thread (reads, decodes) and shows it when it
    // is made (setImage), or gives up (endPictureComingBack): until then the view waits for it as
    // for a picture coming back, whenever it is in a window (one put in a window meanwhile waits
    // from then on), so that what draws the screen keeps its last frame until it came.
    void awaitPicture();
    bool isAwaitingPicture() const { return awaiting_; }
    // How many views in a window wait for their picture to come back. Main thread.
    static size_t picturesComingBack();
    // Calls `laidOut` once, from the next layout pass that lays the view out (its layoutSubviews,
    // as after its bounds change), while the view still shows the picture it shows now: another
    // picture shown first (setImage, setReloadableImage) drops it, and a later call replaces it. A
    // loader that gave a view without a size yet its full picture reduces it for the view there.
    void whenLaidOut(std::function<void(ImageView&)> laidOut);
    // Shown instead of the image while highlighted (when set).
    const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // Frame animation: the pictures are shown in turn over animationDuration seconds (0: 1/30 s
    // each), animationRepeatCount times (0: until stopped); afterwards the image shows again.
    const std::vector<std::shared_ptr<Image>>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<std::shared_ptr<Image>> images);
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    int64_t animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int64_t count) { animationRepeatCount_ = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // The picture on screen now (a frame while animating).
    std::shared_ptr<Image> displayedImage() const;

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;

protected:
    friend class Creation;
    explicit ImageView(const Rect& frame = {});

    void tintColorDidChange() override;
    void didMoveToWindow() override;
    void layoutSubviews() override;

private:
    struct Playback {
        std::vector<std::shared_ptr<Image>> frames;
        std::vector<double> delays; // seconds each frame shows
        int64_t repeatCount = 0;
        double start = 0;
        // Frames shown since the start, counting every repetition.
        size_t step = 0;
    };

    void updateContents();
    void letPictureGo();
    void takePictureBack();
    void setComingBack(bool comingBack);
    void startPlayback(std::vector<std::shared_ptr<Image>> frames, std::vector<double> delays, int64_t repeats);
    void scheduleNextFrame();
    // Seconds from the start to the beginning of step `step`.
    double offsetOfStep(size_t step) const;
    void advanceToStep(size_t step);
    void cancelTimer();
    std::shared_ptr<Image> currentStill() const;

    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    bool highlighted_ = false;
    std::vector<std::shared_ptr<Image>> animationImages_;
    double animationDuration_ = 0;
    int64_t animationRepeatCount_ = 0;
    bool animating_ = false;
    Playback playback_;
    RunLoop::TimerId timer_ = 0;
    // Template pictures are drawn in the tint colour; the tinted copy is kept until either changes.
    std::shared_ptr<Image> tintedSource_;
    std::shared_ptr<Image> tinted_;
    Color tintedWith_;
    // What setReloadableImage set, and the picture let go (alive while another holder keeps it),
    // with its size, which the view keeps answering for layout.
    std::function<void(ImageView&)> reload_;
    std::weak_ptr<Image> letGo_;
    Size letGoSize_;
    bool pictureLetGo_ = false;
    bool comingBack_ = false;
    bool awaiting_ = false;
    std::function<void(ImageView&)> laidOut_;
};

} // namespace kit
