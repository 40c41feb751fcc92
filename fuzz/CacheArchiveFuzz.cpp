// The named caches' records as they lie on disk: any text read as an archive gives a value or
// nothing, and what it gives archives and reads back to itself.
#include "api/ATClasses.h"
#include "fuzz/FuzzSupport.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Json.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ATClasses::registerAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto archived = kit::json::parse(fuzz::textOf(data, size));
    if (!archived) return 0;
    kit::Object object = kit::Object::unarchive(*archived);
    kit::Json written = object.archive();
    fuzz::require(kit::Object::unarchive(written).archive() == written, "a cache record reads back whole");
    auto text = kit::json::parse(kit::json::compact(written));
    fuzz::require(text && kit::Object::unarchive(*text).archive() == written, "a cache record's text reads back whole");
    return 0;
}
