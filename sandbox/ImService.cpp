/*
 * Fills an IM server from the store's JSON documents and keeps it lively while it runs. start()
 * passes logins and members on, makes the rooms, fills the archives once and then starts a thread
 * for the bans and, if wanted, one for a random audience; a scripted timeline can be started
 * besides, stepping on the main loop and speaking on the pool. Lines of every kind reach the
 * server through server_. The two threads sleep on wake_ and end when stopping_, guarded by
 * mutex_, is set, while the timeline's tasks watch the shared flag timelineAlive_.
 */
#include "sandbox/ImService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "sandbox/Store.h"

namespace sandbox {
namespace {

int64_t nowMs()
{
    // The program's clock: in the embedded sandbox a tour's, the real one in kiv-sandbox.
    return static_cast<int64_t>(kit::Clock::now() * 1000);
}

// A missing key, or an `object` that is not an object, gives a shared null, so calls can be nested
// without checks between them. Otherwise the result refers into `object`, so callers keep the
// store's view in a variable for as long as they use it.
const kit::Json& at(const kit::Json& object, const char* key)
{
    static const kit::Json none;
    return object.is_object() && object.contains(key) ? object[key] : none;
}

} // namespace

ImService::ImService(Store& store, ImOptions options, bool audience, bool deliveries, bool answers)
    : store_(store), server_(std::move(options)), audience_(audience), deliveries_(deliveries), answers_(answers)
{
}

ImService::~ImService()
{
    stop();
}

// The steps build on each other: the observer is in place before the server starts, so a session
// that changes meanwhile is passed on, and the rooms are made before seed() puts lines in them.
// False comes back before either thread exists.
bool ImService::start()
{
    store_.setSessionObserver([this](int64_t userId, const std::string& token, bool live) {
        server_.setLogin(std::to_string(userId), token, live);
    });
    if (!server_.start())
        return false;
    {
        std::vector<std::string> members;
        auto records = store_.view("members");
        // Records without a positive userId are left out of the table.
        for (const auto& member : at(*records, "members"))
            if (const int64_t id = member.value("userId", int64_t{0}); id > 0)
                members.push_back(std::to_string(id));
        server_.setMembers(members);
    }
    makeRooms();
    if (server_.options().server == "prosody") {
        seed(); // into the archives: a module of the sandbox's own server
        setAnswers(answers_);
    }
    {
        std::lock_guard lock(mutex_);
        // Cleared before the threads start; after an earlier stop() it would still be true and
        // they would return at once.
        stopping_ = false;
    }
    bansThread_ = std::thread([this] {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                // True only when stopping; a plain timeout gives false and leads to the next
                // round. The lock is released before keepBans(), so stop() never waits for mutex_
                // while the bans are being worked through.
                if (wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; }))
                    return;
            }
            server_.keepBans();
        }
    });
    if (audience_)
        audienceThread_ = std::thread([this] { runAudience(); });
    return true;
}

// The server goes last because both threads may still be using it until they are joined. The flag
// is set under the mutex so that a thread between its check and its sleep cannot miss the wake-up.
// The joinable checks allow for threads that were never started, as after a failed start() or
// without an audience.
void ImService::stop()
{
    timelineAlive_->store(false);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (audienceThread_.joinable())
        audienceThread_.join();
    if (bansThread_.joinable())
        bansThread_.join();
    server_.stop();
}

// Searches the members from the front on each call. An unknown id gives a record with nothing but
// `userId`, which is why seed() reads the name and icon with an empty default.
kit::Json ImService::memberRecord(int64_t userId) const
{
    auto members = store_.view("members");
    for (const auto& member : at(*members, "members")) {
        if (member.value("userId", int64_t{0}) == userId)
            return kit::Json{{"userId", userId}, {"userName", member.value("userName", std::string())}, {"icon", member.value("icon", std::string())}};
    }
    return kit::Json{{"userId", userId}};
}

// A room without a conversation id is skipped, and one without a host is made with no owners. A
// room that fails is logged and the others are still made, so start() does not fail over it.
void ImService::makeRooms()
{
    auto rooms = store_.view("room");
    for (const auto& room : at(*rooms, "rooms")) {
        const std::string id = room.value("leancloudRoomId", std::string());
        const int64_t host = at(at(room, "kol"), "userInfo").value("userId", int64_t{0});
        if (id.empty())
            continue;
        if (!server_.ensureRoom(id, host ? std::vector<std::string>{std::to_string(host)} : std::vector<std::string>{}))
            kit::log::warning("sandbox IM: the room " + id + " could not be made");
    }
}

