// The topic pages of the trends tab: one topic with its trends and their replies ("/trend/topic")
// and the list of topics ("/trend/topicList"). The sample topics differ in what their header shows
// (with and without an introduction, activities of every kind, one a web address, wide banners);
// the topic "#每日上脚#" (and two others, a little) is completed once with generated trends
// (pictures, mentions, replies, a picture-only reply) so that its page pages for a while.
#include <array>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

constexpr int64_t kDailyTopic = 7004;
constexpr int64_t kFirstTopicTrend = 2401; // after the sample trends (up to 2222)
constexpr int kTopicTrends = 36;           // 28 of them in the daily topic, 4 in each of two others

const std::array<const char*, 7> kTopicContents = {
    "今日上脚，白色永远不会错",     "雨后出门也要穿新鞋，回来认真刷干净", "这双的鞋型太好看了，侧面线条满分",
    "下班路上随手拍一张",           "周末球场实战，脚感依旧在线",         "复古配色搭配牛仔裤，怎么穿都不出错",
    "第一次穿出门，小心翼翼的走路",
};

const std::array<const char*, 5> kReplyContents = {"好看！求链接", "这个配色我也有，百搭", "鞋带是换过的吗？",
                                                   "同款，上脚真的舒服", "刷鞋教程来一个"};

kit::Json topicTrendsOf(const kit::Json& all, int64_t topicId)
{
    kit::Json out = kit::Json::array();
    for (const auto& trend : all) {
        for (const auto& topic : kit::json::list(trend, "topics")) {
            if (kit::json::integer(topic, "topicId") == topicId) {
                out.push_back(trend);
                break;
            }
        }
    }
    return out;
}

// A topic as a list row: the topic with its first three trends.
kit::Json topicRow(Store& store, const kit::Json& topic, const kit::Json& all, int64_t viewer)
{
    kit::Json view = topic;
    kit::Json list = kit::Json::array();
    for (const auto& trend : topicTrendsOf(all, kit::json::integer(topic, "topicId"))) {
        if (list.size() < 3)
            list.push_back(trendView(store, trend, viewer));
    }
    view["list"] = std::move(list);
    return view;
}

std::string sample(const Context& context, int n)
{
    std::string name = (n < 10 ? "sample0" : "sample") + std::to_string(n) + ".jpg";
    return context.server.baseUrl() + "/storage/samples/" + name;
}

kit::Json topicReply(Store& store, int64_t trendId, int r, int i)
{
    int64_t replyId = trendId * 100 + r + 1;
    bool pictureOnly = i % 7 == 2 && r == 0;
    kit::Json mentions = kit::Json::array();
    if (r == 1)
        mentions.push_back(member(store, 10002));
    return {{"trendReplyId", replyId},
            {"trendId", trendId},
            {"userInfo", member(store, 10002 + (i + r) % 5)},
            {"content", pictureOnly ? "" : kReplyContents[static_cast<size_t>(i + r) % kReplyContents.size()]},
            {"images", kit::Json::array()},
            {"prefix", ""},
            {"formatTime", "2016-07-" + std::to_string(10 + r) + " 12:00"},
            {"atUserIds", std::move(mentions)},
            {"light", 0},
            {"isLight", 0},
            {"isDel", 0},
            {"lightUsers", kit::Json::array()}};
}

// The topic a generated trend joins: most join the daily topic, a few two other topics.
int64_t topicOfTrend(int i)
{
    if (i % 9 == 4)
        return 7005;
    if (i % 9 == 7)
        return 7006;
    return kDailyTopic;
}

