// Start-up time of `kiv`: from starting the process to the first drawn frame of the application's
// root, headless against its embedded sandbox. Each iteration starts the program with a fresh home
// and a tour whose first step draws the root's frame and writes it as a picture. The figure (the
// benchmark's time, `median_ms` and `max_ms`) runs from the spawn to the frame drawn (the program's
// `render` mark: process start-up, sandbox start, launch, first layout and render); `on_disk_ms` is
// the median time from the spawn until the picture of that frame is written (the `picture` mark),
// which a person at a screen would not wait for.
//
// The program marks its phases (kit/base/StartupTrace.h); the benchmark prints the median of each
// phase over the runs, in milliseconds: process start (spawn to main), home (folders, screen),
// sandbox (the embedded server listening), settings, fonts (fontconfig and the faces), launch (the
// application delegate building the root), layout, render, and picture (the PNG written), and the
// median and slowest of the whole; `pictures_at` and `faces_at` are when the font thread, which runs
// beside the launch, had drawn the launch effect's pictures and loaded the system faces, and
// `network_at` when the network thread had set libcurl up (each from the spawn). Beside them, the median CPU time of a whole run (every thread of
// the program, user and system, from its start to its exit): on a shared machine the wall times grow
// with the load, the CPU time much less. KIV_BENCH_PROGRAM names another build of the program to
// start instead (to compare two builds in alternating runs at the same load).
//
// BM_TourLongListMemory: the resident memory of the program while a headless tour scrolls a follow
// feed with pictures (the embedded sandbox with KIV_SANDBOX_TRENDS=500: 500 generated trends of 1
// to 6 pictures each among the sample ones, with like notices and posts between them) from the top
// to its last row, drawing a frame (a shot) after every flick. The program's /proc/PID/status is read while it runs:
// VmHWM (the peak) and VmRSS at the end of the list, in MB; the whole process, its embedded sandbox
// included. Beside them, from /proc/PID/smaps_rollup, the anonymous memory (heaps, stacks,
// surfaces) and the resident pages of mapped files, at the highest sample and at the end.
// It runs twice: with the embedded sandbox (the program's default), and against kiv-sandbox started as
// a process of its own (`sandbox_apart`), as a real server would be, so that the figures are the
// client's alone; that run also prints the server's own peak (`sandbox_peak_MB`).
// KIV_BENCH_MEMORY_REPORT names a file for the program's own report at the end of the tour
// (KIV_MEMORY_REPORT, kit/base/MemoryPressure.h: mappings by file, the allocator's arenas, the
// caches' sizes) and, beside it, /proc/PID/smaps at the highest sample (<file>.peak-smaps) and at the
// end of the list (<file>.end-smaps).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/app/SpawnQuietly.h"

#include "bench/support/SandboxProcess.h"
#include "kit/base/Files.h"

#ifndef KIV_SANDBOX_BINARY
#define KIV_SANDBOX_BINARY "kiv-sandbox" // not built: the run against a server apart is skipped
#endif

namespace {

std::string makeFolder()
{
    char folder[] = "/tmp/kiv-start-XXXXXX";
    return mkdtemp(folder) ? std::string(folder) : std::string();
}

// Starts kiv with `arguments` and a home of its own, without a display; the process id, or -1.
pid_t startKiv(const std::string& home, const std::string& trace, const std::vector<std::string>& arguments,
               const std::vector<std::string>& extraEnvironment = {})
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            entry.rfind("KIV_HOME=", 0) == 0 || entry.rfind("KIV_STARTUP_TRACE=", 0) == 0)
            continue;
        env.emplace_back(entry);
    }
    env.push_back("KIV_HOME=" + home);
    env.push_back("KIV_STARTUP_TRACE=" + trace);
    env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
    const char* other = std::getenv("KIV_BENCH_PROGRAM");
    const std::string program = other && *other ? other : KIV_BINARY;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return bench_app::spawnQuietly(std::move(argv), std::move(env));
}

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// The phases in the order the program passes them; each lasts from the mark before it. A program
// that warms its fonts on another thread marks no "fonts" (see sideMarks).
const std::vector<std::string>& phases()
{
    static const std::vector<std::string> names{"main",   "home",   "sandbox", "settings", "fonts",
                                                "launch", "layout", "render",  "picture"};
    return names;
}

