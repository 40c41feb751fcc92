/*
 * Checks the clock-in operations against an in-process sandbox, first as single requests and then
 * as a change of state. The table test hands its calls to runTable, which sends them in order and
 * compares what the server received and what the client decoded. The state test reads a clock-in,
 * posts a trend to it and reads it again, so its expectations are differences from the first
 * reading and not fixed numbers. Both rely on the base fixture for a fresh sandbox and for member
 * 10001 being logged in.
 */
#include <string>
#include <vector>

#include "api/clockIn/ATClockInDetailFacade.h"
#include "api/clockIn/ATClockInFasterListFacade.h"
#include "api/clockIn/ATClockInListFacade.h"
#include "api/clockIn/ATClockInMyFacade.h"
#include "api/clockIn/ATClockInTopFacade.h"
#include "api/trend/ATTrendAddFacade.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

// Adds nothing to the base; it only gives the suite its own name.
class ClockInApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
TEST_F(ClockInApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    runTable({
        {"GET", "/clockIn/list", kit::Json::parse(R"({"limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             ATClockInListFacade().listlimit(kit::Json(10), std::string(""), capture<ATClockInListResult>(out));
         }},
        {"GET", "/clockIn/detail", kit::Json::parse(R"({"clockInId": "5001", "limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             ATClockInDetailFacade().detailclockInId(5001, kit::Json(10), std::string(""),
                                                     capture<ATClockInDetailResult>(out));
         }},
        {"GET", "/clockIn/fasterList", kit::Json::parse(R"({"clockInId": "5003", "limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             ATClockInFasterListFacade().fasterListclockInId(5003, kit::Json(10), std::string(""),
                                                             capture<ATClockInFasterListResult>(out));
         }},
        {"GET", "/clockIn/my", kit::Json::parse(R"({"userId": "10001", "limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             ATClockInMyFacade().myuserId(10001, kit::Json(10), std::string(""), capture<ATClockInMyResult>(out));
         }},
        {"GET", "/clockIn/top", kit::Json::parse(R"({"type": "0", "clockInId": "5001", "limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             // A type of 0 and an empty lastId are still sent, as "0" and "", and not left out as
             // if unset.
             ATClockInTopFacade().toptype(0, 5001, kit::Json(10), std::string(""), capture<ATClockInTopResult>(out));
         }},
    });
}

} // namespace
} // namespace api_test

namespace api_test {
namespace {

class ClockInStateTest : public CommunitySandboxTest {};

TEST_F(ClockInStateTest, CheckingInWithATrendCountsForTheMember)
{
    // Sends a new request at each call, so the second reading shows the server's state after the
    // post.
    auto detail = [&] {
        return fetch<ATClockInDetailResult>([](auto done) {
            ATClockInDetailFacade().detailclockInId(5002, std::nullopt, std::nullopt, std::move(done));
        });
    };
    auto before = detail();
    // The two counts read next are the baseline for the rest, so a failed first reading ends the
    // test here.
    ASSERT_EQ(before->status, 200);
    int32_t days = before->data.my.num;
    size_t records = before->data.list.size();

    auto checkIn = fetch<ATTrendAddResult>([](auto done) {
        ATTrendAddFacade().addclockInId(5002, 0, 0, std::string(), std::nullopt, std::nullopt,
                                        std::string("今天跑了五公里"), std::string(), std::nullopt, std::move(done));
    });
    ASSERT_EQ(checkIn->status, 200) << checkIn->msg;
    EXPECT_EQ(checkIn->data.isClockIn, 1);
    EXPECT_EQ(checkIn->data.clockIn.clockInId, 5002);

    auto after = detail();
    // One post adds one day for the member and one record to the list.
    EXPECT_EQ(after->data.my.num, days + 1);
    EXPECT_EQ(after->data.isClockIn, 1);
    EXPECT_EQ(after->data.list.size(), records + 1);

    auto unknown = fetch<ATTrendAddResult>([](auto done) {
        ATTrendAddFacade().addclockInId(1, 0, 0, std::nullopt, std::nullopt, std::nullopt, std::string("x"),
                                        std::nullopt, std::nullopt, std::move(done));
    });
    // A refusal arrives as a decoded result with its own status, not as a missing result, so it
    // can be read like a success.
    EXPECT_EQ(unknown->status, 1404);
}

} // namespace
} // namespace api_test
