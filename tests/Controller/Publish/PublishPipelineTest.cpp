// The publish pipeline against the sandbox: token, storage uploads one after the other, the publish
// request of each kind, the progress row through its states, and what a failure leaves behind.
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"
#include "tests/support/Patterns.h"

#include "Controller/Forum/XQPostsListViewController.h"
#include "Controller/Publish/XQClockInUploadController.h"
#include "Controller/Publish/XQFirPostsUploadController.h"
#include "Tools/Compose/XQPostsUploadController.h"
#include "Controller/Trends/XQThredsListViewController.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "View/Publish/XQPublishCell.h"
#include "api/forum/ATForumAddFacade.h"
#include "api/trend/ATTrendAddFacade.h"
#include "core/KQUtilToast.h"
#include "core/XQDefaultModel.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/SampleVideo.h"
#include "kit/testing/Finder.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "api/client/ATInitModel.h"
#include "core/KQUtilImages.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ImageView.h"
#include "Controller/Trends/XQTrendShareAdapter.h"
#include "core/KQUserManager.h"
#include "kit/base/Dispatch.h"
#include "kit/services/WeChatSDK.h"
#include "kit/ui/Application.h"
#include "kit/ui/ProgressHUD.h"

namespace {

using publish_test::PublishTest;

class PipelineTest : public PublishTest {
protected:
    // Starts the sandbox with its storage, pushes the home screen and waits for the first rows of
    // the follow list, so that a published trend later enters a loaded list. The wait is an EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    std::shared_ptr<XQThredsViewController> home()
    {
        storageSandbox();
        auto screen = XQThredsViewController::init();
        push(screen);
        EXPECT_TRUE(waitFor([&] { return screen->followListController()->rowCount() > 0; }));
        return screen;
    }

    // Returns what waitFor returns, so a state that is not reached becomes false. Callers wrap it
    // in ASSERT_TRUE to stop there.
    bool waitForState(const std::shared_ptr<XQUploadController>& upload, uint32_t state)
    {
        return waitFor([&] { return upload->cell()->state() == state; });
    }
};

TEST_F(PipelineTest, ATrendFromAnEntryUploadsInOrderPublishesAndLeavesItsRowOnTime)
{
    auto screen = home();
    // Stands for a publish started from entry 7. The trend has to take the number and clear the
    // session, so that the text-only trend at the end goes out with entry 0.
    XQPublishSession::sharedInstance().setSessionId(7);
    // The three sizes differ, so a key that carries its picture's size shows which picture it
    // belongs to, and a swapped order would be noticed.
    std::vector<std::shared_ptr<XQTagImageModel>> pictures = {tagged(40, 30, {tag("AJ1", 0.25, 0.5, 1)}),
                                                              tagged(31, 31), tagged(30, 40)};
    ATGoodsModel first;
    first.title = "Air Jordan 1";
    first.brandName = "Jordan";
    first.userPrice = "1299";
    ATGoodsModel second = first;
    second.title = "Yeezy 350";
    const std::string vote = R"(["左","右"])";
    screen->publishTrends(pictures, vote, "三张图一个投票", {first, second}, {"10002", "10003"});
    // A new upload is appended to the array, so back() is the one just started.
    auto upload = screen->uploadTrendsArray().back();
    // The entry belongs to this publish: taken at once, the session back to 0.
    EXPECT_EQ(upload->entryId(), 7);
    EXPECT_EQ(XQPublishSession::sharedInstance().sessionId(), 0);
    EXPECT_EQ(upload->cell()->titleLabel()->text(), "正在发送..");
    // The published trend is set once the server has answered. Everything checked from here on is
    // the state after a complete publish.
    ASSERT_TRUE(waitFor([&] { return upload->publishedTrend().has_value(); }));

    // One token request serves all three uploads.
    EXPECT_EQ(sentParams("/client/qiNiuToken").size(), 1u);
    auto calls = storageCalls();
    ASSERT_EQ(calls.size(), 3u);
    const int sizes[3][2] = {{40, 30}, {31, 31}, {30, 40}};
    // The storage calls are compared by index with the pictures and with fileKeys(), so both the
    // order of the uploads and the stored keys are checked.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(isPictureKey(calls[i].key, calls[i].bytes, sizes[i][0], sizes[i][1])) << calls[i].key;
        EXPECT_EQ(upload->fileKeys()[i], calls[i].key);
    }
    auto sent = sentParams("/trend/add");
    ASSERT_EQ(sent.size(), 1u);
    std::set<std::string> keys;
    // The names are collected into a set and compared as a whole, so an extra parameter fails the
    // test just as a missing one does.
    for (const auto& [key, value] : sent[0].items())
        keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"clockInId", "entryId", "type", "voteTitles", "goods", "images", "content",
                                           "atUserIds"}));
    EXPECT_EQ(sent[0]["clockInId"], "0");
    EXPECT_EQ(sent[0]["entryId"], "7");
    EXPECT_EQ(sent[0]["type"], "0");
    EXPECT_EQ(sent[0]["voteTitles"], vote);
    EXPECT_EQ(sent[0]["content"], "三张图一个投票");
    // The user ids arrive as a JSON array, while goods and images are strings with JSON inside.
    // That is why those two are parsed before they are compared.
    EXPECT_EQ(sent[0]["atUserIds"], kit::Json::parse(R"(["10002","10003"])"));
    auto goods = kit::Json::parse(sent[0]["goods"].get<std::string>());
    EXPECT_EQ(goods, kit::Json::parse(R"([{"goodsTitle":"Air Jordan 1","brandName":"Jordan","userPrice":"1299"},
                                          {"goodsTitle":"Yeezy 350","brandName":"Jordan","userPrice":"1299"}])"));
    auto images = kit::Json::parse(sent[0]["images"].get<std::string>());
    ASSERT_EQ(images.size(), 3u);
    // An image's address is the sandbox's base address, "/storage/" and the key of the same index.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(images[i]["url"], sandbox_->baseUrl() + "/storage/" + calls[i].key);
    EXPECT_EQ(images[0]["tagList"][0]["tagName"], "AJ1");
    // The server took each picture's size from its key.
    EXPECT_EQ(upload->publishedTrend()->images.at(2).width, 30);
    EXPECT_EQ(upload->publishedTrend()->images.at(2).height, 40);

    auto cell = upload->cell();
    EXPECT_EQ(cell->state(), XQPublishCell::sent);
    EXPECT_EQ(cell->titleLabel()->text(), "发送成功");
    // The progress has to end at exactly 1, not close to it.
    EXPECT_DOUBLE_EQ(cell->progress(), 1);
    ASSERT_TRUE(upload->alert() && upload->alert()->isVisible());
    EXPECT_EQ(upload->alert()->title(), "发布成功");
    EXPECT_EQ(upload->alert()->message(), "可以自由删除自己动态下的评论了");

    // 1.9 s and 0.1 s bracket the change: the row is still on its success text just before 2 s and
    // offers sharing at 2 s.
    advance(1.9);
    EXPECT_EQ(cell->state(), XQPublishCell::sent);
    advance(0.1);
    EXPECT_EQ(cell->state(), XQPublishCell::share);
    EXPECT_EQ(cell->titleLabel()->text(), "一键投Kiv");
    // The share icons show unless the configuration's review flag is set.
    EXPECT_EQ(cell->shareButton()->isHidden(), XQDefaultModel::sharedInstance().appStoreVerify() != 0);
    // Row 0 shows that the new trend has entered the follow list at the top.
    EXPECT_EQ(screen->followListController()->rowAt(0)->trends.content, "三张图一个投票");
    // The same bracketing for the row's end: it is there after 9.9 s of the share state and gone
    // at 10 s.
    advance(9.9);
    EXPECT_EQ(screen->uploadTrendsArray().size(), 1u);
    advance(0.1);
    EXPECT_TRUE(screen->uploadTrendsArray().empty());

    // Only the first success on this device says so.
    upload->alert()->tapButtonAtIndex(0);
    screen->publishTrends({}, "", "第二条只有字", {}, {});
    auto text = screen->uploadTrendsArray().back();
    ASSERT_TRUE(waitFor([&] { return text->publishedTrend().has_value(); }));
    // The row has succeeded like the first one, but the alert stays away this time.
    EXPECT_FALSE(text->alert());
    // Without pictures the parameter is sent as an empty string and not left out or sent as an
    // empty list.
    EXPECT_EQ(sentParams("/trend/add").back()["images"], "");
    EXPECT_EQ(sentParams("/trend/add").back()["entryId"], "0");
}

