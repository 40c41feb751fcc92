/*
 * Turns calls such as open, send, join and query into stanzas and routes each reply back to its
 * callback. XmppTransport stores the callback in Bridge under a number and posts only that number
 * to Connection, which keeps it beside the sequence, room or iq id it waits for. Connection posts
 * the number back with the result, and Bridge runs the callback once and forgets it. A successful
 * open must come first: requests made before it, or after a drop or close, complete with
 * errorNotConnected. Sends are matched to acknowledgements by stanza counts alone, so the counting
 * must stay exact.
 */
#include <strophe.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <pthread.h>
#include <csignal>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "kit/base/Log.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/services/IMClient.h"
#include "kit/services/IMTransport.h"

// The XMPP connection of an IM client over libstrophe. Every connection of the process lives on
// one event thread that owns libstrophe's context; the main thread hands it work through a queue
// and gets completions back through the main run loop. Stanzas go out as text the client writes
// itself (IMWire); received stanzas are copied into XmlNode trees before anything reads them.
// Acknowledgements of sent messages come from stream management (XEP-0198): a message has been
// taken when the server's count of handled stanzas passes it, and refused when an error with its
// id came first.

namespace kit::im {
namespace {

constexpr const char* kSmNs = "urn:xmpp:sm:3";
constexpr const char* kMucNs = "http://jabber.org/protocol/muc";
constexpr const char* kMucUserNs = "http://jabber.org/protocol/muc#user";
constexpr const char* kMamNs = "urn:xmpp:mam:2";
// The root is depth 0, so elements down to depth 16 are copied, with their text and attributes;
// elements nested below those are left out.
constexpr int kMaxDepth = 16;
// Counted per parent: child elements past the 512th are skipped, while text after them is still
// collected.
constexpr size_t kMaxChildren = 512;
constexpr size_t kMaxOccupants = 16384; // per room, of whom the client keeps who they are

Error imError(int64_t code, std::string description)
{
    return Error{kIMErrorDomain, code, std::move(description)};
}

// Recursion follows the nesting of the received XML, so the depth limit also bounds the stack this
// uses. Name and namespace stay empty when the stanza has none.
void copyNode(xmpp_stanza_t* stanza, XmlNode& node, int depth)
{
    if (const char* name = xmpp_stanza_get_name(stanza))
        node.name = name;
    if (const char* ns = xmpp_stanza_get_ns(stanza))
        node.ns = ns;
    int count = xmpp_stanza_get_attribute_count(stanza);
    // The library fills the array with alternating names and values, hence two slots per
    // attribute. An element with 64 attributes or more keeps none of them.
    if (count > 0 && count < 64) {
        std::vector<const char*> attrs(static_cast<size_t>(count) * 2);
        int filled = xmpp_stanza_get_attributes(stanza, attrs.data(), count * 2);
        for (int i = 0; i + 1 < filled; i += 2) {
            if (attrs[i] && attrs[i + 1])
                node.attributes.emplace_back(attrs[i], attrs[i + 1]);
        }
    }
    // Text pieces between child elements are joined into one string on the parent, so their
    // position relative to the children is lost.
    for (xmpp_stanza_t* child = xmpp_stanza_get_children(stanza); child; child = xmpp_stanza_get_next(child)) {
        if (xmpp_stanza_is_text(child)) {
            if (const char* text = xmpp_stanza_get_text_ptr(child))
                node.text += text;
        } else if (depth < kMaxDepth && node.children.size() < kMaxChildren) {
            // The child is created in place and filled through the reference; the recursion grows
            // only the child's own list, so the reference stays valid.
            node.children.emplace_back();
            copyNode(child, node.children.back(), depth + 1);
        }
    }
}

// The process's one libstrophe context and its thread.
class EventThread {
public:
    // The object is allocated once and never deleted, so it can still be used while other statics
    // are being destroyed at exit.
    static EventThread& shared()
    {
        static EventThread* thread = new EventThread; // stopped by stopXmppThread or at exit
        return *thread;
    }

    xmpp_ctx_t* context() const { return ctx_; }

    // Callable from any thread, the event thread included, since tasks run without the mutex held.
    // Tasks run in the order posted. The first post starts the thread, and so does the first one
    // after a completed stop().
    void post(std::function<void()> task)
    {
        std::lock_guard lock(mutex_);
        // (While stopping, the loop's own last tasks are queued and run before it ends.)
        if (state_ == State::idle) {
            // The new thread's first step is to take this mutex, so it cannot look at the queue
            // before the task below is in it.
            state_ = State::running;
            stop_ = false;
            thread_ = std::thread([this] { loop(); });
            ::pthread_setname_np(thread_.native_handle(), "kiv-im");
            static std::once_flag atExit;
            std::call_once(atExit, [] { std::atexit([] { stopXmppThread(); }); });
        }
        queue_.push_back(std::move(task));
        wake();
    }

    // Blocks until the thread has finished, so it must not be called from a task on that thread.
    // When the thread is not running, or another caller is already stopping it, this returns at
    // once.
    void stop()
    {
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            if (state_ != State::running)
                return;
            stop_ = true;
            state_ = State::stopping;
            // Taken out under the lock but joined outside it: the loop needs the mutex to drain
            // its queue and would otherwise never end.
            thread = std::move(thread_);
        }
        wake();
        if (thread.joinable())
            thread.join();
        std::lock_guard lock(mutex_);
        // What was posted after the loop's last turn is dropped without running. Going back to
        // idle lets a later post() start a fresh thread.
        queue_.clear();
        state_ = State::idle;
    }

    // Event thread: what to run before the context is torn down.
    std::vector<std::function<void()>>& onStop() { return onStop_; }

    // Event thread: a connection's socket, watched while the connection is not disconnected;
    // forgotten before the connection is released.
    void watch(xmpp_conn_t* conn, int fd)
    {
        // A new socket for the same connection replaces the old one and begins as not reached, so
        // a mark from an earlier attempt cannot decide how this one's failure is reported.
        sockets_[conn] = fd;
        reached_.erase(conn);
    }
    void forget(xmpp_conn_t* conn)
    {
        sockets_.erase(conn);
        reached_.erase(conn);
    }
    // Event thread: whether the connection got through to the server (its socket connected),
    // whatever came after. libstrophe reports a refused login and a refused connection alike.
    bool reached(xmpp_conn_t* conn) const { return reached_.count(conn) > 0; }

private:
    EventThread()
    {
        xmpp_initialize();
        ctx_ = xmpp_ctx_new(nullptr, nullptr); // no library log: it would hold members' messages
        xmpp_ctx_set_timeout(ctx_, 2);
        // Non-blocking, so neither a wake nor the read that clears it can stall its thread.
        wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }

