/*
 * Installs a font provider that picks the face by system version each time a system font is asked
 * for, so a version set after install still counts.
 */
#include "ui/SystemFonts.h"

#include <mutex>

#include "kit/base/Text.h"
#include "kit/graphics/Font.h"
#include "kit/ui/Device.h"

namespace SystemFonts {

// The one system version of the program: the platform's.
std::string systemVersion()
{
    return kit::Device::current().systemVersion();
}

void setSystemVersion(std::string version)
{
    kit::Device::current().setSystemVersion(std::move(version));
}

std::string faceName(const std::string& version, bool bold)
{
    // Compared as a number: as text, "10.0" would sort before "9.0".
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
