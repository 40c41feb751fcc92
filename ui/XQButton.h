#pragma once

#include <cstdint>
#include <memory>

#include "kit/ui/Button.h"

// The look of an XQButton. The numbers are the system's own; any value other than `filled` is
// outlined, and only `outlined` itself puts its border back while pressed.
enum class XQButtonStyle : int32_t {
    filled = 0,   // filled with the theme colour, light grey while disabled
    outlined = 1, // a theme-coloured title and border
};

// The application's main action button, filled or outlined in the theme colour. The look is fixed
// when it is made.
class XQButton final : public kit::Button {
public:
    static std::shared_ptr<XQButton> makeWithStyle(XQButtonStyle style);

    XQButtonStyle style() const { return style_; }

    // Applies the look of the current style; run once at set-up.
    void setupStyle();
    // The outlined style keeps its theme-coloured border while pressed.
    void setHighlighted(bool highlighted) override;

protected:
    friend class kit::Creation;
    explicit XQButton(XQButtonStyle style);
    void setup() override;

private:
    XQButtonStyle style_ = XQButtonStyle::filled;
};
