/*
 * Tests picture loading through its three sources, network, disk and memory, and the uploader that
 * puts pictures on the server. One in-process sandbox serves the suite, while each test gets a
 * cache folder of its own, a cache over it and a loader over that cache. Completions arrive on the
 * main loop, or inside the call when the answer is already at hand, so tests record into a local
 * and turn the loop until it has been called. Several tests compare image pointers, because the
 * same object means that the picture was not decoded again. Work still running at the end of a
 * test is drained before the loader and the cache go away.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "kit/base/Clock.h"
#include "kit/base/Crypto.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/JsonFastReader.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/ImageReduction.h"
#include "kit/net/DisplayImageLoading.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UploadManager.h"
#include "sandbox/InProcess.h"
#include "api/ATRequestSign.h"
#include "sandbox/Signature.h"

using namespace kit::net;

namespace {

// Counts the calls instead of keeping a flag, so a completion that runs twice is noticed. The type
// starts as none, which is also the value for a downloaded picture, so it means something only
// once calls is above zero.
struct Loaded {
    int calls = 0;
    std::shared_ptr<kit::Image> image;
    std::optional<kit::Error> error;
    ImageCacheType type = ImageCacheType::none;
};

// The record is held by reference and has to outlive the load. Using one record for two loads is
// allowed: calls goes on counting and the other fields show the latest answer.
ImageLoader::Completion into(Loaded& loaded)
{
    return [&loaded](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>& error, ImageCacheType type,
                     bool, const std::string&) {
        ++loaded.calls;
        loaded.image = image;
        loaded.error = error;
        loaded.type = type;
    };
}

// Returns as soon as the condition holds; the 180 seconds are just a ceiling for slow machines.
bool waitUntil(const std::function<bool()>& done)
{
    return kit::RunLoop::main().runUntil(done, 180);
}

class ImageLoaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sandbox_ = new sandbox::InProcess(); }
    static void TearDownTestSuite()
    {
        delete sandbox_;
        sandbox_ = nullptr;
    }
    // The request log is cleared here but the server's faults are not, so a test that sets one
    // clears it again itself.
    void SetUp() override
    {
        sandbox_->server().clearRequests();
        // The sandbox's storage folder is shared by the suite. A new number for every test gives
        // each its own cache folder, so a picture stored by one test cannot answer from disk in
        // another.
        folder_ = kit::files::join(sandbox_->storageFolder(), "imagecache-" + std::to_string(++counter_));
        cache_ = std::make_shared<ImageCache>(folder_);
        loader_ = std::make_unique<ImageLoader>(cache_);
    }
    void TearDown() override
    {
        // Background work comes first because it may hand results to the main loop; the loop then
        // runs them. The other way round, results could stay queued after the cache and the loader
        // are gone.
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
    }

    std::string sampleUrl(int n) const
    {
        char name[64];
        // The number is padded to two digits, so 1 gives sample01.jpg and 16 gives sample16.jpg.
        std::snprintf(name, sizeof name, "/storage/samples/sample%02d.jpg", n);
        return sandbox_->baseUrl() + name;
    }

    static sandbox::InProcess* sandbox_;
    static int counter_;
    std::string folder_;
    std::shared_ptr<ImageCache> cache_;
    std::unique_ptr<ImageLoader> loader_;
};

sandbox::InProcess* ImageLoaderTest::sandbox_ = nullptr;
int ImageLoaderTest::counter_ = 0;

} // namespace

TEST_F(ImageLoaderTest, ReportsNetworkThenDiskThenMemory)
{
    const std::string url = sampleUrl(1);
    // The three rounds load the same address. The first downloads it, the second finds it on disk,
    // and the third finds in memory what the second has put there.
    const ImageCacheType expected[] = {ImageCacheType::none, ImageCacheType::disk, ImageCacheType::memory};
    for (ImageCacheType type : expected) {
        Loaded loaded;
        loader_->loadImage(url, ImageLoader::none, {}, into(loaded));
        ASSERT_TRUE(waitUntil([&] { return loaded.calls > 0; }));
        ASSERT_FALSE(loaded.error) << loaded.error->description;
        ASSERT_TRUE(loaded.image);
        EXPECT_EQ(loaded.image->pixelWidth(), 640);
        EXPECT_EQ(loaded.type, type);
        // The first load also leaves the picture in memory. Without this the second round would be
        // answered from there and the disk would never be read.
        if (type == ImageCacheType::none)
            cache_->clearMemory();
    }
    // The loader's own count and the server's log have to agree that three loads made one request.
    EXPECT_EQ(loader_->downloadCount(), 1u);
    EXPECT_EQ(sandbox_->requestLog("/storage/samples/sample01.jpg").size(), 1u);
    // The disk file is named by the digest of the URL, nothing taken from the URL itself.
    auto names = kit::files::enumerate(folder_);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], kit::md5Hex(url));
    EXPECT_EQ(cache_->cachePathForKey(url), kit::files::join(folder_, kit::md5Hex(url)));
}

TEST_F(ImageLoaderTest, ConcurrentRequestsForOneUrlMakeOneDownload)
{
    // The delay keeps the first download open while the second request comes in, so the two really
    // overlap.
    sandbox_->server().setFault("/storage/samples/sample02.jpg", sandbox::Fault{.delay = 0.05});
    Loaded first, second;
    loader_->loadImage(sampleUrl(2), ImageLoader::none, {}, into(first));
    loader_->loadImage(sampleUrl(2), ImageLoader::none, {}, into(second));
    ASSERT_TRUE(waitUntil([&] { return first.calls > 0 && second.calls > 0; }));
    sandbox_->server().clearFaults();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    // Both callers get the same object, so the picture was decoded once and shared.
    EXPECT_EQ(first.image, second.image);
    EXPECT_EQ(loader_->downloadCount(), 1u);
    EXPECT_EQ(sandbox_->requestLog("/storage/samples/sample02.jpg").size(), 1u);
}

// Decoding runs at most kPictureWorkAtOnce pictures at a time: a screenful asked for together still
// gets every completion once, each with its own picture.
TEST_F(ImageLoaderTest, ManyPicturesAtOnceEachCompleteOnceWithTheirOwnPicture)
{
    // More than three times the limit, with one left over: a limit of 4 would give 13 pictures.
    // Most of them therefore have to wait for a place.
    constexpr int kPictures = 3 * int(kPictureWorkAtOnce) + 1;
    // Sized once and never grown, because the completions keep references to its elements.
    std::vector<Loaded> loaded(kPictures);
    auto urlOf = [&](int i) {
        // Each address asks the server for its own size, 40 x 30 for the first and 45 x 35 for the
        // sixth. The size of a picture then tells which request it belongs to.
        return sampleUrl(1) + "?imageView/1/w/" + std::to_string(40 + i) + "/h/" + std::to_string(30 + i);
    };
    for (int i = 0; i < kPictures; ++i)
        loader_->loadImage(urlOf(i), ImageLoader::none, {}, into(loaded[size_t(i)]));
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(loaded.begin(), loaded.end(), [](const Loaded& l) { return l.calls > 0; });
    }));
    // The wait above ends at the first call of each completion. Draining both queues gives a
    // wrongly repeated call the chance to show, and lets work still in the background finish
    // before the disk is checked.
    kit::dispatch::drainBackground();
    kit::RunLoop::main().runUntilIdle();
    for (int i = 0; i < kPictures; ++i) {
        SCOPED_TRACE(i);
        const Loaded& one = loaded[size_t(i)];
        EXPECT_EQ(one.calls, 1);
        ASSERT_FALSE(one.error) << one.error->description;
        ASSERT_TRUE(one.image);
        EXPECT_EQ(one.image->pixelWidth(), 40 + i);
        EXPECT_EQ(one.image->pixelHeight(), 30 + i);
        EXPECT_TRUE(cache_->diskImageExists(urlOf(i)));
    }
    EXPECT_EQ(loader_->downloadCount(), uint64_t(kPictures));
}

TEST_F(ImageLoaderTest, FailuresReachTheCompletionAndAreRemembered)
{
    struct Case {
        std::string url;
        bool remembered;
    };
    // The second column says whether the loader should refuse the address next time. A missing
    // file and an answer that is not a picture are remembered; an empty address and a refused
    // connection fail just as well but are not.
    const Case cases[] = {
        {sandbox_->baseUrl() + "/storage/samples/missing.jpg", true},
        {sandbox_->baseUrl() + "/client/init", true}, // an answer that is not a picture
        {"", false},
        // Nothing listens there: a passing failure of the network, tried again next time.
        {"http://127.0.0.1:1/cover.jpg", false},
    };
    for (const auto& c : cases) {
        Loaded loaded;
        loader_->loadImage(c.url, ImageLoader::none, {}, into(loaded));
        ASSERT_TRUE(waitUntil([&] { return loaded.calls > 0; })) << c.url;
        EXPECT_TRUE(loaded.error) << c.url;
        EXPECT_FALSE(loaded.image);
        EXPECT_EQ(loader_->isFailedURL(c.url), c.remembered) << c.url;
    }
    // Taken before both repeated loads, so the single extra request at the end covers them
    // together: none for the refused load and one for the retry.
    size_t before = sandbox_->requestLog().size();
    Loaded again;
    loader_->loadImage(cases[0].url, ImageLoader::none, {}, into(again));
    // The loop has not been turned since the call, so the completion must have run inside it.
    EXPECT_EQ(again.calls, 1); // refused at once without a request
    // This option overrides the memory of failures. The record is reused, which is why the wait is
    // for the second call.
    loader_->loadImage(cases[0].url, ImageLoader::retryFailed, {}, into(again));
    ASSERT_TRUE(waitUntil([&] { return again.calls == 2; }));
    EXPECT_EQ(sandbox_->requestLog().size(), before + 1);
}

TEST_F(ImageLoaderTest, PrefetchCompletesOnceWithCounts)
{
    // The third address does not exist, so the run mixes two successes with one failure.
    std::vector<std::string> urls = {sampleUrl(3), sampleUrl(4), sandbox_->baseUrl() + "/storage/samples/none.jpg"};
    std::vector<std::pair<size_t, size_t>> progress;
    int completions = 0;
    size_t finished = 0, skipped = 0;
    loader_->prefetchURLs(
        urls, [&](size_t done, size_t total) { progress.emplace_back(done, total); },
        [&](size_t f, size_t s) {
            ++completions;
            finished = f;
            skipped = s;
        });
    ASSERT_TRUE(waitUntil([&] { return completions > 0; }));
    EXPECT_EQ(completions, 1);
    // The first count is of addresses dealt with, not of successes: it includes the failed one,
    // which the second count gives by itself. The pictures actually fetched are the difference, 3
    // - 1 = 2.
    EXPECT_EQ(finished, 3u);
    EXPECT_EQ(skipped, 1u);
    // One report for each address, the failed one included, so the last report reaches the total.
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress.back(), std::make_pair(size_t{3}, size_t{3}));
    EXPECT_TRUE(cache_->diskImageExists(sampleUrl(3)));
}

TEST_F(ImageLoaderTest, MemoryTierKeepsWithinItsCostLimit)
{
    auto small = kit::Image::blank(100, 100);
    // A picture costs one unit per pixel, so each 100 x 100 picture costs 10000 and the limit
    // holds two of them, not three.
    cache_->setTotalCostLimit(25'000);
    cache_->storeInMemory(small, "a");
    cache_->storeInMemory(kit::Image::blank(100, 100), "b");
    EXPECT_EQ(cache_->imageFromMemory("a"), small); // "a" becomes the most recent
    // The third picture would bring the cost to 30000, so the least recently used one has to go.
    // That is "b", because "a" was read just before, and the cost is back at 20000.
    cache_->storeInMemory(kit::Image::blank(100, 100), "c");
    EXPECT_EQ(cache_->totalCost(), 20'000u);
    EXPECT_TRUE(cache_->imageFromMemory("a"));
    EXPECT_FALSE(cache_->imageFromMemory("b"));
    // At 40000 this picture is over the limit by itself, so it is not kept at all.
    cache_->storeInMemory(kit::Image::blank(200, 200), "huge");
    EXPECT_FALSE(cache_->imageFromMemory("huge"));
    EXPECT_LE(cache_->totalCost(), 25'000u);
}

// A tier a full-size picture alone nearly fills holds the copies shown on screen. A load for display,
// downloaded and then read from disk, keeps them all: the 1080 x 1440 picture goes to disk and is
// never put in the tier (storing it there would push out the oldest copies), only its copy for the
// box is added.
TEST_F(ImageLoaderTest, ALoadForDisplayLeavesTheCopiesOnScreenInTheTier)
{
    const std::string url = sampleUrl(16);
    const kit::DisplayBox box{160, 160, kit::DisplayBox::Fit::aspectFill};
    const std::string key = keyForDisplay(url, box);
    // The full picture costs 1080 x 1440 = 1555200 and the eight copies cost 8 x 25600 = 204800.
    // Together they make 1760000, over this limit, so storing the full picture even for a moment
    // would push copies out.
    cache_->setTotalCostLimit(1'600'000);
    for (const ImageCacheType road : {ImageCacheType::none, ImageCacheType::disk}) {
        SCOPED_TRACE(road == ImageCacheType::none ? "downloaded" : "read from disk");
        // In the second round the reduced copy from the first would answer from memory, and the
        // disk would not be read. It has to go first.
        cache_->removeImage(key, false);
        std::vector<std::shared_ptr<kit::Image>> shown;
        for (int i = 0; i < 8; ++i) {
            shown.push_back(kit::Image::blank(160, 160));
            cache_->storeInMemory(shown.back(), "shown/" + std::to_string(i));
        }
        Loaded loaded;
        loadImageForDisplay(*loader_, url, box, ImageLoader::none, {}, into(loaded));
        ASSERT_TRUE(waitUntil([&] { return loaded.calls > 0; }));
        ASSERT_FALSE(loaded.error) << loaded.error->description;
        EXPECT_EQ(loaded.type, road);
        ASSERT_TRUE(loaded.image);
        EXPECT_TRUE(kit::isReducedForDisplay(*loaded.image));
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(cache_->imageFromMemory("shown/" + std::to_string(i)) == shown[i]) << "copy " << i;
        EXPECT_FALSE(cache_->imageFromMemory(url));
        EXPECT_EQ(cache_->imageFromMemory(key), loaded.image);
        // Filling a 160 x 160 box with a 3:4 picture gives 160 x 213, as 160 x 1440 / 1080 =
        // 213.3. The expected cost is 204800 for the eight copies plus 34080 for this one.
        EXPECT_EQ(cache_->totalCost(), 8u * 160u * 160u + 160u * 213u);
        EXPECT_TRUE(cache_->diskImageExists(url));
    }
    // The second round used the file on disk, so both rounds together needed one download.
    EXPECT_EQ(loader_->downloadCount(), 1u);
}

// A picture drawn unscaled (a button's image) is reduced to the pixels its own size in points covers
// on the screen: only a picture of a larger scale than the screen's has more. Its size in points
// stays, the copy is kept under its own key and answered inside the next call, and no full picture
// is kept in memory.
TEST_F(ImageLoaderTest, APictureDrawnAtItsOwnSizeIsReducedToThePixelsThatSizeCovers)
{
    struct Case {
        const char* suffix; // the picture's scale, as the address says it
        double screenScale;
        int pixelWidth; // of the copy; the sample is 1080 x 1440
        bool reduced;
    };
    // The copy's width is the width in points times the screen's scale, never more than the
    // picture has. At @3x on a screen of 2 that is 1080 / 3 x 2 = 720, and at @2x on a screen of 1
    // it is 540. A plain picture on a screen of 2 would need 2160, so it stays at 1080.
    const std::vector<Case> cases = {
        {"", 2, 1080, false},       {"?v=@2x", 2, 1080, false}, {"?v=@3x", 2, 720, true},
        {"?v=@3x", 3, 1080, false}, {"?v=@2x", 1, 540, true},
    };
    for (const auto& c : cases) {
        // The suffix sits in the query, so the address still leads to the same sample file while
        // its key changes and carries the scale.
        const std::string url = sampleUrl(16) + c.suffix;
        SCOPED_TRACE(url + " at " + std::to_string(c.screenScale));
        const double scale = ImageCache::scaleForKey(url);
        Loaded loaded;
        loadImageAtOwnSize(*loader_, url, c.screenScale, ImageLoader::none, {}, into(loaded));
        ASSERT_TRUE(waitUntil([&] { return loaded.calls > 0; }));
        ASSERT_TRUE(loaded.image);
        EXPECT_EQ(loaded.image->pixelWidth(), c.pixelWidth);
        // The sample's sides are 3 to 4, so a width of 720 goes with a height of 960.
        EXPECT_EQ(loaded.image->pixelHeight(), c.pixelWidth * 4 / 3);
        EXPECT_EQ(kit::isReducedForDisplay(*loaded.image), c.reduced);
        EXPECT_DOUBLE_EQ(loaded.image->size().width, 1080 / scale) << "drawn as large as the picture";
        EXPECT_DOUBLE_EQ(loaded.image->size().height, 1440 / scale);
        // Not even an unreduced picture is stored under its plain address here; what the tier
        // holds is kept under the key for this size.
        EXPECT_FALSE(cache_->imageFromMemory(url));
        EXPECT_EQ(cache_->imageFromMemory(keyForOwnSize(url, c.screenScale)), loaded.image);

        Loaded again;
        loadImageAtOwnSize(*loader_, url, c.screenScale, ImageLoader::none, {}, into(again));
        // Checked without turning the loop, so the answer has to come before the call returns.
        EXPECT_EQ(again.calls, 1) << "inside the call";
        EXPECT_EQ(again.image, loaded.image);
        EXPECT_EQ(again.type, ImageCacheType::memory);
    }
    // The screen's scale is part of the key, so copies made for different screens do not take each
    // other's place.
    EXPECT_NE(keyForOwnSize("a", 2), keyForOwnSize("a", 3));
}

// One download serves a load for display and a caller that wants the picture itself, in either
// order: the picture is kept in the memory tier for the caller that asked for it whole, and the
// copy for the box beside it.
TEST_F(ImageLoaderTest, APictureAskedForWholeDuringALoadForDisplayIsKept)
{
    const kit::DisplayBox box{160, 160, kit::DisplayBox::Fit::aspectFill};
    for (const bool displayFirst : {true, false}) {
        SCOPED_TRACE(displayFirst ? "the load for display first" : "the whole picture first");
        // Each round uses its own sample. With the same one, the second round would find the file
        // on disk and there would be no download to share.
        const std::string path = displayFirst ? "/storage/samples/sample16.jpg" : "/storage/samples/sample17.jpg";
        const std::string url = sandbox_->baseUrl() + path;
        // Keeps the download open long enough for the second caller to join it.
        sandbox_->server().setFault(path, sandbox::Fault{.delay = 0.05});
        Loaded reduced, whole;
        // Both rounds use one loader, so the count is compared with its value at the start of the
        // round.
        const auto downloads = loader_->downloadCount();
        if (displayFirst)
            loadImageForDisplay(*loader_, url, box, ImageLoader::none, {}, into(reduced));
        loader_->loadImage(url, ImageLoader::none, {}, into(whole));
        if (!displayFirst)
            loadImageForDisplay(*loader_, url, box, ImageLoader::none, {}, into(reduced));
        ASSERT_TRUE(waitUntil([&] { return reduced.calls > 0 && whole.calls > 0; }));
        sandbox_->server().clearFaults();
        EXPECT_EQ(loader_->downloadCount(), downloads + 1);
        ASSERT_TRUE(whole.image && reduced.image);
        EXPECT_FALSE(kit::isReducedForDisplay(*whole.image));
        EXPECT_TRUE(kit::isReducedForDisplay(*reduced.image));
        EXPECT_EQ(cache_->imageFromMemory(url), whole.image);
        EXPECT_EQ(cache_->imageFromMemory(keyForDisplay(url, box)), reduced.image);
    }
}

TEST_F(ImageLoaderTest, StoreRemoveAndAgeCleanup)
{
    // A fixed time makes the file ages below exact, however long the test takes.
    kit::Clock::useVirtual(1'800'000'000.0);
    auto image = kit::Image::blank(4, 4);
    ASSERT_TRUE(cache_->store(image, "", "old"));
    ASSERT_TRUE(cache_->store(image, "", "new"));
    // With a limit of 7 days, the file aged 8 days goes and the one aged 3 days stays, so the
    // clean-up reports one removed file.
    kit::files::setModificationDate(cache_->cachePathForKey("old"), kit::Clock::now() - 8 * 86400);
    kit::files::setModificationDate(cache_->cachePathForKey("new"), kit::Clock::now() - 3 * 86400);
    EXPECT_EQ(cache_->cleanDisk(7 * 86400), 1u);
    EXPECT_FALSE(cache_->diskImageExists("old"));
    EXPECT_TRUE(cache_->diskImageExists("new"));
    // Called without a second argument, this removes the picture from disk and from memory, and
    // both are checked.
    cache_->removeImage("new");
    EXPECT_FALSE(cache_->diskImageExists("new"));
    EXPECT_FALSE(cache_->imageFromMemory("new"));
    // The clock is set through static calls and so outlasts this test. Real time is put back for
    // whatever runs next.
    kit::Clock::useReal();
}

TEST_F(ImageLoaderTest, UploaderPutsDataAndReportsEveryOutcome)
{
    auto session = HttpSession::create(SessionConfiguration{.timeoutInterval = 120});
    kit::Json params = {{"platform", "iphone"}, {"_timestamp", "1"}, {"token", sandbox_->appToken()}, {"mode", "0"}};
    params["sign"] = ATRequestSign::signWithSalt(params, sandbox_->signingSalt());
    std::optional<kit::Json> grant;
    // The completion writes to a local by reference, and the wait below ends as soon as it holds a
    // value. The answer brings the upload token and the address that stored files are read from.
    session->GET(
        sandbox_->baseUrl() + "/client/qiNiuToken", params,
        [&](const std::optional<kit::Json>& json, const std::optional<kit::Error>&, const Response&) { grant = json; });
    ASSERT_TRUE(waitUntil([&] { return grant.has_value(); }));
    std::string token = (*grant)["data"]["qiNiuToken"].get<std::string>();
    std::string domain = (*grant)["data"]["domain"].get<std::string>();

    UploadManager manager({.uploadHost = sandbox_->baseUrl() + "/storage/upload", .timeoutInterval = 5});
    const std::string picture = kit::Image::blank(8, 8)->pngData();
    struct Case {
        std::string token;
        std::string key;
        int status;
    };
    // One accepted upload and two refusals with different statuses: a token the service did not
    // issue, and a key that would climb out of the storage folder.
    const Case cases[] = {
        {token, "10001_byte68byte_0A1B_iOS_w8h8.png", 200},
        {"forged", "10001_x.png", 401},
        {token, "../escape.png", 400},
    };
    for (const auto& c : cases) {
        int calls = 0;
        UploadResponseInfo info;
        std::optional<kit::Json> response;
        std::string answeredKey;
        double lastPercent = 0;
        // Taken before the upload so that the reads made for this answer can be told from earlier
        // ones on the same thread.
        const auto readsBefore = kit::json_detail::threadReads();
        manager.putData(
            picture, c.key, c.token,
            [&](const UploadResponseInfo& i, const std::string& key, const std::optional<kit::Json>& r) {
                ++calls;
                info = i;
                answeredKey = key;
                response = r;
            },
            UploadOption{.mimeType = "image/png", .progress = [&](const std::string&, double p) { lastPercent = p; }});
        ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(info.statusCode, c.status) << c.key;
        EXPECT_EQ(answeredKey, c.key);
        EXPECT_EQ(info.isOK(), c.status == 200);
        if (c.status == 200) {
            ASSERT_TRUE(response);
            // The service names the stored key itself, so this shows that the file was stored
            // under the name asked for.
            EXPECT_EQ((*response)["key"], c.key);
            EXPECT_DOUBLE_EQ(lastPercent, 1.0);
            Loaded loaded;
            // Reads the uploaded file back through the loader. The width of 8 shows that a
            // decodable picture was stored, not just that the upload was accepted.
            loader_->loadImage(domain + "/" + c.key, ImageLoader::none, {}, into(loaded));
            ASSERT_TRUE(waitUntil([&] { return loaded.calls > 0; }));
            ASSERT_TRUE(loaded.image);
            EXPECT_EQ(loaded.image->pixelWidth(), 8);
        } else {
            // A member reads the uploader's own text, not the service's message.
            ASSERT_TRUE(info.error);
            EXPECT_EQ(info.error->description, "上传失败，请重试");
            // The description is the same for both refusals, so the code is what tells them apart;
            // it carries the HTTP status.
            EXPECT_EQ(info.error->code, c.status);
            // The service's answer still comes, read where the body lies.
            ASSERT_TRUE(response);
            EXPECT_TRUE(response->contains("error"));
            const auto reads = kit::json_detail::threadReads();
            EXPECT_EQ(reads.copied, readsBefore.copied) << "no copy of the answer";
            EXPECT_GT(reads.inPlace, readsBefore.inPlace);
        }
    }

    // Nothing listens at this address, so no HTTP answer can come. The status is then -1 and the
    // reason is found in the error's code.
    UploadManager nowhere({.uploadHost = "http://127.0.0.1:1/upload", .timeoutInterval = 5});
    int calls = 0;
    UploadResponseInfo info;
    nowhere.putData(picture, "k.png", token,
                    [&](const UploadResponseInfo& i, const std::string&, const std::optional<kit::Json>&) {
                        ++calls;
                        info = i;
                    });
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
    EXPECT_EQ(info.statusCode, -1);
    ASSERT_TRUE(info.error);
    EXPECT_EQ(info.error->code, kURLErrorCannotConnectToHost);
}

// Kit raises a memory warning when the memory tier passes the bound it was given; the application's
// handler (here the one the app installs: the memory tier emptied) runs on the main loop, and the
// next request for a picture decodes it again from the disk tier instead of taking it from memory.
TEST_F(ImageLoaderTest, PassingTheWarningCostEmptiesTheMemoryTierAndTheNextLoadDecodesAgain)
{
    int warnings = 0;
    // The receiver is set for the whole process and refers to this test's locals, so it has to be
    // taken away again before the test returns.
    kit::memory::setWarningReceiver([this, &warnings] {
        ++warnings;
        cache_->clearMemory();
    });
    const std::string url = sampleUrl(2);
    Loaded first;
    loader_->loadImage(url, ImageLoader::none, {}, into(first));
    ASSERT_TRUE(waitUntil([&] { return first.calls > 0; }));
    ASSERT_TRUE(first.image);
    EXPECT_EQ(cache_->imageFromMemory(url), first.image);

    // 640 x 480 pixels are in the tier; a warning cost below what the next store brings raises one.
    cache_->setWarningCost(400'000);
    cache_->storeInMemory(kit::Image::blank(300, 300), "other");
    EXPECT_EQ(warnings, 0); // delivered on the main loop, not inside the store
    ASSERT_TRUE(waitUntil([&] { return warnings == 1; }));
    // The handler empties the whole tier, so the picture stored last goes too and not just the
    // older one.
    EXPECT_EQ(cache_->totalCost(), 0u);
    EXPECT_FALSE(cache_->imageFromMemory(url));

    // Raised well above what the tier will hold from here on, so the reload does not cause a
    // warning of its own and the count below stays exact.
    cache_->setWarningCost(10'000'000);
    Loaded again;
    loader_->loadImage(url, ImageLoader::none, {}, into(again));
    ASSERT_TRUE(waitUntil([&] { return again.calls > 0; }));
    ASSERT_TRUE(again.image);
    EXPECT_EQ(again.type, ImageCacheType::disk);
    // The first picture is still held by its record, so its address cannot have been used again. A
    // different pointer therefore means a newly decoded picture.
    EXPECT_NE(again.image, first.image);
    EXPECT_EQ(again.image->pixelWidth(), 640);
    EXPECT_EQ(loader_->downloadCount(), 1u);

    // Stores under the cost raise nothing; several requests before delivery make one warning.
    cache_->storeInMemory(kit::Image::blank(10, 10), "small");
    // Both calls come before the loop turns again, so they are delivered together and the count
    // goes from 1 to 2, not to 3.
    kit::memory::raiseWarning();
    kit::memory::raiseWarning();
    ASSERT_TRUE(waitUntil([&] { return warnings == 2; }));
    // The wait ends at the second warning; running the loop until it is idle would bring out a
    // third one still queued.
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(warnings, 2);
    kit::memory::setWarningReceiver({});
}
