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

bool isUuidText(const std::string& text)
{
    static const auto pattern = Regex::compile("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    return pattern && pattern->fullMatch(text);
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
