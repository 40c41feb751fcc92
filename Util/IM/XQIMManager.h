#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Util/IM/XQLiveMsgModels.h"

// The category of a live message, carried as the attribute "category" of a live IM message.
enum class XQIMType : int {
    None = 0, // a private-chat message, never dispatched
    CommonChat = 1,
    ConsultingChat = 2,
    Gift = 3,
    EnterConsultingMode = 4,
    CloseConsultingMode = 5,
    AudienceInOut = 6,
    AudienceNum = 7,
    ForbidSpeaking = 8,
    LiveEnd = 9,
    EnterInteractPool = 10,
    AppendXqllar = 11,
};

// The category of a raw value 0 to 11; none for anything else.
std::optional<XQIMType> XQIMTypeFromRaw(int64_t raw);
// The case name ("CommonChat", ...).
const char* XQIMTypeName(XQIMType type);

// The payload of a live message, by category (none for categories without one).
using XQLiveAttachment =
    std::variant<std::monostate, XQLiveMsgDialogModel, XQLiveMsgGiftModel, XQLiveMsgEnterConsultingModel,
                 XQLiveMsgCloseConsultingModel, XQLiveMsgAudienceInOutModel, XQLiveMsgAudienceNumModel,
                 XQLiveMsgForbidModel, XQLiveMsgLiveEndModel, XQLiveMsgEnterInteractPoolModel, XQLiveMsgAppendXqllarModel>;

// Whether `other` is a gift message of the same member and gift (none and other payloads: false).
inline bool XQLiveMsgIsSameGift(const XQLiveMsgGiftModel& gift, const XQLiveAttachment* other)
{
    auto* otherGift = other ? std::get_if<XQLiveMsgGiftModel>(other) : nullptr;
    return otherGift && gift == *otherGift;
}

// One live message as the screens see it.
class XQIMCommonModel final {
public:
    // A model built here: a fresh 32-digit id, no conversation, the current time in whole seconds.
    XQIMCommonModel(XQIMType category, XQLiveAttachment attachment);
    // A received one: its id and time (seconds since 1970) are the message's.
    XQIMCommonModel(XQIMType category, XQLiveAttachment attachment, std::string id, int64_t seconds);

    std::string messageId;
    std::string conversationId;
    int64_t time = 0; // seconds since 1970
    XQLiveAttachment attachment;

    XQIMType category() const { return category_; }
    void setCategory(XQIMType category) { category_ = category; }

private:
    XQIMType category_;
};

// What the screens that take live messages adopt. Called on the main thread.
class XQIMProcessingProtocol {
public:
    virtual ~XQIMProcessingProtocol() = default;
    virtual void processingMessage(const XQIMCommonModel& model) = 0;
};

// Hands every parsed live message to the screens registered for its category, and is the screens'
// way into the live conversation (join, quit, send: forwarded to the parser). Observers are held
// weakly, once per category. Main thread only.
class XQIMManager final {
public:
    using JoinFinished = std::function<void(bool succeeded, std::vector<XQIMCommonModel> messages)>;
    using SendCallback = std::function<void(bool succeeded)>;

    static XQIMManager& shareInstance();
    XQIMManager() = default;

    void addObserver(const std::shared_ptr<XQIMProcessingProtocol>& observer, XQIMType type);
    void removeObserver(const XQIMProcessingProtocol* observer, XQIMType type);
    void removeAllObservers();

    // Calls every live observer of the model's category, one after the other, on this thread.
    // Observers that register or leave meanwhile take effect from the next message.
    void receiveProcessedMessage(const XQIMCommonModel& model);

    // Joins the room's conversation and converts its recent messages (those that convert, in
    // their order); the models are not dispatched.
    void joinLive(const std::string& conversationId, JoinFinished finished);
    void quitLiveRoom();
    void sendLiveDialog(const XQIMCommonModel& model, SendCallback callback);

    // Tests: the number of live observers of a category.
    size_t observerCount(XQIMType type) const;

private:
    using WeakSet = std::vector<std::weak_ptr<XQIMProcessingProtocol>>;
    std::map<std::string, WeakSet> dispatchDict_;
};
