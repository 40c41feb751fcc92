#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/ScreenRouter.h"
#include "kit/base/Json.h"

// Where a push payload leads: the screen the router makes for it, read from the payload alone.
// Each feature registers the rows of the kinds it opens ("pt" → route) at start-up; the
// application delegate asks the table and pushes the screen. Main thread only.
struct PushTarget {
    std::string className; // empty: the payload opens nothing
    kit::Json parameters = kit::Json::object();
    bool sweepBackDisabled = false; // the screen cannot be swiped back
    std::string event;              // an analytics event recorded when it opens (none when empty)
    kit::Json eventInfo = kit::Json::object();

    template <ScreenRoute R> static PushTarget to(const R& route)
    {
        PushTarget target;
        target.className = R::className;
        target.parameters = kit::reflect::archive(route);
        return target;
    }
    bool operator==(const PushTarget&) const = default;
};

class PushRoutes final {
public:
    using Row = std::function<PushTarget(const kit::Json& payload)>;

    static PushRoutes& shared();

    // Registers the row of kind `pt`, replacing an earlier one.
    void registerKind(uint64_t pt, Row row);
    // The target of the payload's kind; none for a kind no feature registered.
    PushTarget targetFor(const kit::Json& payload) const;

    // A payload value read as an unsigned integer: a number (clamped), decimal text or a boolean;
    // absent or anything else is 0.
    static uint64_t integer(const kit::Json& payload, const char* key);

    // Tests: forgets every row.
    void resetForTesting() { rows_.clear(); }

private:
    PushRoutes() = default;

    std::map<uint64_t, Row> rows_;
};