// Sharing a published picture trend composes its share picture (with the member's avatar fetched
// first) in the background under the progress indicator, then shares it once; before the publish
// and for a text-only trend nothing is shared.
TEST_F(PipelineTest, APublishedTrendSharesAComposedPictureUnderTheIndicator)
{
    auto screen = home();
    ATUsersModel me;
    me.userId = 10001;
    me.userName = "测试鞋友";
    // The avatar's address points into the sandbox's own storage, so fetching it leaves an entry
    // in the request log that the test can look for.
    me.icon = sandbox_->baseUrl() + "/storage/samples/sample10.jpg";
    // The token already stored is saved again with the changed member, because saveUser takes both
    // and the requests that follow still need the login.
    KQUserManager::sharedInstance().saveUser(me, KQUserManager::readToken().value_or(""));
    installTrendShareService();
    auto window = kit::Application::sharedApplication().keyWindow();
    ASSERT_TRUE(window);

    screen->publishTrends({tagged(40, 30), tagged(30, 40)}, "", "两张图", {}, {});
    auto upload = screen->uploadTrendsArray().back();
    // The outbox may have requests from before, so the checks compare with this count and not with
    // 1.
    size_t before = kit::WeChatSDK::shared().outbox().requests().size();
    upload->shareThrendsToTarget(2); // not published yet: nothing
    EXPECT_FALSE(kit::ProgressHUD::HUDForView(window));
    ASSERT_TRUE(waitFor([&] { return upload->publishedTrend().has_value(); }));

    // Read again, because the indicator has to be looked for in the window that is key now, and
    // publishing may have brought up an alert in a window of its own.
    window = kit::Application::sharedApplication().keyWindow(); // the first-success alert's, say
    ASSERT_TRUE(window);
    upload->shareThrendsToTarget(2);
    EXPECT_TRUE(kit::ProgressHUD::HUDForView(window));
    // Composing runs on a background queue, so the condition drains that queue on each pass until
    // the share request turns up.
    ASSERT_TRUE(waitFor([&] {
        kit::dispatch::drainBackground();
        return kit::WeChatSDK::shared().outbox().requests().size() > before;
    }));
    // Settling before the count gives a second, unwanted share the chance to appear. The result
    // must be exactly one more.
    settle();
    EXPECT_EQ(kit::WeChatSDK::shared().outbox().requests().size(), before + 1);
    EXPECT_FALSE(kit::ProgressHUD::HUDForView(window));
    EXPECT_FALSE(sandbox_->requestLog("/storage/samples/sample10.jpg").empty()) << "the avatar was fetched";

    screen->publishTrends({}, "", "只有字", {}, {});
    auto text = screen->uploadTrendsArray().back();
    ASSERT_TRUE(waitFor([&] { return text->publishedTrend().has_value(); }));
    // A text-only trend has been published here, so what stops the share is the missing picture
    // and not the missing answer.
    text->shareThrendsToTarget(2);
    EXPECT_FALSE(kit::ProgressHUD::HUDForView(window));
    settle();
    EXPECT_EQ(kit::WeChatSDK::shared().outbox().requests().size(), before + 1);
}

