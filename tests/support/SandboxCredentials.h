#pragma once

#include <cstdlib>
#include <string>

#include "api/AppSettings.h"

namespace kiv_test {

// Tests point the client at a fresh sandbox through the environment (the app reads its token and
// salt there), while the network thread of an earlier test may be reading the environment (libcurl
// asks for proxy settings). Both variables exist from before `main`, while no thread runs, so a
// later setenv replaces a value instead of growing the environment under that thread. Empty reads
// as unset.
inline const bool kSandboxCredentialsReserved = [] {
    for (const char* name : {"KIV_APP_TOKEN", "KIV_SIGN_SALT", "KIV_UPLOAD_HOST"})
        if (!std::getenv(name))
            ::setenv(name, "", 1);
    return true;
}();

// Has the client sign with this sandbox's token and salt and, as the program does with its
// embedded sandbox, makes the sandbox's storage the settings' upload host (`baseUrl` given). The
// uploader takes the setting at start-up (registerFeatures).
inline void useSandboxCredentials(const std::string& appToken, const std::string& signingSalt,
                                  const std::string& baseUrl = {})
{
    (void)kSandboxCredentialsReserved; // emitted, and so run before `main`, wherever this is used
    ::setenv("KIV_APP_TOKEN", appToken.c_str(), 1);
    ::setenv("KIV_SIGN_SALT", signingSalt.c_str(), 1);
    ::setenv("KIV_UPLOAD_HOST", baseUrl.empty() ? "" : (baseUrl + "/storage/upload").c_str(), 1);
    AppSettings::reload();
}

} // namespace kiv_test
