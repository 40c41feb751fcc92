#include "kit/base/Json.h"
#include "sandbox/ImService.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Handlers.h"

// Hooks of the IM service for tests and tours: a member's login token, send as a member, end a
// live, drop a member's connections. Served only while the sandbox listens on loopback; answers are JSON
// {"ok":true} or {"error": reason} with 400 (bad request) or 503 (no IM service).
namespace sandbox {
namespace {

bool isLoopback(const std::string& host)
{
    return host == "127.0.0.1" || host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

bool isId(const std::string& text)
{
    if (text.empty() || text.size() > 64)
        return false;
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    }
    return true;
}

Reply refuse(int status, const std::string& why)
{
    return Reply::json(kit::Json{{"error", why}}, status);
}

// The IM service of the request's server, or the answer that refuses the hook.
ImService* service(Context& context, Reply& refusal)
{
    if (!isLoopback(context.server.options().host)) {
        refusal = refuse(404, "not found");
        return nullptr;
    }
    ImService* im = context.server.im();
    if (!im || !context.server.imError().empty()) {
        refusal = refuse(503, "the IM service is not running");
        return nullptr;
    }
    return im;
}

} // namespace

Reply imSendHook(Context& context)
{
    Reply refusal;
    ImService* im = service(context, refusal);
    if (!im)
        return refusal;
    const std::string from = context.param("from");
    const std::string to = context.param("to");
    const std::string room = context.param("room");
    const std::string text = context.param("text");
    if (!isId(from) || (to.empty() == room.empty()) || (!to.empty() && !isId(to)) || (!room.empty() && !isId(room)))
        return refuse(400, "from and one of to or room name members or a room");
    if (text.size() > 8192)
        return refuse(400, "the text is longer than 8 KB");
    kit::Json attributes = nullptr;
    if (context.has("attributes")) {
        attributes = kit::Json::parse(context.param("attributes"), nullptr, false);
        if (!attributes.is_object() || attributes.dump().size() > 1024)
            return refuse(400, "attributes are a JSON object of at most 1 KB");
    }
    bool ok = false;
    if (!room.empty()) {
        ok = im->server().say(room, from, text, attributes.is_object() ? attributes : kit::Json{{"category", 1}});
    } else {
        if (!attributes.is_object()) {
            const kit::Json sender = im->memberRecord(std::atoll(from.c_str()));
            const kit::Json receiver = im->memberRecord(std::atoll(to.c_str()));
            attributes = kit::Json{{"userid_from", sender["userId"]}, {"username_from", sender.value("userName", std::string())},
                                   {"avatar_from", sender.value("icon", std::string())}, {"userid_to", receiver["userId"]},
                                   {"username_to", receiver.value("userName", std::string())},
                                   {"avatar_to", receiver.value("icon", std::string())}, {"type", 0}};
        }
        ok = im->server().chat(from, to, text, attributes);
    }
    return ok ? Reply::json(kit::Json{{"ok", true}}) : refuse(400, "the IM server refused it");
}

Reply imEndLiveHook(Context& context)
{
    Reply refusal;
    ImService* im = service(context, refusal);
    if (!im)
        return refusal;
    const std::string room = context.param("room");
    if (!isId(room))
        return refuse(400, "room names a room's IM id");
    bool found = false;
    context.store.update("room", [&](kit::Json& document) {
        if (!document.is_object() || !document.contains("rooms"))
            return;
        for (auto& record : document["rooms"]) {
            if (record.value("leancloudRoomId", std::string()) == room) {
                record["status"] = 0;
                found = true;
            }
        }
    });
    if (!found)
        return refuse(400, "no live room has that IM id");
    return im->endLive(room) ? Reply::json(kit::Json{{"ok", true}}) : refuse(400, "the IM server refused it");
}

Reply imDropHook(Context& context)
{
    Reply refusal;
    ImService* im = service(context, refusal);
    if (!im)
        return refusal;
    const std::string member = context.param("member");
    if (!isId(member))
        return refuse(400, "member names a member id");
    return Reply::json(kit::Json{{"ok", true}, {"dropped", im->server().drop(member)}});
}

// A live login token for a member (command-line clients and tours log in through it).
Reply imSessionHook(Context& context)
{
    Reply refusal;
    if (!service(context, refusal))
        return refusal;
    const std::string member = context.param("member");
    char* end = nullptr;
    const long long id = std::strtoll(member.c_str(), &end, 10);
    if (member.empty() || *end || id <= 0)
        return refuse(400, "member names a member id");
    return Reply::json(kit::Json{{"ok", true}, {"token", context.store.createSession(id)}});
}

void registerImHandlers(Router& router)
{
    router.post("/_im/session", Access::open, imSessionHook);
    router.post("/_im/send", Access::open, imSendHook);
    router.post("/_im/endLive", Access::open, imEndLiveHook);
    router.post("/_im/drop", Access::open, imDropHook);
}

} // namespace sandbox
