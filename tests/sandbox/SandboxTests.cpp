#include <gtest/gtest.h>
#include "kiv/SourceDir.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/net/HttpSession.h"
#include "sandbox/InProcess.h"
#include "sandbox/Settings.h"
#include "kit/media/MediaAsset.h"
#include "sandbox/SamplePictures.h"
#include "sandbox/SampleVideos.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "api/ATRequestSign.h"
#include "sandbox/Signature.h"
#include "sandbox/Store.h"

using kit::Json;
using namespace kit::net;

TEST(SandboxSignature, FollowsTheSigningRule)
{
    const std::string salt = "0123456789abcdef0123456789abcdef";
    Json params = {{"b", "2"},  {"a", {1, "x/y"}}, {"e", Json::array()},
                   {"c", true}, {"d", nullptr},    {"f", {{"k", "v"}}},
                   {"n", 5},    {"_t", 9},         {"Z", "A"}};
    EXPECT_EQ(ATRequestSign::signWithSalt(params, salt), "b4fb5b4b242a7f76e4f5516b4a7c29d4");
    EXPECT_EQ(ATRequestSign::signWithSalt({{"q", "球鞋"}}, salt), "e483c8ae80fda97658bd7c2229d985fe");

    // A list of numbers arrives as texts; the numeric reading is offered as well.
    auto candidates = sandbox::signatureCandidates({{"ids", {"3", "017", "x"}}, {"n", "5"}});
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[1]["ids"], Json({3, "017", "x"}));
    EXPECT_EQ(candidates[1]["n"], "5");
}

TEST(SandboxParams, FormPairsReadBackIntoListsAndDictionaries)
{
    Json params = Json::object();
    const std::pair<std::string, std::string> pairs[] = {
        {"ids[]", "1"},   {"ids[]", "2"}, {"user[name]", "小鹿"}, {"user[tags][]", "复古"},
        {"plain", "a b"}, {"odd[", "x"},  {"[x]", "y"},
    };
    for (const auto& [key, value] : pairs)
        sandbox::addFormPair(params, key, value);
    EXPECT_EQ(params["ids"], Json({"1", "2"}));
    EXPECT_EQ(params["user"]["name"], "小鹿");
    EXPECT_EQ(params["user"]["tags"], Json::array({"复古"}));
    EXPECT_EQ(params["plain"], "a b");
    EXPECT_EQ(params["odd["], "x");
    EXPECT_EQ(params["[x]"], "y");

    // Brackets nest as deep as 32; a deeper key is kept whole, so no request builds a value deeper
    // than the JSON reader accepts, however many brackets it sends.
    std::string deepest = "d";
    for (int i = 0; i < 32; ++i)
        deepest += "[k]";
    sandbox::addFormPair(params, deepest, "v");
    const Json* node = &params["d"];
    for (int i = 0; i < 32; ++i)
        node = &(*node)["k"];
    EXPECT_EQ(*node, "v");
    std::string tooDeep = "e";
    for (int i = 0; i < 100000; ++i)
        tooDeep += "[]";
    sandbox::addFormPair(params, tooDeep, "w");
    EXPECT_FALSE(params.contains("e"));
    EXPECT_EQ(params[tooDeep], "w");
    EXPECT_TRUE(kit::json::parse(kit::json::compact(params)).has_value());
}

TEST(SandboxStore, FillsTheBaseUrlAndKeepsSessions)
{
    sandbox::Store store(std::string(KIV_SOURCE_DIR) + "/sandbox/data");
    store.setBaseUrl("http://127.0.0.1:9");
    Json init = store.get("client_init");
    ASSERT_TRUE(init.is_object());
    EXPECT_EQ(init["privacyUrl"], "http://127.0.0.1:9/web/privacy.html");
    EXPECT_TRUE(store.get("no-such-document").is_null());
    std::string token = store.createSession(7);
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(store.userForToken(token), 7);
    store.endSession(token);
    EXPECT_EQ(store.userForToken(token), std::nullopt);
}

// Handlers read documents through views that are never copied: a change made while a view is held
// goes to a copy, so what the holder reads stays as it was, and the next view sees the change.
// "{{base}}" is filled in the documents read, put and changed alike.
TEST(SandboxStore, ViewsStayAsTheyWereAcrossChanges)
{
    sandbox::Store store(std::string(KIV_SOURCE_DIR) + "/sandbox/data");
    store.setBaseUrl("http://127.0.0.1:9");
    auto before = store.view("client_init");
    EXPECT_EQ((*before)["privacyUrl"], "http://127.0.0.1:9/web/privacy.html");
    EXPECT_EQ(store.view("client_init"), before); // no change: the same document, not a copy
    store.update("client_init", [](Json& document) {
        document["privacyUrl"] = "{{base}}/web/other.html";
        document["added"] = 1;
    });
    EXPECT_EQ((*before)["privacyUrl"], "http://127.0.0.1:9/web/privacy.html");
    EXPECT_FALSE(before->contains("added"));
    auto after = store.view("client_init");
    EXPECT_EQ((*after)["privacyUrl"], "http://127.0.0.1:9/web/other.html");
    EXPECT_EQ((*after)["added"], 1);
    EXPECT_EQ(store.get("client_init"), *after);

    store.put("made", Json{{"link", "{{base}}/x"}, {"list", Json::array({"{{base}}/y", 2})}});
    EXPECT_EQ((*store.view("made"))["link"], "http://127.0.0.1:9/x");
    EXPECT_EQ((*store.view("made"))["list"][0], "http://127.0.0.1:9/y");
    EXPECT_TRUE(store.view("no-such-document")->is_null());

    // A store without a base yet fills the placeholder with nothing, as before, and fills the
    // documents it holds once the base comes.
    sandbox::Store early(std::string(KIV_SOURCE_DIR) + "/sandbox/data");
    EXPECT_EQ(early.get("client_init")["privacyUrl"], "/web/privacy.html");
    early.setBaseUrl("http://127.0.0.1:8");
    EXPECT_EQ(early.get("client_init")["privacyUrl"], "http://127.0.0.1:8/web/privacy.html");
}

