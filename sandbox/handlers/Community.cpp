/*
 * Holds what the community endpoints share: lookup and change of records by id, paging, the
 * shaping of stored records for one viewer, and the clock behind their times. A handler reads a
 * document from the store, passes its records through a view function and pages the result.
 * Changes go through changeById or changeLinkedById, which search and modify within a single store
 * update. Stored records keep lists of the members who liked them and of their replies; the views
 * turn these into counts and flags and strip the lists from the answer.
 */
#include "sandbox/handlers/Community.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <optional>

#include "kit/base/Clock.h"
#include "kit/base/Text.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Handlers.h"

namespace sandbox {

void registerCommunityHandlers(Router& router)
{
    using namespace community;
    registerAccountHandlers(router);
    registerSocialHandlers(router);
    registerUnionHandlers(router);
    registerClockInHandlers(router);
    registerTrendHandlers(router);
    registerTrendFeedHandlers(router);
    registerTrendTopicHandlers(router);
    registerTagHandlers(router);
    registerForumHandlers(router);
    registerPostsHandlers(router);
    registerGoodsHandlers(router);
    registerIdentifyHandlers(router);
    registerSearchHandlers(router);
    registerSellHandlers(router);
    registerRoomHandlers(router);
    registerPayHandlers(router);
    registerNoticeHandlers(router);
    registerNewsHandlers(router);
}

namespace community {

namespace {

int64_t idOf(const kit::Json& item, const char* key)
{
    return kit::json::integer(item, key);
}

} // namespace

Reply notFound()
{
    return Reply::fail(kStatusNotFound, "内容不存在或已被删除");
}

Reply notOwner()
{
    return Reply::fail(kStatusNotOwner, "不能删除别人的内容");
}

Reply badRequest(std::string msg)
{
    return Reply::fail(kStatusBadRequest, std::move(msg));
}

// Returns a reference into the document, so the document must outlive it. A missing part and one
// of the wrong type both give a shared empty value, which lets calls be chained without checks
// between them. The statics make that fallback valid for as long as the program runs.
const kit::Json& communityPartOf(const kit::Json& document, std::string_view key, bool array)
{
    static const kit::Json emptyArray = kit::Json::array();
    static const kit::Json emptyObject = kit::Json::object();
    const kit::Json* value = kit::json::find(document, key);
    if (value && (array ? value->is_array() : value->is_object()))
        return *value;
    return array ? emptyArray : emptyObject;
}

// The result is a copy, so it stays valid after the view is released. It still holds "mobile"; use
// member() or publicMember() for records shown to others. An unknown id gives null.
kit::Json ownRecord(Store& store, int64_t userId)
{
    const auto members = store.view("members");
    return findById(communityPartOf(*members, "members", true), "userId", userId);
}

kit::Json member(Store& store, int64_t userId)
{
    kit::Json record = ownRecord(store, userId);
    // An unknown member is null here, and erasing by key needs an object.
    if (record.is_object())
        record.erase("mobile");
    return record;
}

// Works in place and on the top level alone: records nested inside keep their fields.
void hidePrivateFields(kit::Json& record)
{
    if (!record.is_object())
        return;
    for (const char* key : {"mobile", "amount", "amountSign", "code"})
        record.erase(key);
}

// Stricter than member(), which drops just "mobile".
kit::Json publicMember(Store& store, int64_t userId)
{
    kit::Json record = ownRecord(store, userId);
    hidePrivateFields(record);
    return record;
}

// Takes the document, not the store, so a caller can test many pairs against one snapshot. With
// "follows" {"7": [9]}, member 7 follows 9 but 9 does not follow 7.
bool follows(const kit::Json& members, int64_t from, int64_t to)
{
    const kit::Json& table = communityPartOf(members, "follows", false);
    return containsId(communityPartOf(table, std::to_string(from), true), to);
}

std::string todayText()
{
    // The first ten characters of nowText() are the date, so the day changes at midnight UTC.
    return nowText().substr(0, 10);
}

// "checkins" maps the clock-in's id to members' ids and those to one date text. Comparing it with
// today's text means an older check-in stops counting when the day changes, with no clean-up
// needed.
bool checkedInToday(const kit::Json& clockInDocument, int64_t clockInId, int64_t userId)
{
    const kit::Json& days = communityPartOf(communityPartOf(clockInDocument, "checkins", false),
                                            std::to_string(clockInId), false);
    return kit::json::text(days, std::to_string(userId)) == todayText();
}

// Gives 0 when the viewer does not follow the target, 1 when only the viewer follows, and 2 when
// both do. Being followed without following back is still 0, as are viewer 0 and one's own record.
int followState(Store& store, int64_t viewer, int64_t target)
{
    if (viewer == 0 || viewer == target)
        return 0;
    const auto members = store.view("members");
    if (!follows(*members, viewer, target))
        return 0;
    return follows(*members, target, viewer) ? 2 : 1;
}

// One-sided: it looks in the viewer's own list, so swapping the two ids asks a different question.
bool isBlacklisted(Store& store, int64_t viewer, int64_t target)
{
    const auto members = store.view("members");
    const kit::Json& table = communityPartOf(*members, "blacklist", false);
    return containsId(communityPartOf(table, std::to_string(viewer), true), target);
}

bool isAdmin(Store& store, int64_t userId)
{
    const auto members = store.view("members");
    return containsId(communityPartOf(*members, "admins", true), userId);
}

// Copies the value without the bookkeeping keys at any depth, so replies nested in a record are
// stripped too. The counts and flags must therefore be worked out from the original record, as the
// view functions do, because the copy no longer has the lists.
kit::Json clean(const kit::Json& value)
{
    static const char* const kBookkeeping[] = {"favUsers", "replies", "lightUsers", "newsTitleId", "favOthers"};
    if (value.is_array()) {
        kit::Json out = kit::Json::array();
        for (const auto& element : value)
            out.push_back(clean(element));
        return out;
    }
    if (!value.is_object())
        return value;
    kit::Json out = kit::Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool skip = std::any_of(std::begin(kBookkeeping), std::end(kBookkeeping),
                                [&](const char* key) { return it.key() == key; });
        if (!skip)
            out[it.key()] = clean(it.value());
    }
    return out;
}

int64_t authorOf(const kit::Json& item)
{
    return kit::json::integer(communityPartOf(item, "userInfo", false), "userId");
}

// Returns a copy of the first match, so editing the result does not change the store; changeById
// is for that. Null stands for both no match and a value that is not a list.
kit::Json findById(const kit::Json& list, const char* key, int64_t id)
{
    if (!list.is_array())
        return nullptr;
    for (const auto& item : list) {
        if (item.is_object() && idOf(item, key) == id)
            return item;
    }
    return nullptr;
}

// Lookup and change happen in one update, so no other request can alter the list between them.
// `change` runs while the store's non-recursive mutex is held: calling the store from inside it
// would deadlock, so anything it needs must be read beforehand. Only the first match is changed,
// and false means there was none.
bool changeById(Store& store, const std::string& document, const std::string& listName, const char* key, int64_t id,
                const std::function<void(kit::Json&)>& change)
{
    bool found = false;
    store.update(document, [&](kit::Json& doc) {
        if (!doc.is_object() || !doc.contains(listName) || !doc[listName].is_array())
            return;
        for (auto& item : doc[listName]) {
            if (item.is_object() && idOf(item, key) == id) {
                change(item);
                found = true;
                return;
            }
        }
    });
    return found;
}

// The counterpart of changeById for lists kept per goods: "linked" maps a goods id to an object of
// named lists. The id is searched across all goods and the first match ends the search. The same
// ban on calling the store from `change` holds.
bool changeLinkedById(Store& store, const std::string& listName, const char* key, int64_t id,
                      const std::function<void(kit::Json&)>& change)
{
    bool found = false;
    store.update("goods", [&](kit::Json& doc) {
        if (!doc.is_object() || !doc.contains("linked") || !doc["linked"].is_object())
            return;
        for (auto& [goodsId, lists] : doc["linked"].items()) {
            // A goods without this list is passed over, so the search goes on with the next one.
            if (!lists.is_object() || !lists.contains(listName) || !lists[listName].is_array())
                continue;
            for (auto& item : lists[listName]) {
                if (item.is_object() && idOf(item, key) == id) {
                    change(item);
                    found = true;
                    return;
                }
            }
        }
    });
    return found;
}

// One above the highest id in use: 3, 9, 4 gives 10, and an empty list gives 1. The id is sure to
// be unused only if the record is added in the same store update that computed it.
int64_t nextId(const kit::Json& list, const char* key)
{
    int64_t highest = 0;
    if (list.is_array()) {
        for (const auto& item : list)
            highest = std::max(highest, idOf(item, key));
    }
    return highest + 1;
}

// Pages by id, not by offset, so records published between two requests do not shift later pages.
// With ids 9, 7, 5, 3 and limit 2, the first page is 9, 7 with lastId "7"; sending that back gives
// 5, 3 and an empty lastId. Ids must be positive and distinct, since 0 means no cursor and items
// equal to the cursor are skipped.
Page page(const kit::Json& items, const char* idKey, const Context& context, int defaultLimit)
{
    std::vector<kit::Json> sorted;
    if (items.is_array())
        sorted.assign(items.begin(), items.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const kit::Json& a, const kit::Json& b) { return idOf(a, idKey) > idOf(b, idKey); });
    int64_t limit = context.intParam("limit", defaultLimit);
    if (limit <= 0)
        limit = defaultLimit;
    std::string cursor = context.param("lastId");
    int64_t after = cursor.empty() ? 0 : kit::longLongValue(cursor);

