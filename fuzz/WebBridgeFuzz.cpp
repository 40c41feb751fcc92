// Addresses a web page loads, as the bridge between the page and its screen sees them: any address
// is refused or allowed without fault, "vantle" addresses never load, and no script the bridge
// writes back to the page can carry page text out of its string literal (no "<", no line breaks).
#include <string>
#include <vector>

#include "core/Vantle.h"
#include "fuzz/FuzzSupport.h"
#include "kit/base/Json.h"

namespace {

class RecordingBridge final : public Vantle {
public:
    std::vector<std::string> scripts;

protected:
    void evaluate(kit::WebView*, const std::string& script) override { scripts.push_back(script); }
};

bool scriptKeepsPageText(const std::string& script)
{
    if (script.find('<') != std::string::npos || script.find('\n') != std::string::npos)
        return false;
    return script.find("\xE2\x80\xA8") == std::string::npos && script.find("\xE2\x80\xA9") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Vantle::setTrustedHostCheck([](const std::string& host) { return host == "trusted.example"; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string url(fuzz::textOf(data, size));
    RecordingBridge bridge;
    int replies = 0;
    for (const char* type : {"share", "login", "close", "openUrl"}) {
        bridge.onAsync(type, [](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
            done(payload.is_object() ? std::optional<std::string>("{\"ok\":1}") : std::nullopt);
        });
    }
    bridge.send("ready", kit::Json::object(), nullptr, [&](const Vantle::Reply&) { ++replies; });
    bridge.send("ready", kit::Json::object(), nullptr, [&](const Vantle::Reply&) { ++replies; });
    bridge.scripts.clear();

    bool loads = bridge.webViewFromPageHost(nullptr, url, "trusted.example");
    bool untrustedLoads = bridge.webViewFromPageHost(nullptr, url, "other.example");
    fuzz::require(loads == untrustedLoads, "the page's host never changes whether an address loads");
    if (url.rfind("vantle:", 0) == 0)
        fuzz::require(!loads, "a bridge address never loads");
    fuzz::require(replies <= 1, "a callback of the page answers its message at most once");
    for (const auto& script : bridge.scripts)
        fuzz::require(scriptKeepsPageText(script), "page text stays inside its script literal");
    return 0;
}
