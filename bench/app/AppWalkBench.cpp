// The program as a member meets it, measured from outside: each benchmark starts `kiv` as a process
// of its own (the build's program, KIV_BINARY) on a home of its own and reads what the kernel says
// about it.
//
// BM_TimeToContent (warm, cold): a logged-in member's start, from the spawn to the first drawn
// frame of the follow feed with its first screen of pictures decoded and drawn (the tour's shot
// after the feed has settled: every request answered, every picture decoded). One start logs the
// sample member in and settles the feed; each timed run starts on a copy of that home: warm with
// the pictures it stored on disk, cold without them (fetched from the loopback sandbox again). The
// program's start-up trace (kit/base/StartupTrace.h) breaks the time down: process (spawn to main),
// launch (main to the root built), first answer (to the first network answer handed over), decode
// (to the last picture decoded before the frame) and draw (to the frame drawn).
//
// BM_DefaultWalkMemory: the resident memory of the program over tours/default.tour (the whole
// walk, from a fresh home against the embedded sandbox, as `make run` without a display runs it).
// Sampled every 20 ms from /proc: the peak (VmHWM) and what is resident at the walk's end (its
// last picture, after the relaunch), and the highest sample in each tab's part of the walk. The kiv
// process holds the embedded sandbox; its child processes, the IM server (Prosody) and the web
// engine's process of the news article, are counted apart (`child_peak_MB`, the largest child's
// peak).
//
// BM_AtRestCpu (still, live): the desktop window under the display (scripts/with-display) with
// nothing moving: the guest screen, and the live room with its video and chat. Once the tour has
// reached the screen, the CPU time of the whole process (user and system) over 20 s of wall time,
// as a share of one core.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/app/SpawnQuietly.h"

#include "kit/base/Files.h"
#include "kiv/SourceDir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string makeFolder()
{
    char folder[] = "/tmp/kiv-walk-XXXXXX";
    return mkdtemp(folder) ? std::string(folder) : std::string();
}

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Starts kiv with `arguments` on `home`; headless unless `display` (then the display of the
// environment). The process id, or -1.
pid_t spawnKiv(const std::string& home, const std::vector<std::string>& arguments, bool display,
               const std::vector<std::string>& extra = {})
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        if ((!display && (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0)) ||
            entry.rfind("KIV_HOME=", 0) == 0 || entry.rfind("KIV_STARTUP_TRACE=", 0) == 0 ||
            entry.rfind("TZ=", 0) == 0)
            continue;
        env.emplace_back(entry);
    }
    env.push_back("KIV_HOME=" + home);
    env.push_back("TZ=UTC");
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<std::string> argv{KIV_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return bench_app::spawnQuietly(std::move(argv), std::move(env));
}

bool exitedWell(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Ends a program kept open (--stay): SIGTERM, then SIGKILL when it has not gone within 15 s.
void endKiv(pid_t pid)
{
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Every mark of a start-up trace, in order: {name, nanoseconds}.
std::vector<std::pair<std::string, long long>> allMarks(const std::string& trace)
{
    std::vector<std::pair<std::string, long long>> marks;
    std::istringstream lines(kit::files::read(trace).value_or(""));
    std::string name;
    long long at = 0;
    while (lines >> name >> at)
        marks.emplace_back(name, at);
    return marks;
}

// A field of /proc/PID/status in kB; -1 when it cannot be read.
long statusKiB(pid_t pid, const std::string& field)
{
    std::istringstream lines(kit::files::read("/proc/" + std::to_string(pid) + "/status").value_or(""));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + field.size());
    return -1;
}

// The children of a process (every thread's).
std::vector<pid_t> childrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& tid : kit::files::enumerate(tasks)) {
        std::istringstream ids(kit::files::read(tasks + "/" + tid + "/children").value_or(""));
        pid_t child = 0;
        while (ids >> child)
            children.push_back(child);
    }
    return children;
}

// User and system CPU seconds of a process so far (/proc/PID/stat); -1 when it cannot be read.
double cpuSeconds(pid_t pid)
{
    auto text = kit::files::read("/proc/" + std::to_string(pid) + "/stat");
    if (!text)
        return -1;
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const auto close = text->rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text->substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i == 12 || i == 13)
            ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool copyFolder(const std::string& from, const std::string& to)
{
    std::error_code ec;
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, ec);
    return !ec;
}

const char* kLoginSteps = "waitfor \"登录\" 60\n"
                          "tap \"登录\"\n"
                          "wait 1.5\n"
                          "tap 200,187\n"
                          "type \"13800138000\"\n"
                          "tap 200,230\n"
                          "type \"123456\"\n"
                          "tap \"登录\"\n"
                          "waitfor \"动态\" 60\n";

