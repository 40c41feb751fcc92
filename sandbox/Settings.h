#pragma once

#include <string>

#include "sandbox/Server.h"

namespace sandbox {

// Fills the application token and the signing salt of `options` from the settings file `path`
// (JSON with "appToken" and "signingSalt"; an empty path reads settings.json of the data folder),
// then from the environment variables KIV_APP_TOKEN and KIV_SIGNING_SALT when set. False when either
// value is still missing.
bool loadSettings(ServerOptions& options, const std::string& path = {});

} // namespace sandbox
