#pragma once

// What the harnesses share: the input as text, a check that stops the run on a broken promise
// (libFuzzer and the replay driver both report it with the input), and a private scratch folder.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

#include "kit/base/Files.h"

namespace fuzz {

inline std::string_view textOf(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A promise of the code under test that the input broke (a round trip that lost something).
inline void require(bool holds, const char* promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
    std::fflush(stderr);
    __builtin_trap();
}

// A scratch folder of this process, made once, also set as the app home so that nothing the
// harness reaches writes into the member's own home.
inline const std::string& scratchFolder()
{
    static const std::string folder = [] {
        // In memory where the machine has it: stores that flush every write run at full speed.
        std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/kiv-fuzz-XXXXXX");
        if (!::mkdtemp(pattern.data()))
            std::abort();
        kit::files::setHome(pattern);
        return pattern;
    }();
    return folder;
}

// Writes `bytes` as the whole file at `path` (plainly: the harness plays the damaged disk).
inline void writeFile(const std::string& path, std::string_view bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

} // namespace fuzz
