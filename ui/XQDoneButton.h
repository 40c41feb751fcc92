#pragma once

#include <cstdint>
#include <memory>

#include "kit/ui/Button.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// A done button with a count badge: increaseNum shows the count on a small theme-coloured disc
// (taken off at 0), enables the button only for a count above 0 and lets the badge pop in (scale
// 0.01 to 1.2 in 0.1 s, back to 1.0 in another 0.1 s), on every call.
class XQDoneButton final : public XQEnlargeEdgeButton {
public:
    static constexpr double kBadgeSide = 20;
    // The badge's left edge lies this far left of the button's left edge, before the title.
    static constexpr double kBadgeOutside = 20;

    static std::shared_ptr<XQDoneButton> buttonWithType(Type type);

    void increaseNum(uint64_t count);
    uint64_t number() const { return number_; }

    // The count label (system font 14, centred, white), made on first use.
    std::shared_ptr<kit::Label> numLabel();
    // The badge: a round theme-coloured image view holding numLabel edge to edge, made on first use.
    // It is in the button exactly while the count is above 0.
    std::shared_ptr<kit::ImageView> numImageView();
    // Adds the badge to the button and places it: 20 x 20, its left edge 20 left of the button's,
    // centred vertically on the button.
    void initNumImageView();

protected:
    friend class kit::Creation;
    explicit XQDoneButton(const kit::Rect& frame = {}, Type type = Type::custom) : XQEnlargeEdgeButton(frame, type) {}
    void layoutSubviews() override;

private:
    void placeNumImageView();

    std::shared_ptr<kit::Label> numLabel_;
    std::shared_ptr<kit::ImageView> numImageView_;
    uint64_t number_ = 0;
};
