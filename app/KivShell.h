#pragma once

#include "app/KivOptions.h"

// Runs the program as the options say: a desktop window when a display is present and --headless
// is not given, otherwise headless; returns the process's exit status.
int runKiv(const KivOptions& options);

// The end of a run, after the application's terminate and its last upload (runKiv calls it before
// it stops the embedded server and returns): no new background work is taken, what is queued gets
// `seconds` on kit::Clock to finish and is dropped after, the background threads (the pool, the
// serial queues, the network thread) are joined, and only then may the shared instances go, as
// the program's statics, with no thread left to reach them. False when work outran the bound: the
// process must then end without tearing the shared instances down (std::_Exit).
bool endBackgroundWork(double seconds);

// How long the end waits at most for background work (seconds on kit::Clock).
inline constexpr double kEndSeconds = 0.5;