    Page result;
    size_t taken = 0;
    bool more = false;
    for (const auto& item : sorted) {
        if (after != 0 && idOf(item, idKey) >= after)
            continue;
        // The page is known to have a successor only when one more item turns up after it is full,
        // so a last page that fits exactly gets no lastId.
        if (static_cast<int64_t>(taken) == limit) {
            more = true;
            break;
        }
        result.items.push_back(item);
        ++taken;
    }
    if (more && !result.items.empty())
        result.lastId = std::to_string(idOf(result.items.back(), idKey));
    return result;
}

// Keeps the given order by numbering the items downwards before using page(): three items get 3,
// 2, 1, which its descending sort leaves alone. The cursor thus counts from the end, so items
// added in front between requests do not move it. Items must be objects, because the number is
// stored in them for the while.
Page pageInOrder(const kit::Json& items, const Context& context, int defaultLimit)
{
    kit::Json keyed = kit::Json::array();
    int64_t order = items.is_array() ? static_cast<int64_t>(items.size()) : 0;
    if (items.is_array()) {
        for (const auto& item : items) {
            kit::Json copy = item;
            copy["_order"] = order--;
            keyed.push_back(std::move(copy));
        }
    }
    Page p = page(keyed, "_order", context, defaultLimit);
    for (auto& item : p.items)
        item.erase("_order");
    return p;
}

