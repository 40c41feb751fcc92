/*
 * Answers the "/users" requests about what members follow, block, collect, favour and report, and
 * serves the recommended-member lists and feedback. registerSocialHandlers binds each path to a
 * handler that takes a Context, reads or updates the store and returns a Reply. Follows, blacklist
 * and collects are tables in the "members" document, each keyed by user id as text; memberIdList
 * reads them, and changeRelation and collect write them. Paged lists follow one path: gather ids
 * or entries, build rows, cut them with page, and reply with "list" and "lastId". Handlers that
 * change the store check their input first, so a refused request leaves it as it was.
 */
#include <algorithm>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

// Looks up one member's ids in a table of "members" whose keys are user ids as decimal text. With
// follows = {"12": [5, 7]}, user 12 gives [5, 7]. The key must be formed as changeRelation and
// collect form it, or their entries are not found.
kit::Json memberIdList(Store& store, const char* table, int64_t userId)
{
    return kit::json::list(kit::json::dictionary(store.get("members"), table), std::to_string(userId));
}

// Members with the viewer's follow state, one page (ATFollowListModel).
kit::Json followList(Store& store, const kit::Json& ids, const Context& context)
{
    kit::Json rows = kit::Json::array();
    for (const auto& id : ids) {
        int64_t userId = id.get<int64_t>();
        // Ids without a member are dropped before paging, so they take no place among the rows of
        // a page. isFollow is worked out for the caller, not for the owner of the list: when 9
        // opens the follows of 5, it tells how 9 stands to each of them.
        kit::Json info = member(store, userId);
        if (!info.is_null())
            rows.push_back({{"userId", userId},
                            {"userInfo", info},
                            {"isFollow", followState(store, context.userId, userId)},
                            {"isSelected", 0}});
    }
    // page needs an id at the top level of each row to work on. The key is put there for this call
    // alone and erased from the page's rows afterwards, so clients find the id only through
    // userInfo.
    Page p = page(rows, "userId", context, 20);
    for (auto& row : p.items)
        row.erase("userId");
    return {{"unReadList", kit::Json::array()}, {"list", p.items}, {"lastId", p.lastId}};
}

// Adds or removes `target` in the viewer's list of `table`.
void changeRelation(Store& store, const char* table, int64_t viewer, int64_t target, bool add)
{
    // relations is a reference into the document being updated, so the toggle lands in the stored
    // table. A table that is missing or not an object is first replaced by an empty object,
    // because the entries are keyed by user id.
    store.update("members", [&](kit::Json& d) {
        kit::Json& relations = d[table];
        if (!relations.is_object())
            relations = kit::Json::object();
        toggleMember(relations, std::to_string(viewer).c_str(), target, add);
    });
}

// Common check for actions aimed at another member: the target must exist and must not be the
// caller. The result is a Reply either way, so callers test it with refused and hand a refusal on
// unchanged.
Reply needMember(Context& context, int64_t target)
{
    if (member(context.store, target).is_null())
        return notFound();
    if (target == context.userId)
        return badRequest("不能对自己进行此操作");
    return Reply::ok();
}

// Reads the outcome from the envelope's own "status" field; anything but 200 counts as a refusal.
bool refused(const Reply& reply)
{
    return kit::json::integer(reply.envelope, "status") != 200;
}

Reply addFollows(Context& context)
{
    // The request is handled in two passes: both id lists are checked in full before the first
    // follow is written. With userIds ["5", "7"] and no member 7, the reply is notFound and 5 is
    // not followed either.
    kit::Json userIds = context.params.value("userIds", kit::Json::array());
    kit::Json goodsIds = context.params.value("goodsIds", kit::Json::array());
    int64_t last = 0;
    for (const auto& id : userIds) {
        int64_t target = kit::longLongValue(id.is_string() ? id.get<std::string>() : "");
        Reply check = needMember(context, target);
        if (refused(check))
            return check;
        last = target;
    }
    kit::Json goods = kit::json::list(context.store.get("goods"), "goods");
    for (const auto& id : goodsIds) {
        if (findById(goods, "goodsId", kit::longLongValue(id.is_string() ? id.get<std::string>() : "")).is_null())
            return notFound();
    }
    for (const auto& id : userIds)
        changeRelation(context.store, "follows", context.userId, kit::longLongValue(id.get<std::string>()), true);
    // The data is the follow state towards the last id in userIds, read after the changes so that
    // it reflects them. With no userIds, last stays 0 and the reply carries 0 without a lookup.
    return Reply::ok(last == 0 ? 0 : followState(context.store, context.userId, last), "关注成功");
}

