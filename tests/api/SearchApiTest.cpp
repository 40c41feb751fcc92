/*
 * Checks the three search endpoints in one table, all of them sent as POST and paged by number
 * instead of by a lastId. Each facade call takes limit, page and type as integers ahead of the
 * keyword, and its decoded answer is captured into the row's Outcome.
 */
#include <string>
#include <vector>

#include "api/search/ATSearchAuthGoodsFacade.h"
#include "api/search/ATSearchBrandsFacade.h"
#include "api/search/ATSearchIndexFacade.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

class SearchApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
TEST_F(SearchApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    runTable({
        {"POST", "/search/index", kit::Json::parse(R"({"limit": "20", "page": "1", "type": "1", "keyword": "鞋"})"),
         [](Outcome& out) {
             // Page and type are both 1 in this row; the brands row, with page 1 and type 0,
             // distinguishes them.
             ATSearchIndexFacade().indexlimit(20, 1, 1, std::string("鞋"), capture<ATSearchIndexResult>(out));
         }},
        {"POST", "/search/brands", kit::Json::parse(R"({"limit": "10", "page": "1", "type": "0", "keyword": "Air"})"),
         [](Outcome& out) {
             ATSearchBrandsFacade().brandslimit(10, 1, 0, std::string("Air"), capture<ATSearchBrandsResult>(out));
         }},
        {"POST", "/search/authGoods",
         kit::Json::parse(R"({"limit": "10", "page": "1", "type": "0", "goodsBrandId": "1", "keyword": "AJ"})"),
         [](Outcome& out) {
             // goodsBrandId is a fourth integer placed before the keyword, so 10, 1, 0 and 1 stand
             // for limit, page, type and brand.
             ATSearchAuthGoodsFacade().authGoodslimit(10, 1, 0, 1, std::string("AJ"),
                                                      capture<ATSearchAuthGoodsResult>(out));
         }},
    });
}

} // namespace
} // namespace api_test
