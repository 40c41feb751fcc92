/*
 * Answers the requests on trends: the hot feed, one trend's detail, publishing, liking, replying,
 * voting, deleting and recommendations. The shared state is the "trend" document, whose "trends"
 * hold the content and whose "coteries" are feed rows pointing at it by trendId, so publishing and
 * deleting must touch both lists. Handlers that write look things up and refuse bad input first,
 * then change the document inside Store::update. What goes out passes through trendView or
 * replyView for the asking member, and reply handling is handed to one shared ReplyThread.
 */
#include <algorithm>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"
#include "sandbox/handlers/ReplyThread.h"

namespace sandbox::community {

namespace {

// The parts a trend row leaves empty. coterieView copies these over its finished row, so a key
// added here replaces a value of the same name set there.
kit::Json emptyCoterieParts()
{
    return {{"posts", kit::Json::object()},
            {"postsReply", kit::Json::array()},
            {"goods", kit::Json::object()},
            {"room", kit::Json::object()}};
}

// Besides the reply routes, the feed, the detail, deletion, the likers and the recommendations all
// find their trends through items() of this object, so its keys matter to them too.
const ReplyThread kTrendReplies{.document = "trend",
                                .listName = "trends",
                                .itemKey = "trendId",
                                .replyKey = "trendReplyId",
                                .deleter = ReplyThread::Deleter::writerOrItemAuthor};

// One feed row: the trend it shows, its author and its first replies.
kit::Json coterieView(Store& store, const kit::Json& row, const kit::Json& allTrends, int64_t viewer)
{
    // The row stores only the trend's id, so the content is looked up anew for every answer. Null
    // tells coterieRows to drop the row.
    kit::Json trend = findById(allTrends, "trendId", kit::json::integer(row, "trendId"));
    if (trend.is_null())
        return nullptr;
    kit::Json view = {{"coterieId", kit::json::integer(row, "coterieId")},
                      {"type", kit::json::integer(row, "type")},
                      {"trends", trendView(store, trend, viewer)},
                      {"userInfo", kit::json::dictionary(trend, "userInfo")},
                      {"formatTime", kit::json::text(row, "formatTime")}};
    // Takes the first two replies in stored order: with five stored, the last three are passed
    // over.
    kit::Json replies = kit::Json::array();
    for (const auto& reply : kit::json::list(trend, "replies")) {
        if (replies.size() < 2)
            replies.push_back(replyView(reply, viewer));
    }
    view["reply"] = std::move(replies);
    kit::Json parts = emptyCoterieParts();
    for (auto& [key, value] : parts.items())
        view[key] = value;
    return view;
}

// Fetches the trends once for all rows instead of once per row. The result can be shorter than
// `rows`, because a row whose trend cannot be found is left out.
kit::Json coterieRows(Store& store, const kit::Json& rows, int64_t viewer)
{
    kit::Json all = kTrendReplies.items(store);
    kit::Json out = kit::Json::array();
    for (const auto& row : rows) {
        kit::Json view = coterieView(store, row, all, viewer);
        if (!view.is_null())
            out.push_back(std::move(view));
    }
    return out;
}

// Compares every row rather than relying on their order. An empty list gives "0".
std::string maxCoterieId(const kit::Json& rows)
{
    int64_t highest = 0;
    for (const auto& row : rows)
        highest = std::max(highest, kit::json::integer(row, "coterieId"));
    return std::to_string(highest);
}

// The page is cut from the stored rows before they are turned into views, so its cursor does not
// depend on rows dropped later. maxId covers the whole feed, not just this page.
kit::Json feedPage(Store& store, const Context& context)
{
    // `doc` refers into the viewed document, so `docView` has to stay alive as long as `doc` is
    // used.
    const auto docView = store.view("trend");
    const kit::Json& doc = *docView;
    kit::Json rows = kit::json::list(doc, "coteries");
    Page p = page(rows, "coterieId", context, 10);
    return {{"list", coterieRows(store, p.items, context.userId)},
            {"entry", kit::json::dictionary(doc, "entry")},
            {"maxId", maxCoterieId(rows)},
            {"count", 0},
            {"lastId", p.lastId}};
}

// The reply of a trend, or null.
kit::Json voteFromTitles(const std::string& text, int64_t voteId)
{
    // The answer for a trend without a vote: voteId 0 and no options. vote() refuses id 0, so
    // nobody can vote on it.
    kit::Json vote = {{"voteId", 0}, {"count", 0}, {"radio", 1}, {"isClose", 0}, {"option", kit::Json::array()},
                      {"elect", 0}};
    // `text` must be a JSON array with at least one entry; unparsable text, another JSON type or
    // an empty array all mean "no vote" and are not an error.
    auto titles = kit::json::parse(text);
    if (!titles || !titles->is_array() || titles->empty())
        return vote;
    vote["voteId"] = voteId;
    // Option ids follow from the vote id: trend 2001 gets vote 92001, whose options are 920011,
    // 920012 and so on. A title that is not a string still takes an id, with empty text.
    int64_t optionId = voteId * 10;
    for (const auto& title : *titles) {
        vote["option"].push_back({{"voteOptionId", ++optionId},
                                  {"title", title.is_string() ? title.get<std::string>() : ""},
                                  {"count", 0},
                                  {"ratio", "0%"}});
    }
    return vote;
}

// Every refusal comes before the first write, so a rejected request leaves nothing behind. The
// trend is stored first, and a check-in is counted after it.
Reply addTrend(Context& context)
{
    // Copied into the trend as "userInfo", whose userId is what deleteTrend later compares to
    // decide ownership.
    kit::Json author = member(context.store, context.userId);
    std::string content = context.param("content");
    std::string images = context.param("images");
    std::string videoUrl = context.param("videoUrl");
    // 0 stands for no clock-in; any other id must exist, or the request ends in notFound.
    int64_t clockInId = context.intParam("clockInId");
    // A quick check-in is an empty record of its clock-in; any other trend says something.
    if (clockInId == 0 && content.empty() && images.empty() && videoUrl.empty())
        return badRequest("内容不能为空");
    // Read where it lies and let go before the update below, which would otherwise copy it.
    const int64_t trendId = nextId(communityPartOf(*context.store.view("trend"), "trends", true), "trendId");
    kit::Json clockIn = findById(kit::json::list(context.store.get("clockIn"), "clockIns"), "clockInId", clockInId);
    if (clockInId != 0 && clockIn.is_null())
        return notFound();
    kit::Json trend = {
        {"trendId", trendId},
        {"type", context.intParam("type")},
        {"videoUrl", videoUrl},
        {"content", content},
        {"fav", 0},
        {"reply", 0},
        {"formatTime", nowText()},
        {"userInfo", author},
        {"images", picturesFromText(images, trendId * 10 + 1, trendId)},
        {"selectedIndex", 0},
        {"isFav", 0},
        {"isCollect", 0},
        {"isDel", 0},
        {"topics", kit::Json::array()},
        {"vote", voteFromTitles(context.param("voteTitles"), trendId + 90000)},
        {"atUserIds", membersFromIds(context.store, context.params.value("atUserIds", kit::Json::array()))},
        {"lastTime", nowText()},
        {"goods", goodsFromText(context.store, context.param("goods"))},
        {"brands", kit::Json::array()},
        {"isFollow", 0},
        {"isClockIn", clockIn.is_null() ? 0 : 1},
        {"clockIn", clockIn.is_null() ? kit::Json::object() : clockIn},
        {"readCount", 0},
        {"favUsers", kit::Json::array()},
        {"replies", kit::Json::array()},
    };
    // The trend and its feed row are added in one update, so neither is stored without the other.
    // `trend` is copied in because the answer below still needs it.
    context.store.update("trend", [&](kit::Json& d) {
        int64_t coterieId = nextId(d["coteries"], "coterieId");
        d["trends"].push_back(trend);
        d["coteries"].push_back(
            {{"coterieId", coterieId}, {"type", 0}, {"trendId", trendId}, {"formatTime", nowText()}});
    });
    // A clock-in counts one check-in per member and day, however many records the day brings.
    if (!clockIn.is_null() && !checkedInToday(*context.store.view("clockIn"), clockInId, context.userId))
        context.store.update("clockIn", [&](kit::Json& d) {
            // One entry per clock-in and member, overwritten on each new day, so only the latest
            // day is kept. It is written in the same update as the standing, which keeps the day
            // mark and the count together.
            d["checkins"][std::to_string(clockInId)][std::to_string(context.userId)] = todayText();
            kit::Json& standing = d["standings"][std::to_string(clockInId)];
            // The first check-in of a clock-in finds no standing yet; anything that is not an
            // array is replaced by an empty one before rows are added.
            if (!standing.is_array())
                standing = kit::Json::array();
            for (auto& row : standing) {
                if (kit::json::integer(row, "userId") == context.userId) {
                    row["num"] = kit::json::integer(row, "num") + 1;
                    row["total"] = kit::json::integer(row, "total") + 1;
                    // Leaves the update, so a member who already has a row does not get a second
                    // one. Their rank stays as it was.
                    return;
                }
            }
            // A member's first check-in goes to the end: with four rows present, the new one gets
            // rank 5. The other rows are not ranked again.
            standing.push_back({{"userId", context.userId}, {"total", 1}, {"num", 1}, {"rank", standing.size() + 1}});
        });
    return Reply::ok(trendView(context.store, trend, context.userId), "发布成功");
}

// Serves both liking and unliking; `add` picks the direction and the message.
Reply setTrendFav(Context& context, bool add)
{
    auto toggle = [&](kit::Json& trend) { toggleMember(trend, "favUsers", context.userId, add); };
    const int64_t trendId = context.intParam("trendId");
    // The second lookup runs only when the first finds no trend with this id, so a like is applied
    // in one place, not both.
    bool found = changeById(context.store, "trend", "trends", "trendId", trendId, toggle) ||
                 changeLinkedById(context.store, "trends", "trendId", trendId, toggle);
    if (!found)
        return notFound();
    return Reply::ok("", add ? "点赞成功" : "已取消点赞");
}

Reply deleteTrend(Context& context)
{
    int64_t trendId = context.intParam("trendId");
    kit::Json trend = findById(kTrendReplies.items(context.store), "trendId", trendId);
    if (trend.is_null())
        return notFound();
    // Only the author may delete. The check follows the null test, so an unknown id answers
    // notFound rather than notOwner.
    if (kit::json::integer(kit::json::dictionary(trend, "userInfo"), "userId") != context.userId)
        return notOwner();
    context.store.update("trend", [&](kit::Json& d) {
        // Both lists carry trendId, so one loop filters them alike: entries of other trends are
        // kept in order, and every feed row pointing at the deleted one goes with it.
        for (const char* list : {"trends", "coteries"}) {
            kit::Json kept = kit::Json::array();
            for (const auto& item : d[list]) {
                if (kit::json::integer(item, "trendId") != trendId)
                    kept.push_back(item);
            }
            d[list] = std::move(kept);
        }
    });
    return Reply::ok("", "删除成功");
}

Reply addTrendReply(Context& context)
{
    int64_t trendId = context.intParam("trendId");
    kit::Json trend = kTrendReplies.item(context.store, trendId);
    if (trend.is_null())
        return notFound();
    // Gives either a refusal, which is already the finished answer, or the new reply; append is
    // reached only in the second case.
    auto added = kTrendReplies.newReply(context, trend, trendId, trendId);
    if (added.refusal)
        return *added.refusal;
    kTrendReplies.append(context.store, trendId, added.reply);
    return Reply::ok(replyView(added.reply, context.userId), "回复成功");
}

Reply favList(Context& context)
{
    int64_t id = context.intParam("trendId");
    // Type 1 asks for the likers of a post, any other type for those of a trend; the id arrives in
    // "trendId" either way.
    kit::Json owner = context.intParam("type") == 1
                          ? findById(kit::json::list(context.store.get("forum"), "posts"), "postsId", id)
                          : findById(kTrendReplies.items(context.store), "trendId", id);
    // The long sample posts (reached by id only) keep their likers in "postsDetail".
    if (owner.is_null() && context.intParam("type") == 1)
        owner = findById(kit::json::list(context.store.get("postsDetail"), "posts"), "postsId", id);
    if (owner.is_null())
        return notFound();
    kit::Json rows = kit::Json::array();
    for (const auto& userId : kit::json::list(owner, "favUsers")) {
        kit::Json info = member(context.store, userId.get<int64_t>());
        // Likers without a member record are skipped before paging, so they take up no places on a
        // page.
        if (!info.is_null())
            rows.push_back({{"userId", userId},
                            {"userInfo", info},
                            {"isFollow", followState(context.store, context.userId, userId.get<int64_t>())},
                            {"isSelected", 0}});
    }
    // page() cuts by "userId", so each row carries that key until the cut is done and loses it
    // only afterwards.
    Page p = page(rows, "userId", context, 20);
    for (auto& row : p.items)
        row.erase("userId");
    return Reply::ok({{"unReadList", kit::Json::array()}, {"list", p.items}, {"lastId", p.lastId}});
}

// The update's lambda cannot return an answer, so it reports through `found` and `refusal`, which
// are turned into one after the update ends.
Reply vote(Context& context)
{
    int64_t voteId = context.intParam("voteId");
    int64_t optionId = context.intParam("voteOptionId");
    std::string refusal;
    bool found = false;
    context.store.update("trend", [&](kit::Json& d) {
        for (auto& trend : d["trends"]) {
            kit::Json& vote = trend["vote"];
            // Trends without a vote all carry voteId 0, so without the second test a request for 0
            // would match the first of them.
            if (kit::json::integer(vote, "voteId") != voteId || voteId == 0)
                continue;
            found = true;
            // Maps each voter's id to the chosen option. voteFromTitles does not create it, so the
            // first vote does.
            kit::Json& voters = vote["voters"];
            if (!voters.is_object())
                voters = kit::Json::object();
            // Checked before any counting, so a member has one vote and cannot change it later.
            if (voters.contains(std::to_string(context.userId))) {
                refusal = "已经投过票了";
                return;
            }
            for (auto& option : vote["option"]) {
                if (kit::json::integer(option, "voteOptionId") == optionId) {
                    // The option's count, the vote's total and the voter's entry change together,
                    // and the return then ends the search.
                    option["count"] = kit::json::integer(option, "count") + 1;
                    vote["count"] = kit::json::integer(vote, "count") + 1;
                    voters[std::to_string(context.userId)] = optionId;
                    return;
                }
            }
            // Reached only when no option matched; no count has changed and no voter was recorded,
            // so the member can still vote.
            refusal = "投票选项不存在";
        }
    });
    if (!found)
        return notFound();
    if (!refusal.empty())
        return badRequest(refusal);
    return Reply::ok("", "投票成功");
}

} // namespace

// Recommendations under a trend: pages 1 to 3 hold two-trend rows (the last row of page 3 has no
// right trend), later pages are empty, as an endless feed that has run dry.
kit::Json recommendPage(Store& store, int64_t pageNumber, int64_t shownTrendId, int64_t viewer)
{
    constexpr int64_t kPages = 3;
    constexpr size_t kRowsPerPage = 3;
    kit::Json list = kit::Json::array();
    // Besides ending the feed, this keeps a page below 1 from turning into a huge unsigned start
    // index.
    if (pageNumber < 1 || pageNumber > kPages)
        return list;
    kit::Json all = kit::Json::array();
    for (const auto& trend : kTrendReplies.items(store)) {
        if (kit::json::integer(trend, "trendId") != shownTrendId)
            all.push_back(trend);
    }
    // The indexes below are taken modulo the number of trends, which must not be 0.
    if (all.empty())
        return list;
    kit::Json forums = kit::json::list(store.get("forum"), "forums");
    size_t start = static_cast<size_t>(pageNumber - 1) * kRowsPerPage * 2;
    for (size_t row = 0; row < kRowsPerPage; ++row) {
        // Wraps around when trends run short, so they repeat. With four trends, page 2 starts at 6
        // and its rows show 2 and 3, 0 and 1, then 2 and 3 again. A single trend fills both sides.
        size_t left = (start + row * 2) % all.size();
        size_t right = (left + 1) % all.size();
        bool lastRow = pageNumber == kPages && row + 1 == kRowsPerPage;
        // Type and forum depend on the row alone, so each page shows types 0, 1, 0 and the same
        // forums.
        kit::Json item = {{"type", static_cast<int>(row % 2)},
                          {"forums", forums.empty() ? kit::Json::object() : forums[row % forums.size()]},
                          {"trends1", trendView(store, all[left], viewer)}};
        if (!lastRow)
            item["trends2"] = trendView(store, all[right], viewer);
        list.push_back(std::move(item));
    }
    return list;
}

void registerTrendHandlers(Router& router)
{
    // The follow feed ("/trend/list") and the hot page ("/trend/hotCategoryList") are the trend
    // feed's (TrendFeed.cpp).
    router.get("/trend/hotList", Access::signed_, [](Context& c) { return Reply::ok(feedPage(c.store, c)); });

    router.get("/trend/detail", Access::signed_, [](Context& c) {
        kit::Json trend = findById(kTrendReplies.items(c.store), "trendId", c.intParam("trendId"));
        if (trend.is_null())
            return notFound();
        auto [p, hot] = kTrendReplies.replies(c, trend);
        // Lists all likers at once, while favList gives them in pages.
        kit::Json favUsers = membersFromIds(c.store, kit::json::list(trend, "favUsers"));
        // Built once and used twice, so the outer "isFollow" agrees with the one inside "detail".
        kit::Json view = trendView(c.store, trend, c.userId);
        return Reply::ok({{"replyList", p.items},
                          {"hotReplyList", std::move(hot)},
                          {"lastId", p.lastId},
                          {"detail", view},
                          {"isCollect", 0},
                          {"isFollow", view["isFollow"]},
                          {"favUsersList", std::move(favUsers)},
                          {"topics", kit::json::list(trend, "topics")}});
    });

    router.get("/trend/moreRecommend", Access::signed_, [](Context& c) {
        return Reply::ok({{"list", recommendPage(c.store, c.intParam("page"), c.intParam("trendId"), c.userId)}});
    });

    // Routes that act in a member's name ask for Access::login, even those called with GET; the
    // ones that only read stay at Access::signed_.
    router.post("/trend/add", Access::login, addTrend);
    router.get("/trend/addFav", Access::login, [](Context& c) { return setTrendFav(c, true); });
    router.get("/trend/delFav", Access::login, [](Context& c) { return setTrendFav(c, false); });
    router.get("/trend/del", Access::login, deleteTrend);
    router.post("/trend/addReply", Access::login, addTrendReply);
    router.get("/trend/delReply", Access::login, [](Context& c) { return kTrendReplies.remove(c); });
    router.post("/trend/light", Access::login, [](Context& c) { return kTrendReplies.light(c, "点亮成功"); });
    router.get("/trend/favList", Access::signed_, favList);

    // "/trend/topic" and "/trend/topicList" are the topic pages' (TrendTopics.cpp).
    router.get("/trend/stickers", Access::signed_, [](Context& c) {
        return Reply::ok({{"list", kit::json::list(c.store.get("trend"), "stickers")}});
    });

    router.post("/trend/vote", Access::login, vote);
}

} // namespace sandbox::community
