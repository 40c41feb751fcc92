/*
 * Serves the release calendar: releases by month, a member's reminders, one release with its
 * replies, and the switch that sets or clears a reminder. Releases and reminders share the
 * document "sell", where "sells" is the list of releases and "reminds" maps a user id to the
 * release ids that member follows. Adding, deleting, lighting and reading replies all go through
 * the one kSellReplies object. The routes that read releases here call ensureSellCalendar before
 * they touch the list.
 */
#include <algorithm>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"
#include "sandbox/handlers/ReplyThread.h"

namespace sandbox::community {

namespace {

kit::Json sells(Store& store)
{
    // Every path of the group reads the releases through here.
    return kit::json::list(store.get("sell"), "sells");
}

kit::Json reminders(Store& store, int64_t userId)
{
    // The keys of "reminds" are user ids written as text, because JSON object keys are strings.
    // The status route writes with the same form of key, so the two must change together.
    return kit::json::list(kit::json::dictionary(store.get("sell"), "reminds"), std::to_string(userId));
}

kit::Json sellView(const kit::Json& sell)
{
    kit::Json view = clean(sell);
    // Counted on the stored release rather than on the cleaned copy, so the number does not depend
    // on what clean leaves in.
    view["replyCount"] = kit::json::list(sell, "replies").size();
    return view;
}

// "yyyy-MM-dd HH:mm" read as the month "yyyyMM".
std::string monthOf(const std::string& sellTime)
{
    // Seven characters are the least that hold "yyyy-MM". A shorter text gives an empty month, and
    // the guard also keeps substr(5, 2) from throwing on a text under five characters.
    if (sellTime.size() < 7)
        return {};
    // Skips the dash at position 4: "2024-03-15 10:00" gives "2024" and "03", so "202403".
    return sellTime.substr(0, 4) + sellTime.substr(5, 2);
}

const ReplyThread kSellReplies{"sell", "sells", "sellId", "sellReplyId"};

Reply addSellReply(Context& context)
{
    // kSellReplies calls the first function to build the new reply from a draft that carries its
    // ids, and is given the second to shape a reply for one viewer.
    return kSellReplies.add(
        context, ReplyThread::Needs::textOrPictures, 10,
        [&](const ReplyThread::Draft& draft) {
            // The pictures are parsed once and stored in two forms: "images" holds what
            // pictureUrls takes from them, "imagesHaveTags" the full records.
            kit::Json pictures = picturesFromText(context.param("images"), draft.itemId * 100, 0);
            return kit::Json{
                {"sellReplyId", draft.replyId},
                {"sellId", draft.itemId},
                {"content", context.param("content")},
                {"userInfo", member(context.store, context.userId)},
                {"light", 0},
                {"images", pictureUrls(pictures)},
                {"imagesHaveTags", pictures},
                {"formatTime", nowText()},
                {"atUserIds", membersFromIds(context.store, context.params.value("atUserIds", kit::Json::array()))},
                {"isDel", 0},
                {"lightUsers", kit::Json::array()}};
        },
        [](const kit::Json& reply, int64_t viewer) { return replyView(reply, viewer); });
}

} // namespace

void registerSellHandlers(Router& router)
{
    router.get("/sell/list", Access::signed_, [](Context& c) {
        ensureSellCalendar(c.store, c.server);
        std::string month = c.param("sellTime");
        kit::Json rows = kit::Json::array();
        for (const auto& s : sells(c.store)) {
            // Without a sellTime every release is listed. With one, the match is exact, so a
            // release whose time is too short for a month appears only in the unfiltered list.
            if (month.empty() || monthOf(kit::json::text(s, "sellTime")) == month)
                rows.push_back(sellView(s));
        }
        Page p = page(rows, "sellId", c, 20);
        return Reply::ok({{"list", p.items}, {"oldList", kit::Json::array()}, {"lastId", p.lastId}});
    });
    // "oldList" holds the releases to come (the first section), "list" pages the released ones.
    router.get("/sell/remind", Access::login, [](Context& c) {
        ensureSellCalendar(c.store, c.server);
        kit::Json mine = reminders(c.store, c.userId);
        kit::Json upcoming = kit::Json::array(), past = kit::Json::array();
        // Compared below as text with the first ten characters of sellTime, which orders correctly
        // because year, month and day stand in that order. With today "2024-05-10", a release at
        // "2024-05-10 09:00" still counts as upcoming and one on "2024-05-09" as past.
        const std::string today = sandboxToday(c.server);
        for (const auto& s : sells(c.store)) {
            if (!containsId(mine, kit::json::integer(s, "sellId")))
                continue;
            (kit::json::text(s, "sellTime").substr(0, 10) < today ? past : upcoming).push_back(sellView(s));
        }
        // Only the past releases are paged; the upcoming ones go out whole with each page.
        Page p = page(past, "sellId", c, 20);
        return Reply::ok({{"list", p.items}, {"oldList", std::move(upcoming)}, {"lastId", p.lastId}});
    });
    router.get("/sell/detail", Access::signed_, [](Context& c) {
        ensureSellCalendar(c.store, c.server);
        kit::Json sell = kSellReplies.item(c.store, c.intParam("sellId"));
        if (sell.is_null())
            return notFound();
        Page p = kSellReplies.replies(c, sell).page;
        bool reminded = containsId(reminders(c.store, c.userId), kit::json::integer(sell, "sellId"));
        return Reply::ok({{"sell", sellView(sell)},
                          {"list", p.items},
                          {"isRemind", reminded ? 1 : 0},
                          {"hint", "发售前一小时提醒你"},
                          {"lastId", p.lastId}});
    });
    router.post("/sell/status", Access::login, [](Context& c) {
        ensureSellCalendar(c.store, c.server);
        int64_t sellId = c.intParam("sellId");
        // Checked before anything is written, so an unknown id leaves neither a reminder nor a
        // changed count behind.
        if (findById(sells(c.store), "sellId", sellId).is_null())
            return notFound();
        // Only 1 sets the reminder; any other number clears it.
        bool on = c.intParam("status") == 1;
        c.store.update("sell", [&](kit::Json& d) {
            // Without an object here the first reminder would have nowhere to go, since
            // toggleMember works on the user's key inside it.
            if (!d["reminds"].is_object())
                d["reminds"] = kit::Json::object();
            toggleMember(d["reminds"], std::to_string(c.userId).c_str(), sellId, on);
        });
        changeById(c.store, "sell", "sells", "sellId", sellId,
                   [&](kit::Json& s) { s["remind"] = kit::json::integer(s, "remind") + (on ? 1 : -1); });
        return Reply::ok("", on ? "已设置提醒" : "已取消提醒");
    });
    router.get("/sell/reply", Access::signed_, [](Context& c) {
        ensureSellCalendar(c.store, c.server);
        kit::Json sell = kSellReplies.item(c.store, c.intParam("sellId"));
        if (sell.is_null())
            return notFound();
        // Reads the same thread as the detail route, so a client can fetch further replies without
        // the release itself.
        Page p = kSellReplies.replies(c, sell).page;
        return Reply::ok({{"list", p.items}, {"lastId", p.lastId}});
    });
    router.post("/sell/addReply", Access::login, addSellReply);
    router.post("/sell/delReply", Access::login, [](Context& c) { return kSellReplies.remove(c); });
    router.post("/sell/light", Access::login, [](Context& c) { return kSellReplies.light(c, "点亮成功"); });
}

} // namespace sandbox::community
