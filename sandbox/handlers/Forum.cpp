/*
 * Serves the topic endpoints (list, own page, search, create, title check, follow) from the single
 * "forum" document, which holds topics, their posts, recommendations, follow lists and
 * applications left. The list, own page and search first add the generated topics, then filter
 * what the viewer may see, add the viewer's follow flag and cut a page. Creating a topic passes
 * through the member's restraints and a title check before one update stores the topic, its first
 * post and the lowered allowance. A topic's "audit" (0 under review, 1 passed, 2 refused) decides
 * who sees it.
 */
#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

constexpr int kStatusTitleTaken = 1106;
// The same number as kStatusNotOwner; here it refuses a member who has no mobile bound or no
// applications left, and the message tells which.
constexpr int kStatusNotAllowed = 1403;

// Reads `doc[table][userId]`, where the id is a text key because JSON objects have no number keys.
// A missing table or member gives an empty list, so callers need no check of their own.
kit::Json forumIdList(const kit::Json& doc, const char* table, int64_t userId)
{
    return kit::json::list(kit::json::dictionary(doc, table), std::to_string(userId));
}

// Works on a copy and overwrites the stored "isAttention", which is 0 in new records: the real
// follow state lives in the "attention" table per member and has to be worked out for each viewer.
kit::Json forumView(const kit::Json& forum, const kit::Json& doc, int64_t viewer)
{
    kit::Json view = forum;
    view["isAttention"] = containsId(forumIdList(doc, "attention", viewer), kit::json::integer(forum, "forumId")) ? 1
                                                                                                                  : 0;
    return view;
}

kit::Json forumViews(const kit::Json& forums, const kit::Json& doc, int64_t viewer)
{
    kit::Json out = kit::Json::array();
    for (const auto& forum : forums)
        out.push_back(forumView(forum, doc, viewer));
    return out;
}

// Topics are stored and compared under this form of the title, so " 复古 " and "复古" count as the
// same title.
std::string trimmedTitle(const std::string& title)
{
    return kit::trim(title);
}

// The topic of a title, both compared trimmed.
kit::Json findByTitle(const kit::Json& forums, const std::string& title)
{
    std::string wanted = trimmedTitle(title);
    for (const auto& forum : forums) {
        if (trimmedTitle(kit::json::text(forum, "title")) == wanted)
            return forum;
    }
    return nullptr;
}

// The first generated id doubles as the mark that generation has run: ensureGeneratedForums looks
// for it and does nothing when found. The 46 generated topics take 4101 to 4146, and member
// 10001's three extra ones take 4147 to 4149.
constexpr int64_t kFirstGeneratedForum = 4101;
constexpr int kGeneratedForums = 46;
constexpr int kApplicationsPerMember = 2;

// Topic titles, one line and two lines long at every width.
const char* const kForumTitles[] = {
    "球鞋收藏", "跑鞋日常",   "篮球实战装备交流与评测",
    "复古",     "板鞋穿搭",   "限量发售第一时间抢购经验分享区",
    "鞋盒改造", "鞋带系法",   "球鞋清洁与日常保养的一百种方法合集",
    "潮流街拍", "中古店探访", "各地球鞋店铺打卡与购物体验交流",
};

std::string generatedForumUrl(const Context& context, const char* name)
{
    return context.server.baseUrl() + "/storage/samples/" + name;
}

