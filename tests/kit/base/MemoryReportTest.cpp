#include <gtest/gtest.h>

#include <cstdlib>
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

} // namespace