    void wake()
    {
        if (wakeFd_ >= 0) {
            // Writes add up in the eventfd's counter: three posts before the thread wakes cost one
            // wake-up, and that turn takes all three tasks.
            const uint64_t one = 1;
            (void)!::write(wakeFd_, &one, sizeof one);
        }
    }

    // Sleeps until a connection's socket is ready, a task is posted, or the longest wait passed
    // (the library's own timers are looked at that often). A posted task or a byte from the
    // server wakes the thread at once rather than at the next turn of a short poll.
    void waitForWork()
    {
        std::vector<pollfd> fds;
        fds.push_back(pollfd{wakeFd_, POLLIN, 0});
        // 50 ms is enough when posts and sockets can interrupt the sleep; without an eventfd a
        // post cannot, so the turn is kept at 2 ms.
        int timeoutMs = wakeFd_ >= 0 ? 50 : 2;
        for (const auto& [conn, fd] : sockets_) {
            if (xmpp_conn_is_disconnected(conn))
                continue;
            // Has to be noted while the connection is up, because once it has failed the library
            // no longer tells how far it got. connectionEvent() asks for it through reached().
            if (xmpp_conn_is_connected(conn))
                reached_.insert(conn);
            // An encrypted stream may hold read data the socket no longer shows: short turns.
            if (xmpp_conn_is_secured(conn))
                timeoutMs = 2;
            // Writability is asked for only when there is something to write or a connect to
            // finish. An idle socket is nearly always writable, and asking each time would make
            // poll return at once and spin the thread.
            short events = POLLIN;
            if (xmpp_conn_is_connecting(conn) || xmpp_conn_send_queue_len(conn) > 0)
                events |= POLLOUT;
            fds.push_back(pollfd{fd, events, 0});
        }
        // Without an eventfd the library does the waiting itself, for up to 2 ms.
        if (wakeFd_ < 0) {
            xmpp_run_once(ctx_, 2);
            return;
        }
        // Reading resets the counter to zero; left unread, it would make the next poll return
        // immediately. Ready sockets need no handling here, since the next xmpp_run_once() in
        // loop() serves them.
        if (::poll(fds.data(), fds.size(), timeoutMs) > 0 && (fds[0].revents & POLLIN)) {
            uint64_t count = 0;
            (void)!::read(wakeFd_, &count, sizeof count);
        }
    }

    void loop()
    {
        // A write to a connection the server has closed fails with EPIPE here rather than ending
        // the process (the signal a write raises goes to the writing thread).
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        for (;;) {
            std::deque<std::function<void()>> tasks;
            {
                std::lock_guard lock(mutex_);
                // The whole batch is taken at once so that tasks run unlocked and may post more;
                // those run on the next turn.
                tasks.swap(queue_);
                // A stop request alone does not end the loop: tasks already queued run first, and
                // the check is repeated until a turn finds the queue empty.
                if (stop_ && tasks.empty())
                    break;
            }
            for (auto& task : tasks)
                task();
            // What is ready now: writes the queued stanzas, reads what arrived, runs the timers.
            xmpp_run_once(ctx_, 0);
            waitForWork();
        }
        // Moved out so that the list is empty if the thread is started again later.
        auto stops = std::move(onStop_);
        for (auto& task : stops)
            task();
        // Lets the closes go out, with what they queued.
        for (int i = 0; i < 5; ++i) {
            // While the state is stopping, post() still queues, so the release that a disconnect
            // event posts is picked up on one of these turns. Each turn waits at most about 1 ms
            // for the network.
            std::deque<std::function<void()>> tasks;
            {
                std::lock_guard lock(mutex_);
                tasks.swap(queue_);
            }
            for (auto& task : tasks)
                task();
            xmpp_run_once(ctx_, 1);
        }
    }

    xmpp_ctx_t* ctx_ = nullptr;
    // Connections whose socket got connected; touched on the event thread only, like sockets_ and
    // onStop_, and therefore not under the mutex.
    std::set<xmpp_conn_t*> reached_;
    // Guards queue_, thread_, state_ and stop_, the members that post() and stop() share with the
    // loop.
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    std::thread thread_;
    enum class State { idle, running, stopping };
    // Goes idle, running, stopping and back to idle. Only idle allows a new thread, so two loops
    // never run on the one context.
    State state_ = State::idle;
    bool stop_ = false;
    std::vector<std::function<void()>> onStop_;
    int wakeFd_ = -1;
    std::map<xmpp_conn_t*, int> sockets_;
};

// Requests of every connection whose completion has not run on the main loop yet
// (unansweredRequestCount).
std::atomic<size_t> gUnanswered{0};

// The main thread's side: completions by token and the client's events.
struct Bridge {
    // A token is in one of the two maps from the request until its callback is taken out to run. A
    // token that is in neither has been dealt with and is ignored.
    std::map<uint64_t, Transport::Done> done;
    std::map<uint64_t, Transport::Messages> messages;
    std::weak_ptr<TransportEvents> events;
    // Starts at 1 because Connection uses 0 for "nobody to tell".
    uint64_t nextToken = 1;

    // Callbacks still stored when the transport is destroyed never run, as later completions find
    // the bridge gone, so they are taken off the count here.
    ~Bridge() { gUnanswered -= done.size() + messages.size(); }