// The conversations of data/im.json, written once into the server's archives (a marker in its
// folder says they are there).
void ImService::seed()
{
    const std::string marker = kit::files::join(server_.options().folder, "seeded");
    if (kit::files::exists(marker))
        return;
    auto document = store_.view("im");
    // Taken once, so the distances between the lines are those of the document, however long the
    // filling takes.
    const int64_t now = nowMs();
    const int64_t self = at(*document, "member").is_number() ? at(*document, "member").get<int64_t>() : 10001;
    const kit::Json me = memberRecord(self);
    for (const auto& chat : at(*document, "private")) {
        const int64_t peerId = chat.value("peer", int64_t{0});
        if (!peerId)
            continue;
        const kit::Json peer = memberRecord(peerId);
        int index = 0;
        // The chat's latest `unread` lines (the peer's) also wait in the member's offline store, so
        // the member's next login receives them: the program's conversation list learns the chats
        // and their counts from them. Tests without deliveries get the archive only.
        const int64_t total = static_cast<int64_t>(at(chat, "messages").size());
        const int64_t unread = deliveries_ ? chat.value("unread", int64_t{0}) : 0;
        for (const auto& line : at(chat, "messages")) {
            // A line that does not say who wrote it counts as the peer's.
            const bool mine = line.value("from", std::string("peer")) == "me";
            const kit::Json& from = mine ? me : peer;
            const kit::Json& to = mine ? peer : me;
            kit::Json attributes{{"userid_from", from["userId"]}, {"username_from", from.value("userName", std::string())},
                                 {"avatar_from", from.value("icon", std::string())}, {"userid_to", to["userId"]},
                                 {"username_to", to.value("userName", std::string())}, {"avatar_to", to.value("icon", std::string())},
                                 {"type", line.value("type", 0)}};
            std::string text = line.value("text", std::string());
            // A picture travels as its address in the text, and type 1 replaces whatever type the
            // line gave.
            if (line.contains("image")) {
                attributes["image_width"] = at(line, "image").value("width", 0);
                attributes["image_height"] = at(line, "image").value("height", 0);
                text = at(line, "image").value("url", std::string());
                attributes["type"] = 1;
            }
            const int64_t ms = now - static_cast<int64_t>(line.value("minutesAgo", 0.0) * 60000.0) + index++;
            kit::Json request{{"op", "chat"}, {"from", std::to_string(from["userId"].get<int64_t>())},
                              {"to", std::to_string(to["userId"].get<int64_t>())}, {"body", text}, {"attrs", attributes},
                              {"ms", ms}, {"archive", true}};
            const std::string fromId = request["from"].get<std::string>(), toId = request["to"].get<std::string>();
            // The ids are compared as texts, not numbers: "10001" sorts before "9" and gives
            // p_10001_9. What matters is that both directions of a chat come to the same
            // conversation id.
            const std::string low = std::min(fromId, toId), high = std::max(fromId, toId);
            request["conv"] = "p_" + low + "_" + high;
            // Built from the peer and the line's position, so a filling that is repeated after a
            // cancelled one uses the same ids again.
            request["mid"] = "seed-" + std::to_string(peerId) + "-" + std::to_string(index);
            request["creator"] = std::to_string(self);
            request["members"] = kit::Json::array({low, high});
            // These describe the conversation as seen by the member, from me to the peer, whoever
            // wrote this line; `attributes` above follow the line's own direction.
            kit::Json convattrs{{"userid_to", peer["userId"]}, {"username_to", peer.value("userName", std::string())},
                                {"avatar_to", peer.value("icon", std::string())}, {"userid_from", me["userId"]},
                                {"username_from", me.value("userName", std::string())}, {"avatar_from", me.value("icon", std::string())}};
            request["convattrs"] = convattrs;
            // With 5 lines of which 2 are unread, the fourth and fifth pass (4 > 3 and 5 > 3).
            // With `unread` 0 none does.
            if (index > total - unread)
                request["offline"] = true; // the same message id as the archived copy: kept once
            // The answer is not looked at: a line that is refused does not keep the rest from
            // being written. After a cancel the requests fail at once, so the loops run out
            // quickly.
            server_.control(std::move(request));
        }
    }
    // Recent lines in every live room: texts, a picture and gifts from the audience.
    auto rooms = store_.view("room");
    const kit::Json& gifts = at(*rooms, "gifts");
    const kit::Json& lines = at(*document, "roomLines");
    std::vector<int64_t> audience;
    for (const auto& id : at(*document, "audience"))
        audience.push_back(id.get<int64_t>());
    const int perRoom = at(*document, "linesPerRoom").is_number() ? at(*document, "linesPerRoom").get<int>() : 45;
    // Both lists must have entries, since their sizes are divisors below.
    if (lines.is_array() && !lines.empty() && !audience.empty()) {
        for (const auto& room : at(*rooms, "rooms")) {
            const std::string id = room.value("leancloudRoomId", std::string());
            for (int i = 0; i < perRoom; ++i) {
                const kit::Json& line = lines[static_cast<size_t>(i) % lines.size()];
                const int64_t sender = audience[static_cast<size_t>(i) % audience.size()];
                const int category = line.value("category", 1);
                kit::Json payload{{"userInfo", memberRecord(sender)}};
                if (category == 3) {
                    const size_t gift = static_cast<size_t>(line.value("gift", 0));
                    // An index past the end gives an empty gift; a negative one turns into a huge
                    // number by the cast and ends the same way.
                    payload["gift"] = gifts.is_array() && gift < gifts.size() ? gifts[gift] : kit::Json::object();
                    payload["type"] = 0;
                    payload["continueHitNumber"] = 1;
                } else if (line.contains("image")) {
                    payload["content"] = "";
                    payload["type"] = 1;
                    payload["image"] = at(line, "image");
                } else {
                    payload["content"] = line.value("text", std::string());
                    payload["type"] = 0;
                    payload["image"] = kit::Json{{"url", ""}, {"width", 0}, {"height", 0}};
                }
                // Lines are 20 seconds apart, oldest first: with 45 of them the first is dated 15
                // minutes back and the last 20 seconds back.
                const int64_t ms = now - static_cast<int64_t>(perRoom - i) * 20000;
                server_.say(id, std::to_string(sender), payload.dump(), kit::Json{{"category", category}}, ms,
                            "seed-" + id + "-" + std::to_string(i));
            }
        }
    }
    // (not when the sandbox stopped meanwhile: the next start fills the archives again)
    if (!server_.isCancelled())
        kit::files::writeAtomically(marker, "1");
}

