/*
 * Plays a messaging server inside one process: each LocalTransport works on the same Hub, which
 * holds the rooms, the archives and the sets of open and paused transports. A send stamps the
 * message, stores it in the room's lines or the members' archives and hands it to the receiving
 * transports; join and query read those lists back. Results and events are queued, so callbacks do
 * not run inside the call that caused them. The functions at the end switch the service off and
 * on: a dropped transport stays in paused until it opens again, closes or is destroyed.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/RunLoop.h"
#include "kit/services/IMClient.h"
#include "kit/services/IMTransport.h"

// The in-process stand-in of the IM service for unit tests: the clients of this process reach
// each other through it, with rooms, archives and the server's rules (stamped sender and time,
// categories 4, 7, 8 and 9 from the room's owners or the service account only). Main thread only.

namespace kit::im {
namespace {

class LocalTransport;

Error imError(int64_t code, std::string description)
{
    return Error{kIMErrorDomain, code, std::move(description)};
}

// How long a host's ban from speaking (category 8) keeps the member it names out, as the
// sandbox's server keeps it.
constexpr double kBanSeconds = 1800;

// Lines are only appended, with rising stamps, so they run oldest first; join and query rely on
// that order. Occupants are not owned: detach takes a transport out of each room before it is
// destroyed.
struct Room {
    std::set<std::string> owners;
    std::map<std::string, double> outcasts; // member id -> end of the ban (Clock seconds)
    std::set<LocalTransport*> occupants;
    std::vector<WireMessage> lines;
};

// The two transport sets hold plain pointers; a transport must remove itself (detach) before it
// dies, or later loops would call into freed memory.
struct Hub {
    bool reachable = true;
    double openDelay = 0;
    std::set<LocalTransport*> open;
    std::set<LocalTransport*> paused;
    std::map<std::string, Room> rooms;
    std::map<std::string, std::vector<WireMessage>> archives; // by member id
    int64_t lastStamp = 0;

    // Takes the clock in milliseconds, or one more than the last stamp when the clock has not
    // moved past it: two sends at 5.000 s get 5000 and 5001. Archive ids are built from the stamp,
    // so they stay unique too.
    int64_t stamp()
    {
        // Strictly increasing, so that archive order is send order.
        lastStamp = std::max(lastStamp + 1, static_cast<int64_t>(std::llround(Clock::now() * 1000.0)));
        return lastStamp;
    }
};

Hub& hub()
{
    // Never deleted, so that a transport destroyed while the process exits can still detach from
    // it.
    static Hub* instance = new Hub;
    return *instance;
}

void later(std::function<void()> task)
{
    RunLoop::main().post(std::move(task));
}

// The member a host's ban names (its payload's userInfo.userId); empty for any other line.
std::string bannedMember(const WireMessage& message)
{
    // The payload is text from a client, so each level is checked before it is read. A userId that
    // is not an integer, such as "42" in quotes, names nobody, and no ban follows.
    const Json& attributes = message.attributes;
    if (!attributes.is_object() || attributes.value("category", Json()) != Json(8))
        return {};
    const Json payload = kit::json::parse(message.text).value_or(Json());
    if (!payload.is_object() || !payload.contains("userInfo") || !payload["userInfo"].is_object())
        return {};
    const Json& id = payload["userInfo"].value("userId", Json());
    return id.is_number_integer() ? std::to_string(id.get<int64_t>()) : std::string();
}

class LocalTransport final : public Transport {
public:
    LocalTransport(std::string clientId, std::weak_ptr<TransportEvents> events) : clientId_(std::move(clientId)), events_(std::move(events))
    {
    }
    ~LocalTransport() override { detach(); }

    const std::string& clientId() const { return clientId_; }

    void open(const std::string& password, Done done) override
    {
        (void)password;
        // Numbers this attempt. A newer open or a close raises the counter, and the queued finish
        // of the older attempt then returns without calling its done.
        const uint64_t attempt = ++attempts_;
        auto finish = [this, attempt, done = std::move(done)] {
            if (attempt != attempts_)
                return;
            // Reachability is read when the attempt finishes, not when it starts, so a service
            // switched off during the delay still fails it. A failed transport goes into paused,
            // so that it hears transportMayResume later.
            if (!hub().reachable) {
                hub().paused.insert(this);
                done(imError(IMClient::errorNotConnected, "The IM service cannot be reached"));
                return;
            }
            hub().paused.erase(this);
            hub().open.insert(this);
            done(std::nullopt);
        };
        if (hub().openDelay > 0)
            dispatch::after(hub().openDelay, [alive = alive_, finish = std::move(finish)] {
                if (*alive)
                    finish();
            });
        else
            later([alive = alive_, finish = std::move(finish)] {
                if (*alive)
                    finish();
            });
    }

    void close() override
    {
        // Cancels an open still in the queue; without this it would put the closed transport back
        // into the open set.
        ++attempts_;
        detach();
    }

    void send(const WireMessage& original, Done done) override
    {
        if (!hub().open.count(this))
            return answer(std::move(done), imError(IMClient::errorNotConnected, "Not connected to the IM service"));
        // The sender is overwritten with this transport's own id, whatever the caller filled in.
        // The stamp is taken before the room checks, so a refused message leaves a gap in the
        // stamps but no line.
        WireMessage message = original;
        message.sender = clientId_;
        message.timestamp = hub().stamp();
        message.archiveId = "a" + std::to_string(message.timestamp);
        if (message.room) {
            // Being open is not enough: the sender must have joined the room, and a dropped
            // connection empties its place there, so it has to join again.
            auto it = hub().rooms.find(message.conversationId);
            if (it == hub().rooms.end() || !it->second.occupants.count(this))
                return answer(std::move(done), imError(IMClient::errorNotMember, "You are not currently connected to this chat"));
            Room& room = it->second;
            // Passing this test does not lift a ban: an owner or the service account named in
            // outcasts is still refused by the next one.
            if (isOwnersCategory(message.attributes) && clientId_ != kServiceAccount && !room.owners.count(clientId_))
                return answer(std::move(done), imError(IMClient::errorNotMember, "Only the host sends this"));
            // An expired ban is removed by the member's next send, not by a timer. A ban set at
            // 100 s ends at 1900 s: a send at 1899 s is refused, one at 1900 s erases the entry
            // and goes out. Bans stop sending only; join does not look at them.
            if (auto ban = room.outcasts.find(clientId_); ban != room.outcasts.end()) {
                if (Clock::now() < ban->second)
                    return answer(std::move(done), imError(IMClient::errorNotMember, "You are banned from this room"));
                room.outcasts.erase(ban);
            }
            room.lines.push_back(message);
            // The sender is an occupant as well and receives its own line back. Deliver only
            // queues the event, so no handler can change the occupants during this loop.
            for (LocalTransport* occupant : room.occupants)
                occupant->deliver(message);
            // The ban holds from after its own line went out.
            if (const std::string banned = bannedMember(message); !banned.empty())
                room.outcasts[banned] = Clock::now() + kBanSeconds;
        } else {
            for (const auto& member : message.members) {
                // The sender may be listed among the members; skipping it here keeps its archive
                // to the single copy added after the loop.
                if (member == clientId_)
                    continue;
                // Archived whether or not the member has an open transport, so that one who
                // connects later finds the message by query.
                hub().archives[member].push_back(message);
                for (LocalTransport* other : hub().open) {
                    if (other->clientId_ == member)
                        other->deliver(message);
                }
            }
            hub().archives[clientId_].push_back(message);
        }
        answer(std::move(done), std::nullopt);
    }

    // Joins and returns stored lines, oldest first. With sinceMs 0 it gives the last historyCount
    // lines; otherwise it gives each line stamped later than sinceMs, and historyCount is not
    // applied. Joining twice is harmless, as occupants is a set.
    void join(const std::string& roomId, int historyCount, int64_t sinceMs, Messages done) override
    {
        if (!hub().open.count(this))
            return answerMessages(std::move(done), imError(IMClient::errorNotConnected, "Not connected to the IM service"), {});
        auto it = hub().rooms.find(roomId);
        if (it == hub().rooms.end())
            return answerMessages(std::move(done), imError(IMClient::errorNotFound, "No such room"), {});
        it->second.occupants.insert(this);
        std::vector<WireMessage> history;
        for (const auto& line : it->second.lines) {
            if (sinceMs == 0 || line.timestamp > sinceMs)
                history.push_back(line);
        }
        if (sinceMs == 0 && history.size() > static_cast<size_t>(historyCount))
            history.erase(history.begin(), history.end() - historyCount);
        answerMessages(std::move(done), std::nullopt, std::move(history));
    }

    void leave(const std::string& roomId) override
    {
        auto it = hub().rooms.find(roomId);
        if (it != hub().rooms.end())
            it->second.occupants.erase(this);
    }

    // Reads a room's lines, or the caller's own archive when roomId is empty, and returns matches
    // oldest first. Being in the room is not required.
    void query(const std::string& roomId, const std::string& peer, const Range& range, int limit, Messages done) override
    {
        const int64_t startMs = range.startMs;
        // An archive id to stop at takes the place of the end time, so endMs is then ignored. Zero
        // means no bound for either time.
        const int64_t endMs = range.beforeArchiveId.empty() ? range.endMs : 0;
        if (!hub().open.count(this))
            return answerMessages(std::move(done), imError(IMClient::errorNotConnected, "Not connected to the IM service"), {});
        const std::vector<WireMessage>* source = nullptr;
        if (!roomId.empty()) {
            auto it = hub().rooms.find(roomId);
            if (it == hub().rooms.end())
                return answerMessages(std::move(done), imError(IMClient::errorNotFound, "No such room"), {});
            source = &it->second.lines;
        } else {
            source = &hub().archives[clientId_];
        }
        std::vector<WireMessage> found;
        for (const auto& message : *source) {
            // The list is in send order, so all that follows this id is newer. The message with
            // the id is itself left out; an id that is not in the list leaves the scan running to
            // the end.
            if (!range.beforeArchiveId.empty() && message.archiveId == range.beforeArchiveId)
                break;
            // Keeps what the peer sent as well as what was addressed to it, which gives both sides
            // of a conversation.
            if (!peer.empty() && message.sender != peer &&
                std::find(message.members.begin(), message.members.end(), peer) == message.members.end())
                continue;
            if ((startMs && message.timestamp < startMs) || (endMs && message.timestamp > endMs))
                continue;
            found.push_back(message);
        }
        // A start time means paging forward, so the oldest matches are kept; without one the
        // newest are. Of five matches 1 to 5 with limit 2, the first case returns 1 and 2, the
        // second 4 and 5.
        if (startMs) {
            if (found.size() > static_cast<size_t>(limit))
                found.resize(static_cast<size_t>(limit));
        } else if (found.size() > static_cast<size_t>(limit)) {
            found.erase(found.begin(), found.end() - limit);
        }
        answerMessages(std::move(done), std::nullopt, std::move(found));
    }

    void roomExists(const std::string& roomId, Done done) override
    {
        if (!hub().open.count(this))
            return answer(std::move(done), imError(IMClient::errorNotConnected, "Not connected to the IM service"));
        answer(std::move(done), hub().rooms.count(roomId) ? std::nullopt : std::optional<Error>(imError(IMClient::errorNotFound, "No such room")));
    }

    // The queued task holds its own copy of the message and only a weak reference to the listener,
    // so it neither keeps the listener alive nor depends on the caller's message.
    void deliver(const WireMessage& message)
    {
        later([alive = alive_, events = events_, message] {
            if (!*alive)
                return;
            if (auto e = events.lock())
                e->transportReceived(message);
        });
    }

    // The service went away: the connection drops.
    void drop()
    {
        // Detach also erases from paused, so the insertion has to come after it.
        detach();
        hub().paused.insert(this);
        later([alive = alive_, events = events_] {
            if (!*alive)
                return;
            if (auto e = events.lock())
                e->transportDropped();
        });
    }

    // Only tells the listener that opening may work now; the transport stays in paused until an
    // open succeeds or it detaches.
    void mayResume()
    {
        later([alive = alive_, events = events_] {
            if (!*alive)
                return;
            if (auto e = events.lock())
                e->transportMayResume();
        });
    }

private:
    void detach()
    {
        hub().open.erase(this);
        hub().paused.erase(this);
        for (auto& [id, room] : hub().rooms)
            room.occupants.erase(this);
    }

    void answer(Done done, std::optional<Error> error)
    {
        later([alive = alive_, done = std::move(done), error = std::move(error)] {
            if (*alive && done)
                done(error);
        });
    }

    void answerMessages(Messages done, std::optional<Error> error, std::vector<WireMessage> list)
    {
        // Mutable, so that the captured error and list can be moved into the callback, which runs
        // once.
        later([alive = alive_, done = std::move(done), error = std::move(error), list = std::move(list)]() mutable {
            if (*alive && done)
                done(std::move(error), std::move(list));
        });
    }

    std::string clientId_;
    std::weak_ptr<TransportEvents> events_;
    uint64_t attempts_ = 0;
    // Cleared with the transport, so that queued answers of a destroyed one do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

public:
    // Sets the shared flag to false when the transport is destroyed. It must be declared after
    // alive_, from which it is initialised.
    struct Guard {
        std::shared_ptr<bool> alive;
        ~Guard() { *alive = false; }
    };
    Guard guard_{alive_};
};

} // namespace

std::unique_ptr<Transport> makeLocalTransport(const std::string& clientId, std::weak_ptr<TransportEvents> events)
{
    return std::make_unique<LocalTransport>(clientId, std::move(events));
}

void setLocalReachable(bool reachable)
{
    Hub& h = hub();
    // Repeating the current state does nothing, so listeners get one event per change.
    if (h.reachable == reachable)
        return;
    h.reachable = reachable;
    if (!reachable) {
        // A copy, because drop erases the transport from the open set while the loop runs.
        auto open = h.open;
        for (LocalTransport* transport : open)
            transport->drop();
    } else {
        auto paused = h.paused;
        for (LocalTransport* transport : paused)
            transport->mayResume();
    }
}

bool localReachable()
{
    return hub().reachable;
}

void setLocalOpenDelay(double seconds)
{
    hub().openDelay = seconds;
}

double localOpenDelay()
{
    return hub().openDelay;
}

void resetLocal()
{
    // Stamps may restart at 0 only because the rooms and archives are emptied with them; old lines
    // would otherwise break the rising order. The open and paused sets stay, as their transports
    // may still be alive.
    Hub& h = hub();
    h.reachable = true;
    h.openDelay = 0;
    h.rooms.clear();
    h.archives.clear();
    h.lastStamp = 0; // a test's stamps follow its own clock, not an earlier test's
}

void makeLocalRoom(const std::string& roomId, const std::vector<std::string>& owners)
{
    // Creates the room if needed; a second call for the same id adds owners and keeps lines and
    // occupants.
    Room& room = hub().rooms[roomId];
    room.owners.insert(owners.begin(), owners.end());
}

} // namespace kit::im
