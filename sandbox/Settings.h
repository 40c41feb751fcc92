#pragma once

#include <optional>
#include <string>

#include "sandbox/Server.h"

namespace sandbox {

// Fills the application token, the signing salt and the store key of `options` from the client's build settings
// (AppSettings of the API layer: settings/kiv-settings.json with its environment overrides
// KIV_APP_TOKEN and KIV_SIGN_SALT), or from the JSON file `path` ("appToken", "signSalt") when one is
// given. False when either value is missing.
bool loadSettings(ServerOptions& options, const std::string& path = {});

// The number of generated trends written as a whole number from 0 to kMaxGeneratedTrends (the
// sandbox's --trends, the program's KIV_SANDBOX_TRENDS); none for any other text.
std::optional<int> parseGeneratedTrends(const std::string& text);

} // namespace sandbox
