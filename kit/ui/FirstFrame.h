#pragma once

#include <functional>

namespace kit {

// The program's first frame on screen, and the work that waits for it. What shows the program's
// frames (the desktop window's and the tour's compositor, app/ScreenCompositor) says when the
// first one is drawn; the work handed to afterFirstFrame then runs on the main loop's next turn, in
// the order it was handed over. Work handed over later is posted to the main loop at once. A run
// that never draws a frame never runs it. Main thread.
void afterFirstFrame(std::function<void()> work);

// Said once the first frame is drawn; later calls do nothing.
void firstFrameDrawn();

// Whether firstFrameDrawn was said.
bool isFirstFrameDrawn();

// Tests: back to a process that has drawn nothing, the waiting work dropped.
void resetFirstFrameForTesting();

} // namespace kit
