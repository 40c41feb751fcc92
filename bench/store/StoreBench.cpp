// Object cache: a read served by the memory tier, a read decoded from the disk tier, and a write
// (one SQLite transaction in WAL mode) of a record of about 4 KB.
#include <benchmark/benchmark.h>

#include "kit/base/Files.h"
#include "kit/store/ObjectCache.h"

namespace {

// Measures ObjectCache through one key, "page", with a record of forty short items built outside
// the timed loops. Each benchmark makes its own Fixture, which owns a temporary folder and the
// cache opened on it. Both read benchmarks store the record first; they differ in that the disk
// read empties the memory tier before each lookup.
struct Item {
    int32_t itemId = 0;
    std::string title;
    template <class V> void fields(V& v)
    {
        v("itemId", itemId);
        v("title", title);
    }
};

struct PageRecord {
    std::string specialFileName;
    std::vector<Item> modelArray;
    template <class V> void fields(V& v)
    {
        v("specialFileName", specialFileName);
        v("modelArray", modelArray);
    }
};

std::shared_ptr<PageRecord> makeRecord()
{
    auto record = std::make_shared<PageRecord>();
    record->specialFileName = "XQThrendsHotViewController";
    for (int i = 0; i < 40; ++i)
        record->modelArray.push_back(Item{i, "限量配色球鞋开箱，第 " + std::to_string(i) + " 篇"});
    return record;
}

struct Fixture {
    std::string folder;
    std::unique_ptr<kit::store::ObjectCache> cache;
    Fixture()
    {
        std::string pattern = "/tmp/kiv-bench-store-XXXXXX";
        // mkdtemp fills in the X's inside pattern itself, so the condition has to run before
        // pattern is copied; on failure a fixed folder name is used.
        folder = mkdtemp(pattern.data()) ? pattern : "/tmp/kiv-bench-store";
        cache = std::make_unique<kit::store::ObjectCache>("bench", folder);
    }
    ~Fixture()
    {
        // Members are destroyed only after this body ends, so without the reset the cache would
        // still be alive while its folder is removed.
        cache.reset();
        kit::files::remove(folder);
    }
};

void BM_ObjectCacheGetMemory(benchmark::State& state)
{
    Fixture f;
    f.cache->setObject(makeRecord(), "page");
    for (auto _ : state)
        benchmark::DoNotOptimize(f.cache->objectForKey<PageRecord>("page"));
}
BENCHMARK(BM_ObjectCacheGetMemory);

void BM_ObjectCacheGetDisk(benchmark::State& state)
{
    Fixture f;
    f.cache->setObject(makeRecord(), "page");
    for (auto _ : state) {
        // Inside the timed loop, so the cost of emptying the memory tier counts in the reported
        // time.
        f.cache->removeAllMemoryObjects();
        benchmark::DoNotOptimize(f.cache->objectForKey<PageRecord>("page"));
    }
}
BENCHMARK(BM_ObjectCacheGetDisk)->Unit(benchmark::kMicrosecond);

void BM_ObjectCacheSet(benchmark::State& state)
{
    Fixture f;
    auto record = makeRecord();
    for (auto _ : state)
        f.cache->setObject(record, "page");
}
BENCHMARK(BM_ObjectCacheSet)->Unit(benchmark::kMicrosecond);

} // namespace
