// Arbitrary JSON decoded as the configuration document and a member profile, then round-tripped
// through the cache archive: the archive must give back exactly what was decoded. The same models
// decoded straight from the text must equal those decoded from the tree.
#include "api/client/ATInitModel.h"
#include "api/users/ATMyModel.h"
#include "core/DTJsonDecoder.h"
#include "fuzz/FuzzSupport.h"
#include "kit/base/Json.h"
#include "kit/base/Reflection.h"
#include "kit/base/ReflectionDocument.h"

namespace {

template <class T> void decodeAndRoundTrip(const kit::Json& json)
{
    auto model = DTJsonDecoder::decoder().decode<T>(json);
    auto back = kit::reflect::unarchive<T>(kit::reflect::archive(model));
    fuzz::require(kit::reflect::equal(back, model), "the archive of a decoded model reads back whole");
    // The archive as the cache stores it, as text.
    auto stored = kit::json::parse(kit::json::compact(kit::reflect::archive(model)));
    fuzz::require(stored.has_value(), "the archive text reads back");
    fuzz::require(kit::reflect::equal(kit::reflect::unarchive<T>(*stored), model),
                  "the archive text keeps every field");
}

template <class T> void decodeFromText(std::string_view text, const kit::Json& json)
{
    auto fromText = kit::reflect::decodeText<T>(text);
    fuzz::require(fromText.has_value(), "text the reader takes decodes straight from the text");
    fuzz::require(kit::reflect::equal(*fromText, DTJsonDecoder::decoder().decode<T>(json)),
                  "a model decoded from the text equals the model decoded from the tree");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzz::textOf(data, size);
    auto json = kit::json::parse(text);
    if (!json) {
        fuzz::require(!kit::reflect::decodeText<ATMyModel>(text).has_value(),
                      "text the reader refuses decodes to nothing");
        return 0;
    }
    decodeFromText<ATInitModel>(text, *json);
    decodeFromText<ATMyModel>(text, *json);
    decodeAndRoundTrip<ATInitModel>(*json);
    decodeAndRoundTrip<ATUsersModel>(*json);
    decodeAndRoundTrip<ATMyModel>(*json);
    (void)kit::reflect::unarchive<ATMyModel>(*json); // a damaged archive reads too
    return 0;
}
