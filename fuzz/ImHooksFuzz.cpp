// The sandbox's IM hooks over a form from anyone on loopback: each hook reads its parameters and
// refuses what does not name members and rooms as ids or breaks the limits.
#include "fuzz/FuzzSupport.h"
#include "kit/base/Json.h"
#include "sandbox/Server.h"
#include "sandbox/handlers/ImHooks.h"

namespace {

// Holds for 1 to 64 bytes of letters, digits, '_', '-' or '.', so an id that passes has no slash,
// space or quote.
bool isId(const std::string& text)
{
    if (text.empty() || text.size() > 64)
        return false;
    for (char c : text) {
        // The cast matters: isalnum is undefined for a negative char, which a byte above 0x7F can
        // be.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 32 * 1024)
        return 0;
    const std::string form(fuzz::textOf(data, size));
    kit::Json params = kit::Json::object();
    size_t start = 0;
    // The break ends the loop: "a=1&" gives "a=1", then start equals the size and a last empty
    // pair is added.
    while (start <= form.size()) {
        size_t end = form.find('&', start);
        std::string pair = form.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t equals = pair.find('=');
        // Without '=' the whole pair is the key; npos + 1 would wrap to 0 and repeat it as the
        // value.
        sandbox::addFormPair(params, pair.substr(0, equals), equals == std::string::npos ? std::string() : pair.substr(equals + 1));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    for (const char* path : {"/_im/session", "/_im/send", "/_im/drop", "/_im/other"}) {
        // Fresh for each path, so an earlier refusal's text cannot satisfy the check below.
        std::string why;
        auto hook = sandbox::readImHook(path, params, why);
        if (!hook) {
            fuzz::require(!why.empty(), "a refusal says why");
            continue;
        }
        using Kind = sandbox::ImHook::Kind;
        // isId alone admits "abc" and "-5"; atoll turns them into 0 and -5, which fail here.
        if (hook->kind == Kind::session || hook->kind == Kind::drop)
            fuzz::require(isId(hook->member) && std::atoll(hook->member.c_str()) > 0, "a member is a member id");
        if (hook->kind == Kind::send) {
            fuzz::require(isId(hook->member), "the sender is an id");
            // Exactly one may be set: both or neither makes the two sides equal.
            fuzz::require(hook->to.empty() != hook->room.empty(), "a line goes to a member or a room");
            fuzz::require(hook->text.size() <= 8192, "the text is within its limit");
            fuzz::require(hook->attributes.is_null() || (hook->attributes.is_object() && hook->attributes.dump().size() <= 1024),
                          "the attributes are within their limit");
        }
    }
    return 0;
}