TEST_F(PipelineTest, AVideoTrendSendsItsAddressAndAKeyWithBytesAndMilliseconds)
{
    auto screen = home();
    // The clip is written into the test's own home directory, and the same path is read again
    // below for its size and duration.
    std::string path = kit::files::join(home_.string(), "clip.mp4");
    ASSERT_TRUE(kit::media::writeSampleVideo(path, 320, 240, 2, 1));
    screen->publishVideo(path, "一段视频", {}, {});
    auto upload = screen->uploadTrendsArray().back();
    ASSERT_TRUE(waitFor([&] { return upload->publishedTrend().has_value(); }));
    auto calls = storageCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The byte count comes from the file on disk, so the key is compared with the real file and
    // not with what the storage call reported.
    calls[0].bytes = kit::files::read(path)->size();
    // The duration is narrowed to float before it is multiplied, and the result is cut to whole
    // milliseconds: 2.0 s gives 2000. The steps have to match those behind the key, because double
    // arithmetic could end in a different last digit.
    auto ms = static_cast<uint64_t>(static_cast<float>(kit::MediaAsset::assetWithURL(path)->duration()) * 1000.0f);
    // The size and duration are known, but the 32 hexadecimal digits are not, so the key is
    // matched against a pattern.
    const std::string pattern = "10001_byte" + std::to_string(calls[0].bytes) + "byte_dur" + std::to_string(ms) +
                                "dur_[0-9A-F]{32}_iOS_w640h640\\.mp4";
    EXPECT_TRUE(kiv_test::matchesPattern(calls[0].key, pattern)) << calls[0].key;
    auto sent = sentParams("/trend/add").at(0);
    EXPECT_EQ(sent["type"], "1");
    EXPECT_EQ(sent["videoUrl"], sandbox_->baseUrl() + "/storage/" + calls[0].key);
    // A video trend carries its address in videoUrl, and the images parameter is left out
    // altogether, unlike in a text-only trend.
    EXPECT_FALSE(sent.contains("images"));
    EXPECT_EQ(upload->videoFileName(), calls[0].key);
}

// A file that could not be read when the publish began is read again by the retry, and the
// publish goes through once it can be.
TEST_F(PipelineTest, AFileUnreadableAtFirstIsReadAgainOnTheRetry)
{
    auto screen = home();
    std::string path = kit::files::join(home_.string(), "later.mp4");
    // The path names a file that does not exist yet, so reading it fails when the publish begins.
    screen->publishVideo(path, "稍后才有的视频", {}, {});
    auto upload = screen->uploadTrendsArray().back();
    ASSERT_TRUE(waitFor([&] { return upload->cell()->state() == XQPublishCell::failed; }));
    // The failure comes before the storage is reached. The single call counted after the retry is
    // therefore the retry's own.
    EXPECT_TRUE(storageCalls().empty());
    // The file appears under the same path, which is all the retry has to go by.
    ASSERT_TRUE(kit::media::writeSampleVideo(path, 320, 240, 2, 1));
    upload->cell()->refreshButtonTaped();
    ASSERT_TRUE(waitFor([&] { return upload->publishedTrend().has_value(); }));
    auto calls = storageCalls();
    ASSERT_EQ(calls.size(), 1u);
    // A size above zero shows that the retry read the file again and did not send the empty result
    // of the first attempt.
    EXPECT_GT(calls[0].bytes, 0u);
    EXPECT_EQ(calls[0].httpStatus, 200);
    EXPECT_EQ(upload->videoFileName(), calls[0].key);
}

