/*
 * Keeps the state, the two colours and the track and thumb views behind setters that redraw
 * through refresh. setOn sends no event; valueChanged comes only from endTrackingWithTouch, when a
 * touch ends on the enabled switch.
 */
#pragma once

#include "kit/ui/Control.h"

namespace kit {

// An on/off switch, 51 x 31 points. A tap flips it and sends valueChanged.
class Switch : public Control {
public:
    static std::shared_ptr<Switch> create(const Rect& frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    Color onTintColor() const { return onTint_; }
    void setOnTintColor(const Color& color);
    Color thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(const Color& color);

    Size sizeThatFits(Size size) const override
    {
        (void)size;
        // The offered size is ignored, since the track and thumb are drawn for this one size.
        return {51, 31};
    }
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;

protected:
    friend class Creation;
    explicit Switch(const Rect& frame = {});
    void setup() override;

    void layoutSubviews() override;

private:
    void refresh();
    bool on_ = false;
    Color onTint_ = Color::fromRGB255(76, 217, 100);
    Color thumbTint_ = Color::whiteColor();
    std::shared_ptr<View> track_;
    std::shared_ptr<View> thumb_;
};

} // namespace kit
