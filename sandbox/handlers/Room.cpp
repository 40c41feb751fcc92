/*
 * Serves the live rooms: their detail, reminders, paid questions and gifts. Room data comes from
 * the "room" document and coin balances from "members". For each list, roomList prefers the room's
 * own over the shared one. Questions and gifts follow one order: check everything on a copy of the
 * document, take the coins with pay, then write to the room where there is something to record. A
 * refusal therefore comes before any coins are taken.
 */
#include <algorithm>

#include "kit/base/Date.h"
#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

// Used in two cases: a direct question while the queue has entries, and a queued question from a
// member who already waits in that room.
constexpr int kStatusSomeoneAsking = 1202;
constexpr int kStatusHostResting = 1203;
constexpr int kStatusQueueFull = 1216;
constexpr int kStatusBalanceTooLow = 1301;
// With nine entries a tenth is accepted; with ten the next one is refused.
constexpr size_t kQueueLimit = 10;

kit::Json roomDoc(Store& store)
{
    return store.get("room");
}

kit::Json roomView(const kit::Json& room, const kit::Json& doc, int64_t viewer)
{
    kit::Json view = room;
    // "attention" maps a member id, as text, to the room ids that member wants reminders for.
    kit::Json attention = kit::json::list(kit::json::dictionary(doc, "attention"), std::to_string(viewer));
    view["isAttention"] = containsId(attention, kit::json::integer(room, "roomId")) ? 1 : 0;
    return view;
}

// A room's own list (the document's "roomLists" by room id), else the list every room shares.
kit::Json roomList(const kit::Json& doc, int64_t roomId, const char* key, const char* shared)
{
    kit::Json own = kit::json::dictionary(kit::json::dictionary(doc, "roomLists"), std::to_string(roomId));
    // The key's presence decides, not its content: a room with an empty queue of its own does not
    // fall back to the shared one. The result is null when neither list exists, so callers check
    // its type where it matters.
    if (own.contains(key))
        return own[key];
    return doc.contains(shared) ? doc[shared] : kit::Json();
}

// The room's detail; the room's formatTime is the answer's time in whole seconds (the snapshot's
// age, which the room compares with the consultations it knows).
Reply roomDetail(Context& context)
{
    // All parts of the answer come from this one read, so they describe the same moment.
    kit::Json doc = roomDoc(context.store);
    kit::Json room = findById(kit::json::list(doc, "rooms"), "roomId", context.intParam("roomId"));
    if (room.is_null())
        return notFound();
    const int64_t roomId = kit::json::integer(room, "roomId");
    kit::Json view = roomView(room, doc, context.userId);
    // The cast drops the fraction before the number becomes text, so 1700.9 is sent as "1700".
    view["formatTime"] = std::to_string(static_cast<int64_t>(kit::date::now()));
    kit::Json question = roomList(doc, roomId, "question", "question");
    return Reply::ok({{"room", view},
                      {"gift", roomList(doc, roomId, "gift", "gifts")},
                      {"rewardGift", roomList(doc, roomId, "rewardGift", "rewardGift")},
                      {"question", question.is_object() ? question : kit::Json::object()},
                      {"solveQueue", roomList(doc, roomId, "solveQueue", "solveQueue")}});
}

// Takes `amount` coins from the member's balance; false when the balance is too low.
bool pay(Store& store, int64_t userId, int64_t amount)
{
    // This stays false when the member is not found, so that case also counts as unpaid.
    bool paid = false;
    changeById(store, "members", "members", "userId", userId, [&](kit::Json& m) {
        int64_t balance = kit::json::integer(m, "amount");
        // A negative amount would raise the balance, so it is refused. A balance equal to the
        // amount is enough: 50 coins pay 50 and leave 0. The check and the deduction are made in
        // the same change.
        if (amount < 0 || balance < amount)
            return;
        m["amount"] = balance - amount;
        paid = true;
    });
    return paid;
}

