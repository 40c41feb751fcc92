#include "sandbox/Settings.h"

#include <cstdlib>

#include "kit/base/Files.h"
#include "kit/base/Json.h"

namespace sandbox {

bool loadSettings(ServerOptions& options, const std::string& path)
{
    std::string file = path.empty() ? kit::files::join(options.dataFolder, "settings.json") : path;
    if (auto text = kit::files::read(file)) {
        kit::Json settings = kit::Json::parse(*text, nullptr, false);
        if (settings.is_object()) {
            options.appToken = kit::json::text(settings, "appToken", options.appToken);
            options.signingSalt = kit::json::text(settings, "signingSalt", options.signingSalt);
        }
    }
    if (const char* token = std::getenv("KIV_APP_TOKEN"))
        options.appToken = token;
    if (const char* salt = std::getenv("KIV_SIGNING_SALT"))
        options.signingSalt = salt;
    return !options.appToken.empty() && !options.signingSalt.empty();
}

} // namespace sandbox
