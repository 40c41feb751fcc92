#pragma once

// The seam between kit and its web engine module. The engine (WebKitGTK, GTK and the libraries
// they bring, about half of what the program would map) lives in a shared library of its own that
// kit opens with dlopen on the first web view, so a program that shows no web view never loads it.
// The module links none of kit's libraries: what it needs of kit comes through WebEngineHost.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/WebEngine.h"

namespace kit {

// Raised whenever either side of the seam changes; the module refuses a host of another version.
inline constexpr int kWebEngineModuleVersion = 1;

// The module's one exported symbol: `const WebEngineModule* kit_web_engine_module(const WebEngineHost*)`.
inline constexpr const char* kWebEngineModuleEntry = "kit_web_engine_module";

// kit's services the engine uses. Every function is called on the main thread except
// postToMain, which any thread may call.
struct WebEngineHost {
    int version = kWebEngineModuleVersion;
    void (*postToMain)(std::function<void()> task) = nullptr;
    std::shared_ptr<Image> (*imageFromPixels)(int pixelWidth, int pixelHeight, std::vector<uint32_t> pixels,
                                              double scale) = nullptr;
    void (*warning)(const std::string& message) = nullptr;
    bool (*isLoadableURL)(const std::string& url) = nullptr;
};

// The engine as the module gives it: WebEngine's functions, called on the main thread.
struct WebEngineModule {
    int version = kWebEngineModuleVersion;
    bool (*isAvailable)() = nullptr;
    std::unique_ptr<WebEnginePage> (*createPage)(WebEnginePage::Client client) = nullptr;
    bool (*runUntil)(const std::function<bool()>& done, double timeoutSeconds) = nullptr;
};

using WebEngineModuleEntryFunction = const WebEngineModule* (*)(const WebEngineHost* host);

} // namespace kit
