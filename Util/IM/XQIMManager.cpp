/*
 * Keeps, for each live message category, a list of weakly held observers and passes a model to
 * those registered under its category. Received models arrive through receiveProcessedMessage,
 * which the parser calls on the main thread after decoding. Joining, quitting and sending go the
 * other way, straight to the parser; joinLive also converts the fetched history and returns it
 * only through its callback. The observer map has no lock, so registration and dispatch must stay
 * on one thread.
 */
#include "Util/IM/XQIMManager.h"

#include "Util/IM/XQIMParser.h"
#include "core/KQUtilText.h"
#include "kit/base/Clock.h"
#include "kit/base/Log.h"

namespace {
// The map key is the category's decimal number, so Gift is filed under "3".
std::string keyOf(XQIMType type)
{
    return std::to_string(static_cast<int>(type));
}

void compact(std::vector<std::weak_ptr<XQIMProcessingProtocol>>& set)
{
    std::erase_if(set, [](const auto& weak) { return weak.expired(); });
}
} // namespace

std::optional<XQIMType> XQIMTypeFromRaw(int64_t raw)
{
    // The upper bound is the last enumerator, AppendXqllar. It also keeps the index in
    // XQIMTypeName inside its table: 11 passes, 12 and -1 give none.
    if (raw < 0 || raw > 11)
        return std::nullopt;
    return static_cast<XQIMType>(raw);
}

const char* XQIMTypeName(XQIMType type)
{
    // Indexed by the enumerator's value, so the order must match XQIMType. A new category needs an
    // entry here and a higher bound in XQIMTypeFromRaw.
    static const char* const names[] = {"None",          "CommonChat",          "ConsultingChat", "Gift",
                                        "EnterConsultingMode", "CloseConsultingMode", "AudienceInOut",  "AudienceNum",
                                        "ForbidSpeaking", "LiveEnd",             "EnterInteractPool", "AppendXqllar"};
    return names[static_cast<int>(type)];
}

XQIMCommonModel::XQIMCommonModel(XQIMType category, XQLiveAttachment a)
    : messageId(KQUtil::genUniqueId()), time(static_cast<int64_t>(kit::Clock::now())), attachment(std::move(a)),
      category_(category)
{
}

XQIMCommonModel::XQIMCommonModel(XQIMType category, XQLiveAttachment a, std::string id, int64_t seconds)
    : messageId(std::move(id)), time(seconds), attachment(std::move(a)), category_(category)
{
}

XQIMManager& XQIMManager::shareInstance()
{
    static XQIMManager* manager = new XQIMManager();
    return *manager;
}

void XQIMManager::addObserver(const std::shared_ptr<XQIMProcessingProtocol>& observer, XQIMType type)
{
    if (!observer)
        return;
    auto& set = dispatchDict_[keyOf(type)];
    compact(set);
    // Registering the same observer twice for a category changes nothing; a second entry would
    // deliver each message to it twice.
    for (const auto& weak : set)
        if (weak.lock() == observer)
            return;
    set.push_back(observer);
}

void XQIMManager::removeObserver(const XQIMProcessingProtocol* observer, XQIMType type)
{
    auto it = dispatchDict_.find(keyOf(type));
    if (it == dispatchDict_.end())
        return;
    // Entries whose observer is already gone are dropped along with the one asked for.
    std::erase_if(it->second, [observer](const auto& weak) {
        auto strong = weak.lock();
        return !strong || strong.get() == observer;
    });
}

void XQIMManager::removeAllObservers()
{
    dispatchDict_.clear();
    kit::log::info("清空所以观察者");
}

void XQIMManager::receiveProcessedMessage(const XQIMCommonModel& model)
{
    auto it = dispatchDict_.find(keyOf(model.category()));
    if (it == dispatchDict_.end())
        return;
    // A snapshot: observers may register or leave from inside processingMessage.
    std::vector<std::shared_ptr<XQIMProcessingProtocol>> live;
    // The strong references keep each observer alive until the loop below ends, even if an earlier
    // one releases it. An observer removed during the loop still gets this message.
    for (const auto& weak : it->second)
        if (auto strong = weak.lock())
            live.push_back(std::move(strong));
    for (const auto& observer : live)
        observer->processingMessage(model);
}

void XQIMManager::joinLive(const std::string& conversationId, JoinFinished finished)
{
    XQIMParser::shareInstance().joinLive(conversationId, [finished = std::move(finished)](bool ok, auto messages) {
        // A failed join, or a join whose history could not be fetched, leaves this list empty;
        // `ok` tells the two apart.
        std::vector<XQIMCommonModel> models;
        if (messages)
            for (const auto& message : *messages)
                if (auto model = XQIMParser::shareInstance().convertToCommonModel(*message))
                    models.push_back(std::move(*model));
        if (finished)
            finished(ok, std::move(models));
    });
}

void XQIMManager::quitLiveRoom()
{
    XQIMParser::shareInstance().quitLiveRoom();
}

void XQIMManager::sendLiveDialog(const XQIMCommonModel& model, SendCallback callback)
{
    XQIMParser::shareInstance().sendLiveDialog(model, std::move(callback));
}

size_t XQIMManager::observerCount(XQIMType type) const
{
    auto it = dispatchDict_.find(keyOf(type));
    if (it == dispatchDict_.end())
        return 0;
    size_t n = 0;
    for (const auto& weak : it->second)
        n += weak.expired() ? 0 : 1;
    return n;
}
