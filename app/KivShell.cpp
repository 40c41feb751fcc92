#include "app/KivShell.h"

#include <cstdio>

#include "app/Tour.h"
#include "kit/base/Files.h"

int runKiv(const KivOptions& options)
{
    if (options.home)
        kit::files::setHome(*options.home);
    if (options.tour) {
        auto script = kit::files::read(*options.tour);
        if (!script) {
            std::fprintf(stderr, "kiv: cannot read the tour %s\n", options.tour->c_str());
            return 2;
        }
        std::string error;
        if (!parseTour(*script, error)) {
            std::fprintf(stderr, "kiv: %s: %s\n", options.tour->c_str(), error.c_str());
            return 2;
        }
    }
    std::fprintf(stderr, "kiv: home %s\n", kit::files::home().c_str());
    return 0;
}
