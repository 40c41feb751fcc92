#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Json.h"
#include "kit/net/Error.h"

// The client of the hosted IM service: private conversations and chat rooms of one member.
//
// The service is XMPP: private conversations are 1:1 chats between the members' addresses, rooms
// are multi-user chat rooms named by their conversation id, history comes from the server's
// archive. IMService says which server (IMServerSettings); without one the client talks to an
// in-process stand-in, for unit tests. Main thread only: every callback and delegate call comes on
// the main run loop.
namespace kit {

namespace im {
class Transport;
class Store;
struct WireMessage;
} // namespace im

class IMClient;
class IMConversation;

inline constexpr const char* kIMErrorDomain = "kit.im";

// The connection state of a client of the hosted IM service.
enum class IMClientStatus {
    none, // created, never opened
    opening,
    opened,
    paused, // the connection dropped; the client resumes by itself when the service is back
    resuming,
    closing,
    closed,
};

enum class IMMessageStatus { none, sending, sent, failed, received };

// A text message: the text plus attributes (a JSON object), under a message id the sender chooses
// (one is made when it has none). Sender and send time are the server's.
class IMTextMessage final {
public:
    static std::shared_ptr<IMTextMessage> create(std::string text, Json attributes = nullptr);

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // A JSON object, or null for a message without attributes.
    const Json& attributes() const { return attributes_; }
    void setAttributes(Json attributes) { attributes_ = std::move(attributes); }
    const std::string& messageId() const { return messageId_; }
    void setMessageId(std::string id) { messageId_ = std::move(id); }

    const std::string& conversationId() const { return conversationId_; }
    // The sender's member id (the client's own for a message it sends).
    const std::string& clientId() const { return clientId_; }
    // ms since 1970: the server's time for a received or sent message, 0 before sending.
    int64_t sendTimestamp() const { return sendTimestamp_; }
    IMMessageStatus status() const { return status_; }
    bool isOwn() const { return own_; }

    // The message as JSON text: {"_lctype":-1,"_lctext":text,"_lcattrs":attributes}.
    std::string content() const;

    // For the client.
    static std::shared_ptr<IMTextMessage> fromWire(const im::WireMessage& wire, const std::string& self);
    void setDelivery(std::string conversationId, std::string clientId, int64_t timestamp, IMMessageStatus status, bool own);

private:
    std::string text_;
    Json attributes_;
    std::string messageId_;
    std::string conversationId_;
    std::string clientId_;
    int64_t sendTimestamp_ = 0;
    IMMessageStatus status_ = IMMessageStatus::none;
    bool own_ = false;
};

struct IMConversationOptions {
    bool unique = false;    // the members' existing conversation when there is one
    bool transient = false; // a chat room
};

// One conversation: a private one (two or more members, kept) or a chat room (transient: members
// join and quit, lines are not delivered to those away).
class IMConversation final : public std::enable_shared_from_this<IMConversation> {
public:
    using Callback = std::function<void(bool succeeded, std::optional<Error> error)>;
    using Messages = std::vector<std::shared_ptr<IMTextMessage>>;
    using MessagesCallback = std::function<void(std::optional<Messages> messages, std::optional<Error> error)>;

    const std::string& conversationId() const { return id_; }
    const std::string& name() const { return name_; }
    const std::string& creator() const { return creator_; }
    const std::vector<std::string>& members() const { return members_; }
    const Json& attributes() const { return attributes_; }
    int64_t createAt() const { return createAt_; }         // ms
    int64_t lastMessageAt() const { return lastMessageAt_; } // ms, 0 without messages
    bool transient() const { return transient_; }
    std::shared_ptr<IMTextMessage> lastMessage() const { return lastMessage_; }
    std::shared_ptr<IMClient> imClient() const { return client_.lock(); }
    // Whether this client is in the room now (rooms only).
    bool joined() const { return joined_; }

    // The archivable record of the conversation (IMClient::conversationWithKeyedConversation reads it).
    Json keyedConversation() const;

    // Rooms: enter with the room's latest 40 lines (they come to the delegate before the callback,
    // oldest first, and into the local store), or leave. Private conversations succeed at once.
    void joinWithCallback(Callback callback);
    void quitWithCallback(Callback callback);
    // Sends the message: its status becomes sent or failed before the callback.
    void sendMessage(const std::shared_ptr<IMTextMessage>& message, Callback callback);
    // The latest `limit` messages from the service, oldest first (also kept in the local store).
    void queryMessagesFromServerWithLimit(size_t limit, MessagesCallback callback);
    // The latest `limit` messages from the local store, oldest first, at once.
    Messages queryMessagesFromCacheWithLimit(size_t limit) const;
    // Up to `limit` messages sent before the message `messageId` sent at `timestamp` (ms), oldest
    // first, from the service.
    void queryMessagesBeforeId(const std::string& messageId, int64_t timestamp, size_t limit, MessagesCallback callback);