// Everything follows from `i`, so each run gives the same topics. For i = 5: type 2, activity 2,
// no cover, 12345 + 5 = 12350 reads, 58 posts (slot (5 + 3) % 6 = 2) and the date 2016-08-06.
// "audit" is 1 for all types, and it is "audit", not "type", that the handlers filter by.
kit::Json generatedForum(const Context& context, int i, const kit::Json& author)
{
    static const int32_t kCounts[] = {0, 7, 58, 321, 1024, 12345};
    static const char* const kColours[] = {"#FD7B93", "4A90E2", "#01C2C3"};
    int type = i % 3; // 0 official, 1 personal, 2 under check
    // The first test wins when both hold: i = 16 leaves 2 by 7 and 5 by 11, and gets 1. With 0 the
    // "activity" object stays empty.
    int isActivity = i % 7 == 2 ? 1 : i % 11 == 5 ? 2 : 0;
    kit::Json activity = kit::Json::object();
    if (isActivity)
        activity = {{"title", i % 2 ? "夏日活动" : "晒鞋大赛进行中"},
                    {"desc", "参与即有机会获得限量球鞋"},
                    {"color", kColours[static_cast<size_t>(i) % 3]}};
    // Titles repeat after twelve, so from i = 12 on the number is appended to keep them distinct:
    // i = 13 gives "跑鞋日常13". The day runs from 1 to 28 and gets a leading zero up to 9, as i % 28
    // = 8 is day 09 and 9 is day 10.
    return {{"forumId", kFirstGeneratedForum + i},
            {"title", std::string(kForumTitles[static_cast<size_t>(i) % std::size(kForumTitles)]) +
                          (i < static_cast<int>(std::size(kForumTitles)) ? "" : std::to_string(i))},
            {"cover", type == 0 ? generatedForumUrl(context, "sample18.jpg") : ""},
            {"desc", "聊聊你的鞋，分享你的故事。"},
            {"userInfo", author},
            {"readCount", kCounts[static_cast<size_t>(i) % std::size(kCounts)] + i},
            {"postsCount", kCounts[static_cast<size_t>(i + 3) % std::size(kCounts)]},
            {"type", type},
            {"audit", 1},
            {"formatTime", "2016-08-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(1 + i % 28)},
            {"reason", ""},
            {"isActivity", isActivity},
            {"activity", activity},
            {"isAttention", 0}};
}

// The sample topics are completed once with generated ones, and the carousel then recommends four
// of them.
void ensureGeneratedForums(Context& context)
{
    // A cheap look before building anything, since this runs on every list, own-page and search
    // request. The unnamed view lives to the end of the whole condition, which is long enough for
    // the list read in place from it.
    if (!findById(communityPartOf(*context.store.view("forum"), "forums", true), "forumId", kFirstGeneratedForum)
             .is_null())
        return;
    static const int64_t kAuthors[] = {10002, 10003, 10005, 10006};
    kit::Json made = kit::Json::array();
    for (int i = 0; i < kGeneratedForums; ++i)
        made.push_back(generatedForum(context, i, member(context.store, kAuthors[static_cast<size_t>(i) % 4])));
    // Picks the topics at 1, 6, 11 and 16, that is ids 4102, 4107, 4112 and 4117. "unionId"
    // carries the topic's id. This must come before the update, which moves the records out of
    // `made`.
    kit::Json recommend = kit::Json::array();
    for (int i = 0; i < 4; ++i) {
        const kit::Json& forum = made[static_cast<size_t>(i * 5 + 1)];
        recommend.push_back({{"topicHotId", 7201 + i},
                             {"title", forum["title"]},
                             {"url", generatedForumUrl(context, "sample19.jpg")},
                             {"type", 2},
                             {"unionId", forum["forumId"]},
                             {"orderBy", i},
                             {"formatTime", "2016-08-01"}});
    }
    // Member 10001 has a topic under review and a refused one with its reason.
    kit::Json reviewing = generatedForum(context, kGeneratedForums, member(context.store, 10001));
    reviewing["title"] = "我的新话题审核中";
    reviewing["audit"] = 0;
    // The extra topics continue the numbering past the generated ones, so their ids can't collide;
    // their titles are replaced by hand.
    kit::Json refused = generatedForum(context, kGeneratedForums + 1, member(context.store, 10001));
    refused["title"] = "没有通过的话题";
    refused["audit"] = 2;
    refused["reason"] = "话题名称与已有话题重复";
    kit::Json passed = generatedForum(context, kGeneratedForums + 2, member(context.store, 10001));
    passed["title"] = "我的球鞋日记";
    made.push_back(reviewing);
    made.push_back(refused);
    made.push_back(passed);
    // Thirty followed topics, 4101 to 4130, are more than one page of 20, so member 10005's
    // followed list needs its cursor.
    kit::Json follows = kit::Json::array();
    for (int i = 0; i < 30; ++i)
        follows.push_back(kFirstGeneratedForum + i);
    // The mark is checked again inside the update, because another request may have generated the
    // topics since the first look; without this they would be added twice.
    context.store.update("forum", [&](kit::Json& d) {
        if (!findById(communityPartOf(d, "forums", true), "forumId", kFirstGeneratedForum).is_null())
            return;
        for (auto& forum : made)
            d["forums"].push_back(std::move(forum));
        // Topics are appended to the sample ones, while the recommendations are replaced as a
        // whole.
        d["recommend"] = recommend;
        // Indexing a missing key creates a null value, so the table is made an object before a
        // member's list is set in it.
        if (!d["attention"].is_object())
            d["attention"] = kit::Json::object();
        d["attention"]["10005"] = follows;
    });
}

// Passed topics by read count, most read first.
kit::Json hotForums(const kit::Json& forums)
{
    std::vector<kit::Json> sorted;
    for (const auto& forum : forums) {
        if (kit::json::integer(forum, "audit") == 1)
            sorted.push_back(forum);
    }
    // The comparison must stay strict (">" and not ">="), as the sort requires. Being stable, it
    // keeps topics with equal read counts in document order, so pages cut from the result by
    // separate requests agree.
    std::stable_sort(sorted.begin(), sorted.end(), [](const kit::Json& a, const kit::Json& b) {
        return kit::json::integer(a, "readCount") > kit::json::integer(b, "readCount");
    });
    return kit::Json(sorted);
}

// Applications a member has left; members without a record have the full allowance.
int64_t applicationsLeft(const kit::Json& doc, int64_t userId)
{
    // A stored value that is not an integer is treated like a missing one and gives 2. A stored 0
    // is kept as 0, which is what stops further applications.
    kit::Json left = kit::json::dictionary(doc, "applications");
    std::string key = std::to_string(userId);
    return left.contains(key) && left[key].is_number_integer() ? left[key].get<int64_t>() : kApplicationsPerMember;
}

// The conditions of creating a topic for a member: a bound mobile, and applications left.
kit::Json restraintFor(Store& store, int64_t userId)
{
    // The view is held in a variable for as long as `doc` refers into it.
    const auto docView = store.view("forum");
    const kit::Json& doc = *docView;
    // Needs ownRecord: the record that member() gives leaves the mobile number out, so every
    // member would seem unbound.
    bool bound = !kit::json::text(ownRecord(store, userId), "mobile").empty();
    int64_t left = applicationsLeft(doc, userId);
    kit::Json list = kit::Json::array();
    // The mobile condition has to stay first in the list, because createRefusal reads element 0 to
    // choose its message.
    list.push_back(
        {{"type", 1}, {"title", "绑定手机"}, {"msg", bound ? "已绑定手机" : "绑定手机"}, {"isAllow", bound ? 1 : 0}});
    list.push_back({{"type", 2},
                    {"title", "剩余次数"},
                    {"msg", "还可创建" + std::to_string(left) + "个"},
                    {"isAllow", left > 0 ? 1 : 0}});
    return {{"list", list}, {"count", left}, {"isAllow", bound && left > 0 ? 1 : 0}, {"remainingTime", ""}};
}

// The refusal of a member who may not create a topic now; none when creating is allowed.
std::optional<Reply> createRefusal(Context& context)
{
    kit::Json restraint = restraintFor(context.store, context.userId);
    if (kit::json::integer(restraint, "isAllow") == 1)
        return std::nullopt;
    // With both conditions unmet the member is told to bind a mobile first; the message about
    // used-up applications comes only once a mobile is bound.
    bool bound = kit::json::integer(restraint["list"][0], "isAllow") == 1;
    return Reply::fail(kStatusNotAllowed, bound ? "本月创建话题的次数已用完" : "请先绑定手机");
}

int64_t forumAuthor(const kit::Json& forum)
{
    return kit::json::integer(kit::json::dictionary(forum, "userInfo"), "userId");
}

// Whether `viewer` may see a topic at all: a passed topic is everyone's, one under review or
// refused its author's alone.
bool forumVisibleTo(const kit::Json& forum, int64_t viewer)
{
    // Viewer 0 is never taken for an author, so only passed topics are visible to it.
    return kit::json::integer(forum, "audit") == 1 || (viewer != 0 && forumAuthor(forum) == viewer);
}

// A topic as shown to `viewer`: others never see the reason of a refusal.
kit::Json myForumView(const kit::Json& forum, const kit::Json& doc, int64_t viewer)
{
    kit::Json view = forumView(forum, doc, viewer);
    if (viewer == 0 || forumAuthor(forum) != viewer)
        view["reason"] = "";
    return view;
}

// Shows the page of the member in "userId", or the caller's own without it. `userId` decides whose
// topics and posts are gathered, while views are built for context.userId, so follow flags and
// refusal reasons fit the one who is looking.
Reply myForums(Context& context)
{
    ensureGeneratedForums(context);
    const auto docView = context.store.view("forum");
    const kit::Json& doc = *docView;
    int64_t userId = context.intParam("userId", context.userId);
    bool own = userId == context.userId;
    kit::Json created = kit::Json::array(), joined = kit::Json::array(), followed = kit::Json::array();
    kit::Json posts = kit::Json::array();
    kit::Json attention = forumIdList(doc, "attention", userId);
    // Filled from the posts before the topics are walked, since the joined count needs it. It may
    // hold a topic several times, but each topic is tested once: three posts in topic 4102 add one
    // to "joinNum".
    std::vector<int64_t> postedIn;
    for (const auto& post : kit::json::list(doc, "posts")) {
        if (kit::json::integer(kit::json::dictionary(post, "userInfo"), "userId") != userId)
            continue;
        posts.push_back(postView(context.store, post, context.userId));
        postedIn.push_back(kit::json::integer(kit::json::dictionary(post, "forum"), "forumId"));
    }
    for (const auto& forum : kit::json::list(doc, "forums")) {
        int64_t forumId = kit::json::integer(forum, "forumId");
        // Another member's topics show once they passed review.
        if (!own && kit::json::integer(forum, "audit") != 1)
            continue;
        if (kit::json::integer(kit::json::dictionary(forum, "userInfo"), "userId") == userId)
            created.push_back(myForumView(forum, doc, context.userId));
        if (containsId(attention, forumId))
            followed.push_back(myForumView(forum, doc, context.userId));
        if (std::find(postedIn.begin(), postedIn.end(), forumId) != postedIn.end())
            joined.push_back(forumId);
    }
    // "type" 1 created topics, 2 the member's posts, 3 followed topics.
    int64_t type = context.intParam("type", 1);
    kit::Json rows = kit::Json::array();
    std::string lastId;
    // Posts are paged by "postsId" and topics by "forumId", so a "lastId" is only good for further
    // pages of the same "type".
    if (type == 2) {
        Page p = page(posts, "postsId", context, 20);
        rows = std::move(p.items);
        lastId = p.lastId;
    } else {
        Page p = page(type == 3 ? followed : created, "forumId", context, 20);
        rows = std::move(p.items);
        lastId = p.lastId;
    }
    // The three counts cover the full lists, not the page. Both "forums" and "posts" are present
    // whatever the type, the one not asked for as an empty array.
    return Reply::ok({{"createNum", created.size()},
                      {"joinNum", joined.size()},
                      {"followNum", followed.size()},
                      {"forums", type == 2 ? kit::Json::array() : rows},
                      {"posts", type == 2 ? rows : kit::Json::array()},
                      {"lastId", lastId}});
}

Reply addForum(Context& context)
{
    // Trimmed before the empty check, so a title of blanks alone is refused, and the trimmed text
    // is what gets stored.
    std::string title = trimmedTitle(context.param("title"));
    if (title.empty())
        return badRequest("话题名称不能为空");
    if (auto refusal = createRefusal(context))
        return *refusal;
    // Read where it lies; let go before the update below, which would otherwise copy it.
    auto docView = context.store.view("forum");
    const kit::Json& doc = *docView;
    if (!findByTitle(communityPartOf(doc, "forums", true), title).is_null())
        return Reply::fail(kStatusTitleTaken, "该话题已存在");
    kit::Json author = member(context.store, context.userId);
    int64_t forumId = nextId(communityPartOf(doc, "forums", true), "forumId");
    // Starts with "audit" 0, so until that changes only its author finds it in search.
    // "postsCount" is 1 because the opening post is created along with it.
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
    // Picture ids start at a hundred times the topic's id: topic 4150 starts at 415000, which
    // leaves a hundred ids before those of topic 4151.
    kit::Json pictures = picturesFromText(context.param("images"), forumId * 100, 0);
    // The first picture becomes the cover. This has to precede newPost, which is handed the topic
    // record as it stands at that moment.
    if (!pictures.empty())
        forum["cover"] = pictures[0]["url"];
    int64_t postsId = nextId(communityPartOf(doc, "posts", true), "postsId");
    kit::Json post = newPost(context, postsId, pictures, author, forum);
    // createRefusal has let through only members with at least one left, so this can't go below 0:
    // a new member goes from 2 to 1 to 0 and is then refused.
    int64_t left = applicationsLeft(doc, context.userId) - 1;
    // `doc` refers into the view and must not be used from here on; whatever the update needs has
    // already been copied out.
    docView.reset();
    // Topic, post and allowance change in one update, so no reader finds a topic without its first
    // post or an application that was not counted.
    context.store.update("forum", [&](kit::Json& d) {
        d["forums"].push_back(forum);
        d["posts"].push_back(post);
        if (!d["applications"].is_object())
            d["applications"] = kit::Json::object();
        d["applications"][std::to_string(context.userId)] = left;
    });
    return Reply::ok(forum, "话题已提交审核");
}

// Follows or unfollows a topic by editing the caller's id list in the "attention" table, the one
// forumIdList reads. An unknown topic is refused in both directions, so following can't put the id
// of a missing topic in the list.
Reply attention(Context& context, bool add)
{
    int64_t forumId = context.intParam("forumId");
    if (findById(communityPartOf(*context.store.view("forum"), "forums", true), "forumId", forumId).is_null())
        return notFound();
    context.store.update("forum", [&](kit::Json& d) {
        if (!d["attention"].is_object())
            d["attention"] = kit::Json::object();
        // toggleMember is used with the roles turned round: the member's id is the key and the
        // topic's id is the entry added or removed.
        toggleMember(d["attention"], std::to_string(context.userId).c_str(), forumId, add);
    });
    return Reply::ok("", add ? "关注成功" : "已取消关注");
}

} // namespace