// A page number outside the allowed range gives nullopt, while one that is merely past the last
// page gives an empty list with the true page count.
std::optional<kit::Json> numberedPage(const kit::Json& items, const Context& context, int defaultLimit)
{
    int64_t limit = context.intParam("limit", defaultLimit);
    if (limit <= 0)
        limit = defaultLimit;
    // Limit and page number are both bounded before they are multiplied, so the request cannot
    // make the product arbitrarily large.
    limit = std::min(limit, kMaxPageLimit);
    int64_t number = context.intParam("page", 1);
    if (number < 1 || number > kMaxPageNumber)
        return std::nullopt;
    int64_t count = items.is_array() ? static_cast<int64_t>(items.size()) : 0;
    kit::Json list = kit::Json::array();
    for (int64_t i = (number - 1) * limit; i < count && i < number * limit; ++i)
        list.push_back(items[static_cast<size_t>(i)]);
    // Rounds up: 21 items at 10 a page give (21 + 9) / 10 = 3 pages.
    int64_t pages = count == 0 ? 0 : (count + limit - 1) / limit;
    return kit::Json{{"list", std::move(list)}, {"pageCount", pages}, {"page", number}};
}

Reply numberedPageReply(const kit::Json& items, const Context& context, int defaultLimit)
{
    auto page = numberedPage(items, context, defaultLimit);
    if (!page)
        return badRequest("页码不正确");
    return Reply::ok(std::move(*page));
}

