#pragma once

#include <memory>

#include "kit/ui/Button.h"

// A button whose touch area can be grown beyond its bounds, side by side. The lengths are kept on
// the button; a button that was never given one (or is hidden) hit-tests as any button does.
// Navigation-bar buttons, login screens and the reply and follow buttons of cells use it.
class XQEnlargeEdgeButton : public kit::Button {
public:
    static std::shared_ptr<XQEnlargeEdgeButton> buttonWithType(Type type);

    // The same length on all four sides.
    void setEnlargeEdge(double size);
    void setEnlargeEdgeWithTop(double top, double right, double bottom, double left);
    // The bounds grown by the four lengths; the bounds themselves while none was set.
    kit::Rect enlargedRect() const;

    // The button itself for any point inside the enlarged rectangle (whether it is enabled is not
    // looked at), none outside it; the platform's own test while nothing is enlarged or when hidden.
    std::shared_ptr<kit::View> hitTest(kit::Point point, const kit::Event* event = nullptr) override;

protected:
    friend class kit::Creation;
    explicit XQEnlargeEdgeButton(const kit::Rect& frame = {}, Type type = Type::custom);

private:
    bool enlarged_ = false;
    float top_ = 0, right_ = 0, bottom_ = 0, left_ = 0;
};
