/*
 * Sends the goods requests, from reading and wanting to scores and their replies, through typed
 * operations and compares both the sent parameters and the decoded answers. The whole table runs
 * in one test against one sandbox, so a row that adds or deletes something changes what later rows
 * find. The ids are therefore chosen so that a deletion does not remove what a later row needs. No
 * row sets a status of its own, so a refusal by the sandbox fails the test.
 */
#include <string>
#include <vector>

#include "api/goods/ATGoodsAddCoverFacade.h"
#include "api/goods/ATGoodsAddReplyFacade.h"
#include "api/goods/ATGoodsDelPossessFacade.h"
#include "api/goods/ATGoodsDelReplyFacade.h"
#include "api/goods/ATGoodsDelScoreFacade.h"
#include "api/goods/ATGoodsDelWantFacade.h"
#include "api/goods/ATGoodsDetailInfoFacade.h"
#include "api/goods/ATGoodsFollowFacade.h"
#include "api/goods/ATGoodsHotListFacade.h"
#include "api/goods/ATGoodsMyFacade.h"
#include "api/goods/ATGoodsReplyFacade.h"
#include "api/goods/ATGoodsReplyLightFacade.h"
#include "api/goods/ATGoodsScoreFacade.h"
#include "api/goods/ATGoodsSearchFacade.h"
#include "api/goods/ATGoodsWantFacade.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

// An empty subclass: it gives the suite a name of its own, while each test still gets a new
// sandbox from the base.
class GoodsApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
TEST_F(GoodsApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    runTable({
        {"GET", "/goods/detailInfo", kit::Json::parse(R"({"type": "0", "goodsId": "3001", "lastId": ""})"),
         [](Outcome& out) {
             // The type of 0 and the empty lastId are expected at the server too, so neither may
             // be dropped as a default.
             ATGoodsDetailInfoFacade().detailInfotype(0, 3001, std::string(""), capture<ATGoodsDetailInfoResult>(out));
         }},
        {"GET", "/goods/my", kit::Json::parse(R"({"limit": "10", "type": "0", "userId": "10001", "lastId": ""})"),
         [](Outcome& out) { ATGoodsMyFacade().mylimit(10, 0, 10001, std::string(""), capture<ATGoodsMyResult>(out)); }},
        {"GET", "/goods/hotList", kit::Json::parse(R"({"limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             ATGoodsHotListFacade().hotListlimit(10, std::string(""), capture<ATGoodsHotListResult>(out));
         }},
        {"GET", "/goods/follow", kit::Json::parse(R"({"limit": "10", "userId": "10001", "lastId": ""})"),
         [](Outcome& out) {
             // The user id is passed explicitly, although it is that of the logged-in member; the
             // login alone does not put it among the call's own parameters.
             ATGoodsFollowFacade().followlimit(10, 10001, std::string(""), capture<ATGoodsFollowResult>(out));
         }},
        {"POST", "/goods/want", kit::Json::parse(R"({"goodsId": "3005"})"),
         [](Outcome& out) { ATGoodsWantFacade().wantgoodsId(3005, capture<ATGoodsWantResult>(out)); }},
        {"POST", "/goods/delWant", kit::Json::parse(R"({"goodsId": "3003"})"),
         [](Outcome& out) { ATGoodsDelWantFacade().delWantgoodsId(3003, capture<ATGoodsDelWantResult>(out)); }},
        {"POST", "/goods/delPossess", kit::Json::parse(R"({"goodsId": "3005"})"),
         [](Outcome& out) {
             // The want row above has already used goods 3005 in this sandbox, so moving either
             // row can change what the other one meets.
             ATGoodsDelPossessFacade().delPossessgoodsId(3005, capture<ATGoodsDelPossessResult>(out));
         }},
        {"POST", "/goods/addCover",
         kit::Json::parse(R"({"goodsId": "3001", "cover": "http://127.0.0.1/storage/cover.png"})"),
         [](Outcome& out) {
             // The cover is given as an address in text and has to reach the server unchanged,
             // with its slashes and colon.
             ATGoodsAddCoverFacade().addCovergoodsId(3001, std::string("http://127.0.0.1/storage/cover.png"),
                                                     capture<ATGoodsAddCoverResult>(out));
         }},
        {"POST", "/goods/score", kit::Json::parse(R"({"score": "80", "goodsId": "3002", "content": "上脚很舒服"})"),
         [](Outcome& out) {
             // Scores goods 3002, while the rows below work on scores of 3001 and 3004, so they do
             // not depend on the score made here.
             ATGoodsScoreFacade().scorescore(80, 3002, std::string("上脚很舒服"), capture<ATGoodsScoreResult>(out));
         }},
        {"POST", "/goods/delScore", kit::Json::parse(R"({"goodsId": "3001", "scoreId": "3100"})"),
         [](Outcome& out) {
             // Deletes score 3100 only. Score 3101 of the same goods has to survive, because the
             // reply rows below read it and add to it.
             ATGoodsDelScoreFacade().delScoregoodsId(3001, 3100, capture<ATGoodsDelScoreResult>(out));
         }},
        {"GET", "/goods/reply",
         kit::Json::parse(R"({"limit": "10", "goodsId": "3001", "scoreId": "3101", "lastId": ""})"),
         [](Outcome& out) {
             ATGoodsReplyFacade().replylimit(10, 3001, 3101, std::string(""), capture<ATGoodsReplyResult>(out));
         }},
        {"POST", "/goods/addReply",
         kit::Json::parse(
             R"({"scoreReplyId": "31011", "scoreId": "3101", "goodsId": "3001", "content": "同意", "atUserIds": ["10002"]})"),
         [](Outcome& out) {
             // Three integers in a row, which the compiler cannot tell apart if they are swapped;
             // the expected object says which number belongs to which key. The new reply refers to
             // 31011, which the replyLight row uses again.
             ATGoodsAddReplyFacade().addReplyscoreReplyId(31011, 3101, 3001, std::string("同意"),
                                                          std::vector<std::string>{"10002"},
                                                          capture<ATGoodsAddReplyResult>(out));
         }},
        {"POST", "/goods/delReply",
         kit::Json::parse(R"({"scoreReplyId": "31112", "scoreId": "3111", "goodsId": "3004"})"),
         [](Outcome& out) {
             // Takes a reply under another score and other goods, 31112 of 3111, so that 31011 is
             // still there for the next row.
             ATGoodsDelReplyFacade().delReplyscoreReplyId(31112, 3111, 3004, capture<ATGoodsDelReplyResult>(out));
         }},
        {"POST", "/goods/replyLight",
         kit::Json::parse(R"({"scoreReplyId": "31011", "scoreId": "3101", "goodsId": "3001"})"),
         [](Outcome& out) {
             ATGoodsReplyLightFacade().replyLightscoreReplyId(31011, 3101, 3001, capture<ATGoodsReplyLightResult>(out));
         }},
        {"POST", "/goods/search",
         kit::Json::parse(R"({"limit": "10", "page": "1", "type": "0", "goodsBrandId": "0", "title": "AJ"})"),
         [](Outcome& out) {
             // After limit 10 and page 1 come type and goodsBrandId, both 0, and both must arrive
             // as "0". The search goes by page and so sends no lastId.
             ATGoodsSearchFacade().searchlimit(10, 1, 0, 0, std::string("AJ"), capture<ATGoodsSearchResult>(out));
         }},
    });
}

} // namespace
} // namespace api_test
