#pragma once

#include <memory>
#include <string>

namespace kit {
class View;
}

namespace kit::testing {

// Draws the view (a window or any view, with its subviews) at the main screen's scale and writes it
// as a PNG to `path`. The view's own frame origin is ignored: its bounds fill the picture. Answers
// false when the picture could not be written.
//
// A window (a view without a superview) is drawn into a surface kept for it from shot to shot, as
// the screen keeps its pixels from frame to frame: a later shot draws only what changed since.
// Each such shot is also drawn afresh, without anything the renderer keeps between frames
// (RenderSurface::renderAfresh); when the two differ the test fails, naming the shot and the first
// differing pixel, and the picture drawn afresh is written beside the shot ("name-afresh.png").
// The window is also drawn afresh with the full pictures that its pictures reduced for their views
// were made from (a program that takes screenshots keeps them): where that differs, the reduction
// changed the picture; the shot is named on the error stream with the count of differing pixels
// and the largest step, the picture is written beside it ("name-full.png"), and the program
// tells how many shots so differed on its way out. That does not fail the test.
// A shot of a part of a window is drawn alone, as before, and not compared with a drawing afresh.
// Animations that run without end are drawn at their first frame (kit::drawEndlessAnimationsAtTheirStart).
// Every shot, of a window or of a part, is then compared at one pixel a point with its approved
// picture (kit/testing/ApprovedPictures.h); a shot that differs, or has none, fails the test.
bool screenshot(View& view, const std::string& path);
bool screenshot(const std::shared_ptr<View>& view, const std::string& path);

} // namespace kit::testing
