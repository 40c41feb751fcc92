#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/net/Error.h"
#include "kit/services/IMWire.h"

// How an IM client reaches its service: the XMPP connection (IMXmppTransport.cpp) or the
// in-process stand-in for unit tests (IMLocalTransport.cpp). Main thread only: every call is made
// there and every completion and event comes back there.
namespace kit::im {

class TransportEvents {
public:
    virtual ~TransportEvents() = default;
    // The connection dropped after it was open (not after close()).
    virtual void transportDropped() = 0;
    // The service may be reachable again: worth trying a paused connection now.
    virtual void transportMayResume() = 0;
    virtual void transportReceived(const WireMessage& message) = 0;
};

class Transport {
public:
    using Done = std::function<void(std::optional<Error> error)>;
    using Messages = std::function<void(std::optional<Error> error, std::vector<WireMessage> messages)>;

    virtual ~Transport() = default;

    // Each completion is called once, on the main run loop, unless the transport is destroyed or
    // closed first (close() drops what is in flight without calling it).
    virtual void open(const std::string& password, Done done) = 0;
    virtual void close() = 0;
    // Sends to every member of `message.members` other than this client (a private conversation)
    // or to the room `message.conversationId`; done when the server took it or refused it.
    virtual void send(const WireMessage& message, Done done) = 0;
    // Joins a room with its latest `historyCount` lines, or its lines since `sinceMs` when that is
    // not 0; the history comes with done.
    virtual void join(const std::string& roomId, int historyCount, int64_t sinceMs, Messages done) = 0;
    virtual void leave(const std::string& roomId) = 0;
    struct Range {
        int64_t startMs = 0;        // not before (0: no bound)
        int64_t endMs = 0;          // not after (0: no bound; archives count whole seconds)
        std::string beforeArchiveId; // strictly before this archived message (then no endMs)
    };
    // Up to `limit` archived messages, oldest first, the latest of the range unless it has a start:
    // of a room (`roomId`) or of this member's own archive (empty `roomId`; with `peer` only those
    // exchanged with that member).
    virtual void query(const std::string& roomId, const std::string& peer, const Range& range, int limit, Messages done) = 0;
    // Whether the room exists.
    virtual void roomExists(const std::string& roomId, Done done) = 0;
};

struct ServerAddress {
    std::string host;
    int port = 5222;
    std::string domain;
    std::string roomDomain;
};

std::unique_ptr<Transport> makeXmppTransport(const ServerAddress& server, const std::string& clientId,
                                             std::weak_ptr<TransportEvents> events);
std::unique_ptr<Transport> makeLocalTransport(const std::string& clientId, std::weak_ptr<TransportEvents> events);

// The in-process service's switches (IMService forwards to them).
void setLocalReachable(bool reachable);
bool localReachable();
void setLocalOpenDelay(double seconds);
double localOpenDelay();
// Tests: the in-process service forgets its rooms, archives and switches.
void resetLocal();
// The in-process service's rooms are made by whoever runs it (tests): owners may send the
// categories only owners send.
void makeLocalRoom(const std::string& roomId, const std::vector<std::string>& owners);

// One stanza's XML text read by the XMPP library's parser into an XmlNode; none when it is not
// well-formed XML. Any thread.
std::optional<XmlNode> parseStanza(const std::string& xml);

// Stops the XMPP event thread (at exit; tests). Connections still open are dropped.
void stopXmppThread();

// Tests: requests to an XMPP server (opens, sends, joins, queries) whose completion has not run on
// the main loop yet; a wait for the program to be quiet waits for them. The in-process stand-in
// answers on the main loop and counts none.
size_t unansweredRequestCount();

} // namespace kit::im
