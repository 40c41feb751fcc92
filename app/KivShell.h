#pragma once

#include "app/KivOptions.h"

// Runs the program as the options say: a desktop window when a display is present and --headless
// is not given, otherwise headless; returns the process's exit status.
int runKiv(const KivOptions& options);
