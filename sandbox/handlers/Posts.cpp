/*
 * Serves the posts of the forum topics: listing, detail, recommendations, writing, deleting,
 * liking and the replies. Posts live in two documents, "forum" and "postsDetail", and postThread
 * decides from the post id which of them a request works on. The handlers for one existing post go
 * through that choice, so reads and writes reach the same document. The listing and the creation
 * of posts use "forum" alone. Reply rules come from ReplyThread, which the two constants below
 * configure.
 */
#include <algorithm>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"
#include "sandbox/handlers/ReplyThread.h"

namespace sandbox::community {

namespace {

// A new reply names the reply it answers by "replyId". A reply may be deleted by its writer, the
// post's author and the admins listed in "postsDetail".
const ReplyThread kPostReplies{.document = "forum",
                               .listName = "posts",
                               .itemKey = "postsId",
                               .replyKey = "postsReplyId",
                               .replyParam = "postsReplyId",
                               .answerParam = "replyId",
                               .deleter = ReplyThread::Deleter::writerOrItemAuthor,
                               .adminsDocument = "postsDetail"};
// The posts of "postsDetail" (long reply threads, liker counts) are reached by id only; their
// replies follow the same rules.
const ReplyThread kDetailPostReplies = [] {
    // Copies kPostReplies, which must therefore stay defined above: constants of one file that
    // need code to run are initialised in the order of their definitions.
    ReplyThread thread = kPostReplies;
    thread.document = "postsDetail";
    return thread;
}();

// The thread that holds the post with that id.
const ReplyThread& postThread(Store& store, int64_t postsId)
{
    // "postsDetail" is asked first and wins when both documents hold the id. An unknown id gives
    // the forum thread, where the lookup then finds nothing and the handler answers not found.
    return kDetailPostReplies.item(store, postsId).is_null() ? kPostReplies : kDetailPostReplies;
}

// The post the request names by "postsId" (null when there is none) and the thread that holds it.
struct NamedPost {
    int64_t postsId;
    // A reference is enough because postThread returns one of the two constants of this file,
    // which outlive every request.
    const ReplyThread& thread;
    // This is a copy taken when the request was read. Changing it does not change the store;
    // writes go through the thread or a store update.
    kit::Json post;
};
NamedPost namedPost(Context& context)
{
    int64_t postsId = context.intParam("postsId");
    const ReplyThread& thread = postThread(context.store, postsId);
    return {postsId, thread, thread.item(context.store, postsId)};
}

// Builds one row for each liker whose member record exists and skips the others, so the list can
// be shorter than "favUsers". The list is not paged, hence the empty "lastId".
kit::Json likers(Store& store, const kit::Json& post, const Context& context)
{
    kit::Json rows = kit::Json::array();
    for (const auto& id : kit::json::list(post, "favUsers")) {
        kit::Json info = member(store, id.get<int64_t>());
        if (!info.is_null())
            rows.push_back({{"userInfo", info},
                            {"isFollow", followState(store, context.userId, id.get<int64_t>())},
                            {"isSelected", 0}});
    }
    return {{"unReadList", kit::Json::array()}, {"list", std::move(rows)}, {"lastId", ""}};
}

Reply setPostFav(Context& context, bool add)
{
    int64_t postsId = context.intParam("postsId");
    const ReplyThread& thread = postThread(context.store, postsId);
    // The document comes from the thread, while the list is called "posts" in both. The false
    // result for an unknown id is the only check that the post exists.
    bool found = changeById(context.store, thread.document, "posts", "postsId", postsId,
                            [&](kit::Json& post) { toggleMember(post, "favUsers", context.userId, add); });
    if (!found)
        return notFound();
    // The post is read again after the change, so the answer already includes or leaves out the
    // caller.
    kit::Json post = thread.item(context.store, postsId);
    return Reply::ok(likers(context.store, post, context), add ? "点赞成功" : "已取消点赞");
}

Reply postDetail(Context& context)
{
    auto [postsId, thread, post] = namedPost(context);
    if (post.is_null())
        return notFound();
    auto [p, hot] = thread.replies(context, post);
    return Reply::ok({{"posts", postView(context.store, post, context.userId)},
                      {"replyList", p.items},
                      {"hotReplyList", std::move(hot)},
                      {"isCollect", 0},
                      {"isFollow", followState(context.store, context.userId, authorOf(post)) != 0 ? 1 : 0},
                      {"favUsersList", membersFromIds(context.store, kit::json::list(post, "favUsers"))},
                      {"lastId", p.lastId}});
}

Reply addPost(Context& context)
{
    int64_t forumId = context.intParam("forumId");
    kit::Json forum = findById(kit::json::list(context.store.get("forum"), "forums"), "forumId", forumId);
    if (forum.is_null())
        return notFound();
    // Either text or pictures are enough; only a post with neither is refused.
    if (context.param("content").empty() && context.param("images").empty())
        return badRequest("内容不能为空");
    // New posts go to "forum", so the next id is worked out from that document's posts.
    int64_t postsId = nextId(kPostReplies.items(context.store), "postsId");
    kit::Json post = newPost(context, postsId, picturesFromText(context.param("images"), postsId * 10 + 1, 0),
                             member(context.store, context.userId), forum);
    context.store.update("forum", [&](kit::Json& d) { d["posts"].push_back(post); });
    return Reply::ok(postView(context.store, post, context.userId), "发布成功");
}

Reply addPostReply(Context& context)
{
    auto [postsId, thread, post] = namedPost(context);
    if (post.is_null())
        return notFound();
    // newReply only prepares the reply or a refusal. Nothing is stored until append, so a refused
    // reply leaves the post as it was.
    auto added = thread.newReply(context, post, postsId, 0);
    if (added.refusal)
        return *added.refusal;
    thread.append(context.store, postsId, added.reply);
    return Reply::ok(replyView(added.reply, context.userId), "回复成功");
}

Reply deletePost(Context& context)
{
    auto [postsId, thread, post] = namedPost(context);
    if (post.is_null())
        return notFound();
    // Only the author may delete a post. The wider rights of the admins in "postsDetail" apply to
    // replies, not to the post itself.
    if (authorOf(post) != context.userId)
        return notOwner();
    // postsId comes from a structured binding, which C++17 does not let a lambda capture by name;
    // the init capture gives the lambda a plain copy.
    context.store.update(thread.document, [&, postsId = postsId](kit::Json& d) {
        kit::Json kept = kit::Json::array();
        for (const auto& p : d["posts"]) {
            if (kit::json::integer(p, "postsId") != postsId)
                kept.push_back(p);
        }
        d["posts"] = std::move(kept);
    });
    return Reply::ok("", "删除成功");
}

} // namespace

void registerPostsHandlers(Router& router)
{
    router.get("/posts/list", Access::signed_, [](Context& c) {
        int64_t forumId = c.intParam("forumId");
        // doc refers into what docView holds, so docView has to stay in scope for as long as doc
        // is used.
        const auto docView = c.store.view("forum");
        const kit::Json& doc = *docView;
        // This is a copy, so the reader's "isAttention" and the blanked "reason" below stay in the
        // answer and do not reach the store.
        kit::Json forum = findById(kit::json::list(doc, "forums"), "forumId", forumId);
        if (forum.is_null())
            return notFound();
        // The topic as the reader sees it: whether the reader follows it.
        kit::Json followed = kit::json::list(kit::json::dictionary(doc, "attention"), std::to_string(c.userId));
        forum["isAttention"] = containsId(followed, forumId) ? 1 : 0;
        // The reason of a refusal reaches the topic's author alone.
        if (c.userId == 0 || kit::json::integer(kit::json::dictionary(forum, "userInfo"), "userId") != c.userId)
            forum["reason"] = "";
        kit::Json rows = kit::Json::array();
        // Posts that exist only in "postsDetail" do not show up here, since the loop walks the
        // forum thread alone.
        for (const auto& post : kPostReplies.items(c.store)) {
            if (kit::json::integer(kit::json::dictionary(post, "forum"), "forumId") == forumId)
                rows.push_back(postView(c.store, post, c.userId));
        }
        // Type 1 puts the posts with the most likes first, and the stable sort keeps posts with
        // equal counts in their stored order.
        if (c.intParam("type") == 1)
            std::stable_sort(rows.begin(), rows.end(), [](const kit::Json& a, const kit::Json& b) {
                return kit::json::integer(a, "fav") > kit::json::integer(b, "fav");
            });
        // The sorted rows need pageInOrder, which keeps the order by likes; the plain list is
        // paged by "postsId".
        Page p = c.intParam("type") == 1 ? pageInOrder(rows, c, 20) : page(rows, "postsId", c, 20);
        return Reply::ok({{"list", p.items}, {"forum", forum}, {"lastId", p.lastId}});
    });
    router.get("/posts/detail", Access::signed_, postDetail);
    router.get("/posts/moreRecommend", Access::signed_, [](Context& c) {
        kit::Json all = kPostReplies.items(c.store);
        const auto trendDocument = c.store.view("trend");
        const kit::Json& trends = communityPartOf(*trendDocument, "trends", true);
        const auto forumDocument = c.store.view("forum");
        const kit::Json& forums = communityPartOf(*forumDocument, "forums", true);
        // A page of 0 or below counts as page 1, which also keeps the index below from becoming
        // negative before the cast.
        int64_t number = std::max<int64_t>(1, c.intParam("page", 1));
        kit::Json list = kit::Json::array();
        for (size_t k = 0; k < 2; ++k) {
            // Each page covers four trends in two rows of two: page 1 uses the trends 0, 1 and 2,
            // 3, and page 2 goes on with 4, 5 and 6, 7.
            size_t i = static_cast<size_t>((number - 1) * 4 + k * 2);
            // A row needs two trends and a topic. With seven trends page 2 shows only 4 and 5, and
            // the single trend left over is dropped.
            if (i + 1 >= trends.size() || forums.empty())
                break;
            list.push_back({{"type", static_cast<int>(k)},
                            {"forums", forums[i % forums.size()]},
                            {"trends1", trendView(c.store, trends[i], c.userId)},
                            {"trends2", trendView(c.store, trends[i + 1], c.userId)}});
        }
        (void)all;
        return Reply::ok({{"list", std::move(list)}});
    });
    router.post("/posts/add", Access::login, addPost);
    router.post("/posts/addReply", Access::login, addPostReply);
    router.post("/posts/del", Access::login, deletePost);
    // The thread is chosen by "postsId" before the reply is looked for, so a reply under a post of
    // "postsDetail" is removed from that document.
    router.post("/posts/delReply", Access::login,
                [](Context& c) { return postThread(c.store, c.intParam("postsId")).remove(c); });
    router.post("/posts/fav", Access::login, [](Context& c) { return setPostFav(c, true); });
    router.post("/posts/delFav", Access::login, [](Context& c) { return setPostFav(c, false); });
    // Lighting a reply picks its document in the same way as deleting one.
    router.post("/posts/light", Access::login,
                [](Context& c) { return postThread(c.store, c.intParam("postsId")).light(c, "点亮成功"); });
}

} // namespace sandbox::community