TEST(SandboxPictures, GeneratesDecodableSamplesOnce)
{
    std::string folder = "/tmp/kiv-samples-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder.data()));
    auto names = sandbox::samplePictureNames();
    ASSERT_FALSE(names.empty());
    ASSERT_TRUE(sandbox::generateSamplePicture(folder, names[0]));
    EXPECT_FALSE(sandbox::generateSamplePicture(folder, "../not-a-sample.jpg"));
    auto data = kit::files::read(kit::files::join(folder, names[0]));
    ASSERT_TRUE(data);
    auto image = kit::Image::decode(*data);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 640);
    kit::files::remove(folder);
}

// The storage's resize suffix: a picture comes back at the asked size, cut to the shape or fitted
// inside it and never enlarged; sizes beyond the bound and data that is no picture are refused.
TEST(SandboxPictures, ResizesToTheAskedSizeWithinItsBound)
{
    std::string folder = "/tmp/kiv-resize-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder.data()));
    ASSERT_TRUE(sandbox::generateSamplePicture(folder, "sample17.jpg")); // 1440 x 1080
    auto data = kit::files::read(kit::files::join(folder, "sample17.jpg"));
    ASSERT_TRUE(data);
    struct Case {
        int width, height;
        bool crop;
        int expectWidth, expectHeight;
    };
    for (Case c :
         {Case{200, 200, true, 200, 200}, Case{200, 200, false, 200, 150}, Case{4000, 3000, false, 1440, 1080}}) {
        SCOPED_TRACE(std::to_string(c.width) + (c.crop ? " cut" : " fit"));
        auto resized = sandbox::resizedJpeg(*data, c.width, c.height, c.crop);
        ASSERT_TRUE(resized);
        auto image = kit::Image::decode(*resized);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.expectWidth);
        EXPECT_EQ(image->pixelHeight(), c.expectHeight);
    }
    // Every sample, whatever its shape, cut to a cell's square.
    for (const auto& name : sandbox::samplePictureNames()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(sandbox::generateSamplePicture(folder, name));
        auto sample = kit::files::read(kit::files::join(folder, name));
        ASSERT_TRUE(sample);
        auto square = sandbox::resizedJpeg(*sample, 248, 248, true);
        ASSERT_TRUE(square);
        auto source = kit::Image::decode(*sample);
        auto image = kit::Image::decode(*square);
        ASSERT_TRUE(source && image);
        int side = std::min({248, source->pixelWidth(), source->pixelHeight()});
        EXPECT_EQ(image->pixelWidth(), side);
        EXPECT_EQ(image->pixelHeight(), side);
    }
    EXPECT_FALSE(sandbox::resizedJpeg(*data, 0, 100, true));
    EXPECT_FALSE(sandbox::resizedJpeg(*data, sandbox::kMaxResizeSide + 1, 100, true));
    EXPECT_FALSE(sandbox::resizedJpeg("not a picture", 100, 100, true));
    kit::files::remove(folder);
}

// The movies the sandbox serves are real: H.264 and AAC of the promised length, different between
// names, made once; a name that is not a plain movie name makes nothing.
TEST(SandboxVideos, MakesRealMoviesOncePerName)
{
    std::string folder = "/tmp/kiv-videos-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder.data()));
    struct Case {
        std::string name;
        double seconds;
        kit::Size size;
    };
    const Case cases[] = {{"vod9001.mp4", 4, {640, 360}}, {"clip01.mp4", 2, {360, 360}}, {"clip02.mp4", 2, {360, 360}}};
    std::vector<std::string> bytes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = sandbox::makeSampleVideo(folder, c.name);
        ASSERT_EQ(path, kit::files::join(folder, c.name));
        auto asset = kit::MediaAsset::assetWithURL(path);
        EXPECT_TRUE(asset->hasVideo());
        EXPECT_TRUE(asset->hasAudio());
        EXPECT_EQ(asset->videoCodec(), "h264");
        EXPECT_EQ(asset->audioCodec(), "aac");
        EXPECT_NEAR(asset->duration(), c.seconds, 0.1);
        EXPECT_EQ(asset->naturalSize().width, c.size.width);
        EXPECT_EQ(asset->naturalSize().height, c.size.height);
        EXPECT_TRUE(asset->copyImageAtTime(1.0));
        bytes.push_back(kit::files::read(path).value_or(""));
    }
    EXPECT_NE(bytes[1], bytes[2]) << "another name, another movie";
    ASSERT_TRUE(kit::files::writeAtomically(kit::files::join(folder, "clip01.mp4"), "kept"));
    EXPECT_EQ(kit::files::read(sandbox::makeSampleVideo(folder, "clip01.mp4")), std::optional<std::string>("kept"))
        << "made once";
    for (const std::string name : {"../clip.mp4", ".clip.mp4", "clip.mov", "clip 1.mp4", ""})
        EXPECT_EQ(sandbox::makeSampleVideo(folder, name), "") << name;
    kit::files::remove(folder);
}

