// The settings files as the disk gives them: the build settings of the client and the sandbox's
// settings file read any content (a file that is not a JSON object gives no values).
#include "api/AppSettings.h"
#include "fuzz/FuzzSupport.h"
#include "kit/base/Files.h"
#include "sandbox/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = kit::files::join(fuzz::scratchFolder(), "settings.json");
    fuzz::writeFile(path, fuzz::textOf(data, size));
    AppSettings settings = AppSettings::fromFile(path);
    for (const char* key : {"serverUrl", "appToken", "signSalt", "appVersion", "weChatAppId"})
        (void)settings.value(key);

    sandbox::ServerOptions options;
    bool complete = sandbox::loadSettings(options, path);
    fuzz::require(complete == (!options.appToken.empty() && !options.signingSalt.empty()),
                  "the sandbox's settings are complete only with a token and a salt");
    return 0;
}
