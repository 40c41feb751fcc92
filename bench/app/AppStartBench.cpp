// Start-up time of `kiv`: from starting the process to the first frame of the application's root,
// headless against its embedded sandbox. Each iteration starts the program with a fresh home and
// a tour whose first step writes the root's frame as a picture; the time runs until the program
// has written it and ended (process start-up, sandbox start, launch, first layout and render).
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "kit/base/Files.h"

namespace {

std::string makeFolder() {
    char folder[] = "/tmp/kiv-start-XXXXXX";
    return mkdtemp(folder) ? std::string(folder) : std::string();
}

void BM_StartToFirstRootFrame(benchmark::State& state) {
    const std::string root = makeFolder();
    if (root.empty() || !kit::files::writeAtomically(root + "/first.tour", "shot first\n")) {
        state.SkipWithError("cannot prepare a temporary folder");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string home = root + "/home" + std::to_string(run++);
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY KIV_HOME=" + home + " " + KIV_BINARY +
                                    " --headless --tour " + root + "/first.tour --shots " + root +
                                    "/shots > /dev/null 2>&1";
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("kiv failed");
            break;
        }
        state.PauseTiming();
        if (!kit::files::exists(root + "/shots/first.png")) state.SkipWithError("no first frame written");
        kit::files::remove(root + "/shots/first.png");
        kit::files::remove(home);
        state.ResumeTiming();
    }
    kit::files::remove(root);
}
BENCHMARK(BM_StartToFirstRootFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
