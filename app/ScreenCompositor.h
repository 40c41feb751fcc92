#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Renderer.h"

// The whole screen as the user sees it: every visible window, bottom to top, drawn into one
// surface at the screen's scale.
class ScreenCompositor final {
public:
    ScreenCompositor();

    // True when a visible window changed since the last compose, or the set of windows did, or the
    // last compose drew running animations (their next step is due); false while an image view in
    // a window waits for its picture to come back (kit::ImageView::picturesComingBack).
    bool needsCompose() const;
    // Draws the screen; returns the surface (owned by the compositor).
    const kit::RenderSurface& compose();
    bool writePNG(const std::string& path);

    // The pixels of the screen that changed since the last call, gathered over every compose in
    // between (a tour's picture composes too): whole-pixel rectangles, or `whole` set when every
    // pixel may have changed. A window uploads only these.
    struct Damage {
        bool whole = false;
        std::vector<kit::Rect> rects;
    };
    Damage takeDamage();

private:
    void noteDamage(bool whole);

    kit::RenderSurface screen_;
    kit::RenderSurface layer_;
    uint64_t lastSignature_ = 0;
    bool animated_ = false;
    Damage damage_{true, {}};
};