    // For the client.
    IMConversation(std::weak_ptr<IMClient> client, std::string id);
    static std::shared_ptr<IMConversation> fromKeyed(std::weak_ptr<IMClient> client, const Json& keyed);

private:
    friend class IMClient;
    std::weak_ptr<IMClient> client_;
    std::string id_;
    std::string name_;
    std::string creator_;
    std::vector<std::string> members_;
    Json attributes_ = Json::object();
    int64_t createAt_ = 0;
    int64_t lastMessageAt_ = 0;
    bool transient_ = false;
    bool joined_ = false;
    std::shared_ptr<IMTextMessage> lastMessage_;
};

// Who hears about a client's connection and what it receives.
class IMClientDelegate {
public:
    virtual ~IMClientDelegate() = default;
    virtual void imClientPaused(IMClient& client) { (void)client; }
    virtual void imClientResuming(IMClient& client) { (void)client; }
    virtual void imClientResumed(IMClient& client) { (void)client; }
    // A resume whose login the server refused (the member's login token ended meanwhile), or one
    // with no login to give: the client stops trying (closed, what waited for it failed with
    // `error`). Only a new open, which asks for the login again, connects it again.
    virtual void imClientLoginRefused(IMClient& client, const Error& error)
    {
        (void)client;
        (void)error;
    }
    // A message from someone else (never one this client sent), once per message id.
    virtual void didReceiveTypedMessage(IMClient& client, const std::shared_ptr<IMConversation>& conversation,
                                        const std::shared_ptr<IMTextMessage>& message)
    {
        (void)client;
        (void)conversation;
        (void)message;
    }
};

// The server a client talks to (the settings imServerHost and imDomain).
struct IMServerSettings {
    std::string host; // loopback, or a host reached over TLS
    int port = 5222;
    std::string domain;     // members are <member id>@domain
    std::string roomDomain; // empty: "rooms." + domain
};

// The server of the settings: `hostAndPort` "host" or "host:port" (5222 by default) and the domain;
// none when either is empty or the port is not a number from 1 to 65535.
std::optional<IMServerSettings> parseIMServer(std::string_view hostAndPort, std::string_view domain);

// The hosted IM service as the clients of this process see it. Main thread only.
class IMService final {
public:
    static IMService& shared();
    // Tests: back to the in-process stand-in, reachable, no delay, 15 s time-out, no client.
    static void resetForTesting();

    // The real server; every client created afterwards talks to it.
    void useServer(IMServerSettings settings);
    // The in-process stand-in (the default).
    void useInProcess();
    const std::optional<IMServerSettings>& server() const { return server_; }

    // Opens, sends, joins and queries fail with errorTimedOut after this many seconds on kit::Clock.
    double timeout() const { return timeout_; }
    void setTimeout(double seconds) { timeout_ = seconds; }

    // Where clients keep their stores (<folder>/<client id>/); empty: Library/Services/im.
    void setStoreFolder(std::string folder) { storeFolder_ = std::move(folder); }
    std::string storeFolder() const;

    // The in-process stand-in's switches. Unreachable: opens fail, open clients pause. Reachable
    // again: paused clients resume.
    bool isReachable() const;
    void setReachable(bool reachable);
    double openDelay() const;
    void setOpenDelay(double seconds);
    // A room of the in-process stand-in, with the members who own it.
    void makeRoom(const std::string& roomId, const std::vector<std::string>& owners);

    // Open clients of a member id (one id may be opened by several clients; the service keeps all).
    std::vector<std::shared_ptr<IMClient>> openClients(const std::string& clientId) const;

    // The program's end: every client closes (its server sees it leave), what the closes posted on
    // the main loop runs, and the connections' thread is joined. A client opened later starts
    // that thread again.
    void end();

private:
    friend class IMClient;
    void attach(const std::shared_ptr<IMClient>& client);
    void detach(const IMClient* client);

    std::optional<IMServerSettings> server_;
    double timeout_ = 15;
    std::string storeFolder_;
    std::vector<std::weak_ptr<IMClient>> clients_;
};

// A client of the hosted IM service for one member id. Opening and closing complete on the main
// run loop; a client that is already open answers an open at once with success. A dropped
// connection pauses the client, which resumes by itself (backing off up to 8 s between tries)
// and fetches what it missed. Main thread only.
class IMClient final : public std::enable_shared_from_this<IMClient> {
public:
    using Callback = std::function<void(bool succeeded, std::optional<Error> error)>;
    using ConversationCallback = std::function<void(std::shared_ptr<IMConversation> conversation, std::optional<Error> error)>;
    // The password of a login, asked at every open and resume: the member's live login token.
    // Nullopt: no login (the open fails with errorLoginRefused).
    using CredentialProvider = std::function<std::optional<std::string>(const std::string& clientId)>;

