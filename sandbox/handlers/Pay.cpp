#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "kit/base/Crypto.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

kit::Json product(Store& store, int64_t payId)
{
    return findById(kit::json::list(store.get("client_init"), "pay"), "payId", payId);
}

// The coin product whose store identifier is `productId`; null when the configuration has none.
kit::Json productByStoreId(Store& store, const std::string& productId)
{
    for (const auto& item : kit::json::list(store.get("client_init"), "pay")) {
        if (kit::json::text(item, "productId") == productId)
            return item;
    }
    return nullptr;
}

// The store's signature: HMAC-SHA256 under the store key of the compact receipt without it.
std::string receiptSignature(kit::Json receipt, const std::string& storeKey)
{
    receipt.erase("signature");
    return kit::hmacSha256Hex(storeKey, kit::json::compact(receipt));
}

bool sameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

struct Purchase {
    std::string transactionId;
    int64_t coins = 0;
};

// The purchases of a receipt the store signed, each with the coin it buys; a text for the member
// when the receipt is not one the store made or lists something unknown.
std::variant<std::vector<Purchase>, std::string> readReceipt(Context& c, const std::string& text)
{
    const std::string storeKey = c.server.options().storeKey;
    auto bytes = kit::base64Decode(text);
    auto receipt = bytes ? kit::json::parse(*bytes) : std::nullopt;
    if (storeKey.empty() || !receipt || !receipt->is_object())
        return std::string("购买凭证无效");
    const std::string signature = kit::json::text(*receipt, "signature");
    if (signature.empty() || !sameText(signature, receiptSignature(*receipt, storeKey)))
        return std::string("购买凭证无效");
    std::vector<Purchase> purchases;
    for (const auto& item : kit::json::list(*receipt, "in_app")) {
        const std::string transactionId = kit::json::text(item, "transaction_id");
        kit::Json coinProduct = productByStoreId(c.store, kit::json::text(item, "product_id"));
        const int64_t quantity = kit::json::integer(item, "quantity", 1);
        if (transactionId.empty() || coinProduct.is_null() || quantity < 1 || quantity > 10)
            return std::string("购买凭证中的商品无效");
        purchases.push_back(
            {transactionId,
             quantity * (kit::json::integer(coinProduct, "amount") + kit::json::integer(coinProduct, "presented"))});
    }
    if (purchases.empty())
        return std::string("购买凭证中没有购买记录");
    return purchases;
}

} // namespace

void registerPayHandlers(Router& router)
{
    // Each transaction of a signed receipt is credited once, with its product's coin and the coin
    // presented with it; a receipt sent again (its first answer lost) credits nothing more and
    // answers with the profile, so the client can finish its transactions.
    router.post("/pay/receipt", Access::login, [](Context& c) {
        auto read = readReceipt(c, c.param("receipt"));
        if (auto* refusal = std::get_if<std::string>(&read))
            return badRequest(*refusal);
        int64_t coins = 0;
        c.store.update("members", [&](kit::Json& d) {
            kit::Json& credited = d["creditedTransactions"];
            if (!credited.is_array())
                credited = kit::Json::array();
            for (const auto& purchase : std::get<std::vector<Purchase>>(read)) {
                if (std::find(credited.begin(), credited.end(), kit::Json(purchase.transactionId)) != credited.end())
                    continue;
                credited.push_back(purchase.transactionId);
                coins += purchase.coins;
            }
        });
        if (coins > 0)
            changeById(c.store, "members", "members", "userId", c.userId,
                       [&](kit::Json& m) { m["amount"] = kit::json::integer(m, "amount") + coins; });
        return Reply::ok(member(c.store, c.userId), "充值成功");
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
