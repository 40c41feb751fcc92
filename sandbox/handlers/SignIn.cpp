/*
 * Holds the checks and the answer that the sign-in endpoints share. A caller can test a mobile
 * number's form, match the request's code against the stored one, and then build the reply with
 * loginAnswer, which adds the recommendations read from the store.
 */
#include "sandbox/handlers/SignIn.h"

#include <algorithm>

#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

// Three sample members, the first three goods and the clock-ins.
kit::Json signInRecommendations(Store& store)
{
    kit::Json users = kit::Json::array();
    for (int64_t id : {10006, 10008, 10003}) {
        kit::Json m = member(store, id);
        // A sample member missing from the store is left out, so the list can hold fewer than
        // three.
        if (!m.is_null())
            users.push_back(m);
    }
    kit::Json goods = kit::json::list(store.get("goods"), "goods");
    kit::Json someGoods = kit::Json::array();
    for (size_t i = 0; i < goods.size() && i < 3; ++i)
        someGoods.push_back(goods[i]);
    return {{"users", std::move(users)},
            {"goods", std::move(someGoods)},
            {"clockIn", kit::json::list(store.get("clockIn"), "clockIns")}};
}

} // namespace

bool isMobileNumber(const std::string& text)
{
    // The length test is also what refuses an empty text, for which all_of is true.
    return text.size() == 11 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool issuedCodeMatches(Context& context, const std::string& mobile)
{
    kit::Json codes = kit::json::dictionary(context.store.get("login"), "smsCodes");
    // Ends before checkCode when no code is stored for the number or the request carries none.
    if (!codes.contains(mobile) || !context.has("code"))
        return false;
    // The comparison is handed to checkCode instead of being returned, because a right code must
    // still fail once it is void.
    return context.store.checkCode(mobile, context.intParam("code") == kit::json::integer(codes, mobile.c_str()));
}

kit::Json loginAnswer(Store& store, kit::Json userInfo, int next, const std::string& socialId, const std::string& token)
{
    return {{"userInfo", std::move(userInfo)},
            {"next", next},
            {"loginInfo",
             {{"socialId", socialId}, {"loginToken", token}, {"recommendList", signInRecommendations(store)}}}};
}

} // namespace sandbox::community