kit::Json topicTrend(const Context& context, const kit::Json& topic, int i)
{
    Store& store = context.store;
    int64_t trendId = kFirstTopicTrend + i;
    int pictures = i % 8 == 7 ? 0 : 1 + (i * 5) % 6; // 0 to 6, sometimes more than three
    kit::Json images = kit::Json::array();
    for (int p = 0; p < pictures; ++p) {
        std::string url = sample(context, 1 + (i + p * 3) % 12);
        images.push_back({{"trendImageId", trendId * 10 + p},
                          {"trendId", trendId},
                          {"url", url},
                          {"originUrl", url},
                          {"width", 640},
                          {"height", 640},
                          {"byte", "102400"},
                          {"tagList", kit::Json::array()}});
    }
    kit::Json mentions = kit::Json::array();
    if (i % 4 == 1)
        mentions.push_back(member(store, 10002));
    if (i % 8 == 1)
        mentions.push_back(member(store, 10003));
    kit::Json replies = kit::Json::array();
    for (int r = 0; r < i % 6; ++r)
        replies.push_back(topicReply(store, trendId, r, i));
    std::string time = "2016-08-" + std::to_string(10 + i % 18) + " 09:30";
    kit::Json trend = {{"trendId", trendId},
                       {"type", 0},
                       {"videoUrl", ""},
                       {"content", kTopicContents[static_cast<size_t>(i) % kTopicContents.size()]},
                       {"formatTime", time},
                       {"userInfo", member(store, 10002 + i % 5)},
                       {"images", std::move(images)},
                       {"selectedIndex", 0},
                       {"isCollect", 0},
                       {"isDel", 0},
                       {"topics", kit::Json::array({topic})},
                       {"atUserIds", std::move(mentions)},
                       {"lastTime", time},
                       {"goods", kit::Json::array()},
                       {"brands", kit::Json::array()},
                       {"isClockIn", 0},
                       {"clockIn", kit::Json::object()},
                       {"readCount", 12 + i},
                       {"favUsers", kit::Json::array()},
                       {"replies", std::move(replies)}};
    for (int64_t liker = 10002; liker < 10002 + i % 4; ++liker)
        trend["favUsers"].push_back(liker);
    return trend;
}

// Adds the daily topic's generated trends once.
void ensureTopicTrends(const Context& context)
{
    Store& store = context.store;
    kit::Json topics;
    {
        // Let go before the update below: a change to a document someone holds is made on a copy.
        const auto doc = store.view("trend");
        if (!findById(communityPartOf(*doc, "trends", true), "trendId", kFirstTopicTrend).is_null())
            return;
        topics = kit::json::list(*doc, "topics");
    }
    // Made outside the store's update, which must not read the store again.
    kit::Json made = kit::Json::array();
    for (int i = 0; i < kTopicTrends; ++i) {
        kit::Json topic = findById(topics, "topicId", topicOfTrend(i));
        if (!topic.is_null())
            made.push_back(topicTrend(context, topic, i));
    }
    store.update("trend", [&](kit::Json& d) {
        if (!findById(communityPartOf(d, "trends", true), "trendId", kFirstTopicTrend).is_null())
            return;
        for (auto& trend : made)
            d["trends"].push_back(std::move(trend));
    });
}

Reply topicPage(Context& c)
{
    ensureTopicTrends(c);
    const auto doc = c.store.view("trend");
    kit::Json topic = findById(communityPartOf(*doc, "topics", true), "topicId", c.intParam("topicId"));
    if (topic.is_null())
        return notFound();
    const kit::Json& all = communityPartOf(*doc, "trends", true);
    kit::Json rows = kit::Json::array();
    for (const auto& trend : topicTrendsOf(all, kit::json::integer(topic, "topicId"))) {
        kit::Json replies = kit::Json::array();
        for (const auto& reply : kit::json::list(trend, "replies"))
            replies.push_back(replyView(reply, c.userId));
        rows.push_back({{"trendId", kit::json::integer(trend, "trendId")},
                        {"detail", trendView(c.store, trend, c.userId)},
                        {"reply", std::move(replies)}});
    }
    Page p = page(rows, "trendId", c, 10);
    for (auto& row : p.items)
        row.erase("trendId");
    return Reply::ok({{"list", p.items}, {"topic", topicRow(c.store, topic, all, c.userId)}, {"lastId", p.lastId}});
}

Reply topicList(Context& c)
{
    ensureTopicTrends(c);
    const auto doc = c.store.view("trend");
    const kit::Json& all = communityPartOf(*doc, "trends", true);
    kit::Json topics = kit::Json::array();
    for (const auto& topic : communityPartOf(*doc, "topics", true))
        topics.push_back(topicRow(c.store, topic, all, c.userId));
    Page p = page(topics, "topicId", c, 20);
    return Reply::ok({{"list", p.items}, {"lastId", p.lastId}});
}

} // namespace

void registerTrendTopicHandlers(Router& router)
{
    router.get("/trend/topic", Access::signed_, topicPage);
    router.get("/trend/topicList", Access::signed_, topicList);
}

} // namespace sandbox::community
