/*
 * Turns a push payload into a screen target by looking up its "pt" number in one process-wide
 * table and calling the row found there with the whole payload.
 */
#include "core/PushRoutes.h"

#include "kit/base/Numbers.h"

PushRoutes& PushRoutes::shared()
{
    static PushRoutes routes;
    return routes;
}

void PushRoutes::registerKind(uint64_t pt, Row row)
{
    rows_[pt] = std::move(row);
}

PushTarget PushRoutes::targetFor(const kit::Json& payload) const
{
    // A missing or unreadable "pt" reads as 0, so such a payload gets the row of kind 0 if one is
    // registered.
    auto it = rows_.find(integer(payload, "pt"));
    if (it == rows_.end() || !it->second)
        return {};
    return it->second(payload);
}

uint64_t PushRoutes::integer(const kit::Json& payload, const char* key)
{
    if (!payload.is_object())
        return 0;
    auto it = payload.find(key);
    if (it == payload.end())
        return 0;
    if (it->is_number_unsigned())
        return it->get<uint64_t>();
    // A negative number wraps: -1 becomes 18446744073709551615.
    if (it->is_number_integer())
        return static_cast<uint64_t>(it->get<int64_t>());
    if (it->is_number_float())
        return static_cast<uint64_t>(kit::clampedInteger<int64_t>(it->get<double>()));
    if (it->is_string()) {
        auto text = it->get<std::string>();
        try {
            // Leading digits are enough, so "12ab" gives 12; text without them, or too large for
            // the type, throws and reads as 0.
            return static_cast<uint64_t>(std::stoll(text));
        } catch (...) {
            return 0;
        }
    }
    if (it->is_boolean())
        return it->get<bool>() ? 1 : 0;
    return 0;
}
