// The guarded JSON reader and the writers: any text either reads or is refused; whatever reads is
// written compactly and read back to the same value, and the indented form reads back too.
#include "fuzz/FuzzSupport.h"
#include "kit/base/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto value = kit::json::parse(fuzz::textOf(data, size));
    if (!value)
        return 0;
    std::string compact = kit::json::compact(*value);
    auto again = kit::json::parse(compact);
    fuzz::require(again.has_value(), "the compact form reads back");
    fuzz::require(*again == *value, "the compact form reads back to the same value"); // -0 reads as 0: equal
    fuzz::require(kit::json::parse(kit::json::pretty(*value)).has_value(), "the indented form reads back");
    if (value->is_object()) {
        for (const auto& [key, item] : value->items()) {
            (void)kit::json::text(*value, key);
            (void)kit::json::integer(*value, key);
            (void)kit::json::number(*value, key);
            (void)kit::json::boolean(*value, key);
            (void)item;
        }
    }
    (void)kit::json::asInteger(*value);
    (void)kit::json::asText(*value);
    return 0;
}