// "type" picks the form of the answer. Without it the matches are paged with the caller's default
// limit, even when no words were sent. With it, empty words find nothing, "0" gives a single
// preview page of at most five, and other values page with a default of 20.
Reply searchReply(const kit::Json& found, const Context& context, const char* textParameter, int defaultLimit)
{
    const std::string type = context.param("type");
    if (type.empty())
        return numberedPageReply(found, context, defaultLimit);
    if (context.param(textParameter).empty())
        return Reply::ok({{"list", kit::Json::array()}, {"pageCount", 0}, {"page", 1}});
    if (type == "0") {
        kit::Json few = kit::Json::array();
        for (size_t i = 0; found.is_array() && i < found.size() && i < 5; ++i)
            few.push_back(found[i]);
        return Reply::ok({{"list", std::move(few)}, {"pageCount", 1}, {"page", 1}});
    }
    return numberedPageReply(found, context, 20);
}

// Matches the bytes of the text as they are, so case counts. Empty words keep every item.
kit::Json filterText(const kit::Json& items, const char* key, const std::string& words)
{
    kit::Json out = kit::Json::array();
    if (!items.is_array())
        return out;
    for (const auto& item : items) {
        if (words.empty() || kit::json::text(item, key).find(words) != std::string::npos)
            out.push_back(item);
    }
    return out;
}

// An id may stand as a number or as decimal text, so [7] and ["7"] both contain 7.
bool containsId(const kit::Json& list, int64_t id)
{
    if (!list.is_array())
        return false;
    return std::any_of(list.begin(), list.end(), [&](const kit::Json& x) {
        return (x.is_number() && x.get<int64_t>() == id) ||
               (x.is_string() && kit::longLongValue(x.get<std::string>()) == id);
    });
}

// Returns the size of the list afterwards, which serves as the new count. Adding a member already
// present changes nothing, so a repeated request cannot raise the count.
size_t toggleMember(kit::Json& object, const char* key, int64_t userId, bool add)
{
    if (!object.contains(key) || !object[key].is_array())
        object[key] = kit::Json::array();
    kit::Json& list = object[key];
    bool present = containsId(list, userId);
    if (add && !present)
        list.push_back(userId);
    if (!add && present) {
        kit::Json kept = kit::Json::array();
        for (const auto& x : list) {
            if (!(x.is_number() && x.get<int64_t>() == userId))
                kept.push_back(x);
        }
        list = std::move(kept);
    }
    return list.size();
}

// The light count is the stored number plus the members listed in "lightUsers": 12 stored and 3
// listed show as 15. The sum goes into the copy, so the stored number stays a fixed base and
// viewing twice does not add twice. "isLight" is set only where the record has that field.
kit::Json replyView(const kit::Json& reply, int64_t viewer, const char* lightKey)
{
    const kit::Json& lights = communityPartOf(reply, "lightUsers", true);
    kit::Json view = clean(reply);
    view[lightKey] = kit::json::integer(reply, lightKey) + static_cast<int64_t>(lights.size());
    if (view.contains("isLight"))
        view["isLight"] = containsId(lights, viewer) ? 1 : 0;
    int64_t author = authorOf(reply);
    // Viewer 0 is excluded explicitly, so a reply whose author reads as 0 is not taken for the
    // viewer's own.
    view["isDel"] = viewer != 0 && author == viewer ? 1 : 0;
    return view;
}

// "fav" and "reply" are overwritten with the sizes of the stored lists, whatever numbers the
// record itself carries. "isFollow" is flattened to 0 or 1, so mutual following, which followState
// gives as 2, shows as 1.
kit::Json trendView(Store& store, const kit::Json& trend, int64_t viewer)
{
    const kit::Json& favUsers = communityPartOf(trend, "favUsers", true);
    const kit::Json& replies = communityPartOf(trend, "replies", true);
    kit::Json view = clean(trend);
    int64_t author = authorOf(trend);
    view["fav"] = favUsers.size();
    view["reply"] = replies.size();
    view["isFav"] = containsId(favUsers, viewer) ? 1 : 0;
    view["isFollow"] = followState(store, viewer, author) != 0 ? 1 : 0;
    const kit::Json& voters = communityPartOf(communityPartOf(trend, "vote", false), "voters", false);
    if (view.contains("vote") && view["vote"].is_object()) {
        // clean() does not know "voters", so it is removed here; the viewer gets back just their
        // own choice, as "elect".
        view["vote"].erase("voters");
        if (voters.contains(std::to_string(viewer)))
            view["vote"]["elect"] = voters[std::to_string(viewer)];
    }
    return view;
}

