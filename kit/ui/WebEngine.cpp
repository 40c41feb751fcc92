// Opens the web engine module (kit/ui/WebEngineModule.h) on first use. The module is looked for
// next to the program, then at the path the build gave it (KIT_WEB_ENGINE_MODULE_PATH); never at a
// path named by the environment or any other outside input. Without the module web views show their
// placeholder, as without a display.

#include "kit/ui/WebEngineModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"

#ifndef KIT_WEB_ENGINE_MODULE_NAME
#define KIT_WEB_ENGINE_MODULE_NAME "libkit_webengine.so"
#endif

namespace kit {

namespace {

const WebEngineHost& webEngineHostServices()
{
    static const WebEngineHost host = [] {
        WebEngineHost h;
        h.postToMain = [](std::function<void()> task) { RunLoop::main().post(std::move(task)); };
        h.imageFromPixels = [](int w, int hgt, std::vector<uint32_t> pixels, double scale) {
            return Image::fromPixels(w, hgt, std::move(pixels), scale);
        };
        h.warning = [](const std::string& message) { log::warning(message); };
        h.isLoadableURL = [](const std::string& url) { return WebEngine::isLoadableURL(url); };
        return h;
    }();
    return host;
}

std::vector<std::string> webEngineModuleCandidates()
{
#ifdef KIT_WEB_ENGINE_MODULE_PATH
    return files::moduleCandidates(KIT_WEB_ENGINE_MODULE_NAME, KIT_WEB_ENGINE_MODULE_PATH);
#else
    return files::moduleCandidates(KIT_WEB_ENGINE_MODULE_NAME, nullptr);
#endif
}

// The module's engine, or null when no module could be opened. Opened once; never closed (the
// engine's threads and GLib types live as long as the process).
const WebEngineModule* webEngineModule()
{
    static const WebEngineModule* module = []() -> const WebEngineModule* {
        std::string reasons;
        for (const auto& path : webEngineModuleCandidates()) {
            std::error_code error;
            if (!std::filesystem::is_regular_file(path, error))
                continue;
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* why = dlerror();
                reasons += std::string("; ") + (why ? why : path);
                continue;
            }
            auto entry = reinterpret_cast<WebEngineModuleEntryFunction>(dlsym(handle, kWebEngineModuleEntry));
            const WebEngineModule* found = entry ? entry(&webEngineHostServices()) : nullptr;
            if (found && found->version == kWebEngineModuleVersion && found->isAvailable && found->createPage &&
                found->runUntil)
                return found;
            reasons += "; " + path + " is not a web engine module of this version";
            dlclose(handle);
        }
        log::warning("web view: the web engine module cannot be opened, pages are not loaded (a placeholder is "
                     "drawn)" +
                     reasons);
        return nullptr;
    }();
    return module;
}

} // namespace

bool WebEngine::isAvailable()
{
    const WebEngineModule* module = webEngineModule();
    return module && module->isAvailable();
}

std::unique_ptr<WebEnginePage> WebEngine::createPage(WebEnginePage::Client client)
{
    const WebEngineModule* module = webEngineModule();
    return module ? module->createPage(std::move(client)) : nullptr;
}

bool WebEngine::runUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    const WebEngineModule* module = webEngineModule();
    return module ? module->runUntil(done, timeoutSeconds) : done();
}

bool WebEngine::isLoadableURL(const std::string& url)
{
    if (url == "about:blank" || url == "about:srcdoc")
        return true;
    auto colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    std::string scheme = lowercased(url.substr(0, colon));
    return (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0;
}

} // namespace kit