// Shared body of the follow removal and both blacklist routes: table picks the list, add the
// direction and done the message of a successful reply. The list changed is the caller's own; the
// userId parameter names only the target.
Reply relationChange(Context& context, const char* table, bool add, const char* done)
{
    int64_t target = context.intParam("userId");
    Reply check = needMember(context, target);
    if (refused(check))
        return check;
    changeRelation(context.store, table, context.userId, target, add);
    return Reply::ok("", done);
}

// Collects up to three images from the trends whose userInfo carries this user id, in stored
// order. The limit spans trends: two trends with two images each give both images of the first and
// one of the second.
kit::Json firstPicturesOf(Store& store, int64_t userId)
{
    kit::Json pictures = kit::Json::array();
    // The view is held in a variable for the whole loop; a temporary inside the range expression
    // could be destroyed before the first pass, while the loop still reads the document.
    const auto trendDocument = store.view("trend");
    for (const auto& trend : communityPartOf(*trendDocument, "trends", true)) {
        if (kit::json::integer(communityPartOf(trend, "userInfo", false), "userId") != userId)
            continue;
        for (const auto& image : communityPartOf(trend, "images", true)) {
            if (pictures.size() < 3)
                pictures.push_back(image);
        }
    }
    return pictures;
}

kit::Json recommendRow(Store& store, int64_t userId, const std::string& mark, int64_t viewer)
{
    return {{"mark", mark},
            {"userInfo", member(store, userId)},
            {"images", firstPicturesOf(store, userId)},
            {"isFollow", followState(store, viewer, userId)},
            {"selected", 0}};
}

// The counts come from opposite directions. Trends and posts each list the users who favoured
// them, so every entry is scanned for the user; collected news is stored per user, so the length
// of that list is the count.
kit::Json favCounts(Store& store, int64_t userId)
{
    int64_t trends = 0, posts = 0;
    const auto trendDocument = store.view("trend");
    for (const auto& t : communityPartOf(*trendDocument, "trends", true))
        trends += containsId(communityPartOf(t, "favUsers", true), userId) ? 1 : 0;
    const auto forumDocument = store.view("forum");
    for (const auto& p : communityPartOf(*forumDocument, "posts", true))
        posts += containsId(communityPartOf(p, "favUsers", true), userId) ? 1 : 0;
    return {{"trendsFavNum", trends},
            {"postsFavNum", posts},
            {"newsFavNum", memberIdList(store, "collects", userId).size()}};
}

Reply collectList(Context& context)
{
    // Whose collection is shown: the userId parameter if given, otherwise the caller.
    int64_t userId = context.intParam("userId", context.userId);
    kit::Json news = kit::json::list(context.store.get("news"), "news");
    kit::Json rows = kit::Json::array();
    for (const auto& id : memberIdList(context.store, "collects", userId)) {
        // Ids not found in the news list give no row, yet favCounts still counts them. Three
        // collected ids with one not in the list give newsFavNum 3 and two rows.
        kit::Json article = findById(news, "newsId", id.get<int64_t>());
        if (article.is_null())
            continue;
        int64_t articleId = id.get<int64_t>();
        kit::Json view = clean(article);
        // Set on the row's own copy, not on the stored article. It is 1 without a lookup because
        // the id came from the collects list of the user being shown, who need not be the caller.
        view["isCollect"] = 1;
        // userCollectId is computed from the article id instead of being stored, so article 42
        // becomes 100042. Paging below runs on this number, not on the bare article id.
        rows.push_back({{"userCollectId", articleId + 100000},
                        {"collectId", articleId},
                        {"articleId", articleId},
                        {"type", 1},
                        {"formatTime", kit::json::text(article, "formatTime")},
                        {"articleInfo", view}});
    }
    Page p = page(rows, "userCollectId", context, 20);
    // The object with the three counts becomes the reply's data, and the page is added beside
    // them.
    kit::Json data = favCounts(context.store, userId);
    data["list"] = p.items;
    data["lastId"] = p.lastId;
    return Reply::ok(std::move(data));
}