// The trends' movies: square and tall H.264 + AAC of their lengths, each its own file; the first
// frame comes back as a JPEG of the size asked for, and an absurd size gives nothing.
TEST(SandboxVideos, TrendMoviesAndTheirFirstFrames)
{
    std::string folder = "/tmp/kiv-trend-videos-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder.data()));
    struct Case {
        std::string name;
        double seconds;
        kit::Size size;
    };
    const Case cases[] = {{"trend_square_a.mp4", 4, {640, 640}}, {"trend_tall_a.mp4", 5, {720, 1280}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = sandbox::makeSampleVideo(folder, c.name);
        ASSERT_FALSE(path.empty());
        auto asset = kit::MediaAsset::assetWithURL(path);
        EXPECT_EQ(asset->videoCodec(), "h264");
        EXPECT_EQ(asset->audioCodec(), "aac");
        EXPECT_NEAR(asset->duration(), c.seconds, 0.1);
        EXPECT_EQ(asset->naturalSize().width, c.size.width);
        EXPECT_EQ(asset->naturalSize().height, c.size.height);
        auto frame = kit::Image::decode(sandbox::sampleVideoFrame(path, 150, 90));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->pixelWidth(), 150);
        EXPECT_EQ(frame->pixelHeight(), 90);
        EXPECT_EQ(sandbox::sampleVideoFrame(path, 0, 90), "");
        EXPECT_EQ(sandbox::sampleVideoFrame(path, 100000, 90), "");
    }
    kit::files::remove(folder);
}

namespace {

// The mean difference of two pictures' colour channels, 0 ... 255; 255 when their sizes differ.
double sandboxCoverDifference(const kit::Image& a, const kit::Image& b)
{
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return 255;
    const size_t count = static_cast<size_t>(a.pixelWidth()) * static_cast<size_t>(a.pixelHeight());
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        for (int shift : {0, 8, 16})
            sum += std::abs(static_cast<int>((a.pixels()[i] >> shift) & 0xff) -
                            static_cast<int>((b.pixels()[i] >> shift) & 0xff));
    return count ? sum / (3.0 * static_cast<double>(count)) : 0;
}

} // namespace

// The covers that come with the sample data (sandbox/data/covers, kiv-sandbox --write-covers) are
// the first frames of the movies the sandbox makes under those names, so a feed's covers show how
// its movies start; a cover answer made from one is the answer made by decoding the movie.
TEST(SandboxVideos, PreparedCoversAreTheMoviesFirstFrames)
{
    std::string folder = "/tmp/kiv-video-covers-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder.data()));
    const std::string data = std::string(KIV_SOURCE_DIR) + "/sandbox/data";
    auto coverOf = [&](const std::string& name) {
        return kit::Image::decode(kit::files::read(sandbox::sampleVideoCoverPath(data, name)).value_or(""));
    };
    for (const auto& name : sandbox::sampleVideoNames())
        EXPECT_TRUE(coverOf(name)) << "no cover for " << name;
    // One movie of each kind: the drawing depends on the kind, the colours on the name.
    for (const std::string name : {"sample.mp4", "vod9002.mp4", "trend_square_b.mp4", "trend_tall_a.mp4"}) {
        SCOPED_TRACE(name);
        auto cover = coverOf(name);
        ASSERT_TRUE(cover);
        std::string movie = sandbox::makeSampleVideo(folder, name);
        auto first = sandbox::sampleVideoFirstFrame(movie);
        ASSERT_TRUE(first);
        // The same encoder makes the same frame; another version of it may round a little otherwise.
        EXPECT_LT(sandboxCoverDifference(*cover, *first), 1.0);
        auto fromCover = kit::Image::decode(sandbox::sampleVideoFrame(*cover, 150, 90));
        auto fromMovie = kit::Image::decode(sandbox::sampleVideoFrame(movie, 150, 90));
        ASSERT_TRUE(fromCover && fromMovie);
        EXPECT_LT(sandboxCoverDifference(*fromCover, *fromMovie), 1.0);
    }
    EXPECT_EQ(sandbox::sampleVideoCoverPath(data, "../trend.mp4"), "");
    kit::files::remove(folder);
}

namespace {

class SandboxServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sandbox_ = new sandbox::InProcess(); }
    static void TearDownTestSuite()
    {
        delete sandbox_;
        sandbox_ = nullptr;
    }
    // A long time-out: under a loaded machine a search over every sample record can take seconds.
    void SetUp() override { session_ = HttpSession::create(kit::net::SessionConfiguration{.timeoutInterval = 120}); }

    Json call(const std::string& method, const std::string& path, Json params, bool sign = true)
    {
        if (sign) {
            params["platform"] = "iphone";
            params["_timestamp"] = "1700000000000";
            params["token"] = sandbox_->appToken();
            params["mode"] = "0";
            params["sign"] = ATRequestSign::signWithSalt(params, sandbox_->signingSalt());
        }
        // Shared with the completion: an answer that comes after the wait gave up writes here, not
        // into a finished call's frame.
        struct Outcome {
            std::optional<Json> answer;
            bool done = false;
        };
        auto outcome = std::make_shared<Outcome>();
        auto completion = [outcome](const std::optional<Json>& json, const std::optional<kit::Error>&,
                                    const Response& response) {
            outcome->done = true;
            outcome->answer = json ? *json : Json{{"http", response.statusCode}};
        };
        if (method == "POST")
            session_->POST(sandbox_->baseUrl() + path, params, completion);
        else
            session_->GET(sandbox_->baseUrl() + path, params, completion);
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return outcome->done; }, 180));
        return outcome->answer.value_or(Json());
    }

    static sandbox::InProcess* sandbox_;
    std::shared_ptr<HttpSession> session_;
};

