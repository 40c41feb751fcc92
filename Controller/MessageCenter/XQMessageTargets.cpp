/*
 * Maps a notice to the screen or web address that a tap on it opens. The public tables choose by
 * the notice's type, check that the matching id is usable and hand over to small builders that
 * fill a route, which routeTarget turns into a class name and archived parameters. The functions
 * keep no state and open nothing themselves; an empty optional tells the caller there is nothing
 * to show. One type number can lead to different screens in different tables, so a new kind must
 * be added to each table that should know it.
 */
#include "Controller/MessageCenter/XQMessageTargets.h"

#include <charconv>

#include "Model/Routes/ForumRoutes.h"
#include "Model/Routes/GoodsRoutes.h"
#include "Model/Routes/IdentifyRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/NewsRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "kit/base/Reflection.h"
#include "kit/base/Text.h"

namespace XQMessageTargets {

namespace {

// Leaves webUrl empty: a screen target is told from a browser one by its class name, so a route's
// className must not be empty.
template <class R> XQMessageTarget routeTarget(const R& route)
{
    return {R::className, kit::reflect::archive(route), {}};
}

// A whole decimal number above 0, nothing else (no sign, no spaces, no trailing text).
std::optional<int32_t> positiveId(const std::string& text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no spaces and takes no plus sign, but it does read a minus, hence the test
    // on value. "42" passes; "42a" stops before the end; "99999999999" is out of range for
    // int32_t; "0" and "-5" fail the last test.
    if (text.empty() || error != std::errc() || stop != end || value <= 0)
        return std::nullopt;
    return value;
}

XQMessageTarget trendTarget(const ATTrendModel& trend)
{
    return routeTarget(XQTrendsDetailRoute{.trend = trend});
}

XQMessageTarget newsTarget(int32_t newsId)
{
    XQNewsContentRoute route;
    route.newsId = newsId;
    return routeTarget(route);
}

XQMessageTarget sellTarget(int32_t sellId)
{
    XQSellDetailRoute route;
    route.sellId = sellId;
    return routeTarget(route);
}

XQMessageTarget identifyTarget(const ATIdentifyModel& identify)
{
    return routeTarget(XQIdentifyDetailRoute{.identifyModel = identify});
}

XQMessageTarget postTarget(int64_t postsId)
{
    return routeTarget(XQPostsDetailRoute{.postsId = postsId});
}

XQMessageTarget reviewTarget(const ATScoreModel& score)
{
    XQGoodsReplyDetailRoute route;
    route.scoreModel = score;
    route.replyMode = false;
    return routeTarget(route);
}

} // namespace

bool isWebAddress(const std::string& url)
{
    const std::string lower = kit::lowercased(url);
    for (const std::string scheme : {"http://", "https://"}) {
        if (lower.rfind(scheme, 0) == 0 && lower.size() > scheme.size() && lower[scheme.size()] != '/')
            return true;
    }
    return false;
}

// Passes the whole member record to the page route, where memberIdTarget passes the id alone; both
// refuse ids of 0 or below.
std::optional<XQMessageTarget> memberTarget(const ATUsersModel& member)
{
    if (member.userId <= 0)
        return std::nullopt;
    return routeTarget(XQMyPageRoute{.userInfo = member});
}

std::optional<XQMessageTarget> memberIdTarget(int64_t userId)
{
    if (userId <= 0)
        return std::nullopt;
    return routeTarget(XQMyPageRoute{.userId = userId});
}

std::optional<XQMessageTarget> officialTarget(const ATNoticeOfficialsModel& official)
{
    // Type 3 carries an address in unionId, so it is settled before positiveId, which would refuse
    // it.
    if (official.type == 3) {
        if (!isWebAddress(official.unionId))
            return std::nullopt;
        // The empty class name is what makes isWeb() true; the address keeps its own letter case.
        return XQMessageTarget{{}, kit::Json::object(), official.unionId};
    }
    auto id = positiveId(official.unionId);
    if (!id)
        return std::nullopt;
    switch (official.type) {
    case 0: return newsTarget(*id);
    case 1: return routeTarget(XQTrendsDetailRoute{.trendId = *id});
    case 2: return memberIdTarget(*id);
    case 4: return sellTarget(*id);
    case 5: return routeTarget(XQForumTopicRoute{.forumId = *id});
    case 6: return postTarget(*id);
    case 7: {
        XQGoodsDetailRoute route;
        route.goodsId = *id;
        route.title = "";
        return routeTarget(route);
    }
    default: return std::nullopt;
    }
}

std::optional<XQMessageTarget> noticeTarget(const ATUsersNoticeModel& notice)
{
    // Any type but 0 is taken as naming a member, so unionId is read as a user id; type 0 uses the
    // nested officials record, whose own type then picks the screen.
    if (notice.type != 0)
        return memberIdTarget(notice.unionId);
    return officialTarget(notice.officials);
}

// Trend, identify and review targets carry the whole record to their screen, while news, sell and
// post targets carry the id alone. Type 14 with postsId 8 gives the posts route with 8; with
// postsId 0 it gives nothing.
std::optional<XQMessageTarget> replyTarget(const ATNoticeTrendsModel& notice)
{
    switch (notice.type) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 18:
    case 23:
        if (notice.trendsDetail.trendId > 0)
            return trendTarget(notice.trendsDetail);
        return std::nullopt;
    case 3:
    case 11:
    case 19:
        if (notice.newsDetail.newsId > 0)
            return newsTarget(notice.newsDetail.newsId);
        return std::nullopt;
    case 5:
    case 12:
    case 22:
        if (notice.sellDetail.sellId > 0)
            return sellTarget(notice.sellDetail.sellId);
        return std::nullopt;
    case 6:
    case 7:
    case 8:
    case 21:
        // The record must be there: a request without an id is no record.
        if (notice.identifyDetail.identifyId > 0)
            return identifyTarget(notice.identifyDetail);
        return std::nullopt;
    case 13:
    case 14:
    case 15:
    case 16:
    case 20:
        if (notice.postsDetail.postsId > 0)
            return postTarget(notice.postsDetail.postsId);
        return std::nullopt;
    case 24:
    case 25:
    case 26:
    case 27:
        if (notice.scoreDetail.scoreId > 0)
            return reviewTarget(notice.scoreDetail);
        return std::nullopt;
    default: return std::nullopt;
    }
}

