/*
 * Answers the notice pages: the counts, the official notices, the replies, likes and mentions, and
 * the fans, and deletes notices or acknowledges the notice setting. The list pages join the
 * member's own notices from memberNotices with the rows of the "notice" document, then cut one
 * page of 20 from the result. Reading a first page also writes zeros to "notice_read" through
 * markRead. The fans page builds its rows from the "follows" dictionary instead, and adds further
 * members for the sample member.
 */
#include <set>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"
#include "sandbox/handlers/MessageSamples.h"

namespace sandbox::community {

namespace {

constexpr int64_t kSampleMemberId = 10001;

// Gives an empty object for an empty list or a value that is not an array, so a detail field is
// still an object when its document has no records.
kit::Json firstOf(const kit::Json& list)
{
    return list.is_array() && !list.empty() ? clean(list[0]) : kit::Json::object();
}

// A reply, like or mention notice with the item it is about filled in by its kind.
kit::Json noticeView(Store& store, const kit::Json& notice, int64_t viewer)
{
    kit::Json view = notice;
    // A notice without its item (the item was deleted) carries no detail records.
    if (notice.value("detached", false)) {
        // The marker is for this function alone and is taken out of the answer.
        view.erase("detached");
        return view;
    }
    // The trend is looked up by the notice's "trendsId" whatever the type is; a trend that is not
    // found leaves an empty object.
    kit::Json trend = findById(communityPartOf(*store.view("trend"), "trends", true), "trendId",
                               kit::json::integer(notice, "trendsId"));
    view["trendsDetail"] = trend.is_null() ? kit::Json::object() : trendView(store, trend, viewer);
    // Each detail starts as an empty object, so an attached notice carries all the detail keys and
    // the switch replaces at most one of them. A type without a case keeps them empty.
    view["newsDetail"] = kit::Json::object();
    view["sellDetail"] = kit::Json::object();
    view["identifyDetail"] = kit::Json::object();
    view["postsDetail"] = kit::Json::object();
    view["scoreDetail"] = kit::Json::object();
    // The type only chooses which document is shown. The detail is that document's first record,
    // so type 5 shows the first release of "sell" and type 24 the first score of "goods".
    switch (kit::json::integer(notice, "type")) {
    case 3:
    case 11:
    case 19: view["newsDetail"] = firstOf(kit::json::list(store.get("news"), "news")); break;
    case 5:
    case 12:
    case 22: view["sellDetail"] = firstOf(kit::json::list(store.get("sell"), "sells")); break;
    case 6:
    case 7:
    case 8:
    case 21: view["identifyDetail"] = firstOf(kit::json::list(store.get("identify"), "requests")); break;
    case 13:
    case 14:
    case 15:
    case 16:
    case 20: {
        kit::Json posts = kit::json::list(store.get("forum"), "posts");
        view["postsDetail"] = posts.empty() ? kit::Json::object() : postView(store, posts[0], viewer);
        break;
    }
    case 24:
    case 25:
    case 26:
    case 27: view["scoreDetail"] = firstOf(kit::json::list(store.get("goods"), "scores")); break;
    default: break;
    }
    return view;
}

// Reading a list's first page puts its count out for the member in every later "notice".
void markRead(Context& context, std::initializer_list<const char*> counts)
{
    // A "lastId" means a later page, which leaves the counts alone. User id 0 is no member to keep
    // counts for.
    if (!context.param("lastId").empty() || context.userId == 0)
        return;
    context.store.update("notice_read", [&](kit::Json& d) {
        if (!d.is_object())
            d = kit::Json::object();
        kit::Json& mine = d[std::to_string(context.userId)];
        for (const char* key : counts)
            mine[key] = 0;
    });
}

// "list" names both the member's own notices and the list of the "notice" document, while "count"
// is the counter that the first page sets to 0. The detail records are filled in for all rows
// before the page is cut.
Reply noticeList(Context& context, const char* list, const char* count)
{
    kit::Json rows = kit::Json::array();
    for (const auto& notice : memberNotices(context.store, list, context.userId))
        rows.push_back(noticeView(context.store, notice, context.userId));
    for (const auto& notice : kit::json::list(context.store.get("notice"), list))
        rows.push_back(noticeView(context.store, notice, context.userId));
    markRead(context, {count});
    Page p = page(rows, "noticeTrendsId", context, 20);
    return Reply::ok({{"list", p.items}, {"lastId", p.lastId}});
}

} // namespace

void registerNoticeHandlers(Router& router)
{
    router.get("/notice/list", Access::login, [](Context& c) {
        kit::Json data = noticeCountsFor(c.store, c.userId);
        data["clockIn"] = kit::json::list(c.store.get("clockIn"), "clockIns");
        kit::Json rooms = kit::Json::array();
        for (const auto& room : kit::json::list(c.store.get("room"), "rooms")) {
            // Only rooms with status 1 are passed on.
            if (kit::json::integer(room, "status") == 1)
                rooms.push_back(room);
        }
        data["room"] = std::move(rooms);
        return Reply::ok(std::move(data));
    });
    router.get("/notice/officials", Access::login, [](Context& c) {
        kit::Json rows = memberNotices(c.store, "officials", c.userId);
        for (const auto& notice : kit::json::list(c.store.get("notice"), "officials"))
            rows.push_back(notice);
        markRead(c, {"officialNum"});
        Page p = page(rows, "usersNoticeId", c, 20);
        return Reply::ok({{"list", p.items}, {"lastId", p.lastId}});
    });
    router.get("/notice/trendsReply", Access::login,
               [](Context& c) { return noticeList(c, "trendsReply", "trendsReplyNum"); });
    router.get("/notice/trendsFav", Access::login, [](Context& c) { return noticeList(c, "trendsFav", "trendsFavNum"); });
    // Mentions share the counter of the replies, so opening the first page of either list clears
    // it for both.
    router.get("/notice/atUsers", Access::login, [](Context& c) { return noticeList(c, "atUsers", "trendsReplyNum"); });
    router.get("/notice/fans", Access::login, [](Context& c) {
        int64_t userId = c.intParam("userId", c.userId);
        // An explicit 0 means the caller too, just like a missing parameter.
        if (userId == 0)
            userId = c.userId;
        kit::Json rows = kit::Json::array();
        kit::Json follows = kit::json::dictionary(c.store.get("members"), "follows");
        // "follows" maps a follower's id, as text, to the ids that member follows, so finding the
        // fans means searching every entry for userId.
        for (const auto& [follower, ids] : follows.items()) {
            if (!containsId(ids, userId))
                continue;
            int64_t fan = kit::longLongValue(follower);
            // "isFollow" is seen from the caller, who may be looking at another member's fans. The
            // outer "userId" is there for paging and is erased before the answer.
            rows.push_back({{"userId", fan},
                            {"userInfo", member(c.store, fan)},
                            {"isFollow", followState(c.store, c.userId, fan)},
                            {"isSelected", 0}});
        }
        // The sample member (the first of the sample) is followed by every other member but the
        // customer-service account.
        if (userId == kSampleMemberId) {
            const int64_t service =
                kit::json::integer(kit::json::dictionary(c.store.get("client_init"), "customerUserInfo"), "userId");
            // The set starts with the service account and takes in the fans found above, so
            // neither is added below. A service account that is in "follows" as a follower keeps
            // the row it got there.
            std::set<int64_t> listed{service};
            for (const auto& row : rows)
                listed.insert(kit::json::integer(row, "userId"));
            for (const auto& record : kit::json::list(c.store.get("members"), "members")) {
                const int64_t fan = kit::json::integer(record, "userId");
                if (fan == 0 || fan == userId || listed.count(fan))
                    continue;
                rows.push_back({{"userId", fan},
                                {"userInfo", member(c.store, fan)},
                                {"isFollow", followState(c.store, c.userId, fan)},
                                {"isSelected", 0}});
            }
        }
        Page p = page(rows, "userId", c, 20);
        // This has to come after page, which uses the key; the id can still be read from
        // "userInfo".
        for (auto& row : p.items)
            row.erase("userId");
        markRead(c, {"fansNum"});
        // The unread list repeats the first row of the page, or is empty when the page is.
        kit::Json unread = p.items.empty() ? kit::Json::array() : kit::Json::array({p.items[0]});
        return Reply::ok({{"unReadList", std::move(unread)}, {"list", p.items}, {"lastId", p.lastId}});
    });
    router.post("/notice/delTrends", Access::login, [](Context& c) {
        kit::Json ids = c.params.value("NoticeTrendsIds", kit::Json::array());
        if (!ids.is_array() || ids.empty())
            return badRequest("请选择要删除的通知");
        c.store.update("notice", [&](kit::Json& d) {
            for (const char* list : {"trendsReply", "trendsFav", "atUsers"}) {
                // The rows to keep go into a new array that replaces the list after the loop,
                // because the list must not change while it is being walked. Ids that match
                // nothing are ignored and the answer is still a success.
                kit::Json kept = kit::Json::array();
                for (const auto& n : d[list]) {
                    if (!containsId(ids, kit::json::integer(n, "noticeTrendsId")))
                        kept.push_back(n);
                }
                d[list] = std::move(kept);
            }
        });
        return Reply::ok("", "删除成功");
    });
    router.post("/notice/set", Access::login, [](Context& c) {
        // The default of -1 makes a missing status fail the check below like any other wrong
        // value.
        int64_t status = c.intParam("status", -1);
        if (status != 0 && status != 1)
            return badRequest("设置值不正确");
        return Reply::ok("", status == 1 ? "已开启通知" : "已关闭通知");
    });
}

} // namespace sandbox::community