Reply collect(Context& context, bool add)
{
    // Only type 1 is accepted, the same value collectList puts on its rows.
    if (context.intParam("type") != 1)
        return badRequest("不支持的收藏类型");
    // The search among linked articles runs only when the news list has no such id. Its callback
    // changes nothing; the call is made for its result, which tells whether the article was found.
    int64_t articleId = context.intParam("articleId");
    // An article of the news list, or one linked only to a goods item.
    if (findById(kit::json::list(context.store.get("news"), "news"), "newsId", articleId).is_null() &&
        !changeLinkedById(context.store, "news", "newsId", articleId, [](kit::Json&) {}))
        return notFound();
    context.store.update("members", [&](kit::Json& d) {
        // toggleMember works on an object keyed by user id, so the table is created here on first
        // use, within the same update as the toggle.
        if (!d["collects"].is_object())
            d["collects"] = kit::Json::object();
        toggleMember(d["collects"], std::to_string(context.userId).c_str(), articleId, add);
    });
    return Reply::ok("", add ? "收藏成功" : "已取消收藏");
}

// Lists favoured trends and posts in one paged list. Type 0 gives trends only, 1 posts only, and
// any other value both, trends first. userId selects whose favourites are listed, while trendView
// and postView are given the caller's id.
Reply myFav(Context& context)
{
    int64_t userId = context.intParam("userId", context.userId);
    kit::Json rows = kit::Json::array();
    if (context.intParam("type") != 1) {
        const auto trendDocument = context.store.view("trend");
        for (const auto& t : communityPartOf(*trendDocument, "trends", true)) {
            if (!containsId(communityPartOf(t, "favUsers", true), userId))
                continue;
            // Rows of both kinds have the same keys, with the part that does not apply left as an
            // empty object. The row's type tells how to read trendFavId: a trendId for 0, a
            // postsId for 1.
            rows.push_back({{"trendFavId", kit::json::integer(t, "trendId")},
                            {"formatTime", kit::json::text(t, "formatTime")},
                            {"trendInfo", trendView(context.store, t, context.userId)},
                            {"type", 0},
                            {"posts", kit::Json::object()}});
        }
    }
    if (context.intParam("type") != 0) {
        for (const auto& p : kit::json::list(context.store.get("forum"), "posts")) {
            if (!containsId(kit::json::list(p, "favUsers"), userId))
                continue;
            rows.push_back({{"trendFavId", kit::json::integer(p, "postsId")},
                            {"formatTime", kit::json::text(p, "formatTime")},
                            {"trendInfo", kit::Json::object()},
                            {"type", 1},
                            {"posts", postView(context.store, p, context.userId)}});
        }
    }
    Page p = page(rows, "trendFavId", context, 20);
    // The counts ignore the type filter, so a request for posts only still gets the totals for
    // trends and news.
    kit::Json data = favCounts(context.store, userId);
    data["list"] = p.items;
    data["lastId"] = p.lastId;
    return Reply::ok(std::move(data));
}

} // namespace