sandbox::InProcess* SandboxServerTest::sandbox_ = nullptr;

} // namespace

// A long follow feed for measuring: 500 generated trends page through with the sample member's feed,
// every row id once, the generated trends past the 40th with 1 to 6 pictures and no video; the
// number the options take is checked.
TEST(SandboxLongFeed, PagesThroughEveryGeneratedTrend)
{
    EXPECT_EQ(sandbox::parseGeneratedTrends("500"), 500);
    EXPECT_EQ(sandbox::parseGeneratedTrends("0"), 0);
    for (const char* bad : {"", "-1", "1501", "12a", "99999999999", " 5"})
        EXPECT_FALSE(sandbox::parseGeneratedTrends(bad).has_value()) << bad;

    sandbox::InProcess::Options options;
    options.generatedTrends = 500;
    sandbox::InProcess server(options);
    // Each page walks the whole long feed: on a loaded machine that may take a while.
    auto session = HttpSession::create(kit::net::SessionConfiguration{.timeoutInterval = 120});
    auto call = [&](const std::string& method, const std::string& path, Json params) {
        params["platform"] = "iphone";
        params["_timestamp"] = "1700000000000";
        params["token"] = server.appToken();
        params["mode"] = "0";
        params["sign"] = ATRequestSign::signWithSalt(params, server.signingSalt());
        auto answer = std::make_shared<std::optional<Json>>();
        auto done = std::make_shared<bool>(false);
        auto completion = [answer, done](const std::optional<Json>& json, const std::optional<kit::Error>&,
                                         const Response&) {
            *answer = json;
            *done = true;
        };
        if (method == "POST")
            session->POST(server.baseUrl() + path, params, completion);
        else
            session->GET(server.baseUrl() + path, params, completion);
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return *done; }, 180));
        return answer->value_or(Json());
    };
    Json login = call("POST", "/users/mobileLogin",
                      {{"mobile", "13800138000"}, {"password", "e10adc3949ba59abbe56e057f20f883e"}});
    ASSERT_EQ(login["status"], 200);
    const Json token = login["data"]["loginInfo"]["loginToken"];
    std::set<int64_t> rows, generated;
    std::string lastId;
    for (int pageNumber = 0; pageNumber < 100; ++pageNumber) {
        // Large pages: every page walks the whole feed, which is slow in the sanitized build.
        Json params{{"loginToken", token}, {"limit", 250}};
        if (!lastId.empty())
            params["lastId"] = lastId;
        Json page = call("GET", "/trend/list", params);
        ASSERT_EQ(page["status"], 200);
        const Json& list = page["data"]["list"];
        if (list.empty())
            break;
        for (const auto& row : list) {
            EXPECT_TRUE(rows.insert(row["coterieId"].get<int64_t>()).second) << row["coterieId"];
            if (row["type"] != 0)
                continue;
            const int64_t trendId = row["trends"]["trendId"].get<int64_t>();
            if (trendId >= 1441 && trendId <= 1900) {
                generated.insert(trendId);
                EXPECT_EQ(row["trends"]["type"], 0);
                EXPECT_GE(row["trends"]["images"].size(), 1u);
                EXPECT_LE(row["trends"]["images"].size(), 6u);
            }
        }
        // No id after the last page.
        lastId = page["data"]["lastId"].is_string() ? page["data"]["lastId"].get<std::string>() : std::string();
        if (lastId.empty())
            break;
    }
    EXPECT_GE(rows.size(), 500u);
    // 460 past the 40th, of which the 77 by member 10005, whom the sample member does not follow.
    EXPECT_EQ(generated.size(), 383u);
}

TEST_F(SandboxServerTest, AnswersInTheEnvelope)
{
    Json init = call("GET", "/client/init", Json::object());
    EXPECT_EQ(init["status"], 200);
    EXPECT_TRUE(init.contains("msg"));
    EXPECT_EQ(init["data"]["newsTitle"][1]["newsTitleName"], "球鞋");
    EXPECT_EQ(init["data"]["customerUserInfo"]["icon"], sandbox_->baseUrl() + "/storage/samples/sample05.jpg");

    Json grant = call("GET", "/client/qiNiuToken", Json::object());
    EXPECT_EQ(grant["status"], 200);
    EXPECT_EQ(grant["data"]["qiNiuToken"].get<std::string>().size(), 32u);
    EXPECT_EQ(grant["data"]["domain"], sandbox_->baseUrl() + "/storage");

    EXPECT_EQ(call("GET", "/no/such/path", Json::object())["status"], sandbox::kStatusUnknownPath);
    Json wrongToken = {{"platform", "iphone"}, {"_timestamp", "1"}, {"token", "other"}, {"mode", "0"}};
    wrongToken["sign"] = ATRequestSign::signWithSalt(wrongToken, sandbox_->signingSalt());
    EXPECT_EQ(call("GET", "/client/init", wrongToken, false)["status"], sandbox::kStatusWrongSignature);
}

