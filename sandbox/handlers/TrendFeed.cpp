// The follow feed and the hot page of the trends tab: a feed made of the trends of the members the
// viewer follows, mixed with like notices, posts of followed topics, a followed-goods notice and a
// row of a kind this version does not know; the hot page's banners (routes 1 to 11), hot topics of
// types 0 to 3, hot goods, categories and the newest list with posts and a live room. The sample
// trends are completed once with generated ones (1 to 6 pictures with tags, four short videos) so
// the feed pages for a while.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

constexpr int64_t kFirstGeneratedTrend = 1901; // below the sample trends, so a new trend is the newest
constexpr int kGeneratedTrends = 40;
// Trends past the 40th (a long feed) count down from below the first generated one.
int64_t generatedTrendId(int i)
{
    return i < kGeneratedTrends ? kFirstGeneratedTrend + i : kFirstGeneratedTrend - 1 - (i - kGeneratedTrends);
}
// The array under `key` of a viewed document (kit::json::list without the copy): the feeds read the
// whole trend document for every page.
const kit::Json& feedListOf(const kit::Json& document, std::string_view key)
{
    static const kit::Json empty = kit::Json::array();
    const kit::Json* value = kit::json::find(document, key);
    return value && value->is_array() ? *value : empty;
}

// Feed rows take ids above every trend id, so a new trend is also the newest row.
constexpr int64_t kRowIdBase = 100000;

const std::array<const char*, 20> kContents = {
    "今天终于抽中了！原盒原标，开箱给大家看看",
    "雨天也要穿白鞋，回家第一件事就是刷鞋",
    "这双的麂皮质感太好了，上脚比图片好看十倍",
    "周末球场实战，抓地力没得说",
    "鞋柜又满了，该考虑再买一个鞋柜了",
    "第一次尝试做旧，大家看看效果怎么样",
    "新配色到手，鞋盒设计也很用心",
    "和朋友一起排了一晚上的队，值了",
    "夏天的穿搭就是一双小白鞋配短裤",
    "入手一年的椰子，保养得还不错吧",
    "鉴定完是正品，心里的石头终于落地了",
    "今天的上脚图，求鞋友们打个分",
    "老款复刻，情怀满满",
    "刷了两个小时，鞋底终于白回来了",
    "这个鞋带换了彩色的，整个感觉都不一样了",
    "限量款到手，舍不得穿只能先供着",
    "街头滑板必备，耐磨又好看",
    "朋友送的生日礼物，开心到飞起",
    "配色灵感来自九十年代的篮球场",
    "雨后的城市和我的新鞋",
};

const std::array<const char*, 8> kTags = {"Air Jordan 1", "Yeezy 350", "椰子",       "小白鞋",
                                          "Dunk SB",      "AJ11 康扣", "匡威 1970s", "NMD"};

// Sample pictures with their pixel sizes (sandbox/SamplePictures.cpp).
struct Sample {
    const char* name;
    int width, height;
};
const std::array<Sample, 14> kSamples = {{{"sample01.jpg", 640, 640},
                                          {"sample02.jpg", 640, 640},
                                          {"sample03.jpg", 750, 1000},
                                          {"sample04.jpg", 640, 480},
                                          {"sample05.jpg", 640, 640},
                                          {"sample06.jpg", 480, 640},
                                          {"sample07.jpg", 640, 640},
                                          {"sample08.jpg", 1080, 720},
                                          {"sample09.jpg", 640, 640},
                                          {"sample10.jpg", 320, 320},
                                          {"sample11.jpg", 640, 360},
                                          {"sample12.jpg", 200, 200},
                                          {"sample16.jpg", 1080, 1440},
                                          {"sample17.jpg", 1440, 1080}}};

std::string sampleUrl(const Context& context, const char* name)
{
    return context.server.baseUrl() + "/storage/samples/" + name;
}

