// Decoding a 1 MB list answer into models against the bare JSON parse of the same bytes, and
// signing a request of 20 parameters. BM_ParseAndDecodeListAnswer decodes the models straight from
// the text's document (kit::reflect::decodeText); BM_ParseAndDecodeListAnswerThroughTree reads the
// text into kit::Json first and decodes the tree; BM_RequestClientListAnswer hands the text to the
// request client as the session does (TQRpcClient::completeWithAnswerText: the result class found
// by name, the model, the status and the notice read, the completion called with the model).
// Their counters: "ratio" is the whole over kit::json::parse alone, "to_parser" the whole over
// simdjson's bare parse of the same bytes (the parser alone, no values built).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <simdjson.h>

#include "api/client/ATPageModel.h"
#include "core/DTJsonDecoder.h"
#include "core/KQUtilSign.h"
#include "core/TQRpcClient.h"
#include "kit/base/ClassRegistration.h"
#include "kit/base/Json.h"
#include "kit/base/ReflectionDocument.h"

namespace {

struct ListAnswer {
    static constexpr const char* className = "BenchListAnswer";
    std::vector<ATTrendModel> data;
    int32_t status = 0;
    std::string msg;
    template <class V> void fields(V& v)
    {
        v("data", data);
        v("status", status);
        v("msg", msg);
    }
};

} // namespace

template const kit::ClassInfo* kit::classInfoOf<ListAnswer>();

namespace {

const std::string& oneMegabyteAnswer()
{
    static const std::string text = [] {
        kit::Json list = kit::Json::array();
        std::string dump;
        for (int i = 0; dump.size() < 1'000'000; ++i) {
            list.push_back(
                {{"trendId", i},
                 {"content", "今天入手的新鞋，配色很正 #球鞋# " + std::to_string(i)},
                 {"fav", i % 97},
                 {"reply", "12"},
                 {"formatTime", "3分钟前"},
                 {"userInfo",
                  {{"userId", 10000 + i % 50},
                   {"userName", "鞋柜里的白色高帮"},
                   {"icon", "http://x/a.jpg"},
                   {"group", {{{"groupsId", 1}, {"logo", "http://x/l"}}}}}},
                 {"images",
                  {{{"url", "http://x/p.jpg"}, {"tagList", {{{"tagName", "Nike"}, {"x", 0.3}, {"y", 0.6}}}}}}}});
            if (i % 100 == 99)
                dump = kit::json::compact(list);
        }
        return kit::json::compact(kit::Json{{"status", 200}, {"msg", ""}, {"data", list}});
    }();
    return text;
}

void BM_ParseListAnswer(benchmark::State& state)
{
    const auto& text = oneMegabyteAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(kit::json::parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseListAnswer)->Unit(benchmark::kMillisecond);

// The parser alone: simdjson's document of the bytes, no values built.
void BM_BareParserListAnswer(benchmark::State& state)
{
    const auto& text = oneMegabyteAnswer();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) {
            state.SkipWithError("simdjson refused the answer");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BareParserListAnswer)->Unit(benchmark::kMillisecond);

double bareParserSeconds(const std::string& text)
{
    double best = 1e9;
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    for (int i = 0; i < 20; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS)
            return 0;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

double treeParseSeconds(const std::string& text)
{
    double best = 1e9;
    for (int i = 0; i < 10; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(kit::json::parse(text));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void setDecodeCounters(benchmark::State& state, double totalSeconds, double parseSeconds, double bareSeconds)
{
    const double iterations = static_cast<double>(state.iterations());
    const double perIteration = iterations > 0 ? totalSeconds / iterations : 0;
    state.counters["ratio"] = parseSeconds > 0 ? perIteration / parseSeconds : 0;
    state.counters["to_parser"] = bareSeconds > 0 ? perIteration / bareSeconds : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * oneMegabyteAnswer().size()));
}

void BM_ParseAndDecodeListAnswer(benchmark::State& state)
{
    const auto& text = oneMegabyteAnswer();
    const double bareSeconds = bareParserSeconds(text);
    const double parseSeconds = treeParseSeconds(text);
    double totalSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        auto answer = kit::reflect::decodeText<ListAnswer>(text);
        auto t1 = std::chrono::steady_clock::now();
        if (!answer || answer->data.empty()) {
            state.SkipWithError("the answer did not decode");
            break;
        }
        benchmark::DoNotOptimize(answer);
        totalSeconds += std::chrono::duration<double>(t1 - t0).count();
    }
    setDecodeCounters(state, totalSeconds, parseSeconds, bareSeconds);
}
BENCHMARK(BM_ParseAndDecodeListAnswer)->Unit(benchmark::kMillisecond);

void BM_ParseAndDecodeListAnswerThroughTree(benchmark::State& state)
{
    const auto& text = oneMegabyteAnswer();
    const double bareSeconds = bareParserSeconds(text);
    const double parseSeconds = treeParseSeconds(text);
    double totalSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        auto json = kit::json::parse(text);
        auto answer = DTJsonDecoder::decoder().decode<ListAnswer>(*json);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(answer);
        totalSeconds += std::chrono::duration<double>(t1 - t0).count();
    }
    setDecodeCounters(state, totalSeconds, parseSeconds, bareSeconds);
}
BENCHMARK(BM_ParseAndDecodeListAnswerThroughTree)->Unit(benchmark::kMillisecond);

// The request client's road for an answer the session took: the text to the completion's model.
void BM_RequestClientListAnswer(benchmark::State& state)
{
    const auto& text = oneMegabyteAnswer();
    const double bareSeconds = bareParserSeconds(text);
    const double parseSeconds = treeParseSeconds(text);
    const std::string resultClass = kit::classNameOf<ListAnswer>();
    double totalSeconds = 0;
    size_t rows = 0;
    const TQRpcClient::Completion completion = [&rows](kit::Object result, std::optional<kit::Error>, kit::LazyJson) {
        auto answer = result.as<ListAnswer>();
        rows = answer ? answer->data.size() : 0;
    };
    for (auto _ : state) {
        // The session hands its body over, grown with the reader's padding after it (HttpSession);
        // the copy is not timed.
        std::string body;
        kit::json::appendPadded(body, text);
        rows = 0;
        auto t0 = std::chrono::steady_clock::now();
        TQRpcClient::completeWithAnswerText("http://bench/list", std::move(body), resultClass, completion);
        auto t1 = std::chrono::steady_clock::now();
        if (rows == 0) {
            state.SkipWithError("the answer did not decode");
            break;
        }
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
    }
    setDecodeCounters(state, totalSeconds, parseSeconds, bareSeconds);
}
// Timed from the body handed over to the completion's return (the models freed with it).
BENCHMARK(BM_RequestClientListAnswer)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SignTwentyParameters(benchmark::State& state)
{
    kit::Json params = kit::Json::object();
    for (int i = 0; i < 17; ++i)
        params["key" + std::to_string(i)] = "value/" + std::to_string(i);
    params["ids"] = {"1", "2", "3"};
    params["limit"] = 20;
    params["empty"] = kit::Json::array();
    for (auto _ : state)
        benchmark::DoNotOptimize(KQUtil::requestSignWithSalt(params, "d4b89e2a5fd3d463856546bc33731162"));
}
BENCHMARK(BM_SignTwentyParameters);

} // namespace