    static std::shared_ptr<IMClient> create(std::string clientId);
    explicit IMClient(std::string clientId);
    ~IMClient();

    const std::string& clientId() const { return clientId_; }
    IMClientStatus status() const { return status_; }

    void setDelegate(std::weak_ptr<IMClientDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<IMClientDelegate> delegate() const { return delegate_.lock(); }
    void setCredentialProvider(CredentialProvider provider) { credentials_ = std::move(provider); }

    void openWithCallback(Callback callback);
    void closeWithCallback(Callback callback);

    // A private conversation with `clientIds` (this client is added). With `unique`, the members'
    // existing conversation (the same for both sides). Transient conversations (rooms) are made by
    // the service's owner, not by clients: refused.
    void createConversation(std::string name, std::vector<std::string> clientIds, Json attributes, IMConversationOptions options,
                            ConversationCallback callback);
    // A conversation this client knows (from its store), else the service's room of that id, else
    // errorNotFound.
    void conversationForId(const std::string& conversationId, ConversationCallback callback);
    // A conversation from its keyed record; none for a record without an id.
    std::shared_ptr<IMConversation> conversationWithKeyedConversation(const Json& keyed);
    // Known conversations (tests, tools).
    std::shared_ptr<IMConversation> knownConversation(const std::string& conversationId) const;

    // Error codes of kIMErrorDomain.
    static constexpr int64_t errorInvalidClientId = 4100;
    static constexpr int64_t errorNotConnected = -1009; // as the platform's "offline" code
    static constexpr int64_t errorTimedOut = -1001;     // as the platform's "timed out" code
    static constexpr int64_t errorRefused = 4103;       // the server refused; the description is its reason
    static constexpr int64_t errorLoginRefused = 4401;  // the login was refused, or there was none to give
    static constexpr int64_t errorNotMember = 4301;     // not (or no longer) allowed in the conversation
    static constexpr int64_t errorNotFound = 4404;
    static constexpr int64_t errorInvalidMessage = 4400; // over the limits, or no text
    static constexpr int64_t errorTooFast = 4429;        // more than 20 sends in a second

    // For the conversations.
    void send(const std::shared_ptr<IMConversation>& conversation, const std::shared_ptr<IMTextMessage>& message, Callback callback);
    void join(const std::shared_ptr<IMConversation>& conversation, Callback callback);
    void quit(const std::shared_ptr<IMConversation>& conversation, Callback callback);
    void query(const std::shared_ptr<IMConversation>& conversation, const std::string& beforeId, int64_t beforeMs, size_t limit,
               IMConversation::MessagesCallback callback);
    IMConversation::Messages cached(const IMConversation& conversation, size_t limit) const;

private:
    friend class IMService;
    class Events;
    void connect(bool resuming, Callback callback);
    void dropped();
    void scheduleResume(bool now = false);
    void resumed();
    void received(const im::WireMessage& wire, bool fromHistory);
    // Stores a received message; false when the delegate is not to hear of it.
    bool receivedMessage(const im::WireMessage& wire, bool fromHistory, std::shared_ptr<IMConversation>& conversation,
                         std::shared_ptr<IMTextMessage>& message);
    std::shared_ptr<IMConversation> conversationFor(const im::WireMessage& wire);
    std::shared_ptr<IMConversation> rememberConversation(std::shared_ptr<IMConversation> conversation);
    void saveConversation(const IMConversation& conversation);
    void recordMessage(IMConversation& conversation, const std::shared_ptr<IMTextMessage>& message);
    std::optional<Error> checkSend(const IMTextMessage& message);
    im::Store* store();
    bool inProcess() const;

    std::string clientId_;
    IMClientStatus status_ = IMClientStatus::none;
    std::weak_ptr<IMClientDelegate> delegate_;
    CredentialProvider credentials_;
    std::unique_ptr<im::Transport> transport_;
    std::shared_ptr<Events> events_;
    std::unique_ptr<im::Store> store_;
    std::map<std::string, std::shared_ptr<IMConversation>> conversations_;
    std::set<std::string> joinedRooms_;
    std::vector<double> sendTimes_; // monotonic seconds of the latest sends, for the rate limit
    uint64_t generation_ = 0;       // a close makes what is in flight stale
    int resumeTries_ = 0;
    int64_t droppedAtMs_ = 0; // ms of the latest drop, until the client is open again
    bool resumeScheduled_ = false;
    bool resumingReported_ = false;
    uint64_t resumeAttempt_ = 0; // a try made now voids the one scheduled
    std::vector<Callback> openWaiters_;
};

} // namespace kit
