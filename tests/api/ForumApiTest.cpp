/*
 * Sends the forum requests one after another through their typed operations and checks them with
 * the table runner of the base fixture. Each row pairs the parameters the server must read with
 * the call that has to produce them; numbers go in as integers and are expected as texts. The rows
 * leave the status at its default, so each must be answered with 200 and its data must decode
 * without an undeclared key.
 */
#include <string>
#include <vector>

#include "api/forum/ATForumAddFacade.h"
#include "api/forum/ATForumAttentionFacade.h"
#include "api/forum/ATForumCheckTitleFacade.h"
#include "api/forum/ATForumDelAttentionFacade.h"
#include "api/forum/ATForumListFacade.h"
#include "api/forum/ATForumMyFacade.h"
#include "api/forum/ATForumRestraintFacade.h"
#include "api/forum/ATForumSearchFacade.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

// Sandbox, login and table runner come from the base; the subclass only names the suite.
class ForumApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
TEST_F(ForumApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    runTable({
        {"GET", "/forum/list", kit::Json::parse(R"({"limit": "10", "type": "0", "lastId": ""})"),
         [](Outcome& out) { ATForumListFacade().listlimit(10, 0, std::string(""), capture<ATForumListResult>(out)); }},
        {"GET", "/forum/my", kit::Json::parse(R"({"limit": "10", "type": "0", "userId": "10001", "lastId": ""})"),
         [](Outcome& out) { ATForumMyFacade().mylimit(10, 0, 10001, std::string(""), capture<ATForumMyResult>(out)); }},
        {"POST", "/forum/search", kit::Json::parse(R"({"limit": "10", "page": "1", "type": "0", "keyword": "鞋"})"),
         [](Outcome& out) {
             // This call pages by number, where the two lists above continue from a lastId.
             ATForumSearchFacade().searchlimit(10, 1, 0, std::string("鞋"), capture<ATForumSearchResult>(out));
         }},
        {"POST", "/forum/add",
         kit::Json::parse(
             R"({"goods": "[{\"goodsId\":3001,\"goodsTitle\":\"AJ1 芝加哥配色\",\"brandName\":\"Air Jordan\",\"userPrice\":\"¥1299\"}]", "images": "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]", "content": "第一帖", "title": "新话题", "atUserIds": ["10002"]})"),
         [](Outcome& out) {
             // Goods and images are passed as finished JSON text and must arrive as one string
             // each, with their inner quotes intact. The user ids are a real list and must arrive
             // as a list.
             ATForumAddFacade().addgoods(
                 std::string(
                     "[{\"goodsId\":3001,\"goodsTitle\":\"AJ1 芝加哥配色\",\"brandName\":\"Air Jordan\",\"userPrice\":\"¥1299\"}]"),
                 std::string(
                     "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]"),
                 std::string("第一帖"), std::string("新话题"), std::vector<std::string>{"10002"},
                 capture<ATForumAddResult>(out));
         }},
        {"POST", "/forum/checkTitle", kit::Json::parse(R"({"title": "另一个话题"})"),
         [](Outcome& out) {
             // Not the title added in the row before, which the sandbox may still hold, as its
             // state is kept between rows.
             ATForumCheckTitleFacade().checkTitletitle(std::string("另一个话题"),
                                                       capture<ATForumCheckTitleResult>(out));
         }},
        {"GET", "/forum/restraint", kit::Json::parse(R"({})"),
         [](Outcome& out) { ATForumRestraintFacade().restraintCompletion(capture<ATForumRestraintResult>(out)); }},
        {"POST", "/forum/attention", kit::Json::parse(R"({"forumId": "4002"})"),
         [](Outcome& out) { ATForumAttentionFacade().attentionforumId(4002, capture<ATForumAttentionResult>(out)); }},
        {"POST", "/forum/delAttention", kit::Json::parse(R"({"forumId": "4001"})"),
         [](Outcome& out) {
             // A different forum from the one followed in the row above, so this call does not
             // depend on that one.
             ATForumDelAttentionFacade().delAttentionforumId(4001, capture<ATForumDelAttentionResult>(out));
         }},
    });
}

} // namespace
} // namespace api_test
