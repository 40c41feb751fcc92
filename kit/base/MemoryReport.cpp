// The memory report (kit/base/MemoryPressure.h): what the process holds, from the kernel's view
// (/proc/self) and the allocator's, beside the sizes its caches give.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/base/MemoryPressure.h"

namespace kit::memory {

namespace {

// Callbacks and their names, kept in registration order, which is also their order in the report.
// Nothing removes an entry, so whatever a callback captures must stay alive for as long as reports
// may be written, and registering one name twice prints it twice.
struct MemoryReportHolders {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::function<uint64_t()>>> holders;
    std::vector<std::pair<std::string, std::function<std::string()>>> sections;
};

// The registry is built on the first call, so a static in another source file can register
// whatever the order of initialisation.
MemoryReportHolders& memoryReportHolders()
{
    static auto* holders = new MemoryReportHolders(); // never destroyed: holders register from statics
    return *holders;
}

// Reads until nothing more comes instead of asking for the size first, because files under /proc
// report a size of zero. A file that can't be opened gives the empty text.
std::string memoryReportReadFile(const char* path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path, "r")) {
        char buffer[65536];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// The resident pages of the mappings that share a name (a file, [heap], [stack], or anonymous
// mappings of one size), in kB.
struct MemoryReportGroup {
    long mappings = 0;
    long size = 0;
    long rss = 0;
    // Can be above zero for a file's group too: a page of a private file mapping becomes an
    // anonymous copy once it is written.
    long anonymous = 0;
    long privateDirty = 0;
};

// The number after "name:" at the start of the line, or -1 for another line, so a real 0 stays
// distinct. For "Rss:   132 kB" and "Rss", the colon is at index 3 and atol skips the blanks and
// stops at " kB", giving 132. Requiring the colon keeps a longer name such as "RssAnon" from
// matching.
long memoryReportField(const std::string& line, const char* name)
{
    const size_t length = std::strlen(name);
    if (line.compare(0, length, name) != 0 || line.size() <= length || line[length] != ':')
        return -1;
    return std::atol(line.c_str() + length + 1);
}

// Walks smaps once: a header line selects the group, and the field lines after it add to that
// group until the next header. Anonymous mappings are also kept one by one for the second table.
void memoryReportMappings(std::ostringstream& out)
{
    std::istringstream lines(memoryReportReadFile("/proc/self/smaps"));
    std::map<std::string, MemoryReportGroup> groups;
    struct Single {
        std::string range, perms;
        long size = 0, rss = 0;
    };
    std::vector<Single> anonymous;
    std::string line, key;
    // Points into `groups`; inserting into a std::map doesn't move its elements, so it stays valid
    // as groups are added.
    MemoryReportGroup* current = nullptr;
    Single single;
    bool isAnonymous = false;
    // A mapping's Rss comes after its header, so `single` is complete only at the next header or
    // the end of the text. That is why this runs in both places, before `single` is overwritten.
    auto flush = [&] {
        if (isAnonymous && single.rss > 0)
            anonymous.push_back(single);
    };
    while (std::getline(lines, line)) {
        // A mapping's header: "start-end perms offset dev inode [name]".
        const size_t dash = line.find('-');
        const size_t space = line.find(' ');
        // Only a header has nothing but hex digits before its first dash, with that dash ahead of
        // the first space. Field lines begin with a capital letter and fail the test.
        if (dash != std::string::npos && space != std::string::npos && dash < space &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            flush();
            std::istringstream header(line);
            std::string range, perms, offset, device, inode, name;
            header >> range >> perms >> offset >> device >> inode;
            std::getline(header, name);
            // Strips the padding before the name. With no name, find_first_not_of gives npos and
            // the whole text is erased, which marks the mapping as anonymous.
            name.erase(0, name.find_first_not_of(' '));
            const unsigned long start = std::strtoul(range.c_str(), nullptr, 16);
            // The range is the line's first word, so `dash` is the same index in both. For
            // 7f0000000000-7f0000021000 the difference is 0x21000, or 135168 bytes, which gives
            // 132 kB.
            const unsigned long end = std::strtoul(range.c_str() + dash + 1, nullptr, 16);
            const long sizeKiB = long((end - start) / 1024);
            isAnonymous = name.empty();
            single = {range, perms, sizeKiB, 0};
            // Anonymous mappings of equal size and permissions share one row, such as "[anonymous
            // 132 kB rw-p]". The leading bracket also puts them outside the file total below.
            key = isAnonymous ? "[anonymous " + std::to_string(sizeKiB) + " kB " + perms + "]" : name;
            current = &groups[key];
            current->mappings += 1;
            current->size += sizeKiB;
            continue;
        }
        if (!current)
            continue;
        if (long v = memoryReportField(line, "Rss"); v >= 0) {
            current->rss += v;
            single.rss = v;
        } else if (long a = memoryReportField(line, "Anonymous"); a >= 0) {
            current->anonymous += a;
        } else if (long d = memoryReportField(line, "Private_Dirty"); d >= 0) {
            current->privateDirty += d;
        }
    }
    flush();
    std::vector<std::pair<std::string, MemoryReportGroup>> sorted(groups.begin(), groups.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second.rss > b.second.rss; });
    long fileRss = 0, anonRss = 0;
    for (const auto& [name, group] : sorted) {
        if (name.empty() || name[0] == '[')
            anonRss += group.rss;
        else
            fileRss += group.rss;
    }
    char text[512];
    std::snprintf(text, sizeof text, "\n== mappings by name (kB): resident %ld in files, %ld in others\n", fileRss,
                  anonRss);
    out << text;
    out << "     rss    anon  p_dirty     size  maps  name\n";
    for (const auto& [name, group] : sorted) {
        // Small groups are left out of the table but are already in the totals above, so the rows
        // may add up to less.
        if (group.rss < 64)
            continue;
        std::snprintf(text, sizeof text, "%8ld %7ld %8ld %8ld %5ld  %s\n", group.rss, group.anonymous,
                      group.privateDirty, group.size, group.mappings, name.c_str());
        out << text;
    }
    std::sort(anonymous.begin(), anonymous.end(), [](const Single& a, const Single& b) { return a.rss > b.rss; });
    out << "\n== largest anonymous mappings (kB)\n     rss     size  range\n";
    for (size_t i = 0; i < anonymous.size() && i < 40; ++i) {
        std::snprintf(text, sizeof text, "%8ld %8ld  %s %s\n", anonymous[i].rss, anonymous[i].size,
                      anonymous[i].range.c_str(), anonymous[i].perms.c_str());
        out << text;
    }
}

} // namespace

