/*
 * Builds a member's notice rows and unread counts. memberNotices picks one of three builders by
 * list name; each runs over the same number of rows and steps through small tables of kinds, texts
 * and ids by remainders of the row index, so one index gives the same pattern on each call.
 * Members, item ids and the base url are read from the store while the rows are built.
 * noticeCountsFor works apart from the rows: it lays the member's own entry in notice_read over
 * the shared counts.
 */
#include "sandbox/handlers/MessageSamples.h"

#include <string>
#include <utility>
#include <vector>

#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

// Row ids are a base plus kRows minus the index, so they fall from base + 48 to base + 1, and the
// bases lie 1000 apart: more than 1000 rows would make the lists overlap. At least 28 rows, the
// length of kReplyKinds, are needed for each reply kind to appear; with 48 the first twenty kinds
// come twice.
constexpr int kRows = 48;
const int64_t kSenders[] = {10002, 10003, 10004, 10005, 10006, 10007, 10008, 10101, 10102, 10103, 10104};

// Cycles through eight files: n = 0 gives sample01.jpg, n = 7 gives sample08.jpg and n = 8 is back
// at sample01.jpg.
std::string picture(Store& store, int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "sample%02d.jpg", 1 + n % 8);
    return store.baseUrl() + "/storage/samples/" + name;
}

// The day runs down from 28 to 2 and starts again at i = 27; the hour stays within 10 to 21, so it
// has two digits without padding. For i = 13 the text is "2016-07-15 11:30".
std::string timeText(int i)
{
    return "2016-07-" + std::to_string(28 - i % 27) + " " + std::to_string(10 + i % 12) + ":" +
           (i % 2 ? "30" : "05");
}

kit::Json sender(Store& store, int i)
{
    return member(store, kSenders[static_cast<size_t>(i) % std::size(kSenders)]);
}

kit::Json officials(Store& store, int64_t viewer)
{
    static const int kKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 9};
    static const char* const kTexts[] = {
        "新品发售提醒：本周六限量配色开售，记得设好闹钟。",
        "你关注的话题有了新的热帖，快去看看大家怎么说。",
        "官方鉴定师上线啦，上传清晰的细节图可以更快得到结果。",
        "系统维护通知：今晚 2:00 至 4:00 暂停服务，给你带来的不便敬请谅解。",
    };
    kit::Json rows = kit::Json::array();
    for (int i = 0; i < kRows; ++i) {
        // The highest id comes first: 90048 for the first row, 90001 for the last.
        const int64_t id = 90000 + (kRows - i);
        // Rows 4, 9, 14 and so on are follower notices. Nine kinds and a step of five share no
        // factor, so no kind of official notice is swallowed by them. isFollow takes the values 1,
        // 0 and 2 on the first three of these rows.
        if (i % 5 == 4) {
            kit::Json fan = sender(store, i);
            rows.push_back({{"usersNoticeId", id}, {"type", 1}, {"unionId", fan.value("userId", int64_t{0})},
                            {"isRead", 0}, {"formatTime", timeText(i)}, {"officials", kit::Json::object()},
                            {"follow", fan}, {"isFollow", i % 3}});
            continue;
        }
        const int kind = kKinds[i % std::size(kKinds)];
        // The target depends on the kind: row 2 has kind 2 and points at 10002, row 7 has kind 7
        // and points at 3009, and row 10 has kind 1 and gets 2001 + 10 = 2011.
        std::string target = std::to_string(kind == 2 ? 10002 : kind == 7 ? 3009 : 2001 + i % 20);
        // Kind 3 carries an address in place of an id. Its rows are nine apart, so odd and even
        // alternate and both forms turn up: row 3 gets the http picture, row 12 the app address.
        if (kind == 3)
            target = i % 2 ? store.baseUrl() + "/storage/samples/sample01.jpg" : "vantle://open?page=home";
        kit::Json official = {{"officialDetailId", id + 1000},
                              {"content", kTexts[i % std::size(kTexts)]},
                              {"cover", picture(store, i)},
                              {"type", kind},
                              {"unionId", target},
                              {"isRead", 0},
                              {"formatTime", timeText(i)},
                              {"userInfo", member(store, 10008)}};
        rows.push_back({{"usersNoticeId", id}, {"type", 0}, {"unionId", viewer}, {"isRead", 0},
                        {"formatTime", timeText(i)}, {"officials", official}, {"follow", kit::Json::object()},
                        {"isFollow", 0}});
    }
    return rows;
}

// Reply kinds of every family (trends, news, releases, identify, posts, reviews) and a few no
// screen opens.
const int kReplyKinds[] = {0, 4, 1, 2, 23, 18, 3, 11, 19, 5, 12, 22, 6, 7, 8, 21, 13, 14, 15, 16, 20, 24, 27, 25, 26, 9,
                           10, 17};
const char* const kReplyTexts[] = {
    "太好看了！",
    "请问在哪里买的？<a color=\"FF4455\">官方旗舰店</a>有货吗",
    "同款已入，<a href=\"https://example.com/shoe\">链接在这</a>",
    "尺码偏大半码，建议选小一码。",
    "<a color=\"01C2C3\"></a>鉴定结果出来了吗？",
    "这双<a color=\"zz\">配色<a>绝了</a>",
    "<a href=>空链接</a> 与 <b>粗体</b> 和 <a",
    "上脚很舒服，就是有点闷脚，夏天穿要注意。上脚很舒服，就是有点闷脚，夏天穿要注意。上脚很舒服。",
    "",
};
const int64_t kTrendIds[] = {2001, 2005, 2208, 2003, 2014, 2209, 2100};
// A reply of each of those trends the notice answers (0: the trend itself, which has none).
const int64_t kTrendReplyIds[] = {200101, 200501, 0, 200301, 201401, 0, 210001};

