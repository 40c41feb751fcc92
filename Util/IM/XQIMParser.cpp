/*
 * Turns IM text messages into live models and back, and holds the conversation of the joined room.
 * A received message is sorted by its category attribute: private ones go to the notification
 * center and the chat manager at once, live ones wait in a batch that one job on the serial queue
 * decodes. The results return to the main thread, where the room is checked again before
 * XQIMManager dispatches them. History from joinLive skips the batch and is converted through
 * convertToCommonModel. The batch and the joined conversation each have their own mutex.
 */
#include "Util/IM/XQIMParser.h"

#include <cmath>
#include <future>

#include "Util/IM/XQChatManager.h"
#include "core/KQUtilJson.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Log.h"
#include "kit/services/IMWire.h"

namespace {
// Guards creating and replacing gParser, not the use of the parser that shareInstance returns.
std::mutex gParserMutex;
std::unique_ptr<XQIMParser> gParser;
std::function<void()> gRefreshChatDot;

// The category of the attributes: 0 when absent; none when the message is to be ignored (no
// attributes, or a category that is not a number).
std::optional<int64_t> categoryOf(const kit::Json& attributes)
{
    if (!attributes.is_object())
        return std::nullopt;
    if (!attributes.contains(XQIMParser::MessageKey::category))
        return 0;
    const auto& value = attributes[XQIMParser::MessageKey::category];
    if (value.is_number_integer())
        return value.get<int64_t>();
    // A float that holds a whole number counts as that category, so 3.0 is read as 3. A value such
    // as 3.5 becomes -1, which XQIMTypeFromRaw refuses; returning 0 instead would turn the message
    // into a private one.
    if (value.is_number_float()) {
        double d = value.get<double>();
        // A whole number within int64 (1e300 converted would be undefined).
        if (std::isfinite(d) && std::fabs(d) < 9.2e18 && d == std::trunc(d))
            return static_cast<int64_t>(d);
        return -1; // a number, but no category
    }
    return std::nullopt;
}

// Categories whose payload names the member who sent it.
bool carriesSender(XQIMType type)
{
    switch (type) {
    case XQIMType::CommonChat:
    case XQIMType::ConsultingChat:
    case XQIMType::Gift:
    case XQIMType::CloseConsultingMode:
    case XQIMType::AudienceInOut:
    case XQIMType::EnterInteractPool:
    case XQIMType::AppendXqllar:
        return true;
    default:
        return false;
    }
}

// The variant alternative is fixed by the category, not by the shape of the text. Text that does
// not parse as that payload gives none, and decode then yields no model.
template <class Payload> std::optional<XQLiveAttachment> decodeAs(const kit::Json& text)
{
    if (auto payload = XQLiveMsg::fromJson<Payload>(text))
        return XQLiveAttachment(std::move(*payload));
    return std::nullopt;
}

std::optional<XQLiveAttachment> decodePayload(XQIMType type, const kit::Json& text)
{
    switch (type) {
    case XQIMType::CommonChat:
    case XQIMType::ConsultingChat:
        return decodeAs<XQLiveMsgDialogModel>(text);
    case XQIMType::Gift:
        return decodeAs<XQLiveMsgGiftModel>(text);
    case XQIMType::EnterConsultingMode:
        return decodeAs<XQLiveMsgEnterConsultingModel>(text);
    case XQIMType::CloseConsultingMode:
        return decodeAs<XQLiveMsgCloseConsultingModel>(text);
    case XQIMType::AudienceNum:
        return decodeAs<XQLiveMsgAudienceNumModel>(text);
    case XQIMType::ForbidSpeaking:
        return decodeAs<XQLiveMsgForbidModel>(text);
    case XQIMType::LiveEnd:
        return decodeAs<XQLiveMsgLiveEndModel>(text);
    case XQIMType::EnterInteractPool:
        return decodeAs<XQLiveMsgEnterInteractPoolModel>(text);
    case XQIMType::AppendXqllar:
        return decodeAs<XQLiveMsgAppendXqllarModel>(text);
    // These two give no payload, so a message of either category ends without a model.
    case XQIMType::None:
    case XQIMType::AudienceInOut:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<int32_t> senderOf(const XQLiveAttachment& attachment)
{
    return std::visit(
        [](const auto& payload) -> std::optional<int32_t> {
            // Chosen at compile time for each payload type: one without userInfo.userId, the empty
            // alternative included, has no sender. decode refuses such a payload when its category
            // must carry one.
            if constexpr (requires { payload.userInfo.userId; })
                return payload.userInfo.userId;
            else
                return std::nullopt;
        },
        attachment);
}
} // namespace

XQIMParser& XQIMParser::shareInstance()
{
    std::lock_guard lock(gParserMutex);
    if (!gParser)
        gParser = std::make_unique<XQIMParser>();
    return *gParser;
}

void XQIMParser::resetForTesting()
{
    // The parser is taken out under the lock but drained after the lock is released, so
    // shareInstance is not held up meanwhile. Draining comes before destruction because a queued
    // job still uses the old parser's members.
    std::unique_ptr<XQIMParser> old;
    {
        std::lock_guard lock(gParserMutex);
        old.swap(gParser);
    }
    if (old)
        old->waitForQueue();
}

void XQIMParser::setChatDotRefresher(std::function<void()> refresh)
{
    gRefreshChatDot = std::move(refresh);
}

XQIMParser::XQIMParser() : queue_(std::make_unique<kit::dispatch::SerialQueue>("XQIMParser.queue")) {}

// Defined here because the header only forward-declares SerialQueue, and the unique_ptr needs the
// complete type to delete it.
XQIMParser::~XQIMParser() = default;

XQChatManager& XQIMParser::chatManager() const
{
    return XQChatManager::sharedInstance();
}

std::shared_ptr<kit::IMConversation> XQIMParser::liveConvers() const
{
    // The returned copy keeps the conversation alive for the caller after the lock is released,
    // even if the room is quit in between.
    std::lock_guard lock(liveMutex_);
    return liveConvers_;
}

void XQIMParser::setLiveConvers(std::shared_ptr<kit::IMConversation> conversation)
{
    std::lock_guard lock(liveMutex_);
    liveConvers_ = std::move(conversation);
}

void XQIMParser::processMessageReceived(const std::shared_ptr<kit::IMConversation>& conversation,
                                        const std::shared_ptr<kit::IMTextMessage>& message)
{
    if (!conversation || !message)
        return;
    auto category = categoryOf(message->attributes());
    if (!category)
        return;
    // Both a missing category and an explicit 0 arrive here as 0 and mean a private message.
    if (*category == 0) {
        if (conversation->transient())
            return; // a room line without a category is nobody's private message
        kit::Json info = kit::Json::object();
        info["conversationId"] = conversation->conversationId();
        info["messageId"] = message->messageId();
        kit::NotificationCenter::defaultCenter().post(XQNewConversationNotification,
                                                      std::make_shared<XQNewConversation>(XQNewConversation{conversation, message}),
                                                      std::move(info));
        // The chat manager gets the message before the dot is refreshed, so the refresher can
        // already count it.
        chatManager().newMessageReceive(conversation, message);
        if (gRefreshChatDot)
            gRefreshChatDot();
        return;
    }
    if (!conversation->transient())
        return; // a live category in a private conversation: dropped, the conversation kept
    if (message->clientId() == chatManager().defaultClient()->clientId())
        return; // the room's reflection of the member's own line
    // A busy room sends lines in bursts: what arrives before the queue gets to it is decoded in one
    // go and handed back to the main thread in one go.
    std::lock_guard lock(receivedMutex_);
    received_.push_back(Received{conversation, message});
    // While the flag is set, a queued job has yet to take the batch and will pick this message up
    // too. Five messages that arrive before the job runs therefore cost one job and one hop to the
    // main thread.
    if (decodeQueued_)
        return;
    decodeQueued_ = true;
    queue_->async([this] { decodeReceived(); });
}

void XQIMParser::decodeReceived()
{
    std::vector<Received> batch;
    {
        std::lock_guard lock(receivedMutex_);
        batch.swap(received_);
        // Cleared under the same lock as the swap. If it were cleared later, a message arriving in
        // between would see the flag set, queue no job and stay in received_ until another message
        // came.
        decodeQueued_ = false;
    }
    struct Decoded {
        std::shared_ptr<kit::IMConversation> conversation;
        std::optional<XQIMCommonModel> model;
    };
    std::vector<Decoded> decoded;
    decoded.reserve(batch.size());
    std::vector<std::string> lines;
    for (auto& received : batch) {
        // A message that cannot be decoded still gets an entry, with no model, because the main
        // thread must check its room in any case.
        std::optional<XQIMCommonModel> model;
        auto raw = categoryOf(received.message->attributes());
        if (auto type = raw ? XQIMTypeFromRaw(*raw) : std::nullopt) {
            lines.push_back(std::string("收到即时消息：") + XQIMTypeName(*type));
            model = decode(*type, *received.message);
        }
        decoded.push_back(Decoded{std::move(received.conversation), std::move(model)});
    }
    kit::log::writeLines(kit::log::Level::info, lines);
    // The block owns the decoded batch and looks the parser up again when it runs, so it does not
    // hold a pointer to the parser that queued it.
    kit::dispatch::main([decoded = std::move(decoded)] {
        auto& parser = XQIMParser::shareInstance();
        for (const auto& [conversation, model] : decoded) {
            // (looked at for each: an observer may leave the room on a line of the batch)
            auto joined = parser.liveConvers();
            // With no room joined, or a different one, the line comes from a room the member
            // should not be receiving. That room is left and its model is dropped.
            if (!joined || joined->conversationId() != conversation->conversationId()) {
                parser.quitLiveRoom(conversation->conversationId());
                continue;
            }
            if (model)
                XQIMManager::shareInstance().receiveProcessedMessage(*model);
        }
    });
}

// The path for fetched history: it runs on the caller's thread, and neither filters out the
// member's own lines nor compares the room with the joined one.
std::optional<XQIMCommonModel> XQIMParser::convertToCommonModel(const kit::IMTextMessage& message) const
{
    const auto& attributes = message.attributes();
    // categoryOf would report a missing attribute as 0, so absence is ruled out first.
    if (!attributes.is_object() || !attributes.contains(MessageKey::category))
        return std::nullopt;
    auto raw = categoryOf(attributes);
    if (!raw)
        return std::nullopt;
    auto type = XQIMTypeFromRaw(*raw);
    if (!type)
        return std::nullopt;
    kit::log::info(std::string("收到即时消息：") + XQIMTypeName(*type));
    return decode(*type, message);
}

std::optional<XQIMCommonModel> XQIMParser::decode(XQIMType type, const kit::IMTextMessage& message) const
{
    // The payload is the message's text (its content's "_lctext").
    auto attachment = decodePayload(type, kit::Json(message.text()));
    if (!attachment)
        return std::nullopt;
    // The user id inside the payload is compared as decimal text with the client id on the
    // message: user 42 must come from client "42". A mismatch discards the whole message.
    if (carriesSender(type)) {
        auto sender = senderOf(*attachment);
        if (!sender || std::to_string(*sender) != message.clientId())
            return std::nullopt; // a payload that speaks for another member
    }
    // The timestamp is in milliseconds and the model keeps whole seconds, so 1500999 becomes 1500.
    XQIMCommonModel model(type, std::move(*attachment), message.messageId(), message.sendTimestamp() / 1000);
    model.conversationId = message.conversationId();
    return model;
}

std::shared_ptr<kit::IMTextMessage> XQIMParser::convertToLeanCloudMessage(const XQIMCommonModel& model)
{
    kit::Json payload = std::visit(
        [](const auto& p) -> kit::Json {
            // A model without a payload is sent as an empty object, so the text is still valid
            // JSON.
            if constexpr (std::is_same_v<std::decay_t<decltype(p)>, std::monostate>)
                return kit::Json::object();
            else
                return XQLiveMsg::toJson(p);
        },
        model.attachment);
    kit::Json attributes = kit::Json::object();
    // The category travels beside the text as an integer attribute, which categoryOf reads on the
    // receiving side; a Gift carries 3.
    attributes[MessageKey::category] = static_cast<int>(model.category());
    auto message = kit::IMTextMessage::create(payload.dump(), std::move(attributes));
    // Under the model's id: a line sent again after its send failed is the same line to the room
    // (a copy the server took after all and the resend are one).
    if (kit::im::isAddressPart(model.messageId))
        message->setMessageId(model.messageId);
    return message;
}

void XQIMParser::joinLive(const std::string& conversationId, Finished finished)
{
    // Runs in three steps, each started from the callback of the one before: look up the
    // conversation, join it, fetch its recent messages. Whichever step ends the chain calls
    // `finished`, if there is one.
    chatManager().defaultClient()->conversationForId(
        conversationId, [this, finished = std::move(finished)](std::shared_ptr<kit::IMConversation> conversation,
                                                                std::optional<kit::Error> error) {
            if (error || !conversation) {
                chatManager().resetLink();
                if (finished)
                    finished(false, std::nullopt);
                return;
            }
            // Stored before the join is confirmed, so lines that arrive while it is under way pass
            // the room check in decodeReceived instead of causing the room to be left.
            setLiveConvers(conversation);
            conversation->joinWithCallback([this, conversation, finished](bool ok, std::optional<kit::Error>) {
                if (!ok) {
                    kit::log::info("加入聊天失败");
                    if (finished)
                        finished(false, std::nullopt);
                    return;
                }
                // The fetch result is ignored on purpose of the join: once in the room, the caller
                // hears success even if the history failed, and then gets no message list.
                fetchRecentHistory(conversation, 40, [finished](bool, std::optional<Messages> messages) {
                    if (finished)
                        finished(true, std::move(messages));
                });
            });
        });
}

void XQIMParser::fetchRecentHistory(const std::shared_ptr<kit::IMConversation>& conversation, size_t limit,
                                    Finished finished)
{
    conversation->queryMessagesFromServerWithLimit(
        limit, [finished = std::move(finished)](std::optional<Messages> messages, std::optional<kit::Error> error) {
            if (!finished)
                return;
            if (error)
                finished(false, std::nullopt);
            else
                finished(true, messages ? std::move(messages) : std::optional<Messages>(Messages{}));
        });
}

void XQIMParser::quitLiveRoom()
{
    auto joined = liveConvers();
    if (!joined)
        return;
    // The conversation is forgotten only once the quit succeeds; after a failure liveConvers_
    // still holds it, and quitting can be tried again.
    joined->quitWithCallback([this, joined](bool ok, std::optional<kit::Error>) {
        if (!ok)
            return;
        std::lock_guard lock(liveMutex_);
        // The member may have joined another room before this callback came. Comparing with the
        // conversation that was quit keeps the newer one in place.
        if (liveConvers_ == joined)
            liveConvers_.reset();
        kit::log::info("退出直播");
    });
}

// Leaves a room by id without touching liveConvers_. The outcome is ignored: if it fails, the next
// line from that room leads decodeReceived to try again.
void XQIMParser::quitLiveRoom(const std::string& conversationId)
{
    chatManager().defaultClient()->conversationForId(
        conversationId, [](std::shared_ptr<kit::IMConversation> conversation, std::optional<kit::Error> error) {
            if (error || !conversation)
                return;
            conversation->quitWithCallback([](bool, std::optional<kit::Error>) {});
        });
}

void XQIMParser::sendLiveDialog(const XQIMCommonModel& model, std::function<void(bool)> callback)
{
    auto joined = liveConvers();
    // Without a joined room nothing is sent, and the callback hears of the failure before this
    // method returns.
    if (!joined) {
        if (callback)
            callback(false);
        return;
    }
    joined->sendMessage(convertToLeanCloudMessage(model), [callback = std::move(callback)](bool ok, std::optional<kit::Error>) {
        if (!ok)
            kit::log::info("发送失败");
        if (callback)
            callback(ok);
    });
}

void XQIMParser::waitForQueue()
{
    // Shared so that the job is copyable and the promise outlives set_value even when the waiting
    // thread returns first.
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    // The queue is serial, so this marker runs after every job queued earlier. Calling this from
    // the queue itself would wait forever.
    queue_->async([done] { done->set_value(); });
    future.wait();
}
