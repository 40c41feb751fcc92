#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TempHome.h"
#include "kit/base/Files.h"
#include "kit/base/MemoryPressure.h"

namespace {

using MemoryReportTest = TempHome;

// The report names what the kernel and the allocator see, what the named holders hold and the named
// sections' text, and a report asked for through the environment is added to the same file after a
// label.
TEST_F(MemoryReportTest, ReportsMappingsAllocatorAndHolders)
{
    auto held = std::make_shared<std::vector<char>>(1024 * 1024, 'x');
    kit::memory::addReportedHolder("memory report test's buffer", [held] { return uint64_t(held->size()); });
    kit::memory::addReportedSection("memory report test's section", [] { return std::string("a line\n"); });
    const std::string path = home + "/memory.txt";
    ASSERT_TRUE(kit::memory::writeReport(path));
    const std::string report = kit::files::read(path).value_or("");
    for (const char* section : {"== status", "VmRSS:", "== smaps_rollup", "== holders (kB)", "== mallinfo2 (kB)",
                                "== mappings by name (kB)", "== malloc_info", "<malloc"})
        EXPECT_NE(report.find(section), std::string::npos) << section;
    EXPECT_NE(report.find("    1024.0  memory report test's buffer"), std::string::npos);
    EXPECT_NE(report.find("\n== memory report test's section\na line\n"), std::string::npos);

    ::setenv("KIV_MEMORY_REPORT", path.c_str(), 1);
    kit::memory::writeReportIfAsked("second");
    ::unsetenv("KIV_MEMORY_REPORT");
    const std::string both = kit::files::read(path).value_or("");
    const size_t label = both.find("######## second\n");
    ASSERT_NE(label, std::string::npos);
    EXPECT_EQ(label, report.size());
    EXPECT_NE(both.find("== status", label), std::string::npos);

    // Nothing is written without the variable.
    kit::memory::writeReportIfAsked("third");
    EXPECT_EQ(kit::files::read(path).value_or("").find("third"), std::string::npos);
}

TEST(MemoryGiveBack, AFontFilePagedOutReadsTheSame)
{
    // A font file mapped for reading, as FreeType maps one, reads the same after it was paged out.
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const auto bytes = kit::files::read(font);
    ASSERT_TRUE(bytes && bytes->size() > 65536) << font;
    const int descriptor = ::open(font.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    void* mapped = mmap(nullptr, bytes->size(), PROT_READ, MAP_PRIVATE, descriptor, 0);
    ::close(descriptor);
    ASSERT_NE(mapped, MAP_FAILED);
    const auto* text = static_cast<const char*>(mapped);
    long touched = 0;
    for (std::size_t at = 0; at < bytes->size(); at += 4096)
        touched += text[at];
    EXPECT_NE(touched, 0);
    EXPECT_GE(kit::memory::releaseFacePages(), bytes->size());
    EXPECT_EQ(std::memcmp(text, bytes->data(), bytes->size()), 0);
    munmap(mapped, bytes->size());
}

} // namespace