// Gives 0 when the list is empty, so a row can still be built from a store without such items.
int64_t firstId(Store& store, const char* document, const char* list, const char* key)
{
    const kit::Json items = kit::json::list(store.get(document), list);
    return items.empty() ? 0 : kit::json::integer(items[0], key);
}

// The item a reply notice of that kind is about, as the notice's detail record shows it (the
// first of its kind's sample), and the reply it answers: a quick reply to it is accepted.
std::pair<int64_t, int64_t> answeredItem(Store& store, int kind, int i)
{
    switch (kind) {
    case 3:
    case 11:
    case 19: return {firstId(store, "news", "news", "newsId"), 0};
    case 5:
    case 12:
    case 22: return {firstId(store, "sell", "sells", "sellId"), 0};
    case 6:
    case 7:
    case 8:
    case 21: return {firstId(store, "identify", "requests", "identifyId"), 0};
    case 13:
    case 14:
    case 15:
    case 16:
    case 20: return {firstId(store, "forum", "posts", "postsId"), 0};
    case 24:
    case 25:
    case 26:
    case 27: return {firstId(store, "goods", "scores", "scoreId"), 0};
    // The remaining kinds share the two trend tables, which are read with one index and must keep
    // the same length and order. Index 2 pairs trend 2208 with reply 0.
    default: {
        const size_t at = static_cast<size_t>(i) % std::size(kTrendIds);
        return {kTrendIds[at], kTrendReplyIds[at]};
    }
    }
}

kit::Json replies(Store& store)
{
    kit::Json rows = kit::Json::array();
    for (int i = 0; i < kRows; ++i) {
        const int kind = kReplyKinds[i % std::size(kReplyKinds)];
        const auto [itemId, answered] = answeredItem(store, kind, i);
        kit::Json row = {{"noticeTrendsId", 91000 + (kRows - i)},
                         {"trendsId", itemId},
                         {"trendsReplyId", answered},
                         {"formatTime", timeText(i)},
                         {"isDel", i % 6 == 1 ? 1 : 0},
                         {"content", kReplyTexts[i % std::size(kReplyTexts)]},
                         {"userInfo", sender(store, i)},
                         {"type", kind},
                         {"atUserIds", kit::Json::array()},
                         {"reply", {{"content", "我的评论"}, {"url", ""}}}};
        // Row i mentions i % 4 members, starting three places after its author in kSenders. With
        // eleven senders the offsets 3 to 5 never lead back to the author: row 7 is by 10101 and
        // mentions 10104, 10002 and 10003.
        for (int m = 0; m < i % 4; ++m)
            row["atUserIds"].push_back(sender(store, i + m + 3));
        // Every seventh row lost its item: no detail records, ids 0.
        if (i % 7 == 6) {
            // trendsReplyId keeps the value answeredItem gave. As 28 kinds is a multiple of seven,
            // a kind that comes twice is detached both times, such as kind 3 in rows 6 and 34.
            row["trendsId"] = 0;
            row["detached"] = true;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

kit::Json likes(Store& store)
{
    static const int kKinds[] = {1, 16, 5, 1, 9, 3, 16, 1};
    kit::Json rows = kit::Json::array();
    for (int i = 0; i < kRows; ++i) {
        const int kind = kKinds[i % std::size(kKinds)];
        // Unlike in replies, the item id comes from the trend table whatever the kind is, and the
        // reply id is simply numbered on from 310000.
        kit::Json row = {{"noticeTrendsId", 92000 + (kRows - i)},
                         {"trendsId", kTrendIds[i % std::size(kTrendIds)]},
                         {"trendsReplyId", 310000 + i},
                         {"formatTime", timeText(i)},
                         {"isDel", i % 11 == 4 ? 1 : 0},
                         {"content", "喜欢"},
                         {"userInfo", sender(store, i)},
                         {"type", kind},
                         {"atUserIds", kit::Json::array()},
                         {"reply", {{"content", "鞋带换成白色的更好看"},
                                    {"url", i % 2 ? picture(store, i + 3) : std::string()}}}};
        // Rows 8, 17, 26, 35 and 44 are detached. Row 26 is also marked deleted, since 26 % 11 is
        // 4, so the two states are seen together once.
        if (i % 9 == 8) {
            row["trendsId"] = 0;
            row["detached"] = true;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

kit::Json memberNotices(Store& store, const char* list, int64_t viewer)
{
    if (viewer == 0)
        return kit::Json::array();
    // As a std::string the name is compared by its text, where comparing the pointers would not
    // do. The list must not be null for a signed-in viewer; a guest has already been answered
    // above.
    const std::string name = list;
    if (name == "officials")
        return officials(store, viewer);
    if (name == "trendsReply")
        return replies(store);
    if (name == "trendsFav")
        return likes(store);
    return kit::Json::array();
}

kit::Json noticeCountsFor(Store& store, int64_t viewer)
{
    // This is a local value, so the changes made below do not reach the shared sample.
    kit::Json counts = kit::json::dictionary(*store.view("notice"), "counts");
    if (viewer == 0)
        return counts;
    // The view is kept in a named variable because table refers into it until the function
    // returns.
    const auto read = store.view("notice_read");
    const kit::Json& table = *read;
    if (!table.is_object())
        return counts;
    auto mine = table.find(std::to_string(viewer));
    if (mine == table.end() || !mine->is_object())
        return counts;
    // The member's value wins over the shared one for the same key, and a key the sample lacks is
    // added. A member without an entry gets the sample's counts as they are.
    for (const auto& [key, value] : mine->items())
        counts[key] = value;
    return counts;
}

} // namespace sandbox::community
