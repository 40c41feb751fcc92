/*
 * Answers the clock-in endpoints: the list, one member's own clock-ins, the detail and the
 * ranking. The data comes from the document "clockIn", joined on each request with member records
 * and with the trends that name the clock-in, and nothing here writes to the store. The detail
 * gathers all records of a clock-in once, then pages, ranks and shortens that one set; its faster
 * variant stops after the page. Rankings keep the document's order, while the other lists are
 * sorted by id.
 */
#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

// The stored row holds just a userId, so the member is looked up on each call and a changed
// profile shows at once; an unknown member gives a null "userInfo".
kit::Json standingView(Store& store, const kit::Json& row)
{
    return {{"userInfo", member(store, kit::json::integer(row, "userId"))},
            {"total", kit::json::integer(row, "total")},
            {"num", kit::json::integer(row, "num")},
            {"rank", kit::json::integer(row, "rank")}};
}

// The table is keyed by the clock-in's id as text, because JSON object keys are strings. Row order
// matters: the detail takes the first three as its top.
kit::Json standings(Store& store, int64_t clockInId)
{
    return kit::json::list(kit::json::dictionary(store.get("clockIn"), "standings"), std::to_string(clockInId));
}

kit::Json myStanding(Store& store, int64_t clockInId, int64_t viewer)
{
    for (const auto& row : standings(store, clockInId)) {
        if (kit::json::integer(row, "userId") == viewer)
            return standingView(store, row);
    }
    // A viewer without a standing gets an empty object, not null.
    return kit::Json::object();
}

// "coterieId" carries the trend's id, and both the sort in records() and the page cursor work on
// it. The fields of other row types are filled with empty values so the row has its full shape.
kit::Json recordRow(Store& store, const kit::Json& trend, int64_t viewer)
{
    return {{"coterieId", kit::json::integer(trend, "trendId")},
            {"type", 0},
            {"trends", trendView(store, trend, viewer)},
            {"userInfo", kit::json::dictionary(trend, "userInfo")},
            {"formatTime", kit::json::text(trend, "formatTime")},
            {"reply", kit::Json::array()},
            {"posts", kit::Json::object()},
            {"postsReply", kit::Json::array()},
            {"goods", kit::Json::object()},
            {"room", kit::Json::object()}};
}

// The check-in records of a clock-in as feed rows, newest first: the trends published for it and the
// sample records of the clock-in document.
kit::Json records(Store& store, int64_t clockInId, int64_t viewer)
{
    std::vector<kit::Json> rows;
    auto collect = [&](const kit::Json& trends) {
        for (const auto& trend : trends)
            if (kit::json::integer(communityPartOf(trend, "clockIn", false), "clockInId") == clockInId)
                rows.push_back(recordRow(store, trend, viewer));
    };
    // The temporary pointer from view() lives until collect returns, which keeps the reference
    // from communityPartOf valid. Binding that reference to a local first could leave it dangling
    // once the document is replaced.
    collect(communityPartOf(*store.view("trend"), "trends", true));
    collect(communityPartOf(*store.view("clockIn"), "records", true));
    // The sort is stable, so on equal ids a published trend stays ahead of a sample record, having
    // been collected first.
    std::stable_sort(rows.begin(), rows.end(), [](const kit::Json& a, const kit::Json& b) {
        return kit::json::integer(a, "coterieId") > kit::json::integer(b, "coterieId");
    });
    return kit::Json(rows);
}

// The hottest records: the most liked first, as many as the clock-in shows (4 unless it names more).
kit::Json hottest(const kit::Json& doc, const kit::Json& rows, int64_t clockInId)
{
    std::vector<kit::Json> sorted(rows.begin(), rows.end());
    // "fav" is the count trendView worked out. Ties keep the incoming newest-first order: ids 9,
    // 8, 7 with 3, 5, 5 likes come out as 8, 7, 9.
    std::stable_sort(sorted.begin(), sorted.end(), [](const kit::Json& a, const kit::Json& b) {
        return kit::json::integer(a["trends"], "fav") > kit::json::integer(b["trends"], "fav");
    });
    const int64_t count = kit::json::integer(communityPartOf(doc, "hotCount", false), std::to_string(clockInId), 4);
    // Resizing only when there are too many matters, since growing the vector would pad it with
    // null rows.
    if (static_cast<int64_t>(sorted.size()) > count)
        sorted.resize(static_cast<size_t>(count));
    return kit::Json(sorted);
}

