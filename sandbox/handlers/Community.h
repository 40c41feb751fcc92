#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/base/Json.h"
#include "sandbox/Router.h"

// Shared pieces of the community endpoints' handlers (trends, goods, topics, posts, identify,
// releases, rooms, news, notices, clock-ins and the member-side endpoints). Their sample data lives
// in data/members.json, trend.json, goods.json, forum.json, identify.json, sell.json, room.json,
// news.json, notice.json and clockIn.json; the same members, goods and trends appear across them.
namespace sandbox::community {

// Refusal statuses of the community endpoints.
inline constexpr int kStatusNotFound = 1404;
inline constexpr int kStatusNotOwner = 1403;
inline constexpr int kStatusBadRequest = 1400;

Reply notFound();
Reply notOwner();
Reply badRequest(std::string msg);

// The id of the member who wrote an item or reply (its "userInfo"), 0 when it names none.
int64_t authorOf(const kit::Json& item);
// A member record (ATUsersModel) as other members see it, or null: without the mobile number.
kit::Json member(Store& store, int64_t userId);
// Drops what only the member themself may see (mobile number, coin balance and its signature,
// invite code) from a member record shown to someone else.
void hidePrivateFields(kit::Json& record);
// A member record as another member sees it in money lists (rankings, reports): member()
// without the balance fields; null when there is no such member.
kit::Json publicMember(Store& store, int64_t userId);
// The whole record, mobile number included: for the member's own profile and login answers and
// the server's own checks only.
kit::Json ownRecord(Store& store, int64_t userId);
// The viewer's follow relation to a member: 0 none, 1 following, 2 following each other.
int followState(Store& store, int64_t viewer, int64_t target);
bool isBlacklisted(Store& store, int64_t viewer, int64_t target);
// Whether the member may ban others and mark them as spam (the members document's "admins").
bool isAdmin(Store& store, int64_t userId);

// A copy without the sandbox's bookkeeping keys ("favUsers", "replies", "lightUsers", ...).
kit::Json clean(const kit::Json& value);

// The element of `list` whose `key` equals `id`, or null.
kit::Json findById(const kit::Json& list, const char* key, int64_t id);
// Runs `change` on the element of `document[listName]` whose `key` equals `id`; false when none.
bool changeById(Store& store, const std::string& document, const std::string& listName, const char* key, int64_t id,
                const std::function<void(kit::Json&)>& change);
// The same for an item kept only under one goods item (the goods document's "linked" lists of
// `listName`: "trends", "news", "requests"), by id, whichever goods item holds it.
bool changeLinkedById(Store& store, const std::string& listName, const char* key, int64_t id,
                      const std::function<void(kit::Json&)>& change);
// A new id one above every id under `key` in the list.
int64_t nextId(const kit::Json& list, const char* key);

// One page of `items` by the cursor convention of the lists: newest (highest `idKey`) first; the
// parameter "lastId" (absent or empty for the first page) is the id of the last item already shown;
// "limit" is the page size (default `defaultLimit`). Gives the page's items and the cursor to send
// next, which is the empty text once the list has no more items.
struct Page {
    kit::Json items = kit::Json::array();
    std::string lastId;
};
Page page(const kit::Json& items, const char* idKey, const Context& context, int defaultLimit = 10);
// One page of `items` in their given order (rankings), with the same cursor convention.
Page pageInOrder(const kit::Json& items, const Context& context, int defaultLimit = 10);
// One page by page number ("page" counted from 1, "limit" up to kMaxPageLimit):
// {"list", "pageCount", "page"}. None for a page number that is not one (below 1 or beyond
// kMaxPageNumber): the handlers answer it as a bad request.
inline constexpr int64_t kMaxPageNumber = 100000;
inline constexpr int64_t kMaxPageLimit = 100;
std::optional<kit::Json> numberedPage(const kit::Json& items, const Context& context, int defaultLimit = 10);
// The answer of a numbered page: the page, or the bad request for an absurd page number.
Reply numberedPageReply(const kit::Json& items, const Context& context, int defaultLimit = 10);

// The answer of a common search (one that names its "type"): no rows for an empty text, at most five
// for "type" "0" (recommendations while typing), numbered pages of 20 for "type" "1". A search
// without "type" answers numbered pages of `defaultLimit`.
Reply searchReply(const kit::Json& found, const Context& context, const char* textParameter, int defaultLimit = 20);

// Keeps the items whose text `key` contains `words` (all of them when `words` is empty).
kit::Json filterText(const kit::Json& items, const char* key, const std::string& words);

// Adds or removes `userId` in the id list `list[key]`; returns the list's new size.
size_t toggleMember(kit::Json& object, const char* key, int64_t userId, bool add);
bool containsId(const kit::Json& list, int64_t id);
// The array (`array`) or object under `key` of a document or record, or an empty one of the kind:
// kit::json::list and dictionary without the copy, for reading a viewed document in place.
const kit::Json& communityPartOf(const kit::Json& document, std::string_view key, bool array);

// A trend as its viewer sees it: counts from its likes and replies, the viewer's flags.
kit::Json trendView(Store& store, const kit::Json& trend, int64_t viewer);
// A reply (of any kind) as its viewer sees it: `isLight`, `isDel`.
kit::Json replyView(const kit::Json& reply, int64_t viewer, const char* lightKey = "light");
// A post as its viewer sees it.
kit::Json postView(Store& store, const kit::Json& post, int64_t viewer);
// A new post's record: the request's "content", "atUserIds" and "goods" with the given pictures,
// author and topic; no favourites, replies or reads yet.
kit::Json newPost(const Context& context, int64_t postsId, kit::Json pictures, kit::Json author, kit::Json forum);

// Reads a pictures-with-tags JSON text ([{"url", "tagList": [...]}]) into picture records; an
// unreadable text gives no pictures.
kit::Json picturesFromText(const std::string& text, int64_t firstId, int64_t ownerId);
// The "url" of each picture record.
kit::Json pictureUrls(const kit::Json& pictures);
// Reads a linked-goods JSON text into the goods records it names (by "goodsId" or title).
kit::Json goodsFromText(Store& store, const std::string& text);
// The members whose ids a list parameter names.
kit::Json membersFromIds(Store& store, const kit::Json& ids);

// The time new things are stamped with, "YYYY-MM-DD HH:MM" (UTC): the machine's, unless fixNow
// fixed it.
std::string nowText();
// Fixes the time nowText stamps with (seconds since 1970), or gives it back to the machine's
// clock with none: a test that shows what it just sent in a screenshot. Any thread.
void fixNow(std::optional<int64_t> secondsSince1970);
// Today's date, "YYYY-MM-DD" (UTC, as nowText).
std::string todayText();
// Whether `from` follows `to` (the members document).
bool follows(const kit::Json& members, int64_t from, int64_t to);
// Whether the member checked in to the clock-in today (the clock-in document's "checkins").
bool checkedInToday(const kit::Json& clockInDocument, int64_t clockInId, int64_t userId);
// The sandbox's day ("yyyy-MM-dd": ServerOptions::today, else the real date, UTC).
std::string sandboxToday(const Server& server);
// The release calendar's range (YYYYMM): from twelve months before that day to six after.
std::pair<int64_t, int64_t> sellRange(const Server& server);
// The news and release samples made on first use (NewsSamples.cpp).
void ensureNewsSamples(Store& store);
void ensureSellCalendar(Store& store, const Server& server);

// Registration of every community group (called by registerCommunityHandlers).
void registerAccountHandlers(Router& router);
void registerSocialHandlers(Router& router);
void registerUnionHandlers(Router& router);
void registerClockInHandlers(Router& router);
void registerTrendHandlers(Router& router);
// The follow feed and the hot page (registered after the trend group, whose paths they take over).
void registerTrendFeedHandlers(Router& router);
void registerTrendTopicHandlers(Router& router);
// Completes the sample trends once with the generated ones (1 to 6 tagged pictures, four short
// videos); every handler that reads trends or their pictures calls it first.
void ensureGeneratedTrends(Store& store, const Context& context);
void registerTagHandlers(Router& router);
void registerForumHandlers(Router& router);
// The topic-header web template (ForumHeaderPage.cpp; registered by the forum group).
void registerForumHeaderPage(Router& router);
void registerPostsHandlers(Router& router);
void registerGoodsHandlers(Router& router);
void registerIdentifyHandlers(Router& router);
void registerSearchHandlers(Router& router);
void registerSellHandlers(Router& router);
void registerRoomHandlers(Router& router);
void registerPayHandlers(Router& router);
void registerNoticeHandlers(Router& router);
void registerNewsHandlers(Router& router);

} // namespace sandbox::community
