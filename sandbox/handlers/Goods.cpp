/*
 * Serves goods items, the members' lists of them, their reviews and review replies, and the web
 * pages that show an item. Reads take the "goods" document through goodsDoc, pick and shape rows
 * for the viewer, and cut them into pages; the detail answer also gathers rows from the trend,
 * forum, news and identify documents. Writes check their input first and then change a document
 * inside Store::update, whose lock is the reason for reading everything else beforehand. Review
 * replies go through the shared ReplyThread, set up here by kScoreReplies. The registration
 * function at the end ties the paths to the handlers and sets the access each one needs.
 */
#include <algorithm>
#include <string_view>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"
#include "sandbox/handlers/Handlers.h"
#include "sandbox/handlers/ReplyThread.h"

namespace sandbox::community {

namespace {

// Returned by value, so what a handler does to the result stays with that handler; a lasting
// change has to go through Store::update.
kit::Json goodsDoc(Store& store)
{
    return store.get("goods");
}

// Every goods item: the detailed ones, then the catalogue the searches list.
kit::Json allGoods(Store& store)
{
    // Both lists are taken from one read, so they show the same state of the document.
    kit::Json doc = goodsDoc(store);
    kit::Json all = kit::json::list(doc, "goods");
    for (const auto& g : kit::json::list(doc, "catalogueGoods"))
        all.push_back(g);
    return all;
}

// Gives null when no item has the id; callers test for that before they go on. Catalogue items are
// found too, not just the detailed ones.
kit::Json findGoods(Store& store, int64_t goodsId)
{
    return findById(allGoods(store), "goodsId", goodsId);
}

// Turns a stored review into what one viewer sees, so the result differs by viewer and must not be
// written back.
kit::Json scoreView(const kit::Json& score, int64_t viewer)
{
    kit::Json view = clean(score);
    // Counted from the stored replies on each call, so the replyNum of 0 that addScore writes
    // needs no upkeep.
    view["replyNum"] = kit::json::list(score, "replies").size();
    // isDel tells the viewer that the review is their own and can be deleted. The test for 0 keeps
    // a caller without a member id from matching a review whose author reads as 0.
    view["isDel"] = viewer != 0 && authorOf(score) == viewer ? 1 : 0;
    return view;
}

// Returns the stored records in stored order, which has new reviews first. They still need
// scoreView before they go to a client.
kit::Json scoresOf(Store& store, int64_t goodsId)
{
    kit::Json out = kit::Json::array();
    for (const auto& score : kit::json::list(goodsDoc(store), "scores")) {
        if (kit::json::integer(score, "goodsId") == goodsId)
            out.push_back(score);
    }
    return out;
}

// Items that link a goods item, by kind: trends, posts, news and identify requests.
kit::Json linking(const kit::Json& items, int64_t goodsId)
{
    kit::Json out = kit::Json::array();
    for (const auto& item : items) {
        auto goods = kit::json::list(item, "goods");
        // any_of stops at the first match, so an item that names the same goods twice is still
        // listed once.
        if (std::any_of(goods.begin(), goods.end(),
                        [&](const kit::Json& g) { return kit::json::integer(g, "goodsId") == goodsId; }))
            out.push_back(item);
    }
    return out;
}

// Collects the five kinds of related rows first, then lets "type" decide which of them is paged
// into the answer. The order of the collected rows matters for the mixed feed, which takes them by
// position.
Reply detailInfo(Context& context)
{
    int64_t goodsId = context.intParam("goodsId");
    kit::Json goods = findGoods(context.store, goodsId);
    if (goods.is_null())
        return notFound();
    int64_t viewer = context.userId;
    kit::Json trends = kit::Json::array(), posts = kit::Json::array(), news = kit::Json::array();
    kit::Json identify = kit::Json::array(), scores = kit::Json::array();
    for (const auto& t : linking(communityPartOf(*context.store.view("trend"), "trends", true), goodsId))
        trends.push_back(trendView(context.store, t, viewer));
    for (const auto& p : linking(communityPartOf(*context.store.view("forum"), "posts", true), goodsId))
        posts.push_back(postView(context.store, p, viewer));
    for (const auto& n : linking(communityPartOf(*context.store.view("news"), "news", true), goodsId))
        news.push_back(clean(n));
    for (const auto& i : linking(communityPartOf(*context.store.view("identify"), "requests", true), goodsId))
        identify.push_back(clean(i));
    // Items linked only to this goods item (kept in the goods document, out of every feed).
    const kit::Json linked = kit::json::dictionary(kit::json::dictionary(goodsDoc(context.store), "linked"),
                                                   std::to_string(goodsId));
    // Added behind the rows from the community documents, so in the mixed feed they take their
    // turn after those of the same kind.
    for (const auto& t : kit::json::list(linked, "trends"))
        trends.push_back(trendView(context.store, t, viewer));
    for (const auto& n : kit::json::list(linked, "news"))
        news.push_back(clean(n));
    for (const auto& i : kit::json::list(linked, "requests"))
        identify.push_back(clean(i));
    for (const auto& s : scoresOf(context.store, goodsId))
        scores.push_back(scoreView(s, viewer));

    // The list keys start as empty arrays, so the answer has the same shape for each type and a
    // client can read a list that was not asked for.
    kit::Json data = {{"detail", goods},
                      {"trendList", kit::Json::array()},
                      {"postsList", kit::Json::array()},
                      {"newsList", kit::Json::array()},
                      {"identifyList", kit::Json::array()},
                      {"scoreList", kit::Json::array()},
                      {"lastId", ""},
                      {"list", kit::Json::array()}};
    // List "1" is the wanted list that changeList writes. Member ids are JSON object keys here,
    // hence the conversion to text.
    kit::Json wanted = kit::json::list(
        kit::json::dictionary(kit::json::dictionary(goodsDoc(context.store), "lists"), std::to_string(viewer)), "1");
    data["isWant"] = containsId(wanted, goodsId) ? 1 : 0;
    int64_t type = context.intParam("type");
    // Cuts one list to a page of 10 and stores it with its lastId. There is a single lastId in the
    // answer, so a request may fill one list only; a second call would overwrite the first one's
    // position. idKey must name the id that the rows carry.
    auto fill = [&](const char* key, const kit::Json& items, const char* idKey) {
        Page p = page(items, idKey, context, 10);
        data[key] = p.items;
        data["lastId"] = p.lastId;
    };
    // These numbers must agree with the order of `kinds` below, where position plus one becomes
    // the "type" of a row: 1 score, 2 trend, 3 news, 4 post, 5 identify.
    switch (type) {
    case 1: fill("scoreList", scores, "scoreId"); break;
    case 2: fill("trendList", trends, "trendId"); break;
    case 3: fill("newsList", news, "newsId"); break;
    case 4: fill("postsList", posts, "postsId"); break;
    case 5: fill("identifyList", identify, "identifyId"); break;
    // Reached by a type outside 1 to 5.
    default: {
        // The kinds taken in turn, one of each while they last, as a mixed feed (pages go by
        // descending id, so the ids count down).
        const std::pair<const char*, const kit::Json*> kinds[] = {
            {"score", &scores}, {"trends", &trends}, {"news", &news}, {"posts", &posts}, {"identify", &identify}};
        kit::Json rows = kit::Json::array();
        // The ids are made up from the position in the feed and are not stored anywhere. For
        // goodsId 12 the rows get 12000, 11999, 11998 and so on, which gives paging by descending
        // id the order in which the rows were built.
        int64_t id = goodsId * 1000;
        // `added` starts at 1 just to enter the loop, which ends after a round that adds nothing.
        // With two scores and one trend, round 0 adds a score and the trend, round 1 the second
        // score, and round 2 finds nothing and stops.
        for (size_t index = 0, added = 1; added > 0; ++index) {
            added = 0;
            for (int kind = 1; kind <= 5; ++kind) {
                const auto& [key, items] = kinds[kind - 1];
                // A kind that has run out is passed over while longer ones go on.
                if (index >= items->size())
                    continue;
                ++added;
                // Each kind has an empty object at first, so a client can read any of the five
                // keys whatever the type of the row.
                kit::Json row = {{"goodsLabelId", id--},
                                 {"type", kind},
                                 {"news", kit::Json::object()},
                                 {"trends", kit::Json::object()},
                                 {"posts", kit::Json::object()},
                                 {"identify", kit::Json::object()},
                                 {"score", kit::Json::object()}};
                row[key] = (*items)[index]; // replaces the empty record of its kind
                rows.push_back(std::move(row));
            }
        }
        // Paged after the whole feed is built, because the ids depend on counting from the first
        // row.
        fill("list", rows, "goodsLabelId");
    }
    }
    return Reply::ok(std::move(data));
}

// The result is keyed by list number as text: "0", "1" and "2".
kit::Json memberLists(Store& store, int64_t userId)
{
    return kit::json::dictionary(kit::json::dictionary(goodsDoc(store), "lists"), std::to_string(userId));
}

// Shows one list of a member, the caller unless userId names another. The three counts cover the
// member's lists whatever type was asked for.
Reply myGoods(Context& context)
{
    int64_t userId = context.intParam("userId", context.userId);
    kit::Json lists = memberLists(context.store, userId);
    // Read once before the loop; findGoods in its place would read the document again for each id.
    kit::Json all = allGoods(context.store);
    kit::Json items = kit::Json::array();
    for (const auto& id : kit::json::list(lists, std::to_string(context.intParam("type")))) {
        // An id whose item no longer exists is left out of the page, while the counts below are
        // taken from the stored ids. The ids must be stored as numbers for get to accept them.
        kit::Json goods = findById(all, "goodsId", id.get<int64_t>());
        if (!goods.is_null())
            items.push_back(goods);
    }
    // Keeps the order of the member's list instead of sorting by goods id.
    Page p = pageInOrder(items, context, 20);
    return Reply::ok({{"goods", p.items},
                      {"goodsNum", kit::json::list(lists, "0").size()},
                      {"wantNum", kit::json::list(lists, "1").size()},
                      {"possessNum", kit::json::list(lists, "2").size()},
                      {"lastId", p.lastId}});
}

// Adds or removes an item in one of the viewer's goods lists ("0" marked, "1" wanted, "2" owned).
Reply changeList(Context& context, const char* list, bool add, const char* done)
{
    int64_t goodsId = context.intParam("goodsId");
    if (findGoods(context.store, goodsId).is_null())
        return notFound();
    // Taken before the toggle below, which would otherwise hide whether the item was already
    // there; the want count depends on it.
    const bool listed = containsId(kit::json::list(memberLists(context.store, context.userId), list), goodsId);
    // Only removal is refused here. Adding an item that is already listed goes through and answers
    // with success.
    if (!add && !listed)
        return badRequest("该物品不在列表中");
    // Compared as string_view, because == on two char pointers compares addresses and not text.
    const bool wantList = std::string_view(list) == "1";
    context.store.update("goods", [&](kit::Json& d) {
        // operator[] creates missing levels, so a member's first entry arrives as null and is made
        // an object below.
        kit::Json& lists = d["lists"][std::to_string(context.userId)];
        if (!lists.is_object())
            lists = kit::Json::object();
        toggleMember(lists, list, goodsId, add);
        // The count moves only when membership really changes: adding an unlisted item or removing
        // a listed one goes on, while adding one twice (add and listed both true) stops here.
        if (!wantList || add == listed)
            return;
        // The item's want count moves with the wanted lists, never below 0.
        for (const char* kind : {"goods", "catalogueGoods"}) {
            // Tested with contains first, since operator[] would insert an empty entry for a
            // missing list.
            if (!d.contains(kind) || !d[kind].is_array())
                continue;
            for (auto& g : d[kind]) {
                // With wantNum 0 a removal gives max(0, -1), which is 0. The type is spelled out
                // because the literal 0 is an int, and std::max needs both arguments to be of one
                // type.
                if (kit::json::integer(g, "goodsId") == goodsId)
                    g["wantNum"] = std::max<int64_t>(0, kit::json::integer(g, "wantNum") + (add ? 1 : -1));
            }
        }
    });
    return Reply::ok("", done);
}

// Looks a review up by its id alone; a caller that cares which goods it belongs to must compare
// goodsId itself.
kit::Json findScore(Store& store, int64_t scoreId)
{
    return findById(kit::json::list(goodsDoc(store), "scores"), "scoreId", scoreId);
}

// Stores a review and moves the item's average in the same update, so readers do not see one
// without the other.
Reply addScore(Context& context)
{
    int64_t goodsId = context.intParam("goodsId");
    // The default of -1 lies outside the range checked below, so a missing score is refused while
    // a real 0 is accepted.
    int64_t value = context.intParam("score", -1);
    if (findGoods(context.store, goodsId).is_null())
        return notFound();
    if (value < 0 || value > 100)
        return badRequest("评分需在 0 到 100 之间");
    // Read before the update: the store's lock is held while a document changes.
    kit::Json writer = member(context.store, context.userId);
    // Declared outside the lambda because the answer is built from it after the update has ended.
    kit::Json score;
    context.store.update("goods", [&](kit::Json& d) {
        // The id is chosen inside the update, under the lock, so two reviews sent at once cannot
        // get the same one.
        score = {{"scoreId", nextId(d["scores"], "scoreId")},
                 {"goodsId", goodsId},
                 {"userInfo", writer},
                 {"score", value},
                 {"content", context.param("content")},
                 {"formatTime", nowText()},
                 {"lightNum", 0},
                 {"replyNum", 0},
                 {"isDel", 0},
                 {"replies", kit::Json::array()}};
        // The newest review is listed first; the item's review count and average move with it.
        d["scores"].insert(d["scores"].begin(), score);
        for (const char* list : {"goods", "catalogueGoods"}) {
            for (auto& g : d[list]) {
                if (kit::json::integer(g, "goodsId") != goodsId)
                    continue;
                int64_t count = kit::json::integer(g, "scoreNum");
                int64_t total = kit::json::integer(g, "scoreTotal");
                // An item that has no running total yet gets one from its average: score 80 with 3
                // reviews gives 240. From then on the sum itself is kept, so rounding errors do
                // not add up over many reviews.
                if (total == 0)
                    total = kit::json::integer(g, "score") * count;
                total += value;
                g["scoreNum"] = count + 1;
                g["scoreTotal"] = total;
                // Integer division rounded to the nearest, halves upwards. A total of 240 plus a
                // new 95 is 335 for 4 reviews: (335 + 2) / 4 gives 84, where the exact average is
                // 83.75.
                g["score"] = (total + (count + 1) / 2) / (count + 1);
            }
        }
    });
    // Goes through scoreView so that the writer gets isDel 1 at once, although the stored record
    // holds 0.
    return Reply::ok(scoreView(score, context.userId), "点评成功");
}

// Removes a review for its author. The replies are stored inside the review and go with it.
Reply deleteScore(Context& context)
{
    int64_t scoreId = context.intParam("scoreId");
    kit::Json score = findScore(context.store, scoreId);
    // A review that exists under a different goods item is answered like one that does not exist.
    if (score.is_null() || kit::json::integer(score, "goodsId") != context.intParam("goodsId"))
        return notFound();
    if (authorOf(score) != context.userId)
        return notOwner();
    context.store.update("goods", [&](kit::Json& d) {
        // Rebuilt by id and not by a position found earlier, so a review that vanished in between
        // does no harm, and the rest keep their order.
        kit::Json kept = kit::Json::array();
        for (const auto& s : d["scores"]) {
            if (kit::json::integer(s, "scoreId") != scoreId)
                kept.push_back(s);
        }
        d["scores"] = std::move(kept);
    });
    return Reply::ok("", "删除成功");
}

// Gives replyView the plain two-argument form that ReplyThread::add takes, so a new reply and a
// listed one have the same shape.
kit::Json scoreReplyView(const kit::Json& reply, int64_t viewer)
{
    return replyView(reply, viewer);
}

Reply replies(Context& context)
{
    kit::Json score = findScore(context.store, context.intParam("scoreId"));
    if (score.is_null())
        return notFound();
    kit::Json rows = kit::Json::array();
    for (const auto& r : kit::json::list(score, "replies"))
        rows.push_back(scoreReplyView(r, context.userId));
    // Pages by the stored key miniReplyId, not by the request's name for it, scoreReplyId.
    Page p = page(rows, "miniReplyId", context, 20);
    return Reply::ok({{"lastId", p.lastId}, {"list", p.items}, {"detail", scoreView(score, context.userId)}});
}

// Score replies are stored as "miniReplyId" and named by the parameter "scoreReplyId".
const ReplyThread kScoreReplies{.document = "goods",
                                .listName = "scores",
                                .itemKey = "scoreId",
                                .replyKey = "miniReplyId",
                                .replyParam = "scoreReplyId",
                                .deleter = ReplyThread::Deleter::writerOrItemAuthor};

// Supplies the two parts that are special to score replies, the record to store and the view to
// send back; the rest is the work of kScoreReplies.
Reply addScoreReply(Context& context)
{
    return kScoreReplies.add(
        context, ReplyThread::Needs::text, 10,
        [&](const ReplyThread::Draft& draft) {
            // miniReplyId must stay the same name as replyKey in kScoreReplies. lightUsers starts
            // empty and is the list that the replyLight route searches for earlier likes.
            return kit::Json{
                {"miniReplyId", draft.replyId},
                {"scoreId", draft.itemId},
                {"content", context.param("content")},
                {"prefix", draft.prefix},
                {"userInfo", member(context.store, context.userId)},
                {"light", 0},
                {"isLight", 0},
                {"formatTime", nowText()},
                {"atUserIds", membersFromIds(context.store, context.params.value("atUserIds", kit::Json::array()))},
                {"isDel", 0},
                {"lightUsers", kit::Json::array()}};
        },
        scoreReplyView);
}

// The goods-detail template (configured as ".../web/goods.html?goodsId=" with the id appended):
// links that open the app's trend, news, post and identify pages through the page side of the
// bridge, a few lines of text to scroll, and an outside link.
const char* const kGoodsPageHead = R"PAGE(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1,user-scalable=no">
<title>物品详情</title>
<style>
body{margin:0;background:#f5f5f9;color:#15151a;font:15px/1.6 sans-serif;-webkit-text-size-adjust:none}
.cover{height:240px;background:linear-gradient(160deg,#1c6a6f,#01c2c3);color:#fff;display:flex;align-items:flex-end;padding:0 15px 16px;box-sizing:border-box}
.cover h1{font-size:22px;margin:0}
.card{background:#fff;margin:8px 0;padding:12px 15px}
.card h2{font-size:15px;margin:0 0 8px;color:#5a5b6c}
.row{display:flex;justify-content:space-between;padding:10px 0;border-top:1px solid #ebebf0;color:#15151a}
.row span{color:#aaaabb;font-size:13px}
a.out{color:#01c2c3;font-size:13px}
p{margin:6px 0;color:#54565e}
</style></head>
<body>
<div class="cover"><h1 id="title">物品</h1></div>
<div class="card"><h2>相关内容</h2>
<div class="row" id="trend" onclick="go('trend', 5)">动态 · 开箱晒图<span>查看</span></div>
<div class="row" id="news" onclick="go('news', 4001)">资讯 · 本周发售汇总<span>查看</span></div>
<div class="row" id="forum" onclick="go('forum', '12')">话题 · 上脚体验<span>查看</span></div>
<div class="row" id="identify" onclick="go('identify', 8107)">鉴定 · 求鉴定真假<span>查看</span></div>
</div>
<div class="card"><h2>物品介绍</h2>
<p>经典配色，日常百搭。鞋面皮革质感细腻，中底缓震舒适。</p>
<p>发售信息与尺码建议以官方为准。</p>
<p>更多上脚图与点评请在应用内查看。</p>
</div>
<div class="card" style="height:600px"><a class="out" id="outside" href="https://www.example.com/goods/guide">选购指南</a></div>
<script>
)PAGE";

// The head ends inside an open script element and this part closes it, so the bridge script can be
// put between them and Vantle.call exists before a row is tapped. The heading takes its digits
// from the query: ?goodsId=12 shows 12 after the label, and without a match the label stands
// alone. The app's answer is kept as text in window.__answer.
const char* const kGoodsPageTail = R"PAGE(
function go(type, id){ Vantle.call('gotoDetail', {id: id, type: type}, function(a){ window.__answer = JSON.stringify(a); }); }
var m = /goodsId=(-?\d+)/.exec(location.search);
document.getElementById('title').textContent = '物品 ' + (m ? m[1] : '');
</script>
</body></html>
)PAGE";

// A frame of the template's own origin that asks the app for a page as soon as it loads.
const char* const kGoodsFramePage = R"PAGE(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>相关物品</title></head>
<body style="margin:0;font:13px sans-serif;color:#7f7f8e">相关物品
<script>
location.href = 'vantle://event?' + encodeURIComponent(JSON.stringify(
  {id: 'frame1', type: 'gotoDetail', payload: {id: 5, type: 'trend'}}));
setTimeout(function(){ document.body.setAttribute('data-asked', '1'); }, 0);
</script>
</body></html>
)PAGE";

} // namespace

// Routes that change something for a member ask for Access::login, because their handlers take
// context.userId as the owner of the change.
void registerGoodsHandlers(Router& router)
{
    // The first part is made a std::string because two char pointers cannot be joined with +. The
    // goodsId in the address is read by the page's script, not here.
    router.get("/web/goods.html", Access::open, [](Context&) {
        return Reply::bytes(std::string(kGoodsPageHead) + templatePageBridge() + kGoodsPageTail,
                            "text/html; charset=utf-8");
    });
    router.get("/web/goodsFrame.html", Access::open,
               [](Context&) { return Reply::bytes(kGoodsFramePage, "text/html; charset=utf-8"); });
    router.get("/goods/detailInfo", Access::signed_, detailInfo);
    router.get("/goods/my", Access::signed_, myGoods);
    router.get("/goods/hotList", Access::signed_, [](Context& c) {
        // The most marked first (ties by id), 20 a page.
        kit::Json all = allGoods(c.store);
        std::vector<kit::Json> sorted(all.begin(), all.end());
        // A stable sort leaves items with equal counts in the order of allGoods, detailed ones
        // before catalogue ones, so pages do not shuffle between requests.
        std::stable_sort(sorted.begin(), sorted.end(), [](const kit::Json& a, const kit::Json& b) {
            return kit::json::integer(a, "labelCount") > kit::json::integer(b, "labelCount");
        });
        // Paging by id would undo the sort, hence pageInOrder.
        Page p = pageInOrder(kit::Json(sorted), c, 20);
        kit::Json lists = memberLists(c.store, c.userId);
        return Reply::ok({{"goods", p.items},
                          {"goodsNum", kit::json::list(lists, "0").size()},
                          {"wantNum", kit::json::list(lists, "1").size()},
                          {"possessNum", kit::json::list(lists, "2").size()},
                          {"lastId", p.lastId}});
    });
    router.get("/goods/follow", Access::signed_, [](Context& c) {
        // The followed goods of the member asked for (the caller by default).
        kit::Json follow = kit::json::dictionary(goodsDoc(c.store), "follow");
        // The key is spelled differently from the goodsLabelId of the mixed feed. It has to match
        // the stored follow records, so the two cannot be merged without changing the data.
        Page p = page(kit::json::list(follow, std::to_string(c.intParam("userId", c.userId))), "goodsLableId", c, 20);
        return Reply::ok({{"list", p.items}, {"lastId", p.lastId}});
    });
    router.post("/goods/want", Access::login, [](Context& c) { return changeList(c, "1", true, "已加入想要"); });
    router.post("/goods/delWant", Access::login, [](Context& c) { return changeList(c, "1", false, "已取消想要"); });
    // List "2" has no counter on the item, so changeList leaves wantNum alone here.
    router.post("/goods/delPossess", Access::login, [](Context& c) { return changeList(c, "2", false, "已移出拥有"); });
    router.post("/goods/addCover", Access::login, [](Context& c) {
        std::string cover = c.param("cover");
        if (cover.empty())
            return badRequest("封面地址不能为空");
        // A member's cover waits for review in a list of its own: the public cover stays until it
        // is approved.
        int64_t goodsId = c.intParam("goodsId");
        // The empty change makes this a pure existence test in the list of detailed items.
        bool found = changeById(c.store, "goods", "goods", "goodsId", goodsId, [](kit::Json&) {});
        if (!found)
            return notFound();
        c.store.update("coverReviews", [&](kit::Json& doc) {
            // The document may not have its shape yet at the first submission, so the object and
            // its array are set up before the append.
            if (!doc.is_object())
                doc = kit::Json::object();
            if (!doc.contains("reviews") || !doc["reviews"].is_array())
                doc["reviews"] = kit::Json::array();
            // Submissions are appended without replacing earlier ones, so a member can have
            // several waiting for the same item.
            doc["reviews"].push_back({{"goodsId", goodsId}, {"cover", cover}, {"userId", c.userId}});
        });
        return Reply::ok("", "封面已提交审核");
    });
    router.post("/goods/score", Access::login, addScore);
    router.post("/goods/delScore", Access::login, deleteScore);
    router.get("/goods/reply", Access::signed_, replies);
    router.post("/goods/addReply", Access::login, addScoreReply);
    router.post("/goods/delReply", Access::login, [](Context& c) { return kScoreReplies.remove(c); });
    router.post("/goods/replyLight", Access::login, [](Context& c) {
        // One like per member and reply.
        kit::Json score = findScore(c.store, c.intParam("scoreId"));
        for (const auto& r : kit::json::list(score, "replies")) {
            // Refuses a member who is already in lightUsers; other requests go on to
            // kScoreReplies.light.
            if (kit::json::integer(r, "miniReplyId") == c.intParam("scoreReplyId") &&
                containsId(kit::json::list(r, "lightUsers"), c.userId))
                return badRequest("你已经点亮过了");
        }
        return kScoreReplies.light(c, "点亮成功");
    });
    router.post("/goods/search", Access::signed_, [](Context& c) {
        // The common search (it names a "type") also lists the catalogue's official items.
        kit::Json all = c.param("type").empty() ? kit::json::list(goodsDoc(c.store), "goods") : allGoods(c.store);
        int64_t brand = c.intParam("goodsBrandId");
        kit::Json found = kit::Json::array();
        for (const auto& g : filterText(all, "title", c.param("title"))) {
            // Brand 0 means no brand filter; otherwise an item must match both the title text and
            // the brand.
            if (brand == 0 || kit::json::integer(g, "goodsBrandId") == brand)
                found.push_back(g);
        }
        return searchReply(found, c, "title");
    });
}

} // namespace sandbox::community