Reply clockInDetail(Context& context, bool faster)
{
    int64_t clockInId = context.intParam("clockInId");
    // The detail, the hot count and the two flags read this one snapshot; the records and
    // standings fetch the store again and may see a later change.
    const auto docView = context.store.view("clockIn");
    const kit::Json& doc = *docView;
    kit::Json clockIn = findById(kit::json::list(doc, "clockIns"), "clockInId", clockInId);
    if (clockIn.is_null())
        return notFound();
    // All records are built before paging, because the hottest and newest lists draw on the whole
    // set and not on the requested page.
    kit::Json rows = records(context.store, clockInId, context.userId);
    Page p = page(rows, "coterieId", context, 10);
    kit::Json data = {{"detail", clockIn}, {"list", p.items}, {"lastId", p.lastId}};
    if (faster)
        return Reply::ok(std::move(data));
    kit::Json top = kit::Json::array();
    for (const auto& row : standings(context.store, clockInId)) {
        if (top.size() < 3)
            top.push_back(standingView(context.store, row));
    }
    kit::Json my = myStanding(context.store, clockInId, context.userId);
    kit::Json hot = hottest(doc, rows, clockInId);
    kit::Json newest = kit::Json::array();
    for (size_t i = 0; i < rows.size() && i < 5; ++i)
        newest.push_back(rows[i]);
    kit::Json attend = kit::json::list(kit::json::dictionary(doc, "attend"), std::to_string(context.userId));
    data["top"] = std::move(top);
    data["my"] = my;
    data["hotList"] = hot;
    data["shortList"] = std::move(newest);
    // "isClockIn" is about today alone, whereas "isAttend" says that the member's attend list
    // names this clock-in.
    data["isClockIn"] = checkedInToday(doc, clockInId, context.userId) ? 1 : 0;
    data["isAttend"] = containsId(attend, clockInId) ? 1 : 0;
    return Reply::ok(std::move(data));
}

} // namespace

void registerClockInHandlers(Router& router)
{
    router.get("/clockIn/list", Access::signed_, [](Context& c) {
        Page p = page(kit::json::list(c.store.get("clockIn"), "clockIns"), "clockInId", c, 10);
        return Reply::ok({{"list", p.items}, {"lastId", p.lastId}});
    });
    router.get("/clockIn/my", Access::signed_, [](Context& c) {
        const auto docView = c.store.view("clockIn");
        const kit::Json& doc = *docView;
        // Without a "userId" the viewer's own clock-ins are listed.
        int64_t userId = c.intParam("userId", c.userId);
        kit::Json mine = kit::Json::array();
        kit::Json attend = kit::json::list(kit::json::dictionary(doc, "attend"), std::to_string(userId));
        for (const auto& clockIn : kit::json::list(doc, "clockIns")) {
            if (containsId(attend, kit::json::integer(clockIn, "clockInId")))
                mine.push_back(clockIn);
        }
        Page p = page(mine, "clockInId", c, 10);
        return Reply::ok({{"list", p.items}, {"lastId", p.lastId}});
    });
    router.get("/clockIn/detail", Access::signed_, [](Context& c) { return clockInDetail(c, false); });
    router.get("/clockIn/fasterList", Access::signed_, [](Context& c) { return clockInDetail(c, true); });
    router.get("/clockIn/top", Access::signed_, [](Context& c) {
        int64_t clockInId = c.intParam("clockInId");
        // Checked first so that an unknown clock-in answers as not found, not as an empty ranking.
        if (findById(kit::json::list(c.store.get("clockIn"), "clockIns"), "clockInId", clockInId).is_null())
            return notFound();
        // Type 1: the members the viewer follows.
        const bool followed = c.intParam("type") == 1;
        const auto members = c.store.view("members");
        kit::Json rows = kit::Json::array();
        for (const auto& row : standings(c.store, clockInId)) {
            const int64_t userId = kit::json::integer(row, "userId");
            // Filtering comes before paging, so a page is filled with followed members; "my" below
            // is not filtered.
            if (followed && !follows(*members, c.userId, userId))
                continue;
            rows.push_back(standingView(c.store, row));
        }
        // Paged by position, since sorting by an id would destroy the ranking.
        Page p = pageInOrder(rows, c, 20);
        return Reply::ok({{"list", p.items}, {"my", myStanding(c.store, clockInId, c.userId)}, {"lastId", p.lastId}});
    });
}

} // namespace sandbox::community
