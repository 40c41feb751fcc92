/*
 * Reads the process's resident size, delivers memory warnings and gives memory back to the system.
 * A raised warning queues one delivery on the main loop, which runs the receiver first and then
 * trims the heap and the font mappings, so that what the receiver frees is given back in the same
 * pass. A mutex guards the receiver and the pending flag, while the count of raised warnings is
 * atomic and read without it.
 */
#include "kit/base/MemoryPressure.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include "kit/base/Dispatch.h"

namespace kit::memory {

namespace {

struct MemoryPressureState {
    std::mutex mutex;
    std::function<void()> receiver;
    bool pending = false;
    std::atomic<uint64_t> raised{0};
};

MemoryPressureState& memoryPressureState()
{
    static MemoryPressureState state;
    return state;
}

// The value of a "Name:   123 kB" line of /proc/self/status, in bytes.
uint64_t memoryPressureStatusField(const char* field)
{
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (!file)
        return 0;
    char line[256];
    uint64_t bytes = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, file)) {
        // The colon test rejects longer names that start with the same letters. A line "VmRSS:
        // 2048 kB" gives 2048 * 1024 = 2097152.
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            unsigned long long kilobytes = 0;
            if (std::sscanf(line + length + 1, "%llu", &kilobytes) == 1)
                bytes = kilobytes * 1024;
            break;
        }
    }
    std::fclose(file);
    return bytes;
}

} // namespace

uint64_t residentBytes()
{
    return memoryPressureStatusField("VmRSS");
}

uint64_t peakResidentBytes()
{
    return memoryPressureStatusField("VmHWM");
}

void raiseWarning()
{
    auto& state = memoryPressureState();
    // Counted before the pending test, so three requests ahead of one delivery add three.
    state.raised.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard lock(state.mutex);
        if (state.pending)
            return;
        state.pending = true;
    }
    dispatch::main([] {
        auto& state = memoryPressureState();
        std::function<void()> receiver;
        {
            std::lock_guard lock(state.mutex);
            // Cleared before the receiver runs, so a warning raised from then on queues a delivery
            // of its own instead of being lost.
            state.pending = false;
            // Copied so it can be called after the lock is dropped: a receiver that calls
            // raiseWarning or setWarningReceiver takes this same mutex.
            receiver = state.receiver;
        }
        if (receiver) {
            writeReportIfAsked("a memory warning, before the caches are emptied");
            receiver();
        }
        releaseFreeMemory();
        releaseFacePages();
    });
}

void configureAllocator()
{
    // Setting the threshold also stops glibc from raising it by itself as mapped blocks are freed.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_ARENA_MAX, 2);
}

void populatePages(void* data, std::size_t bytes)
{
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23;
#endif
    constexpr std::size_t kSmallest = 64 * 1024;
    if (!data || bytes < kSmallest)
        return;
    static const std::uintptr_t page = [] {
        const long size = sysconf(_SC_PAGESIZE);
        return size > 0 ? static_cast<std::uintptr_t>(size) : std::uintptr_t{4096};
    }();
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // The start is rounded up and the end down, which needs a page size that is a power of two.
    // With 4096-byte pages, 0x20000 bytes at 0x1100 give 0x2000 to 0x21000, so neighbouring data
    // on the partly covered pages is not touched.
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (end > first)
        (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

void releaseFreeMemory()
{
    malloc_trim(0);
}

void setWarningReceiver(std::function<void()> receiver)
{
    auto& state = memoryPressureState();
    std::lock_guard lock(state.mutex);
    state.receiver = std::move(receiver);
}

uint64_t warningsRaised()
{
    return memoryPressureState().raised.load(std::memory_order_relaxed);
}

std::size_t releaseFacePages()
{
#ifndef MADV_PAGEOUT
    constexpr int MADV_PAGEOUT = 21;
#endif
    // Not MADV_DONTNEED: a face can be closed and its range reused by other memory between reading
    // the list and advising it, and dropping would lose what that memory holds; reclaiming cannot.
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return 0;
    std::size_t advised = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0, end = 0;
        char permissions[8] = {};
        int pathAt = 0;
        // The skipped fields and %n do not count in the result, so 3 means start, end and
        // permissions were read; pathAt stays 0 if the scan stopped before the path.
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &start, &end, permissions, &pathAt) < 3 || pathAt == 0)
            continue;
        // Keeps private read-only mappings of files; anonymous ranges and names such as "[heap]"
        // do not start with a slash.
        if (std::strcmp(permissions, "r--p") != 0 || line[pathAt] != '/')
            continue;
        std::string_view path(line + pathAt);
        while (!path.empty() && (path.back() == '\n' || path.back() == ' '))
            path.remove_suffix(1);
        const bool face = path.ends_with(".ttc") || path.ends_with(".otf") || path.ends_with(".ttf") ||
                          path.ends_with(".TTC") || path.ends_with(".OTF") || path.ends_with(".TTF");
        if (face && end > start && madvise(reinterpret_cast<void*>(start), end - start, MADV_PAGEOUT) == 0)
            advised += end - start;
    }
    std::fclose(maps);
    return advised;
}

} // namespace kit::memory
