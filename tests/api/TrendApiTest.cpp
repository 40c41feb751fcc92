/*
 * Checks the trend endpoints in two ways. A table first pairs typed facade calls with the
 * parameters they should send, and runTable works through it. The TrendStateTest cases then chain
 * calls and read the trend or feed back after a change, to see that likes, replies, new trends and
 * deletions took effect. They act as member 10001 and count from the sample data, so a case must
 * not inherit changes made by another.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "api/trend/ATTrendAddFacade.h"
#include "api/trend/ATTrendAddFavFacade.h"
#include "api/trend/ATTrendAddReplyFacade.h"
#include "api/trend/ATTrendDelFacade.h"
#include "api/trend/ATTrendDelFavFacade.h"
#include "api/trend/ATTrendDelReplyFacade.h"
#include "api/trend/ATTrendDetailFacade.h"
#include "api/trend/ATTrendFavListFacade.h"
#include "api/trend/ATTrendHotCategoryListFacade.h"
#include "api/trend/ATTrendHotListFacade.h"
#include "api/trend/ATTrendLightFacade.h"
#include "api/trend/ATTrendListFacade.h"
#include "api/trend/ATTrendMoreRecommendFacade.h"
#include "api/trend/ATTrendStickersFacade.h"
#include "api/trend/ATTrendTopicFacade.h"
#include "api/trend/ATTrendTopicListFacade.h"
#include "api/trend/ATTrendVoteFacade.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

class TrendApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
TEST_F(TrendApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    // Arguments follow the order of the expected keys, and integers are expected as their decimal
    // strings. Several calls take two or three integers in a row, so the distinct values in a row
    // are what would expose a swapped pair.
    runTable({
        {"GET", "/trend/list", kit::Json::parse(R"({"limit": "10", "maxId": "", "lastId": ""})"),
         [](Outcome& out) {
             ATTrendListFacade().listlimit(10, std::string(""), std::string(""), capture<ATTrendListResult>(out));
         }},
        {"GET", "/trend/hotList", kit::Json::parse(R"({"trendHotCategoryId": "1", "limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             ATTrendHotListFacade().hotListtrendHotCategoryId(1, 10, std::string(""),
                                                              capture<ATTrendHotListResult>(out));
         }},
        {"GET", "/trend/hotCategoryList", kit::Json::parse(R"({"limit": "10", "maxId": "", "lastId": ""})"),
         [](Outcome& out) {
             ATTrendHotCategoryListFacade().hotCategoryListlimit(10, std::string(""), std::string(""),
                                                                 capture<ATTrendHotCategoryListResult>(out));
         }},
        {"GET", "/trend/detail", kit::Json::parse(R"({"limit": "20", "trendId": "2004", "lastId": ""})"),
         [](Outcome& out) {
             ATTrendDetailFacade().detaillimit(20, 2004, std::string(""), capture<ATTrendDetailResult>(out));
         }},
        {"GET", "/trend/moreRecommend", kit::Json::parse(R"({"trendId": "2001", "page": "1", "lastId": ""})"),
         [](Outcome& out) {
             ATTrendMoreRecommendFacade().moreRecommendtrendId(2001, 1, std::string(""),
                                                               capture<ATTrendMoreRecommendResult>(out));
         }},
        {"POST", "/trend/add",
         kit::Json::parse(
             R"({"clockInId": "0", "entryId": "1", "type": "0", "voteTitles": "[\"芝加哥\",\"黑脚趾\"]", "goods": "[{\"goodsId\":3001,\"goodsTitle\":\"AJ1 芝加哥配色\",\"brandName\":\"Air Jordan\",\"userPrice\":\"¥1299\"}]", "images": "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]", "content": "新鞋开箱", "videoUrl": "", "atUserIds": ["10002"]})"),
         [](Outcome& out) {
             // voteTitles, goods and images each travel as one string holding JSON text, whereas
             // atUserIds is a real array. videoUrl is passed as an empty string and therefore
             // expected as "", unlike the std::nullopt used for it in the publishing test below.
             ATTrendAddFacade().addclockInId(
                 0, 1, 0, std::string("[\"芝加哥\",\"黑脚趾\"]"),
                 std::string(
                     "[{\"goodsId\":3001,\"goodsTitle\":\"AJ1 芝加哥配色\",\"brandName\":\"Air Jordan\",\"userPrice\":\"¥1299\"}]"),
                 std::string(
                     "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]"),
                 std::string("新鞋开箱"), std::string(""), std::vector<std::string>{"10002"},
                 capture<ATTrendAddResult>(out));
         }},
        {"GET", "/trend/addFav", kit::Json::parse(R"({"trendId": "2002"})"),
         [](Outcome& out) { ATTrendAddFavFacade().addFavtrendId(2002, capture<ATTrendAddFavResult>(out)); }},
        {"GET", "/trend/delFav", kit::Json::parse(R"({"trendId": "2003"})"),
         [](Outcome& out) { ATTrendDelFavFacade().delFavtrendId(2003, capture<ATTrendDelFavResult>(out)); }},
        {"GET", "/trend/del", kit::Json::parse(R"({"trendId": "2025"})"),
         [](Outcome& out) { ATTrendDelFacade().deltrendId(2025, capture<ATTrendDelResult>(out)); }},
        {"POST", "/trend/addReply",
         kit::Json::parse(
             R"({"trendReplyId": "200101", "trendId": "2001", "images": "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]", "content": "同款", "atUserIds": ["10002"]})"),
         [](Outcome& out) {
             ATTrendAddReplyFacade().addReplytrendReplyId(
                 200101, 2001,
                 std::string(
                     "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]"),
                 std::string("同款"), std::vector<std::string>{"10002"}, capture<ATTrendAddReplyResult>(out));
         }},
        {"GET", "/trend/delReply", kit::Json::parse(R"({"trendReplyId": "200801", "trendId": "2008"})"),
         [](Outcome& out) {
             ATTrendDelReplyFacade().delReplytrendReplyId(200801, 2008, capture<ATTrendDelReplyResult>(out));
         }},
        {"POST", "/trend/light", kit::Json::parse(R"({"trendReplyId": "200401", "trendId": "2004"})"),
         [](Outcome& out) { ATTrendLightFacade().lighttrendReplyId(200401, 2004, capture<ATTrendLightResult>(out)); }},
        {"GET", "/trend/favList", kit::Json::parse(R"({"type": "0", "trendId": "2001", "limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             ATTrendFavListFacade().favListtype(0, 2001, 10, std::string(""), capture<ATTrendFavListResult>(out));
         }},
        {"GET", "/trend/topic", kit::Json::parse(R"({"topicId": "7001", "limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             ATTrendTopicFacade().topictopicId(7001, 10, std::string(""), capture<ATTrendTopicResult>(out));
         }},
        {"GET", "/trend/topicList", kit::Json::parse(R"({"limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             ATTrendTopicListFacade().topicListlimit(10, std::string(""), capture<ATTrendTopicListResult>(out));
         }},
        {"GET", "/trend/stickers", kit::Json::parse(R"({})"),
         [](Outcome& out) { ATTrendStickersFacade().stickersCompletion(capture<ATTrendStickersResult>(out)); }},
        {"POST", "/trend/vote", kit::Json::parse(R"({"voteOptionId": "9101", "voteId": "9001"})"),
         [](Outcome& out) { ATTrendVoteFacade().votevoteOptionId(9101, 9001, capture<ATTrendVoteResult>(out)); }},
    });
}

} // namespace
} // namespace api_test

namespace api_test {
namespace {

// Helpers for cases that need the state after a call and not just the request that went out.
class TrendStateTest : public CommunitySandboxTest {
protected:
    // Reads the trend afresh through the API on each call, so comparing two results shows what
    // happened between them. The reply test takes replyList.size() as the number of replies, which
    // holds only while they fit in the limit of 200.
    std::shared_ptr<ATTrendDetailResult> detail(int32_t trendId)
    {
        return fetch<ATTrendDetailResult>(
            [=](auto done) { ATTrendDetailFacade().detaillimit(200, trendId, std::nullopt, std::move(done)); });
    }
    // Sends any facade call and returns just the status of its answer, so callers need not name a
    // result type. It is used with the untyped parameter map to check refusals such as 1403 and
    // 1404.
    int32_t statusOf(const std::function<void(ATMethodFacade::Completion)>& send)
    {
        // Stays -1 when no result object arrives, a value that none of the expected statuses
        // equals.
        int32_t status = -1;
        bool done = false;
        send([&](kit::Object result, std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
            if (auto base = result.as<ATBaseResult>())
                status = base->status;
            // Set with or without a result, so a failed request ends the wait too.
            done = true;
        });
        // Runs the main loop until the completion has fired. EXPECT is used because ASSERT macros
        // return void and cannot stand in a method that returns a value.
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, 180));
        return status;
    }
};

TEST_F(TrendStateTest, LikeAndUnlikeChangeTheTrendAsItsViewerSeesIt)
{
    // Trend 2003 is not liked by 10001 in the sample data.
    auto before = detail(2003);
    ASSERT_TRUE(before);
    // Stops the test here if the trend is already liked, since the plus-one check below would then
    // fail for the wrong reason.
    ASSERT_EQ(before->data.detail.isFav, 0);
    // Later counts are relative to this one, so the test does not depend on the exact number in
    // the sample data.
    int32_t likes = before->data.detail.fav;

    auto liked = fetch<ATTrendAddFavResult>(
        [](auto done) { ATTrendAddFavFacade().addFavtrendId(2003, std::move(done)); });
    ASSERT_TRUE(liked);
    EXPECT_EQ(liked->status, 200);
    auto after = detail(2003);
    EXPECT_EQ(after->data.detail.isFav, 1);
    EXPECT_EQ(after->data.detail.fav, likes + 1);
    // The count alone does not show who liked the trend, so the viewer 10001 is also looked up in
    // the list of likers.
    bool listed = false;
    for (const auto& user : after->data.favUsersList)
        listed = listed || user.userId == 10001;
    EXPECT_TRUE(listed);

    // Liking twice counts once.
    fetch<ATTrendAddFavResult>([](auto done) { ATTrendAddFavFacade().addFavtrendId(2003, std::move(done)); });
    EXPECT_EQ(detail(2003)->data.detail.fav, likes + 1);

    // One unlike must bring back the starting count after two likes. With 5 likes at first,
    // counting both would give 7 and leave 6 here, while counting once gives 6 and then 5.
    fetch<ATTrendDelFavResult>([](auto done) { ATTrendDelFavFacade().delFavtrendId(2003, std::move(done)); });
    auto undone = detail(2003);
    EXPECT_EQ(undone->data.detail.isFav, 0);
    EXPECT_EQ(undone->data.detail.fav, likes);
}

TEST_F(TrendStateTest, RepliesAreAddedAndDeletedByTheirWritersOnly)
{
    // Baseline for the two later size checks: one more after the reply is added, the same again
    // after it is deleted.
    size_t replies = detail(2004)->data.replyList.size();
    auto added = fetch<ATTrendAddReplyResult>([](auto done) {
        // The first argument is the reply being answered and the second the trend. The new reply
        // gets its own id, which is read from the answer further down.
        ATTrendAddReplyFacade().addReplytrendReplyId(200401, 2004, std::nullopt, std::string("鞋带怎么系的？"),
                                                     std::vector<std::string>{"10004"}, std::move(done));
    });
    ASSERT_TRUE(added);
    ASSERT_EQ(added->status, 200) << added->msg;
    int32_t replyId = added->data.trendReplyId;
    EXPECT_EQ(added->data.userInfo.userId, 10001);
    // The value is 1 on a reply that was just created and is listed right below, so it does not
    // mark a reply as removed.
    EXPECT_EQ(added->data.isDel, 1);
    EXPECT_FALSE(added->data.prefix.empty()); // an answer to another reply names its writer
    ASSERT_EQ(added->data.atUserIds.size(), 1u);

    auto shown = detail(2004);
    ASSERT_EQ(shown->data.replyList.size(), replies + 1);
    // The counter on the trend has to agree with the number of replies listed. The cast makes both
    // sides signed for the comparison.
    EXPECT_EQ(shown->data.detail.reply, static_cast<int32_t>(replies + 1));

    // Someone else's reply on someone else's trend stays.
    EXPECT_EQ(
        statusOf([](auto done) {
            ATTrendDelReplyFacade().requsetWithParams({{"trendReplyId", 200401}, {"trendId", 2004}}, std::move(done));
        }),
        1403);
    // The writer's own reply can go. The id comes from the answer above and is captured by value.
    EXPECT_EQ(
        statusOf([=](auto done) {
            ATTrendDelReplyFacade().requsetWithParams({{"trendReplyId", replyId}, {"trendId", 2004}}, std::move(done));
        }),
        200);
    // Back at the baseline, which also shows that the refused delete removed nothing: had reply
    // 200401 gone as well, the list would be one shorter.
    EXPECT_EQ(detail(2004)->data.replyList.size(), replies);
    // Unknown trend or reply.
    EXPECT_EQ(statusOf([](auto done) {
                  ATTrendAddFavFacade().requsetWithParams({{"trendId", 1}}, std::move(done));
              }),
              1404);
    // The same request that returned 200 a moment ago now gets 1404, so a repeated delete is
    // reported and not silently accepted.
    EXPECT_EQ(
        statusOf([=](auto done) {
            ATTrendDelReplyFacade().requsetWithParams({{"trendReplyId", replyId}, {"trendId", 2004}}, std::move(done));
        }),
        1404);
}

TEST_F(TrendStateTest, PublishedTrendLeadsTheFeedAndOnlyItsAuthorDeletesIt)
{
    auto published = fetch<ATTrendAddResult>([](auto done) {
        // Only votes, images and content are filled in; goods, video and mentioned users are left
        // out with std::nullopt. The two vote titles should come back as two options.
        ATTrendAddFacade().addclockInId(
            0, 1, 0, std::string("[\"芝加哥\",\"黑脚趾\"]"), std::nullopt,
            std::string(
                R"([{"url":"http://127.0.0.1/p.png","tagList":[{"tagName":"AJ1","x":0.5,"y":0.25,"direction":1}]}])"),
            std::string("今天的上脚"), std::nullopt, std::nullopt, std::move(done));
    });
    ASSERT_TRUE(published);
    ASSERT_EQ(published->status, 200) << published->msg;
    // A reference into the decoded answer, valid because published keeps that object alive to the
    // end of the test.
    const ATTrendModel& trend = published->data;
    // The sizes are asserted, not just expected, because the lines below index the first image and
    // its first tag.
    ASSERT_EQ(trend.images.size(), 1u);
    ASSERT_EQ(trend.images[0].tagList.size(), 1u);
    // x was sent as 0.5 and y as 0.25, so mixing up the two coordinates would be noticed.
    EXPECT_DOUBLE_EQ(trend.images[0].tagList[0].y, 0.25);
    EXPECT_EQ(trend.images[0].tagList[0].direction, 1);
    EXPECT_EQ(trend.vote.option.size(), 2u);

    auto feed = fetch<ATTrendListResult>(
        [](auto done) { ATTrendListFacade().listlimit(10, std::nullopt, std::nullopt, std::move(done)); });
    ASSERT_FALSE(feed->data.list.empty());
    // Comparing the id proves that the first row is the trend just published and not another one
    // with the same text.
    EXPECT_EQ(feed->data.list[0].trends.trendId, trend.trendId);
    EXPECT_EQ(feed->data.list[0].trends.content, "今天的上脚");

    // Trend 2002 was written by another member.
    auto refused = fetch<ATTrendDelResult>([](auto done) { ATTrendDelFacade().deltrendId(2002, std::move(done)); });
    // A refusal still arrives as a decoded result, with the reason in its status.
    EXPECT_EQ(refused->status, 1403);
    // Copying the id first keeps the [=] closure small; naming trend inside it would copy the
    // whole model.
    int32_t id = trend.trendId;
    auto deleted = fetch<ATTrendDelResult>([=](auto done) { ATTrendDelFacade().deltrendId(id, std::move(done)); });
    EXPECT_EQ(deleted->status, 200);
    // Reading the trend back proves the deletion. The detail call answers with 1404 and still
    // returns a result object.
    EXPECT_EQ(detail(id)->status, 1404);
}

TEST_F(TrendStateTest, PagingTheFeedReachesTheEndWithoutRepeats)
{
    // An empty string asks for the first page, while an unset cursor means that the feed has
    // ended. The two must stay distinct because the loop condition tests only whether the cursor
    // is set.
    std::optional<std::string> cursor = std::string();
    std::vector<int32_t> seen;
    // The bound of 10 pages stops the loop if the feed keeps returning a cursor. At 10 rows a
    // page, 45 rows take five pages, which leaves room to spare.
    for (int pageCount = 0; pageCount < 10 && cursor; ++pageCount) {
        auto page = fetch<ATTrendListResult>(
            [&](auto done) { ATTrendListFacade().listlimit(10, std::nullopt, cursor, std::move(done)); });
        ASSERT_TRUE(page);
        ASSERT_EQ(page->status, 200);
        for (const auto& row : page->data.list)
            seen.push_back(row.coterieId);
        // An empty lastId marks the last page. Its rows were already added above, so they are not
        // lost when the loop stops.
        if (page->data.lastId.empty())
            cursor.reset();
        else
            cursor = page->data.lastId;
    }
    EXPECT_FALSE(cursor) << "the feed never ended";
    EXPECT_GE(seen.size(), 45u); // the sample feed of a member who follows three others
    std::vector<int32_t> sorted = seen;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    // Must come before std::unique, which may rearrange sorted. Equal neighbours pass this check:
    // 9, 7, 7, 4 is already in descending order.
    EXPECT_EQ(seen, sorted) << "newest first";
    // std::unique drops only adjacent duplicates, so it relies on the sort above. For 9, 7, 7, 4
    // it returns an iterator one short of the end, and the check fails.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "a row came twice";
}

} // namespace
} // namespace api_test
