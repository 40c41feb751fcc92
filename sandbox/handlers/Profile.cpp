// The member profile endpoints (/users/my, page, set, code, trend, imagesList, tagsList) and the
// remaining client endpoints (/client/accuse, guestRecommend, guestTotal, updateVersionWord).
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"
#include "sandbox/handlers/Handlers.h"

namespace sandbox {

namespace {

using namespace community;

// The member's trends as `viewer` sees them, newest first.
kit::Json trendsOf(Store& store, int64_t userId, int64_t viewer)
{
    kit::Json out = kit::Json::array();
    // The result of view stays in a local so that it lives until the loop over its trends has
    // ended.
    const auto trendDocument = store.view("trend");
    for (const auto& trend : communityPartOf(*trendDocument, "trends", true)) {
        // A trend belongs to the member named in its own "userInfo". The viewer plays no part in
        // the choice, so a member has the same number of rows for whoever asks.
        if (kit::json::integer(communityPartOf(trend, "userInfo", false), "userId") != userId)
            continue;
        out.push_back(trendView(store, trend, viewer));
    }
    return out;
}

// The member's counters: follows, fans and trends are counted; every other counter is 0, as the
// server gives a new member.
kit::Json totalOf(Store& store, int64_t userId)
{
    // "follows" maps a member id to the ids that member follows.
    int64_t following = 0, fans = 0;
    kit::Json follows = kit::json::dictionary(store.get("members"), "follows");
    // One pass finds both numbers: the member's own list gives the follows, and each list that
    // holds the member gives a fan. With {"10001": [10002, 10003], "10002": [10001]}, member 10001
    // has 2 follows and 1 fan.
    for (auto it = follows.begin(); it != follows.end(); ++it) {
        if (!it.value().is_array())
            continue;
        // JSON object keys are strings, so the id is turned into text before it is compared.
        if (it.key() == std::to_string(userId))
            following = static_cast<int64_t>(it.value().size());
        if (containsId(it.value(), userId))
            ++fans;
    }
    kit::Json member = community::member(store, userId);
    kit::Json total = {{"followNum", following}, {"fansNum", fans}, {"trendsNum", trendsOf(store, userId, userId).size()}};
    for (const char* counter : {"collectNum", "favNum", "tagNum", "remindNum", "identifyNum", "forumNum", "goodsNum",
                                "lightNum", "trendsFavNum", "postsFavNum", "newsFavNum", "wantNum", "possessNum",
                                "labelGoodsNum", "clockInNum"})
        total[counter] = 0;
    // The coin balance is read from the member record, as payments in the rooms change it.
    total["amount"] = kit::json::integer(member, "amount");
    return total;
}

kit::Json unionsOf(Store& store, int64_t userId)
{
    // "unions" maps a member id to that member's bound accounts.
    return kit::json::list(kit::json::dictionary(store.get("members"), "unions"), std::to_string(userId));
}

// The routes with Access::login work on the caller's own record through c.userId. Those with
// Access::signed_ take the member from the "userId" parameter and use c.userId only as the viewer,
// which may be 0.
void registerUsersProfile(Router& router)
{
    router.get("/users/my", Access::login, [](Context& c) {
        kit::Json member = community::ownRecord(c.store, c.userId);
        if (member.is_null())
            return notFound();
        // The trends go out whole here, without the cursor that /users/page uses.
        kit::Json data = {{"userInfo", member},
                          {"status", 1},
                          {"total", totalOf(c.store, c.userId)},
                          {"unionList", unionsOf(c.store, c.userId)},
                          {"trends", trendsOf(c.store, c.userId, c.userId)}};
        // The notice numbers are fixed, not counted from the store.
        return Reply::ok(std::move(data)).withNotice({{"reply", 1}, {"fans", 2}});
    });

    router.get("/users/page", Access::signed_, [](Context& c) {
        int64_t userId = c.intParam("userId");
        kit::Json member = community::member(c.store, userId);
        if (member.is_null())
            return notFound();
        Page p = community::page(trendsOf(c.store, userId, c.userId), "trendId", c);
        // The total is counted from all of the member's trends, so "trendsNum" stays the same from
        // page to page. A viewer of 0 gets 0 for both flags without a lookup.
        kit::Json data = {{"userInfo", member},
                          {"total", totalOf(c.store, userId)},
                          {"trends", p.items},
                          {"lastId", p.lastId},
                          {"isFollow", c.userId ? followState(c.store, c.userId, userId) : 0},
                          {"isAdmin", c.userId && isAdmin(c.store, c.userId) ? 1 : 0}};
        return Reply::ok(std::move(data));
    });

    router.post("/users/set", Access::login, [](Context& c) {
        // Only the fields the request carries are changed, so a request with none of them still
        // succeeds for an existing member.
        bool found = changeById(c.store, "members", "members", "userId", c.userId, [&](kit::Json& m) {
            // Presence alone is enough for "sex", so 0 can be stored. The text fields below must
            // also be non-empty: sending an empty "userName" keeps the old name.
            if (c.has("sex"))
                m["sex"] = c.intParam("sex");
            for (const char* key : {"userName", "idiograph", "icon"})
                if (c.has(key) && !c.param(key).empty())
                    m[key] = c.param(key);
        });
        if (!found)
            return notFound();
        return Reply::ok("", "修改成功");
    });

    router.get("/users/code", Access::login, [](Context& c) {
        // The details of a member's code differ per member, so each kind can be seen: 10001 a
        // trend (type 1), 10002 none (0), 10003 a web page (3), 10004 a type-3 address that is no
        // web address, 10005 an unknown kind (2), 10006 no data; everyone else a trend.
        const int64_t id = c.userId;
        const std::string img = c.store.baseUrl() + "/storage/samples/sample01.jpg";
        // The lambda holds img by reference, which is fine because it is called only while this
        // handler runs.
        auto detail = [&](int type, std::string unionId, std::string describe) {
            return kit::Json{{"describe", std::move(describe)}, {"type", type}, {"unionId", std::move(unionId)}, {"img", img}};
        };
        if (id == 10002)
            return Reply::ok(detail(0, "", ""));
        // The member's own invite code becomes the query of the link to the invite page registered
        // below.
        if (id == 10003)
            return Reply::ok(detail(3, c.store.baseUrl() + "/web/invite.html?code=" + kit::json::text(member(c.store, id), "code"),
                                    "邀请好友注册，双方各得Kiv币，快来看看活动规则吧"));
        if (id == 10004)
            return Reply::ok(detail(3, "vantle:open?page=1", "邀请好友注册"));
        if (id == 10005)
            return Reply::ok(detail(2, "7", "邀请好友注册"));
        if (id == 10006)
            return Reply::ok(kit::Json());
        kit::Json trends = trendsOf(c.store, id, id);
        // The empty check must come before trends[0]. A member without trends gets a type 1 detail
        // with an empty unionId.
        std::string trendId = trends.empty() ? "" : std::to_string(kit::json::integer(trends[0], "trendId"));
        return Reply::ok(detail(1, trendId, "邀请好友注册，双方各得Kiv币"));
    });

    router.get("/users/trend", Access::signed_, [](Context& c) {
        int64_t userId = c.intParam("userId");
        // This tells a missing member, who is answered with "not found", from one without trends,
        // who gets an empty list.
        if (community::member(c.store, userId).is_null())
            return notFound();
        kit::Json trends = trendsOf(c.store, userId, c.userId);
        Page p = community::page(trends, "trendId", c);
        // A trends list's rows, as the feeds answer them: the trend inside a row of kind 0.
        kit::Json rows = kit::Json::array();
        // Each row repeats the trend's "userInfo" and "formatTime" beside the trend itself.
        for (const auto& trend : p.items)
            rows.push_back({{"type", 0},
                            {"trends", trend},
                            {"userInfo", kit::json::dictionary(trend, "userInfo")},
                            {"formatTime", kit::json::text(trend, "formatTime")}});
        // "count" is the length of the whole list, not of the page: 45 trends give 45 on every
        // page.
        kit::Json data = {{"list", rows}, {"lastId", p.lastId}, {"count", trends.size()}};
        return Reply::ok(std::move(data));
    });

    router.get("/users/imagesList", Access::signed_, [](Context& c) {
        // The first image found ends both loops, so the answer is one image object and not a list.
        // Trends without images are passed over. The member is not looked up, so an unknown id
        // gets the empty object too.
        for (const auto& trend : trendsOf(c.store, c.intParam("userId"), c.userId))
            for (const auto& image : kit::json::list(trend, "images"))
                return Reply::ok(image);
        return Reply::ok(kit::Json::object());
    });

    router.get("/users/tagsList", Access::signed_, [](Context& c) {
        // The same search goes one level deeper: if the first image has no tags and the second has
        // two, the answer is the first of those two.
        for (const auto& trend : trendsOf(c.store, c.intParam("userId"), c.userId))
            for (const auto& image : kit::json::list(trend, "images"))
                for (const auto& tag : kit::json::list(image, "tagList"))
                    return Reply::ok(tag);
        return Reply::ok(kit::Json::object());
    });
}

// Of these endpoints only /client/accuse writes to the store; the others answer from stored lists
// or fixed values.
void registerClientExtras(Router& router)
{
    router.post("/client/accuse", Access::signed_, [](Context& c) {
        // A report needs a positive reason id, and this is checked before the store is touched.
        if (c.intParam("accuseId") <= 0)
            return badRequest("请选择举报原因");
        c.store.update("accusations", [&](kit::Json& doc) {
            // push_back needs an array, so a document that is not one yet is replaced by an empty
            // array before the first report is added.
            if (!doc.is_array())
                doc = kit::Json::array();
            doc.push_back(clean(c.params));
        });
        return Reply::ok("", "举报成功");
    });

    router.get("/client/guestRecommend", Access::signed_, [](Context& c) {
        kit::Json trends = kit::Json::array();
        const auto trendDocument = c.store.view("trend");
        for (const auto& trend : communityPartOf(*trendDocument, "trends", true)) {
            // Viewer 0 is passed even when a member is logged in, so everyone gets the trends as a
            // guest sees them.
            trends.push_back(trendView(c.store, trend, 0));
            // The size is tested after the push, so the loop stops right at the sixth trend. A
            // shorter list is answered whole.
            if (trends.size() == 6)
                break;
        }
        kit::Json data = {{"newsList", kit::json::list(*c.store.view("news"), "news")},
                          {"trendList", trends},
                          {"topicHot", kit::json::list(*trendDocument, "topicHot")},
                          {"sellCalendar", kit::json::list(*c.store.view("sell"), "sells")}};
        return Reply::ok(std::move(data));
    });

    router.get("/client/guestTotal", Access::signed_, [](Context& c) {
        // The news and identify totals follow the stored lists, while "solveTotal" and
        // "postsTotal" are constants.
        kit::Json data = {{"newsTotal", kit::json::list(c.store.get("news"), "news").size()},
                          {"solveTotal", 128},
                          {"identifyTotal", kit::json::list(c.store.get("identify"), "requests").size()},
                          {"postsTotal", 356},
                          {"images", kit::Json::array()}};
        return Reply::ok(std::move(data));
    });

    // The context is unused: both platforms' texts go out in one answer, and the client picks its
    // own. Line breaks inside a summary separate its points.
    router.get("/client/updateVersionWord", Access::signed_, [](Context&) {
        kit::Json data = {
            {"ios", {{"title", "新版本 2.6.0"}, {"summary", "1. 发布动态支持投票\n2. 直播间礼物特效优化"}}},
            {"android", {{"title", "新版本 2.6.0"}, {"summary", "修复已知问题"}}}};
        return Reply::ok(std::move(data));
    });
}

} // namespace

// The configuration's user agreement and invite pages.
void registerWebPages(Router& router)
{
    // Both web pages are sent as raw bytes with their own content type, instead of the JSON answer
    // of the other endpoints. The charset must match the UTF-8 text in the page.
    router.get("/web/privacy.html", Access::open, [](Context&) {
        return Reply::bytes("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>用户协议</title></head>"
                            "<body><h1>Kiv用户协议</h1><p>欢迎使用Kiv。请在使用前阅读本协议。</p></body></html>",
                            "text/html; charset=utf-8");
    });
    // /users/code links here with a "code" query. The page is constant and does not read it.
    router.get("/web/invite.html", Access::open, [](Context&) {
        return Reply::bytes("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>邀请码</title></head>"
                            "<body><h1>邀请好友注册Kiv</h1><p>填写邀请码，双方各得Kiv币。</p></body></html>",
                            "text/html; charset=utf-8");
    });
}

// Registering only adds routes; the store is first used when a request reaches a handler.
void registerProfileHandlers(Router& router)
{
    registerUsersProfile(router);
    registerClientExtras(router);
    registerWebPages(router);
}

} // namespace sandbox
