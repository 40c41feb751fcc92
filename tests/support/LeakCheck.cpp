// Leak checking for every test program: after each test LeakSanitizer looks for memory that
// nothing reaches any more, so a leak is found while the program's shared instances still hold
// what they keep (the check at exit would also report what their destruction leaves behind). The
// first test after which a leak shows is named and the program fails; the report above the name
// shows where the memory was allocated. System libraries that keep their globals are left out by
// tests/support/leak-suppressions.txt. The check goes on once the web engine is loaded: the
// sanitizer does not follow the dynamic thread-local blocks of opened modules
// (intercept_tls_get_addr=0, cmake/KivTargets.cmake), whose records it misreads there.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The sanitizer's entry, present when the program runs under LeakSanitizer.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace {

class LeakCheck final : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        if (!leakedAfter_.empty() || !__lsan_do_recoverable_leak_check)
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
    std::string leakedAfter_;
};

// The libraries that the lazily loaded media and network libraries bring with them (codecs, crypto,
// hardware interfaces...) allocate in their constructors and keep it in their own data; when the
// lazy libraries are let go they go too, and what they kept would show as leaked. They are kept
// mapped for the whole run; the lazy libraries themselves, and what needs them, still come and go
// as in the program.
struct Loaded {
    std::string path;
    std::vector<std::string> needed; // the file names of its DT_NEEDED entries
};

int collectLoaded(struct dl_phdr_info* info, size_t, void* out)
{
    if (!info->dlpi_name || !*info->dlpi_name)
        return 0;
    Loaded loaded{info->dlpi_name, {}};
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type != PT_DYNAMIC)
            continue;
        auto* dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        const char* strings = nullptr;
        for (auto* d = dynamic; d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_STRTAB)
                strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
        for (auto* d = dynamic; strings && d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_NEEDED)
                loaded.needed.emplace_back(strings + d->d_un.d_val);
    }
    static_cast<std::vector<Loaded>*>(out)->push_back(std::move(loaded));
    return 0;
}

std::string fileName(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

void keepLibrariesMapped()
{
    static const char* const kLazy[] = {"libavformat.so.59", "libavcodec.so.59", "libavfilter.so.8",
                                        "libswresample.so.4", "libswscale.so.6", "libavutil.so.57",
                                        "libcurl.so.4", "libjpeg.so.62"};
    std::vector<Loaded> before;
    dl_iterate_phdr(collectLoaded, &before);
    std::vector<void*> lazy;
    for (const char* name : kLazy)
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            lazy.push_back(handle);
    std::vector<Loaded> after;
    dl_iterate_phdr(collectLoaded, &after);
    std::vector<Loaded> added;
    for (auto& library : after)
        if (std::none_of(before.begin(), before.end(), [&](const Loaded& b) { return b.path == library.path; }))
            added.push_back(std::move(library));
    // What needs a lazy library, directly or through another, goes with it.
    std::vector<std::string> goes(std::begin(kLazy), std::end(kLazy));
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& library : added) {
            const std::string name = fileName(library.path);
            if (std::find(goes.begin(), goes.end(), name) != goes.end())
                continue;
            if (std::any_of(library.needed.begin(), library.needed.end(), [&](const std::string& needed) {
                    return std::find(goes.begin(), goes.end(), needed) != goes.end();
                })) {
                goes.push_back(name);
                grew = true;
            }
        }
    }
    for (const auto& library : added)
        if (std::find(goes.begin(), goes.end(), fileName(library.path)) == goes.end())
            (void)dlopen(library.path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    for (void* handle : lazy)
        dlclose(handle);
}

const bool kLeakCheckInstalled = [] {
    keepLibrariesMapped();
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeakCheck);
    return true;
}();

} // namespace
