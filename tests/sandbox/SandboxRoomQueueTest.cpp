// The rooms' queues of paid questions (one per room where a room keeps its own) and the rooms'
// reward rankings, as the sandbox serves them.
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

using kit::Json;

namespace {

// These tests exercise room reward queues and rankings through request answers alone: queue() and
// balance() read back what the sandbox serves, so a change counts only once a later answer shows
// it. In the queue test the steps build on one another, each expecting the amounts and balance the
// earlier ones left. The ranking tests change nothing and follow the cursor from one answer into
// the next request.
class SandboxRoomQueueTest : public SandboxCallTest {
protected:
    // Pairs each entry's id with its amount in the order served, so comparing two results checks
    // positions as well as values.
    std::vector<std::pair<int64_t, int64_t>> queue(int64_t roomId)
    {
        std::vector<std::pair<int64_t, int64_t>> out;
        const Json answer = call("GET", "/room/small", {{"roomId", roomId}});
        for (const auto& entry : answer["data"]["solveQueue"])
            out.emplace_back(entry["solveQueueId"].get<int64_t>(), entry["amount"].get<int64_t>());
        return out;
    }
    // The last argument makes the member the caller, since this path answers with the caller's own
    // record.
    int64_t balance(int64_t member)
    {
        return call("GET", "/users/my", Json::object(), member)["data"]["userInfo"]["amount"].get<int64_t>();
    }

};

using Queue = std::vector<std::pair<int64_t, int64_t>>;

TEST_F(SandboxRoomQueueTest, EachRoomTopsUpAndQueuesInItsOwnQueue)
{
    EXPECT_EQ(queue(9001), (Queue{{9301, 300}, {9302, 500}, {9303, 300}})) << "the shared queue";
    // Both rooms hold the same amounts, so only the ids show which queue was served.
    EXPECT_EQ(queue(9002), (Queue{{9321, 300}, {9322, 500}, {9323, 300}})) << "the room's own";

    // A top-up charges the member and raises the entry where it stands.
    const int64_t before = balance(10001);
    // The request names no room; the entry's id alone has to lead to the right queue.
    Json raised = call("POST", "/room/rewardAppend", {{"solveQueueId", 9322}, {"amount", 200}}, 10001);
    ASSERT_EQ(raised["status"], 200);
    EXPECT_EQ(raised["data"]["amount"], 700) << "the new total";
    // At 700 the entry is the largest and still stands second: a top-up does not reorder the
    // queue.
    EXPECT_EQ(queue(9002), (Queue{{9321, 300}, {9322, 700}, {9323, 300}}));
    EXPECT_EQ(queue(9001), (Queue{{9301, 300}, {9302, 500}, {9303, 300}}));
    EXPECT_EQ(balance(10001), before - 200);

    // Short: refused with 1301, nothing charged or raised.
    Json refused = call("POST", "/room/rewardAppend", {{"solveQueueId", 9321}, {"amount", before}}, 10001);
    // The amount asked for is the balance from before the first top-up, now 200 more than the
    // member has, so this falls short whatever the sample balance is.
    EXPECT_EQ(refused["status"], 1301);
    EXPECT_EQ(balance(10001), before - 200);
    EXPECT_EQ(queue(9002)[0], (std::pair<int64_t, int64_t>{9321, 300}));
    // No queue holds id 1, which is answered as not found rather than as a short balance.
    EXPECT_EQ(call("POST", "/room/rewardAppend", {{"solveQueueId", 1}, {"amount", 100}}, 10001)["status"], 1404);

    // A question asked in a room with its own queue joins that queue, under an id no queue holds.
    Json asked = call("POST", "/room/solveQueue", {{"roomId", 9002}, {"giftId", 100}, {"amount", 0}, {"question", "偏码吗？"}},
                      10001);
    ASSERT_EQ(asked["status"], 200);
    const int64_t id = asked["data"]["solveQueueId"].get<int64_t>();
    // The highest id in either queue is 9323, so the next one is 9324.
    EXPECT_EQ(id, 9324);
    EXPECT_EQ(queue(9002).back().first, id);
    EXPECT_EQ(queue(9001).size(), 3u);
}

TEST_F(SandboxRoomQueueTest, RankingsPageByTheCursorAndTheDaysFitsOnePage)
{
    Json first = call("GET", "/room/rewardTop", {{"roomId", 9001}, {"type", 0}, {"lastId", ""}});
    ASSERT_EQ(first["status"], 200);
    ASSERT_EQ(first["data"]["list"].size(), 20u);
    EXPECT_EQ(first["data"]["list"][0]["index"], 1);
    EXPECT_FALSE(first["data"]["list"][0]["userInfo"].contains("mobile"));
    const std::string cursor = first["data"]["lastId"].get<std::string>();
    // An empty lastId asks for the first page, so going on with an empty cursor would only fetch
    // that page again.
    ASSERT_FALSE(cursor.empty());
    Json second = call("GET", "/room/rewardTop", {{"roomId", 9001}, {"type", 0}, {"lastId", cursor}});
    ASSERT_EQ(second["data"]["list"].size(), 6u);
    // The ranking has 26 rows, 20 and then 6, and the index runs on across pages instead of
    // starting again at 1.
    EXPECT_EQ(second["data"]["list"][0]["index"], 21);
    // An empty lastId in an answer marks the last page.
    EXPECT_EQ(second["data"]["lastId"], "");

    Json day = call("GET", "/room/rewardTop", {{"roomId", 9001}, {"type", 1}, {"lastId", ""}});
    EXPECT_EQ(day["data"]["list"].size(), 7u);
    EXPECT_EQ(day["data"]["lastId"], "");
    EXPECT_EQ(call("GET", "/room/rewardTop", {{"roomId", 1}, {"type", 1}})["status"], 1404);
}

} // namespace

// Rankings list other members: each row names them but never carries their balance, its
// signature, their invite code or their number.
TEST_F(SandboxRoomQueueTest, RankingRowsCarryNoOtherMembersBalance)
{
    Json first = call("GET", "/room/rewardTop", {{"roomId", 9001}, {"type", 0}, {"lastId", ""}}, 10001);
    ASSERT_EQ(first["status"], 200);
    Json rest = call("GET", "/room/rewardTop",
                     {{"roomId", 9001}, {"type", 0}, {"lastId", first["data"]["lastId"].get<std::string>()}}, 10001);
    Json day = call("GET", "/room/rewardTop", {{"roomId", 9001}, {"type", 1}, {"lastId", ""}}, 10001);
    std::vector<Json> rows;
    for (const Json* answer : {&first, &rest, &day})
        for (const Json& row : (*answer)["data"]["list"])
            rows.push_back(row);
    // 20 and 6 rows of the full ranking plus the day's 7; without this count, empty lists would
    // let the checks below pass unseen.
    ASSERT_EQ(rows.size(), 33u);
    for (const Json& row : rows) {
        const Json& user = row["userInfo"];
        EXPECT_FALSE(user.value("userName", std::string()).empty()) << row.dump();
        EXPECT_TRUE(user.contains("userId")) << row.dump();
        for (const char* key : {"amount", "amountSign", "code", "mobile"})
            EXPECT_FALSE(user.contains(key)) << key << " in " << row.dump();
        // The same key is barred inside userInfo, where it would be the member's balance, but
        // belongs on the row itself.
        EXPECT_TRUE(row.contains("amount")) << "the row keeps its own reward total";
    }
}