    // Runs the callback for a token at most once. Late results, such as those Connection reports
    // after the transport's close() has emptied the maps, find no entry and do nothing.
    void complete(uint64_t token, std::optional<Error> error)
    {
        auto it = done.find(token);
        if (it == done.end())
            return;
        auto callback = std::move(it->second);
        // Erased before the call, because the callback may start another request or close the
        // client and so change this map.
        done.erase(it);
        if (callback)
            callback(std::move(error));
        // Lowered after the callback returns, so a request counts as unanswered while its callback
        // is still running.
        --gUnanswered;
    }
    // The counterpart of complete() for requests that return messages, with the same order of
    // erase, call and count.
    void completeMessages(uint64_t token, std::optional<Error> error, std::vector<WireMessage> list)
    {
        auto it = messages.find(token);
        if (it == messages.end())
            return;
        auto callback = std::move(it->second);
        messages.erase(it);
        if (callback)
            callback(std::move(error), std::move(list));
        --gUnanswered;
    }
};

// Event thread only.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(ServerAddress server, Addresses addresses, std::weak_ptr<Bridge> bridge)
        : server_(std::move(server)), addresses_(std::move(addresses)), bridge_(std::move(bridge))
    {
    }
    ~Connection() { release(); }

    // Starts a connection attempt; the outcome reaches the token later through connectionEvent(),
    // or at once if the attempt cannot even begin. Resetting closing_ here is what lets a closed
    // connection be opened again.
    void open(const std::string& password, uint64_t token)
    {
        release();
        openToken_ = token;
        opened_ = false;
        closing_ = false;
        conn_ = xmpp_conn_new(EventThread::shared().context());
        // A server on this machine is spoken to in plain text; for any other host the connection
        // fails rather than go on without TLS.
        const bool loopback = server_.host == "127.0.0.1" || server_.host == "localhost" || server_.host == "::1";
        // The library's own stream management is switched off because this class sends the enable,
        // r and a elements and keeps both counts itself.
        xmpp_conn_set_flags(conn_, XMPP_CONN_FLAG_DISABLE_SM |
                                       (loopback ? XMPP_CONN_FLAG_DISABLE_TLS : XMPP_CONN_FLAG_MANDATORY_TLS));
        // One resource for the connection's life: a reconnect replaces the dropped session.
        if (resource_.empty())
            resource_ = "kiv-" + kit::uuidString().substr(0, 8);
        const std::string jid = addresses_.bare() + "/" + resource_;
        xmpp_conn_set_jid(conn_, jid.c_str());
        xmpp_conn_set_pass(conn_, password.c_str());
        // This callback is how the event thread learns the socket's descriptor; without it poll
        // would not watch the connection and replies would wait for the timeout.
        xmpp_conn_set_sockopt_callback(conn_, &Connection::socketOptions);
        if (xmpp_connect_client(conn_, server_.host.c_str(), static_cast<unsigned short>(server_.port), &Connection::onConnection,
                                this) != 0) {
            finishOpen(imError(IMClient::errorNotConnected, "The IM service cannot be reached"));
            release();
        }
    }

    // Fails what is in flight, then says goodbye if the socket is up. A connection that is not up
    // has no disconnect to wait for and is released straight away.
    void close()
    {
        if (closing_ && keepAlive_)
            return; // closing already: its disconnect is under way
        // Set before disconnecting, so that the event that follows is taken as an end that was
        // asked for and no transportDropped() is raised.
        closing_ = true;
        failEverything(imError(IMClient::errorNotConnected, "The client was closed"), false);
        if (conn_ && xmpp_conn_is_connected(conn_)) {
            xmpp_send_raw_string(conn_, "<presence type='unavailable'/>");
            // The library holds only a bare pointer to this object. Holding itself keeps it alive
            // until connectionEvent() moves this pointer into the task that releases the
            // connection.
            keepAlive_ = shared_from_this(); // until libstrophe reports the disconnect
            xmpp_disconnect(conn_);
        } else {
            release();
        }
    }

    // A room gets one stanza and the room passes it on; otherwise each member other than the
    // client gets a copy with the same message id. The completion comes from acknowledge() later,
    // not from here.
    void send(const WireMessage& message, uint64_t token)
    {
        if (!ready()) {
            postDone(token, imError(IMClient::errorNotConnected, "Not connected to the IM service"));
            return;
        }
        if (message.room) {
            sendStanza(encodeMessage(message, addresses_.roomAddress(message.conversationId), true));
            track(message.messageId, token, addresses_.roomAddress(message.conversationId));
        } else {
            int sent = 0;
            for (const auto& member : message.members) {
                if (member == addresses_.self)
                    continue;
                sendStanza(encodeMessage(message, addresses_.memberAddress(member), false));
                ++sent;
                // Only the first copy carries the token. For members ann, bob and cy with ann as
                // the client, bob's copy completes the send and cy's is tracked with token 0. This
                // must follow sendStanza(), whose count becomes the entry's sequence.
                track(message.messageId, sent == 1 ? token : 0, addresses_.memberAddress(member));
            }
            if (sent == 0)
                postDone(token, imError(IMClient::errorNotMember, "The conversation has no other member"));
        }
        requestAck();
    }

    // Asks to enter the room under the client's own id as nick. The token is answered when the
    // room's subject arrives, which comes after the history, or when the room refuses.
    void join(const std::string& roomId, int historyCount, int64_t sinceMs, uint64_t token)
    {
        if (!ready()) {
            postMessages(token, imError(IMClient::errorNotConnected, "Not connected to the IM service"), {});
            return;
        }
        auto& join = joins_[roomId];
        // A nonzero token means the earlier join is still waiting. It is answered here, since
        // overwriting the entry below would lose it.
        if (join.token)
            postMessages(join.token, imError(IMClient::errorNotConnected, "Joined again"), {});
        join = Join{token, {}, false};
        // A start time wins over the count: with sinceMs 0 and historyCount 20 the room is asked
        // for its last 20 messages, with sinceMs set the count is not sent.
        std::string history = sinceMs > 0 ? "<history since='" + formatStamp(sinceMs) + "'/>"
                                          : "<history maxstanzas='" + std::to_string(historyCount) + "'/>";
        sendStanza("<presence to='" + xmlEscape(addresses_.roomAddress(roomId) + "/" + addresses_.self) + "'><x xmlns='" + kMucNs +
                   "'>" + history + "</x></presence>");
    }

    void leave(const std::string& roomId)
    {
        // Forgotten even when not connected. From here on receivedMessage() and receivedPresence()
        // ignore what the room still sends.
        joins_.erase(roomId);
        if (ready())
            sendStanza("<presence type='unavailable' to='" + xmlEscape(addresses_.roomAddress(roomId) + "/" + addresses_.self) +
                       "'/>");
    }

