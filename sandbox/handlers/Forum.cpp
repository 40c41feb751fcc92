#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

constexpr int kStatusTitleTaken = 1405;

kit::Json idList(const kit::Json& doc, const char* table, int64_t userId)
{
    return kit::json::list(kit::json::dictionary(doc, table), std::to_string(userId));
}

kit::Json forumView(const kit::Json& forum, const kit::Json& doc, int64_t viewer)
{
    kit::Json view = forum;
    view["isAttention"] = containsId(idList(doc, "attention", viewer), kit::json::integer(forum, "forumId")) ? 1 : 0;
    return view;
}

kit::Json forumViews(const kit::Json& forums, const kit::Json& doc, int64_t viewer)
{
    kit::Json out = kit::Json::array();
    for (const auto& forum : forums)
        out.push_back(forumView(forum, doc, viewer));
    return out;
}

kit::Json findByTitle(const kit::Json& forums, const std::string& title)
{
    for (const auto& forum : forums) {
        if (kit::json::text(forum, "title") == title)
            return forum;
    }
    return nullptr;
}

Reply myForums(Context& context)
{
    kit::Json doc = context.store.get("forum");
    int64_t userId = context.intParam("userId", context.userId);
    kit::Json forums = kit::json::list(doc, "forums");
    kit::Json created = kit::Json::array(), joined = kit::Json::array(), followed = kit::Json::array();
    kit::Json posts = kit::Json::array();
    kit::Json attention = idList(doc, "attention", userId);
    for (const auto& post : kit::json::list(doc, "posts")) {
        if (kit::json::integer(kit::json::dictionary(post, "userInfo"), "userId") == userId)
            posts.push_back(postView(context.store, post, context.userId));
    }
    for (const auto& forum : forums) {
        int64_t forumId = kit::json::integer(forum, "forumId");
        if (kit::json::integer(kit::json::dictionary(forum, "userInfo"), "userId") == userId)
            created.push_back(forumView(forum, doc, context.userId));
        if (containsId(attention, forumId))
            followed.push_back(forumView(forum, doc, context.userId));
        for (const auto& post : posts) {
            if (kit::json::integer(kit::json::dictionary(post, "forum"), "forumId") == forumId) {
                joined.push_back(forumView(forum, doc, context.userId));
                break;
            }
        }
    }
    int64_t type = context.intParam("type");
    const kit::Json& chosen = type == 1 ? joined : type == 2 ? followed : created;
    Page p = page(chosen, "forumId", context, 20);
    kit::Json somePosts = kit::Json::array();
    for (size_t i = 0; i < posts.size() && i < 3; ++i)
        somePosts.push_back(posts[i]);
    return Reply::ok({{"createNum", created.size()},
                      {"joinNum", joined.size()},
                      {"followNum", followed.size()},
                      {"forums", p.items},
                      {"posts", std::move(somePosts)},
                      {"lastId", p.lastId}});
}

Reply addForum(Context& context)
{
    std::string title = context.param("title");
    if (title.empty())
        return badRequest("话题名称不能为空");
    kit::Json doc = context.store.get("forum");
    if (!findByTitle(kit::json::list(doc, "forums"), title).is_null())
        return Reply::fail(kStatusTitleTaken, "该话题已存在");
    kit::Json author = member(context.store, context.userId);
    int64_t forumId = nextId(kit::json::list(doc, "forums"), "forumId");
    kit::Json forum = {{"forumId", forumId},
                       {"title", title},
                       {"cover", ""},
                       {"desc", context.param("content")},
                       {"userInfo", author},
                       {"readCount", 0},
                       {"postsCount", 1},
                       {"type", 1},
                       {"audit", 0},
                       {"formatTime", nowText()},
                       {"reason", ""},
                       {"isActivity", 0},
                       {"activity", kit::Json::object()},
                       {"isAttention", 0}};
    kit::Json pictures = picturesFromText(context.param("images"), forumId * 100, 0);
    if (!pictures.empty())
        forum["cover"] = pictures[0]["url"];
    int64_t postsId = nextId(kit::json::list(doc, "posts"), "postsId");
    kit::Json post = {
        {"postsId", postsId},
        {"content", context.param("content")},
        {"images", pictures},
        {"userInfo", author},
        {"fav", 0},
        {"isFav", 0},
        {"reply", 0},
        {"atUserIds", membersFromIds(context.store, context.params.value("atUserIds", kit::Json::array()))},
        {"forum", forum},
        {"formatTime", nowText()},
        {"isDel", 0},
        {"goods", goodsFromText(context.store, context.param("goods"))},
        {"readCount", 0},
        {"favUsers", kit::Json::array()},
        {"replies", kit::Json::array()}};
    context.store.update("forum", [&](kit::Json& d) {
        d["forums"].push_back(forum);
        d["posts"].push_back(post);
    });
    return Reply::ok(forum, "话题已提交审核");
}

Reply attention(Context& context, bool add)
{
    int64_t forumId = context.intParam("forumId");
    if (findById(kit::json::list(context.store.get("forum"), "forums"), "forumId", forumId).is_null())
        return notFound();
    context.store.update("forum", [&](kit::Json& d) {
        if (!d["attention"].is_object())
            d["attention"] = kit::Json::object();
        toggleMember(d["attention"], std::to_string(context.userId).c_str(), forumId, add);
    });
    return Reply::ok("", add ? "关注成功" : "已取消关注");
}

} // namespace

void registerForumHandlers(Router& router)
{
    router.get("/forum/list", Access::signed_, [](Context& c) {
        kit::Json doc = c.store.get("forum");
        kit::Json forums = kit::json::list(doc, "forums");
        Page p = page(forumViews(forums, doc, c.userId), "forumId", c, 20);
        kit::Json hot = kit::Json::array();
        for (size_t i = 0; i < forums.size() && i < 2; ++i)
            hot.push_back(forumView(forums[i], doc, c.userId));
        return Reply::ok({{"list", p.items},
                          {"recommend", kit::json::list(doc, "recommend")},
                          {"hotList", std::move(hot)},
                          {"lastId", p.lastId}});
    });
    router.get("/forum/my", Access::signed_, myForums);
    router.post("/forum/search", Access::signed_, [](Context& c) {
        kit::Json doc = c.store.get("forum");
        kit::Json found = filterText(kit::json::list(doc, "forums"), "title", c.param("keyword"));
        return numberedPageReply(forumViews(found, doc, c.userId), c, 20);
    });
    router.post("/forum/add", Access::login, addForum);
    router.post("/forum/checkTitle", Access::login, [](Context& c) {
        std::string title = c.param("title");
        if (title.empty())
            return badRequest("话题名称不能为空");
        kit::Json existing = findByTitle(kit::json::list(c.store.get("forum"), "forums"), title);
        if (!existing.is_null())
            return Reply::fail(kStatusTitleTaken, "该话题已存在", existing);
        return Reply::ok({{"forumId", 0}, {"title", title}, {"userInfo", member(c.store, c.userId)}}, "可以创建");
    });
    router.get("/forum/restraint", Access::login,
               [](Context& c) { return Reply::ok(kit::json::dictionary(c.store.get("forum"), "restraint")); });
    router.post("/forum/attention", Access::login, [](Context& c) { return attention(c, true); });
    router.post("/forum/delAttention", Access::login, [](Context& c) { return attention(c, false); });
}

} // namespace sandbox::community