kit::Json generatedTrend(const Context& context, int i, const kit::Json& author)
{
    int64_t trendId = generatedTrendId(i);
    bool video = i < kGeneratedTrends && i % 10 == 3; // four of the forty
    int pictures = video ? 0 : 1 + (i * 7) % 6;
    kit::Json images = kit::Json::array();
    for (int p = 0; p < pictures; ++p) {
        const Sample& sample = kSamples[static_cast<size_t>((i + p * 5) % kSamples.size())];
        kit::Json tags = kit::Json::array();
        // Every first picture also carries the one tag that spans several pages of its tag list.
        if (p == 0 && (i + p) % static_cast<int>(kTags.size()) != 0)
            tags.push_back({{"tagId", 1}, {"tagName", kTags[0]}, {"x", 0.7}, {"y", 0.75}, {"direction", 1}});
        if (p == 0 || (i + p) % 3 == 0) {
            tags.push_back({{"tagId", 1 + (i + p) % static_cast<int>(kTags.size())},
                            {"tagName", kTags[static_cast<size_t>((i + p) % kTags.size())]},
                            {"x", 0.2 + 0.1 * ((i + p) % 5)},
                            {"y", 0.3 + 0.1 * (p % 4)},
                            {"direction", (i + p) % 2}});
        }
        images.push_back({{"trendImageId", trendId * 10 + p},
                          {"trendId", trendId},
                          {"url", sampleUrl(context, sample.name)},
                          {"originUrl", sampleUrl(context, sample.name)},
                          {"width", sample.width},
                          {"height", sample.height},
                          {"byte", "204800"},
                          {"tagList", std::move(tags)}});
    }
    int day = 1 + ((kGeneratedTrends - i) % 28 + 28) % 28;
    std::string time = "2016-07-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + " " +
                       std::to_string(8 + i % 12) + ":" + (i % 2 ? "30" : "05");
    kit::Json trend = {{"trendId", trendId},
                       {"type", video ? 1 : 0},
                       {"videoUrl", video ? sampleUrl(context, i % 20 == 3 ? "vod9001.mp4" : "vod9002.mp4") : ""},
                       {"content", kContents[static_cast<size_t>(i) % kContents.size()]},
                       {"formatTime", time},
                       {"userInfo", author},
                       {"images", std::move(images)},
                       {"selectedIndex", 0},
                       {"isCollect", 0},
                       {"isDel", 0},
                       {"topics", kit::Json::array()},
                       {"atUserIds", kit::Json::array()},
                       {"lastTime", time},
                       {"goods", kit::Json::array()},
                       {"brands", kit::Json::array()},
                       {"isClockIn", 0},
                       {"clockIn", kit::Json::object()},
                       {"readCount", 30 + i},
                       {"favUsers", kit::Json::array()},
                       {"replies", kit::Json::array()}};
    // A few likes from other members so counts vary.
    for (int64_t liker = 10002; liker < 10002 + i % 5; ++liker)
        trend["favUsers"].push_back(liker);
    return trend;
}

std::vector<int64_t> followedBy(Store& store, int64_t viewer)
{
    std::vector<int64_t> out;
    const auto members = store.view("members");
    for (const auto& id : communityPartOf(communityPartOf(*members, "follows", false), std::to_string(viewer), true))
        out.push_back(id.get<int64_t>());
    return out;
}

kit::Json emptyParts()
{
    return {{"posts", kit::Json::object()},   {"postsReply", kit::Json::array()}, {"goods", kit::Json::object()},
            {"room", kit::Json::object()},    {"reply", kit::Json::array()},      {"trends", kit::Json::object()},
            {"userInfo", kit::Json::object()}};
}

kit::Json trendRow(Store& store, const kit::Json& trend, int64_t viewer, int64_t rowId)
{
    kit::Json row = emptyParts();
    row["coterieId"] = rowId;
    row["type"] = 0;
    row["trends"] = trendView(store, trend, viewer);
    row["userInfo"] = kit::json::dictionary(trend, "userInfo");
    row["formatTime"] = kit::json::text(trend, "formatTime");
    kit::Json replies = kit::Json::array();
    for (const auto& reply : communityPartOf(trend, "replies", true)) {
        if (replies.size() < 3)
            replies.push_back(replyView(reply, viewer));
    }
    row["reply"] = std::move(replies);
    return row;
}

// A row of the follow feed, made only when its page is asked for: the feed is the whole list of
// the followed members' trends, of which one page (20 rows) is answered.
struct FeedRow {
    int64_t id = 0;
    int type = 0;
    std::function<kit::Json()> make;
};

// The viewer's whole follow feed, in the order it is made (page() orders it newest first), and the
// documents its rows are made from.
struct FollowFeed {
    std::shared_ptr<const kit::Json> trends, forum, goods;
    std::vector<FeedRow> rows;
};

