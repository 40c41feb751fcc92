/*
 * Covers the notice endpoints with one table: the lists of notices, the deletion of entries and
 * the setting of a status. Each row's lambda calls a typed facade and captures the decoded result,
 * while the JSON beside it states the parameters that call should send. The paged lists here take
 * lastId as an integer.
 */
#include <string>
#include <vector>

#include "api/notice/ATNoticeAtUsersFacade.h"
#include "api/notice/ATNoticeDelTrendsFacade.h"
#include "api/notice/ATNoticeFansFacade.h"
#include "api/notice/ATNoticeListFacade.h"
#include "api/notice/ATNoticeOfficialsFacade.h"
#include "api/notice/ATNoticeSetFacade.h"
#include "api/notice/ATNoticeTrendsFavFacade.h"
#include "api/notice/ATNoticeTrendsReplyFacade.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

class NoticeApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
TEST_F(NoticeApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    // In the paged rows lastId is the number 0 and is expected as "0", whereas the identify and
    // news lists pass an empty string. Replacing one form with the other would change what is
    // sent.
    runTable({
        {"GET", "/notice/list", kit::Json::parse(R"({"iosPushToken": "a1b2c3d4", "pushToken": "a1b2c3d4"})"),
         [](Outcome& out) {
             // One sample token is passed twice because the request carries it under two keys,
             // iosPushToken and pushToken; both are expected.
             ATNoticeListFacade().listiosPushToken(std::string("a1b2c3d4"), std::string("a1b2c3d4"),
                                                   capture<ATNoticeListResult>(out));
         }},
        {"GET", "/notice/officials", kit::Json::parse(R"({"limit": "10", "lastId": "0"})"),
         [](Outcome& out) { ATNoticeOfficialsFacade().officialslimit(10, 0, capture<ATNoticeOfficialsResult>(out)); }},
        {"GET", "/notice/trendsReply", kit::Json::parse(R"({"limit": "10", "lastId": "0"})"),
         [](Outcome& out) {
             // Limit precedes lastId, as in the other paged rows of this table, so 10 and 0 must
             // arrive under those names.
             ATNoticeTrendsReplyFacade().trendsReplylimit(10, 0, capture<ATNoticeTrendsReplyResult>(out));
         }},
        {"GET", "/notice/trendsFav", kit::Json::parse(R"({"limit": "10", "lastId": "0"})"),
         [](Outcome& out) { ATNoticeTrendsFavFacade().trendsFavlimit(10, 0, capture<ATNoticeTrendsFavResult>(out)); }},
        {"GET", "/notice/atUsers", kit::Json::parse(R"({"limit": "10", "lastId": "0"})"),
         [](Outcome& out) { ATNoticeAtUsersFacade().atUserslimit(10, 0, capture<ATNoticeAtUsersResult>(out)); }},
        {"GET", "/notice/fans", kit::Json::parse(R"({"limit": "10", "lastId": "0", "userId": "10001"})"),
         [](Outcome& out) { ATNoticeFansFacade().fanslimit(10, 0, 10001, capture<ATNoticeFansResult>(out)); }},
        {"POST", "/notice/delTrends", kit::Json::parse(R"({"NoticeTrendsIds": ["7700", "7701"]})"),
         [](Outcome& out) {
             // The ids go in as a JSON array of integers but are expected as strings: 7700 becomes
             // "7700" inside the array too, so the conversion to text reaches the elements and not
             // just top-level values. The key starts with a capital N, and JSON keys are
             // case-sensitive.
             ATNoticeDelTrendsFacade().delTrendsNoticeTrendsIds(kit::Json::array({7700, 7701}),
                                                                capture<ATNoticeDelTrendsResult>(out));
         }},
        {"POST", "/notice/set", kit::Json::parse(R"({"status": "1"})"),
         [](Outcome& out) { ATNoticeSetFacade().setstatus(1, capture<ATNoticeSetResult>(out)); }},
    });
}

} // namespace
} // namespace api_test
