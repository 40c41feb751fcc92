/*
 * Checks the news endpoints through one table of rows, each giving the method, path and expected
 * parameters next to the facade call that should produce them. The answer of a call reaches its
 * row's Outcome through the capture completion. No row gives a fifth value, so all of them rely on
 * runTable's default for it.
 */
#include <string>
#include <vector>

#include "api/news/ATNewsAddReplyFacade.h"
#include "api/news/ATNewsAddReplyLightFacade.h"
#include "api/news/ATNewsBodyFacade.h"
#include "api/news/ATNewsCheatsFacade.h"
#include "api/news/ATNewsDelReplyFacade.h"
#include "api/news/ATNewsListFacade.h"
#include "api/news/ATNewsReplyListFacade.h"
#include "api/news/ATNewsSearchFacade.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

class NewsApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
TEST_F(NewsApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    // The rows that change replies use different ones: addReply and addReplyLight refer to 80011
    // of news 8001, delReply to 80072 of news 8007. The deletion therefore does not take away a
    // reply that another row names.
    runTable({
        {"GET", "/news/list", kit::Json::parse(R"({"limit": "10", "newsTitleId": "1", "lastId": ""})"),
         [](Outcome& out) { ATNewsListFacade().listlimit(10, 1, std::string(""), capture<ATNewsListResult>(out)); }},
        {"GET", "/news/body", kit::Json::parse(R"({"limit": "20", "isWifi": "1", "newsId": "8001", "lastId": ""})"),
         [](Outcome& out) {
             // isWifi is passed as the integer 1, not as a bool, and is expected as "1". It sits
             // between limit and newsId, so the three integers have to stay in that order.
             ATNewsBodyFacade().bodylimit(20, 1, 8001, std::string(""), capture<ATNewsBodyResult>(out));
         }},
        {"GET", "/news/replyList", kit::Json::parse(R"({"limit": "20", "newsId": "8001", "lastId": ""})"),
         [](Outcome& out) {
             // Same paging arguments as the body row but without isWifi, so the news id moves up
             // to second place.
             ATNewsReplyListFacade().replyListlimit(20, 8001, std::string(""), capture<ATNewsReplyListResult>(out));
         }},
        {"POST", "/news/addReply",
         kit::Json::parse(
             R"({"newsReplyId": "80011", "newsId": "8001", "images": "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]", "content": "测试一下，带 / 斜杠和 & 符号", "atUserIds": ["10002"]})"),
         [](Outcome& out) {
             // The content holds a slash and an ampersand on purpose: in form-encoded data a raw &
             // would end the value early, so the text only arrives whole if it is escaped on the
             // way out and restored on the other side. The images argument is JSON text in a
             // string, while atUserIds is a list.
             ATNewsAddReplyFacade().addReplynewsReplyId(
                 80011, 8001,
                 std::string(
                     "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]"),
                 std::string("测试一下，带 / 斜杠和 & 符号"), std::vector<std::string>{"10002"},
                 capture<ATNewsAddReplyResult>(out));
         }},
        {"POST", "/news/addReplyLight", kit::Json::parse(R"({"newsReplyId": "80011", "newsId": "8001"})"),
         [](Outcome& out) {
             ATNewsAddReplyLightFacade().addReplyLightnewsReplyId(80011, 8001, capture<ATNewsAddReplyLightResult>(out));
         }},
        {"POST", "/news/delReply", kit::Json::parse(R"({"newsReplyId": "80072", "newsId": "8007"})"),
         [](Outcome& out) {
             // The reply id comes first, then the news id; both are integers, so only the distinct
             // values 80072 and 8007 reveal a swap.
             ATNewsDelReplyFacade().delReplynewsReplyId(80072, 8007, capture<ATNewsDelReplyResult>(out));
         }},
        {"POST", "/news/search", kit::Json::parse(R"({"limit": "10", "page": "1", "type": "0", "keyword": "发售"})"),
         [](Outcome& out) {
             // Search pages by number, starting here at 1, where the list rows continue from a
             // lastId. The leading integers 10, 1 and 0 are limit, page and type.
             ATNewsSearchFacade().searchlimit(10, 1, 0, std::string("发售"), capture<ATNewsSearchResult>(out));
         }},
        {"GET", "/news/cheats", kit::Json::parse(R"({})"),
         [](Outcome& out) { ATNewsCheatsFacade().cheatsCompletion(capture<ATNewsCheatsResult>(out)); }},
    });
}

} // namespace
} // namespace api_test
