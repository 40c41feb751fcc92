// The sandbox's in-app purchase receipts (POST /pay/receipt) over anything a client sends. The first
// byte chooses the input's form: even, the rest is a receipt's JSON that the harness signs with the
// store's key as the store does (so the reading past the signature is reached); odd, the rest is the
// "receipt" parameter itself. Coin is credited only for a receipt the store signed, each transaction
// once, and a refusal changes nothing. Every input starts from the same members.
#include "fuzz/FuzzSupport.h"
#include "kit/base/Crypto.h"
#include "kit/base/Json.h"
#include "kit/services/PaymentQueue.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

namespace {

constexpr const char* kStoreKey = "fuzz-store-key";
constexpr int64_t kMember = 10001;

struct Fixture {
    Fixture() : server(options()), members(server.store().get("members"))
    {
        route = server.router().find("POST", "/pay/receipt");
        fuzz::require(route != nullptr, "receipts are served");
    }
    static sandbox::ServerOptions options()
    {
        sandbox::ServerOptions made;
        made.samplePictures = false;
        made.storeKey = kStoreKey;
        return made;
    }
    int64_t coins()
    {
        for (const auto& member : kit::json::list(server.store().get("members"), "members")) {
            if (kit::json::integer(member, "userId") == kMember)
                return kit::json::integer(member, "amount");
        }
        return 0;
    }
    sandbox::Reply post(const std::string& receipt)
    {
        sandbox::Context context{.store = server.store(), .server = server};
        context.method = "POST";
        context.path = "/pay/receipt";
        context.userId = kMember;
        context.params["receipt"] = receipt;
        return route->handler(context);
    }

    sandbox::Server server;
    kit::Json members;
    const sandbox::Router::Route* route = nullptr;
};

bool signedByTheStore(const std::string& parameter)
{
    auto bytes = kit::base64Decode(parameter);
    auto receipt = bytes ? kit::json::parse(*bytes) : std::nullopt;
    if (!receipt || !receipt->is_object() || !receipt->contains("signature") || !(*receipt)["signature"].is_string())
        return false;
    return (*receipt)["signature"].get<std::string>() == kit::storeReceiptSignature(*receipt, kStoreKey);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    static Fixture* fixture = new Fixture();
    const std::string rest(fuzz::textOf(data + 1, size - 1));
    std::string parameter = rest;
    if (data[0] % 2 == 0) {
        auto receipt = kit::json::parse(rest);
        if (receipt && receipt->is_object()) {
            (*receipt)["signature"] = kit::storeReceiptSignature(*receipt, kStoreKey);
            parameter = kit::base64Encode(kit::json::compact(*receipt));
        }
    }
    const int64_t before = fixture->coins();
    const sandbox::Reply reply = fixture->post(parameter);
    const int64_t status = kit::json::integer(reply.envelope, "status");
    const int64_t after = fixture->coins();
    if (status != 200) {
        fuzz::require(after == before, "a refused receipt credits nothing");
        fuzz::require(!kit::json::text(reply.envelope, "msg").empty(), "a refusal says why");
    } else {
        fuzz::require(signedByTheStore(parameter), "only a receipt the store signed is taken");
        fuzz::require(after >= before, "a receipt never takes coin away");
        const sandbox::Reply again = fixture->post(parameter);
        fuzz::require(kit::json::integer(again.envelope, "status") == 200, "a receipt sent again is answered");
        fuzz::require(fixture->coins() == after, "a receipt sent again credits nothing more");
    }
    fixture->server.store().put("members", fixture->members);
    return 0;
}