// A publish request that gets no answer: the request client's message is the only toast, the row
// shows the failure; a refusal shows the server's message once.
TEST_F(PipelineTest, APublishWithoutAnAnswerToastsOnce)
{
    auto screen = home();
    struct Case {
        const char* name;
        sandbox::Fault fault;
    };
    // One request is cut off and the other is answered with HTTP 500. The faults sit on the
    // publish path, so the picture's upload before it still works.
    for (const Case& c : {Case{"dropped", sandbox::Fault{sandbox::Fault::Kind::drop}},
                          Case{"server error", sandbox::Fault{sandbox::Fault::Kind::http500}}}) {
        SCOPED_TRACE(c.name);
        sandbox_->server().setFault("/trend/add", c.fault);
        // The list of recent toasts is shared between the rounds, so it is emptied before the
        // publish whose toasts are counted.
        KQUtil::clearRecentToasts();
        screen->publishTrends({tagged(20, 20)}, "", "没有回答", {}, {});
        auto upload = screen->uploadTrendsArray().back();
        ASSERT_TRUE(waitFor([&] { return upload->cell()->state() == XQPublishCell::failed; }));
        settle();
        auto toasts = KQUtil::recentToasts();
        // The message looks at empty() first, because front() and back() must not be called on an
        // empty vector.
        EXPECT_EQ(toasts.size(), 1u) << (toasts.empty() ? "" : toasts.front() + " / " + toasts.back());
        // The fault is removed before the next round, which sets its own.
        sandbox_->server().clearFaults();
    }
    // Here the server does answer, but with a failure status and a message. The exact comparison
    // at the end shows that this message is toasted once and that no general one is added.
    sandbox_->server().router().replace("POST", "/trend/add", sandbox::Access::login,
                                        [](sandbox::Context&) { return sandbox::Reply::fail(1500, "发布太频繁"); });
    KQUtil::clearRecentToasts();
    screen->publishTrends({tagged(20, 20)}, "", "被拒绝", {}, {});
    auto refused = screen->uploadTrendsArray().back();
    ASSERT_TRUE(waitFor([&] { return refused->cell()->state() == XQPublishCell::failed; }));
    settle();
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"发布太频繁"});
}

// The other kinds: each publish request with its parameters, and every answer handed on.
class Finishes final : public XQClockInUploadControllerDelegate, public XQFirPostsUploadControllerDelegate {
public:
    // A null result is recorded as -1, which cannot be confused with the 200 and 1404 expected
    // from the server in these tests.
    void clockInUploadControllerFinish(const std::shared_ptr<ATTrendAddResult>& result) override
    {
        statuses.push_back(result ? result->status : -1);
    }
    void firPostsUploadControllerFinish(const std::shared_ptr<ATForumAddResult>& result) override
    {
        statuses.push_back(result ? result->status : -1);
    }
    // Both kinds of delegate write into this one list, so it also shows the order in which
    // clock-ins and new topics finished.
    std::vector<int32_t> statuses;
};