// Builds the complete record, including the empty "favUsers" and "replies" that postView counts.
// Mentioned members and goods are resolved now and kept as copies, so later changes to those
// records do not reach the post.
kit::Json newPost(const Context& context, int64_t postsId, kit::Json pictures, kit::Json author, kit::Json forum)
{
    return {{"postsId", postsId},
            {"content", context.param("content")},
            {"images", std::move(pictures)},
            {"userInfo", std::move(author)},
            {"fav", 0},
            {"isFav", 0},
            {"reply", 0},
            {"atUserIds", membersFromIds(context.store, context.params.value("atUserIds", kit::Json::array()))},
            {"forum", std::move(forum)},
            {"formatTime", nowText()},
            {"isDel", 0},
            {"goods", goodsFromText(context.store, context.param("goods"))},
            {"readCount", 0},
            {"favUsers", kit::Json::array()},
            {"replies", kit::Json::array()}};
}

// Likes are the listed members plus "favOthers": 3 listed and 1200 others show as 1203. A negative
// "favOthers" is raised to 0 first, as converting it to the unsigned size type would make it huge.
kit::Json postView(Store& store, const kit::Json& post, int64_t viewer)
{
    const kit::Json& favUsers = communityPartOf(post, "favUsers", true);
    const kit::Json& replies = communityPartOf(post, "replies", true);
    kit::Json view = clean(post);
    (void)store;
    // "favOthers": likes of members outside the sample data (large counts without listing them).
    view["fav"] = favUsers.size() + static_cast<size_t>(std::max<int64_t>(0, kit::json::integer(post, "favOthers")));
    view["reply"] = replies.size();
    view["isFav"] = containsId(favUsers, viewer) ? 1 : 0;
    // The latest replies, newest first (at most five).
    kit::Json latest = kit::Json::array();
    // Replies are stored oldest first, so this walks back from the end: of seven, indexes 6 to 2
    // are taken. Counting i down to 1 and reading i - 1 keeps the unsigned index from wrapping
    // below zero.
    for (size_t i = replies.size(); i > 0 && latest.size() < 5; --i)
        latest.push_back(replyView(replies[i - 1], viewer));
    view["replyList"] = std::move(latest);
    return view;
}

