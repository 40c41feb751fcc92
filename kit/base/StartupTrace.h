#pragma once

#include <string_view>

// Marks along a program's start-up, for finding where its time goes. When the environment variable
// KIV_STARTUP_TRACE names a file, every mark appends one line to it: the phase's name, a tab, and
// the moment in nanoseconds of the monotonic clock (CLOCK_MONOTONIC, which every process of the
// machine shares, so a parent that started the program can subtract its own start time). Without
// the variable a mark costs one test of a flag. Marks may come from any thread.
namespace kit::startup {

// Records that `phase` ended now.
void mark(std::string_view phase);

// True when marks are written (the variable is set).
bool isTracing();

} // namespace kit::startup
