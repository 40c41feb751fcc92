/*
 * Checks the room endpoints in one table, from reading a room and following it to paid questions,
 * rewards and closing a question. Each row holds the expected request beside the typed facade
 * call, and the capture completion records the decoded answer in the row's Outcome. Most rows
 * refer to room 9001, so that room's sandbox data matters to much of the table.
 */
#include <string>
#include <vector>

#include "api/room/ATRoomApplyFacade.h"
#include "api/room/ATRoomAttentionFacade.h"
#include "api/room/ATRoomCloseSolveFacade.h"
#include "api/room/ATRoomDelAttentionFacade.h"
#include "api/room/ATRoomDetailFacade.h"
#include "api/room/ATRoomRewardAppendFacade.h"
#include "api/room/ATRoomRewardFacade.h"
#include "api/room/ATRoomRewardTopFacade.h"
#include "api/room/ATRoomSmallFacade.h"
#include "api/room/ATRoomSolveDetailFacade.h"
#include "api/room/ATRoomSolveFacade.h"
#include "api/room/ATRoomSolveListFacade.h"
#include "api/room/ATRoomSolveQueueFacade.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

class RoomApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
TEST_F(RoomApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    // attention uses room 9002 and delAttention room 9001, so the second does not depend on the
    // first having run. Only the solve row gives a fifth value, 1202; the others leave it to the
    // default.
    runTable({
        {"GET", "/room/detail", kit::Json::parse(R"({"roomId": "9001"})"),
         [](Outcome& out) { ATRoomDetailFacade().detailroomId(9001, capture<ATRoomDetailResult>(out)); }},
        {"GET", "/room/small", kit::Json::parse(R"({"roomId": "9002"})"),
         [](Outcome& out) { ATRoomSmallFacade().smallroomId(9002, capture<ATRoomSmallResult>(out)); }},
        {"POST", "/room/attention", kit::Json::parse(R"({"roomId": "9002"})"),
         [](Outcome& out) { ATRoomAttentionFacade().attentionroomId(9002, capture<ATRoomAttentionResult>(out)); }},
        {"POST", "/room/delAttention", kit::Json::parse(R"({"roomId": "9001"})"),
         [](Outcome& out) {
             ATRoomDelAttentionFacade().delAttentionroomId(9001, capture<ATRoomDelAttentionResult>(out));
         }},
        {"POST", "/room/apply",
         kit::Json::parse(
             R"({"experience": "五年球鞋鉴定", "specialty": "篮球鞋", "mobile": "13800138000", "nickName": "白色高帮"})"),
         [](Outcome& out) {
             // All four arguments are strings, so their order is checked by nothing but the
             // expected parameters: experience, specialty, mobile, nickName. The mobile number is
             // text throughout, which avoids the range limits of an integer type.
             ATRoomApplyFacade().applyexperience(std::string("五年球鞋鉴定"), std::string("篮球鞋"),
                                                 std::string("13800138000"), std::string("白色高帮"),
                                                 capture<ATRoomApplyResult>(out));
         }},
        {"POST", "/room/solve",
         kit::Json::parse(R"({"amount": "100", "giftId": "100", "roomId": "9001", "question": "这双鞋偏码吗？"})"),
         [](Outcome& out) {
             // The order is amount, giftId, roomId, question. Amount and giftId are both 100 here;
             // the solveQueue row below uses different numbers for them and so tells the two
             // apart.
             ATRoomSolveFacade().solveamount(100, 100, 9001, std::string("这双鞋偏码吗？"),
                                             capture<ATRoomSolveResult>(out));
         },
         1202},
        {"POST", "/room/solveQueue",
         kit::Json::parse(R"({"amount": "60", "giftId": "100", "roomId": "9001", "question": "麂皮怎么清洁？"})"),
         [](Outcome& out) {
             // Takes the same four arguments as solve, but with 60 as the amount, against 100 for
             // the gift, and without a fifth value in the row.
             ATRoomSolveQueueFacade().solveQueueamount(60, 100, 9001, std::string("麂皮怎么清洁？"),
                                                       capture<ATRoomSolveQueueResult>(out));
         }},
        {"POST", "/room/rewardAppend", kit::Json::parse(R"({"amount": "20", "solveQueueId": "9301"})"),
         [](Outcome& out) {
             // Adds 20 to an entry named by its solveQueueId, 9301. No roomId is passed, so the
             // queue entry id alone has to identify the target.
             ATRoomRewardAppendFacade().rewardAppendamount(20, 9301, capture<ATRoomRewardAppendResult>(out));
         }},
        {"POST", "/room/reward", kit::Json::parse(R"({"giftId": "1", "solveId": "0", "roomId": "9001"})"),
         [](Outcome& out) { ATRoomRewardFacade().rewardgiftId(1, 0, 9001, capture<ATRoomRewardResult>(out)); }},
        {"GET", "/room/rewardTop", kit::Json::parse(R"({"type": "0", "limit": "10", "roomId": "9001", "lastId": ""})"),
         [](Outcome& out) {
             // Here type comes before limit, the reverse of the posts list call. Both are
             // integers, so copying the argument order from there would compile and send 10 as the
             // type.
             ATRoomRewardTopFacade().rewardToptype(0, 10, 9001, std::string(""), capture<ATRoomRewardTopResult>(out));
         }},
        {"GET", "/room/solveList", kit::Json::parse(R"({"limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             // Passes just the paging values, with no room or member id, and the expected JSON has
             // no such key either.
             ATRoomSolveListFacade().solveListlimit(10, std::string(""), capture<ATRoomSolveListResult>(out));
         }},
        {"GET", "/room/solveDetail", kit::Json::parse(R"({"limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             // Despite returning a different result type, this call sends the same two parameters
             // as solveList: a limit and an empty lastId. No solveId is among them.
             ATRoomSolveDetailFacade().solveDetaillimit(10, std::string(""), capture<ATRoomSolveDetailResult>(out));
         }},
        {"POST", "/room/closeSolve", kit::Json::parse(R"({"solveId": "9201", "roomId": "9001"})"),
         [](Outcome& out) {
             // The question's id goes first and the room's second: 9201 must arrive as solveId and
             // 9001 as roomId.
             ATRoomCloseSolveFacade().closeSolvesolveId(9201, 9001, capture<ATRoomCloseSolveResult>(out));
         }},
    });
}

} // namespace
} // namespace api_test
