#include "kit/base/MemoryPressure.h"

#include <elf.h>
#include <link.h>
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
            state.pending = false;
            receiver = state.receiver;
        }
        if (receiver) {
            writeReportIfAsked("a memory warning, before the caches are emptied");
            receiver();
        }
        releaseFreeMemory();
    });
}

void configureAllocator()
{
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_ARENA_MAX, 4);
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
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (end > first)
        (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

void releaseFreeMemory()
{
    malloc_trim(0);
    releaseCodePages();
    releaseFacePages();
}

namespace {

// Whether a loaded object writes into its code when it is relocated (DT_TEXTREL): then not even
// its segments without write permission are left as the file has them.
bool memoryPressureHasTextRelocations(const dl_phdr_info* info)
{
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC)
            continue;
        for (auto* entry = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + header.p_vaddr);
             entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_TEXTREL || (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL)))
                return true;
        }
    }
    return false;
}

} // namespace

std::size_t releaseCodePages()
{
    // dl_iterate_phdr holds the loader's lock while it calls back: an object cannot be unloaded (its
    // ranges unmapped and perhaps reused by another) meanwhile, and an object being loaded is listed
    // only once its segments are mapped with their final protection. A segment without write
    // permission (and no text relocations) holds only the file's pages, so dropping them loses
    // nothing: they come back from the file on the next touch. The relocated read-only data
    // (RELRO) is part of a writable segment and stays.
    std::size_t released = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            if (info->dlpi_name && std::strncmp(info->dlpi_name, "linux-vdso", 10) == 0)
                return 0;
            if (memoryPressureHasTextRelocations(info))
                return 0;
            static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                if (header.p_type != PT_LOAD || (header.p_flags & PF_W) || header.p_memsz == 0)
                    continue;
                // Whole pages of the segment only: a page it shares with its neighbour keeps theirs.
                const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
                const std::uintptr_t first = (start + page - 1) & ~(page - 1);
                const std::uintptr_t end = (start + header.p_memsz) & ~(page - 1);
                if (end > first && madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED) == 0)
                    *static_cast<std::size_t*>(data) += end - first;
            }
            return 0;
        },
        &released);
    return released;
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
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &start, &end, permissions, &pathAt) < 3 || pathAt == 0)
            continue;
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
