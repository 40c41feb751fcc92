#include <cctype>
#include <optional>
#include <string>

#include "kit/base/Date.h"
#include "kit/base/Files.h"
#include "sandbox/Im.h"
#include "sandbox/ImService.h"
#include "sandbox/Store.h"
#include "sandbox/LiveStreams.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/handlers/Handlers.h"
#include "sandbox/handlers/LiveConsult.h"

namespace sandbox {

namespace {

std::optional<int64_t> liveRoomNumber(const std::string& text)
{
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::stoll(text);
}

// A file that players read in parts (the server answers a byte range with 206 and the part).
Reply liveFile(std::string data, const std::string& type)
{
    Reply reply = Reply::bytes(std::move(data), type);
    reply.headers.emplace_back("Accept-Ranges", "bytes");
    return reply;
}

Reply liveNotFound()
{
    return Reply::json({{"error", "no such stream"}}, 404);
}

bool isLoopbackHost(const std::string& host)
{
    return host == "localhost" || host == "::1" || host.starts_with("127.");
}

// The room record of `roomId` (null when unknown).
kit::Json liveRoomRecord(Store& store, int64_t roomId)
{
    auto doc = store.view("room");
    if (!doc->is_object() || !doc->contains("rooms"))
        return nullptr;
    for (const auto& room : (*doc)["rooms"])
        if (room.value("roomId", int64_t{0}) == roomId)
            return room;
    return nullptr;
}

// The member as a live payload carries it.
kit::Json livePayloadMember(const kit::Json& record)
{
    kit::Json member = kit::Json::object();
    for (const char* key : {"userId", "userName", "icon", "group"})
        if (record.is_object() && record.contains(key))
            member[key] = record[key];
    return member;
}

Reply liveRefusal(int status, const std::string& why)
{
    return Reply::json({{"error", why}}, status);
}

// The host of a room on air speaks in its room: starts a consultation with the head of the
// room's queue (4), closes the running one (5), or bars a member from speaking (8).
Reply hostSays(Context& context, const std::string& action)
{
    if (!isLoopbackHost(context.server.options().host))
        return liveRefusal(403, "only on loopback");
    ImService* im = context.server.im();
    if (!im)
        return liveRefusal(503, "no IM service");
    const int64_t roomId = context.intParam("roomId");
    kit::Json room = liveRoomRecord(context.store, roomId);
    if (room.is_null() || room.value("status", 0) != 1)
        return liveRefusal(404, "the room is not on air");
    const std::string conversation = room.value("leancloudRoomId", std::string());
    const int64_t hostId = room["kol"]["userInfo"].value("userId", int64_t{0});
    const std::string host = std::to_string(hostId);
    kit::Json payload;
    int category = 0;
    if (action == "start") {
        kit::Json solve;
        // member: that member becomes the asker, queued or not (tests and tours).
        const int64_t chosen = context.intParam("member");
        const std::string stock = chosen > 0 ? stockQuestion(context.store) : std::string();
        const kit::Json chosenMember = chosen > 0 ? im->memberRecord(chosen) : kit::Json();
        context.store.update("room", [&](kit::Json& doc) {
            kit::Json& lists = doc["roomLists"][std::to_string(roomId)];
            kit::Json& queue = lists.contains("solveQueue") ? lists["solveQueue"] : doc["solveQueue"];
            kit::Json head;
            if (chosen > 0) {
                head = {{"solveQueueId", chosen % 100},
                        {"question", askerQuestion(queue, chosen, stock)},
                        {"userInfo", chosenMember},
                        {"amount", 0}};
            } else {
                if (!queue.is_array() || queue.empty())
                    return;
                head = queue[0];
                queue.erase(queue.begin());
            }
            solve = {{"solveId", 9400 + head.value("solveQueueId", int64_t{0}) % 100},
                     {"question", head.value("question", std::string())},
                     {"userInfo", head["userInfo"]},
                     {"amount", head.value("amount", 0)},
                     {"formatTime", std::to_string(static_cast<int64_t>(kit::date::now()))}};
            for (auto& record : doc["rooms"])
                if (record.value("roomId", int64_t{0}) == roomId) {
                    record["kol"]["status"] = 1;
                    record["kol"]["solve"] = solve;
                }
        });
        if (solve.is_null())
            return liveRefusal(404, "nobody is queued");
        payload = {{"userInfo", livePayloadMember(solve["userInfo"])},
                   {"question", solve["question"]},
                   {"solveId", solve["solveId"]}};
        category = 4;
    } else if (action == "close") {
        if (room["kol"].value("status", 0) != 1)
            return liveRefusal(404, "no consultation runs");
        payload = {{"userInfo", livePayloadMember(im->memberRecord(hostId))},
                   {"solveId", room["kol"]["solve"].value("solveId", int64_t{0})},
                   {"type", 0}};
        context.store.update("room", [&](kit::Json& doc) {
            for (auto& record : doc["rooms"])
                if (record.value("roomId", int64_t{0}) == roomId)
                    record["kol"]["status"] = 0;
        });
        category = 5;
    } else {
        const int64_t member = context.intParam("member");
        if (member <= 0)
            return liveRefusal(400, "no member");
        payload = {{"userInfo", livePayloadMember(im->memberRecord(member))}};
        category = 8;
    }
    if (!im->server().say(conversation, host, payload.dump(), kit::Json{{"category", category}}))
        return liveRefusal(502, "the IM server refused it");
    // The host answers the asker's lines while the consultation runs.
    if (category == 4)
        beginHostAnswers(*im, context.store, conversation, hostId, payload["userInfo"].value("userId", int64_t{0}));
    else if (category == 5)
        endHostAnswers(*im, conversation);
    return Reply::json({{"ok", true}, {"category", category}, {"payload", payload}});
}

} // namespace

void registerLiveHandlers(Router& router)
{
    // The live rooms' streams and replays (sandbox/LiveStreams.h):
    //   /live/<roomId>/index.m3u8    the HLS playlist of a room on air (closed once the live ended)
    //   /live/<roomId>/segment<N>.ts its segments
    //   /live/<roomId>/replay.mp4    the replay, with byte ranges (206) so players seek
    router.prefix("/live/", Access::open, [](Context& context) {
        std::string rest = context.path.substr(std::string("/live/").size());
        auto slash = rest.find('/');
        if (slash == std::string::npos)
            return liveNotFound();
        auto roomId = liveRoomNumber(rest.substr(0, slash));
        std::string name = rest.substr(slash + 1);
        if (!roomId)
            return liveNotFound();
        LiveStreams& live = context.server.liveStreams();
        if (name == "index.m3u8") {
            auto playlist = live.playlist(*roomId);
            if (!playlist)
                return liveNotFound();
            Reply reply = Reply::bytes(std::move(*playlist), "application/vnd.apple.mpegurl");
            reply.headers.emplace_back("Cache-Control", "no-cache");
            return reply;
        }
        if (name == "replay.mp4") {
            std::string path = live.replayPath(*roomId);
            auto data = path.empty() ? std::nullopt : kit::files::read(path);
            if (!data)
                return liveNotFound();
            return liveFile(std::move(*data), "video/mp4");
        }
        auto segment = live.segment(*roomId, name);
        if (!segment)
            return liveNotFound();
        return Reply::bytes(std::move(*segment), "video/mp2t");
    });

    // The switch that ends a room's live, for tests and tours: POST roomId. Answered only on a
    // loopback address.
    router.post("/sandbox/live/end", Access::open, [](Context& context) {
        if (!isLoopbackHost(context.server.options().host))
            return Reply::json({{"error", "only on loopback"}}, 403);
        int64_t roomId = context.intParam("roomId");
        if (!context.server.liveStreams().endLive(roomId))
            return Reply::json({{"error", "the room is not on air"}}, 404);
        return Reply::json({{"roomId", roomId}, {"status", 0}});
    });

    // The host's actions in a room on air, for tests and tours (loopback only): POST roomId.
    //   /sandbox/live/consult/start   the head of the room's queue (or `member`, queued or not)
    //                                 becomes kol.solve; 4 is said, and the host answers the
    //                                 asker's dialog lines (2) with a text and a picture
    //   /sandbox/live/consult/close   the host is idle again; 5 (type 0) is said
    //   /sandbox/live/ban             member: the host bars the member for 30 minutes; 8 is said
    router.post("/sandbox/live/consult/start", Access::open, [](Context& c) { return hostSays(c, "start"); });
    router.post("/sandbox/live/consult/close", Access::open, [](Context& c) { return hostSays(c, "close"); });
    router.post("/sandbox/live/ban", Access::open, [](Context& c) { return hostSays(c, "ban"); });
}

} // namespace sandbox
