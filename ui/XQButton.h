#pragma once

#include <cstdint>
#include <memory>

#include "kit/ui/Button.h"

// The application's main action button: style 0 is filled with the theme colour (light grey while
// disabled), any other style is outlined in the theme colour. The look is fixed when it is made.
class XQButton final : public kit::Button {
public:
    static std::shared_ptr<XQButton> makeWithStyle(int32_t style);

    int32_t style() const { return style_; }

    // Applies the look of the current style; run once at set-up.
    void setupStyle();
    // Style 1 keeps its theme-coloured border while pressed.
    void setHighlighted(bool highlighted) override;

protected:
    friend class kit::Creation;
    explicit XQButton(int32_t style);
    void setup() override;

private:
    int32_t style_ = 0;
};
