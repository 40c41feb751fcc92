/*
 * Answers tag queries by walking the trends' pictures, as there is no separate index of tags here.
 * taggedPicturesOf gathers the pictures of one member or of everyone; one route then keeps those
 * that carry a given tag, and another groups them by tag. The suggestion route reads a list of
 * names from the same "trend" document instead. The two picture routes call ensureGeneratedTrends
 * before they read that document.
 */
#include <algorithm>
#include <map>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

// Every picture of a member's trends (all members for 0) with the tags placed on it.
kit::Json taggedPicturesOf(Store& store, int64_t userId)
{
    kit::Json pictures = kit::Json::array();
    const auto trendDocument = store.view("trend");
    for (const auto& trend : communityPartOf(*trendDocument, "trends", true)) {
        // The owner is read from the userInfo stored inside the trend, so no member lookup is
        // needed.
        if (userId != 0 && kit::json::integer(communityPartOf(trend, "userInfo", false), "userId") != userId)
            continue;
        for (const auto& image : communityPartOf(trend, "images", true))
            pictures.push_back(image);
    }
    return pictures;
}

bool carries(const kit::Json& picture, int64_t tagId)
{
    auto tags = kit::json::list(picture, "tagList");
    return std::any_of(tags.begin(), tags.end(),
                       [&](const kit::Json& t) { return kit::json::integer(t, "tagId") == tagId; });
}

std::string tagName(const kit::Json& pictures, int64_t tagId)
{
    // The first tag with this id gives the name, even if later pictures spell it differently; an
    // id that is not found gives an empty text.
    for (const auto& picture : pictures) {
        for (const auto& tag : kit::json::list(picture, "tagList")) {
            if (kit::json::integer(tag, "tagId") == tagId)
                return kit::json::text(tag, "tagName");
        }
    }
    return {};
}

} // namespace

void registerTagHandlers(Router& router)
{
    router.get("/tag/imagesList", Access::signed_, [](Context& c) {
        ensureGeneratedTrends(c.store, c);
        int64_t tagId = c.intParam("tagId");
        kit::Json pictures = taggedPicturesOf(c.store, c.intParam("userId"));
        kit::Json tagged = kit::Json::array();
        for (const auto& picture : pictures) {
            if (carries(picture, tagId))
                tagged.push_back(picture);
        }
        // A tag that no picture in the chosen range carries is answered as not found, not as an
        // empty list.
        if (tagged.empty())
            return notFound();
        // Paging comes last, so "total" below counts all the tagged pictures and not just this
        // page.
        Page p = page(tagged, "trendImageId", c, 20);
        return Reply::ok({{"list", p.items},
                          {"tagId", tagId},
                          {"tagName", tagName(tagged, tagId)},
                          {"total", tagged.size()},
                          {"lastId", p.lastId}});
    });

    router.get("/tag/list", Access::signed_, [](Context& c) {
        ensureGeneratedTrends(c.store, c);
        // Without a userId this route falls back to the caller's own pictures.
        kit::Json pictures = taggedPicturesOf(c.store, c.intParam("userId", c.userId));
        // The map is ordered by tag id, which makes the rows come out in ascending tagId whatever
        // order the pictures are in.
        std::map<int64_t, kit::Json> tags;
        for (const auto& picture : pictures) {
            for (const auto& tag : kit::json::list(picture, "tagList")) {
                int64_t tagId = kit::json::integer(tag, "tagId");
                kit::Json& entry = tags[tagId];
                // Indexing the map creates a null value for a new id, so null marks the first
                // sight of a tag and its name is taken from there.
                if (entry.is_null())
                    entry = {{"tagId", tagId},
                             {"tagName", kit::json::text(tag, "tagName")},
                             {"total", 0},
                             {"list", kit::Json::array()}};
                entry["total"] = kit::json::integer(entry, "total") + 1;
                // The list stops at four pictures while "total" goes on counting: a tag placed on
                // six pictures gets a total of 6 and a list of 4.
                if (entry["list"].size() < 4)
                    entry["list"].push_back(picture);
            }
        }
        kit::Json rows = kit::Json::array();
        for (auto& [id, entry] : tags)
            rows.push_back(std::move(entry));
        Page p = page(rows, "tagId", c, 20);
        return Reply::ok({{"list", p.items}, {"lastId", p.lastId}});
    });

    router.post("/tag/fillTag", Access::signed_, [](Context& c) {
        std::string typed = kit::lowercased(c.param("tagName"));
        int64_t limit = c.intParam("limit", 40);
        kit::Json names = kit::Json::array();
        const auto trendDocument = c.store.view("trend");
        for (const auto& name : communityPartOf(*trendDocument, "tagSuggestions", true)) {
            // An entry that is not a string becomes empty text, which cannot contain the typed
            // letters and so drops out.
            std::string text = name.is_string() ? name.get<std::string>() : "";
            // Both sides are lowercased for the test but the stored spelling is returned: "re"
            // finds "Dark Red". An empty tagName suggests nothing, and so does a limit of 0.
            if (!typed.empty() && kit::lowercased(text).find(typed) != std::string::npos &&
                static_cast<int64_t>(names.size()) < limit)
                names.push_back(text);
        }
        return Reply::ok(std::move(names));
    });
}

} // namespace sandbox::community
