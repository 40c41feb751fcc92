#pragma once

#include <memory>

#include "kit/ui/Label.h"

// One barrage line on screen: a centred label over a dark translucent pill (`bgView`, RGB 21, 21,
// 26 at alpha 0.3, covering the label's bounds). The barrage view sets its font and the pill's
// rounding when it makes the label.
class XQBarrageLabel final : public kit::Label {
public:
    static std::shared_ptr<XQBarrageLabel> create(const kit::Rect& frame = {});

    const std::shared_ptr<kit::View>& bgView() const { return bgView_; }

protected:
    friend class kit::Creation;
    explicit XQBarrageLabel(const kit::Rect& frame) : kit::Label(frame) {}
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::View> bgView_;
};