    // Asks an archive for one page of messages: the room's when roomId is given, otherwise the
    // user's own, narrowed to one peer if there is one. Results arrive as separate messages and
    // are gathered in queries_ until the iq reply ends the query.
    void query(const std::string& roomId, const std::string& peer, const Transport::Range& range, int limit, uint64_t token)
    {
        if (!ready()) {
            postMessages(token, imError(IMClient::errorNotConnected, "Not connected to the IM service"), {});
            return;
        }
        // The same text serves as iq id and query id, so both the result messages and the closing
        // reply lead to the one entry in queries_.
        const std::string id = "q" + std::to_string(++queryCounter_);
        queries_[id] = Query{token, {}};
        std::string fields = "<field var='FORM_TYPE' type='hidden'><value>" + std::string(kMamNs) + "</value></field>";
        if (!peer.empty())
            fields += "<field var='with'><value>" + xmlEscape(addresses_.memberAddress(peer)) + "</value></field>";
        if (range.startMs > 0)
            fields += "<field var='start'><value>" + formatStamp(range.startMs) + "</value></field>";
        // The end time is left out when an archive id already marks where the page stops.
        if (range.endMs > 0 && range.beforeArchiveId.empty())
            fields += "<field var='end'><value>" + formatStamp(range.endMs) + "</value></field>";
        // Selects which end of the range the page comes from. With limit 50 and an archive id, it
        // is the 50 messages before that id; with neither id nor start time, an empty before
        // element asks for the newest 50; with only a start time, the page begins at the oldest
        // match.
        std::string page = "<max>" + std::to_string(limit) + "</max>";
        if (!range.beforeArchiveId.empty())
            page += "<before>" + xmlEscape(range.beforeArchiveId) + "</before>";
        else if (range.startMs == 0)
            page += "<before/>";
        const std::string to = roomId.empty() ? std::string() : " to='" + xmlEscape(addresses_.roomAddress(roomId)) + "'";
        sendStanza("<iq type='set' id='" + id + "'" + to + "><query xmlns='" + kMamNs + "' queryid='" + id +
                   "'><x xmlns='jabber:x:data' type='submit'>" + fields + "</x><set xmlns='http://jabber.org/protocol/rsm'>" + page +
                   "</set></query></iq>");
    }

    // Any successful reply means the room exists and completes without an error; an item-not-found
    // error becomes errorNotFound in refusal().
    void roomExists(const std::string& roomId, uint64_t token)
    {
        if (!ready()) {
            postDone(token, imError(IMClient::errorNotConnected, "Not connected to the IM service"));
            return;
        }
        // Shares its counter with query() and differs in the prefix, so ids such as q1 and d2
        // never meet in receivedIq().
        const std::string id = "d" + std::to_string(++queryCounter_);
        discos_[id] = token;
        sendStanza("<iq type='get' id='" + id + "' to='" + xmlEscape(addresses_.roomAddress(roomId)) +
                   "'><query xmlns='http://jabber.org/protocol/disco#info'/></iq>");
    }

private:
    // Who is behind a nick in a room, as the room's presence gives it.
    struct Occupant {
        // The value "?" stands for someone whose real address is on another service, see
        // noteOccupant().
        std::string member;      // the local part of its real address (empty: the room shows none)
        std::string affiliation; // "owner", "member", "none", ...
    };
    struct Join {
        // Nonzero while the join waits for its history; set to 0 once answered, while the entry
        // stays for as long as the client is in the room.
        uint64_t token = 0;
        // Delayed messages that came while the join was waiting, handed over together when it
        // completes.
        std::vector<WireMessage> history;
        bool entered = false;
        std::map<std::string, Occupant> occupants;
        bool crowded = false; // more occupants came than it keeps
    };
    struct Query {
        uint64_t token = 0;
        std::vector<WireMessage> messages;
    };
    struct Unacked {
        // The value of outbound_ right after the stanza was sent, to be compared with the server's
        // handled count.
        uint64_t sequence = 0;
        std::string id;
        uint64_t token = 0; // 0: a further copy of a message whose first copy completes it
        std::string to;     // the bare address it went to
    };

    // False until the login has finished, and again from the moment a close is asked for, even if
    // the socket is still up.
    bool ready() const { return conn_ && opened_ && !closing_; }

    // Every message, presence or iq whose place in the count matters has to go through here. The
    // stream management elements are sent directly, because the server does not count them.
    // Callers check ready() and escape the values first.
    void sendStanza(const std::string& xml)
    {
        xmpp_send_raw(conn_, xml.data(), xml.size());
        ++outbound_;
    }

    // After a connect the initial presence is stanza 1, so a first message is tracked as 2 and an
    // acknowledgement with h='2' completes it.
    void track(const std::string& id, uint64_t token, std::string to) { unacked_.push_back(Unacked{outbound_, id, token, std::move(to)}); }

