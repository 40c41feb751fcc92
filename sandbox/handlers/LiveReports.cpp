// The member's consulting reports, thanks to a report's host, host applications and the report's
// web page.
#include <string>

#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"
#include "sandbox/handlers/Handlers.h"

namespace sandbox {

namespace {

using community::badRequest;
using community::findById;
using community::notFound;

constexpr int kStatusBalanceTooLow = 1301;
constexpr int kStatusAppliedBefore = 1409;
constexpr int kReportPageLimit = 20;

// The member's thanks per report ("reportAwards": member -> solveId -> coin), on top of the
// sample's own amounts.
int64_t awardOf(const kit::Json& awards, int64_t member, int64_t solveId)
{
    return kit::json::integer(kit::json::dictionary(awards, std::to_string(member)), std::to_string(solveId));
}

// Whether `member` asked the question of `report`: a member sees and thanks only their own.
bool askedBy(const kit::Json& report, int64_t member)
{
    return member != 0 && kit::json::integer(report, "askerId") == member;
}

// The member's reports, newest first by report id, with the member's thanks added in. Each
// carries the sandbox's cursor key "reportId" (its solveId) until paged.
kit::Json reportsOf(Store& store, int64_t member)
{
    kit::Json doc = store.get("reports");
    kit::Json awards = store.get("reportAwards");
    kit::Json out = kit::Json::array();
    for (kit::Json report : kit::json::list(doc, "reports")) {
        if (!askedBy(report, member))
            continue;
        report.erase("askerId");
        kit::Json& solve = report["solve"];
        const int64_t solveId = kit::json::integer(solve, "solveId");
        solve["awardId"] = kit::json::integer(solve, "awardId") + awardOf(awards, member, solveId);
        solve.erase("pictures");
        // Another member's record: the host's public fields only, never their balance or number.
        community::hidePrivateFields(report["userInfo"]);
        report["reportId"] = solveId;
        out.push_back(std::move(report));
    }
    return out;
}

Reply solveList(Context& context)
{
    community::Page p = community::page(reportsOf(context.store, context.userId), "reportId", context, kReportPageLimit);
    for (auto& item : p.items)
        item.erase("reportId");
    kit::Json gifts = kit::json::list(context.store.get("reports"), "rewardGift");
    return Reply::ok({{"lists", p.items}, {"lastId", p.lastId}, {"rewardGift", gifts}});
}

// Thanks to a report's host (roomId 0): the gift's price is charged and added to the report.
Reply reportReward(Context& context)
{
    kit::Json doc = context.store.get("reports");
    kit::Json gift = findById(kit::json::list(doc, "rewardGift"), "giftId", context.intParam("giftId"));
    const int64_t solveId = context.intParam("solveId");
    bool known = false;
    for (const auto& report : kit::json::list(doc, "reports"))
        known = known || (askedBy(report, context.userId) &&
                          kit::json::integer(kit::json::dictionary(report, "solve"), "solveId") == solveId);
    if (gift.is_null() || !known)
        return notFound();
    const int64_t price = kit::json::integer(gift, "amount");
    bool paid = false;
    community::changeById(context.store, "members", "members", "userId", context.userId, [&](kit::Json& m) {
        const int64_t balance = kit::json::integer(m, "amount");
        if (price < 0 || balance < price)
            return;
        m["amount"] = balance - price;
        paid = true;
    });
    if (!paid)
        return Reply::fail(kStatusBalanceTooLow, "余额不足，请充值");
    context.store.update("reportAwards", [&](kit::Json& awards) {
        if (!awards.is_object())
            awards = kit::Json::object();
        kit::Json& own = awards[std::to_string(context.userId)];
        if (!own.is_object())
            own = kit::Json::object();
        own[std::to_string(solveId)] = awardOf(awards, context.userId, solveId) + price;
    });
    return Reply::ok(community::member(context.store, context.userId), "感谢已送达");
}

Reply apply(Context& context)
{
    for (const char* key : {"experience", "specialty", "mobile", "nickName"}) {
        if (context.param(key).empty())
            return badRequest("请填写完整的申请信息");
    }
    bool before = false;
    context.store.update("kolApplications", [&](kit::Json& members) {
        if (!members.is_array())
            members = kit::Json::array();
        before = community::containsId(members, context.userId);
        if (!before)
            members.push_back(context.userId);
    });
    if (before)
        return Reply::fail(kStatusAppliedBefore, "你已提交过申请，请耐心等待审核");
    return Reply::ok("", "申请已提交");
}

std::string escapeHtml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

const char* const kReportPageStyle = R"PAGE(<style>
body{margin:0;font:15px/1.6 sans-serif;color:#15151a;background:#f5f5f9}
.card{background:#fff;margin:0 0 10px;padding:15px}
.host{display:flex;align-items:center}
.host img{width:44px;height:44px;border-radius:22px;margin-right:10px}
.muted{color:#aaaabb;font-size:12px}
h1{font-size:17px;margin:0 0 6px}
.pics{margin-top:8px}
.pics img{width:31%;height:96px;object-fit:cover;vertical-align:top;margin:0 1% 6px 0;border-radius:3px}
a{color:#01c2c3;text-decoration:none}
</style>)PAGE";

// The report's page: the host (avatar: their member page), the question, the conclusion with its
// pictures (each shown full screen) and a link out. Template 1 talks to the app through the
// bridge; template 0 (the shared page) is the same page without it.
Reply reportPage(Context& context)
{
    kit::Json doc = context.store.get("reports");
    const int64_t solveId = context.intParam("solveId");
    kit::Json report;
    for (const auto& r : kit::json::list(doc, "reports"))
        if (kit::json::integer(kit::json::dictionary(r, "solve"), "solveId") == solveId)
            report = r;
    if (report.is_null())
        return Reply::bytes("<!DOCTYPE html><html><body>报告不存在</body></html>", "text/html; charset=utf-8", 404);
    const bool bridged = context.param("template") == "1";
    const kit::Json solve = kit::json::dictionary(report, "solve");
    const kit::Json host = kit::json::dictionary(report, "userInfo");
    std::string html = "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"><title>咨询报告</title>";
    html += kReportPageStyle;
    html += "</head><body><div class=\"card host\"><img id=\"avatar\" alt=\"主播头像\" src=\"" +
            escapeHtml(kit::json::text(host, "icon")) + "\"><div><div>" +
            escapeHtml(kit::json::text(host, "userName")) + "</div><div class=\"muted\">" +
            escapeHtml(kit::json::text(solve, "formatTime")) + " · 围观 " +
            std::to_string(kit::json::integer(solve, "maxOnline")) + " 人</div></div></div>";
    html += "<div class=\"card\"><h1>问：" + escapeHtml(kit::json::text(solve, "question")) + "</h1><div>答：" +
            escapeHtml(kit::json::text(solve, "conclude")) + "</div><div class=\"pics\" id=\"pics\">";
    for (const auto& url : kit::json::list(solve, "pictures"))
        if (url.is_string())
            html += "<img class=\"pic\" alt=\"报告图片\" src=\"" + escapeHtml(url.get<std::string>()) + "\">";
    html += "</div></div><div class=\"card\"><a id=\"more\" href=\"https://www.kiv-app.com/consult/about\">"
            "了解更多球鞋咨询服务</a></div>";
    if (bridged) {
        html += "<script>";
        html += templatePageBridge();
        html += "document.getElementById('avatar').onclick = function(){ Vantle.call('gotoUserInfo', {userId: " +
                std::to_string(kit::json::integer(host, "userId")) + "}); };"
                "Array.prototype.forEach.call(document.querySelectorAll('.pic'), function(img){"
                " img.onclick = function(){ Vantle.call('showContentImages', {url: img.src}); }; });"
                "</script>";
    }
    html += "</body></html>";
    return Reply::bytes(html, "text/html; charset=utf-8");
}

} // namespace

void registerLiveReportHandlers(Router& router)
{
    router.get("/room/solveList", Access::login, solveList);
    router.post("/room/apply", Access::login, apply);
    router.get("/room/solveShare", Access::open, reportPage);
    // Thanks to a report come with roomId 0; a room's own gifts stay with the room group.
    const Router::Route* room = router.find("POST", "/room/reward");
    Handler roomReward = room ? room->handler : Handler();
    router.replace("POST", "/room/reward", Access::login, [roomReward](Context& context) {
        if (context.intParam("roomId") == 0 && context.has("solveId"))
            return reportReward(context);
        return roomReward ? roomReward(context) : notFound();
    });
}

} // namespace sandbox
