// The named caches' records as they lie on disk: any text read as an archive gives a value or
// nothing, and what it gives archives and reads back to itself. The records name classes of every
// field kind the archive knows (numbers of each width, texts, raw JSON, nested models, shared
// models, lists, dictionaries, optionals); the API's own classes are read the same way and are
// covered through the response target.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "kit/base/ClassRegistration.h"
#include "kit/base/Json.h"

namespace {

struct FuzzTag {
    static constexpr const char* className = "FuzzTag";
    int32_t intid = 0;
    std::string tagName;
    double x = 0;
    float y = 0;
    template <class V> void fields(V& v)
    {
        v("intid", intid);
        v("tagName", tagName);
        v("x", x);
        v("y", y);
    }
};

struct FuzzRecord {
    static constexpr const char* className = "FuzzRecord";
    int8_t small = 0;
    uint16_t port = 0;
    int64_t userId = 0;
    uint64_t count = 0;
    bool flag = false;
    std::string text;
    kit::Json raw;
    FuzzTag tag;
    std::shared_ptr<FuzzTag> shared;
    std::vector<FuzzTag> tags;
    std::vector<std::string> names;
    std::map<std::string, int32_t> counts;
    std::optional<std::string> note;
    std::optional<std::vector<int64_t>> ids;
    template <class V> void fields(V& v)
    {
        v("small", small);
        v("port", port);
        v("userId", userId);
        v("count", count);
        v("flag", flag);
        v("text", text);
        v("raw", raw);
        v("tag", tag);
        v("shared", shared);
        v("tags", tags);
        v("names", names);
        v("counts", counts);
        v("note", note);
        v("ids", ids);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kit::registerClass<FuzzTag>();
    kit::registerClass<FuzzRecord>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto archived = kit::json::parse(fuzz::textOf(data, size));
    if (!archived)
        return 0;
    kit::Object object = kit::Object::unarchive(*archived);
    kit::Json written = object.archive();
    fuzz::require(kit::Object::unarchive(written).archive() == written, "a cache record reads back whole");
    auto text = kit::json::parse(kit::json::compact(written));
    fuzz::require(text && kit::Object::unarchive(*text).archive() == written, "a cache record's text reads back whole");
    return 0;
}
