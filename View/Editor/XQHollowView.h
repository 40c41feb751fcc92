#pragma once

#include <memory>

#include "kit/ui/BlurView.h"

// An overlay that darkens everything in its frame except one rectangular hole, through which the
// view below shows unchanged; it takes no touches, so what lies below can be dragged through it.
// The hole is fixed at creation. The darkening is a live dark blur of what lies beneath it.
class XQHollowView final : public kit::BlurView {
public:
    static std::shared_ptr<XQHollowView> initWithFrame(const kit::Rect& frame, const kit::Rect& hollow);
    const kit::Rect& hollowFrame() const { return hollowFrame_; }
    std::shared_ptr<kit::View> hitTest(kit::Point point, const kit::Event* event = nullptr) override;

protected:
    friend class kit::Creation;
    XQHollowView(const kit::Rect& frame, const kit::Rect& hollow) : kit::BlurView(frame), hollowFrame_(hollow) {}
    void setup() override;

private:
    kit::Rect hollowFrame_;
};

// The same overlay as a plain dark colour (RGB 21, 21, 26 at alpha 0.85), for where no blur is wanted.
class XQHollowView_7 final : public kit::View {
public:
    static std::shared_ptr<XQHollowView_7> initWithFrame(const kit::Rect& frame, const kit::Rect& hollow);
    const kit::Rect& hollowFrame() const { return hollowFrame_; }
    std::shared_ptr<kit::View> hitTest(kit::Point point, const kit::Event* event = nullptr) override;

protected:
    friend class kit::Creation;
    XQHollowView_7(const kit::Rect& frame, const kit::Rect& hollow) : kit::View(frame), hollowFrame_(hollow) {}
    void setup() override;

private:
    kit::Rect hollowFrame_;
};