void BM_TimeToContent(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    const std::string root = makeFolder();
    const std::string prepared = root + "/prepared";
    // The member logs in once; the feed settles with its pictures, which the home keeps.
    if (root.empty() ||
        !kit::files::writeAtomically(root + "/login.tour", std::string(kLoginSteps) + "settle\nshot feed\n") ||
        !kit::files::writeAtomically(root + "/content.tour", "waitfor \"关注\" 60\nsettle\nshot feed\n")) {
        state.SkipWithError("cannot prepare a temporary folder");
        return;
    }
    pid_t pid = spawnKiv(prepared, {"--headless", "--tour", root + "/login.tour", "--shots", root + "/login"}, false);
    if (pid < 0 || !exitedWell(pid)) {
        state.SkipWithError("the login start did not end well");
        return;
    }
    std::map<std::string, std::vector<double>> phases;
    std::vector<double> totals;
    int run = 0;
    for (auto _ : state) {
        const std::string home = root + "/home" + std::to_string(run++);
        const std::string trace = root + "/trace";
        kit::files::remove(trace);
        if (!copyFolder(prepared, home)) {
            state.SkipWithError("cannot copy the home");
            break;
        }
        if (cold)
            kit::files::remove(home + "/Library/Caches/default"); // the pictures on disk
        const long long spawned = monotonicNanoseconds();
        pid = spawnKiv(home, {"--headless", "--tour", root + "/content.tour", "--shots", root + "/shots"}, false,
                       {"KIV_STARTUP_TRACE=" + trace});
        if (pid < 0 || !exitedWell(pid)) {
            state.SkipWithError("the timed start did not end well");
            break;
        }
        const auto marks = allMarks(trace);
        auto first = [&](const std::string& name, long long after) -> long long {
            for (const auto& [n, at] : marks)
                if (n == name && at >= after)
                    return at;
            return -1;
        };
        auto last = [&](const std::string& name, long long before) -> long long {
            long long found = -1;
            for (const auto& [n, at] : marks)
                if (n == name && at <= before)
                    found = at;
            return found;
        };
        const long long main = first("main", 0), launch = first("launch", 0);
        // The frame of the feed: the last one drawn (the tour's shot).
        const long long drawn = last("render", std::numeric_limits<long long>::max());
        const long long answer = first("answer", launch);
        const long long decoded = last("decode", drawn);
        if (main < 0 || launch < 0 || drawn < 0 || answer < 0 || decoded < answer) {
            state.SkipWithError("the trace lacks a mark");
            break;
        }
        const double totalMs = (drawn - spawned) / 1e6;
        totals.push_back(totalMs);
        state.SetIterationTime(totalMs / 1e3);
        phases["1_process"].push_back((main - spawned) / 1e6);
        phases["2_launch"].push_back((launch - main) / 1e6);
        phases["3_first_answer"].push_back((answer - launch) / 1e6);
        phases["4_decode"].push_back((decoded - answer) / 1e6);
        phases["5_draw"].push_back((drawn - decoded) / 1e6);
        kit::files::remove(home);
    }
    kit::files::remove(root);
    state.counters["median_ms"] = median(totals);
    state.counters["max_ms"] = totals.empty() ? 0 : *std::max_element(totals.begin(), totals.end());
    for (const auto& [phase, values] : phases)
        state.counters[phase] = median(values);
    state.SetLabel(cold ? "cold: pictures from the sandbox" : "warm: pictures on disk");
}
BENCHMARK(BM_TimeToContent)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

// The tab a shot of the default walk belongs to (the screens each tab opens count with it).
std::string tabOfShot(const std::string& shot)
{
    static const std::map<std::string, std::string> tabs = {
        {"tabs", "trends"},           {"discover", "discover"},       {"discover-editing", "discover"},
        {"discover-search-users", "discover"}, {"trends-follow", "trends"}, {"trends-hot", "trends"},
        {"goods", "trends"},          {"goods-review", "trends"},     {"trends-topic", "trends"},
        {"trends-topic-trend", "trends"}, {"trends-hot-newest", "trends"}, {"trends-topics", "trends"},
        {"trend-detail", "trends"},   {"trends-follow-scrolled", "trends"}, {"identify", "discover"},
        {"release-calendar", "discover"}, {"clock-in", "discover"},   {"message-centre", "discover"},
        {"message-centre-notices", "discover"}, {"message-centre-replies", "discover"}, {"quick-reply", "discover"},
        {"private-chat", "discover"}, {"live-room", "discover"},      {"live-gifts", "discover"},
        {"live-gift-confirm", "discover"}, {"live-gift-sent", "discover"}, {"news", "news"},             {"news-article", "news"},
        {"coins", "me"},              {"me-tab", "me"},               {"me-follows", "me"},
        {"member-page", "me"},        {"settings", "me"},             {"launch", "relaunch"},
        {"tabs-again", "relaunch"}};
    auto it = tabs.find(shot);
    return it == tabs.end() ? "start" : it->second;
}

