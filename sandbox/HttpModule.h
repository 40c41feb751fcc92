#pragma once

#include <memory>
#include <string>

#include "sandbox/HttpTransport.h"

namespace sandbox {

// The HTTP layer from its module (sandbox/HttpTransport.h), opened on first use: looked for next to
// the program, then at the path the build gave it; never at a path the environment or any other
// outside input names. Null, with the reason in `error`, when no module of this version opens.
std::unique_ptr<http::Transport> openHttpTransport(http::TransportOptions options, std::string& error);

} // namespace sandbox
