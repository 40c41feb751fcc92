#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TempHome.h"
#include "kit/base/Files.h"
#include "kit/base/MemoryPressure.h"

namespace {

using MemoryReportTest = TempHome;

// The report names what the kernel and the allocator see and what the named holders hold, and a
// report asked for through the environment is added to the same file after a label.
TEST_F(MemoryReportTest, ReportsMappingsAllocatorAndHolders)
{
    auto held = std::make_shared<std::vector<char>>(1024 * 1024, 'x');
    kit::memory::addReportedHolder("memory report test's buffer", [held] { return uint64_t(held->size()); });
    const std::string path = home + "/memory.txt";
    ASSERT_TRUE(kit::memory::writeReport(path));
    const std::string report = kit::files::read(path).value_or("");
    for (const char* section : {"== status", "VmRSS:", "== smaps_rollup", "== holders (kB)", "== mallinfo2 (kB)",
                                "== mappings by name (kB)", "== malloc_info", "<malloc"})
        EXPECT_NE(report.find(section), std::string::npos) << section;
    EXPECT_NE(report.find("    1024.0  memory report test's buffer"), std::string::npos);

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

// Pages given back: the loaded code's and the font files' come in again from their files, and what
// the program wrote (its data, the loader's relocated tables) stays as it was.
int (*const gMemoryGiveBackTable[])(int) = {::abs, ::toupper};
int gMemoryGiveBackCounter = 41;

TEST(MemoryGiveBack, CodeAndFacePagesComeBackAndWrittenDataStays)
{
    ++gMemoryGiveBackCounter;
    std::ostringstream before;
    before << std::fixed << 3.25 << ' ' << std::vector<int>{3, 1, 2}.size();

    EXPECT_GT(kit::memory::releaseCodePages(), 0u);

    EXPECT_EQ(gMemoryGiveBackCounter, 42);
    EXPECT_EQ(gMemoryGiveBackTable[0](-7), 7);
    EXPECT_EQ(gMemoryGiveBackTable[1]('k'), 'K');
    std::ostringstream after; // virtual calls through libstdc++'s relocated tables
    after << std::fixed << 3.25 << ' ' << std::vector<int>{3, 1, 2}.size();
    EXPECT_EQ(after.str(), before.str());
    std::vector<int> numbers{5, 3, 9, 1};
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 5, 9}));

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
