/*
 * Declares the expected traffic of the sale endpoints as a table and hands it to runTable. A row
 * holds the HTTP method, the path, the parameters that should arrive, and a closure that makes the
 * matching facade call. The closure passes capture<Result>(out) as the completion, which ties the
 * answer type to the row's Outcome. The test body has no assertion of its own, so a new endpoint
 * is covered by adding a row.
 */
#include <string>
#include <vector>

#include "api/sell/ATSellAddReplyFacade.h"
#include "api/sell/ATSellDelReplyFacade.h"
#include "api/sell/ATSellDetailFacade.h"
#include "api/sell/ATSellLightFacade.h"
#include "api/sell/ATSellListFacade.h"
#include "api/sell/ATSellRemindFacade.h"
#include "api/sell/ATSellReplyFacade.h"
#include "api/sell/ATSellStatusFacade.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

class SellApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
TEST_F(SellApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    // Numbers are expected as strings: the int 20 passed to a facade is listed as "20". An empty
    // lastId is listed as "" because an empty string is passed, not an absent value.
    runTable({
        {"GET", "/sell/list", kit::Json::parse(R"({"sellTime": "201607", "lastId": ""})"),
         [](Outcome& out) {
             ATSellListFacade().listsellTime(std::string("201607"), std::string(""), capture<ATSellListResult>(out));
         }},
        {"GET", "/sell/remind", kit::Json::parse(R"({"lastId": ""})"),
         [](Outcome& out) { ATSellRemindFacade().remindlastId(std::string(""), capture<ATSellRemindResult>(out)); }},
        {"GET", "/sell/detail", kit::Json::parse(R"({"limit": "20", "sellId": "9501", "lastId": ""})"),
         [](Outcome& out) {
             ATSellDetailFacade().detaillimit(20, 9501, std::string(""), capture<ATSellDetailResult>(out));
         }},
        {"POST", "/sell/status", kit::Json::parse(R"({"status": "1", "sellId": "9503"})"),
         [](Outcome& out) { ATSellStatusFacade().statusstatus(1, 9503, capture<ATSellStatusResult>(out)); }},
        {"GET", "/sell/reply", kit::Json::parse(R"({"limit": "20", "sellId": "9501", "lastId": ""})"),
         [](Outcome& out) {
             ATSellReplyFacade().replylimit(20, 9501, std::string(""), capture<ATSellReplyResult>(out));
         }},
        {"POST", "/sell/addReply",
         kit::Json::parse(
             R"({"sellReplyId": "95011", "sellId": "9501", "images": "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]", "content": "测试一下，带 / 斜杠和 & 符号", "atUserIds": ["10002"]})"),
         [](Outcome& out) {
             // images is a single string that itself contains JSON, hence the doubled escaping,
             // while atUserIds stays a real array. The slash, spaces and ampersand in content
             // matter because a raw ampersand would split a form-encoded body.
             ATSellAddReplyFacade().addReplysellReplyId(
                 95011, 9501,
                 std::string(
                     "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]"),
                 std::string("测试一下，带 / 斜杠和 & 符号"), std::vector<std::string>{"10002"},
                 capture<ATSellAddReplyResult>(out));
         }},
        {"POST", "/sell/delReply", kit::Json::parse(R"({"sellReplyId": "95072", "sellId": "9507"})"),
         [](Outcome& out) {
             // Uses sale 9507, so reply 95011 of sale 9501, which the next row names, is not the
             // one deleted.
             ATSellDelReplyFacade().delReplysellReplyId(95072, 9507, capture<ATSellDelReplyResult>(out));
         }},
        {"POST", "/sell/light", kit::Json::parse(R"({"sellReplyId": "95011", "sellId": "9501"})"),
         [](Outcome& out) { ATSellLightFacade().lightsellReplyId(95011, 9501, capture<ATSellLightResult>(out)); }},
    });
}

} // namespace
} // namespace api_test
