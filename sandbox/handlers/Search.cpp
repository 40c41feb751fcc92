#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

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
        return numberedPageReply(rows, c, 20);
    });
    router.post("/search/brands", Access::signed_, [](Context& c) {
        kit::Json brands = kit::json::list(c.store.get("goods"), "brands");
        return numberedPageReply(filterText(brands, "brandName", c.param("keyword")), c, 10);
    });
    router.post("/search/authGoods", Access::signed_, [](Context& c) {
        int64_t brand = c.intParam("goodsBrandId");
        kit::Json found = kit::Json::array();
        for (const auto& g : filterText(kit::json::list(c.store.get("goods"), "goods"), "title", c.param("keyword"))) {
            if (brand == 0 || kit::json::integer(g, "goodsBrandId") == brand)
                found.push_back(g);
        }
        return numberedPageReply(found, c, 10);
    });
}

} // namespace sandbox::community
