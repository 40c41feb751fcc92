/*
 * Serves the news lists, article pages, replies and title search from the store's documents. The
 * read handlers for lists, bodies and replies first call ensureNewsSamples, then shape stored
 * records into views for the current viewer, cut a page and wrap it in a Reply. Adding, liking and
 * deleting replies go through one shared ReplyThread, which is told where news replies are stored.
 * Identify replies are reshaped so that they can travel the same reply path.
 */
#include <algorithm>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"
#include "sandbox/handlers/ReplyThread.h"

namespace sandbox::community {

namespace {

// Category 1 does not filter: newsRows treats it like 0 and shows articles of all categories.
constexpr int64_t kRecommendCategory = 1;

kit::Json news(Store& store)
{
    return kit::json::list(store.get("news"), "news");
}

// Names the document, its list, the article's id key and the reply's id key. The add, light and
// delete routes share it, so the reply key must match the "newsReplyId" written by addNewsReply
// and used for paging.
const ReplyThread kNewsReplies{"news", "news", "newsId", "newsReplyId"};

// Collections are stored under the viewer's id as a text key, hence the to_string.
bool collected(Store& store, int64_t viewer, int64_t newsId)
{
    return containsId(kit::json::list(kit::json::dictionary(store.get("members"), "collects"), std::to_string(viewer)),
                      newsId);
}

// The reply count is taken from the stored article, not from the cleaned copy, so it does not
// depend on what clean leaves in. isCollect is the only part here that differs between viewers.
kit::Json articleView(Store& store, const kit::Json& article, int64_t viewer)
{
    kit::Json view = clean(article);
    view["replyCount"] = kit::json::list(article, "replies").size();
    view["isCollect"] = collected(store, viewer, kit::json::integer(article, "newsId")) ? 1 : 0;
    return view;
}

// The rows of a news list: articles newest first, with a release after every fourth when
// `withReleases` (the news tab's lists; the identify tips list holds articles only).
kit::Json newsRows(Store& store, int64_t category, int64_t viewer, bool withReleases)
{
    // Sorting works on this local list, so the stored order is unchanged; the stable sort keeps
    // articles with equal ids in that order.
    kit::Json articles = news(store);
    std::stable_sort(articles.begin(), articles.end(), [](const kit::Json& a, const kit::Json& b) {
        return kit::json::integer(a, "newsId") > kit::json::integer(b, "newsId");
    });
    kit::Json sells = kit::json::list(store.get("sell"), "sells");
    kit::Json rows = kit::Json::array();
    size_t shown = 0;
    for (const auto& article : articles) {
        // Skipped articles never reach the counter below, so releases are spaced by the articles
        // actually shown and not by those stored.
        if (category != 0 && category != kRecommendCategory && kit::json::integer(article, "newsTitleId") != category)
            continue;
        rows.push_back({{"type", 0}, {"news", articleView(store, article, viewer)}, {"sell", kit::Json::object()}});
        // The counter rises only when releases are wanted. Article 4 is followed by sells[0] and
        // article 8 by sells[1]; with two releases and twelve articles the test 3 <= 2 fails after
        // the twelfth, which gives 14 rows and keeps the index in range.
        if (withReleases && ++shown % 4 == 0 && shown / 4 <= sells.size())
            rows.push_back({{"type", 1}, {"news", kit::Json::object()}, {"sell", clean(sells[shown / 4 - 1])}});
    }
    return rows;
}

Reply newsList(Context& context, int64_t category, bool withReleases = true)
{
    ensureNewsSamples(context.store);
    // Paging comes after the mixing, so a release takes up one of the places on a page. The rows
    // have no id at their top level, which is why they are paged by order and not by a key as
    // replies are.
    Page p = pageInOrder(newsRows(context.store, category, context.userId, withReleases), context, 20);
    // Both views stay in named variables so that the references into them hold until the reply is
    // built.
    const auto sellView = context.store.view("sell");
    const kit::Json& sell = *sellView;
    const auto docView = context.store.view("news");
    const kit::Json& doc = *docView;
    return Reply::ok({{"lastId", p.lastId},
                      {"newsList", p.items},
                      {"sellCalendar", kit::json::dictionary(sell, "calendar")},
                      {"identify", kit::json::dictionary(doc, "identify")}});
}

// News replies keep their like count under "zan", the same key addNewsReply writes with a start
// value of 0.
kit::Json newsReplyView(const kit::Json& reply, int64_t viewer)
{
    return replyView(reply, viewer, "zan");
}

// The replies of an identify request in the shape of news replies (the identify reply page reads
// them through this path).
kit::Json identifyReplies(Store& store, int64_t identifyId, int64_t viewer)
{
    kit::Json request = findById(kit::json::list(store.get("identify"), "requests"), "identifyId", identifyId);
    // Null means the request does not exist, which replyList turns into notFound; a request
    // without replies gives an empty array and a normal empty page.
    if (request.is_null())
        return nullptr;
    kit::Json rows = kit::Json::array();
    for (const auto& reply : kit::json::list(request, "replies")) {
        kit::Json urls = kit::Json::array();
        for (const auto& image : kit::json::list(reply, "images"))
            urls.push_back(kit::json::text(image, "url"));
        // The pictures go out in two forms: plain addresses in images, and the view's own picture
        // objects in imagesHaveTags. The identify reply id is put under newsReplyId because the
        // caller pages by that key.
        kit::Json view = replyView(reply, viewer, "zan");
        rows.push_back({{"newsReplyId", kit::json::integer(reply, "identifyReplyId")},
                        {"userInfo", view["userInfo"]},
                        {"formatTime", view["formatTime"]},
                        {"content", view["content"]},
                        {"zan", view["zan"]},
                        {"images", std::move(urls)},
                        {"imagesHaveTags", view["images"]},
                        {"atUserIds", view["atUserIds"]},
                        {"isDel", view["isDel"]}});
    }
    return rows;
}

Reply replyList(Context& context)
{
    ensureNewsSamples(context.store);
    kit::Json rows = kit::Json::array();
    // A newsId takes precedence: the identify path is used only when identifyId comes alone.
    if (context.has("identifyId") && !context.has("newsId")) {
        rows = identifyReplies(context.store, context.intParam("identifyId"), context.userId);
    } else {
        kit::Json article = findById(news(context.store), "newsId", context.intParam("newsId"));
        if (!article.is_null()) {
            for (const auto& reply : kit::json::list(article, "replies")) {
                kit::Json row = newsReplyView(reply, context.userId);
                row["newsId"] = kit::json::integer(article, "newsId");
                rows.push_back(std::move(row));
            }
        } else {
            rows = nullptr;
        }
    }
    // One test covers both branches, since each leaves null for an item that was not found.
    if (rows.is_null())
        return notFound();
    Page p = page(rows, "newsReplyId", context, 20);
    return Reply::ok({{"lastId", p.lastId}, {"newsReplyList", p.items}});
}

Reply body(Context& context)
{
    ensureNewsSamples(context.store);
    kit::Json article = findById(news(context.store), "newsId", context.intParam("newsId"));
    if (article.is_null())
        return notFound();
    kit::Json replies = kit::Json::array();
    for (const auto& reply : kit::json::list(article, "replies"))
        replies.push_back(newsReplyView(reply, context.userId));
    // Same key and page size as replyList, so the lastId answered here counts in the same terms as
    // the one from that route.
    Page p = page(replies, "newsReplyId", context, 20);
    kit::Json scores = kit::json::list(context.store.get("goods"), "scores");
    kit::Json recommend = kit::Json::array();
    // Labels are numbered from ten times the article id: article 501 gets 5011, 5012 and so on. Up
    // to ten recommendations fit before the numbers reach those of article 502.
    int64_t labelId = kit::json::integer(article, "newsId") * 10;
    for (const auto& goods : kit::json::list(article, "goods")) {
        for (const auto& score : scores) {
            // The first score with the same goodsId is used and the search stops there. Goods
            // without a score are left out and use up no label number.
            if (kit::json::integer(score, "goodsId") == kit::json::integer(goods, "goodsId")) {
                recommend.push_back({{"goodsLabelId", ++labelId},
                                     {"type", 1},
                                     {"news", kit::Json::object()},
                                     {"trends", kit::Json::object()},
                                     {"posts", kit::Json::object()},
                                     {"identify", kit::Json::object()},
                                     {"score", clean(score)}});
                break;
            }
        }
    }
    kit::Json view = articleView(context.store, article, context.userId);
    return Reply::ok({{"newsBody", view},
                      {"hotReplyList", p.items},
                      {"isCollect", view["isCollect"]},
                      {"isWifi", context.intParam("isWifi")},
                      {"goodsRecommend", std::move(recommend)},
                      {"lastId", p.lastId}});
}

Reply addNewsReply(Context& context)
{
    // The thread is given a function that builds the record from its draft, which supplies the
    // item and reply ids, and newsReplyView, the function that also shapes replies in the lists.
    return kNewsReplies.add(
        context, ReplyThread::Needs::textOrPictures, 10,
        [&](const ReplyThread::Draft& draft) {
            // Picture ids are based on the item id times 100. The same pictures fill both image
            // fields below, so the plain addresses and the tagged objects stay in step.
            kit::Json pictures = picturesFromText(context.param("images"), draft.itemId * 100, 0);
            return kit::Json{
                {"newsReplyId", draft.replyId},
                {"userInfo", member(context.store, context.userId)},
                {"formatTime", nowText()},
                {"content", context.param("content")},
                {"zan", 0},
                {"images", pictureUrls(pictures)},
                {"imagesHaveTags", pictures},
                {"atUserIds", membersFromIds(context.store, context.params.value("atUserIds", kit::Json::array()))},
                {"isDel", 0},
                {"lightUsers", kit::Json::array()}};
        },
        newsReplyView);
}

} // namespace

void registerNewsHandlers(Router& router)
{
    router.get("/news/list", Access::signed_, [](Context& c) { return newsList(c, c.intParam("newsTitleId")); });
    // Category 0 with releases switched off gives articles of all categories and nothing between
    // them.
    router.get("/news/cheats", Access::signed_, [](Context& c) { return newsList(c, 0, false); });
    router.get("/news/body", Access::signed_, body);
    router.get("/news/replyList", Access::signed_, replyList);
    router.post("/news/addReply", Access::login, addNewsReply);
    router.post("/news/addReplyLight", Access::login, [](Context& c) { return kNewsReplies.light(c, "点赞成功"); });
    router.post("/news/delReply", Access::login, [](Context& c) { return kNewsReplies.remove(c); });
    // Matches on the title only. The results are bare article views, without the type, news and
    // sell wrapper that list rows have.
    router.post("/news/search", Access::signed_, [](Context& c) {
        kit::Json found = kit::Json::array();
        for (const auto& article : filterText(news(c.store), "title", c.param("keyword")))
            found.push_back(articleView(c.store, article, c.userId));
        return searchReply(found, c, "keyword");
    });
}

} // namespace sandbox::community
