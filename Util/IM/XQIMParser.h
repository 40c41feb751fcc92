#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Util/IM/XQIMManager.h"
#include "kit/services/IMClient.h"

class XQChatManager;
namespace kit::dispatch {
class SerialQueue;
}

// The name of the notification of every received private message.
inline constexpr const char* XQNewConversationNotification = "newConversation";

// The object of a "newConversation" notification (its user information carries the ids
// "conversationId" and "messageId").
struct XQNewConversation {
    std::shared_ptr<kit::IMConversation> conversation;
    std::shared_ptr<kit::IMTextMessage> message;
};

// Sorts what the IM client receives: a message without a live category is private (announced with
// "newConversation", counted in the cache, the chat dot refreshed); a live one is decoded on the
// serial queue "XQIMParser.queue" and handed to XQIMManager on the main thread. Also owns the
// live room's conversation: join, history, send and quit. Main thread.
//
// What arrives is checked: a live category is taken only in a room (and only from the joined one;
// another room is left), a member payload of categories 1, 2, 3, 6, 10 and 11 must name its stamped
// sender, and the room's reflection of the member's own line is dropped (screens show their own).
class XQIMParser final {
public:
    struct MessageKey {
        static constexpr const char* category = "category";
    };
    using Messages = std::vector<std::shared_ptr<kit::IMTextMessage>>;
    using Finished = std::function<void(bool succeeded, std::optional<Messages> messages)>;

    static XQIMParser& shareInstance();
    // Tests: the next shareInstance is a new parser.
    static void resetForTesting();
    XQIMParser();
    ~XQIMParser();

    XQChatManager& chatManager() const;

    // Who refreshes the chat red dot after a private message (the chat feature sets it).
    static void setChatDotRefresher(std::function<void()> refresh);

    void processMessageReceived(const std::shared_ptr<kit::IMConversation>& conversation,
                                const std::shared_ptr<kit::IMTextMessage>& message);
    std::optional<XQIMCommonModel> convertToCommonModel(const kit::IMTextMessage& message) const;
    static std::shared_ptr<kit::IMTextMessage> convertToLeanCloudMessage(const XQIMCommonModel& model);

    void joinLive(const std::string& conversationId, Finished finished);
    void fetchRecentHistory(const std::shared_ptr<kit::IMConversation>& conversation, size_t limit, Finished finished);
    void quitLiveRoom();
    void quitLiveRoom(const std::string& conversationId);
    void sendLiveDialog(const XQIMCommonModel& model, std::function<void(bool)> callback);

    std::shared_ptr<kit::IMConversation> liveConvers() const;
    // Tests: returns once every live message queued so far has been decoded and handed on.
    void waitForQueue();

private:
    struct Received {
        std::shared_ptr<kit::IMConversation> conversation;
        std::shared_ptr<kit::IMTextMessage> message;
    };
    void setLiveConvers(std::shared_ptr<kit::IMConversation> conversation);
    // On the queue: decodes every live message received so far, in order, and hands the lot to
    // the main thread at once.
    void decodeReceived();
    // The model of a message whose category is `type`, or none.
    std::optional<XQIMCommonModel> decode(XQIMType type, const kit::IMTextMessage& message) const;

    std::mutex receivedMutex_;
    std::vector<Received> received_;
    bool decodeQueued_ = false;

    mutable std::mutex liveMutex_;
    std::shared_ptr<kit::IMConversation> liveConvers_;
    std::unique_ptr<kit::dispatch::SerialQueue> queue_;
};
