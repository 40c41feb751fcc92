#include "kit/services/DeviceIdentifier.h"

#include <map>
#include <mutex>

#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/services/ServiceFiles.h"

namespace kit {
namespace {

constexpr const char* kDeviceIdFileName = "device-identifier";

// Upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12, joined by hyphens. (Checked by hand:
// the first start asks for it before its first frame, and a compiled pattern would set up the
// regular-expression engine and its character data just for this.)
bool isUuidText(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::mutex gMutex;
std::map<std::string, std::string> gKnown; // answers per folder: the request client asks often

} // namespace

std::string DeviceIdentifier::identifier()
{
    return identifierInFolder(services::defaultFolder());
}

std::string DeviceIdentifier::identifierInFolder(const std::string& folder)
{
    std::lock_guard lock(gMutex);
    if (auto it = gKnown.find(folder); it != gKnown.end())
        return it->second;

    const std::string path = files::join(folder, kDeviceIdFileName);
    std::string value;
    if (const auto stored = files::read(path))
        value = trim(*stored);
    if (!isUuidText(value)) {
        value = uuidString();
        if (!files::writeAtomically(path, value + "\n"))
            log::warning("device identifier: could not be stored; it will change with the next run");
    }
    gKnown[folder] = value;
    return value;
}

void DeviceIdentifier::resetForTesting()
{
    std::lock_guard lock(gMutex);
    gKnown.clear();
}

} // namespace kit
