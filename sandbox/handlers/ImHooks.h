#pragma once

#include <optional>
#include <string>

#include "kit/base/Json.h"

namespace sandbox {

// One request of the IM service's test hooks (/_im/...), read and checked.
struct ImHook {
    enum class Kind { session, send, drop };
    Kind kind = Kind::send;
    std::string member; // session, drop: the member; send: the sender
    std::string to;     // send: the member it goes to (or empty)
    std::string room;   // send: the room it goes to (or empty)
    std::string text;
    kit::Json attributes; // send: an object of at most 1 KB, or null
};

// The hook of `path` with its form parameters; none, with the reason in `why`, when the path is
// no hook or the parameters do not name members and rooms as ids, or break the limits.
std::optional<ImHook> readImHook(const std::string& path, const kit::Json& params, std::string& why);

} // namespace sandbox