TEST_F(SandboxServerTest, LoginGivesATokenAndLoginOnlyPathsRefuseOthersWith700)
{
    EXPECT_EQ(call("POST", "/users/mobileLogin", {{"mobile", "13800138000"}, {"password", "wrong"}})["status"], 1001);
    Json login = call("POST", "/users/mobileLogin",
                      {{"mobile", "13800138000"}, {"password", "e10adc3949ba59abbe56e057f20f883e"}});
    ASSERT_EQ(login["status"], 200);
    EXPECT_EQ(login["data"]["next"], 1);
    EXPECT_EQ(login["data"]["userInfo"]["userId"], 10001);
    std::string loginToken = login["data"]["loginInfo"]["loginToken"].get<std::string>();
    ASSERT_EQ(loginToken.size(), 32u);

    EXPECT_EQ(call("GET", "/users/logout", {{"loginToken", "unknown"}})["status"], sandbox::kStatusLoginExpired);
    EXPECT_EQ(call("GET", "/users/logout", Json::object())["status"], sandbox::kStatusLoginExpired);
    EXPECT_EQ(call("GET", "/users/logout", {{"loginToken", loginToken}})["status"], 200);
    EXPECT_EQ(call("GET", "/users/logout", {{"loginToken", loginToken}})["status"], sandbox::kStatusLoginExpired);
}

// Numbered pages take page numbers from 1 to the bound and at most 100 rows; anything else is a bad
// request, not a computation on an absurd number.
TEST_F(SandboxServerTest, NumberedPagesRefuseAbsurdPageNumbers)
{
    struct Case {
        Json page;
        int status;
    };
    const std::vector<Case> cases = {{1, 200},       {2, 200},     {0, 1400}, {-3, 1400}, {"9223372036854775807", 1400},
                                     {100001, 1400}, {100000, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.dump());
        Json answer = call("POST", "/search/brands", {{"keyword", ""}, {"page", c.page}});
        EXPECT_EQ(answer["status"], c.status);
        if (c.status == 200)
            EXPECT_TRUE(answer["data"]["list"].is_array());
    }
    Json big = call("POST", "/search/brands", {{"keyword", ""}, {"page", 1}, {"limit", 100000}});
    EXPECT_EQ(big["status"], 200);
    EXPECT_LE(big["data"]["list"].size(), 100u);
}

// Other members' records never carry their mobile number; the member's own profile does.
// Follows, fans and trends are counted; every other counter stays 0 on both profile answers, and a
// follow moves the follower's and the followed member's counts.
TEST_F(SandboxServerTest, ProfileCountersCountOnlyFollowsFansAndTrends)
{
    std::string token = sandbox_->server().store().createSession(10005);
    auto totals = [&](int64_t userId) {
        Json answer = userId == 10005 ? call("GET", "/users/my", {{"loginToken", token}})
                                      : call("GET", "/users/page", {{"userId", userId}, {"loginToken", token}});
        EXPECT_EQ(answer["status"], 200);
        return answer["data"];
    };
    Json mine = totals(10005);
    const Json& total = mine["total"];
    EXPECT_EQ(total["followNum"], 1) << "10005 follows 10002";
    EXPECT_EQ(total["fansNum"], 1) << "10002 follows 10005";
    EXPECT_EQ(total["trendsNum"], mine["trends"].size());
    for (auto it = total.begin(); it != total.end(); ++it) {
        if (it.key() == "followNum" || it.key() == "fansNum" || it.key() == "trendsNum" || it.key() == "amount")
            continue;
        EXPECT_EQ(it.value(), 0) << it.key();
        EXPECT_EQ(totals(10002)["total"][it.key()], 0) << it.key();
    }
    const Json fansBefore = totals(10007)["total"]["fansNum"];
    ASSERT_EQ(call("POST", "/users/addFollows", {{"userIds", Json::array({"10007"})}, {"loginToken", token}})["status"], 200);
    EXPECT_EQ(totals(10005)["total"]["followNum"], 2);
    EXPECT_EQ(totals(10007)["total"]["fansNum"], fansBefore.get<int64_t>() + 1);
}

