#pragma once

#include <optional>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Renderer.h"

// The whole screen as the user sees it: every visible window, bottom to top, drawn into one
// surface at the screen's scale. Windows above windows (a toast, an alert, a sheet) are drawn one
// by one into a second surface of the screen's size and laid over the screen; that surface is made
// when windows are stacked and its pixels go as soon as one window fills the screen again, or at a
// memory warning.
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
    // Whether the surface for stacked windows holds its pixels now.
    bool holdsStackSurface() const { return layer_ != nullptr; }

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
    kit::RenderSurface& stackSurface();

    kit::RenderSurface screen_;
    // Made again, it draws its first frame whole: the same pixels as the one let go would show.
    std::unique_ptr<kit::RenderSurface> layer_;
    kit::ObserverToken memoryWarning_;
    uint64_t lastSignature_ = 0;
    // When the screen began keeping its frame for pictures coming back (kit::Clock), if it does.
    mutable std::optional<double> holdSince_;
    bool animated_ = false;
    Damage damage_{true, {}};
};