// Marks of the program's other threads: the font thread, which runs beside the launch (the launch
// effect's pictures drawn, the system faces loaded), and the network thread (libcurl set up, which
// the program holds until after its first frame); each counted from the spawn.
const std::vector<std::string>& sideMarks()
{
    static const std::vector<std::string> names{"pictures", "faces", "network"};
    return names;
}

// The marks of one run's trace, in nanoseconds of the monotonic clock (the first of each name).
std::map<std::string, long long> traceMarks(const std::string& trace)
{
    std::map<std::string, long long> marks;
    std::istringstream lines(kit::files::read(trace).value_or(""));
    std::string name;
    long long at = 0;
    while (lines >> name >> at)
        marks.emplace(name, at);
    return marks;
}

// Milliseconds per phase of one run, from its marks.
std::map<std::string, double> phaseTimes(const std::map<std::string, long long>& marks, long long spawned)
{
    std::map<std::string, double> times;
    long long previous = spawned;
    for (const auto& phase : phases()) {
        auto it = marks.find(phase);
        if (it == marks.end())
            continue;
        times[phase] = (it->second - previous) / 1e6;
        previous = it->second;
    }
    for (const auto& side : sideMarks()) {
        auto it = marks.find(side);
        if (it != marks.end())
            times[side] = (it->second - spawned) / 1e6;
    }
    return times;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The benchmark's time runs from the spawn to the first frame drawn (the `render` mark); the run
// lasts until the picture of that frame is on disk, and the program's shutdown (its embedded server
// lets kept-alive connections run out) is not timed.
void BM_StartToFirstRootFrame(benchmark::State& state)
{
    const std::string root = makeFolder();
    if (root.empty() || !kit::files::writeAtomically(root + "/first.tour", "shot first\n")) {
        state.SkipWithError("cannot prepare a temporary folder");
        return;
    }
    const std::string shot = root + "/shots/first.png";
    const std::string trace = root + "/trace";
    std::map<std::string, std::vector<double>> perPhase;
    std::vector<double> totals; // spawn to the frame drawn
    std::vector<double> onDisk; // spawn to its picture written
    std::vector<double> cpuTimes;
    int run = 0;
    for (auto _ : state) {
        const std::string home = root + "/home" + std::to_string(run++);
        kit::files::remove(trace);
        const long long spawned = monotonicNanoseconds();
        pid_t pid = startKiv(home, trace, {"--headless", "--tour", root + "/first.tour", "--shots", root + "/shots"});
        if (pid < 0) {
            state.SkipWithError("cannot start kiv");
            break;
        }
        int status = 0;
        bool exited = false;
        rusage usage{};
        while (!kit::files::exists(shot)) {
            if (wait4(pid, &status, WNOHANG, &usage) == pid) {
                exited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const long long shown = monotonicNanoseconds();
        if (!exited)
            wait4(pid, &status, 0, &usage);
        if (!kit::files::exists(shot) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("kiv ended without writing its first frame");
            break;
        }
        const auto marks = traceMarks(trace);
        const auto drawn = marks.find("render");
        const auto written = marks.find("picture");
        // (a program without marks: the picture's appearance on disk, as seen from here)
        const double drawnMs = (drawn == marks.end() ? shown : drawn->second) / 1e6 - spawned / 1e6;
        totals.push_back(drawnMs);
        onDisk.push_back((written == marks.end() ? shown : written->second) / 1e6 - spawned / 1e6);
        state.SetIterationTime(drawnMs / 1e3);
        cpuTimes.push_back((usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
        for (const auto& [phase, ms] : phaseTimes(marks, spawned))
            perPhase[phase].push_back(ms);
        kit::files::remove(shot);
        kit::files::remove(home);
    }
    kit::files::remove(root);
    state.counters["median_ms"] = median(totals);
    state.counters["on_disk_ms"] = median(onDisk);
    state.counters["cpu_ms"] = median(cpuTimes);
    state.counters["max_ms"] = totals.empty() ? 0 : *std::max_element(totals.begin(), totals.end());
    for (size_t i = 0; i < phases().size(); ++i) {
        const auto& phase = phases()[i];
        // A phase the program never marked (fonts, warmed on their own threads) is left out rather
        // than shown as 0 ms; the others keep their numbers.
        if (perPhase[phase].empty())
            continue;
        // Numbered so that the table keeps the phases in their order.
        char label[32];
        std::snprintf(label, sizeof label, "%zu_%s", i, phase == "main" ? "process" : phase.c_str());
        state.counters[label] = median(perPhase[phase]);
    }
    for (const auto& side : sideMarks()) {
        if (!perPhase[side].empty())
            state.counters[side + "_at"] = median(perPhase[side]);
    }
}
BENCHMARK(BM_StartToFirstRootFrame)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

// A field of /proc/PID/status in kB ("VmRSS:", "VmHWM:"); -1 when it cannot be read.
long statusKiB(pid_t pid, const std::string& field)
{
    std::istringstream lines(kit::files::read("/proc/" + std::to_string(pid) + "/status").value_or(""));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + field.size());
    return -1;
}

// The resident kB of /proc/PID/smaps_rollup: {anonymous, in files}; {-1, -1} when it cannot be read.
std::pair<long, long> rollupKiB(pid_t pid)
{
    std::istringstream lines(kit::files::read("/proc/" + std::to_string(pid) + "/smaps_rollup").value_or(""));
    std::string line;
    long rss = -1, anonymous = -1;
    while (std::getline(lines, line)) {
        if (line.rfind("Rss:", 0) == 0)
            rss = std::atol(line.c_str() + 4);
        else if (line.rfind("Anonymous:", 0) == 0)
            anonymous = std::atol(line.c_str() + 10);
    }
    if (rss < 0 || anonymous < 0)
        return {-1, -1};
    return {anonymous, rss - anonymous};
}

// The tour: the sample member's login (as tours/default.tour), the trends tab's follow feed, then
// `flicks` upward flicks, each followed by a drawn frame.
std::string longListTour(int flicks)
{
    std::string tour = "wait 5\n"
                       "tap \"登录\"\n"
                       "wait 1.5\n"
                       "tap 200,187\n"
                       "type \"13800138000\"\n"
                       "tap 200,230\n"
                       "type \"123456\"\n"
                       "tap \"登录\"\n"
                       "waitfor \"动态\" 60\n"
                       "tap \"动态\"\n"
                       "wait 1\n"
                       "tap \"关注\"\n"
                       "wait 2\n"
                       "shot top\n";
    for (int i = 0; i < flicks; ++i)
        tour += "drag 187,560 187,160 0.1\nwait 0.3\nshot scroll\n";
    tour += "wait 1\nshot end\nwait 1\n";
    return tour;
}

void BM_TourLongListMemory(benchmark::State& state)
{
    const int flicks = static_cast<int>(state.range(0));
    const bool sandboxApart = state.range(1) != 0;
    const std::string root = makeFolder();
    if (root.empty() || !kit::files::writeAtomically(root + "/long.tour", longListTour(flicks))) {
        state.SkipWithError("cannot prepare a temporary folder");
        return;
    }
    for (auto _ : state) {
        const std::string end = root + "/shots/end.png";
        std::vector<std::string> environment = {"KIV_SANDBOX_TRENDS=500"};
        std::vector<std::string> arguments = {"--headless", "--tour", root + "/long.tour", "--shots", root + "/shots"};
        // The server as a process of its own, as a real server is: the figures are the client's alone.
        std::unique_ptr<kiv_bench::SandboxProcess> sandbox;
        if (sandboxApart) {
            sandbox = std::make_unique<kiv_bench::SandboxProcess>(KIV_SANDBOX_BINARY,
                                                                  std::vector<std::string>{"--trends", "500"});
            if (sandbox->port() <= 0) {
                state.SkipWithError("cannot start kiv-sandbox");
                break;
            }
            arguments.push_back("--server");
            arguments.push_back("http://127.0.0.1:" + std::to_string(sandbox->port()));
        }
        std::string peakMappings;
        if (const char* report = std::getenv("KIV_BENCH_MEMORY_REPORT"); report && *report) {
            environment.push_back(std::string("KIV_MEMORY_REPORT=") + report);
            peakMappings = std::string(report) + ".peak-smaps";
        }
        pid_t pid = startKiv(root + "/home", root + "/trace", arguments, environment);
        if (pid < 0) {
            state.SkipWithError("cannot start kiv");
            break;
        }
        long peak = 0, sampledMax = 0, atEnd = 0;
        std::pair<long, long> atSampledMax{-1, -1}, rollupAtEnd{-1, -1};
        int status = 0;
        bool exited = false;
        rusage usage{};
        // Sampled while the tour runs; at the end of the list (the last shot) the peak and what is
        // resident then are read before the program quits.
        while (true) {
            if (wait4(pid, &status, WNOHANG, &usage) == pid) {
                exited = true;
                break;
            }
            if (const long now = statusKiB(pid, "VmRSS:"); now > sampledMax) {
                sampledMax = now;
                atSampledMax = rollupKiB(pid);
                if (!peakMappings.empty()) {
                    // The mappings at the highest sample, and where the tour was (shots written).
                    auto shots = kit::files::enumerate(root + "/shots").size();
                    kit::files::writeAtomically(
                        peakMappings, "shots " + std::to_string(shots) + "\n" +
                                          kit::files::read("/proc/" + std::to_string(pid) + "/smaps").value_or(""));
                }
            }
            if (kit::files::exists(end)) {
                atEnd = statusKiB(pid, "VmRSS:");
                peak = statusKiB(pid, "VmHWM:");
                rollupAtEnd = rollupKiB(pid);
                if (!peakMappings.empty()) // and the mappings at the end of the list
                    kit::files::writeAtomically(
                        std::string(std::getenv("KIV_BENCH_MEMORY_REPORT")) + ".end-smaps",
                        kit::files::read("/proc/" + std::to_string(pid) + "/smaps").value_or(""));
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!exited)
            wait4(pid, &status, 0, &usage);
        if (!exited && (peak <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            state.SkipWithError("the tour did not reach its end");
            break;
        }
        if (exited) {
            state.SkipWithError("kiv ended before the end of the tour");
            break;
        }
        state.counters["peak_rss_MB"] = peak / 1024.0;
        state.counters["end_rss_MB"] = atEnd / 1024.0;
        state.counters["sampled_max_rss_MB"] = sampledMax / 1024.0;
        state.counters["sampled_max_anon_MB"] = atSampledMax.first / 1024.0;
        state.counters["sampled_max_files_MB"] = atSampledMax.second / 1024.0;
        state.counters["end_anon_MB"] = rollupAtEnd.first / 1024.0;
        state.counters["end_files_MB"] = rollupAtEnd.second / 1024.0;
        state.counters["maxrss_MB"] = usage.ru_maxrss / 1024.0; // the kernel's own peak, after exit
        state.counters["flicks"] = flicks;
        if (sandbox)
            state.counters["sandbox_peak_MB"] = sandbox->statusMegabytes("VmHWM:");
        state.SetLabel(sandboxApart ? "sandbox in its own process" : "embedded sandbox");
    }
    if (!std::getenv("KIV_BENCH_KEEP_SHOTS"))
        kit::files::remove(root);
    else
        std::printf("shots kept in %s/shots\n", root.c_str());
}
BENCHMARK(BM_TourLongListMemory)
    ->ArgNames({"flicks", "sandbox_apart"})
    ->Args({400, 0})
    ->Args({400, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
