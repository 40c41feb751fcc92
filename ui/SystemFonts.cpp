#include "ui/SystemFonts.h"

#include <mutex>

#include "kit/base/Text.h"
#include "kit/graphics/Font.h"

namespace {

std::mutex gMutex;
std::string gSystemVersion = "9.0";

} // namespace

namespace SystemFonts {

std::string systemVersion()
{
    std::lock_guard lock(gMutex);
    return gSystemVersion;
}

void setSystemVersion(std::string version)
{
    std::lock_guard lock(gMutex);
    gSystemVersion = std::move(version);
}

std::string faceName(const std::string& version, bool bold)
{
    const bool modern = kit::floatValue(version) >= 9.0f;
    if (modern)
        return bold ? "PingFangSC-Medium" : "PingFangSC-Light";
    return bold ? "HelveticaNeue-Medium" : "HelveticaNeue-Light";
}

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        kit::Font::setSystemFontProvider([](double size, bool bold) -> std::optional<kit::Font> {
            return kit::Font::fontWithName(faceName(systemVersion(), bold), size);
        });
    });
}

} // namespace SystemFonts