void BM_DefaultWalkMemory(benchmark::State& state)
{
    const std::string root = makeFolder();
    if (root.empty()) {
        state.SkipWithError("cannot prepare a temporary folder");
        return;
    }
    for (auto _ : state) {
        const std::string shots = root + "/shots";
        // Headless, with the display the web views draw on (as scripts/run-kiv gives it).
        pid_t pid = spawnKiv(root + "/home", {"--headless", "--tour", std::string(KIV_SOURCE_DIR) + "/tours/default.tour",
                                              "--shots", shots},
                             true);
        if (pid < 0) {
            state.SkipWithError("cannot start kiv");
            break;
        }
        std::map<std::string, long> perTab;
        std::set<std::string> seen;
        std::string tab = "start";
        long peak = 0, atEnd = 0, childPeak = 0;
        int status = 0;
        bool exited = false;
        while (true) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                break;
            }
            bool ended = false;
            for (const auto& name : kit::files::enumerate(shots)) {
                if (name.size() < 5 || !seen.insert(name).second)
                    continue;
                const std::string shot = name.substr(0, name.size() - 4);
                tab = tabOfShot(shot);
                ended = ended || shot == "tabs-again"; // the walk's last picture
            }
            const long now = statusKiB(pid, "VmRSS:");
            perTab[tab] = std::max(perTab[tab], now);
            for (pid_t child : childrenOf(pid))
                childPeak = std::max(childPeak, statusKiB(child, "VmHWM:"));
            if (ended && atEnd == 0) {
                atEnd = now;
                peak = statusKiB(pid, "VmHWM:");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!exited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the walk did not end well");
            break;
        }
        state.counters["peak_rss_MB"] = peak / 1024.0;
        state.counters["end_rss_MB"] = atEnd / 1024.0;
        state.counters["child_peak_MB"] = childPeak / 1024.0;
        for (const auto& [name, kib] : perTab)
            state.counters["tab_" + name + "_MB"] = kib / 1024.0;
    }
    kit::files::remove(root);
}
BENCHMARK(BM_DefaultWalkMemory)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_AtRestCpu(benchmark::State& state)
{
    const bool live = state.range(0) != 0;
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (scripts/with-display)");
        return;
    }
    const std::string root = makeFolder();
    const std::string tour = live ? std::string(kLoginSteps) + "settle\ntap \"发现\"\nsettle\ntap \"刷鞋直播\"\n"
                                                               "waitfor \"开播提醒\" 60\nsettle\nshot rest\n"
                                  : std::string("waitfor \"登录\" 60\nsettle\nshot rest\n");
    if (root.empty() || !kit::files::writeAtomically(root + "/rest.tour", tour)) {
        state.SkipWithError("cannot prepare a temporary folder");
        return;
    }
    constexpr double kSeconds = 20;
    for (auto _ : state) {
        pid_t pid = spawnKiv(root + "/home", {"--tour", root + "/rest.tour", "--shots", root + "/shots", "--stay"}, true);
        if (pid < 0) {
            state.SkipWithError("cannot start kiv");
            break;
        }
        bool reached = false;
        for (int i = 0; i < 6000 && !reached; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                break;
            reached = kit::files::exists(root + "/shots/rest.png");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!reached) {
            endKiv(pid);
            state.SkipWithError("the window did not reach the screen");
            break;
        }
        // (the frame after the shot drawn, the screen at rest)
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double before = cpuSeconds(pid);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        const double after = cpuSeconds(pid);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        endKiv(pid);
        if (before < 0 || after < 0) {
            state.SkipWithError("cannot read the process's CPU time");
            break;
        }
        state.counters["cpu_percent_of_a_core"] = 100 * (after - before) / wall;
        state.counters["seconds"] = wall;
    }
    kit::files::remove(root);
    state.SetLabel(live ? "the live room, video and chat" : "the guest screen");
}
BENCHMARK(BM_AtRestCpu)->ArgName("live")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
