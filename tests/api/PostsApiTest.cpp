/*
 * Tests the posts endpoints in two ways. The table test checks, row by row, which parameters a
 * facade call sends and that its answer decodes. PostsStateTest then follows one post through a
 * like and a reply, reading the post again after the changes and undoing both, so that its counts
 * can be compared with those taken at the start.
 */
#include <string>
#include <vector>

#include "api/posts/ATPostsAddFacade.h"
#include "api/posts/ATPostsAddReplyFacade.h"
#include "api/posts/ATPostsDelFacade.h"
#include "api/posts/ATPostsDelFavFacade.h"
#include "api/posts/ATPostsDelReplyFacade.h"
#include "api/posts/ATPostsDetailFacade.h"
#include "api/posts/ATPostsFavFacade.h"
#include "api/posts/ATPostsLightFacade.h"
#include "api/posts/ATPostsListFacade.h"
#include "api/posts/ATPostsMoreRecommendFacade.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

class PostsApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
TEST_F(PostsApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    // Rows that alter a post work on different ones: fav uses 4102, delFav 4103, delReply 4105 and
    // del 4107. No other row names 4107, so deleting it takes nothing away from the rest of the
    // table.
    runTable({
        {"GET", "/posts/list", kit::Json::parse(R"({"limit": "10", "type": "0", "forumId": "4001", "lastId": ""})"),
         [](Outcome& out) {
             // The integers are limit, type and forumId in that order; 10, 0 and 4001 are
             // distinct, so a mix-up shows in the parameters.
             ATPostsListFacade().listlimit(10, 0, 4001, std::string(""), capture<ATPostsListResult>(out));
         }},
        {"GET", "/posts/detail", kit::Json::parse(R"({"limit": "20", "postsId": "4101", "lastId": ""})"),
         [](Outcome& out) {
             ATPostsDetailFacade().detaillimit(20, 4101, std::string(""), capture<ATPostsDetailResult>(out));
         }},
        {"GET", "/posts/moreRecommend", kit::Json::parse(R"({"page": "1"})"),
         [](Outcome& out) {
             // Takes a page number alone, where list and detail take a limit and a lastId.
             ATPostsMoreRecommendFacade().moreRecommendpage(1, capture<ATPostsMoreRecommendResult>(out));
         }},
        {"POST", "/posts/add",
         kit::Json::parse(
             R"({"forumId": "4001", "goods": "[{\"goodsId\":3001,\"goodsTitle\":\"AJ1 芝加哥配色\",\"brandName\":\"Air Jordan\",\"userPrice\":\"¥1299\"}]", "images": "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]", "content": "测试一下，带 / 斜杠和 & 符号", "atUserIds": ["10002"]})"),
         [](Outcome& out) {
             // goods and images are both JSON text in strings and stand next to each other, so the
             // compiler cannot catch a swap; the differing contents do. The / and & in the content
             // check that such characters survive the encoding of the request.
             ATPostsAddFacade().addforumId(
                 4001,
                 std::string(
                     "[{\"goodsId\":3001,\"goodsTitle\":\"AJ1 芝加哥配色\",\"brandName\":\"Air Jordan\",\"userPrice\":\"¥1299\"}]"),
                 std::string(
                     "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]"),
                 std::string("测试一下，带 / 斜杠和 & 符号"), std::vector<std::string>{"10002"},
                 capture<ATPostsAddResult>(out));
         }},
        {"POST", "/posts/addReply",
         kit::Json::parse(
             R"({"replyId": "410101", "postsId": "4101", "images": "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]", "content": "测试一下，带 / 斜杠和 & 符号", "atUserIds": ["10002"]})"),
         [](Outcome& out) {
             // The first id is the reply being answered, 410101, and the second the post, 4101.
             // PostsStateTest passes 0 in the first place to answer the post itself.
             ATPostsAddReplyFacade().addReplyreplyId(
                 410101, 4101,
                 std::string(
                     "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]"),
                 std::string("测试一下，带 / 斜杠和 & 符号"), std::vector<std::string>{"10002"},
                 capture<ATPostsAddReplyResult>(out));
         }},
        {"POST", "/posts/del", kit::Json::parse(R"({"postsId": "4107"})"),
         [](Outcome& out) { ATPostsDelFacade().delpostsId(4107, capture<ATPostsDelResult>(out)); }},
        {"POST", "/posts/delReply", kit::Json::parse(R"({"postsReplyId": "410501", "postsId": "4105"})"),
         [](Outcome& out) {
             // The key here is postsReplyId, while addReply calls its reply parameter replyId.
             ATPostsDelReplyFacade().delReplypostsReplyId(410501, 4105, capture<ATPostsDelReplyResult>(out));
         }},
        {"POST", "/posts/fav", kit::Json::parse(R"({"postsId": "4102"})"),
         [](Outcome& out) { ATPostsFavFacade().favpostsId(4102, capture<ATPostsFavResult>(out)); }},
        {"POST", "/posts/delFav", kit::Json::parse(R"({"postsId": "4103"})"),
         [](Outcome& out) { ATPostsDelFavFacade().delFavpostsId(4103, capture<ATPostsDelFavResult>(out)); }},
        {"POST", "/posts/light", kit::Json::parse(R"({"postsReplyId": "410101", "postsId": "4101"})"),
         [](Outcome& out) { ATPostsLightFacade().lightpostsReplyId(410101, 4101, capture<ATPostsLightResult>(out)); }},
    });
}

} // namespace
} // namespace api_test

