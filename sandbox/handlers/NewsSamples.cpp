/*
 * Builds sample articles and releases as JSON and appends them to the "news" and "sell" documents.
 * Each ensure function looks for the first id of its batch, builds the whole batch outside the
 * store update when that id is missing, and looks again inside the update before appending. A
 * static mutex in each function keeps two callers from building the same batch at once. The
 * release months and the range from sellRange both start from sandboxToday and pass through
 * parseDay and addMonths, so they move together with the day.
 */
#include <ctime>
#include <mutex>
#include <string>

#include "kit/base/Clock.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

// Sample data of the news tab and the release calendar made when first asked for: articles of
// every row design for the recommendation list (one of them with 230 replies and pictures of real
// sizes with tags), and releases around the sandbox's day (ServerOptions::today, the real date by
// default) with the member 10001's reminders.

namespace sandbox::community {

namespace {

constexpr int64_t kFirstGeneratedArticle = 8101;
constexpr int kGeneratedArticles = 30;
// It must stay the id of a generated article, because ensureNewsSamples turns it into an index of
// the built array: 8130 - 8101 = 29, the last of the thirty.
constexpr int64_t kLongThreadArticle = 8130; // the newest: first in the recommendation list
constexpr int kLongThreadReplies = 230;
constexpr int64_t kFirstGeneratedRelease = 9601;
constexpr int64_t kReminderMember = 10001;

struct Day {
    int year, month, day;
};

std::string two(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Reads digits at the fixed places of "YYYY-MM-DD" and ignores the separators and whatever follows
// the tenth character. Text shorter than ten characters gives 2016-07-15; longer text without
// digits at those places makes std::stoi throw.
Day parseDay(const std::string& text)
{
    Day d{2016, 7, 15};
    if (text.size() >= 10)
        d = {std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
    return d;
}

// The month `offset` months after (y, m).
std::pair<int, int> addMonths(int year, int month, int offset)
{
    // Counting months with January as 0 lets a step cross New Year without a special case: July
    // 2016 is 2016 * 12 + 6 = 24198, and six months later 24204 gives year 2017 and month 0 + 1,
    // January.
    int index = year * 12 + (month - 1) + offset;
    return {index / 12, index % 12 + 1};
}

int weekday(int year, int month, int day)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    // timegm is called for its side effect: it fills tm_wday from the date, with 0 for Sunday. The
    // kWeek table in release starts on Sunday to match, so 2016-07-15 gives 5, a Friday.
    timegm(&t);
    return t.tm_wday;
}

std::string sample(const std::string& base, int n)
{
    // The index wraps over twelve pictures, sample01 to sample12, so callers may pass any running
    // number from 0 up; 12 is sample01 again.
    return base + "/storage/samples/sample" + two((n % 12) + 1) + ".jpg";
}

kit::Json picture(const std::string& base, int n, int64_t id, int width, int height, kit::Json tags)
{
    return {{"trendImageId", id}, {"trendId", 0}, {"url", sample(base, n)}, {"originUrl", sample(base, n)},
            {"width", width}, {"height", height}, {"byte", std::to_string(width * height / 4)}, {"tagList", std::move(tags)}};
}

kit::Json generatedArticle(const std::string& base, int i)
{
    static const char* const kTitles[] = {"本周球鞋圈大事", "实战篮球鞋测评", "潮流穿搭指南", "跑鞋缓震对比",
                                          "球衣收藏故事", "足球鞋选购", "限量联名解析", "复古跑鞋回潮"};
    // The index picks the row design: 0 has one picture of 750 x 580, 1 has three of them, and 2
    // has one of 750 x 388 and links goods. An advertisement also needs i % 5 == 2, which among
    // the thirty holds for i = 2 and i = 17.
    int type = i % 3;
    int64_t id = kFirstGeneratedArticle + i;
    // Picture ids are the article id times ten plus k, with k at most 2 here. ensureNewsSamples
    // uses 5 for the extra picture of the long article, so the ids do not meet.
    kit::Json images = kit::Json::array();
    for (int k = 0; k < (type == 1 ? 3 : 1); ++k)
        images.push_back(picture(base, i + k, id * 10 + k, 750, type == 2 ? 388 : 580, kit::Json::array()));
    kit::Json goods = kit::Json::array();
    // Every other large-picture row links goods with a logo; the rest link goods without one.
    if (type == 2)
        goods.push_back({{"goodsId", 3001 + i % 4},
                         {"title", "AJ1 芝加哥配色"},
                         {"brandName", "Air Jordan"},
                         {"cover", sample(base, 0)},
                         {"logo", i % 2 == 0 ? sample(base, 11) : std::string()}});
    return {{"newsId", id},
            {"newsTitleId", 2 + i % 5},
            {"title", std::string(kTitles[i % 8]) + "（" + std::to_string(i + 1) + "）"},
            {"formatTime", "2016-06-" + two(28 - i % 27) + " 10:00"},
            {"desc", "球鞋资讯第 " + std::to_string(i + 1) + " 篇。"},
            {"content", "正文：从设计到上脚，一篇讲清楚。"},
            {"images", std::move(images)},
            {"readCount", 1000 + 37 * i},
            {"type", type},
            {"cover", ""},
            {"isAd", type == 2 && i % 5 == 2 ? 1 : 0},
            {"goods", std::move(goods)},
            {"replies", kit::Json::array()}};
}

kit::Json longThread(Store& store, const std::string& base)
{
    kit::Json replies = kit::Json::array();
    // The newest reply is member 10001's own (the delete of the reply page can be tried on it).
    static const int64_t kAuthors[] = {10002, 10001, 10005, 10006};
    // Reply ids run from 8130001 to 8130230. The last has r = 229 and takes kAuthors[229 % 4],
    // which is kAuthors[1]; another reply count or author order can give the newest reply to
    // someone else.
    for (int r = 0; r < kLongThreadReplies; ++r) {
        int64_t replyId = kLongThreadArticle * 1000 + r + 1;
        kit::Json pictures = kit::Json::array();
        if (r % 10 == 0)
            pictures.push_back(picture(base, r, replyId, 640, 960,
                                       kit::Json::array({{{"tagId", 1}, {"tagName", "AJ1"}, {"x", 0.3}, {"y", 0.4}, {"direction", 1}}})));
        replies.push_back({{"newsReplyId", replyId},
                           {"userInfo", member(store, kAuthors[r % 4])},
                           {"formatTime", "2016-06-30 12:00"},
                           {"content", "第 " + std::to_string(r + 1) + " 条评论"},
                           {"zan", r % 7},
                           {"images", pictureUrls(pictures)},
                           {"imagesHaveTags", pictures},
                           {"atUserIds", kit::Json::array()},
                           {"isDel", 0},
                           {"lightUsers", kit::Json::array()},
                           {"userId", kAuthors[r % 4]}});
    }
    return replies;
}

// The clock texts derive from the date and hour: 2016-07-10 at 12 gives clock "2016-07-10 12",
// clock1 "2016-07-10 11" and clock2 "2016-07-09 20".
kit::Json release(const std::string& base, int64_t id, Day d, int hour, int n)
{
    static const char* const kWeek[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    std::string date = std::to_string(d.year) + "-" + two(d.month) + "-" + two(d.day);
    auto [py, pm] = addMonths(d.year, d.month, 0);
    (void)py;
    (void)pm;
    // The 1st of a month stays the 1st instead of stepping into the month before. The calendar
    // uses days 3 to 24, so its previous day is always in the same month.
    int previousDay = d.day > 1 ? d.day - 1 : 1;
    std::string previous = std::to_string(d.year) + "-" + two(d.month) + "-" + two(previousDay);
    return {{"sellId", id},
            {"title", std::string(n % 2 ? "Yeezy 350 V2 " : "Air Jordan 1 ") + std::to_string(n + 1) + " 号配色"},
            {"image", kit::Json::array({sample(base, n), sample(base, n + 1)})},
            {"price", "¥" + std::to_string(999 + 100 * (n % 7))},
            {"address", "线上抽签"},
            {"sellTime", date + " " + two(hour) + ":00"},
            {"formatTime", two(d.month) + "." + two(d.day)},
            {"month", std::to_string(d.month)},
            {"day", std::to_string(d.day)},
            {"week", kWeek[weekday(d.year, d.month, d.day)]},
            {"barCode", "BC" + std::to_string(id)},
            {"about", "限量发售，数量有限。"},
            {"remind", 10 + n},
            {"color", "#D0021B"},
            {"clock", date + " " + two(hour)},
            {"clock1", date + " " + two(hour > 0 ? hour - 1 : 0)},
            {"clock2", previous + " 20"},
            {"replies", kit::Json::array()}};
}

} // namespace

std::string sandboxToday(const Server& server)
{
    if (!server.options().today.empty())
        return server.options().today;
    // Without a configured day the date is the UTC one, which can differ from the local date
    // around midnight.
    std::time_t now = static_cast<std::time_t>(kit::Clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

// Gives the first and last month as year * 100 + month, from twelve months back to six ahead: for
// 2016-07-15 that is 201507 and 201701.
std::pair<int64_t, int64_t> sellRange(const Server& server)
{
    Day today = parseDay(sandboxToday(server));
    auto [sy, sm] = addMonths(today.year, today.month, -12);
    auto [ey, em] = addMonths(today.year, today.month, 6);
    return {sy * 100 + sm, ey * 100 + em};
}

void ensureNewsSamples(Store& store)
{
    static std::mutex making;
    std::lock_guard lock(making);
    // Article 8101 stands for the whole batch: while it is in the list nothing is built, and
    // without it all thirty are appended.
    if (!findById(kit::json::list(*store.view("news"), "news"), "newsId", kFirstGeneratedArticle).is_null())
        return;
    const std::string base = store.baseUrl();
    kit::Json made = kit::Json::array();
    for (int i = 0; i < kGeneratedArticles; ++i)
        made.push_back(generatedArticle(base, i));
    auto& longest = made[static_cast<size_t>(kLongThreadArticle - kFirstGeneratedArticle)];
    longest["replies"] = longThread(store, base);
    longest["images"].push_back(picture(base, 4, kLongThreadArticle * 10 + 5, 1242, 2208, kit::Json::array()));
    store.update("news", [&](kit::Json& d) {
        if (!findById(kit::json::list(d, "news"), "newsId", kFirstGeneratedArticle).is_null())
            return;
        for (auto& article : made)
            d["news"].push_back(std::move(article));
    });
}

void ensureSellCalendar(Store& store, const Server& server)
{
    static std::mutex making;
    std::lock_guard lock(making);
    if (!findById(kit::json::list(*store.view("sell"), "sells"), "sellId", kFirstGeneratedRelease).is_null())
        return;
    const std::string base = store.baseUrl();
    Day today = parseDay(sandboxToday(server));
    kit::Json made = kit::Json::array();
    // Twelve months of five releases use the ids 9601 to 9660, while n runs from 0 to 59 and
    // varies titles, prices and pictures.
    int64_t id = kFirstGeneratedRelease;
    int n = 0;
    // Ten months before today, today's month and the next; the month after that stays empty.
    for (int offset = -10; offset <= 1; ++offset) {
        auto [y, m] = addMonths(today.year, today.month, offset);
        // Day 3 comes twice so that one day holds two releases, at 10 and at 11 o'clock.
        const int days[] = {3, 3, 10, 17, 24};
        for (int k = 0; k < 5; ++k)
            made.push_back(release(base, id++, {y, m, days[k]}, 10 + k, n++));
    }
    // In today's month: one release without picture or price, and one whose time does not read.
    for (auto& r : made) {
        // The month number alone is enough because the twelve consecutive months hold each number
        // once. A longer calendar would need the year as well.
        if (r["month"] != std::to_string(today.month))
            continue;
        if (r["day"] == "10") {
            r["image"] = kit::Json::array();
            r["price"] = "";
        }
        if (r["day"] == "17")
            r["clock"] = "发售时间待定";
    }
    kit::Json reminded = kit::Json::array();
    // The ids are collected before the update, which moves the releases out of made and leaves
    // nothing to read there.
    for (const auto& r : made)
        reminded.push_back(kit::json::integer(r, "sellId"));
    store.update("sell", [&](kit::Json& d) {
        if (!findById(kit::json::list(d, "sells"), "sellId", kFirstGeneratedRelease).is_null())
            return;
        for (auto& r : made)
            d["sells"].push_back(std::move(r));
        if (!d["reminds"].is_object())
            d["reminds"] = kit::Json::object();
        // The new reminders are added to those the member already has; only a value that is not an
        // array is replaced.
        auto& mine = d["reminds"][std::to_string(kReminderMember)];
        if (!mine.is_array())
            mine = kit::Json::array();
        for (const auto& sellId : reminded)
            mine.push_back(sellId);
    });
}

} // namespace sandbox::community