void registerForumHandlers(Router& router)
{
    router.get("/forum/list", Access::signed_, [](Context& c) {
        ensureGeneratedForums(c);
        const auto docView = c.store.view("forum");
        const kit::Json& doc = *docView;
        // Kept whole because it serves twice: as the paged list for "type" 1 and as the source of
        // the short hot list.
        kit::Json hotAll = hotForums(kit::json::list(doc, "forums"));
        kit::Json passed = kit::Json::array();
        for (const auto& forum : kit::json::list(doc, "forums")) {
            if (kit::json::integer(forum, "audit") == 1)
                passed.push_back(forum);
        }
        // "type" 1 lists the hot topics, most read first; otherwise the newest.
        Page p = c.intParam("type") == 1 ? pageInOrder(forumViews(hotAll, doc, c.userId), c, 20)
                                         : page(forumViews(passed, doc, c.userId), "forumId", c, 20);
        // The five most read topics go out with every page, whatever the "type" or cursor.
        kit::Json hot = kit::Json::array();
        for (size_t i = 0; i < hotAll.size() && i < 5; ++i)
            hot.push_back(forumView(hotAll[i], doc, c.userId));
        return Reply::ok({{"list", p.items},
                          {"recommend", kit::json::list(doc, "recommend")},
                          {"hotList", std::move(hot)},
                          {"lastId", p.lastId}});
    });
    router.get("/forum/my", Access::signed_, myForums);
    router.post("/forum/search", Access::signed_, [](Context& c) {
        ensureGeneratedForums(c);
        const auto docView = c.store.view("forum");
        const kit::Json& doc = *docView;
        kit::Json shown = kit::Json::array();
        // An empty keyword lets every topic through the filter; searchReply then decides whether
        // an empty text gives rows. Visibility is checked before paging, so hidden topics neither
        // leave gaps in pages nor show up in page counts.
        for (const auto& forum : filterText(kit::json::list(doc, "forums"), "title", c.param("keyword"))) {
            if (forumVisibleTo(forum, c.userId))
                shown.push_back(myForumView(forum, doc, c.userId));
        }
        return searchReply(shown, c, "keyword");
    });
    router.post("/forum/add", Access::login, addForum);
    // Makes the same checks in the same order as addForum but stores nothing and uses up no
    // application. A title reported free can still be taken by someone else before it is
    // submitted, which is why addForum checks again.
    router.post("/forum/checkTitle", Access::login, [](Context& c) {
        std::string title = trimmedTitle(c.param("title"));
        if (title.empty())
            return badRequest("话题名称不能为空");
        if (auto refusal = createRefusal(c))
            return *refusal;
        const auto docView = c.store.view("forum");
        const kit::Json& doc = *docView;
        kit::Json existing = findByTitle(kit::json::list(doc, "forums"), title);
        // The title is taken whoever holds it; the topic itself comes only to those who may see it.
        if (!existing.is_null())
            return Reply::fail(kStatusTitleTaken, "该话题已存在",
                               forumVisibleTo(existing, c.userId) ? myForumView(existing, doc, c.userId)
                                                                  : kit::Json(""));
        // "forumId" 0 stands for a topic that does not exist yet; the real id is given out by
        // addForum.
        return Reply::ok({{"forumId", 0}, {"title", title}, {"userInfo", member(c.store, c.userId)}}, "可以创建");
    });
    router.get("/forum/restraint", Access::login,
               [](Context& c) { return Reply::ok(restraintFor(c.store, c.userId)); });
    router.post("/forum/attention", Access::login, [](Context& c) { return attention(c, true); });
    router.post("/forum/delAttention", Access::login, [](Context& c) { return attention(c, false); });
    registerForumHeaderPage(router);
}

} // namespace sandbox::community
