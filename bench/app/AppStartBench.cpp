// Start-up time of `kiv`: from starting the process to the first frame of the application's root,
// headless against its embedded sandbox. Each iteration starts the program with a fresh home and
// a tour whose first step writes the root's frame as a picture; the time runs until the picture is
// on disk (process start-up, sandbox start, launch, first layout and render).
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "kit/base/Files.h"

namespace {

std::string makeFolder() {
    char folder[] = "/tmp/kiv-start-XXXXXX";
    return mkdtemp(folder) ? std::string(folder) : std::string();
}

// Starts kiv with `arguments` and a home of its own, without a display; the process id, or -1.
pid_t startKiv(const std::string& home, const std::vector<std::string>& arguments) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 || entry.rfind("KIV_HOME=", 0) == 0)
            continue;
        env.emplace_back(entry);
    }
    env.push_back("KIV_HOME=" + home);
    std::vector<std::string> argv{KIV_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> out;
        for (auto& t : texts) out.push_back(t.data());
        out.push_back(nullptr);
        return out;
    };
    auto argvPointers = pointers(argv);
    auto envPointers = pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, KIV_BINARY, &actions, nullptr, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The clock runs from the spawn until the picture of the first frame is on disk; the program's
// shutdown (its embedded server lets kept-alive connections run out) is not timed.
void BM_StartToFirstRootFrame(benchmark::State& state) {
    const std::string root = makeFolder();
    if (root.empty() || !kit::files::writeAtomically(root + "/first.tour", "shot first\n")) {
        state.SkipWithError("cannot prepare a temporary folder");
        return;
    }
    const std::string shot = root + "/shots/first.png";
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string home = root + "/home" + std::to_string(run++);
        state.ResumeTiming();
        pid_t pid = startKiv(home, {"--headless", "--tour", root + "/first.tour", "--shots", root + "/shots"});
        if (pid < 0) {
            state.SkipWithError("cannot start kiv");
            break;
        }
        int status = 0;
        bool exited = false;
        while (!kit::files::exists(shot)) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        state.PauseTiming();
        if (!exited) waitpid(pid, &status, 0);
        if (!kit::files::exists(shot) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("kiv ended without writing its first frame");
            break;
        }
        kit::files::remove(shot);
        kit::files::remove(home);
        state.ResumeTiming();
    }
    kit::files::remove(root);
}
BENCHMARK(BM_StartToFirstRootFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