// Handles both kinds of question. A direct one offers its full amount and needs an empty queue; a
// queued one pays the price plus an extra and is stored until its turn.
Reply ask(Context& context, bool queued)
{
    kit::Json doc = roomDoc(context.store);
    kit::Json room = findById(kit::json::list(doc, "rooms"), "roomId", context.intParam("roomId"));
    if (room.is_null())
        return notFound();
    if (context.param("question").empty())
        return badRequest("问题不能为空");
    int64_t amount = context.intParam("amount");
    const int64_t price = kit::json::integer(roomList(doc, context.intParam("roomId"), "question", "question"), "amount");
    // The room's own queue where it keeps one (room.json "roomLists"), else the shared one.
    kit::Json queue = roomList(doc, context.intParam("roomId"), "solveQueue", "solveQueue");
    // The queue may be null when the document has none; the checks below need an array.
    if (!queue.is_array())
        queue = kit::Json::array();
    if (queued) {
        // A queued question costs the price plus the coin added on top ("amount").
        if (amount < 0)
            return badRequest("金额无效");
        const int64_t roomId = context.intParam("roomId");
        const kit::Json rooms = kit::json::dictionary(doc, "solveQueueRooms");
        // Entries in a shared queue can belong to different rooms, so the entry's noted room is
        // compared as well as its asker. An entry without a note counts as being in this room.
        const bool waiting = std::any_of(queue.begin(), queue.end(), [&](const kit::Json& entry) {
            const std::string id = std::to_string(kit::json::integer(entry, "solveQueueId"));
            return kit::json::integer(kit::json::dictionary(entry, "userInfo"), "userId") == context.userId &&
                   kit::json::integer(rooms, id, roomId) == roomId;
        });
        if (waiting)
            return Reply::fail(kStatusSomeoneAsking, "你的问题还在排队");
        if (kit::json::integer(room, "resting") != 0)
            return Reply::fail(kStatusHostResting, "主播正在休息");
        if (queue.size() >= kQueueLimit)
            return Reply::fail(kStatusQueueFull, "提问队列已满");
        // From here `amount` is the full cost in both branches: a price of 30 with 20 added gives
        // 50.
        amount += price;
    } else {
        if (amount < price)
            return badRequest("金额不能低于 " + std::to_string(price) + " Kiv币");
        if (!queue.empty())
            return Reply::fail(kStatusSomeoneAsking, "有人正在提问，请稍候");
    }
    // Payment comes after the refusals above, so none of them has coins to give back.
    if (!pay(context.store, context.userId, amount))
        return Reply::fail(kStatusBalanceTooLow, "余额不足，请充值");
    // The member is read after paying, so the answer reflects the record as it is then.
    kit::Json asker = member(context.store, context.userId);
    if (!queued) {
        // A direct question is only answered, not written to the room. Its id comes from the
        // member: 10003 gives 9903, and members whose ids share the last two digits get the same
        // one.
        return Reply::ok({{"solveId", 9900 + context.userId % 100},
                          {"question", context.param("question")},
                          {"userInfo", asker},
                          {"maxOnline", kit::json::integer(room, "online")},
                          {"conclude", ""},
                          {"chat", ""},
                          {"awardId", 0},
                          {"amount", amount},
                          {"formatTime", nowText()}});
    }
    kit::Json entry;
    // The new id and the target queue are worked out from the document being changed, not from the
    // copy read at the start.
    context.store.update("room", [&](kit::Json& d) {
        // Queue ids are unique across the rooms' queues.
        int64_t id = nextId(d["solveQueue"], "solveQueueId");
        kit::Json* own = nullptr;
        if (d.contains("roomLists") && d["roomLists"].is_object()) {
            for (auto& [roomKey, lists] : d["roomLists"].items()) {
                if (!lists.is_object() || !lists.contains("solveQueue"))
                    continue;
                // The highest candidate wins: if the shared queue suggests 5 and a room's queue 8,
                // the entry gets 8. The rooms' note is keyed by this id alone, so it must not
                // repeat between queues.
                id = std::max(id, nextId(lists["solveQueue"], "solveQueueId"));
                // `own` stays null unless this room keeps a queue, which is the same choice
                // roomList made for the checks.
                if (roomKey == std::to_string(context.intParam("roomId")))
                    own = &lists["solveQueue"];
            }
        }
        entry = {{"solveQueueId", id},
                 {"question", context.param("question")},
                 {"userInfo", asker},
                 {"amount", amount}};
        (own ? *own : d["solveQueue"]).push_back(entry);
        // The sandbox's own note of the entry's room (the answer carries none).
        d["solveQueueRooms"][std::to_string(kit::json::integer(entry, "solveQueueId"))] = context.intParam("roomId");
    });
    return Reply::ok(entry, "提问成功");
}