    // An error answers a message of ours only when it names one still waiting for the server and
    // comes from the server or from the address the message went to.
    bool answersOurs(const std::string& id, const std::string& from) const
    {
        // The part after the slash is dropped and case ignored on both sides, since the server may
        // write an address differently from the way the client did.
        std::string bare = from.substr(0, from.find('/'));
        std::transform(bare.begin(), bare.end(), bare.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        auto lower = [](std::string text) {
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return text;
        };
        // A stanza without a from address comes from the user's own server.
        const bool server = bare.empty() || bare == lower(addresses_.domain) || bare == lower(addresses_.bare());
        return std::any_of(unacked_.begin(), unacked_.end(),
                           [&](const Unacked& entry) { return entry.id == id && (server || bare == lower(entry.to)); });
    }

    void requestAck()
    {
        // A server that declined stream management will never acknowledge anything, so a send then
        // counts as done once it is queued. While the answer to enable is still pending the
        // request is sent anyway, and a later "failed" settles what waits.
        if (smState_ == SmState::failed)
            acknowledge(outbound_);
        else
            xmpp_send_raw_string(conn_, "<r xmlns='%s'/>", kSmNs);
    }

    // The server handled every stanza up to `handled`.
    void acknowledge(uint64_t handled)
    {
        // Entries are in sending order with rising sequences, so the walk stops at the first one
        // the server has not handled.
        while (!unacked_.empty() && unacked_.front().sequence <= handled) {
            Unacked entry = std::move(unacked_.front());
            unacked_.pop_front();
            // Looked up only now: an error stanza just leaves a note in refusals_, and the
            // acknowledgement decides when the send completes, with or without that error.
            auto refused = refusals_.find(entry.id);
            std::optional<Error> error;
            if (refused != refusals_.end())
                error = refused->second;
            if (entry.token)
                postDone(entry.token, error);
            // Copies to several members share an id. With copies 5 and 6 waiting and h='5', the
            // noted refusal is kept for copy 6 and erased when that one goes.
            bool more = false;
            for (const auto& other : unacked_)
                more = more || other.id == entry.id;
            if (!more && refused != refusals_.end())
                refusals_.erase(refused);
        }
    }

    void postDone(uint64_t token, std::optional<Error> error)
    {
        if (!token)
            return;
        // The task holds the bridge weakly, so a result that arrives after the transport is gone
        // is dropped instead of reaching a dead client. Posting also means no callback runs inside
        // this class while it walks its maps.
        RunLoop::main().post([bridge = bridge_, token, error = std::move(error)]() mutable {
            if (auto b = bridge.lock())
                b->complete(token, std::move(error));
        });
    }

    void postMessages(uint64_t token, std::optional<Error> error, std::vector<WireMessage> list)
    {
        RunLoop::main().post([bridge = bridge_, token, error = std::move(error), list = std::move(list)]() mutable {
            if (auto b = bridge.lock())
                b->completeMessages(token, std::move(error), std::move(list));
        });
    }

    // Calls f on the main thread with the client's event receiver, or not at all if the transport
    // or the receiver no longer exists by then.
    template <class F> void postEvent(F f)
    {
        RunLoop::main().post([bridge = bridge_, f = std::move(f)] {
            auto b = bridge.lock();
            auto events = b ? b->events.lock() : nullptr;
            if (events)
                f(*events);
        });
    }

    // Clears the token, so an open is answered once even when a later event ends the same
    // connection.
    void finishOpen(std::optional<Error> error)
    {
        if (openToken_) {
            postDone(openToken_, std::move(error));
            openToken_ = 0;
        }
    }

    // Completes everything in flight with `error` (a drop or a close).
    void failEverything(const Error& error, bool report)
    {
        (void)report;
        // Further copies have token 0, which postDone() passes over, so each send is answered
        // once.
        for (auto& entry : unacked_)
            postDone(entry.token, error);
        unacked_.clear();
        refusals_.clear();
        // Rooms already entered have no token left and are just forgotten: after a reconnect they
        // must be joined again before their messages are let through.
        for (auto& [room, join] : joins_) {
            if (join.token)
                postMessages(join.token, error, {});
        }
        joins_.clear();
        // Messages gathered so far are thrown away; a query yields its whole page or an error.
        for (auto& [id, q] : queries_)
            postMessages(q.token, error, {});
        queries_.clear();
        for (auto& [id, token] : discos_)
            postDone(token, error);
        discos_.clear();
    }

    // Safe to call repeatedly, as the second call finds no connection. The watcher is told first,
    // or waitForWork() would ask the library about a freed connection.
    void release()
    {
        if (conn_) {
            EventThread::shared().forget(conn_);
            xmpp_conn_release(conn_);
            conn_ = nullptr;
        }
        opened_ = false;
    }

    // Keep-alive probes, and small stanzas out at once (no waiting to fill a segment).
    static int socketOptions(xmpp_conn_t* conn, void* socket)
    {
        const int fd = *static_cast<int*>(socket);
        EventThread::shared().watch(conn, fd);
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // The result of the library's keep-alive setup is passed on as this callback's own.
        return xmpp_sockopt_cb_keepalive(conn, socket);
    }

    static void onConnection(xmpp_conn_t* conn, xmpp_conn_event_t status, int error, xmpp_stream_error_t* streamError,
                             void* userdata)
    {
        (void)conn;
        static_cast<Connection*>(userdata)->connectionEvent(status, error, streamError);
    }

    // Handles the whole life of a connection: a login that succeeded, one that failed, a drop, and
    // the end of a close. The order of the checks matters, since a disconnect means something
    // different in each case.
    void connectionEvent(xmpp_conn_event_t status, int error, xmpp_stream_error_t* streamError)
    {
        if (status == XMPP_CONN_CONNECT) {
            opened_ = true;
            // Both counts belong to one stream, so they start from zero with each connect; carried
            // over, they would match old numbers to new stanzas.
            smState_ = SmState::requested;
            inbound_ = 0;
            outbound_ = 0;
            // The three empty filters mean every top-level element is delivered, the stream
            // management ones included.
            xmpp_handler_add(conn_, &Connection::onStanza, nullptr, nullptr, nullptr, this);
            // Sent before the first presence, so that this presence is already within what the
            // server counts, as it is in outbound_.
            xmpp_send_raw_string(conn_, "<enable xmlns='%s'/>", kSmNs);
            sendStanza("<presence/>");
            // A close was asked for before the login finished, so the fresh session is ended
            // instead of being reported as open.
            if (closing_) {
                xmpp_disconnect(conn_);
                return;
            }
            finishOpen(std::nullopt);
            return;
        }
        if (status == XMPP_CONN_RAW_CONNECT)
            return;
        // Disconnected or failed.
        const bool wasOpen = opened_;
        opened_ = false;
        if (closing_) {
            // Released after libstrophe has returned from this call.
            EventThread::shared().post([this, keep = std::move(keepAlive_)] { release(); });
            return;
        }
        // Done before the open is answered or the drop reported, so the failures of pending
        // requests are queued on the main loop ahead of that news.
        failEverything(imError(IMClient::errorNotConnected, "The connection to the IM service dropped"), true);
        // The token is still set only if the login never finished. A stream error gives
        // errorRefused with the server's text if it has one; a plain end after the socket had
        // connected gives errorLoginRefused; a host that did not answer gives errorNotConnected.
        if (openToken_) {
            // Refused by the server (a stream error, or the login failing before the stream
            // opened), or not reached at all.
            // (libstrophe ends a connection whose login failed itself, without an error.)
            if (streamError)
                finishOpen(imError(IMClient::errorRefused,
                                   streamError->text ? streamError->text : "The IM service refused the connection"));
            else if (error == 0 && EventThread::shared().reached(conn_))
                finishOpen(imError(IMClient::errorLoginRefused, "The IM service refused the login"));
            else
                finishOpen(imError(IMClient::errorNotConnected, "The IM service cannot be reached"));
        } else if (wasOpen) {
            // Reported only for a session that had been open and that nobody asked to close, once
            // per drop.
            postEvent([](TransportEvents& events) { events.transportDropped(); });
        }
        EventThread::shared().post([this] { release(); });
    }

    static int onStanza(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* userdata)
    {
        (void)conn;
        XmlNode node;
        // The stanza belongs to the library and may be freed after this call, so the rest of the
        // code works on the copy.
        copyNode(stanza, node, 0);
        static_cast<Connection*>(userdata)->received(node);
        // A nonzero result keeps the handler installed; with 0 it would be removed after the first
        // stanza.
        return 1;
    }

    // Sorts what the stream delivers: stream management elements are dealt with here and not
    // counted, the three stanza kinds are counted and passed on, and anything else is ignored.
    void received(const XmlNode& node)
    {
        if (node.ns == kSmNs) {
            if (node.name == "r") {
                // Tells the server how many of its stanzas have been taken in, so that it can drop
                // its copies.
                xmpp_send_raw_string(conn_, "<a xmlns='%s' h='%llu'/>", kSmNs, static_cast<unsigned long long>(inbound_));
            } else if (node.name == "a") {
                // A missing or unreadable h reads as 0, which completes nothing because tracked
                // sequences start above 0.
                acknowledge(std::strtoull(node.attributeOr("h", "0").c_str(), nullptr, 10));
            } else if (node.name == "enabled") {
                smState_ = SmState::enabled;
            } else if (node.name == "failed") {
                // No acknowledgements will come on this stream, so everything already sent is
                // completed now and later sends in requestAck().
                smState_ = SmState::failed;
                acknowledge(outbound_);
            }
            return;
        }
        if (node.name != "message" && node.name != "presence" && node.name != "iq")
            return;
        // Counting begins with the server's "enabled" and comes before the stanza is looked at.
        // Messages dropped further on count too; if they did not, the number reported to the
        // server would fall behind.
        if (smState_ == SmState::enabled)
            ++inbound_;
        if (node.name == "message")
            receivedMessage(node);
        else if (node.name == "presence")
            receivedPresence(node);
        else
            receivedIq(node);
    }

    void receivedMessage(const XmlNode& node)
    {
        std::string why;
        auto decoded = decodeMessage(node, addresses_, &why);
        if (!decoded) {
            // Messages without a body are passed over silently; other undecodable ones leave the
            // reason in the log, not their content.
            if (!why.empty() && why != "no body")
                log::warning("IM: dropped a message (" + why + ")");
            return;
        }
        switch (decoded->kind) {
        case Decoded::Kind::error: {
            if (!answersOurs(decoded->stanzaId, node.attributeOr("from"))) {
                log::warning("IM: dropped an error that answers no message of ours");
                return;
            }
            // Only noted here. If stanza 7 is refused, its error arrives first and is stored by
            // id, and the acknowledgement h='7' then completes the send with it.
            refusals_[decoded->stanzaId] = refusal(decoded->condition, decoded->reason);
            return;
        }
        case Decoded::Kind::archived: {
            // A result whose query has ended or was never made here finds no entry and is dropped.
            auto it = queries_.find(decoded->queryId);
            if (it != queries_.end())
                it->second.messages.push_back(std::move(decoded->message));
            return;
        }
        case Decoded::Kind::roomSubject: {
            // The room sends its subject after the history, so it marks the end of the join. A
            // later change of subject finds token 0 and does nothing.
            auto it = joins_.find(decoded->roomId);
            if (it != joins_.end() && it->second.token) {
                postMessages(it->second.token, std::nullopt, std::move(it->second.history));
                it->second.token = 0;
                it->second.history.clear();
            }
            return;
        }
        case Decoded::Kind::roomMessage: {
            auto it = joins_.find(decoded->roomId);
            if (it == joins_.end())
                return; // a room this client is not in
            // Checked before the history branch, so old lines of this kind are held to the same
            // rule as live ones.
            if (isOwnersCategory(decoded->message.attributes) && !speaksForRoom(it->second, decoded->message.sender)) {
                log::warning("IM: dropped a room line of the owner's kind from a member who is not the owner");
                return;
            }
            // Delayed messages belong to the history only while the join waits. A live message in
            // that time, or a delayed one after it, goes to the client as an ordinary event.
            if (it->second.token && decoded->delayed) {
                it->second.history.push_back(std::move(decoded->message));
                return;
            }
            break;
        }
        case Decoded::Kind::privateMessage:
            break;
        }
        postEvent([message = std::move(decoded->message)](TransportEvents& events) { events.transportReceived(message); });
    }

    void receivedPresence(const XmlNode& node)
    {
        // Takes the address apart: r7@rooms/ann gives room r7 and nick ann, where rooms is the
        // room domain. Presence from other domains, or from a room with no entry in joins_, is
        // ignored.
        const std::string from = node.attributeOr("from");
        const auto slash = from.find('/');
        const std::string bare = from.substr(0, slash);
        const auto at = bare.find('@');
        if (at == std::string::npos || bare.substr(at + 1) != addresses_.roomDomain)
            return;
        const std::string roomId = bare.substr(0, at);
        auto it = joins_.find(roomId);
        if (it == joins_.end())
            return;
        const std::string type = node.attributeOr("type");
        if (type == "error") {
            // The condition is the name of the first child of the error that is not its text, for
            // example forbidden. The server's text is cut at 512 bytes.
            std::string condition = "undefined-condition", reason;
            if (const XmlNode* error = node.child("error")) {
                for (const auto& child : error->children) {
                    if (child.name == "text")
                        reason = child.text.substr(0, 512);
                    else if (condition == "undefined-condition")
                        condition = child.name;
                }
            }
            // An entry without a token was answered earlier, so the room is only removed.
            if (it->second.token)
                postMessages(it->second.token, refusal(condition, reason), {});
            joins_.erase(it);
            return;
        }
        const XmlNode* user = node.child("x", kMucUserNs);
        // Status code 110 marks the presence as being about the client itself; all others describe
        // the people in the room.
        bool self = false;
        if (user) {
            for (const auto& child : user->children)
                self = self || (child.name == "status" && child.attributeOr("code") == "110");
        }
        if (!self) {
            // Without a slash the nick becomes empty, and noteOccupant() then ignores it.
            noteOccupant(it->second, from.substr(slash == std::string::npos ? from.size() : slash + 1), type, user);
            return;
        }
        if (type == "unavailable") {
            // Banned or kicked: the room is left.
            if (it->second.token)
                postMessages(it->second.token, imError(IMClient::errorNotMember, "Not allowed in the room"), {});
            joins_.erase(it);
            return;
        }
        it->second.entered = true;
    }

    // Keeps the room's list of nicks in step with its presence; speaksForRoom() judges senders by
    // it.
    void noteOccupant(Join& join, const std::string& nick, const std::string& type, const XmlNode* user)
    {
        if (nick.empty())
            return;
        if (type == "unavailable") {
            join.occupants.erase(nick);
            return;
        }
        // A full list still takes updates for nicks it already holds, so a change of affiliation
        // is not missed.
        if (join.occupants.size() >= kMaxOccupants && !join.occupants.count(nick)) {
            join.crowded = true; // from now on a nick it does not know is nobody's in particular
            return;
        }
        // Built afresh for each presence, so a lost ownership does not linger. If the presence
        // carries no item, both fields stay empty and the nick does not count as owner.
        Occupant occupant;
        if (const XmlNode* item = user ? user->child("item", kMucUserNs) : nullptr) {
            occupant.affiliation = item->attributeOr("affiliation", "none");
            const std::string real = item->attributeOr("jid");
            // With our domain, ann@domain/phone gives member ann. An address elsewhere gives "?",
            // which does not match a nick like ann, so speaksForRoom() turns it down.
            const std::string bare = real.substr(0, real.find('/'));
            const auto at = bare.find('@');
            if (at != std::string::npos && lowerEquals(bare.substr(at + 1), addresses_.domain))
                occupant.member = bare.substr(0, at);
            else if (!real.empty())
                occupant.member = "?"; // someone of another service
        }
        join.occupants[nick] = std::move(occupant);
    }

    // Whether the nick may say a category only the room's owner or the service says. Where the
    // room shows who is behind the nick, that member must be the nick's own and the owner (or the
    // service account); a nick not in the room is the server's own (the server binds a nick to its
    // member and checks these categories itself).
    static bool speaksForRoom(const Join& join, const std::string& nick)
    {
        // An unlisted nick is accepted only while the list is complete; once people were left out
        // of it, only the service account is.
        auto it = join.occupants.find(nick);
        if (it == join.occupants.end())
            return !join.crowded || nick == kServiceAccount;
        const Occupant& occupant = it->second;
        // Nick ann with real member bob fails here. Nick ann with member ann, or with no address
        // shown, goes on to the affiliation test and passes only as owner, unless it is the
        // service account.
        if (!occupant.member.empty() && occupant.member != nick)
            return false;
        return nick == kServiceAccount || occupant.affiliation == "owner";
    }

    // Compares ASCII letters without regard to case. The casts are needed because tolower is
    // undefined for negative char values.
    static bool lowerEquals(const std::string& a, const std::string& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    }

    void receivedIq(const XmlNode& node)
    {
        // Requests from others get an error reply; results and errors are matched by id to a query
        // or a room check. An id in neither map, such as a reply to something already failed, is
        // ignored.
        const std::string id = node.attributeOr("id");
        const std::string type = node.attributeOr("type");
        if (type == "get" || type == "set") {
            // Answers what it does not serve (RFC 6120 8.2.3).
            sendStanza("<iq type='error' id='" + xmlEscape(id) + "' to='" + xmlEscape(node.attributeOr("from")) +
                       "'><error type='cancel'><service-unavailable xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></iq>");
            return;
        }
        std::optional<Error> error;
        if (type == "error") {
            std::string condition = "undefined-condition", reason;
            if (const XmlNode* e = node.child("error")) {
                for (const auto& child : e->children) {
                    if (child.name == "text")
                        reason = child.text.substr(0, 512);
                    else if (condition == "undefined-condition")
                        condition = child.name;
                }
            }
            error = refusal(condition, reason);
        }
        if (auto q = queries_.find(id); q != queries_.end()) {
            // The page is delivered only with a successful reply; on an error the list is empty,
            // even if some messages had come.
            postMessages(q->second.token, error, error ? std::vector<WireMessage>{} : std::move(q->second.messages));
            queries_.erase(q);
        } else if (auto d = discos_.find(id); d != discos_.end()) {
            postDone(d->second, error);
            discos_.erase(d);
        }
    }

    static Error refusal(const std::string& condition, const std::string& reason)
    {
        // Conditions not named below stay errorRefused. For example, forbidden becomes
        // errorNotMember and item-not-found becomes errorNotFound; the condition's name serves as
        // the description if the server gave no text.
        int64_t code = IMClient::errorRefused;
        if (condition == "forbidden" || condition == "not-acceptable" || condition == "registration-required")
            code = IMClient::errorNotMember;
        if (condition == "item-not-found" || condition == "recipient-unavailable")
            code = IMClient::errorNotFound;
        if (condition == "policy-violation" || condition == "resource-constraint")
            code = IMClient::errorRefused;
        return imError(code, reason.empty() ? condition : reason);
    }

    enum class SmState { requested, enabled, failed };

    ServerAddress server_;
    Addresses addresses_;
    std::weak_ptr<Bridge> bridge_;
    // Null when there is no connection. It is created in open() and freed in release(), nowhere
    // else.
    xmpp_conn_t* conn_ = nullptr;
    std::string resource_;
    // Set only between a close and its disconnect event; also how close() recognises that it has
    // already run.
    std::shared_ptr<Connection> keepAlive_;
    uint64_t openToken_ = 0;
    bool opened_ = false;
    bool closing_ = false;
    SmState smState_ = SmState::requested;
    // Stanzas received since the server enabled stream management on this stream.
    uint64_t inbound_ = 0;
    // Stanzas sent on this stream through sendStanza(), starting with the initial presence.
    uint64_t outbound_ = 0;
    // Not reset on reconnect, so a reply can never be taken for that of a query from an earlier
    // stream.
    uint64_t queryCounter_ = 0;
    std::deque<Unacked> unacked_;
    // Errors by message id, held until the acknowledgement that covers the message.
    std::map<std::string, Error> refusals_;
    std::map<std::string, Join> joins_;
    std::map<std::string, Query> queries_;
    std::map<std::string, uint64_t> discos_;
};

// The side the client calls, on the main thread. It copies the arguments into tasks for the event
// thread and touches Connection in no other way.
class XmppTransport final : public Transport {
public:
    XmppTransport(const ServerAddress& server, const std::string& clientId, std::weak_ptr<TransportEvents> events)
        : bridge_(std::make_shared<Bridge>())
    {
        bridge_->events = std::move(events);
        // Without a room domain, one is made from the server's: domain im gives rooms.im.
        Addresses addresses{server.domain, server.roomDomain.empty() ? "rooms." + server.domain : server.roomDomain, clientId};
        auto connection = std::make_shared<Connection>(server, addresses, bridge_);
        connection_ = connection;
        // Registered from a task because the stop list belongs to the event thread. The hook holds
        // the connection weakly, so it does not keep a discarded one alive until the thread stops.
        EventThread::shared().post([connection] {
            EventThread::shared().onStop().push_back([weak = std::weak_ptr<Connection>(connection)] {
                if (auto c = weak.lock())
                    c->close();
            });
        });
    }

