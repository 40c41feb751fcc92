#include <algorithm>

#include "kit/base/Crypto.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

constexpr int64_t kCoinPerReceipt = 60;

bool isBase64(const std::string& text)
{
    if (text.empty() || text.size() % 4 != 0)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
               c == '=';
    });
}

kit::Json product(Store& store, int64_t payId)
{
    return findById(kit::json::list(store.get("client_init"), "pay"), "payId", payId);
}

// Adds coins to the member's balance and gives the member record after the change.
kit::Json credit(Store& store, int64_t userId, int64_t coins)
{
    changeById(store, "members", "members", "userId", userId,
               [&](kit::Json& m) { m["amount"] = kit::json::integer(m, "amount") + coins; });
    return member(store, userId);
}

} // namespace

void registerPayHandlers(Router& router)
{
    // A receipt is accepted once: the same receipt text credits nothing the second time.
    router.post("/pay/receipt", Access::login, [](Context& c) {
        std::string receipt = c.param("receipt");
        if (!isBase64(receipt))
            return badRequest("购买凭证无效");
        std::string digest = kit::md5Hex(receipt);
        bool seen = false;
        c.store.update("members", [&](kit::Json& d) {
            kit::Json& used = d["usedReceipts"];
            if (!used.is_array())
                used = kit::Json::array();
            seen = std::find(used.begin(), used.end(), kit::Json(digest)) != used.end();
            if (!seen)
                used.push_back(digest);
        });
        if (seen)
            return badRequest("该凭证已使用");
        return Reply::ok(credit(c.store, c.userId, kCoinPerReceipt), "充值成功");
    });
    for (const char* path : {"/pay/getOrder", "/pay/getOrderWeixin"}) {
        router.post(path, Access::login, [](Context& c) {
            int64_t payId = c.intParam("payId");
            if (product(c.store, payId).is_null())
                return notFound();
            return Reply::ok("KIV" + std::to_string(payId) + "-" + std::to_string(c.userId) + "-" +
                                 nowText().substr(0, 10),
                             "下单成功");
        });
    }
    router.post("/pay/weiXinNotice", Access::login, [](Context& c) {
        if (!c.has("notice"))
            return badRequest("缺少支付通知");
        return Reply::ok(ownRecord(c.store, c.userId), "支付成功");
    });
}

} // namespace sandbox::community