Reply reward(Context& context)
{
    kit::Json doc = roomDoc(context.store);
    const int64_t roomId = context.intParam("roomId");
    if (findById(kit::json::list(doc, "rooms"), "roomId", roomId).is_null())
        return notFound();
    // The room's own gifts where it lists them, else the shared ones; then the leaving reward's.
    kit::Json gift = findById(roomList(doc, roomId, "gift", "gifts"), "giftId", context.intParam("giftId"));
    // The leaving reward is searched only after the normal gifts, so a gift id found in both lists
    // takes its price from the first.
    if (gift.is_null())
        gift = findById(roomList(doc, roomId, "rewardGift", "rewardGift"), "giftId", context.intParam("giftId"));
    if (gift.is_null())
        return notFound();
    const int64_t amount = kit::json::integer(gift, "amount");
    // The sender pays before the host is credited, so a low balance leaves the host's total
    // unchanged.
    if (!pay(context.store, context.userId, amount))
        return Reply::fail(kStatusBalanceTooLow, "余额不足，请充值");
    // The host's coin total, which the room's detail shows.
    changeById(context.store, "room", "rooms", "roomId", roomId, [&](kit::Json& room) {
        // A room without a host object has no total to raise and is left as it is.
        if (room.contains("kol") && room["kol"].is_object())
            room["kol"]["amount"] = kit::json::integer(room["kol"], "amount") + amount;
    });
    return Reply::ok(member(context.store, context.userId), "赠送成功");
}

} // namespace

void registerRoomHandlers(Router& router)
{
    router.get("/room/detail", Access::signed_, roomDetail);
    router.get("/room/small", Access::signed_, roomDetail);
    // The two routes differ only in `on`, which the handler captures by value because it runs long
    // after this loop has ended.
    for (bool on : {true, false}) {
        router.post(on ? "/room/attention" : "/room/delAttention", Access::login, [on](Context& c) {
            int64_t roomId = c.intParam("roomId");
            if (findById(kit::json::list(roomDoc(c.store), "rooms"), "roomId", roomId).is_null())
                return notFound();
            c.store.update("room", [&](kit::Json& d) {
                // The first reminder ever set finds no map, so an empty object is created before
                // the member's list is changed.
                if (!d["attention"].is_object())
                    d["attention"] = kit::Json::object();
                toggleMember(d["attention"], std::to_string(c.userId).c_str(), roomId, on);
            });
            return Reply::ok("", on ? "开播时会提醒你" : "已取消提醒");
        });
    }
    // The two question routes share `ask`; the flag alone selects direct or queued.
    router.post("/room/solve", Access::login, [](Context& c) { return ask(c, false); });
    router.post("/room/solveQueue", Access::login, [](Context& c) { return ask(c, true); });
    router.post("/room/reward", Access::login, reward);
    router.get("/room/solveDetail", Access::signed_, [](Context& c) {
        kit::Json kols = kit::json::list(roomDoc(c.store), "kols");
        // With a default page size of 1, the cursor steps through the "kols" one at a time, and an
        // empty page past the end becomes "not found".
        Page p = page(kols, "kolId", c, 1);
        if (p.items.empty())
            return notFound();
        return Reply::ok(p.items[0]);
    });
    // Closing only confirms that the room exists. It changes neither the queue nor any balance.
    router.post("/room/closeSolve", Access::login, [](Context& c) {
        if (findById(kit::json::list(roomDoc(c.store), "rooms"), "roomId", c.intParam("roomId")).is_null())
            return notFound();
        return Reply::ok("", "已结束咨询");
    });
}

} // namespace sandbox::community