// The function is stored, not called here; each writeReport calls it on its own thread, so it must
// be callable from there. It answers bytes, and an empty function is shown as 0.0.
void addReportedHolder(std::string name, std::function<uint64_t()> bytes)
{
    auto& state = memoryReportHolders();
    std::lock_guard lock(state.mutex);
    state.holders.emplace_back(std::move(name), std::move(bytes));
}

void addReportedSection(std::string name, std::function<std::string()> text)
{
    auto& state = memoryReportHolders();
    std::lock_guard lock(state.mutex);
    state.sections.emplace_back(std::move(name), std::move(text));
}

// Builds the whole report in memory, then appends it to `path`, keeping earlier reports. Answers
// false when the file can't be opened, written in full or closed.
bool writeReport(const std::string& path)
{
    std::ostringstream out;
    out << "== status\n";
    {
        std::istringstream lines(memoryReportReadFile("/proc/self/status"));
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind("Vm", 0) == 0 || line.rfind("Rss", 0) == 0 || line.rfind("Threads", 0) == 0)
                out << line << '\n';
    }
    out << "\n== smaps_rollup\n" << memoryReportReadFile("/proc/self/smaps_rollup");

    std::vector<std::pair<std::string, std::function<uint64_t()>>> holders;
    std::vector<std::pair<std::string, std::function<std::string()>>> sections;
    {
        auto& state = memoryReportHolders();
        std::lock_guard lock(state.mutex);
        // Copied so that the callbacks run without the lock: one that registers another holder
        // would otherwise block on a mutex its own thread holds. What is registered meanwhile
        // appears in the next report.
        holders = state.holders;
        sections = state.sections;
    }
    out << "\n== holders (kB)\n";
    char text[512];
    for (const auto& [name, bytes] : holders) {
        // Bytes to kB with one decimal: 1536 prints as 1.5.
        std::snprintf(text, sizeof text, "%10.1f  %s\n", bytes ? bytes() / 1024.0 : 0.0, name.c_str());
        out << text;
    }
    for (const auto& [name, section] : sections)
        out << "\n== " << name << '\n' << (section ? section() : std::string());

    const struct mallinfo2 info = mallinfo2();
    std::snprintf(text, sizeof text,
                  "\n== mallinfo2 (kB)\narena (sbrk and arenas) %zu\nmapped blocks %zu in %zu\nin use %zu\n"
                  "free %zu in %zu chunks\nfast bins %zu\ntop releasable %zu\n",
                  info.arena / 1024, info.hblkhd / 1024, info.hblks, info.uordblks / 1024, info.fordblks / 1024,
                  info.ordblks, info.fsmblks / 1024, info.keepcost / 1024);
    out << text;

    memoryReportMappings(out);

    out << "\n== malloc_info\n";
    char* buffer = nullptr;
    size_t size = 0;
    // `buffer` and `size` are dependable only after the stream is flushed or closed, so fclose
    // comes before the write. The buffer then belongs to this function, which must free it.
    if (std::FILE* stream = open_memstream(&buffer, &size)) {
        malloc_info(0, stream);
        std::fclose(stream);
        out.write(buffer, std::streamsize(size));
        std::free(buffer);
    }

    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return false;
    const std::string report = out.str();
    const bool written = std::fwrite(report.data(), 1, report.size(), file) == report.size();
    // fclose stands first so that the file is closed even after a short write; buffered data may
    // also fail only at this point.
    return std::fclose(file) == 0 && written;
}

void writeReportIfAsked(const std::string& label)
{
    const char* path = std::getenv("KIV_MEMORY_REPORT");
    if (!path || !*path)
        return;
    // The label is written and closed before writeReport opens the same path, so it lands above
    // its report.
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "######## %s\n", label.c_str());
        std::fclose(file);
    }
    writeReport(path);
}

} // namespace kit::memory