FollowFeed followFeed(Store& store, const Context& context)
{
    ensureGeneratedTrends(store, context);
    FollowFeed feed;
    int64_t viewer = context.userId;
    auto followed = followedBy(store, viewer);
    if (followed.empty())
        return feed;
    feed.trends = store.view("trend");
    std::vector<const kit::Json*> mine;
    for (const auto& trend : feedListOf(*feed.trends, "trends")) {
        int64_t author = kit::json::integer(communityPartOf(trend, "userInfo", false), "userId");
        if (author == viewer || std::find(followed.begin(), followed.end(), author) != followed.end())
            mine.push_back(&trend);
    }
    std::sort(mine.begin(), mine.end(), [](const kit::Json* a, const kit::Json* b) {
        return kit::json::integer(*a, "trendId") > kit::json::integer(*b, "trendId");
    });
    feed.forum = store.view("forum");
    const kit::Json& posts = feedListOf(*feed.forum, "posts");
    feed.goods = store.view("goods");
    const kit::Json& goods = feedListOf(*feed.goods, "goods");
    auto& out = feed.rows;
    Store* kept = &store;
    // A trend's row id is fixed by the trend; the rows that follow it take the next lower ids.
    auto rowId = [](int64_t trendId) { return kRowIdBase + trendId * 10; };
    for (size_t i = 0; i < mine.size(); ++i) {
        const kit::Json* trend = mine[i];
        int64_t trendId = kit::json::integer(*trend, "trendId");
        out.push_back({rowId(trendId), 0,
                       [kept, trend, viewer, id = rowId(trendId)] { return trendRow(*kept, *trend, viewer, id); }});
        if (i % 6 == 2) {
            // A followed member liked a trend.
            const kit::Json* liked = mine[(i + 3) % mine.size()];
            const int64_t liker = followed[i % followed.size()];
            out.push_back({rowId(trendId) - 1, 1, [kept, liked, viewer, liker, id = rowId(trendId) - 1] {
                               kit::Json notice = trendRow(*kept, *liked, viewer, id);
                               notice["type"] = 1;
                               notice["userInfo"] = member(*kept, liker);
                               notice["reply"] = kit::Json::array();
                               return notice;
                           }});
        }
        if (i % 8 == 5 && !posts.empty()) {
            const kit::Json* post = &posts[(i / 8) % posts.size()];
            out.push_back({rowId(trendId) - 2, 3, [kept, post, viewer, id = rowId(trendId) - 2] {
                               kit::Json row = emptyParts();
                               row["coterieId"] = id;
                               row["type"] = 3;
                               row["posts"] = postView(*kept, *post, viewer);
                               row["userInfo"] = kit::json::dictionary(*post, "userInfo");
                               row["formatTime"] = kit::json::text(*post, "formatTime");
                               return row;
                           }});
        }
        if (i == 9 && !goods.empty()) {
            const kit::Json* first = &goods[0];
            out.push_back({rowId(trendId) - 3, 4, [first, id = rowId(trendId) - 3] {
                               kit::Json row = emptyParts();
                               row["coterieId"] = id;
                               row["type"] = 4;
                               row["goods"] = {
                                   {"goodsLableId", 1},
                                   {"type", 1},
                                   {"content", "你关注的「" + kit::json::text(*first, "title") + "」有 3 条新晒图"},
                                   {"unread", 1},
                                   {"goods", *first}};
                               return row;
                           }});
        }
        if (i == 14) {
            out.push_back({rowId(trendId) - 4, 5, [id = rowId(trendId) - 4] {
                               kit::Json row = emptyParts();
                               row["coterieId"] = id;
                               row["type"] = 5; // a kind this version does not know
                               return row;
                           }});
        }
    }
    // The followed topics' posts (topics 4900 to 4999) close the feed, each row with the post's
    // latest replies, newest first, at most five.
    int64_t postRowId = kRowIdBase + 10000;
    for (const auto& post : posts) {
        int64_t forumId = kit::json::integer(communityPartOf(post, "forum", false), "forumId");
        if (forumId < 4900 || forumId > 4999)
            continue;
        const kit::Json* keptPost = &post;
        const int64_t id = postRowId--;
        out.push_back({id, 3, [kept, keptPost, viewer, id] {
                           const kit::Json& post = *keptPost;
                           kit::Json row = emptyParts();
                           row["coterieId"] = id;
                           row["type"] = 3;
                           row["posts"] = postView(*kept, post, viewer);
                           row["userInfo"] = kit::json::dictionary(post, "userInfo");
                           row["formatTime"] = kit::json::text(post, "formatTime");
                           const kit::Json& replies = feedListOf(post, "replies");
                           for (size_t r = replies.size(); r > 0 && row["postsReply"].size() < 5; --r)
                               row["postsReply"].push_back(replyView(replies[r - 1], viewer));
                           return row;
                       }});
    }
    return feed;
}

