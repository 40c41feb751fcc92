#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"
#include "kit/services/IMClient.h"

class RZAutoCodingWarp;
class XQChatConversListModel;
struct ATUsersModel;
namespace kit::dispatch {
class SerialQueue;
}

// One row of the member's private conversation cache.
struct XQChatConversCacheModel {
    kit::Json convers; // the conversation's keyed record
    std::shared_ptr<kit::IMTextMessage> lastMessage;
    int32_t unread = 0;

    XQChatConversCacheModel() = default;
    XQChatConversCacheModel(kit::Json conversation, std::shared_ptr<kit::IMTextMessage> message)
        : convers(std::move(conversation)), lastMessage(std::move(message)), unread(1)
    {
    }

    // The row as stored: its three fields under their names.
    kit::Json archive() const;
    static std::optional<XQChatConversCacheModel> unarchive(const kit::Json& archived);
};

// A typed message as stored in the cache (text, attributes, id, conversation, sender, time) and back.
kit::Json XQArchiveIMMessage(const kit::IMTextMessage& message);
std::shared_ptr<kit::IMTextMessage> XQUnarchiveIMMessage(const kit::Json& archived);

// The program's one way into private IM: the logged-in member's client and its link (reopened
// every 3.0 s until an open succeeds), and the member's conversation cache with its unread counts
// (the record "XQChatConversation_" + the member id; changes run one at a time on the cache
// queue). Main thread, except the cache operations, which any thread may call.
class XQChatManager final : public std::enable_shared_from_this<XQChatManager> {
public:
    static XQChatManager& sharedInstance();
    // Tests: the next sharedInstance is a new manager (the old one's client is closed).
    static void resetForTesting();

    explicit XQChatManager(std::shared_ptr<kit::IMClient> client);
    ~XQChatManager();

    const std::shared_ptr<kit::IMClient>& defaultClient() const { return defaultClient_; }
    void setDefaultClient(std::shared_ptr<kit::IMClient> client);
    bool openLinkSucceed() const { return openLinkSucceed_; }

    void openLink();
    // The server refused the client's login (its resume, or an open): the member's login token may
    // have ended. The same token is not offered again: the program's login is asked of the server
    // (an ended one is handled as every expired login is, and the member logged out ends the
    // link); a login still live is tried again 3.0 s later.
    void linkLoginRefused();
    // Closes the client; a pending retry is cancelled, and an openLink that arrives meanwhile opens
    // once the close has completed.
    void closeLink();
    void resetLink();
    // A client of the logged-in member (nobody logged in: nothing changes); the old client is
    // closed and loses its delegate and its retry; the member's cache record is read.
    void resetDefaultClient();
    bool isCreatedByMyself(const std::string& userId) const;
    // The one-to-one conversation with the member (`targetUserId`), made or the existing one reused;
    // the completion gets it or an error, on the main thread.
    void createConversationWithTargetUser(
        int64_t targetUserId,
        std::function<void(std::shared_ptr<kit::IMConversation> conversation, std::optional<kit::Error> error)> finished);

    // Counts a received private message in its conversation's row (on the cache queue).
    void newMessageReceive(const std::shared_ptr<kit::IMConversation>& conversation,
                           const std::shared_ptr<kit::IMTextMessage>& message);

    // --- Private conversations and messages ---
    using ConversationFinished = std::function<void(std::shared_ptr<kit::IMConversation>, std::optional<kit::Error>)>;
    using MessagesFinished = std::function<void(std::optional<std::vector<std::shared_ptr<kit::IMTextMessage>>>,
                                                std::optional<kit::Error>)>;
    // The one-to-one conversation with the member (the existing one when there is one), carrying
    // both members' ids, names and avatars. Nobody logged in: errorNotConnected.
    void createConversationWithTargetUser(const ATUsersModel& targetUser, ConversationFinished finished);
    // Sends the message; success records it as the last message, failure posts
    // "ChatReplyFailedNotification" with the message's id under "UniqueId".
    void sendDialog(const std::shared_ptr<kit::IMConversation>& conversation,
                    const std::shared_ptr<kit::IMTextMessage>& message,
                    std::function<void(bool succeeded, std::optional<kit::Error> error)> callback);
    // The latest `limit` messages of the local store, at once (none when there are none).
    void fetchMessage(const std::shared_ptr<kit::IMConversation>& conversation, size_t limit, MessagesFinished finished);
    // Up to `limit` messages older than `beforeId` sent at `timestamp` (ms), from the service.
    void fetchHistoryMessages(const std::shared_ptr<kit::IMConversation>& conversation, size_t limit, int64_t timestamp,
                              const std::string& beforeId, MessagesFinished finished);
    static bool isBlacklistNotice(const kit::IMTextMessage& message);

    // --- Conversation cache ---
    void saveCache();
    // An own or fetched message becomes its conversation's last message (count unchanged; a new
    // row counts 0).
    void updateLastMessage(const std::shared_ptr<kit::IMConversation>& conversation,
                           const std::shared_ptr<kit::IMTextMessage>& message);
    // The count to show: 0 to 99, at once.
    int getConversUnreadNum(const std::string& conversationId);
    void clearConversUnread(const std::string& conversationId);
    // Removes the row at once and saves.
    void deleteConversCache(const std::string& conversationId);
    // The stored rows, on the cache queue.
    void fetchConversCacheRows(std::function<void(std::vector<XQChatConversCacheModel> rows)> completion);
    // One list row per stored conversation, with its last message and count, on the cache queue
    // (the rows' live conversations are attached on the main thread: attachConversation).
    void fetchConversCache(std::function<void(std::vector<std::shared_ptr<XQChatConversListModel>> rows)> completion);
    // Tests: returns once every cache change asked for so far has run.
    void waitForCache();

    // The record's name for a member.
    static std::string cacheName(const std::string& clientId);
    const std::string& cacheRecordName() const;

    // Who answers the client's login (the member's live login token); tests may replace it.
    static kit::IMClient::CredentialProvider loginTokenProvider();

private:
    void open(uint64_t linkGeneration);
    void checkLoginThenOpen(uint64_t linkGeneration);
    // Opens the link again after the retry wait, unless it was closed or reopened meanwhile.
    void openAgainLater(uint64_t linkGeneration);
    void loadCache(const std::string& clientId);
    void onCacheQueue(std::function<void()> task);
    void saveLocked();

    std::shared_ptr<kit::IMClient> defaultClient_;
    bool openLinkSucceed_ = false;
    bool closing_ = false;
    bool openAfterClose_ = false;
    uint64_t linkGeneration_ = 0; // a close or a new client voids the retry scheduled before

    mutable std::mutex cacheMutex_;
    std::shared_ptr<RZAutoCodingWarp> cache_;
    std::unique_ptr<kit::dispatch::SerialQueue> cacheQueue_;
    std::vector<kit::ObserverToken> observers_;
};
