#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/Renderer.h"

// The whole screen as the user sees it: every visible window, bottom to top, drawn into one
// surface at the screen's scale.
class ScreenCompositor final {
public:
    ScreenCompositor();

    // True when a visible window changed since the last compose, or the set of windows did.
    bool needsCompose() const;
    // Draws the screen; returns the surface (owned by the compositor).
    const kit::RenderSurface& compose();
    bool writePNG(const std::string& path);

private:
    kit::RenderSurface screen_;
    kit::RenderSurface layer_;
    uint64_t lastSignature_ = 0;
};