namespace api_test {
namespace {

// Fixture for checks that span several calls. It adds a helper that reads a post afresh, so each
// comparison uses the sandbox's current state and not an earlier answer.
class PostsStateTest : public CommunitySandboxTest {
protected:
    std::shared_ptr<ATPostsDetailResult> detail(int32_t postsId)
    {
        // The tests compare replyList sizes, so the limit of 200 has to stay above the number of
        // replies the post holds; at a full list, one more reply could not show. The completion is
        // moved into the facade call, and postsId is captured by copy.
        return fetch<ATPostsDetailResult>(
            [=](auto done) { ATPostsDetailFacade().detaillimit(200, postsId, std::nullopt, std::move(done)); });
    }
};

TEST_F(PostsStateTest, LikesAndRepliesOfAPostFollowTheMembersActions)
{
    // Snapshot that the later counts are measured against. It has to be taken before the first
    // change.
    auto before = detail(4102);
    // An ASSERT ends the test on failure, so a null result is not dereferenced on the next line.
    ASSERT_TRUE(before);
    ASSERT_EQ(before->status, 200);
    int32_t likes = before->data.posts.fav;
    // Precondition of the like check: if the member already liked the post, liking it again could
    // not be expected to raise the count by one.
    ASSERT_EQ(before->data.posts.isFav, 0);

    auto liked = fetch<ATPostsFavResult>([](auto done) { ATPostsFavFacade().favpostsId(4102, std::move(done)); });
    ASSERT_EQ(liked->status, 200);
    // With 5 likes at the start, for example, the returned list must hold 6 entries. The cast
    // keeps the comparison between unsigned values.
    EXPECT_EQ(liked->data.list.size(), static_cast<size_t>(likes + 1)); // the likers after the change
    EXPECT_EQ(detail(4102)->data.posts.isFav, 1);
    // The answer itself is not examined; the next line proves the effect by reading the post again
    // and expecting the original number of likes.
    fetch<ATPostsDelFavResult>([](auto done) { ATPostsDelFavFacade().delFavpostsId(4102, std::move(done)); });
    EXPECT_EQ(detail(4102)->data.posts.fav, likes);

    size_t replies = before->data.replyList.size();
    auto reply = fetch<ATPostsAddReplyResult>([](auto done) {
        // Reply id 0 addresses the post and not one of its replies. Images and mentioned users are
        // left without a value, so this is also the text-only case.
        ATPostsAddReplyFacade().addReplyreplyId(0, 4102, std::nullopt, std::string("我也想知道"), std::nullopt,
                                                std::move(done));
    });
    // Stops here if the reply was refused, since the id read below would mean nothing; the
    // answer's msg is printed to explain the failure.
    ASSERT_EQ(reply->status, 200) << reply->msg;
    EXPECT_TRUE(reply->data.prefix.empty()); // an answer to the post itself
    EXPECT_EQ(detail(4102)->data.replyList.size(), replies + 1);
    // The id is taken from the answer because it is assigned when the reply is created. Deleting
    // exactly this reply brings the list back to its starting size.
    int32_t replyId = reply->data.postsReplyId;
    auto removed = fetch<ATPostsDelReplyResult>(
        [=](auto done) { ATPostsDelReplyFacade().delReplypostsReplyId(replyId, 4102, std::move(done)); });
    EXPECT_EQ(removed->status, 200);
    EXPECT_EQ(detail(4102)->data.replyList.size(), replies);

    // The post of another member cannot be deleted; an unknown one is not found.
    EXPECT_EQ(fetch<ATPostsDelResult>([](auto done) { ATPostsDelFacade().delpostsId(4102, std::move(done)); })->status,
              1403);
    // The two refusals have separate codes: post 4102 exists, as the reads above showed, and gives
    // 1403, while id 1 gives 1404.
    EXPECT_EQ(fetch<ATPostsDelResult>([](auto done) { ATPostsDelFacade().delpostsId(1, std::move(done)); })->status,
              1404);
}

} // namespace
} // namespace api_test