// The server's `next` number for the answers has to be fetched before the kill; setAnswers() hands
// it back after the restart, so the numbering goes on instead of beginning anew. If the request
// fails, the number held so far is kept.
void ImService::killServer()
{
    if (answers_ && server_.isRunning() && server_.options().server == "prosody") {
        auto state = server_.control(kit::Json{{"op", "answered"}});
        if (state.value("ok", false))
            nextAnswer_ = state.value("next", int64_t{1});
    }
    server_.killForTesting();
}

// The counterpart of killServer(). It brings back the server process and the answers but, unlike
// start(), leaves the observer, the rooms, the archives and the threads as they are.
bool ImService::startServerAgain()
{
    if (!server_.start())
        return false;
    if (answers_ && server_.options().server == "prosody")
        setAnswers(true);
    return true;
}

// Sends the whole set of answering peers in one request. With `on` false the general texts are
// empty and the customer-service account is the only peer there can be.
bool ImService::setAnswers(bool on)
{
    kit::Json peers = kit::Json::object();
    kit::Json texts = kit::Json::array();
    auto document = store_.view("im");
    if (on) {
        for (const auto& chat : at(*document, "private")) {
            const int64_t peerId = chat.value("peer", int64_t{0});
            if (peerId)
                peers[std::to_string(peerId)] = memberRecord(peerId);
        }
        for (const auto& text : at(*document, "answers"))
            if (text.is_string())
                texts.push_back(text);
    }
    // The customer-service account answers whatever the switch, with its own texts.
    auto init = store_.view("client_init");
    const int64_t service = at(*init, "customerUserInfo").value("userId", int64_t{0});
    const kit::Json& serviceTexts = at(*document, "serviceAnswers");
    // Without texts of its own the account gets no record here. With them, its record replaces one
    // the private chats may have put under the same id.
    if (service > 0 && serviceTexts.is_array() && !serviceTexts.empty()) {
        kit::Json record = memberRecord(service);
        record["answers"] = serviceTexts;
        peers[std::to_string(service)] = std::move(record);
    }
    // An error answer carries no true `ok`, so it comes back as false.
    return server_
        .control(kit::Json{{"op", "answers"}, {"peers", peers}, {"texts", texts}, {"min", 1.0}, {"max", 2.0},
                           {"next", nextAnswer_.load()}})
        .value("ok", false);
}

