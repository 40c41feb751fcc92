#pragma once

// The service stand-ins as a whole.
namespace kit::services {

// Tests: drops every shared stand-in (push, local notifications, analytics, crash reports, backend,
// social SDKs and login, payment queue, cached device identifiers) and brings the IM service and
// the reachability override back to their defaults, so that the next use reads the current home.
void resetAllForTesting();

} // namespace kit::services
