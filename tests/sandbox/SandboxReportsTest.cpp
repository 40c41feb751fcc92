// The consulting reports as the sandbox serves them: each member pages through the reports of
// their own questions only, and thanks only those.
#include "tests/sandbox/SandboxCallFixture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/ATRequestSign.h"
#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpSession.h"
#include "sandbox/InProcess.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

using kit::Json;

namespace {

class SandboxReportsTest : public SandboxCallTest {
protected:
    // Every report the member is served, page after page, as the report ids.
    std::vector<int64_t> reportsOf(int64_t member)
    {
        std::vector<int64_t> ids;
        std::string cursor;
        for (int page = 0; page < 10; ++page) {
            const Json answer = call("GET", "/room/solveList", {{"limit", 20}, {"lastId", cursor}}, member);
            EXPECT_EQ(answer["status"], 200);
            for (const auto& row : answer["data"]["lists"]) {
                EXPECT_FALSE(row.contains("askerId")) << "the sandbox's own bookkeeping stays with it";
                ids.push_back(row["solve"]["solveId"].get<int64_t>());
            }
            cursor = answer["data"]["lastId"].is_string() ? answer["data"]["lastId"].get<std::string>() : "";
            if (cursor.empty())
                break;
        }
        return ids;
    }

    int64_t balance(int64_t member)
    {
        return call("GET", "/users/my", Json::object(), member)["data"]["userInfo"]["amount"].get<int64_t>();
    }

};

std::vector<int64_t> range(int64_t from, int64_t downTo)
{
    std::vector<int64_t> out;
    for (int64_t id = from; id >= downTo; --id)
        out.push_back(id);
    return out;
}

TEST_F(SandboxReportsTest, EachMemberIsServedTheReportsOfTheirOwnQuestionsOnly)
{
    struct Case {
        int64_t member;
        std::vector<int64_t> reports;
    };
    const Case cases[] = {
        {10001, range(9623, 9601)}, // the session's member of the tour: 23, newest first
        {10002, {9625, 9624}},
        {10003, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(reportsOf(c.member), c.reports);
    }
}

TEST_F(SandboxReportsTest, AMemberThanksOnlyTheHostOfTheirOwnReport)
{
    const int64_t before = balance(10002);
    ASSERT_GE(before, 50);
    // Another member's report: refused, nothing charged, nothing added.
    Json refused = call("POST", "/room/reward", {{"giftId", 32}, {"solveId", 9623}, {"roomId", 0}}, 10002);
    EXPECT_EQ(refused["status"], sandbox::community::kStatusNotFound);
    EXPECT_EQ(balance(10002), before);
    // Their own: charged and added to the report they see.
    Json thanked = call("POST", "/room/reward", {{"giftId", 32}, {"solveId", 9625}, {"roomId", 0}}, 10002);
    ASSERT_EQ(thanked["status"], 200);
    const Json page = call("GET", "/room/solveList", {{"limit", 20}, {"lastId", ""}}, 10002);
    ASSERT_FALSE(page["data"]["lists"].empty());
    EXPECT_EQ(balance(10002), before - 50) << "the gift's price";
    EXPECT_EQ(page["data"]["lists"][0]["solve"]["solveId"], 9625);
    EXPECT_EQ(page["data"]["lists"][0]["solve"]["awardId"], 50);
    // The owner of 9623 still sees it unthanked by anyone else.
    const Json own = call("GET", "/room/solveList", {{"limit", 20}, {"lastId", ""}}, 10001);
    ASSERT_FALSE(own["data"]["lists"].empty());
    EXPECT_EQ(own["data"]["lists"][0]["solve"]["solveId"], 9623);
    EXPECT_EQ(own["data"]["lists"][0]["solve"]["awardId"], 0);
}

} // namespace