TEST_F(SandboxServerTest, MemberRecordsShowTheMobileOnlyToTheMemberItself)
{
    std::string token = sandbox_->server().store().createSession(10001);
    Json mine = call("GET", "/users/my", {{"loginToken", token}});
    ASSERT_EQ(mine["status"], 200);
    EXPECT_FALSE(mine["data"]["userInfo"].value("mobile", "").empty());
    Json other = call("GET", "/users/page", {{"userId", 10002}, {"loginToken", token}});
    ASSERT_EQ(other["status"], 200);
    EXPECT_FALSE(other["data"]["userInfo"].contains("mobile"));
    Json found = call("POST", "/search/index", {{"keyword", ""}});
    ASSERT_EQ(found["status"], 200);
    ASSERT_FALSE(found["data"]["list"].empty());
    for (const auto& row : found["data"]["list"])
        EXPECT_FALSE(row["userInfo"].contains("mobile")) << row.dump();

    // The login answer gives the member its own number.
    Json login = call("POST", "/users/mobileLogin",
                      {{"mobile", "13800138000"}, {"password", "e10adc3949ba59abbe56e057f20f883e"}});
    ASSERT_EQ(login["status"], 200);
    EXPECT_EQ(login["data"]["userInfo"].value("mobile", ""), "13800138000");

    // The sample data's copies of member records (authors, mentions, likers, repliers) reach the
    // viewer without the numbers, its own copies included.
    std::function<void(const Json&, const std::string&)> noMobile = [&](const Json& value, const std::string& where) {
        if (value.is_array()) {
            for (const auto& element : value)
                noMobile(element, where);
            return;
        }
        if (!value.is_object())
            return;
        if (value.contains("userId"))
            EXPECT_FALSE(value.contains("mobile")) << where << ": " << value.dump();
        for (auto it = value.begin(); it != value.end(); ++it)
            noMobile(it.value(), where + "/" + it.key());
    };
    struct Case {
        const char* method;
        const char* path;
        Json params;
    };
    const std::vector<Case> cases = {
        {"GET", "/trend/detail", {{"trendId", 2001}}},  {"GET", "/trend/hotList", Json::object()},
        {"GET", "/forum/list", Json::object()},         {"GET", "/identify/center", Json::object()},
        {"GET", "/notice/atUsers", Json::object()},     {"GET", "/room/detail", {{"roomId", 9001}}},
        {"GET", "/room/rewardTop", {{"roomId", 9001}}}, {"GET", "/sell/list", Json::object()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Json params = c.params;
        params["loginToken"] = token;
        Json answer = call(c.method, c.path, params);
        ASSERT_EQ(answer["status"], 200) << answer.dump();
        noMobile(answer["data"], c.path);
    }
    for (const char* document : {"trend", "forum", "goods", "news", "identify", "notice", "room", "sell"})
        noMobile(sandbox_->server().store().get(document), document);
}

// One handler per path and method: a second registration stops the program; a test that stands in
// for a route replaces it explicitly.
TEST(SandboxRouter, ASecondHandlerForAPathFailsLoudly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sandbox::Router router;
    router.get("/a", sandbox::Access::open, [](sandbox::Context&) { return sandbox::Reply::ok(); });
    router.post("/a", sandbox::Access::open, [](sandbox::Context&) { return sandbox::Reply::ok(); });
    EXPECT_DEATH(router.get("/a", sandbox::Access::open, [](sandbox::Context&) { return sandbox::Reply::ok(); }),
                 "a second GET handler for /a");
    EXPECT_DEATH(router.any("/a", sandbox::Access::open, [](sandbox::Context&) { return sandbox::Reply::ok(); }),
                 "a second \\* handler for /a");
    router.replace("GET", "/a", sandbox::Access::signed_, [](sandbox::Context&) { return sandbox::Reply::ok(); });
    ASSERT_TRUE(router.find("GET", "/a"));
    EXPECT_EQ(router.find("GET", "/a")->access, sandbox::Access::signed_);
    EXPECT_EQ(router.find("POST", "/a")->access, sandbox::Access::open);
    // The whole sandbox registers without a second handler anywhere.
    sandbox::InProcess whole;
    EXPECT_FALSE(whole.server().router().paths().empty());
}

TEST_F(SandboxServerTest, StorageRefusesKeysThatAreNotPlainNames)
{
    for (const std::string path : {"/storage/..%2Fsettings.json", "/storage/samples/..%2F..%2Fx", "/storage/.hidden"}) {
        Json answer = call("GET", path, Json::object(), false);
        EXPECT_EQ(answer["http"], 400) << path;
    }
    EXPECT_EQ(call("GET", "/storage/missing.png", Json::object(), false)["http"], 404);
}

// A movie's first frame at the size asked for: a sample movie's from its cover, without making the
// movie; another movie name's by making and decoding the movie.
TEST_F(SandboxServerTest, MovieFramesComeFromCoversOrTheMovie)
{
    const std::string samples = kit::files::join(sandbox_->storageFolder(), "samples");
    for (const std::string name : {"trend_square_b.mp4", "clip07.mp4"}) {
        SCOPED_TRACE(name);
        Request request;
        request.url = sandbox_->baseUrl() + "/storage/samples/" + name +
                      "?vframe/jpg/offset/0%7CimageView/1/w/150/h/90";
        bool done = false;
        Response answer;
        session_->dataTask(request, [&](const Response& response, const std::optional<kit::Error>&) {
            done = true;
            answer = response;
        });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, 180));
        EXPECT_EQ(answer.statusCode, 200);
        auto frame = kit::Image::decode(answer.body);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->pixelWidth(), 150);
        EXPECT_EQ(frame->pixelHeight(), 90);
        EXPECT_EQ(kit::files::exists(kit::files::join(samples, name)), name == "clip07.mp4");
    }
}

TEST_F(SandboxServerTest, MonitorCollectorRecordsDecodedPackets)
{
    Json packet = {{"body",
                    {{"header", {{"sdk_version", "1.1.4"}}},
                     {"event", {{{"name", "页面"}}}},
                     {"terminate", Json::array()},
                     {"error", Json::array()}}}};
    std::string body = kit::base64Encode(kit::gzipCompress(kit::json::compact(packet)));
    for (const std::string& sent : {body, std::string("%%% not base64")}) {
        Request request;
        request.method = "POST";
        request.url = sandbox_->baseUrl() + "/_kelp.app?et=app_log&ts=1700000000000";
        request.headers = {{"Content-Type", "application/text"}};
        request.body = sent;
        bool done = false;
        long status = 0;
        session_->dataTask(request, [&](const Response& response, const std::optional<kit::Error>&) {
            done = true;
            status = response.statusCode;
        });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, 180));
        EXPECT_EQ(status, sent == body ? 200 : 400);
    }
    auto packets = sandbox_->server().monitorPackets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], packet);
    auto record = sandbox_->server().lastRequest("/_kelp.app");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->params["et"], "app_log");
    EXPECT_EQ(record->params["ts"], "1700000000000");
}