// One page of `rows`, as page() cuts one, making only the rows on it: newest first (rows of one id
// in the order made), the rows below the cursor "lastId", at most "limit" (`defaultLimit`); the
// cursor of the next page when there is one.
Page pageOfRows(std::vector<FeedRow>& rows, const Context& context, int defaultLimit)
{
    std::stable_sort(rows.begin(), rows.end(), [](const FeedRow& a, const FeedRow& b) { return a.id > b.id; });
    int64_t limit = context.intParam("limit", defaultLimit);
    if (limit <= 0)
        limit = defaultLimit;
    const std::string cursor = context.param("lastId");
    const int64_t after = cursor.empty() ? 0 : kit::longLongValue(cursor);
    Page result;
    int64_t taken = 0;
    for (const auto& row : rows) {
        if (after != 0 && row.id >= after)
            continue;
        if (taken == limit) {
            if (!result.items.empty())
                result.lastId = std::to_string(kit::json::integer(result.items.back(), "coterieId"));
            break;
        }
        result.items.push_back(row.make());
        ++taken;
    }
    return result;
}

std::string highestRowId(const std::vector<FeedRow>& rows)
{
    int64_t highest = 0;
    for (const auto& row : rows)
        highest = std::max(highest, row.id);
    return highest ? std::to_string(highest) : std::string();
}

kit::Json followPage(Store& store, const Context& context)
{
    FollowFeed feed = followFeed(store, context);
    Page p = pageOfRows(feed.rows, context, 20);
    int64_t sentMax = kit::integerValue(context.param("maxId"));
    int count = 0;
    for (const auto& row : feed.rows) {
        if (sentMax > 0 && row.type == 0 && row.id > sentMax)
            ++count;
    }
    return {{"list", std::move(p.items)},
            {"entry", kit::json::dictionary(*store.view("trend"), "entry")},
            {"maxId", highestRowId(feed.rows)},
            {"count", count},
            {"lastId", p.lastId}};
}

kit::Json hotBanners(const Context& context)
{
    struct Banner {
        int key;
        const char* title;
        const char* val;
        const char* picture;
    };
    static const Banner kBanners[] = {
        {1, "晒出你的第一双球鞋", "7001", "sample08.jpg"},
        {2, "本周最活跃鞋友", "10002", "sample11.jpg"},
        {3, "今日最热晒图", "2001", "sample08.jpg"},
        {4, "本周发售日历", "5001", "sample11.jpg"},
        {5, "夏日刷鞋挑战", "https://www.kiv-app.com/activity/summer", "sample08.jpg"},
        {6, "真假鉴定开放啦", "", "sample11.jpg"},
        {7, "球鞋保养话题", "4001", "sample08.jpg"},
        {8, "刷白网面的小技巧", "4101", "sample11.jpg"},
        {9, "AJ1 芝加哥配色", "3001", "sample08.jpg"},
        {10, "每日穿搭打卡", "1", "sample11.jpg"},
        {11, "鉴定师直播中", "9001", "sample08.jpg"},
    };
    kit::Json out = kit::Json::array();
    int id = 1;
    for (const auto& banner : kBanners) {
        out.push_back({{"bannerId", id++},
                       {"title", banner.title},
                       {"url", sampleUrl(context, banner.picture)},
                       {"key", banner.key},
                       {"val", banner.val}});
    }
    return out;
}

kit::Json hotTopics(const Context& context)
{
    return kit::Json::array({
        {{"topicHotId", 7101},
         {"title", "晒出你的第一双球鞋"},
         {"url", sampleUrl(context, "sample01.jpg")},
         {"type", 0},
         {"unionId", 7001}},
        {{"topicHotId", 7102},
         {"title", "今日最热晒图"},
         {"url", sampleUrl(context, "sample05.jpg")},
         {"type", 1},
         {"unionId", 2001}},
        {{"topicHotId", 7103},
         {"title", "球鞋保养交流区"},
         {"url", sampleUrl(context, "sample07.jpg")},
         {"type", 2},
         {"unionId", 4001}},
        {{"topicHotId", 7104},
         {"title", "刷白网面的小技巧"},
         {"url", sampleUrl(context, "sample04.jpg")},
         {"type", 3},
         {"unionId", 4101}},
    });
}

