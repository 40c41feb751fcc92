#include <string>

#include "sandbox/Im.h"
#include "sandbox/ImService.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"
#include "sandbox/handlers/Handlers.h"

// The rooms' queues of paid questions and their rankings of coin sent:
//   /room/rewardAppend      coin added to a queued question: charged, the entry raised, 1301 when short
//   /room/rewardTop         a room's ranking, type 0 overall (data/rewardTop.json "overall"), 1 the
//                           day's ("day"), best first, in pages of 20 by "lastId"
//   /sandbox/live/pool/append  (tests and tours, loopback only) the asker of a queued question tops
//                           it up as the app does and announces the new total in the room (11)
// Each room keeps its queue in room.json's "roomLists" by room id, the rooms without one share
// "solveQueue"; queue ids are unique across them.

namespace sandbox {

namespace {

using community::member;

constexpr int kPoolStatusBalanceTooLow = 1301;

bool isPoolLoopback(const std::string& host)
{
    return host == "localhost" || host == "::1" || host.starts_with("127.");
}

// Runs `change` on the queue entry of that id, in whichever room's queue holds it; false when
// none does. `roomId` gets the room whose own queue holds it (0: the shared queue).
bool changeQueueEntry(Store& store, int64_t queueId, const std::function<void(kit::Json&)>& change,
                      int64_t* roomId = nullptr)
{
    bool found = false;
    store.update("room", [&](kit::Json& doc) {
        auto visit = [&](kit::Json& queue, int64_t room) {
            if (found || !queue.is_array())
                return;
            for (auto& entry : queue)
                if (entry.is_object() && kit::json::integer(entry, "solveQueueId") == queueId) {
                    change(entry);
                    found = true;
                    if (roomId)
                        *roomId = room;
                    return;
                }
        };
        if (doc.contains("roomLists") && doc["roomLists"].is_object())
            for (auto& [id, lists] : doc["roomLists"].items())
                if (lists.is_object() && lists.contains("solveQueue"))
                    visit(lists["solveQueue"], std::stoll(id));
        if (doc.contains("solveQueue"))
            visit(doc["solveQueue"], 0);
    });
    return found;
}

// Takes `amount` coins from the member's balance; false when it is too low.
bool chargePool(Store& store, int64_t userId, int64_t amount)
{
    bool paid = false;
    community::changeById(store, "members", "members", "userId", userId, [&](kit::Json& m) {
        const int64_t balance = kit::json::integer(m, "amount");
        if (amount < 0 || balance < amount)
            return;
        m["amount"] = balance - amount;
        paid = true;
    });
    return paid;
}

bool queueEntryExists(Store& store, int64_t queueId)
{
    return changeQueueEntry(store, queueId, [](kit::Json&) {});
}

// Charges the member and raises the entry: the answer, and the entry as it stands after (null when
// refused) with the room whose own queue holds it (0: the shared queue).
struct TopUp {
    Reply reply;
    kit::Json entry;
    int64_t roomId = 0;
};
TopUp topUp(Store& store, int64_t userId, int64_t queueId, int64_t amount)
{
    if (amount <= 0)
        return {community::badRequest("金额不正确"), nullptr};
    if (!queueEntryExists(store, queueId))
        return {community::notFound(), nullptr};
    if (!chargePool(store, userId, amount))
        return {Reply::fail(kPoolStatusBalanceTooLow, "余额不足，请充值"), nullptr};
    TopUp done{Reply::ok(), nullptr};
    changeQueueEntry(
        store, queueId,
        [&](kit::Json& entry) {
            entry["amount"] = kit::json::integer(entry, "amount") + amount;
            done.entry = entry;
        },
        &done.roomId);
    done.reply = Reply::ok(done.entry, "追加成功");
    return done;
}

Reply rewardTop(Context& context)
{
    const kit::Json rooms = kit::json::list(context.store.get("room"), "rooms");
    if (community::findById(rooms, "roomId", context.intParam("roomId")).is_null())
        return community::notFound();
    const kit::Json doc = context.store.get("rewardTop");
    const kit::Json rows = kit::json::list(doc, context.intParam("type") == 1 ? "day" : "overall");
    kit::Json ranking = kit::Json::array();
    int64_t index = 1;
    for (const auto& row : rows) {
        // Other members' records: never their balance.
        kit::Json user = community::publicMember(context.store, kit::json::integer(row, "userId"));
        if (user.is_null())
            continue;
        ranking.push_back({{"index", index++}, {"amount", kit::json::integer(row, "amount")}, {"userInfo", user}});
    }
    community::Page p = community::pageInOrder(ranking, context, 20);
    return Reply::ok({{"list", p.items}, {"lastId", p.lastId}});
}

// The asker of a queued question tops it up from another device and says so in the room.
Reply scriptedTopUp(Context& context)
{
    if (!isPoolLoopback(context.server.options().host))
        return Reply::json({{"error", "only on loopback"}}, 403);
    const int64_t queueId = context.intParam("solveQueueId");
    int64_t asker = 0;
    changeQueueEntry(context.store, queueId, [&](kit::Json& entry) {
        asker = kit::json::integer(kit::json::dictionary(entry, "userInfo"), "userId");
    });
    if (asker == 0)
        return Reply::json({{"error", "no such queued question"}}, 404);
    TopUp done = topUp(context.store, asker, queueId, context.intParam("amount"));
    if (done.entry.is_null())
        return done.reply;
    const kit::Json entry = done.entry;
    int64_t roomId = done.roomId;
    if (roomId == 0)
        roomId = context.intParam("roomId");
    const kit::Json room =
        community::findById(kit::json::list(context.store.get("room"), "rooms"), "roomId", roomId);
    ImService* im = context.server.im();
    if (room.is_null() || !im)
        return Reply::json({{"ok", true}, {"said", false}, {"entry", entry}});
    kit::Json user = member(context.store, asker);
    kit::Json payload = {{"queueId", queueId},
                         {"totalXqllar", kit::json::integer(entry, "amount")},
                         {"userInfo",
                          {{"userId", asker},
                           {"userName", kit::json::text(user, "userName")},
                           {"icon", kit::json::text(user, "icon")}}}};
    const bool said = im->server().say(kit::json::text(room, "leancloudRoomId"), std::to_string(asker), payload.dump(),
                                       kit::Json{{"category", 11}});
    return Reply::json({{"ok", true}, {"said", said}, {"entry", entry}});
}

} // namespace

void registerLivePoolHandlers(Router& router)
{
    router.post("/room/rewardAppend", Access::login, [](Context& c) {
        return topUp(c.store, c.userId, c.intParam("solveQueueId"), c.intParam("amount")).reply;
    });
    router.get("/room/rewardTop", Access::signed_, rewardTop);
    router.post("/sandbox/live/pool/append", Access::open, scriptedTopUp);
}

} // namespace sandbox