// Routes that change the store ask for Access::login, since they write under the caller's id or
// record it. Most reads need only Access::signed_; the caller's own blacklist and the isIm check
// are reads that need a login too.
void registerSocialHandlers(Router& router)
{
    router.get("/users/follow", Access::signed_, [](Context& c) {
        int64_t userId = c.intParam("userId", c.userId);
        if (member(c.store, userId).is_null())
            return notFound();
        return Reply::ok(followList(c.store, memberIdList(c.store, "follows", userId), c));
    });
    router.post("/users/addFollows", Access::login, addFollows);
    router.post("/users/delUsersFollows", Access::login,
                [](Context& c) { return relationChange(c, "follows", false, "已取消关注"); });
    router.get("/users/restriction", Access::login, [](Context& c) {
        return Reply::ok(followList(c.store, memberIdList(c.store, "blacklist", c.userId), c));
    });
    router.post("/users/addRestriction", Access::login,
                [](Context& c) { return relationChange(c, "blacklist", true, "已加入黑名单"); });
    router.post("/users/delRestriction", Access::login,
                [](Context& c) { return relationChange(c, "blacklist", false, "已移出黑名单"); });
    router.post("/users/antispam", Access::login, [](Context& c) {
        // Tested before the member lookup, so a caller without the right gets the same refusal
        // whether or not the id exists.
        if (!isAdmin(c.store, c.userId))
            return badRequest("没有权限");
        Reply check = needMember(c, c.intParam("userId"));
        return refused(check) ? check : Reply::ok("", "已标记");
    });
    router.post("/users/bannedUser", Access::login, [](Context& c) {
        if (!isAdmin(c.store, c.userId))
            return badRequest("没有权限");
        Reply check = needMember(c, c.intParam("userId"));
        return refused(check) ? check : Reply::ok("", "已禁言");
    });
    router.post("/users/isIm", Access::login, [](Context& c) {
        int64_t target = c.intParam("userId");
        kit::Json info = member(c.store, target);
        if (info.is_null())
            return notFound();
        // A target listed in imRefused ends the request with 403 before any relation is looked up.
        if (containsId(kit::json::list(c.store.get("members"), "imRefused"), target))
            return Reply::fail(403, "对方暂不接收私信");
        // A blacklist entry does not refuse the request; it is reported as a flag beside the
        // others. Mind the argument order: followState takes the caller first, isBlacklisted the
        // target first.
        return Reply::ok({{"isFollow", followState(c.store, c.userId, target)},
                          {"isBlacklist", isBlacklisted(c.store, target, c.userId) ? 1 : 0},
                          {"isMobile", kit::json::text(info, "mobile").empty() ? 0 : 1}});
    });
    router.get("/users/recommendUser", Access::signed_, [](Context& c) {
        kit::Json list = kit::Json::array();
        // Entries here are objects with a userId and their own mark, unlike superStars, which
        // holds bare ids. The list goes out whole, without paging.
        for (const auto& row : kit::json::list(c.store.get("members"), "recommend"))
            list.push_back(
                recommendRow(c.store, kit::json::integer(row, "userId"), kit::json::text(row, "mark"), c.userId));
        return Reply::ok({{"list", std::move(list)}});
    });
    router.get("/users/superStarList", Access::signed_, [](Context& c) {
        kit::Json rows = kit::Json::array();
        for (const auto& id : kit::json::list(c.store.get("members"), "superStars")) {
            kit::Json row = recommendRow(c.store, id.get<int64_t>(), "人气鞋友", c.userId);
            // Added for page only, as in followList, and erased from the page's rows before the
            // reply.
            row["userId"] = id;
            rows.push_back(std::move(row));
        }
        Page p = page(rows, "userId", c, 20);
        for (auto& row : p.items)
            row.erase("userId");
        return Reply::ok({{"list", p.items}, {"lastId", p.lastId}});
    });
    router.get("/users/collectList", Access::signed_, collectList);
    router.post("/users/addCollect", Access::login, [](Context& c) { return collect(c, true); });
    router.post("/users/delCollect", Access::login, [](Context& c) { return collect(c, false); });
    router.get("/users/myFav", Access::signed_, myFav);
    router.post("/users/addFeedback", Access::login, [](Context& c) {
        if (c.param("content").empty())
            return badRequest("反馈内容不能为空");
        c.store.update("members", [&](kit::Json& d) {
            // The new id is worked out inside the update that appends the entry, so it is based on
            // the same list the entry joins.
            d["feedback"].push_back({{"feedbackId", nextId(d["feedback"], "feedbackId")},
                                     {"userId", c.userId},
                                     {"content", c.param("content")},
                                     {"formatTime", nowText()}});
        });
        return Reply::ok("", "感谢你的反馈");
    });
    router.post("/users/getFeedbackList", Access::signed_, [](Context& c) {
        kit::Json rows = kit::Json::array();
        for (const auto& f : kit::json::list(c.store.get("members"), "feedback")) {
            // Feedback stores only the author's id; userInfo is looked up on each request and so
            // shows the member as stored now.
            rows.push_back({{"feedbackId", kit::json::integer(f, "feedbackId")},
                            {"userInfo", member(c.store, kit::json::integer(f, "userId"))},
                            {"content", kit::json::text(f, "content")},
                            {"formatTime", kit::json::text(f, "formatTime")}});
        }
        Page p = page(rows, "feedbackId", c, 20);
        return Reply::ok({{"list", p.items}, {"lastId", p.lastId}});
    });
    router.post("/users/report", Access::login, [](Context& c) {
        // The temporary view lasts until the end of this statement, and trend is a value of its
        // own, so it can still be read below.
        kit::Json trend = findById(communityPartOf(*c.store.view("trend"), "trends", true), "trendId",
                                   c.intParam("trendId"));
        if (trend.is_null())
            return notFound();
        // An id of 0 means the report is about the trend itself. Any other id must belong to a
        // reply of this very trend; one that exists only under another trend gives notFound.
        int64_t replyId = c.intParam("trendReplyId");
        if (replyId != 0 && findById(kit::json::list(trend, "replies"), "trendReplyId", replyId).is_null())
            return notFound();
        return Reply::ok("", "举报成功");
    });
}

} // namespace sandbox::community