namespace {

// The pixel size a storage key names ("..._w640h480.png", "...w640h480.png"); none when it names none.
std::optional<std::pair<int64_t, int64_t>> sizeFromPictureKey(const std::string& url)
{
    auto dot = url.rfind('.');
    // Searching backwards from the last dot finds the "w" nearest the extension, so one earlier in
    // the address does not matter.
    auto w = url.rfind('w', dot);
    if (dot == std::string::npos || w == std::string::npos)
        return std::nullopt;
    auto h = url.find('h', w);
    if (h == std::string::npos || h > dot)
        return std::nullopt;
    std::string width = url.substr(w + 1, h - w - 1);
    std::string height = url.substr(h + 1, dot - h - 1);
    // Fewer than seven digits keeps std::stoll from overflowing, and the digit test rejects
    // ordinary words: "what.png" has a "w" and an "h" but leaves an empty width.
    auto digits = [](const std::string& t) {
        return !t.empty() && t.size() < 7 &&
               std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    if (!digits(width) || !digits(height))
        return std::nullopt;
    return std::make_pair(std::stoll(width), std::stoll(height));
}

} // namespace

// Each picture must have a "url", as those from picturesFromText do, since indexing a constant
// object needs the key to exist.
kit::Json pictureUrls(const kit::Json& pictures)
{
    kit::Json urls = kit::Json::array();
    for (const auto& p : pictures)
        urls.push_back(p["url"]);
    return urls;
}

// Text that is not a JSON array gives an empty list, not an error. Elements that are not objects
// are skipped without using up an id, so the ids run on from firstId without gaps.
kit::Json picturesFromText(const std::string& text, int64_t firstId, int64_t ownerId)
{
    kit::Json out = kit::Json::array();
    auto parsed = kit::json::parse(text);
    if (!parsed || !parsed->is_array())
        return out;
    int64_t id = firstId;
    for (const auto& picture : *parsed) {
        if (!picture.is_object())
            continue;
        kit::Json tags = kit::Json::array();
        for (const auto& tag : kit::json::list(picture, "tagList")) {
            tags.push_back({{"tagId", kit::json::integer(tag, "tagId")},
                            {"tagName", kit::json::text(tag, "tagName")},
                            {"x", kit::json::number(tag, "x")},
                            {"y", kit::json::number(tag, "y")},
                            {"direction", kit::json::integer(tag, "direction")}});
        }
        std::string url = kit::json::text(picture, "url");
        // Width and height are settled separately: the request's own value first, then the one in
        // the key, then 640. A key ending in "_w800h600.png" with a sent width of 400 gives 400 by
        // 600.
        auto keySize = sizeFromPictureKey(url);
        int64_t width = keySize ? keySize->first : 640;
        int64_t height = keySize ? keySize->second : 640;
        out.push_back({{"trendImageId", id++},
                       {"trendId", ownerId},
                       {"url", url},
                       {"originUrl", url},
                       {"width", kit::json::integer(picture, "width", width)},
                       {"height", kit::json::integer(picture, "height", height)},
                       {"byte", kit::json::text(picture, "byte")},
                       {"tagList", std::move(tags)}});
    }
    return out;
}

// The client's entries only point at goods: the result holds the store's own records, in the order
// sent, and entries that match nothing are dropped.
kit::Json goodsFromText(Store& store, const std::string& text)
{
    kit::Json out = kit::Json::array();
    auto parsed = kit::json::parse(text);
    if (!parsed || !parsed->is_array())
        return out;
    kit::Json all = kit::json::list(store.get("goods"), "goods");
    for (const auto& linked : *parsed) {
        kit::Json found = findById(all, "goodsId", kit::json::integer(linked, "goodsId"));
        if (found.is_null()) {
            std::string title = kit::json::text(linked, "goodsTitle");
            // The title is tried only when the id finds nothing. It must match exactly, and the
            // last of several equal titles is taken.
            for (const auto& goods : all) {
                if (!title.empty() && kit::json::text(goods, "title") == title)
                    found = goods;
            }
        }
        if (!found.is_null())
            out.push_back(found);
    }
    return out;
}

// Keeps the order and any duplicates of the ids and leaves out unknown members. Records come from
// member(), so they carry no "mobile".
kit::Json membersFromIds(Store& store, const kit::Json& ids)
{
    kit::Json out = kit::Json::array();
    if (!ids.is_array())
        return out;
    for (const auto& id : ids) {
        int64_t userId = id.is_number() ? id.get<int64_t>()
                                        : kit::longLongValue(id.is_string() ? id.get<std::string>() : "");
        kit::Json found = member(store, userId);
        if (!found.is_null())
            out.push_back(std::move(found));
    }
    return out;
}

namespace {
// Atomic because requests on several threads may read the time while it is being set.
std::atomic<int64_t> gFixedNow{-1}; // -1: the machine's clock
} // namespace

// Nullopt goes back to the machine's clock, and so does a negative time, which nowText() cannot
// tell from the unset mark.
void fixNow(std::optional<int64_t> secondsSince1970)
{
    gFixedNow = secondsSince1970 ? *secondsSince1970 : -1;
}

// Minute-precise UTC text, independent of the machine's time zone.
std::string nowText()
{
    // Loaded once, so the test and the use below see the same value even if fixNow() runs in
    // between.
    const int64_t fixed = gFixedNow.load();
    std::time_t now = fixed >= 0 ? static_cast<std::time_t>(fixed) : static_cast<std::time_t>(kit::Clock::now());
    std::tm parts{};
    // gmtime_r fills the local struct, whereas gmtime would share one buffer between the threads.
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
    return text;
}

} // namespace community
} // namespace sandbox