TEST_F(PipelineTest, PostsClockInsAndNewTopicsSendTheirOwnRequests)
{
    storageSandbox();
    // A session is set on purpose although none of these kinds uses it: the clock-ins still send
    // entry 0, and the 9 has to be there at the end.
    XQPublishSession::sharedInstance().setSessionId(9);
    auto finishes = std::make_shared<Finishes>();
    ATForumModel forum;
    forum.forumId = 4001;
    forum.title = "球鞋清洁保养";
    auto list = XQPostsListViewController::initWithModel(forum, XQPostsListType::newPosts);
    push(list);
    // The topic's first page is in before anything is published, so the count below is its size.
    ASSERT_TRUE(waitFor([&] { return !list->postsArray().empty(); }));
    // `finishes` lists all statuses received up to and including the case, not just its own. It
    // grows from {200} to {200, 1404} and {200, 1404, 200}, so the cases have to run in this
    // order.
    struct Case {
        const char* name;
        // The start is a function so that the upload begins inside the loop, after the requests
        // sent so far have been counted.
        std::function<std::shared_ptr<XQUploadController>()> start;
        const char* path;
        kit::Json params; // the picture-free parameters
        std::vector<int32_t> finishes;
    };
    std::vector<Case> cases = {
        {"post",
         [&] {
             list->publishPosts({tagged(20, 20)}, "帖子正文", {"10002"}, {});
             return std::static_pointer_cast<XQUploadController>(list->uploadPostsArray().back());
         },
         "/posts/add",
         {{"forumId", "4001"}, {"goods", ""}, {"content", "帖子正文"}, {"atUserIds", {"10002"}}},
         {}},
        {"clock-in",
         [&] {
             return std::static_pointer_cast<XQUploadController>(
                 XQClockInUploadController::initWithClockInId(5001, {tagged(20, 20)}, "打卡", {}, {}, finishes));
         },
         "/trend/add",
         {{"clockInId", "5001"},
          {"entryId", "0"},
          {"type", "0"},
          {"voteTitles", ""},
          {"goods", ""},
          {"content", "打卡"},
          {"videoUrl", ""}},
         {200}},
        {"refused clock-in",
         [&] {
             return std::static_pointer_cast<XQUploadController>(
                 XQClockInUploadController::initWithClockInId(999999, {}, "不存在的打卡", {}, {}, finishes));
         },
         "/trend/add",
         {{"clockInId", "999999"},
          {"entryId", "0"},
          {"type", "0"},
          {"voteTitles", ""},
          {"goods", ""},
          {"content", "不存在的打卡"},
          {"videoUrl", ""}},
         {200, 1404}},
        {"new topic",
         [&] {
             return std::static_pointer_cast<XQUploadController>(XQFirPostsUploadController::initWithForumTitle(
                 "新话题测试", {tagged(20, 20)}, "第一帖", {}, {}, finishes));
         },
         "/forum/add",
         {{"goods", ""}, {"content", "第一帖"}, {"title", "新话题测试"}},
         {200, 1404, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both clock-ins send to /trend/add, so the second finds one request there already and
        // waits for two.
        size_t before = sentParams(c.path).size();
        auto upload = c.start();
        ASSERT_TRUE(waitFor([&] { return sentParams(c.path).size() == before + 1; }));
        auto sent = sentParams(c.path).back();
        // The comparison covers the listed parameters and ignores others. Images are left out of
        // the lists because their keys are made anew for an upload.
        for (const auto& [key, value] : c.params.items())
            EXPECT_EQ(sent[key], value) << key;
        // The refused clock-in has no pictures, so its images value is not parsed as a JSON list.
        if (!upload->tagImageArray().empty())
            EXPECT_EQ(kit::Json::parse(sent["images"].get<std::string>()).size(), 1u);
        // The post has no statuses to expect, because it reports to its list and not to this
        // delegate.
        if (!c.finishes.empty()) {
            ASSERT_TRUE(waitFor([&] { return finishes->statuses.size() == c.finishes.size(); }));
            EXPECT_EQ(finishes->statuses, c.finishes);
            EXPECT_EQ(upload->cell()->state(), XQPublishCell::sending); // the screens judge the answer
        }
    }
    // The session keeps its entry for the next trend.
    EXPECT_EQ(XQPublishSession::sharedInstance().sessionId(), 9);
    // The post enters its topic's list 2 s after the answer, and its row goes 10 s later.
    auto post = list->uploadPostsArray().at(0);
    // A new id other than 0 means that the server has answered, and the two delays below count
    // from there.
    ASSERT_TRUE(waitFor([&] { return post->newId() != 0; }));
    EXPECT_EQ(post->cell()->state(), XQPublishCell::sent);
    // Taken after the answer but before the clock moves, while the post is not yet in the list.
    // The comparison below then expects exactly one more.
    const size_t listed = list->postsArray().size(); // the topic's first page
    advance(2);
    ASSERT_EQ(list->postsArray().size(), listed + 1);
    EXPECT_EQ(list->postsArray()[0].content, "帖子正文");
    EXPECT_EQ(post->sharedContent(), "帖子正文");
    advance(10);
    EXPECT_TRUE(list->uploadPostsArray().empty());
}

// The steps share one home screen and one sandbox, and the counts of requests and stored files run
// on from one to the next. A step added in the middle shifts the numbers after it.
TEST_F(PipelineTest, FailuresLeaveAFailedRowAndARetrySendsOnlyWhatWasNotConfirmed)
{
    auto screen = home();
    // Starts a trend without goods or vote and returns its upload, which is the last in the array.
    auto publish = [&](std::vector<std::shared_ptr<XQTagImageModel>> pictures, const std::string& text) {
        screen->publishTrends(std::move(pictures), "", text, {}, {});
        return screen->uploadTrendsArray().back();
    };
    // Checks that the row really offers the retry before using it. The lambda returns nothing,
    // which lets it use ASSERT_FALSE.
    auto retry = [&](const std::shared_ptr<XQUploadController>& upload) {
        ASSERT_FALSE(upload->cell()->refreshButton()->isHidden());
        upload->cell()->refreshButtonTaped();
    };

    // A refused token: the failed row with retry and delete, nothing uploaded.
    sandbox_->server().setFault("/client/qiNiuToken", sandbox::Fault{sandbox::Fault::Kind::http500});
    auto refused = publish({tagged(20, 20)}, "令牌失败");
    ASSERT_TRUE(waitForState(refused, XQPublishCell::failed));
    EXPECT_EQ(refused->cell()->titleLabel()->text(), "发送失败");
    EXPECT_FALSE(refused->cell()->refreshButton()->isHidden());
    EXPECT_FALSE(refused->cell()->deleteButton()->isHidden());
    sandbox_->server().clearFaults();
    // Deleting drops the row.
    refused->cell()->deleteButtonTaped();
    // The array has to be empty here because the refused upload was its one entry.
    EXPECT_TRUE(screen->uploadTrendsArray().empty());

    // 729: the server's message over the row.
    setUploadSwitches({{"tokenRefused", "今日发布次数已用完"}});
    auto limited = publish({tagged(20, 20)}, "次数用完");
    ASSERT_TRUE(waitForState(limited, XQPublishCell::failed));
    auto toasts = KQUtil::recentToasts();
    // Toasts of the step before may still be in the list, so the message is searched for and the
    // whole list is not compared.
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "今日发布次数已用完"), toasts.end());
    // The toast is the row's own, not the window's.
    auto overRow = kit::ProgressHUD::HUDForView(limited->cell());
    ASSERT_TRUE(overRow);
    EXPECT_EQ(overRow->mode(), kit::ProgressHUDMode::text);
    EXPECT_EQ(overRow->labelText(), "今日发布次数已用完");
    // A refused token ends the publish before any file is sent.
    EXPECT_TRUE(storageCalls().empty());
    // An empty object takes the refusal back, so the next upload gets its token.
    setUploadSwitches(kit::Json::object());

    // The second of three refused: no publish; the row shows the upload error's text, never the
    // storage service's own message.
    setUploadSwitches({{"refuseKeysContaining", {"_w31h31."}}});
    // The switch looks for "_w31h31." in the key, so of the sizes 20, 31 and 22 it refuses the
    // middle picture.
    auto partial = publish({tagged(20, 20), tagged(31, 31), tagged(22, 22)}, "第二张被拒");
    ASSERT_TRUE(waitForState(partial, XQPublishCell::failed));
    EXPECT_EQ(partial->cell()->titleLabel()->text(), "上传失败，请重试");
    // Two calls, not three: the first was accepted, the second refused, and the third was not
    // tried.
    EXPECT_EQ(storageCalls().size(), 2u);
    EXPECT_TRUE(sentParams("/trend/add").empty());
    // The key is noted before the retry, to show afterwards that the retry did not make a new one.
    std::string secondKey = partial->fileKeys()[1];
    // Retry: the first stays confirmed; the second goes again under its first key, then the third.
    setUploadSwitches(kit::Json::object());
    retry(partial);
    EXPECT_EQ(partial->cell()->titleLabel()->text(), "正在发送..");
    ASSERT_TRUE(waitFor([&] { return partial->publishedTrend().has_value(); }));
    auto calls = storageCalls();
    // Two calls from the first attempt and two from the retry. Sending the confirmed first picture
    // again would make five.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].key, secondKey);
    EXPECT_EQ(calls[3].key, partial->fileKeys()[2]);
    // Three objects for three pictures, so the refused attempt left nothing extra in the storage.
    EXPECT_EQ(storedFiles(), 3u);
    EXPECT_EQ(sentParams("/trend/add").size(), 1u);

    // A dropped answer after the file was stored: the retry confirms the same object.
    sandbox_->server().setFault("/storage/upload", sandbox::Fault{sandbox::Fault::Kind::drop});
    auto dropped = publish({tagged(24, 24)}, "回答丢了");
    ASSERT_TRUE(waitForState(dropped, XQPublishCell::failed));
    // Still the one publish of the step before: an upload that was not confirmed must not lead to
    // a publish.
    EXPECT_TRUE(sentParams("/trend/add").size() == 1u);
    sandbox_->server().clearFaults();
    std::string droppedKey = dropped->fileKeys()[0];
    retry(dropped);
    ASSERT_TRUE(waitFor([&] { return dropped->publishedTrend().has_value(); }));
    EXPECT_EQ(storageCalls().back().key, droppedKey);
    // Three objects from before and one new. The picture reached the storage twice, but under one
    // key it counts once.
    EXPECT_EQ(storedFiles(), 4u);
    EXPECT_EQ(sentParams("/trend/add").size(), 2u);

    // A late answer ends in the time-out, not a hang.
    kit::net::UploadManager::shared().setTimeoutInterval(0.5);
    sandbox::Fault late;
    // The delay of 3 s is well beyond the 0.5 s set above, so the client gives up long before the
    // answer comes.
    late.delay = 3;
    sandbox_->server().setFault("/storage/upload", late);
    auto slow = publish({tagged(26, 26)}, "太慢了");
    ASSERT_TRUE(waitForState(slow, XQPublishCell::failed));
    EXPECT_EQ(sentParams("/trend/add").size(), 2u);
    sandbox_->server().clearFaults();
    // Set back before the retry, which would otherwise have to finish within 0.5 s. The manager is
    // shared, so the short limit would also apply to later uploads.
    kit::net::UploadManager::shared().setTimeoutInterval(60);
    // Its retry sends that file again under its key and publishes once, also after the late
    // answer has come to the storage (one object for the picture).
    std::string slowKey = slow->fileKeys()[0];
    retry(slow);
    ASSERT_TRUE(waitFor([&] { return slow->publishedTrend().has_value(); }));
    // Counts the storage calls for one key, since the log also has the calls of all the steps
    // before.
    auto callsFor = [&](const std::string& key) {
        auto all = storageCalls();
        return std::count_if(all.begin(), all.end(), [&](const StorageCall& call) { return call.key == key; });
    };
    // The late first request and the retry carry the same key and may be logged in either order.
    // Waiting for both makes sure the object count below is taken after the late one has arrived.
    ASSERT_TRUE(waitFor([&] { return callsFor(slowKey) == 2; }));
    settle();
    // Four objects from before and one for this picture, although it was sent twice.
    EXPECT_EQ(storedFiles(), 5u);
    EXPECT_EQ(sentParams("/trend/add").size(), 3u);
    EXPECT_EQ(slow->cell()->state(), XQPublishCell::sent);

    // Refused by the server: its message in the window, the failed row.
    auto empty = publish({}, "");
    ASSERT_TRUE(waitForState(empty, XQPublishCell::failed));
    toasts = KQUtil::recentToasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "内容不能为空"), toasts.end());
}

