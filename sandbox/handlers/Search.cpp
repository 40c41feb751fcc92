/*
 * Answers three searches over the stored documents: members by user name, brands by name and goods
 * by title. Each route loads its rows and narrows them with filterText on the request's keyword.
 * Brands and goods first pass through searchableList, so both parts of the goods document are
 * matched and paged as one list.
 */
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

// The goods document's `key` list followed by its search-only catalogue `catalogueKey` (the brands
// and goods that only the goods-naming search lists).
kit::Json searchableList(const Store& store, const char* key, const char* catalogueKey)
{
    const auto goodsDocView = store.view("goods");
    const kit::Json& goodsDoc = *goodsDocView;
    kit::Json all = kit::json::list(goodsDoc, key);
    // Anything but an array is replaced by an empty one, so the appends below have an array to go
    // into and the catalogue rows are still returned.
    if (!all.is_array())
        all = kit::Json::array();
    for (const auto& item : kit::json::list(goodsDoc, catalogueKey))
        all.push_back(item);
    return all;
}

} // namespace

void registerSearchHandlers(Router& router)
{
    router.post("/search/index", Access::signed_, [](Context& c) {
        kit::Json rows = kit::Json::array();
        for (const auto& m :
             filterText(kit::json::list(c.store.get("members"), "members"), "userName", c.param("keyword"))) {
            int64_t userId = kit::json::integer(m, "userId");
            rows.push_back({{"userInfo", member(c.store, userId)},
                            {"isFollow", followState(c.store, c.userId, userId)},
                            {"isSelected", 0}});
        }
        return searchReply(rows, c, "keyword");
    });
    router.post("/search/brands", Access::signed_, [](Context& c) {
        kit::Json brands = searchableList(c.store, "brands", "catalogueBrands");
        return numberedPageReply(filterText(brands, "brandName", c.param("keyword")), c, 10);
    });
    router.post("/search/authGoods", Access::signed_, [](Context& c) {
        int64_t brand = c.intParam("goodsBrandId");
        kit::Json found = kit::Json::array();
        for (const auto& g :
             filterText(searchableList(c.store, "goods", "catalogueGoods"), "title", c.param("keyword"))) {
            // A goodsBrandId of 0 turns the brand test off; with 7, only title matches whose
            // goodsBrandId is 7 stay. This runs before paging, so pages are cut from the narrowed
            // list.
            if (brand == 0 || kit::json::integer(g, "goodsBrandId") == brand)
                found.push_back(g);
        }
        return numberedPageReply(found, c, 10);
    });
}

} // namespace sandbox::community
