/*
 * Turns three POST paths into actions on the running IM service. Each request first passes the
 * loopback and service checks, then readImHook turns path and parameters into a checked hook
 * without touching any service, and imHook carries it out. A login token comes from the store
 * alone, yet that hook too is refused while the IM service is down. Sends and drops go straight to
 * the IM server.
 */
#include "kit/base/Json.h"
#include "sandbox/ImService.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Handlers.h"
#include "sandbox/handlers/ImHooks.h"

// Hooks of the IM service for tests and tours: a member's login token, send as a member, drop a
// member's connections. (A live ends through the live streams' switch, /sandbox/live/end, which the
// IM service follows with category 9 in the room.) Served only while the sandbox listens on loopback; answers are JSON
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
        // The cast matters: isalnum is undefined for negative values, which bytes of UTF-8 text
        // become where char is signed.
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
    // A service object can exist and still carry a start error, so both are tested. Whenever null
    // is returned, the refusal has been filled in for the caller to send.
    if (!im || !context.server.imError().empty()) {
        refusal = refuse(503, "the IM service is not running");
        return nullptr;
    }
    return im;
}

} // namespace

std::optional<ImHook> readImHook(const std::string& path, const kit::Json& params, std::string& why)
{
    auto param = [&](const char* key) {
        // A missing value and one that is not a string both read as empty, so a JSON number as
        // member is refused below.
        return params.is_object() && params.contains(key) && params[key].is_string() ? params[key].get<std::string>() : std::string();
    };
    ImHook hook;
    if (path == "/_im/session" || path == "/_im/drop") {
        hook.kind = path == "/_im/session" ? ImHook::Kind::session : ImHook::Kind::drop;
        hook.member = param("member");
        // Eighteen digits stay under the 64-bit limit, so the atoll calls in imHook cannot
        // overflow on this id. "0" and "007" are refused, which leaves each member one spelling.
        const bool number = !hook.member.empty() && hook.member.size() <= 18 &&
                            hook.member.find_first_not_of("0123456789") == std::string::npos && hook.member[0] != '0';
        if (!number) {
            why = "member names a member id";
            return std::nullopt;
        }
        return hook;
    }
    if (path != "/_im/send") {
        why = "no such hook";
        return std::nullopt;
    }
    hook.member = param("from");
    hook.to = param("to");
    hook.room = param("room");
    hook.text = param("text");
    // Equal emptiness means both targets or neither were given. With to "12" and no room the
    // comparison is false and the check goes on.
    if (!isId(hook.member) || hook.to.empty() == hook.room.empty() || (!hook.to.empty() && !isId(hook.to)) ||
        (!hook.room.empty() && !isId(hook.room))) {
        why = "from and one of to or room name members or a room";
        return std::nullopt;
    }
    // Counts bytes, not characters: 2730 Chinese characters of three bytes each make 8190 and
    // pass. An empty text passes too.
    if (hook.text.size() > 8192) {
        why = "the text is longer than 8 KB";
        return std::nullopt;
    }
    if (params.is_object() && params.contains("attributes")) {
        // The attributes arrive as JSON text inside a string. Text that fails to parse becomes
        // null and is refused like an array; leaving the parameter out also keeps null, but skips
        // this check and selects the defaults in imHook. The size is measured on the re-serialized
        // object.
        hook.attributes = kit::json::parse(param("attributes")).value_or(kit::Json(nullptr));
        if (!hook.attributes.is_object() || hook.attributes.dump().size() > 1024) {
            why = "attributes are a JSON object of at most 1 KB";
            return std::nullopt;
        }
    }
    return hook;
}

namespace {

Reply imHook(Context& context)
{
    Reply refusal;
    ImService* im = service(context, refusal);
    if (!im)
        return refusal;
    std::string why;
    auto hook = readImHook(context.path, context.params, why);
    if (!hook)
        return refuse(400, why);
    switch (hook->kind) {
    case ImHook::Kind::session:
        return Reply::json(kit::Json{{"ok", true}, {"token", context.store.createSession(std::atoll(hook->member.c_str()))}});
    case ImHook::Kind::drop:
        return Reply::json(kit::Json{{"ok", true}, {"dropped", im->server().drop(hook->member)}});
    case ImHook::Kind::send:
        break;
    }
    bool ok = false;
    if (!hook->room.empty()) {
        // Attributes from the request replace the default whole; nothing is merged, so a caller
        // who passes some must include the category.
        ok = im->server().say(hook->room, hook->member, hook->text, hook->attributes.is_object() ? hook->attributes : kit::Json{{"category", 1}});
    } else {
        kit::Json attributes = hook->attributes;
        // Without given attributes, a direct message describes both ends from their member
        // records; a missing name or icon becomes an empty string.
        if (!attributes.is_object()) {
            const kit::Json sender = im->memberRecord(std::atoll(hook->member.c_str()));
            const kit::Json receiver = im->memberRecord(std::atoll(hook->to.c_str()));
            attributes = kit::Json{{"userid_from", sender["userId"]}, {"username_from", sender.value("userName", std::string())},
                                   {"avatar_from", sender.value("icon", std::string())}, {"userid_to", receiver["userId"]},
                                   {"username_to", receiver.value("userName", std::string())},
                                   {"avatar_to", receiver.value("icon", std::string())}, {"type", 0}};
        }
        ok = im->server().chat(hook->member, hook->to, hook->text, attributes);
    }
    return ok ? Reply::json(kit::Json{{"ok", true}}) : refuse(400, "the IM server refused it");
}

} // namespace

void registerImHandlers(Router& router)
{
    // One handler serves all three, and readImHook tells them apart by path, so a path added here
    // also needs a branch there or it answers "no such hook". Access is open because service()
    // does the gating.
    for (const char* path : {"/_im/session", "/_im/send", "/_im/drop"})
        router.post(path, Access::open, imHook);
}

} // namespace sandbox
