#pragma once

#include <string>

namespace kit {

// The device identifier provider: one identifier per install, made on first use (a random UUID in
// its upper-case text form) and kept in the services folder, so that it stays the same across
// restarts with the same home and differs between homes.
class DeviceIdentifier final {
public:
    // The identifier of the app's current home (kit::files::home()).
    static std::string identifier();
    // The identifier kept in `folder` (a services folder); made and stored there when missing or
    // damaged.
    static std::string identifierInFolder(const std::string& folder);

    // Tests: forgets the identifiers read so far, as a new process would.
    static void resetForTesting();
};

} // namespace kit
