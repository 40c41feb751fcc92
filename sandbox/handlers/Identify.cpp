/*
 * Serves the identify endpoints, where a member submits pictures of an item, experts answer with a
 * verdict and other members comment. The store's "identify" document holds the requests with their
 * replies nested inside, and beside them the expert ids, the ask counts per member, the report
 * rows and the restraint rules. The handlers check the parameters and the caller first and write
 * afterwards. A verdict reply also changes the "question" state of its request, which the center's
 * filter and the detail answer read later. Asks are counted when a request is added, and restraint
 * turns that count into what is left for the day.
 */
#include <algorithm>
#include <ctime>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"
#include "sandbox/handlers/ReplyThread.h"

namespace sandbox::community {

namespace {

kit::Json requests(Store& store)
{
    return kit::json::list(store.get("identify"), "requests");
}

// Names the document, the list in it and the id keys of a request and of a reply. The reply,
// delReply and light endpoints share it, so these strings must match the keys written in
// addRequest and reply.
const ReplyThread kIdentifyReplies{"identify", "requests", "identifyId", "identifyReplyId"};

bool isExpert(Store& store, int64_t userId)
{
    return containsId(kit::json::list(store.get("identify"), "experts"), userId);
}

kit::Json requestView(const kit::Json& request)
{
    // The count is taken from the request's own replies and set after clean, so it overrides the
    // stored replyCount, which addRequest writes as 0.
    kit::Json view = clean(request);
    view["replyCount"] = kit::json::list(request, "replies").size();
    return view;
}

kit::Json identifyReplyView(const kit::Json& reply, int64_t viewer)
{
    return replyView(reply, viewer, "zan");
}

// The day's number as the sandbox counts asks: days since 1970 (UTC).
int64_t identifyDay()
{
    // Integer division drops the time of day: 172799 seconds give day 1 and 172800 give day 2. The
    // day therefore turns at midnight UTC, which is 08:00 in China.
    return static_cast<int64_t>(std::time(nullptr) / 86400);
}

int64_t asksToday(Store& store, int64_t userId)
{
    kit::Json asks = kit::json::dictionary(store.get("identify"), "asks");
    kit::Json mine = kit::json::dictionary(asks, std::to_string(userId));
    // A count belongs to the day stored beside it, so an old entry expires without any reset: a
    // count of 3 saved on day 20000 reads as 0 on day 20001.
    return kit::json::integer(mine, "day") == identifyDay() ? kit::json::integer(mine, "count") : 0;
}

void countAsk(Store& store, int64_t userId)
{
    // asksToday already yields 0 for an entry of an earlier day, so the first ask of a new day
    // stores 1. Day and count are replaced together; writing the count alone would leave it tied
    // to the old day.
    int64_t count = asksToday(store, userId) + 1;
    store.update("identify", [&](kit::Json& d) {
        d["asks"][std::to_string(userId)] = {{"day", identifyDay()}, {"count", count}};
    });
}

Reply center(Context& context)
{
    int64_t filter = context.intParam("question");
    kit::Json rows = kit::Json::array();
    for (const auto& r : requests(context.store)) {
        // The filter is the verdict state plus one; 0 lists every request.
        if (filter == 0 || kit::json::integer(r, "question") == filter - 1)
            rows.push_back(requestView(r));
    }
    // Paging follows the filter, so a page is cut from matching requests only. With question=3 the
    // rows are those whose state is 2. The expert list is sent whole beside it.
    Page p = page(rows, "identifyId", context, 10);
    kit::Json experts = membersFromIds(context.store, kit::json::list(context.store.get("identify"), "experts"));
    return Reply::ok({{"recommend", std::move(experts)},
                      {"list", p.items},
                      {"lastId", p.lastId},
                      {"isExpert", isExpert(context.store, context.userId) ? 1 : 0}});
}

Reply identifyDetail(Context& context)
{
    // The view must stay alive as long as doc is used, because doc only refers to the document
    // behind it.
    const auto docView = context.store.view("identify");
    const kit::Json& doc = *docView;
    kit::Json request = findById(kit::json::list(doc, "requests"), "identifyId", context.intParam("identifyId"));
    if (request.is_null())
        return notFound();
    kit::Json rows = kit::Json::array();
    kit::Json analysis = kit::Json::object();
    for (const auto& reply : kit::json::list(request, "replies")) {
        rows.push_back(identifyReplyView(reply, context.userId));
        // The first reply in stored order that carries a verdict becomes the analysis; later ones
        // are passed over since analysis is no longer empty. The search runs over all the replies
        // before paging, so the verdict is found even when its reply falls on another page.
        // Without a verdict, analysis stays an empty object.
        if (analysis.empty() && kit::json::integer(reply, "question") > 0)
            analysis = rows.back();
    }
    Page p = page(rows, "identifyReplyId", context, 20);
    bool mine = authorOf(request) == context.userId;
    return Reply::ok({{"detail", requestView(request)},
                      {"reply", p.items},
                      {"lastId", p.lastId},
                      {"analysis", analysis},
                      {"isExpert", isExpert(context.store, context.userId) ? 1 : 0},
                      {"isAddImg", mine ? 1 : 0},
                      {"isIosAddImg", mine ? 1 : 0},
                      {"isAndroidAddImg", mine ? 1 : 0},
                      {"questionList", kit::json::list(doc, "questionList")},
                      {"resetTime", mine && kit::json::integer(request, "question") == 0 ? 1 : 0}});
}

// Adds a request, or with edit set changes one that the caller owns. All refusals come before the
// first write, so a rejected call neither uses up an ask nor touches the document.
Reply addRequest(Context& context, bool edit)
{
    std::string images = context.param("images");
    if (images.empty())
        return badRequest("请上传鉴定图片");
    int64_t status = context.intParam("status");
    if (status != 0 && status != 1)
        return badRequest("物品类型不正确");
    kit::Json existing;
    int64_t identifyId = 0;
    if (edit) {
        identifyId = context.intParam("identifyId");
        existing = findById(requests(context.store), "identifyId", identifyId);
        if (existing.is_null())
            return notFound();
        if (authorOf(existing) != context.userId)
            return notOwner();
    } else {
        identifyId = nextId(requests(context.store), "identifyId");
    }
    // An edit starts from the stored request, so its verdict state, replies, goods and creation
    // time survive; only the fields assigned below are taken from the call.
    kit::Json request = edit ? existing
                             : kit::Json{{"identifyId", identifyId},
                                         {"userInfo", member(context.store, context.userId)},
                                         {"formatTime", nowText()},
                                         {"question", 0},
                                         {"readCount", 0},
                                         {"replyCount", 0},
                                         {"isShare", 0},
                                         {"remindWord", ""},
                                         {"goods", goodsFromText(context.store, context.param("goods"))},
                                         {"replies", kit::Json::array()}};
    request["content"] = context.param("content");
    // The number passed for the pictures derives from the request id: request 7 passes 71 and
    // request 8 passes 81. An edit passes the same number again.
    request["images"] = picturesFromText(images, identifyId * 10 + 1, 0);
    request["title"] = context.param("title");
    request["status"] = status;
    request["atUserIds"] = membersFromIds(context.store, context.params.value("atUserIds", kit::Json::array()));
    // Only a new request counts as an ask; adding pictures or text to an existing one leaves the
    // day's remainder in restraint unchanged.
    if (!edit)
        countAsk(context.store, context.userId);
    context.store.update("identify", [&](kit::Json& d) {
        if (!edit) {
            d["requests"].push_back(request);
            return;
        }
        // An edited request is replaced in place and keeps its position in the list, while a new
        // one goes to the end.
        for (auto& r : d["requests"]) {
            if (kit::json::integer(r, "identifyId") == identifyId)
                r = request;
        }
    });
    return Reply::ok(requestView(request), edit ? "已补充" : "已提交鉴定");
}

Reply reply(Context& context)
{
    int64_t identifyId = context.intParam("identifyId");
    kit::Json request = findById(requests(context.store), "identifyId", identifyId);
    if (request.is_null())
        return notFound();
    // Verdict 0 is a plain comment and needs text. Values 1 to 4 are verdicts, which only an
    // expert may give and which may come without text.
    int64_t verdict = context.intParam("question");
    if (verdict < 0 || verdict > 4)
        return badRequest("鉴定结果不正确");
    if (verdict > 0 && !isExpert(context.store, context.userId))
        return Reply::fail(kStatusNotOwner, "只有鉴定师可以给出鉴定结果");
    if (verdict == 0 && context.param("content").empty())
        return badRequest("回复内容不能为空");
    kit::Json report = kit::Json::array();
    {
        // The view goes before the reply is appended, so that the change needs no copy of the document.
        const auto docView = context.store.view("identify");
        const kit::Json& doc = *docView;
        // The call sends ids, but the reply stores the full report rows. Ids are read from
        // strings, and one that matches no row is left out.
        for (const auto& id : context.params.value("report", kit::Json::array())) {
            kit::Json item = findById(kit::json::list(doc, "report"), "reportId",
                                      kit::longLongValue(id.is_string() ? id.get<std::string>() : ""));
            if (!item.is_null())
                report.push_back(item);
        }
    }
    // The reply id is needed before the entry is built, because the number for its pictures
    // derives from it: reply 70 passes 700.
    int64_t replyId = kIdentifyReplies.newReplyId(request, identifyId, 10);
    kit::Json entry = {
        {"identifyId", identifyId},
        {"identifyReplyId", replyId},
        {"userInfo", member(context.store, context.userId)},
        {"formatTime", nowText()},
        {"content", context.param("content")},
        {"zan", 0},
        {"images", picturesFromText(context.param("images"), replyId * 10, 0)},
        {"atUserIds", membersFromIds(context.store, context.params.value("atUserIds", kit::Json::array()))},
        {"question", verdict},
        {"report", std::move(report)},
        {"isDel", 0},
        {"lightUsers", kit::Json::array()}};
    // The verdict is set on the request in the callback of the append that stores the reply. A
    // later verdict overwrites an earlier one, and a plain comment leaves the state as it is.
    kIdentifyReplies.append(context.store, identifyId, entry, [&](kit::Json& r) {
        if (verdict > 0)
            r["question"] = verdict;
    });
    return Reply::ok(identifyReplyView(entry, context.userId), verdict > 0 ? "鉴定完成" : "回复成功");
}

// Shared frame of the small actions on one request: find it, check the owner if ownOnly is set,
// apply the change and answer with the done text. Without a change the call only checks and
// answers, and nothing is stored.
Reply onRequest(Context& context, bool ownOnly, const char* done, const std::function<void(kit::Json&)>& change = {})
{
    int64_t identifyId = context.intParam("identifyId");
    kit::Json request = findById(requests(context.store), "identifyId", identifyId);
    if (request.is_null())
        return notFound();
    if (ownOnly && authorOf(request) != context.userId)
        return notOwner();
    if (change)
        changeById(context.store, "identify", "requests", "identifyId", identifyId, change);
    return Reply::ok("", done);
}

// The ask conditions of the signed-in member: a member without a mobile number is refused with the
// binding row (type 1); one who used the day's asks is refused with the waiting message.
Reply restraint(Context& context)
{
    kit::Json rules = kit::json::dictionary(context.store.get("identify"), "restraint");
    bool bound = !kit::json::text(ownRecord(context.store, context.userId), "mobile").empty();
    // The remainder never goes below zero: with perDay 3 and 5 asks counted it is 0, not -2.
    int64_t left = std::max<int64_t>(0, kit::json::integer(rules, "perDay") - asksToday(context.store, context.userId));
    kit::Json list = kit::Json::array();
    list.push_back(kit::json::dictionary(rules, bound ? "mobileBound" : "mobileUnbound"));
    kit::Json asks = kit::json::dictionary(rules, left > 0 ? "allowed" : "usedUp");
    std::string msg = kit::json::text(asks, "msg");
    // The placeholder, two characters long, gives way to the remainder. A message without it stays
    // as written.
    if (auto at = msg.find("%i"); at != std::string::npos)
        msg.replace(at, 2, std::to_string(left));
    asks["msg"] = msg;
    list.push_back(asks);
    bool allowed = bound && left > 0;
    // Asking needs both a bound mobile number and an ask left. The waiting time is filled only for
    // a bound member with none left, since for an unbound one waiting would not help.
    return Reply::ok({{"list", std::move(list)},
                      {"count", left},
                      {"isAllow", allowed ? 1 : 0},
                      {"remainingTime", bound && left == 0 ? kit::json::text(rules, "remainingTime") : ""}});
}

} // namespace

void registerIdentifyHandlers(Router& router)
{
    router.get("/identify/center", Access::signed_, center);
    // A request lands in one list only: the caller's own go to mine even if the caller also
    // replied to them, and others' go to attended once, however many replies the caller wrote
    // there. Only the own requests are paged; lastId refers to them.
    router.get("/identify/my", Access::login, [](Context& c) {
        kit::Json mine = kit::Json::array(), attended = kit::Json::array();
        for (const auto& r : requests(c.store)) {
            if (authorOf(r) == c.userId)
                mine.push_back(requestView(r));
            else {
                auto replies = kit::json::list(r, "replies");
                if (std::any_of(replies.begin(), replies.end(),
                                [&](const kit::Json& x) { return authorOf(x) == c.userId; }))
                    attended.push_back(requestView(r));
            }
        }
        Page p = page(mine, "identifyId", c, 10);
        return Reply::ok({{"identify", p.items}, {"attend", std::move(attended)}, {"lastId", p.lastId}});
    });
    router.get("/identify/detail", Access::signed_, identifyDetail);
    router.post("/identify/add", Access::login, [](Context& c) { return addRequest(c, false); });
    router.post("/identify/edit", Access::login, [](Context& c) { return addRequest(c, true); });
    router.post("/identify/reply", Access::login, reply);
    router.post("/identify/delReply", Access::login, [](Context& c) { return kIdentifyReplies.remove(c); });
    router.post("/identify/light", Access::login, [](Context& c) { return kIdentifyReplies.light(c, "点亮成功"); });
    router.get("/identify/getReport", Access::login, [](Context& c) {
        int64_t identifyId = c.intParam("identifyId");
        kit::Json request = findById(requests(c.store), "identifyId", identifyId);
        if (request.is_null())
            return notFound();
        const auto docView = c.store.view("identify");
        const kit::Json& doc = *docView;
        return Reply::ok({{"report", kit::json::list(doc, "report")},
                          {"invalid", kit::json::list(doc, "invalid")},
                          {"images", kit::json::list(request, "images")},
                          {"identifyId", identifyId}});
    });
    router.post("/identify/guide", Access::login, [](Context& c) {
        int64_t share = c.intParam("isShare");
        return onRequest(c, true, "分享成功", [share](kit::Json& r) { r["isShare"] = share; });
    });
    router.post("/identify/resetTime", Access::login, [](Context& c) {
        // The reminder is spent once used: the request leaves the reminder row.
        return onRequest(c, true, "已提醒鉴定师", [](kit::Json& r) { r["remindWord"] = ""; });
    });
    router.get("/identify/restraint", Access::login, restraint);
    // The reason must be given, but with no change passed to onRequest it is not stored.
    router.post("/identify/resultsQuestioned", Access::login, [](Context& c) {
        if (c.param("question").empty())
            return badRequest("请选择质疑理由");
        return onRequest(c, true, "已提交质疑");
    });
    // An expert acts on other members' requests, so the ownership check is off and the expert
    // check takes its place. The request itself is not changed.
    router.post("/identify/unlock", Access::login, [](Context& c) {
        if (!isExpert(c.store, c.userId))
            return Reply::fail(kStatusNotOwner, "只有鉴定师可以操作");
        return onRequest(c, false, "已释放");
    });
}

} // namespace sandbox::community
