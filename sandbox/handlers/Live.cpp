#include <cctype>
#include <optional>
#include <string>

#include "kit/base/Files.h"
#include "sandbox/LiveStreams.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/handlers/Handlers.h"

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
}

} // namespace sandbox