TEST_F(PipelineTest, AClockInWhoseUploadFailsFinishesWithNoResult)
{
    storageSandbox();
    auto finishes = std::make_shared<Finishes>();
    // The key of the single 20 by 20 picture matches, so the one upload of this clock-in is
    // refused.
    setUploadSwitches({{"refuseKeysContaining", {"_w20h20."}}});
    auto upload = XQClockInUploadController::initWithClockInId(5001, {tagged(20, 20)}, "打卡", {}, {}, finishes);
    ASSERT_TRUE(waitFor([&] { return !finishes->statuses.empty(); }));
    // The delegate is told once, with a null result that Finishes records as -1. A waiting screen
    // therefore hears of an upload that failed before any publish request was sent.
    EXPECT_EQ(finishes->statuses, std::vector<int32_t>{-1});
    EXPECT_EQ(upload->cell()->state(), XQPublishCell::failed);
    EXPECT_TRUE(sentParams("/trend/add").empty());
}

// --- The upload row ---------------------------------------------------------------------------------

// What the list hears from its rows.
struct RowListener final : XQPublishCellDelegate {
    // Kept as a list in order of arrival, so a test sees both a repeated call and a wrong order.
    std::vector<std::string> calls;
    void refresh(XQPublishCell&) override { calls.emplace_back("refresh"); }
    void deleteCell(XQPublishCell&) override { calls.emplace_back("delete"); }
    void publishCellPopShareView(XQPublishCell&) override { calls.emplace_back("share"); }
};

