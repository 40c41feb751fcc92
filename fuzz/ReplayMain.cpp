// Runs a fuzz harness without libFuzzer: every file named on the command line, and every file in
// each folder named (in name order), goes once through LLVMFuzzerTestOneInput. A folder that does
// not exist holds nothing (a target without past failures has no regressions folder). The run
// fails when there was no input at all; a fault in the harness is the sanitizers' to report. What the
// inputs left on the background pool ends before the program returns.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/base/Dispatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> inputs;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        inputs.push_back(path);
    } else if (std::filesystem::is_directory(path, error)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
    }
    return inputs;
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto& input : inputsOf(argv[i])) {
            std::ifstream file(input, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            std::fprintf(stderr, "replay: %s\n", input.c_str());
            // A copy of exactly the input's size, so that a read past its end is caught.
            std::vector<uint8_t> copy(bytes.begin(), bytes.end());
            LLVMFuzzerTestOneInput(copy.data(), copy.size());
            ++count;
        }
    }
    // Work an input left on the background pool (an upload being packed, a file being written)
    // ends before the program's statics go.
    kit::dispatch::drainBackground();
    std::printf("replayed %zu inputs\n", count);
    return count > 0 ? 0 : 1;
}