// Every kind of reply thread keeps the same rules: a new reply has content, goes under an existing
// item and answers nothing or an existing reply, a light or a delete of an unknown reply is not
// found, a member deletes their own reply and not a stranger's, and the item's author may delete
// replies under it only where the kind allows it.
TEST_F(SandboxServerTest, ReplyThreadsKeepOneSetOfRules)
{
    Json login = call("POST", "/users/mobileLogin",
                      {{"mobile", "13800138000"}, {"password", "e10adc3949ba59abbe56e057f20f883e"}});
    ASSERT_EQ(login["status"], 200);
    const Json loginToken = login["data"]["loginInfo"]["loginToken"];

    struct Reference {
        int64_t itemId;
        int64_t replyId;
    };
    struct Thread {
        const char* name;
        const char* itemKey;
        const char* replyParam;  // names a reply in light and delete
        const char* answerParam; // names the answered reply in add; null where a reply answers none
        const char* idKey;       // the new reply's id in the add answer
        int64_t itemId;
        const char* addPath;
        const char* lightPath;
        const char* lightDone;
        const char* deleteMethod;
        const char* deletePath;
        Reference strangers;                   // on a stranger's item: never ours to delete
        std::optional<Reference> underOurItem; // a stranger's reply under an item of ours
        int underOurItemStatus;
    };
    const Thread threads[] = {
        {"trend",
         "trendId",
         "trendReplyId",
         "trendReplyId",
         "trendReplyId",
         2004,
         "/trend/addReply",
         "/trend/light",
         "点亮成功",
         "GET",
         "/trend/delReply",
         {2002, 200201},
         Reference{2001, 200101},
         200},
        {"posts",
         "postsId",
         "postsReplyId",
         "replyId",
         "postsReplyId",
         4101,
         "/posts/addReply",
         "/posts/light",
         "点亮成功",
         "POST",
         "/posts/delReply",
         {4101, 410101},
         Reference{4107, 410701},
         200},
        {"news",
         "newsId",
         "newsReplyId",
         "newsReplyId",
         "newsReplyId",
         8001,
         "/news/addReply",
         "/news/addReplyLight",
         "点赞成功",
         "POST",
         "/news/delReply",
         {8001, 80011},
         std::nullopt,
         0},
        {"sell",
         "sellId",
         "sellReplyId",
         "sellReplyId",
         "sellReplyId",
         9501,
         "/sell/addReply",
         "/sell/light",
         "点亮成功",
         "POST",
         "/sell/delReply",
         {9501, 95011},
         std::nullopt,
         0},
        {"goods",
         "scoreId",
         "scoreReplyId",
         "scoreReplyId",
         "miniReplyId",
         3101,
         "/goods/addReply",
         "/goods/replyLight",
         "点亮成功",
         "POST",
         "/goods/delReply",
         {3101, 31011},
         Reference{3100, 31001},
         200},
        {"identify",
         "identifyId",
         "identifyReplyId",
         nullptr,
         "identifyReplyId",
         8102,
         "/identify/reply",
         "/identify/light",
         "点亮成功",
         "POST",
         "/identify/delReply",
         {8101, 81011},
         Reference{8108, 81081},
         1403},
    };
    for (const Thread& t : threads) {
        SCOPED_TRACE(t.name);
        auto params = [&](int64_t itemId, const char* key, int64_t id) {
            return Json{{t.itemKey, itemId}, {key, id}, {"loginToken", loginToken}};
        };
        if (t.answerParam) {
            Json unanswerable = params(t.itemId, t.answerParam, 1);
            unanswerable["content"] = "回复一个不存在的回复";
            EXPECT_EQ(call("POST", t.addPath, unanswerable)["status"], 1404);
        }
        EXPECT_EQ(
            call("POST", t.addPath, {{t.itemKey, t.itemId}, {"content", ""}, {"loginToken", loginToken}})["status"],
            1400);
        EXPECT_EQ(call("POST", t.addPath,
                       {{t.itemKey, 987654321}, {"content", "同款"}, {"loginToken", loginToken}})["status"],
                  1404);
        Json added = call("POST", t.addPath, {{t.itemKey, t.itemId}, {"content", "同款"}, {"loginToken", loginToken}});
        ASSERT_EQ(added["status"], 200) << added.dump();
        EXPECT_EQ(added["msg"], "回复成功");
        int64_t replyId = added["data"][t.idKey].get<int64_t>();

        Json lit = call("POST", t.lightPath, params(t.itemId, t.replyParam, replyId));
        EXPECT_EQ(lit["status"], 200);
        EXPECT_EQ(lit["msg"], t.lightDone);
        EXPECT_EQ(call("POST", t.lightPath, params(t.itemId, t.replyParam, 1))["status"], 1404);

        EXPECT_EQ(
            call(t.deleteMethod, t.deletePath, params(t.strangers.itemId, t.replyParam, t.strangers.replyId))["status"],
            1403);
        Json removed = call(t.deleteMethod, t.deletePath, params(t.itemId, t.replyParam, replyId));
        EXPECT_EQ(removed["status"], 200);
        EXPECT_EQ(removed["msg"], "删除成功");
        EXPECT_EQ(call(t.deleteMethod, t.deletePath, params(t.itemId, t.replyParam, replyId))["status"], 1404);
        if (t.underOurItem) {
            Json answer = call(t.deleteMethod, t.deletePath,
                               params(t.underOurItem->itemId, t.replyParam, t.underOurItem->replyId));
            EXPECT_EQ(answer["status"], t.underOurItemStatus);
        }
    }
    // A goods score's reply needs its text: pictures alone, enough under news and releases, are not.
    const Json pictures = R"([{"url": "http://127.0.0.1/storage/p1.png", "tagList": []}])";
    EXPECT_EQ(call("POST", "/goods/addReply",
                   {{"scoreId", 3101}, {"images", pictures}, {"loginToken", loginToken}})["status"],
              1400);
    Json picturesOnly = call("POST", "/sell/addReply",
                             {{"sellId", 9501}, {"images", pictures}, {"loginToken", loginToken}});
    ASSERT_EQ(picturesOnly["status"], 200) << picturesOnly.dump();
    EXPECT_EQ(picturesOnly["data"]["images"], Json::array({"http://127.0.0.1/storage/p1.png"}));
}