    ~XmppTransport() override
    {
        // The connection closes on its thread and goes with the last task holding it.
        EventThread::shared().post([connection = std::move(connection_)] {
            connection->close();
            // This empty task holds the connection for a further turn, so tasks queued ahead of it
            // that carry only a bare pointer still find it alive.
            EventThread::shared().post([connection] {});
        });
    }

    void open(const std::string& password, Done done) override
    {
        // Stored before the task is posted, so the completion is in place whenever the event
        // thread answers.
        const uint64_t token = add(std::move(done));
        EventThread::shared().post([c = connection_, password, token] { c->open(password, token); });
    }

    void close() override
    {
        // What is under way fails now (a send, a join, a query): the client was closed.
        auto done = std::move(bridge_->done);
        auto messages = std::move(bridge_->messages);
        // With the maps empty, the errors that Connection::close() posts for the same tokens find
        // nothing, and no callback runs twice.
        bridge_->done.clear();
        bridge_->messages.clear();
        if (!done.empty() || !messages.empty()) {
            // Posted rather than called here, so the caller of close() is not re-entered by its
            // own callbacks.
            RunLoop::main().post([done = std::move(done), messages = std::move(messages)]() mutable {
                const Error error = imError(IMClient::errorNotConnected, "The client was closed");
                for (auto& [token, callback] : done) {
                    if (callback)
                        callback(error);
                }
                for (auto& [token, callback] : messages) {
                    if (callback)
                        callback(error, {});
                }
                // The maps were moved out of the bridge, so neither its complete functions nor its
                // destructor will count these down.
                gUnanswered -= done.size() + messages.size();
            });
        }
        EventThread::shared().post([c = connection_] { c->close(); });
    }