class UploadRowTest : public PublishTest {
protected:
    // A row placed in the window, as the list places it.
    std::shared_ptr<XQPublishCell> placed(std::vector<std::shared_ptr<XQTagImageModel>> pictures)
    {
        // The row is put into the window's view tree and settled before it is returned, because
        // the tests tap its buttons and need them laid out.
        auto cell = XQPublishCell::initWithTagImage(pictures);
        cell->setFrame({0, 100, kit::Screen::mainScreen().bounds().size.width, XQPublishCell::kHeight});
        cell->setDelegate(listener_);
        root_->view()->addSubview(cell);
        settle();
        return cell;
    }
    static void leaveReviewMode()
    {
        auto config = std::make_shared<ATInitModel>();
        config->appStoreVerify = 1;
        XQDefaultModel::sharedInstance().setIniModel(config);
    }

    std::shared_ptr<RowListener> listener_ = std::make_shared<RowListener>();
};

// Retry and delete of a failed row tell the list and record under the list's own event.
TEST_F(UploadRowTest, RetryAndDeleteTellTheListAndRecordUnderItsEvent)
{
    struct Case {
        bool topic;
        const char* event;
    };
    // The same steps run for a row in the trends list and one on a topic page. The event's name is
    // the one thing that may differ.
    for (const Case& c : {Case{false, "trendsHome"}, Case{true, "topicPage"}}) {
        SCOPED_TRACE(c.event);
        listener_->calls.clear();
        // Events add up over the rounds, so the position is noted and just the part after it is
        // compared at the end.
        const size_t recorded = events().size();
        auto cell = placed({tagged(30, 30)});
        cell->setFromTopic(c.topic);
        // The message is set before the state, so the failed title can pick it up in place of the
        // general "发送失败".
        cell->setErrorMsg("存储拒绝了文件");
        cell->setState(XQPublishCell::failed);
        EXPECT_EQ(cell->titleLabel()->text(), "存储拒绝了文件");
        ASSERT_TRUE(kit::testing::tap(cell->refreshButton()));
        settle();
        // The row goes back to sending by itself on the tap. The listener just records the call
        // and changes nothing.
        EXPECT_EQ(cell->state(), XQPublishCell::sending);
        EXPECT_EQ(cell->titleLabel()->text(), "正在发送..");
        EXPECT_TRUE(cell->refreshButton()->isHidden());
        // The retry has taken the row out of the failed state, so it has to fail again before its
        // delete button can be tapped.
        cell->setState(XQPublishCell::failed);
        ASSERT_TRUE(kit::testing::tap(cell->deleteButton()));
        settle();
        EXPECT_EQ(listener_->calls, (std::vector<std::string>{"refresh", "delete"}));
        auto all = events();
        EXPECT_EQ(std::vector<kiv_test::Event>(all.begin() + static_cast<std::ptrdiff_t>(recorded), all.end()),
                  (std::vector<kiv_test::Event>{{c.event, R"({"version_2":"statusBarRetransmit"})"},
                                                {c.event, R"({"version_2":"statusBarAbandon"})"}}));
        // The next round places its row at the same position, where this one would overlap it.
        cell->removeFromSuperview();
    }
}