kit::Json hotPage(Store& store, const Context& context)
{
    ensureGeneratedTrends(store, context);
    int64_t viewer = context.userId;
    const auto trendDocument = store.view("trend");
    std::vector<const kit::Json*> trends;
    for (const auto& trend : feedListOf(*trendDocument, "trends"))
        trends.push_back(&trend);
    std::sort(trends.begin(), trends.end(), [](const kit::Json* a, const kit::Json* b) {
        return kit::json::integer(*a, "trendId") > kit::json::integer(*b, "trendId");
    });
    // The newest list: every trend, a post after every ninth and one live room; only the page's
    // rows are made.
    std::vector<FeedRow> rows;
    const auto forumDocument = store.view("forum");
    const kit::Json& posts = feedListOf(*forumDocument, "posts");
    const auto roomDocument = store.view("room");
    const kit::Json& rooms = feedListOf(*roomDocument, "rooms");
    Store* kept = &store;
    for (size_t i = 0; i < trends.size(); ++i) {
        const kit::Json* trend = trends[i];
        const int64_t id = kRowIdBase + kit::json::integer(*trend, "trendId") * 10;
        rows.push_back({id, 0, [kept, trend, viewer, id] { return trendRow(*kept, *trend, viewer, id); }});
        if (i % 9 == 4 && !posts.empty()) {
            const kit::Json* post = &posts[(i / 9) % posts.size()];
            rows.push_back({id - 1, 3, [kept, post, viewer, id] {
                                kit::Json row = emptyParts();
                                row["coterieId"] = id - 1;
                                row["type"] = 3;
                                row["posts"] = postView(*kept, *post, viewer);
                                return row;
                            }});
        }
        if (i == 7 && !rooms.empty()) {
            const kit::Json* room = &rooms[0];
            rows.push_back({id - 2, 8, [room, id] {
                                kit::Json row = emptyParts();
                                row["coterieId"] = id - 2;
                                row["type"] = 8;
                                row["room"] = *room;
                                return row;
                            }});
        }
    }
    Page p = pageOfRows(rows, context, 30);
    kit::Json categories = kit::Json::array();
    for (auto category : feedListOf(*trendDocument, "hotCategories")) {
        kit::Json sample = kit::Json::array();
        for (size_t i = 0; i < trends.size() && sample.size() < 6; ++i) {
            if (feedListOf(*trends[i], "images").size() >= 2)
                sample.push_back(trendRow(store, *trends[i], viewer, kRowIdBase + i));
        }
        category["trends"] = std::move(sample);
        categories.push_back(std::move(category));
    }
    const auto goodsDocument = store.view("goods");
    const kit::Json& goods = feedListOf(*goodsDocument, "goods");
    kit::Json hotGoods = kit::Json::array();
    for (size_t i = 0; i < goods.size() && i < 5; ++i)
        hotGoods.push_back(goods[i]);
    kit::Json clockIn = kit::json::list(*store.view("clockIn"), "clockIns");
    int64_t sentMax = kit::integerValue(context.param("maxId"));
    int count = 0;
    for (const auto& row : rows) {
        if (sentMax > 0 && row.id > sentMax)
            ++count;
    }
    return {{"banners", hotBanners(context)},
            {"categoryList", std::move(categories)},
            {"list", p.items},
            {"topicHot", hotTopics(context)},
            {"goodsHot", std::move(hotGoods)},
            {"lastId", p.lastId},
            {"maxId", highestRowId(rows)},
            {"count", count},
            {"clockIn", clockIn},
            {"clockTotal", clockIn.size()},
            {"clockNum", 2}};
}

} // namespace

void ensureGeneratedTrends(Store& store, const Context& context)
{
    // One request makes them: the first pages of the feeds are asked for together, and each
    // request making its own 500 (some 6 MB of JSON) only to find them made would hold them twice.
    static std::mutex making;
    std::lock_guard lock(making);
    if (!findById(feedListOf(*store.view("trend"), "trends"), "trendId", kFirstGeneratedTrend).is_null())
        return;
    static const std::array<int64_t, 6> kAuthors = {10002, 10003, 10006, 10002, 10005, 10003};
    // Made outside the store's update, which must not read the store again.
    kit::Json made = kit::Json::array();
    const int count = std::clamp(context.server.options().generatedTrends, 0, kMaxGeneratedTrends);
    for (int i = 0; i < count; ++i)
        made.push_back(generatedTrend(context, i, member(store, kAuthors[static_cast<size_t>(i) % kAuthors.size()])));
    store.update("trend", [&](kit::Json& d) {
        if (!findById(feedListOf(d, "trends"), "trendId", kFirstGeneratedTrend).is_null())
            return;
        // Moved, not copied: a copy of the 500 would double the document for a moment and leave
        // its holes in the allocator's arena when `made` goes.
        for (auto& trend : made)
            d["trends"].push_back(std::move(trend));
    });
}

void registerTrendFeedHandlers(Router& router)
{
    router.get("/trend/list", Access::signed_, [](Context& c) { return Reply::ok(followPage(c.store, c)); });
    router.get("/trend/hotCategoryList", Access::signed_, [](Context& c) { return Reply::ok(hotPage(c.store, c)); });
}

} // namespace sandbox::community