    void send(const WireMessage& message, Done done) override
    {
        const uint64_t token = add(std::move(done));
        EventThread::shared().post([c = connection_, message, token] { c->send(message, token); });
    }

    void join(const std::string& roomId, int historyCount, int64_t sinceMs, Messages done) override
    {
        const uint64_t token = add(std::move(done));
        EventThread::shared().post([c = connection_, roomId, historyCount, sinceMs, token] { c->join(roomId, historyCount, sinceMs, token); });
    }

    void leave(const std::string& roomId) override
    {
        EventThread::shared().post([c = connection_, roomId] { c->leave(roomId); });
    }

    void query(const std::string& roomId, const std::string& peer, const Range& range, int limit, Messages done) override
    {
        const uint64_t token = add(std::move(done));
        EventThread::shared().post([c = connection_, roomId, peer, range, limit, token] { c->query(roomId, peer, range, limit, token); });
    }

    void roomExists(const std::string& roomId, Done done) override
    {
        const uint64_t token = add(std::move(done));
        EventThread::shared().post([c = connection_, roomId, token] { c->roomExists(roomId, token); });
    }

private:
    // The two overloads draw tokens from one counter, so a token names one request across both
    // maps. An empty callback is stored and counted as well.
    uint64_t add(Done done)
    {
        const uint64_t token = bridge_->nextToken++;
        bridge_->done[token] = std::move(done);
        ++gUnanswered;
        return token;
    }
    uint64_t add(Messages done)
    {
        const uint64_t token = bridge_->nextToken++;
        bridge_->messages[token] = std::move(done);
        ++gUnanswered;
        return token;
    }

