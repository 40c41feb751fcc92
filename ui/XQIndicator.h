#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"
#include "kit/ui/View.h"

namespace kit {
class ImageView;
}

// The application's own loading indicator: one shared instance, shown centred over any view as a
// 45-point picture cycling through 25 tinted frames (1.5 s a cycle) while it slowly turns half a
// turn back and forth (2 s each way). Showing it elsewhere moves it there.
class XQIndicator : public kit::View {
public:
    static std::shared_ptr<XQIndicator> sharedInstance();

    // In RGB 170,170,187.
    void showInView(const std::shared_ptr<kit::View>& view);
    void showInView(const std::shared_ptr<kit::View>& view, const kit::Color& tintColor);
    // Stops and removes the indicator wherever it is shown (the argument is not consulted).
    void hideInView(const std::shared_ptr<kit::View>& view);
    // One half turn there and back; it runs again when it ends, while the indicator turns.
    void rotate();

    // The frames "1" to "25" as template images (made on first read).
    const std::vector<kit::ImagePtr>& animationArray();
    void setAnimationArray(std::vector<kit::ImagePtr> frames) { animationArray_ = std::move(frames); }
    // A new list of the frames tinted with the colour.
    std::vector<kit::ImagePtr> animationArrayWithColor(const kit::Color& color);

    const std::shared_ptr<kit::ImageView>& indicator() const { return indicator_; }
    const std::shared_ptr<kit::View>& containerView() const { return containerView_; }
    bool isRotate() const { return isRotate_; }

protected:
    friend class kit::Creation;
    explicit XQIndicator(const kit::Rect& frame = {});

private:
    std::shared_ptr<kit::ImageView> indicator_;
    std::shared_ptr<kit::View> containerView_;
    bool isRotate_ = false;
    uint64_t turn_ = 0; // the running turning animation
    std::vector<kit::ImagePtr> animationArray_;
};