// Announces the end as a category 9 line from the service account, with the host's record in it.
// If no room has this conversation id, the line is still sent, with an empty `userInfo`.
bool ImService::endLive(const std::string& conversationId)
{
    auto rooms = store_.view("room");
    kit::Json host = kit::Json::object();
    for (const auto& room : at(*rooms, "rooms")) {
        if (room.value("leancloudRoomId", std::string()) == conversationId)
            host = memberRecord(at(at(room, "kol"), "userInfo").value("userId", int64_t{0}));
    }
    return server_.say(conversationId, ImServer::kServiceAccount, kit::Json{{"userInfo", host}}.dump(), kit::Json{{"category", 9}});
}

void ImService::startChatTimeline()
{
    auto script = store_.view("liveChat");
    const kit::Json& lines = at(*script, "lines");
    if (!lines.is_array() || lines.empty() || !at(*script, "members").is_array())
        return;
    const double start = at(*script, "start").is_number() ? at(*script, "start").get<double>() : 4;
    const double every = at(*script, "every").is_number() ? at(*script, "every").get<double>() : 3;
    const int rounds = at(*script, "rounds").is_number() ? at(*script, "rounds").get<int>() : 1;
    // At least one round is played, even for 0 or less. 10 lines in 2 rounds make the steps 0 to
    // 19; the line for a step is found by the remainder.
    const size_t total = lines.size() * static_cast<size_t>(std::max(1, rounds));
    timelineAlive_->store(true);
    // Tasks hold their own reference to the flag, so it can be tested even when this object is
    // gone; each tests it before touching `this`.
    auto alive = timelineAlive_;
    // Each step schedules the next on the main loop's clock; the line itself goes out on the pool
    // (the control channel blocks), one at a time: steps that fall due together (a clock moved on
    // by seconds at once) say their lines in the script's order.
    // The step holds itself weakly: only the scheduled next step keeps it, so the chain goes when
    // it ends or its task is dropped.
    auto step = std::make_shared<std::function<void(size_t)>>();
    std::weak_ptr<std::function<void(size_t)>> weakStep = step;
    auto inOrder = std::make_shared<kit::dispatch::LimitedQueue>(1);
    *step = [this, alive, weakStep, every, total, inOrder](size_t index) {
        auto self = weakStep.lock();
        if (!self || !alive->load() || index >= total)
            return;
        // A line with a `rest` is a pause, and nothing is said for it. The chain keeps its pace
        // meanwhile: with a rest of 10 seconds and a step every 3, three more steps fall due
        // before the hosts wake.
        if (const double rest = timelineRest(index); rest > 0) {
            restHosts(true);
            kit::dispatch::after(rest, [this, alive] {
                if (alive->load())
                    restHosts(false);
            });
        } else {
            inOrder->async([this, alive, index] {
                if (alive->load())
                    sayTimelineLine(index);
            });
        }
        kit::dispatch::after(every, [self, index] { (*self)(index + 1); });
    };
    // Hands the beginning to the main loop, whichever thread called. These tasks hold the step
    // strongly, as nothing else would keep it until its first run.
    kit::dispatch::main([step, start] { kit::dispatch::after(start, [step] { (*step)(0); }); });
}

// The seconds of rest at this step, or 0 for a line to be said. The remainder makes a pause come
// again in each round.
double ImService::timelineRest(size_t index) const
{
    auto script = store_.view("liveChat");
    const kit::Json& lines = at(*script, "lines");
    if (!lines.is_array() || lines.empty())
        return 0;
    const kit::Json& line = lines[index % lines.size()];
    return line.is_object() && line.contains("rest") && line["rest"].is_number() ? line["rest"].get<double>() : 0;
}

void ImService::restHosts(bool resting)
{
    // Every room on air when the rest begins; its end wakes whichever rooms rest (a room that
    // went on air meanwhile was never put to rest, so it changes nothing there).
    store_.update("room", [&](kit::Json& doc) {
        if (!doc.is_object() || !doc["rooms"].is_array())
            return;
        for (auto& room : doc["rooms"]) {
            // Only rooms with status 1 are put to rest, but waking goes by the key alone, so a
            // room that went off air during the rest is woken too.
            if (resting && room.value("status", 0) == 1)
                room["resting"] = 1;
            else if (!resting && room.contains("resting"))
                room["resting"] = 0;
        }
    });
}

