/*
 * Takes the token, salt and store key from the shared settings or a JSON file, and reads a bounded
 * count from text.
 */
#include "sandbox/Settings.h"

#include "api/AppSettings.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"

namespace sandbox {

bool loadSettings(ServerOptions& options, const std::string& path)
{
    if (path.empty()) {
        const AppSettings& settings = AppSettings::shared();
        options.appToken = settings.appToken();
        options.signingSalt = settings.signSalt();
        options.storeKey = settings.value("storeKey");
    } else if (auto text = kit::files::read(path)) {
        auto settings = kit::json::parse(*text);
        // An unreadable file or one that is no JSON object leaves the options untouched, so values
        // already there decide the result.
        if (settings && settings->is_object()) {
            options.appToken = kit::json::text(*settings, "appToken");
            options.signingSalt = kit::json::text(*settings, "signSalt");
            options.storeKey = kit::json::text(*settings, "storeKey");
        }
    }
    return !options.appToken.empty() && !options.signingSalt.empty();
}

std::optional<int> parseGeneratedTrends(const std::string& text)
{
    // Five digits at most keep std::stoi from overflowing; "01500" passes as 1500, while "1501"
    // fails the limit below.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi(text);
    if (value > kMaxGeneratedTrends)
        return std::nullopt;
    return value;
}

} // namespace sandbox
