/*
 * Parses the command line and exits with runKiv's result, or before it with 2 on bad arguments.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/KivOptions.h"
#include "app/KivShell.h"
#include "kit/base/StartupTrace.h"

int main(int argc, char** argv)
{
    // Comes before parsing, so the time spent on options is not counted as process start.
    kit::startup::mark("main");
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = parseKivOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "kiv: %s\n%s", error.c_str(), KivOptions::usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(KivOptions::usage().c_str(), stdout);
        return 0;
    }
    return runKiv(*options);
}
