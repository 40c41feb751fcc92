/*
 * Covers following, blocking, collecting, feedback and reports. One table checks what the typed
 * calls send, and the SocialStateTest cases check what they change by reading the lists again
 * after each step. Those cases share small helpers that turn a page of rows into plain ids. They
 * assume the untouched sample data at the start: the table follows 10004 and collects 8005, while
 * the state cases begin by checking that neither is there.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "api/users/ATUsersAddCollectFacade.h"
#include "api/users/ATUsersAddFeedbackFacade.h"
#include "api/users/ATUsersAddFollowsFacade.h"
#include "api/users/ATUsersAddRestrictionFacade.h"
#include "api/users/ATUsersAntispamFacade.h"
#include "api/users/ATUsersBannedUserFacade.h"
#include "api/users/ATUsersCollectListFacade.h"
#include "api/users/ATUsersDelCollectFacade.h"
#include "api/users/ATUsersDelRestrictionFacade.h"
#include "api/users/ATUsersDelUsersFollowsFacade.h"
#include "api/users/ATUsersFollowFacade.h"
#include "api/users/ATUsersGetFeedbackListFacade.h"
#include "api/users/ATUsersIsImFacade.h"
#include "api/users/ATUsersMyFavFacade.h"
#include "api/users/ATUsersRecommendUserFacade.h"
#include "api/users/ATUsersReportFacade.h"
#include "api/users/ATUsersRestrictionFacade.h"
#include "api/users/ATUsersSuperStarListFacade.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

class UsersSocialApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
TEST_F(UsersSocialApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    // Several rows change relations or collections, so they name different members and articles:
    // 10004 is followed while 10003 is unfollowed, and 8005 is collected while 8001 is taken out.
    runTable({
        {"GET", "/users/follow", kit::Json::parse(R"({"limit": "10", "userId": "10002", "lastId": ""})"),
         [](Outcome& out) {
             ATUsersFollowFacade().followlimit(10, 10002, std::string(""), capture<ATUsersFollowResult>(out));
         }},
        {"POST", "/users/addFollows", kit::Json::parse(R"({"goodsIds": ["3001"], "userIds": ["10004"]})"),
         [](Outcome& out) {
             // Both arguments are lists of ids as strings and are expected as JSON arrays, even
             // with a single entry. Goods come first and users second.
             ATUsersAddFollowsFacade().addFollowsgoodsIds(std::vector<std::string>{"3001"},
                                                          std::vector<std::string>{"10004"},
                                                          capture<ATUsersAddFollowsResult>(out));
         }},
        {"POST", "/users/delUsersFollows", kit::Json::parse(R"({"userId": "10003"})"),
         [](Outcome& out) {
             ATUsersDelUsersFollowsFacade().delUsersFollowsuserId(10003, capture<ATUsersDelUsersFollowsResult>(out));
         }},
        {"GET", "/users/restriction", kit::Json::parse(R"({"limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             // The limit is passed as a JSON value here, where the other list calls take a plain
             // integer. It is still expected as the string "10".
             ATUsersRestrictionFacade().restrictionlimit(kit::Json(10), std::string(""),
                                                         capture<ATUsersRestrictionResult>(out));
         }},
        {"POST", "/users/addRestriction", kit::Json::parse(R"({"userId": "10005"})"),
         [](Outcome& out) {
             ATUsersAddRestrictionFacade().addRestrictionuserId(10005, capture<ATUsersAddRestrictionResult>(out));
         }},
        {"POST", "/users/delRestriction", kit::Json::parse(R"({"userId": "10007"})"),
         [](Outcome& out) {
             // 10007 is on the blacklist in the sample data, as the blacklist test below confirms,
             // so there is an entry to remove.
             ATUsersDelRestrictionFacade().delRestrictionuserId(10007, capture<ATUsersDelRestrictionResult>(out));
         }},
        {"POST", "/users/antispam", kit::Json::parse(R"({"userId": "10007"})"),
         [](Outcome& out) { ATUsersAntispamFacade().antispamuserId(10007, capture<ATUsersAntispamResult>(out)); }},
        {"POST", "/users/bannedUser", kit::Json::parse(R"({"bannedTime": "3600", "userId": "10007"})"),
         [](Outcome& out) {
             // The duration comes before the user id. Both are integers, so the compiler would not
             // catch a swap.
             ATUsersBannedUserFacade().bannedUserbannedTime(3600, 10007, capture<ATUsersBannedUserResult>(out));
         }},
        {"POST", "/users/isIm", kit::Json::parse(R"({"userId": "10002"})"),
         [](Outcome& out) { ATUsersIsImFacade().isImuserId(10002, capture<ATUsersIsImResult>(out)); }},
        {"GET", "/users/recommendUser", kit::Json::parse(R"({})"),
         [](Outcome& out) {
             ATUsersRecommendUserFacade().recommendUserCompletion(capture<ATUsersRecommendUserResult>(out));
         }},
        {"GET", "/users/superStarList", kit::Json::parse(R"({"limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             ATUsersSuperStarListFacade().superStarListlimit(10, std::string(""),
                                                             capture<ATUsersSuperStarListResult>(out));
         }},
        {"GET", "/users/collectList", kit::Json::parse(R"({"limit": "10", "userId": "10001", "lastId": ""})"),
         [](Outcome& out) {
             ATUsersCollectListFacade().collectListlimit(10, 10001, std::string(""),
                                                         capture<ATUsersCollectListResult>(out));
         }},
        {"POST", "/users/addCollect", kit::Json::parse(R"({"type": "1", "articleId": "8005"})"),
         [](Outcome& out) {
             ATUsersAddCollectFacade().addCollecttype(1, 8005, capture<ATUsersAddCollectResult>(out));
         }},
        {"POST", "/users/delCollect", kit::Json::parse(R"({"type": "1", "articleId": "8001"})"),
         [](Outcome& out) {
             ATUsersDelCollectFacade().delCollecttype(1, 8001, capture<ATUsersDelCollectResult>(out));
         }},
        {"GET", "/users/myFav", kit::Json::parse(R"({"limit": "10", "type": "0", "userId": "10001", "lastId": ""})"),
         [](Outcome& out) {
             // The three integers are limit, type and user, in that order; the type 0 is expected
             // as "0" and not dropped.
             ATUsersMyFavFacade().myFavlimit(10, 0, 10001, std::string(""), capture<ATUsersMyFavResult>(out));
         }},
        {"POST", "/users/addFeedback", kit::Json::parse(R"({"content": "希望增加夜间模式"})"),
         [](Outcome& out) {
             ATUsersAddFeedbackFacade().addFeedbackcontent(std::string("希望增加夜间模式"),
                                                           capture<ATUsersAddFeedbackResult>(out));
         }},
        {"POST", "/users/getFeedbackList", kit::Json::parse(R"({"limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             ATUsersGetFeedbackListFacade().getFeedbackListlimit(10, std::string(""),
                                                                 capture<ATUsersGetFeedbackListResult>(out));
         }},
        {"POST", "/users/report", kit::Json::parse(R"({"trendReplyId": "200101", "trendId": "2001"})"),
         [](Outcome& out) {
             ATUsersReportFacade().reporttrendReplyId(200101, 2001, capture<ATUsersReportResult>(out));
         }},
    });
}

} // namespace
} // namespace api_test

namespace api_test {
namespace {

// Read-back helpers for the cases below. They query the sandbox on each call and keep no copy, so
// a result reflects the state at that moment.
class SocialStateTest : public CommunitySandboxTest {
protected:
    // Ids of the members that userId follows, taken from one page of at most 50; a longer list
    // would be cut off there. The vector is empty both when nobody is followed and when no answer
    // came.
    std::vector<int32_t> followedBy(int32_t userId)
    {
        auto page = fetch<ATUsersFollowResult>(
            [=](auto done) { ATUsersFollowFacade().followlimit(50, userId, std::string(), std::move(done)); });
        std::vector<int32_t> ids;
        if (page)
            for (const auto& row : page->data.list)
                ids.push_back(row.userInfo.userId);
        return ids;
    }
    // Ids blocked by the logged-in member; the call takes no user id. As above, it reads one page
    // of up to 50, and no answer gives an empty vector.
    std::vector<int32_t> blacklist()
    {
        auto page = fetch<ATUsersRestrictionResult>([](auto done) {
            ATUsersRestrictionFacade().restrictionlimit(kit::Json(50), std::string(), std::move(done));
        });
        std::vector<int32_t> ids;
        if (page)
            for (const auto& row : page->data.list)
                ids.push_back(row.userInfo.userId);
        return ids;
    }
    // Static, since it works only on the vector it is given. A linear search is enough for one
    // page of ids.
    static bool has(const std::vector<int32_t>& ids, int32_t id)
    {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};

TEST_F(SocialStateTest, FollowAndUnfollowChangeTheRelationBothWaysSeen)
{
    // Asserted because the rest of the test needs a relation that does not exist yet.
    ASSERT_FALSE(has(followedBy(10001), 10004));
    // 10004 already follows 10001, so following back makes the relation mutual (2).
    auto followed = fetch<ATUsersAddFollowsResult>([](auto done) {
        // The goods list is empty because only a member is followed. The call further down passes
        // std::nullopt in the same place.
        ATUsersAddFollowsFacade().addFollowsgoodsIds(std::vector<std::string>{}, std::vector<std::string>{"10004"},
                                                     std::move(done));
    });
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->status, 200) << followed->msg;
    // The answer's data is the resulting relation itself, a plain number and not an object.
    EXPECT_EQ(followed->data, 2);
    EXPECT_TRUE(has(followedBy(10001), 10004));
    auto relation = fetch<ATUsersIsImResult>([](auto done) { ATUsersIsImFacade().isImuserId(10004, std::move(done)); });
    // Asks for the relation through a second endpoint, so the value returned by the follow call is
    // confirmed by stored state.
    EXPECT_EQ(relation->data.isFollow, 2);

    auto unfollowed = fetch<ATUsersDelUsersFollowsResult>(
        [](auto done) { ATUsersDelUsersFollowsFacade().delUsersFollowsuserId(10004, std::move(done)); });
    EXPECT_EQ(unfollowed->status, 200);
    EXPECT_FALSE(has(followedBy(10001), 10004));
    // Fetched again because the earlier result is a snapshot that still says 2.
    relation = fetch<ATUsersIsImResult>([](auto done) { ATUsersIsImFacade().isImuserId(10004, std::move(done)); });
    // 0 although 10004 still follows 10001: the value tells whether the viewer follows, and 2 adds
    // that it is mutual. Seen from 10001, it has gone from 2 to 0.
    EXPECT_EQ(relation->data.isFollow, 0);

    // Nobody to follow, and not oneself.
    auto unknown = fetch<ATUsersAddFollowsResult>([](auto done) {
        ATUsersAddFollowsFacade().addFollowsgoodsIds(std::nullopt, std::vector<std::string>{"99999"}, std::move(done));
    });
    // A member id that does not exist gives 1404, whereas naming oneself in the unfollow call
    // below gives 1400.
    EXPECT_EQ(unknown->status, 1404);
    auto self = fetch<ATUsersDelUsersFollowsResult>(
        [](auto done) { ATUsersDelUsersFollowsFacade().delUsersFollowsuserId(10001, std::move(done)); });
    EXPECT_EQ(self->status, 1400);
}

// Adds one member and removes another, so the final check can show that each call touched only its
// own entry.
TEST_F(SocialStateTest, BlacklistKeepsWhatWasAddedUntilRemoved)
{
    // Fixes the starting point: 10007 is already blocked and 10005 is not. Without this, the later
    // checks could pass with no change made.
    EXPECT_TRUE(has(blacklist(), 10007));
    EXPECT_FALSE(has(blacklist(), 10005));
    fetch<ATUsersAddRestrictionResult>(
        [](auto done) { ATUsersAddRestrictionFacade().addRestrictionuserId(10005, std::move(done)); });
    EXPECT_TRUE(has(blacklist(), 10005));
    fetch<ATUsersDelRestrictionResult>(
        [](auto done) { ATUsersDelRestrictionFacade().delRestrictionuserId(10007, std::move(done)); });
    // One fetch serves both checks, so they describe the same moment: the removed member is gone
    // and the added one has stayed.
    auto now = blacklist();
    EXPECT_FALSE(has(now, 10007));
    EXPECT_TRUE(has(now, 10005));
}

TEST_F(SocialStateTest, CollectedNewsAppearsInTheCollectionUntilTakenOut)
{
    // A closure and not a stored list, so each use below loads the collection again and sees the
    // latest change. It reads one page of up to 20 articles of member 10001.
    auto collected = [&] {
        auto page = fetch<ATUsersCollectListResult>(
            [](auto done) { ATUsersCollectListFacade().collectListlimit(20, 10001, std::string(), std::move(done)); });
        std::vector<int32_t> ids;
        for (const auto& row : page->data.list)
            ids.push_back(row.articleId);
        return ids;
    };
    EXPECT_FALSE(has(collected(), 8005));
    // The first argument is the type and the second the article. The removal below must pass the
    // same pair, 1 and 8005, to undo this.
    auto added = fetch<ATUsersAddCollectResult>(
        [](auto done) { ATUsersAddCollectFacade().addCollecttype(1, 8005, std::move(done)); });
    EXPECT_EQ(added->status, 200);
    EXPECT_TRUE(has(collected(), 8005));
    fetch<ATUsersDelCollectResult>(
        [](auto done) { ATUsersDelCollectFacade().delCollecttype(1, 8005, std::move(done)); });
    // Together with the check before the add, this shows the full round trip: absent, present,
    // absent.
    EXPECT_FALSE(has(collected(), 8005));
    // Article 1 does not exist in the sample data, so it is refused with 1404, the status also
    // used for unknown trends and members.
    auto unknown = fetch<ATUsersAddCollectResult>(
        [](auto done) { ATUsersAddCollectFacade().addCollecttype(1, 1, std::move(done)); });
    EXPECT_EQ(unknown->status, 1404);
}

} // namespace
} // namespace api_test
