#pragma once

#include <cstdint>
#include <memory>

#include "kit/ui/Button.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace kit {
class Label;
}

// A done button with a count badge: increaseNum shows the count on a small theme-coloured disc
// (hidden at 0), enables the button only for a count above 0 and lets the badge pop in (scale 0.01
// to 1.2 in 0.1 s, back to 1.0 in another 0.1 s).
class XQDoneButton final : public XQEnlargeEdgeButton {
public:
    static constexpr double kBadgeSide = 20;

    static std::shared_ptr<XQDoneButton> buttonWithType(Type type);

    void increaseNum(uint64_t count);
    uint64_t number() const { return number_; }
    // The badge while it shows; none at 0.
    std::shared_ptr<kit::Label> badge() const;

protected:
    friend class kit::Creation;
    explicit XQDoneButton(const kit::Rect& frame = {}, Type type = Type::custom) : XQEnlargeEdgeButton(frame, type) {}
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> badge_;
    uint64_t number_ = 0;
};