// Knows fewer kinds than replyTarget: a notice of type 0, for example, opens nothing here, though
// replyTarget would show its trend.
std::optional<XQMessageTarget> favTarget(const ATNoticeTrendsModel& notice)
{
    switch (notice.type) {
    case 1:
    case 18:
        if (notice.trendsDetail.trendId > 0)
            return trendTarget(notice.trendsDetail);
        return std::nullopt;
    case 16:
    case 20:
        if (notice.postsDetail.postsId > 0)
            return postTarget(notice.postsDetail.postsId);
        return std::nullopt;
    case 19:
        if (notice.newsDetail.newsId >= 1)
            return newsTarget(notice.newsDetail.newsId);
        return std::nullopt;
    case 21:
        if (notice.identifyDetail.identifyId >= 1)
            return identifyTarget(notice.identifyDetail);
        return std::nullopt;
    case 22:
        if (notice.sellDetail.sellId >= 1)
            return sellTarget(notice.sellDetail.sellId);
        return std::nullopt;
    case 26:
        if (notice.scoreDetail.scoreId >= 1)
            return reviewTarget(notice.scoreDetail);
        return std::nullopt;
    default: return std::nullopt;
    }
}

// For types 3 and 5 the target's id is read from trendsId and not from a nested record. Type 5
// also opens the sell reply route, where replyTarget opens the sell detail. Kinds such as 11 or
// 24, known to replyTarget, give nothing here.
std::optional<XQMessageTarget> olderReplyTarget(const ATNoticeTrendsModel& notice)
{
    switch (notice.type) {
    case 0:
    case 1:
    case 2:
    case 4:
        if (notice.trendsDetail.trendId != 0)
            return trendTarget(notice.trendsDetail);
        return std::nullopt;
    case 3:
        if (notice.trendsId > 0)
            return newsTarget(notice.trendsId);
        return std::nullopt;
    case 5:
        if (notice.trendsId > 0) {
            XQSellReplyRoute route;
            route.sellId = notice.trendsId;
            return routeTarget(route);
        }
        return std::nullopt;
    case 6:
    case 7:
    case 8:
        if (notice.identifyDetail.identifyId > 0)
            return identifyTarget(notice.identifyDetail);
        return std::nullopt;
    case 13:
    case 14:
    case 15:
        if (notice.postsDetail.postsId != 0)
            return postTarget(notice.postsDetail.postsId);
        return std::nullopt;
    default: return std::nullopt;
    }
}

std::optional<XQMessageTarget> olderFavTarget(const ATNoticeTrendsModel& notice)
{
    // One page per row: the trend for a trend like (type 1), else the post.
    if (notice.type == 1 && notice.trendsDetail.trendId != 0)
        return trendTarget(notice.trendsDetail);
    // Also reached by a type 1 like whose trendId is 0. A type 16 like with postsId 0 and trendId
    // 9 falls through to the next test and opens trend 9.
    if (notice.postsDetail.postsId != 0)
        return postTarget(notice.postsDetail.postsId);
    if (notice.trendsDetail.trendId != 0)
        return trendTarget(notice.trendsDetail);
    return std::nullopt;
}

} // namespace XQMessageTargets
