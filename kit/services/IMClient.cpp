/*
 * Runs a messaging client for one member id: it logs in through a transport, resumes after drops,
 * and passes messages between conversations, a local store and a delegate. Conversations hold
 * their client weakly and forward joins, sends and history queries to it. A process-wide service
 * holds the server settings, the time-out and the list of attached clients, and the presence of
 * server settings decides which kind of transport a client builds. A client must be opened before
 * it can send, join or query. Each connect and each close advances a generation counter, by which
 * late answers to an earlier connection are recognised and dropped.
 */
#include "kit/services/IMClient.h"

#include <algorithm>
#include <cmath>

#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/services/IMStore.h"
#include "kit/services/IMTransport.h"
#include "kit/services/ServiceFiles.h"

namespace kit {
namespace {

// Past lines asked of a room, both on a first join and when it is entered again after a drop.
constexpr int kRoomHistory = 40;
// Applied by checkSend over a sliding window: with 20 sends in the last second, the 21st is
// refused.
constexpr size_t kSendsPerSecond = 20;
// Upper bound on the private messages that resumed() asks of the archive in one go.
constexpr int kCatchUpLimit = 200;

// Gives every error made here the same domain, so callers can tell them apart by code alone.
Error imError(int64_t code, std::string description)
{
    return Error{kIMErrorDomain, code, std::move(description)};
}

// Clock::now() counts seconds, so 12.3456 becomes 12345.6 and is rounded to 12346 ms.
int64_t nowMs()
{
    return static_cast<int64_t>(std::llround(Clock::now() * 1000.0));
}

// Queues the task on the main run loop. Answers that are known at once go through here too, so a
// caller's callback does not run inside the very call it was passed to.
void post(std::function<void()> task)
{
    RunLoop::main().post(std::move(task));
}

std::string newMessageId()
{
    std::string id = uuidString();
    // The unsigned char parameter matters: std::tolower has undefined behaviour for negative
    // values other than EOF, which a plain char can hold.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id;
}

// The archive id is a separate argument because a text message does not carry one; send() passes
// an empty id, as the server has not filed the message yet. The status is stored as its integer
// value and cached() casts it back, so renumbering the enumerators would change the meaning of
// rows already written.
im::StoredMessage toStored(const IMTextMessage& message, bool room, std::string archiveId)
{
    im::StoredMessage stored;
    stored.messageId = message.messageId();
    stored.conversationId = message.conversationId();
    stored.sender = message.clientId();
    stored.timestamp = message.sendTimestamp();
    stored.text = message.text();
    stored.attributes = message.attributes();
    stored.status = static_cast<int>(message.status());
    stored.own = message.isOwn();
    stored.room = room;
    stored.archiveId = std::move(archiveId);
    return stored;
}

// A completion that runs once: the first of the answer and the time-out wins.
template <class F> struct Once {
    F callback;
    // Set by whichever path answers first, before it runs the callback. Nothing here enforces
    // that: each path has to test the flag itself and return when it is already set.
    bool done = false;
};

} // namespace

// --- IMTextMessage ---

std::shared_ptr<IMTextMessage> IMTextMessage::create(std::string text, Json attributes)
{
    auto message = std::make_shared<IMTextMessage>();
    message->text_ = std::move(text);
    // Anything but a JSON object is turned into null, so the later is_object() tests are enough to
    // tell whether the message has attributes.
    message->attributes_ = attributes.is_object() ? std::move(attributes) : Json(nullptr);
    return message;
}

std::string IMTextMessage::content() const
{
    Json json = Json::object();
    json["_lctype"] = -1;
    json["_lctext"] = text_;
    if (attributes_.is_object())
        json["_lcattrs"] = attributes_;
    // The replace handler puts U+FFFD in place of invalid UTF-8. With the default handler, such
    // text would make dump() throw.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::shared_ptr<IMTextMessage> IMTextMessage::fromWire(const im::WireMessage& wire, const std::string& self)
{
    auto message = create(wire.text, wire.attributes);
    message->messageId_ = wire.messageId;
    // A zero wire timestamp means that none was given, and the present time stands in. Ownership
    // and status both follow from the sender: a message from this member counts as sent, another's
    // as received.
    message->setDelivery(wire.conversationId, wire.sender, wire.timestamp ? wire.timestamp : nowMs(),
                         wire.sender == self ? IMMessageStatus::sent : IMMessageStatus::received, wire.sender == self);
    return message;
}

// Sets the five delivery fields in one step and leaves the message id alone. Callers that change
// only the status therefore have to pass the other values back in, as send() does when it
// finishes.
void IMTextMessage::setDelivery(std::string conversationId, std::string clientId, int64_t timestamp, IMMessageStatus status, bool own)
{
    conversationId_ = std::move(conversationId);
    clientId_ = std::move(clientId);
    sendTimestamp_ = timestamp;
    status_ = status;
    own_ = own;
}

// --- IMConversation ---

IMConversation::IMConversation(std::weak_ptr<IMClient> client, std::string id) : client_(std::move(client)), id_(std::move(id)) {}

// Writes the form that fromKeyed reads back, so a key changed here has to change there too.
// Whether the room is joined and the last message itself are left out; only the time of that
// message is kept.
Json IMConversation::keyedConversation() const
{
    Json keyed = Json::object();
    keyed["conversationId"] = id_;
    keyed["name"] = name_;
    keyed["creator"] = creator_;
    keyed["members"] = Json::array();
    for (const auto& member : members_)
        keyed["members"].push_back(member);
    keyed["attributes"] = attributes_.is_object() ? attributes_ : Json::object();
    keyed["createAt"] = createAt_;
    keyed["lastMessageAt"] = lastMessageAt_;
    keyed["transient"] = transient_;
    return keyed;
}

// Needs an object with a non-empty string as conversationId and gives nullptr otherwise. Other
// fields may be absent and then take their defaults, and entries of members that are not strings
// are skipped.
std::shared_ptr<IMConversation> IMConversation::fromKeyed(std::weak_ptr<IMClient> client, const Json& keyed)
{
    if (!keyed.is_object() || !keyed.contains("conversationId") || !keyed["conversationId"].is_string())
        return nullptr;
    auto conversation = std::make_shared<IMConversation>(std::move(client), keyed["conversationId"].get<std::string>());
    if (conversation->id_.empty())
        return nullptr;
    conversation->name_ = keyed.value("name", std::string());
    conversation->creator_ = keyed.value("creator", std::string());
    if (keyed.contains("members") && keyed["members"].is_array()) {
        for (const auto& member : keyed["members"]) {
            if (member.is_string())
                conversation->members_.push_back(member.get<std::string>());
        }
    }
    if (keyed.contains("attributes") && keyed["attributes"].is_object())
        conversation->attributes_ = keyed["attributes"];
    conversation->createAt_ = keyed.value("createAt", int64_t{0});
    conversation->lastMessageAt_ = keyed.value("lastMessageAt", int64_t{0});
    conversation->transient_ = keyed.value("transient", false);
    return conversation;
}

void IMConversation::joinWithCallback(Callback callback)
{
    // The client owns its conversations through its map, so the pointer back is weak; two strong
    // ones would keep both objects alive for ever. It is locked for the length of the call, and a
    // client that is gone is reported as errorNotConnected.
    auto client = client_.lock();
    if (!client) {
        post([callback = std::move(callback)] {
            if (callback)
                callback(false, imError(IMClient::errorNotConnected, "The client is gone"));
        });
        return;
    }
    client->join(shared_from_this(), std::move(callback));
}

void IMConversation::quitWithCallback(Callback callback)
{
    if (auto client = client_.lock()) {
        client->quit(shared_from_this(), std::move(callback));
        return;
    }
    post([callback = std::move(callback)] {
        if (callback)
            callback(false, imError(IMClient::errorNotConnected, "The client is gone"));
    });
}

void IMConversation::sendMessage(const std::shared_ptr<IMTextMessage>& message, Callback callback)
{
    if (auto client = client_.lock()) {
        client->send(shared_from_this(), message, std::move(callback));
        return;
    }
    post([callback = std::move(callback)] {
        if (callback)
            callback(false, imError(IMClient::errorNotConnected, "The client is gone"));
    });
}

void IMConversation::queryMessagesFromServerWithLimit(size_t limit, MessagesCallback callback)
{
    // An empty id and a zero time set no upper bound, so the query is not tied to an earlier
    // message.
    queryMessagesBeforeId({}, 0, limit, std::move(callback));
}

IMConversation::Messages IMConversation::queryMessagesFromCacheWithLimit(size_t limit) const
{
    auto client = client_.lock();
    // There is no error to report here: with the client gone the list is simply empty, just as
    // with nothing stored.
    return client ? client->cached(*this, limit) : Messages{};
}

void IMConversation::queryMessagesBeforeId(const std::string& messageId, int64_t timestamp, size_t limit, MessagesCallback callback)
{
    if (auto client = client_.lock()) {
        client->query(shared_from_this(), messageId, timestamp, limit, std::move(callback));
        return;
    }
    post([callback = std::move(callback)] {
        if (callback)
            callback(std::nullopt, imError(IMClient::errorNotConnected, "The client is gone"));
    });
}

// Splits "host:5222" at the last colon into the host and port 5222. A text without a colon is
// taken whole as the host, and the port stays at the default of the settings. An empty host, an
// empty domain or an unusable port gives nullopt.
std::optional<IMServerSettings> parseIMServer(std::string_view hostAndPort, std::string_view domain)
{
    if (hostAndPort.empty() || domain.empty())
        return std::nullopt;
    IMServerSettings settings;
    settings.domain = std::string(domain);
    const auto colon = hostAndPort.rfind(':');
    if (colon == std::string_view::npos || hostAndPort.find(']') != std::string_view::npos) {
        settings.host = std::string(hostAndPort);
    } else {
        settings.host = std::string(hostAndPort.substr(0, colon));
        const std::string port(hostAndPort.substr(colon + 1));
        char* end = nullptr;
        const long value = std::strtol(port.c_str(), &end, 10);
        // *end refuses trailing characters, so "5222x" fails, and an empty port ("host:") fails
        // too. A number too large for long comes back from strtol as LONG_MAX, which the upper
        // bound refuses.
        if (port.empty() || *end || value < 1 || value > 65535)
            return std::nullopt;
        settings.port = static_cast<int>(value);
    }
    if (settings.host.empty())
        return std::nullopt;
    // The domain "example" gives the room domain "rooms.example"; useServer derives the same name
    // when its settings have none.
    settings.roomDomain = "rooms." + settings.domain;
    return settings;
}

// --- IMService ---

IMService& IMService::shared()
{
    // Never destroyed: clients held by other long-lived objects detach from it at exit.
    static IMService* service = new IMService;
    return *service;
}

void IMService::resetForTesting()
{
    auto& service = shared();
    service.server_.reset();
    service.timeout_ = 15;
    service.storeFolder_.clear();
    // Forgets the clients without closing them; the list holds weak pointers, so their owners keep
    // them.
    service.clients_.clear();
    im::resetLocal();
}

void IMService::useServer(IMServerSettings settings)
{
    if (settings.roomDomain.empty())
        settings.roomDomain = "rooms." + settings.domain;
    // Takes effect when a client next builds a transport. A client that already has one keeps it
    // until a close or a refused login has released it.
    server_ = std::move(settings);
}

void IMService::useInProcess()
{
    // Having no server settings is what inProcess() tests, so clearing them selects the local
    // transport for transports built from now on.
    server_.reset();
}

std::string IMService::storeFolder() const
{
    return storeFolder_.empty() ? files::join(services::defaultFolder(), "im") : storeFolder_;
}

bool IMService::isReachable() const
{
    return im::localReachable();
}

void IMService::setReachable(bool reachable)
{
    im::setLocalReachable(reachable);
}

double IMService::openDelay() const
{
    return im::localOpenDelay();
}

void IMService::setOpenDelay(double seconds)
{
    im::setLocalOpenDelay(seconds);
}

void IMService::makeRoom(const std::string& roomId, const std::vector<std::string>& owners)
{
    im::makeLocalRoom(roomId, owners);
}

// Several clients may share a member id, so a list is returned. Paused and resuming clients are
// still attached and are left out here by their status.
std::vector<std::shared_ptr<IMClient>> IMService::openClients(const std::string& clientId) const
{
    std::vector<std::shared_ptr<IMClient>> open;
    for (const auto& weak : clients_) {
        auto client = weak.lock();
        if (client && client->clientId() == clientId && client->status() == IMClientStatus::opened)
            open.push_back(std::move(client));
    }
    return open;
}

void IMService::end()
{
    // Works on a copy because closeWithCallback calls detach, which erases from clients_ and would
    // invalidate the iteration.
    auto clients = clients_;
    for (const auto& weak : clients) {
        if (auto client = weak.lock())
            client->closeWithCallback(nullptr);
    }
    // The closes release their connections here, so nothing is handed to the thread after it ended.
    RunLoop::main().runUntilIdle();
    im::stopXmppThread();
}

void IMService::attach(const std::shared_ptr<IMClient>& client)
{
    // Removes expired entries along with an earlier entry of this client. A client attaches again
    // after each resume, and without this it would be listed several times.
    std::erase_if(clients_, [&](const auto& weak) {
        auto other = weak.lock();
        return !other || other == client;
    });
    clients_.push_back(client);
}

// Takes a raw pointer because the destructor calls it too. By then the weak pointers to the client
// no longer lock, so its entry is removed as an expired one; during a close it is matched by
// address.
void IMService::detach(const IMClient* client)
{
    std::erase_if(clients_, [&](const auto& weak) {
        auto other = weak.lock();
        return !other || other.get() == client;
    });
}

// --- IMClient ---

class IMClient::Events final : public im::TransportEvents {
public:
    // Weak, because the client owns this object through events_ and a strong pointer would close a
    // cycle.
    explicit Events(std::weak_ptr<IMClient> client) : client_(std::move(client)) {}
    void transportDropped() override
    {
        if (auto client = client_.lock())
            client->dropped();
    }
    void transportMayResume() override
    {
        auto client = client_.lock();
        if (client && client->status_ == IMClientStatus::paused) {
            // Now rather than at the next try's time.
            client->resumeTries_ = 0;
            client->resumeScheduled_ = false;
            // A timer for the next try may still be waiting. Advancing the counter makes its
            // ticket stale, so it returns without doing anything, and with resumeScheduled_
            // cleared the call below can arm an immediate try in its place.
            ++client->resumeAttempt_;
            client->scheduleResume(true);
        }
    }
    void transportReceived(const im::WireMessage& message) override
    {
        if (auto client = client_.lock())
            client->received(message, false);
    }

private:
    std::weak_ptr<IMClient> client_;
};

// The events object needs a weak pointer to the shared client, which does not exist yet inside the
// constructor. A client made without this function would have no events to hand to its transport.
std::shared_ptr<IMClient> IMClient::create(std::string clientId)
{
    auto client = std::make_shared<IMClient>(std::move(clientId));
    client->events_ = std::make_shared<Events>(client);
    return client;
}

IMClient::IMClient(std::string clientId) : clientId_(std::move(clientId)) {}

IMClient::~IMClient()
{
    IMService::shared().detach(this);
}

bool IMClient::inProcess() const
{
    return !IMService::shared().server().has_value();
}

// Opens the database on first use, at "<store folder>/<client id>/im.sqlite". The id is checked
// first because it becomes a folder name. The result is nullptr when the id is unusable or the
// database is not open, and callers then work without stored messages.
im::Store* IMClient::store()
{
    if (!store_ && im::isAddressPart(clientId_)) {
        const std::string folder = files::join(IMService::shared().storeFolder(), clientId_);
        store_ = std::make_unique<im::Store>(files::join(folder, "im.sqlite"));
    }
    return store_ && store_->isOpen() ? store_.get() : nullptr;
}

// Opened answers at once, and a client on its way to being open queues the callback. Closing and
// closed both start a new connect, so a client may be opened again before its close has finished.
void IMClient::openWithCallback(Callback callback)
{
    if (status_ == IMClientStatus::opened) {
        post([callback = std::move(callback)] {
            if (callback)
                callback(true, std::nullopt);
        });
        return;
    }
    if (status_ == IMClientStatus::opening || status_ == IMClientStatus::resuming || status_ == IMClientStatus::paused) {
        // Answered by connect() when the client opens or the login is refused, or by
        // closeWithCallback. For a paused client that may take several tries, since a failed
        // resume alone does not answer the waiters.
        openWaiters_.push_back(std::move(callback));
        return;
    }
    if (!im::isAddressPart(clientId_)) {
        status_ = IMClientStatus::closed;
        post([callback = std::move(callback)] {
            if (callback)
                callback(false, imError(errorInvalidClientId, "A client needs a member id"));
        });
        return;
    }
    status_ = IMClientStatus::opening;
    openWaiters_.push_back(std::move(callback));
    connect(false, nullptr);
}

// Serves both the first open and each resume. The answer may come from the transport, from the
// time-out or from a missing password, and all three meet in one Once, so the status changes a
// single time per attempt.
void IMClient::connect(bool resuming, Callback then)
{
    // Captured by the callbacks below. Once a later connect or a close has advanced the counter,
    // they no longer match and leave the client's state alone.
    const uint64_t generation = ++generation_;
    // Stays empty when there is no login to use. A credentials function is asked at every attempt,
    // resumes included, so it can supply a fresh token; only the in-process service does without
    // one.
    std::optional<std::string> password;
    if (credentials_)
        password = credentials_(clientId_);
    else if (inProcess())
        password = std::string();
    std::weak_ptr<IMClient> weak = weak_from_this();
    auto finish = std::make_shared<Once<Callback>>();
    finish->callback = [weak, generation, resuming, then = std::move(then)](bool ok, std::optional<Error> error) {
        auto self = weak.lock();
        if (!self || self->generation_ != generation)
            return;
        if (ok) {
            self->status_ = IMClientStatus::opened;
            self->resumeTries_ = 0;
            IMService::shared().attach(self);
            // Comes before the waiters, so the requests to enter the rooms again are made ahead of
            // the sends that were held back while the client was paused.
            self->resumed();
            if (resuming) {
                if (auto delegate = self->delegate_.lock())
                    delegate->imClientResumed(*self);
            }
        } else if (resuming && !(error && error->code == errorLoginRefused)) {
            // The waiters are kept in this case: opens and sends queued during the pause go on
            // waiting for the next try.
            self->status_ = IMClientStatus::paused;
            self->scheduleResume();
        } else {
            // A refused login is not tried again: the same token would be refused at every try.
            self->status_ = IMClientStatus::closed;
            self->transport_.reset();
        }
        const bool refusedResume = resuming && !ok && self->status_ == IMClientStatus::closed;
        if (ok || !resuming || refusedResume) {
            // The list is emptied before the loop because a waiter may call back into the client
            // and queue another one, which would otherwise change the vector being walked.
            auto waiters = std::move(self->openWaiters_);
            self->openWaiters_.clear();
            for (auto& waiter : waiters) {
                if (waiter)
                    waiter(ok, error);
            }
        }
        if (refusedResume) {
            // The client is closed for good now, so a later open by hand must not enter the old
            // rooms again.
            self->joinedRooms_.clear();
            if (auto delegate = self->delegate_.lock())
                delegate->imClientLoginRefused(*self, error.value_or(imError(errorLoginRefused, "The login was refused")));
        }
        if (then)
            then(ok, error);
    };
    if (!password) {
        // A missing password is reported as a refused login. During a resume this closes the
        // client instead of pausing it, so it is not tried over and over.
        post([finish] {
            if (!finish->done) {
                finish->done = true;
                finish->callback(false, imError(errorLoginRefused, "No login for the IM service"));
            }
        });
        return;
    }
    // A resume reuses the transport of the dropped connection. A new one is built for the first
    // open and after a close, a refused login or a failed open has released it.
    if (!transport_) {
        if (inProcess())
            transport_ = im::makeLocalTransport(clientId_, events_);
        else
            transport_ = im::makeXmppTransport(
                im::ServerAddress{IMService::shared().server()->host, IMService::shared().server()->port,
                                  IMService::shared().server()->domain, IMService::shared().server()->roomDomain},
                clientId_, events_);
    }
    dispatch::after(IMService::shared().timeout(), [finish, weak, generation] {
        if (finish->done)
            return;
        // Set before the transport is closed: should closing it answer the pending open, that
        // handler finds the flag set and returns.
        finish->done = true;
        auto self = weak.lock();
        // The generation test keeps an old timer from closing a transport that a newer connect is
        // using.
        if (self && self->generation_ == generation && self->transport_)
            self->transport_->close();
        finish->callback(false, imError(errorTimedOut, "Opening the IM client timed out"));
    });
    transport_->open(*password, [finish](std::optional<Error> error) {
        if (finish->done)
            return;
        finish->done = true;
        finish->callback(!error, error);
    });
}

// Takes effect in two steps. The connection, the rooms and the waiter list are dealt with now; the
// closed status and the callbacks follow from the run loop. The callback gets true in every state,
// even when the client was not open.
void IMClient::closeWithCallback(Callback callback)
{
    // Makes pending answers to connects and room joins stale, so none of them can put the client
    // back to opened or mark a room as joined.
    ++generation_;
    status_ = IMClientStatus::closing;
    IMService::shared().detach(this);
    if (transport_)
        transport_->close();
    joinedRooms_.clear();
    for (auto& [id, conversation] : conversations_)
        conversation->joined_ = false;
    auto waiters = std::move(openWaiters_);
    openWaiters_.clear();
    std::weak_ptr<IMClient> weak = weak_from_this();
    post([weak, waiters = std::move(waiters), callback = std::move(callback)] {
        for (auto& waiter : waiters) {
            if (waiter)
                waiter(false, imError(errorNotConnected, "The client was closed while opening"));
        }
        auto self = weak.lock();
        // If the client was opened again before this task ran, its status is no longer closing and
        // the transport is in use by the new connect, so both are left as they are.
        if (self && self->status_ == IMClientStatus::closing) {
            self->status_ = IMClientStatus::closed;
            self->transport_.reset();
        }
        if (callback)
            callback(true, std::nullopt);
    });
}

// A drop during opening or resuming is ignored here, because connect() has its own answer or
// time-out for that attempt. joinedRooms_ is kept, unlike the joined_ flags: it is the list of
// rooms that resumed() enters again.
void IMClient::dropped()
{
    if (status_ != IMClientStatus::opened)
        return;
    status_ = IMClientStatus::paused;
    droppedAtMs_ = nowMs();
    for (auto& [id, conversation] : conversations_)
        conversation->joined_ = false;
    resumingReported_ = false;
    if (auto delegate = delegate_.lock())
        delegate->imClientPaused(*this);
    resumeTries_ = 0;
    scheduleResume();
}

void IMClient::scheduleResume(bool now)
{
    // Allows one waiting try at a time, and only from the paused state.
    if (resumeScheduled_ || status_ != IMClientStatus::paused)
        return;
    resumeScheduled_ = true;
    // 0.5 s after the drop, then twice as long after each failed try, up to 8 s.
    const double delay = now ? 0.0 : std::min(8.0, 0.5 * std::pow(2.0, resumeTries_));
    // Counted when the try is armed, so a failure sees the next exponent: counts 0 to 4 give 0.5,
    // 1, 2, 4 and 8 s, and later ones stay at 8. An immediate try counts as well, so the one after
    // it waits 1 s.
    ++resumeTries_;
    std::weak_ptr<IMClient> weak = weak_from_this();
    auto attempt = [weak, ticket = resumeAttempt_] {
        auto self = weak.lock();
        if (!self || self->resumeAttempt_ != ticket)
            return;
        self->resumeScheduled_ = false;
        // The client may have been closed while the timer ran; resuming now would open it against
        // the caller's wish.
        if (self->status_ != IMClientStatus::paused)
            return;
        self->status_ = IMClientStatus::resuming;
        // Once per drop: further tries while the service is away are quiet.
        auto delegate = self->delegate_.lock();
        if (delegate && !self->resumingReported_)
            delegate->imClientResuming(*self);
        self->resumingReported_ = true;
        self->connect(true, nullptr);
    };
    if (delay > 0)
        dispatch::after(delay, attempt);
    else
        post(attempt);
}

// Open again after a drop (or for the first time): the rooms this client was in are entered
// again with the lines it missed, and its archive gives the private messages it missed.
void IMClient::resumed()
{
    im::Store* local = store();
    std::weak_ptr<IMClient> weak = weak_from_this();
    const uint64_t generation = generation_;
    for (const auto& roomId : joinedRooms_) {
        auto it = conversations_.find(roomId);
        if (it == conversations_.end())
            continue;
        auto conversation = it->second;
        // Time of the newest stored line of this room, or 0 without a store, in which case
        // kRoomHistory alone limits what is asked for.
        const int64_t since = local ? local->newestIn(roomId) : 0;
        transport_->join(roomId, kRoomHistory, since, [weak, generation, conversation](std::optional<Error> error, std::vector<im::WireMessage> history) {
            auto self = weak.lock();
            if (!self || self->generation_ != generation)
                return;
            if (error) {
                // A room that cannot be entered again leaves the set, so later sends to it fail
                // with errorNotMember and later resumes skip it.
                self->joinedRooms_.erase(conversation->conversationId());
                return;
            }
            conversation->joined_ = true;
            // Passed as live lines, not history: those the store already has are dropped, and the
            // delegate hears just the ones missed.
            for (const auto& line : history)
                self->received(line, false);
        });
    }
    // Since the newest private message this client has, or since a while before the drop.
    int64_t since = local ? local->newestReceived(false) : 0;
    // With no private message stored, the catch-up starts 60 s before the noticed drop, which also
    // covers messages lost shortly before it. A first open with nothing stored leaves since at 0
    // and asks for nothing.
    if (droppedAtMs_ > 0 && since == 0)
        since = droppedAtMs_ - 60'000;
    droppedAtMs_ = 0;
    if (since > 0) {
        transport_->query({}, {}, im::Transport::Range{since, 0, {}}, kCatchUpLimit, [weak, generation](std::optional<Error> error, std::vector<im::WireMessage> missed) {
            auto self = weak.lock();
            if (!self || self->generation_ != generation || error)
                return;
            for (const auto& message : missed)
                self->received(message, false);
        });
    }
}

// Keeps one object per conversation id: an entry already in the map wins over the one passed in.
// Callers should go on with the returned pointer, since theirs may not be the one that was kept.
std::shared_ptr<IMConversation> IMClient::rememberConversation(std::shared_ptr<IMConversation> conversation)
{
    auto [it, inserted] = conversations_.emplace(conversation->conversationId(), conversation);
    return it->second;
}

// Rooms are not written, so after a restart a room is unknown until it is looked up or given
// again, while private conversations come back from the store.
void IMClient::saveConversation(const IMConversation& conversation)
{
    if (conversation.transient())
        return;
    if (auto* local = store())
        local->saveConversation(conversation.conversationId(), conversation.keyedConversation());
}

// Looks in memory first, then in the store, and keeps what it loads. The casts are needed because
// both opening the store and filling the map change the client, though to a caller this is a plain
// lookup.
std::shared_ptr<IMConversation> IMClient::knownConversation(const std::string& conversationId) const
{
    auto it = conversations_.find(conversationId);
    if (it != conversations_.end())
        return it->second;
    if (auto* local = const_cast<IMClient*>(this)->store()) {
        if (auto keyed = local->conversation(conversationId)) {
            auto conversation = IMConversation::fromKeyed(const_cast<IMClient*>(this)->weak_from_this(), *keyed);
            if (conversation)
                return const_cast<IMClient*>(this)->rememberConversation(conversation);
        }
    }
    return nullptr;
}

// Finds the conversation a message belongs to, or builds a private one from what the message
// carries. That is how a member learns of a conversation somebody else started, as send() puts the
// members, creator and attributes on every message.
std::shared_ptr<IMConversation> IMClient::conversationFor(const im::WireMessage& wire)
{
    if (auto known = knownConversation(wire.conversationId)) {
        const bool member = std::find(known->members_.begin(), known->members_.end(), wire.sender) != known->members_.end();
        if (!known->transient() && !wire.room && member && wire.conversationAttributes.is_object() && wire.sender != clientId_ &&
            known->attributes_ != wire.conversationAttributes) {
            // Only another listed member of a private conversation can change its attributes. The
            // change reaches the store when recordMessage saves the conversation.
            known->attributes_ = wire.conversationAttributes;
        }
        return known;
    }
    if (wire.room)
        return nullptr; // a line of a room this client never joined
    auto conversation = std::make_shared<IMConversation>(weak_from_this(), wire.conversationId);
    conversation->creator_ = wire.creator;
    conversation->members_ = wire.members;
    std::sort(conversation->members_.begin(), conversation->members_.end());
    if (wire.conversationAttributes.is_object())
        conversation->attributes_ = wire.conversationAttributes;
    conversation->createAt_ = wire.createdAt ? wire.createdAt : wire.timestamp;
    return rememberConversation(conversation);
}

void IMClient::recordMessage(IMConversation& conversation, const std::shared_ptr<IMTextMessage>& message)
{
    // An older message, such as one from history, does not move the last message back: with the
    // last at 5000, one of 4000 is ignored, while one of 5000 replaces it because it arrived
    // later.
    if (message->sendTimestamp() >= conversation.lastMessageAt_) {
        conversation.lastMessageAt_ = message->sendTimestamp();
        conversation.lastMessage_ = message;
    }
    saveConversation(conversation);
}

// The work is in receivedMessage so that its batch ends on return, before the delegate is called
// and perhaps reads the store.
void IMClient::received(const im::WireMessage& wire, bool fromHistory)
{
    std::shared_ptr<IMConversation> conversation;
    std::shared_ptr<IMTextMessage> message;
    if (!receivedMessage(wire, fromHistory, conversation, message))
        return;
    if (auto delegate = delegate_.lock())
        delegate->didReceiveTypedMessage(*this, conversation, message);
}

// Stores the message, updates its conversation and returns whether the delegate should hear of it.
// The two output pointers are for use after a true result; on false they may be empty.
bool IMClient::receivedMessage(const im::WireMessage& wire, bool fromHistory, std::shared_ptr<IMConversation>& conversation,
                               std::shared_ptr<IMTextMessage>& message)
{
    im::Store* local = store();
    // The message's rows are one commit, made before the delegate hears of it.
    im::Store::Batch batch(local);
    if (local && local->hasMessage(wire.messageId)) {
        // The room's echo of this client's own line: the server's time and archive id are the
        // ones to keep.
        if (wire.room && wire.sender == clientId_ && wire.timestamp)
            local->updateMessage(wire.messageId, static_cast<int>(IMMessageStatus::sent), wire.timestamp);
        // A line stored by send() has no archive id yet. The server's copy brings one, which
        // query() later uses to page back from that message.
        if (!wire.archiveId.empty())
            local->addMessage(toStored(*IMTextMessage::fromWire(wire, clientId_), wire.room, wire.archiveId));
        // A live message already stored was handled before and stops here. One from a room's
        // history goes on, so a join shows its lines even if they are known.
        if (!fromHistory)
            return false;
    }
    // A live line can still arrive after the room was left; it is neither stored nor shown.
    if (wire.room && !fromHistory && !joinedRooms_.count(wire.conversationId))
        return false;
    conversation = conversationFor(wire);
    if (!conversation)
        return false;
    if (conversation->transient() != wire.room) {
        // Room lines come only from the room; a private message naming a room is not one.
        log::warning("IM: dropped a message naming a conversation of the other kind");
        return false;
    }
    if (!conversation->transient() &&
        std::find(conversation->members_.begin(), conversation->members_.end(), wire.sender) == conversation->members_.end()) {
        log::warning("IM: dropped a message from a member outside its conversation");
        return false;
    }
    message = IMTextMessage::fromWire(wire, clientId_);
    if (local) {
        im::StoredMessage stored = toStored(*message, wire.room, wire.archiveId);
        const bool added = local->addMessage(stored);
        if (!added && !fromHistory)
            return false;
    }
    recordMessage(*conversation, message);
    // This member's own live messages are recorded but not announced, for instance those sent from
    // another device. Own lines from history are announced, as they are part of what a join shows.
    return !(message->isOwn() && !fromHistory);
}

void IMClient::createConversation(std::string name, std::vector<std::string> clientIds, Json attributes,
                                  IMConversationOptions options, ConversationCallback callback)
{
    // Moves the callback out, so it can run once at most; each use returns from the function
    // straight away.
    auto fail = [&](int64_t code, std::string text) {
        post([callback = std::move(callback), error = imError(code, std::move(text))] {
            if (callback)
                callback(nullptr, error);
        });
    };
    if (status_ != IMClientStatus::opened)
        return fail(errorNotConnected, "The IM client is not open");
    if (options.transient)
        return fail(errorRefused, "Rooms are made by the service");
    // Starts with this client and skips repeats: client "a" with the list b, a, b gives the
    // members a, b. A list naming only the client itself leaves one member and is refused below.
    std::vector<std::string> members{clientId_};
    for (auto& id : clientIds) {
        if (!im::isAddressPart(id))
            return fail(errorInvalidClientId, "Not a member id");
        if (std::find(members.begin(), members.end(), id) == members.end())
            members.push_back(std::move(id));
    }
    if (members.size() < 2)
        return fail(errorInvalidClientId, "A conversation needs another member");
    if (attributes.is_object() && attributes.dump().size() > im::kMaxAttributesBytes)
        return fail(errorInvalidMessage, "The attributes are longer than 1 KB");
    // Sorting makes the id independent of the order the caller gave: "c" and "b" invited by "a"
    // yield "g_a_b_c", whichever of them came first or started it.
    std::sort(members.begin(), members.end());
    std::string id;
    if (options.unique && members.size() == 2) {
        id = im::pairConversationId(members[0], members[1]);
    } else if (options.unique) {
        id = "g";
        for (const auto& member : members)
            id += "_" + member;
        if (id.size() > 128)
            return fail(errorInvalidClientId, "Too many members for a unique conversation");
    } else {
        id = "c_" + newMessageId();
    }
    std::shared_ptr<IMConversation> conversation = options.unique ? knownConversation(id) : nullptr;
    if (conversation) {
        auto known = conversation->members_;
        std::sort(known.begin(), known.end());
        if (conversation->transient() || known != members)
            conversation = nullptr; // not these members' own: a fresh one takes its place
    }
    // When a unique conversation is found, it is returned as it stands, and the name and
    // attributes passed in are not applied to it.
    if (!conversation) {
        conversation = std::make_shared<IMConversation>(weak_from_this(), id);
        conversation->name_ = std::move(name);
        conversation->creator_ = clientId_;
        conversation->members_ = members;
        conversation->attributes_ = attributes.is_object() ? std::move(attributes) : Json::object();
        conversation->createAt_ = nowMs();
        // Assigned instead of going through rememberConversation, which would keep an existing
        // entry; a conversation rejected above has to be replaced.
        conversations_[id] = conversation;
        saveConversation(*conversation);
    }
    post([callback = std::move(callback), conversation] {
        if (callback)
            callback(conversation, std::nullopt);
    });
}

// Known conversations are answered even while offline. An unknown id can only be looked up as a
// room, because private conversations live in the members' own stores and messages.
void IMClient::conversationForId(const std::string& conversationId, ConversationCallback callback)
{
    if (auto known = knownConversation(conversationId)) {
        post([callback = std::move(callback), known] {
            if (callback)
                callback(known, std::nullopt);
        });
        return;
    }
    if (status_ != IMClientStatus::opened || !transport_ || !im::isAddressPart(conversationId)) {
        // Read now, because the status may have changed by the time the posted task picks its
        // error.
        const bool open = status_ == IMClientStatus::opened;
        post([callback = std::move(callback), open] {
            if (callback)
                callback(nullptr, open ? imError(errorNotFound, "No such conversation") : imError(errorNotConnected, "The IM client is not open"));
        });
        return;
    }
    std::weak_ptr<IMClient> weak = weak_from_this();
    auto finish = std::make_shared<Once<ConversationCallback>>();
    finish->callback = std::move(callback);
    dispatch::after(IMService::shared().timeout(), [finish] {
        if (finish->done)
            return;
        finish->done = true;
        if (finish->callback)
            finish->callback(nullptr, imError(errorTimedOut, "Looking up the conversation timed out"));
    });
    transport_->roomExists(conversationId, [weak, finish, conversationId](std::optional<Error> error) {
        if (finish->done)
            return;
        finish->done = true;
        auto self = weak.lock();
        std::shared_ptr<IMConversation> conversation;
        if (self && !error) {
            conversation = std::make_shared<IMConversation>(weak, conversationId);
            conversation->transient_ = true;
            // Another call may have added the same room while this lookup ran; the returned object
            // is then the earlier one. Finding a room does not join it.
            conversation = self->rememberConversation(conversation);
        }
        if (finish->callback)
            finish->callback(conversation, error);
    });
}

std::shared_ptr<IMConversation> IMClient::conversationWithKeyedConversation(const Json& keyed)
{
    auto conversation = IMConversation::fromKeyed(weak_from_this(), keyed);
    if (!conversation)
        return nullptr;
    // A conversation already known wins, so an old saved form cannot overwrite newer data. A new
    // one is kept in memory here and not written to the store.
    if (auto known = knownConversation(conversation->conversationId()))
        return known;
    return rememberConversation(conversation);
}

std::optional<Error> IMClient::checkSend(const IMTextMessage& message)
{
    // Counts bytes, not characters, so text outside ASCII reaches the limit sooner.
    if (message.text().size() > im::kMaxTextBytes)
        return imError(errorInvalidMessage, "The text is longer than 8 KB");
    if (message.attributes().is_object() && message.attributes().dump().size() > im::kMaxAttributesBytes)
        return imError(errorInvalidMessage, "The attributes are longer than 1 KB");
    if (!message.messageId().empty() && !im::isAddressPart(message.messageId()))
        return imError(errorInvalidMessage, "Not a usable message id");
    // The monotonic clock keeps the window right when the system time is changed.
    const double now = Clock::monotonic();
    std::erase_if(sendTimes_, [&](double t) { return now - t >= 1.0; });
    if (sendTimes_.size() >= kSendsPerSecond)
        return imError(errorTooFast, "More than 20 messages in a second");
    // Taken once the checks here have passed. A send that is refused later, say for a room not
    // joined, has still used one of the 20 places.
    sendTimes_.push_back(now);
    return std::nullopt;
}

void IMClient::send(const std::shared_ptr<IMConversation>& conversation, const std::shared_ptr<IMTextMessage>& message, Callback callback)
{
    // Marks the message as failed, keeps its earlier timestamp and answers through the run loop.
    // It moves the callback, so each use has to leave send() at once.
    auto fail = [&](Error error) {
        if (message)
            message->setDelivery(conversation->conversationId(), clientId_, message->sendTimestamp(), IMMessageStatus::failed, true);
        post([callback = std::move(callback), error = std::move(error)] {
            if (callback)
                callback(false, error);
        });
    };
    if (!message)
        return fail(imError(errorInvalidMessage, "No message"));
    // Paused and resuming count as connected, since the message can wait for the resume. A client
    // still opening for the first time is refused.
    const bool connected = status_ == IMClientStatus::opened || status_ == IMClientStatus::paused || status_ == IMClientStatus::resuming;
    if (!connected || !transport_)
        return fail(imError(errorNotConnected, "The IM client is not open"));
    if (auto error = checkSend(*message))
        return fail(*error);
    if (conversation->transient() && !joinedRooms_.count(conversation->conversationId()))
        return fail(imError(errorNotMember, "Not in the room"));
    // The id stays on the message object, which is what lets a later resend of the same object be
    // recognised.
    if (message->messageId().empty())
        message->setMessageId(newMessageId());
    im::Store* local = store();
    // A message that failed is sent again under its own id: a copy the server took after all
    // (a send that timed out on a slow server) and the resend are then one message to everyone.
    bool resend = false;
    if (local) {
        if (auto stored = local->statusOf(message->messageId())) {
            const bool own = stored->second;
            resend = own && stored->first == static_cast<int>(IMMessageStatus::failed);
            if (own && conversation->transient() && stored->first == static_cast<int>(IMMessageStatus::sent)) {
                // A room line whose echo came after its send gave up: the room has it, and a
                // second copy would only be dropped there. Sent.
                message->setDelivery(conversation->conversationId(), clientId_, nowMs(), IMMessageStatus::sent, true);
                recordMessage(*conversation, message);
                post([callback = std::move(callback)] {
                    if (callback)
                        callback(true, std::nullopt);
                });
                return;
            }
            // What remains here is a message still being sent, a private one already sent, or an
            // id that belongs to someone else's message.
            if (!resend)
                return fail(imError(errorInvalidMessage, "A message of that id was sent already"));
        }
    }
    message->setDelivery(conversation->conversationId(), clientId_, nowMs(), IMMessageStatus::sending, true);

    im::WireMessage wire;
    wire.messageId = message->messageId();
    wire.conversationId = conversation->conversationId();
    wire.sender = clientId_;
    wire.text = message->text();
    wire.attributes = message->attributes();
    wire.room = conversation->transient();
    // The conversation's own data goes with each message, so a receiver who does not know it yet
    // can build it in conversationFor.
    wire.creator = conversation->creator();
    wire.createdAt = conversation->createAt();
    wire.members = conversation->members();
    wire.conversationAttributes = conversation->attributes();
    if (local) {
        // Stored before it goes out, so the room's echo is known as this client's own.
        if (resend)
            local->updateMessage(message->messageId(), static_cast<int>(IMMessageStatus::sending), message->sendTimestamp());
        else
            local->addMessage(toStored(*message, wire.room, {}));
    }

    std::weak_ptr<IMClient> weak = weak_from_this();
    auto finish = std::make_shared<Once<Callback>>();
    finish->callback = [weak, conversation, message, callback = std::move(callback)](bool ok, std::optional<Error> error) {
        auto self = weak.lock();
        // Done even when the client is gone, so that the caller's message object does not stay in
        // the sending state.
        message->setDelivery(conversation->conversationId(), message->clientId(), message->sendTimestamp(),
                             ok ? IMMessageStatus::sent : IMMessageStatus::failed, true);
        if (self) {
            auto* local = self->store();
            im::Store::Batch batch(local);
            if (local)
                local->updateMessage(message->messageId(), static_cast<int>(message->status()), 0);
            if (ok)
                self->recordMessage(*conversation, message);
        }
        if (callback)
            callback(ok, error);
    };
    // The time starts now, also for a message held during a pause, so waiting for the resume
    // counts against it.
    dispatch::after(IMService::shared().timeout(), [finish] {
        if (finish->done)
            return;
        finish->done = true;
        finish->callback(false, imError(errorTimedOut, "Sending timed out"));
    });
    auto go = [weak, wire, finish] {
        auto self = weak.lock();
        // A message whose time ran out while it waited has been reported as failed and must not go
        // out afterwards.
        if (!self || finish->done || !self->transport_)
            return;
        self->transport_->send(wire, [finish](std::optional<Error> error) {
            if (finish->done)
                return;
            finish->done = true;
            finish->callback(!error, error);
        });
    };
    if (status_ == IMClientStatus::opened) {
        go();
    } else {
        // Paused: goes out once the client is open again, unless the time-out comes first.
        // Failed at once when the client stops instead (closed, or its login refused).
        openWaiters_.push_back([go, finish](bool ok, std::optional<Error> error) {
            if (ok) {
                go();
            } else if (!finish->done) {
                finish->done = true;
                finish->callback(false, error.value_or(imError(errorNotConnected, "The IM client is not open")));
            }
        });
    }
}

void IMClient::join(const std::shared_ptr<IMConversation>& conversation, Callback callback)
{
    // A private conversation has nothing to enter, so joining it succeeds even while the client is
    // closed.
    if (!conversation->transient()) {
        post([callback = std::move(callback)] {
            if (callback)
                callback(true, std::nullopt);
        });
        return;
    }
    if (status_ != IMClientStatus::opened || !transport_) {
        post([callback = std::move(callback)] {
            if (callback)
                callback(false, imError(errorNotConnected, "The IM client is not open"));
        });
        return;
    }
    std::weak_ptr<IMClient> weak = weak_from_this();
    const uint64_t generation = generation_;
    auto finish = std::make_shared<Once<Callback>>();
    finish->callback = std::move(callback);
    dispatch::after(IMService::shared().timeout(), [finish] {
        if (finish->done)
            return;
        finish->done = true;
        if (finish->callback)
            finish->callback(false, imError(errorTimedOut, "Joining timed out"));
    });
    transport_->join(conversation->conversationId(), kRoomHistory, 0,
                     [weak, generation, conversation, finish](std::optional<Error> error, std::vector<im::WireMessage> history) {
                         if (finish->done)
                             return;
                         finish->done = true;
                         auto self = weak.lock();
                         if (self && self->generation_ == generation && !error) {
                             // From here on live lines of the room are accepted and it is entered
                             // again after a drop. If a close or a drop with a new connect came
                             // first, the stale generation leaves the room unjoined.
                             self->joinedRooms_.insert(conversation->conversationId());
                             self->rememberConversation(conversation);
                             conversation->joined_ = true;
                             // One line per id: a room that kept a resent line twice shows it once.
                             std::set<std::string> seen;
                             // Passed as history, so the delegate also hears lines that are
                             // already stored, and this member's own. The callback runs after the
                             // loop, when the delegate has had the room's past lines.
                             for (const auto& line : history)
                                 if (seen.insert(line.messageId).second)
                                     self->received(line, true);
                         }
                         if (finish->callback)
                             finish->callback(!error, error);
                     });
}

void IMClient::quit(const std::shared_ptr<IMConversation>& conversation, Callback callback)
{
    if (conversation->transient()) {
        // Done while offline too, so the next resume does not enter the room again; the server is
        // told only when the client is open.
        joinedRooms_.erase(conversation->conversationId());
        conversation->joined_ = false;
        if (transport_ && status_ == IMClientStatus::opened)
            transport_->leave(conversation->conversationId());
    }
    post([callback = std::move(callback)] {
        if (callback)
            callback(true, std::nullopt);
    });
}

void IMClient::query(const std::shared_ptr<IMConversation>& conversation, const std::string& beforeId, int64_t beforeMs, size_t limit,
                     IMConversation::MessagesCallback callback)
{
    if (status_ != IMClientStatus::opened || !transport_) {
        post([callback = std::move(callback)] {
            if (callback)
                callback(std::nullopt, imError(errorNotConnected, "The IM client is not open"));
        });
        return;
    }
    // A limit of 0 becomes 1 and one of 500 becomes 100.
    limit = std::clamp<size_t>(limit, 1, 100);
    // Narrows the archive to the other member of a two-person conversation. For a larger one it
    // stays empty, and the filter on the conversation id below picks out the messages.
    std::string peer;
    if (!conversation->transient() && conversation->members().size() == 2)
        peer = conversation->members()[0] == clientId_ ? conversation->members()[1] : conversation->members()[0];
    std::weak_ptr<IMClient> weak = weak_from_this();
    auto finish = std::make_shared<Once<IMConversation::MessagesCallback>>();
    finish->callback = std::move(callback);
    dispatch::after(IMService::shared().timeout(), [finish] {
        if (finish->done)
            return;
        finish->done = true;
        if (finish->callback)
            finish->callback(std::nullopt, imError(errorTimedOut, "The history query timed out"));
    });
    // Before the message's archive id when the store knows it; else by time, which archives keep in
    // whole seconds: the rest of that second and some more are asked for, and sorted out here.
    im::Transport::Range range;
    size_t asked = limit;
    if (!beforeId.empty()) {
        if (auto* local = store())
            range.beforeArchiveId = local->archiveId(beforeId);
    }
    if (range.beforeArchiveId.empty() && beforeMs > 0) {
        // For a beforeMs of 12000 this asks up to 12999, the whole of that second. A limit of 30
        // then asks for 50, leaving room for messages of the same second that are filtered out
        // below.
        range.endMs = beforeMs + 999;
        asked = limit + 20;
    }
    transport_->query(conversation->transient() ? conversation->conversationId() : std::string(), peer, range, static_cast<int>(asked),
                      [weak, conversation, finish, beforeId, beforeMs, limit](std::optional<Error> error, std::vector<im::WireMessage> found) {
                          if (finish->done)
                              return;
                          finish->done = true;
                          auto self = weak.lock();
                          if (error || !self) {
                              if (finish->callback)
                                  finish->callback(std::nullopt, error ? error : imError(errorNotConnected, "The client is gone"));
                              return;
                          }
                          // Before the message in the archive's order, when the archive holds it (its
                          // time may be another clock's than the archive's).
                          auto named = std::find_if(found.begin(), found.end(),
                                                    [&](const im::WireMessage& w) { return !beforeId.empty() && w.messageId == beforeId; });
                          const bool inOrder = named != found.end();
                          // Drops the named message and everything after it. When it was not
                          // found, both ends of the range are end() and nothing is removed.
                          found.erase(named, found.end());
                          IMConversation::Messages messages;
                          // One commit for the page.
                          std::optional<im::Store::Batch> batch(std::in_place, self->store());
                          for (const auto& wire : found) {
                              // The archive is asked by person or room, so the answer can hold
                              // messages of another conversation between the same people.
                              if (wire.conversationId != conversation->conversationId() || wire.messageId == beforeId)
                                  continue;
                              // The time decides only when the named message is not in the answer.
                              // The test undoes the widened range: with beforeMs at 12000, a
                              // message of 12500 is left out.
                              if (!inOrder && beforeMs > 0 && wire.timestamp > beforeMs)
                                  continue;
                              if (wire.room != conversation->transient())
                                  continue;
                              auto message = IMTextMessage::fromWire(wire, self->clientId_);
                              if (auto* local = self->store()) {
                                  local->addMessage(toStored(*message, wire.room, wire.archiveId));
                              }
                              messages.push_back(std::move(message));
                          }
                          // Ends the batch by hand so that the rows are written before the
                          // callback runs, instead of after it when the lambda returns.
                          batch.reset();
                          // Surplus messages go from the front, which keeps the ones closest to
                          // the starting point: with 42 left and a limit of 30, the first 12 are
                          // removed.
                          if (messages.size() > limit)
                              messages.erase(messages.begin(), messages.end() - static_cast<std::ptrdiff_t>(limit));
                          if (finish->callback)
                              finish->callback(std::move(messages), std::nullopt);
                      });
}

// Rebuilds messages from stored rows and needs no connection. The id is set apart from the rest
// because setDelivery does not cover it. Without a store the list is empty.
IMConversation::Messages IMClient::cached(const IMConversation& conversation, size_t limit) const
{
    IMConversation::Messages messages;
    auto* local = const_cast<IMClient*>(this)->store();
    if (!local)
        return messages;
    for (const auto& stored : local->latest(conversation.conversationId(), limit)) {
        auto message = IMTextMessage::create(stored.text, stored.attributes);
        message->setMessageId(stored.messageId);
        message->setDelivery(stored.conversationId, stored.sender, stored.timestamp, static_cast<IMMessageStatus>(stored.status), stored.own);
        messages.push_back(std::move(message));
    }
    return messages;
}

} // namespace kit
