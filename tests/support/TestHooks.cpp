// The test build's records of what the program showed, kept through the observer seams the program
// offers; nothing of this is linked into the program. Linked into every test program that links the
// application's core (kiv_test in cmake/KivTargets.cmake); the records start with the process.
#include <mutex>
#include <string>
#include <vector>

#include "core/KQUtilToast.h"

namespace {

struct ToastRecord {
    std::mutex mutex;
    std::vector<std::string> texts;
};

// Kept for the whole process: toasts may be asked for from any thread until the end.
ToastRecord& toastRecord()
{
    static auto* record = new ToastRecord();
    return *record;
}

const bool kToastRecorderInstalled = [] {
    KQUtil::setToastObserver([](const std::string& text) {
        auto& record = toastRecord();
        std::lock_guard lock(record.mutex);
        if (record.texts.size() >= KQUtil::kRecentToastLimit)
            record.texts.erase(record.texts.begin());
        record.texts.push_back(text);
    });
    return true;
}();

} // namespace

std::vector<std::string> KQUtil::recentToasts()
{
    (void)kToastRecorderInstalled;
    auto& record = toastRecord();
    std::lock_guard lock(record.mutex);
    return record.texts;
}

void KQUtil::clearRecentToasts()
{
    (void)kToastRecorderInstalled;
    auto& record = toastRecord();
    std::lock_guard lock(record.mutex);
    record.texts.clear();
}
