/*
 * Appends timestamped lines to a trace file that a shared Trace opens on first use; a null handle
 * means tracing is off, and mark() then returns early.
 */
#include "kit/base/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

namespace kit::startup {

namespace {

struct Trace {
    std::mutex mutex;
    std::FILE* file = nullptr;

    Trace()
    {
        const char* path = std::getenv("KIV_STARTUP_TRACE");
        // An empty value counts as unset, and a failed open also leaves tracing off.
        if (path && *path)
            file = std::fopen(path, "a");
    }
    ~Trace()
    {
        if (file)
            std::fclose(file);
    }
};

Trace& trace()
{
    static Trace instance;
    return instance;
}

} // namespace

bool isTracing()
{
    return trace().file != nullptr;
}

void mark(std::string_view phase)
{
    Trace& t = trace();
    if (!t.file)
        return;
    timespec now{};
    // Read before taking the lock, so waiting for another thread does not distort the time.
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long nanoseconds = static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
    std::lock_guard lock(t.mutex);
    std::fprintf(t.file, "%.*s\t%lld\n", static_cast<int>(phase.size()), phase.data(), nanoseconds);
    // Flushed at once: the program may be stopped before it ends normally.
    std::fflush(t.file);
}

} // namespace kit::startup
