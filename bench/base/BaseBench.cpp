/*
 * Times two small helpers of kit/base: writing a typical request dictionary as compact JSON, and
 * hashing a buffer to MD5 hex text. Both prepare their input before the timed loop and report
 * bytes per second, the first counting the text it produced, the second the input it hashed.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "kit/base/Crypto.h"
#include "kit/base/Json.h"

namespace {

// A request dictionary of the usual shape: the caller's parameters, a list, and the common ones.
kit::Json requestParams()
{
    kit::Json p;
    p["content"] = "今天的新鞋到了 👟 https://example.com/p/12345?from=app";
    p["images"] = kit::Json::array(
        {"https://img.example.com/a/1.jpg", "https://img.example.com/a/2.jpg", "https://img.example.com/a/3.jpg"});
    p["tagIds"] = kit::Json::array({12, 57, 301});
    p["lastId"] = "0";
    p["limit"] = 20;
    p["uuid"] = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    p["platform"] = "iphone";
    p["_timestamp"] = "1700000000123";
    p["v"] = "3.1.0";
    p["token"] = std::string(76, 'a');
    p["loginToken"] = std::string(32, 'b');
    p["mode"] = "0";
    return p;
}

void BM_CompactJson(benchmark::State& state)
{
    const kit::Json params = requestParams();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = kit::json::compact(params);
        // Counts the text written, not the dictionary, so the rate follows the serialised length.
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CompactJson);

void BM_Md5(benchmark::State& state)
{
    const std::string data(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(kit::md5Hex(data));
    // Input bytes only: 10 runs over 1,024 bytes count as 10,240.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Md5)->Arg(1024)->Arg(1024 * 1024);

} // namespace