    // The lasting owner of the bridge; Connection and the posted tasks hold it weakly, so
    // destroying the transport silences what is still on its way.
    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<Connection> connection_;
};

} // namespace

std::unique_ptr<Transport> makeXmppTransport(const ServerAddress& server, const std::string& clientId,
                                             std::weak_ptr<TransportEvents> events)
{
    return std::make_unique<XmppTransport>(server, clientId, std::move(events));
}

// Parses text without a connection, through the same copyNode() and its limits. Text that is not
// well-formed gives no value.
std::optional<XmlNode> parseStanza(const std::string& xml)
{
    static std::once_flag once;
    // A context of its own, used under the mutex, so this can be called from any thread without
    // touching the one the event thread works with.
    static xmpp_ctx_t* ctx = nullptr;
    static std::mutex mutex;
    std::call_once(once, [] {
        xmpp_initialize();
        ctx = xmpp_ctx_new(nullptr, nullptr);
    });
    std::lock_guard lock(mutex);
    xmpp_stanza_t* stanza = xmpp_stanza_new_from_string(ctx, xml.c_str());
    if (!stanza)
        return std::nullopt;
    XmlNode node;
    copyNode(stanza, node, 0);
    // The tree owns copies of all its strings, so the library's stanza can go before it is
    // returned.
    xmpp_stanza_release(stanza);
    return node;
}

size_t unansweredRequestCount()
{
    // Includes callbacks that close() has queued but the main loop has not run yet.
    return gUnanswered.load();
}

// Waits for the thread to end, and does nothing when it is not running. Using a transport
// afterwards starts the thread again.
void stopXmppThread()
{
    EventThread::shared().stop();
}

} // namespace kit::im