// Each thread marks a reply deletable ("isDel") by the same rule its delete endpoint applies: the
// writer, and where the thread allows it the item's author; a guest never.
TEST_F(SandboxServerTest, RepliesAreMarkedDeletableByTheirThreadsOwnRule)
{
    Json login = call("POST", "/users/mobileLogin",
                      {{"mobile", "13800138000"}, {"password", "e10adc3949ba59abbe56e057f20f883e"}});
    ASSERT_EQ(login["status"], 200);
    const Json loginToken = login["data"]["loginInfo"]["loginToken"]; // member 10001
    struct Case {
        const char* path;
        const char* itemKey;
        int64_t itemId;
        bool member;
        const char* replyKey;
        std::map<int64_t, int> isDel; // by reply id
    };
    for (const Case& c : {
             Case{"/trend/detail", "trendId", 2009, true, "trendReplyId", {{200901, 1}}}, // our trend
             Case{"/trend/detail", "trendId", 2015, true, "trendReplyId", {{201501, 0}, {201502, 1}}},
             Case{"/trend/detail", "trendId", 2015, false, "trendReplyId", {{201501, 0}, {201502, 0}}},
             Case{"/posts/detail", "postsId", 4107, true, "postsReplyId", {{410702, 1}}}, // our post
             Case{"/posts/detail", "postsId", 4104, true, "postsReplyId", {{410401, 0}, {410402, 1}}},
         }) {
        Json params = {{c.itemKey, c.itemId}};
        if (c.member)
            params["loginToken"] = loginToken;
        Json answer = call("GET", c.path, params);
        ASSERT_EQ(answer["status"], 200) << c.path << " " << c.itemId;
        std::map<int64_t, int> seen;
        for (const auto& reply : answer["data"]["replyList"]) {
            int64_t id = reply[c.replyKey].get<int64_t>();
            if (c.isDel.count(id))
                seen[id] = reply["isDel"].get<int>();
        }
        EXPECT_EQ(seen, c.isDel) << c.path << " " << c.itemId << " member " << c.member;
    }
}

// Topics under review or refused reach their author alone, with the reason as stored; everyone else
// finds passed topics only, never a reason, by search and by the duplicate answer of a title check
// (which still refuses the title).
TEST_F(SandboxServerTest, TopicsUnderReviewAndTheirReasonsReachTheAuthorAlone)
{
    const std::string author = sandbox_->server().store().createSession(10001);
    const std::string other = sandbox_->server().store().createSession(10002);
    // The sample topics of member 10001: under review, refused with a reason, passed.
    struct Topic {
        const char* title;
        int audit;
        const char* reason;
    };
    const std::vector<Topic> topics = {
        {"我的新话题审核中", 0, ""}, {"没有通过的话题", 2, "话题名称与已有话题重复"}, {"我的球鞋日记", 1, ""}};
    struct Viewer {
        const char* name;
        std::string token; // empty: nobody logged in
        bool isAuthor;
    };
    const std::vector<Viewer> viewers = {
        {"author", author, true}, {"other member", other, false}, {"nobody", "", false}};

    for (const auto& viewer : viewers) {
        for (const auto& topic : topics) {
            SCOPED_TRACE(std::string(viewer.name) + " / " + topic.title);
            const bool sees = viewer.isAuthor || topic.audit == 1;
            Json params = {{"keyword", topic.title}};
            if (!viewer.token.empty())
                params["loginToken"] = viewer.token;
            Json found = call("POST", "/forum/search", params);
            ASSERT_EQ(found["status"], 200) << found.dump();
            const Json* row = nullptr;
            for (const auto& each : found["data"]["list"]) {
                EXPECT_TRUE(viewer.isAuthor || each.value("audit", -1) == 1) << each.dump();
                EXPECT_TRUE(viewer.isAuthor || each.value("reason", "").empty()) << each.dump();
                if (each.value("title", "") == topic.title)
                    row = &each;
            }
            ASSERT_EQ(row != nullptr, sees);
            if (row) {
                EXPECT_EQ(row->value("audit", -1), topic.audit);
                EXPECT_EQ(row->value("reason", "?"), viewer.isAuthor ? topic.reason : "");
            }
            if (viewer.token.empty())
                continue; // checking a title needs a login

            Json check = call("POST", "/forum/checkTitle", {{"title", topic.title}, {"loginToken", viewer.token}});
            EXPECT_EQ(check["status"], 1106) << check.dump(); // the title is taken whoever holds it
            ASSERT_EQ(check["data"].is_object(), sees) << check.dump();
            if (sees) {
                EXPECT_EQ(check["data"].value("title", ""), topic.title);
                EXPECT_EQ(check["data"].value("reason", "?"), viewer.isAuthor ? topic.reason : "");
            }
        }
    }

    // A refused topic opened by its number shows its reason to the author alone.
    Json refused = call("POST", "/forum/search", {{"keyword", "没有通过的话题"}, {"loginToken", author}});
    ASSERT_EQ(refused["data"]["list"].size(), 1u);
    const int64_t forumId = refused["data"]["list"][0].value("forumId", int64_t{0});
    for (const auto& viewer : viewers) {
        SCOPED_TRACE(viewer.name);
        Json params = {{"forumId", forumId}};
        if (!viewer.token.empty())
            params["loginToken"] = viewer.token;
        Json page = call("GET", "/posts/list", params);
        ASSERT_EQ(page["status"], 200) << page.dump();
        EXPECT_EQ(page["data"]["forum"].value("reason", "?"), viewer.isAuthor ? "话题名称与已有话题重复" : "");
    }
}