// Runs on the pool, one call at a time. It reads the documents afresh, so a room that went on air
// since the last step gets this line as well.
void ImService::sayTimelineLine(size_t index)
{
    auto script = store_.view("liveChat");
    auto rooms = store_.view("room");
    const kit::Json& lines = at(*script, "lines");
    const kit::Json& members = at(*script, "members");
    if (!lines.is_array() || lines.empty() || !members.is_array() || members.empty())
        return;
    const kit::Json& line = lines[index % lines.size()];
    const int64_t sender = members[index % members.size()].get<int64_t>();
    kit::Json payload{{"userInfo", memberRecord(sender)}};
    int category = 1;
    // Here the `gift` key decides the category; seed() and runAudience() go by the line's
    // `category` instead.
    if (line.contains("gift")) {
        const kit::Json& gifts = at(*rooms, "gifts");
        const size_t gift = static_cast<size_t>(line.value("gift", 0));
        payload["gift"] = gifts.is_array() && gift < gifts.size() ? gifts[gift] : kit::Json::object();
        payload["type"] = 0;
        payload["continueHitNumber"] = 1;
        category = 3;
    } else {
        payload["content"] = line.value("text", std::string());
        payload["type"] = 0;
        payload["image"] = kit::Json{{"url", ""}, {"width", 0}, {"height", 0}};
    }
    for (const auto& room : at(*rooms, "rooms")) {
        if (room.value("status", 0) != 1)
            continue;
        const std::string id = room.value("leancloudRoomId", std::string());
        // The time 0 leaves the dating to the server. Room and step together make the message id,
        // so the same line has a different id in each room and in each round.
        server_.say(id, std::to_string(sender), payload.dump(), kit::Json{{"category", category}}, 0,
                    "timeline-" + id + "-" + std::to_string(index));
    }
}

// Each round waits 2 to 8 seconds, then lets one random member say one random line in one random
// room on air. The generator belongs to this thread alone and needs no lock.
void ImService::runAudience()
{
    std::mt19937 random(std::random_device{}());
    auto next = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto lastCount = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (wake_.wait_for(lock, std::chrono::milliseconds(next(2000, 8000)), [this] { return stopping_; }))
                return;
        }
        auto document = store_.view("im");
        auto rooms = store_.view("room");
        // Points into `rooms`, so that view must last until the end of the round. Both are made
        // anew each time, which is how rooms going on or off air are noticed.
        std::vector<const kit::Json*> live;
        for (const auto& room : at(*rooms, "rooms")) {
            if (room.value("status", 0) == 1)
                live.push_back(&room);
        }
        const kit::Json& lines = at(*document, "roomLines");
        const kit::Json& audience = at(*document, "audience");
        if (!live.empty() && lines.is_array() && !lines.empty() && audience.is_array() && !audience.empty()) {
            const kit::Json& room = *live[static_cast<size_t>(next(0, static_cast<int>(live.size()) - 1))];
            const kit::Json& line = lines[static_cast<size_t>(next(0, static_cast<int>(lines.size()) - 1))];
            const int64_t sender = audience[static_cast<size_t>(next(0, static_cast<int>(audience.size()) - 1))].get<int64_t>();
            kit::Json payload{{"userInfo", memberRecord(sender)}};
            const int category = line.value("category", 1);
            if (category == 3) {
                const kit::Json& gifts = at(*rooms, "gifts");
                const size_t gift = static_cast<size_t>(line.value("gift", 0));
                payload["gift"] = gifts.is_array() && gift < gifts.size() ? gifts[gift] : kit::Json::object();
                payload["type"] = 0;
                payload["continueHitNumber"] = 1;
            } else {
                payload["content"] = line.value("text", std::string());
                payload["type"] = 0;
                payload["image"] = kit::Json{{"url", ""}, {"width", 0}, {"height", 0}};
            }
            server_.say(room.value("leancloudRoomId", std::string()), std::to_string(sender), payload.dump(),
                        kit::Json{{"category", category}});
        }
        // Checked only when a round comes by, so the gap is at least 10 seconds but often longer:
        // with waits of 6 and 6 seconds the numbers go out after 12. Every room on air gets its
        // own, even when there was no line to say.
        if (std::chrono::steady_clock::now() - lastCount >= std::chrono::seconds(10)) {
            lastCount = std::chrono::steady_clock::now();
            for (const kit::Json* room : live) {
                kit::Json payload{{"userInfo", kit::Json::object()}, {"num", room->value("online", 0)}};
                server_.say(room->value("leancloudRoomId", std::string()), ImServer::kServiceAccount, payload.dump(),
                            kit::Json{{"category", 7}});
            }
        }
    }
}

} // namespace sandbox