// The share row gives way to the close button and comes back with it; in review mode the row shows
// the title alone and takes no touch.
TEST_F(UploadRowTest, TheShareRowOpensClosesAndStaysOutOfReviewMode)
{
    leaveReviewMode();
    auto cell = placed({tagged(30, 30)});
    // The row passes through the success state first, as in a real publish, and the check mark is
    // looked at before sharing replaces it.
    cell->setState(XQPublishCell::sent);
    EXPECT_FALSE(cell->successMarkView()->isHidden());
    cell->setState(XQPublishCell::share);
    EXPECT_EQ(cell->titleLabel()->text(), "一键投Kiv");
    ASSERT_FALSE(cell->shareButton()->isHidden());
    // Left to right: WeChat, Moments, Weibo, QQ, the last 5 from the row's right edge.
    std::vector<std::shared_ptr<kit::ImageView>> icons;
    // The button may have other subviews, so just the image views that really carry an image are
    // taken as icons.
    for (const auto& view : cell->shareButton()->subviews())
        if (auto icon = std::dynamic_pointer_cast<kit::ImageView>(view); icon && icon->image())
            icons.push_back(icon);
    // The order of subviews says nothing about where they are, so the icons are sorted by their
    // left edge before their order is compared.
    std::sort(icons.begin(), icons.end(), [](const auto& a, const auto& b) { return a->frame().x() < b->frame().x(); });
    std::vector<std::shared_ptr<kit::Image>> shown, expected;
    for (const auto& icon : icons)
        shown.push_back(icon->image());
    for (const char* name :
         {"share_weixin1_highlight", "share_memont_highlight", "share_weibo1_highlight", "share_qq1_highlight"})
        expected.push_back(kit::Image::named(name));
    // The vectors compare pointers, so this relies on asking for an image by name returning the
    // same object each time.
    EXPECT_EQ(shown, expected);
    // Stops here when there are no icons, because back() needs at least one.
    ASSERT_FALSE(icons.empty());
    EXPECT_DOUBLE_EQ(icons.back()->frame().maxX(), cell->shareButton()->frame().width() - 5);
    ASSERT_TRUE(kit::testing::tap(cell->shareButton()));
    settle();
    // One tap tells the listener once, and the row itself swaps the icons for the close button.
    EXPECT_EQ(listener_->calls, std::vector<std::string>{"share"});
    EXPECT_TRUE(cell->shareButton()->isHidden());
    EXPECT_FALSE(cell->hideShareButton()->isHidden());
    ASSERT_TRUE(kit::testing::tap(cell->hideShareButton()));
    settle();
    EXPECT_FALSE(cell->shareButton()->isHidden());
    EXPECT_TRUE(cell->hideShareButton()->isHidden());

    cell->removeFromSuperview();
    XQDefaultModel::sharedInstance().setIniModel(nullptr); // review mode
    auto review = placed({tagged(30, 30)});
    review->setState(XQPublishCell::share);
    EXPECT_EQ(review->titleLabel()->text(), "一键投Kiv");
    EXPECT_TRUE(review->shareButton()->isHidden());
    EXPECT_FALSE(review->isUserInteractionEnabled());
    // The hidden share button cannot be tapped, so the touch goes to the middle of the row,
    // converted for the window. The list of calls then has to hold just the one share from before.
    kit::testing::tapAt(window_, review->convertPoint(review->bounds().center(), nullptr));
    settle();
    EXPECT_EQ(listener_->calls, std::vector<std::string>{"share"});
}

// A row without pictures (a video or a text) shows the member's avatar, or "icon_header" while it
// loads or when no one is logged in; a row with pictures shows the first.
TEST_F(UploadRowTest, ThePictureIsTheFirstPictureOrTheMembersAvatar)
{
    const auto placeholder = kit::Image::named("icon_header");
    // Checked before a member is saved, which covers the case where no one is logged in.
    EXPECT_EQ(XQPublishCell::initWithTagImage({})->headerImageView()->image(), placeholder);
    ATUsersModel member;
    member.userId = 10001;
    member.userName = "测试鞋友";
    member.icon = "http://127.0.0.1:9/avatar/10001.jpg";
    KQUserManager::sharedInstance().saveUser(member, "row-token");
    // The stored member is read back, so the cache key below is built from the same icon address
    // the row will find.
    auto user = KQUserManager::sharedInstance().loginUser();
    ASSERT_TRUE(user);
    auto avatar = kit::Image::withColor(kit::Color::fromRGB255(20, 20, 230), {38, 38}, 2);
    // The avatar is put into the memory cache under the address for 38 by 38, the size of the
    // row's picture. Another size would give another key, and the row would try to load it.
    kit::net::ImageLoader::shared().imageCache().storeInMemory(avatar, KQUtil::matchUrl(user->icon, {38, 38}));
    auto video = XQPublishCell::initWithTagImage({});
    // Loading passes between the background queue and the main loop. Several rounds of draining
    // both let a result from one side be picked up by the other.
    for (int i = 0; i < 4; ++i) {
        kit::dispatch::drainBackground();
        runUntilIdle();
    }
    advance(1.0);
    ASSERT_TRUE(video->headerImageView()->image());
    // Comparing with the placeholder is enough to show that the avatar has replaced it, whether or
    // not the image was processed on the way.
    EXPECT_NE(video->headerImageView()->image(), placeholder);
    auto first = tagged(40, 30);
    auto pictures = XQPublishCell::initWithTagImage({first, tagged(30, 40)});
    // This is the picture object itself, and the first of the two, so neither the avatar nor the
    // second picture may take its place.
    EXPECT_EQ(pictures->headerImageView()->image(), first->image);
    EXPECT_EQ(pictures->headerImageView()->frame(), (kit::Rect{10, 16, 38, 38}));
}

} // namespace
