// Leak checking for every test program: after each test LeakSanitizer looks for memory that
// nothing reaches any more, so a leak is found while the program's shared instances still hold
// what they keep (the check at exit would also report what their destruction leaves behind). The
// first test after which a leak shows is named and the program fails; the report above the name
// shows where the memory was allocated. System libraries that keep their globals are left out by
// tests/support/leak-suppressions.txt.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The sanitizer's entry, present when the program runs under LeakSanitizer.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace {

class LeakCheck final : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        if (!leakedAfter_.empty() || !__lsan_do_recoverable_leak_check || webEngineLoaded())
            return;
        if (__lsan_do_recoverable_leak_check() != 0)
            leakedAfter_ = std::string(test.test_suite_name()) + "." + test.name();
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        if (leakedAfter_.empty())
            return;
        std::fprintf(stderr, "\nLEAK: memory leaked by %s (or a test before it in this run; see the report above)\n",
                     leakedAfter_.c_str());
        std::fflush(stderr);
        std::_Exit(23);
    }

private:
    // Once the web engine is loaded (a module opened with dlopen, with thread-local blocks of its
    // own in its many threads), LeakSanitizer's scan of the threads cannot run: the checks of this
    // program stop there, and say so once.
    bool webEngineLoaded()
    {
        if (webEngine_)
            return true;
        for (const char* name : {"libwebkit2gtk-4.1.so.0", "libjavascriptcoregtk-4.1.so.0"}) {
            if (void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD)) {
                dlclose(handle);
                webEngine_ = true;
                std::fprintf(stderr, "leak check: stops here, the web engine is loaded\n");
                return true;
            }
        }
        return false;
    }

    std::string leakedAfter_;
    bool webEngine_ = false;
};

// Libraries that the media engine's lazily loaded libraries bring and take away again, whose
// globals stay behind when they go: kept mapped for the whole run, so that a report can name them
// and the suppressions leave them out.
void keepLibrariesMapped()
{
    for (const char* name : {"libgcrypt.so.20"})
        (void)dlopen(name, RTLD_NOW | RTLD_NODELETE | RTLD_LOCAL);
}

const bool kLeakCheckInstalled = [] {
    keepLibrariesMapped();
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeakCheck);
    return true;
}();

} // namespace
