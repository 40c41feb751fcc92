/*
 * Checks the video cache against the sandbox server: downloads, lookups on disk, failures, odd
 * addresses and the progress fraction. The fixture builds a cache over a folder below the
 * documents folder, and its download helper starts a request and runs it to the end. Tests then
 * compare the stored bytes with the file the server holds and count the files in the folder, so a
 * leftover partial file shows up. loadVideoData goes to the network and replaces the entry, while
 * loadVideoFromCacheFile only looks on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/Files.h"
#include "sandbox/Server.h"

#include "Util/XQVideoCache.h"
#include "UtilFixture.h"

namespace {

class VideoCacheTest : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        folder_ = kit::files::join(kit::files::documentsFolder(), "cache/video");
        cache_ = std::make_unique<XQVideoCache>(folder_);
    }

    // The callbacks write into this object by reference, so it must live until the download has
    // finished. A path without a value means the download failed.
    struct Download {
        bool done = false;
        int calls = 0;
        std::optional<std::string> path;
        std::vector<float> progress;
    };

    // Waits for the completion, then drains the main loop so that a second completion would still
    // be counted in calls. A failed wait ends only this helper, not the test that called it.
    void download(const std::string& url, Download& out)
    {
        cache_->loadVideoData(
            url, [&out](float fraction) { out.progress.push_back(fraction); },
            [&out](const std::optional<std::string>& path) {
                ++out.calls;
                out.done = true;
                out.path = path;
            });
        ASSERT_TRUE(waitFor([&] { return out.done; }));
        kit::RunLoop::main().runUntilIdle();
    }

    // Every regular file in the cache folder and below it (nothing may land anywhere else).
    std::vector<std::string> filesInFolder() { return kit::files::enumerate(folder_, kit::files::Recursion::deep); }

    std::string folder_;
    std::unique_ptr<XQVideoCache> cache_;
};

TEST_F(VideoCacheTest, DownloadsWithProgressThenServesFromDisk)
{
    const std::string url = sandbox().baseUrl() + "/video/clip01.mp4?token=abc";
    // Nothing is stored yet, so the lookup answers none and does not start a download.
    EXPECT_FALSE(cache_->loadVideoFromCacheFile(url));

    Download first;
    download(url, first);
    ASSERT_TRUE(first.path);
    EXPECT_EQ(first.calls, 1);
    // Searching backwards from position 0 can match only at the start, so this says that the path
    // begins with the cache folder.
    EXPECT_EQ(first.path->rfind(cache_->cacheFilePath(), 0), 0u);
    const std::string served = kit::files::join(sandbox().server().options().storageFolder, "videos/clip01.mp4");
    // Without this check, two empty reads would compare as equal and the next line would prove
    // nothing.
    ASSERT_GT(kit::files::fileSize(served), 0);
    EXPECT_EQ(kit::files::read(*first.path), kit::files::read(served)) << "the whole movie, as served";
    ASSERT_FALSE(first.progress.empty());
    EXPECT_FLOAT_EQ(first.progress.back(), 1.0f);
    // Neighbouring values are compared from the second one on; the fraction may repeat but must
    // not fall.
    for (size_t i = 1; i < first.progress.size(); ++i)
        EXPECT_LE(first.progress[i - 1], first.progress[i]);
    // No partial or temporary file is left next to the entry.
    EXPECT_EQ(filesInFolder().size(), 1u);

    // The second request is answered from disk, without a request.
    size_t requests = sandbox().requestLog("/video/clip01.mp4").size();
    // The lookup must give the very path the download reported, and the unchanged log length shows
    // that the server was not asked.
    EXPECT_EQ(cache_->loadVideoFromCacheFile(url), first.path);
    EXPECT_EQ(sandbox().requestLog("/video/clip01.mp4").size(), requests);

    // The name is a digest of the whole address: another query is another entry.
    EXPECT_FALSE(cache_->loadVideoFromCacheFile(sandbox().baseUrl() + "/video/clip01.mp4?token=xyz"));
}

// Clearing the caches removes the folder; the next download brings it back and is stored.
TEST_F(VideoCacheTest, ADownloadAfterTheFolderWentRecreatesIt)
{
    std::error_code ec;
    // The overload with an error code does not throw; the assertion that follows checks that the
    // folder is really gone.
    std::filesystem::remove_all(folder_, ec);
    ASSERT_FALSE(kit::files::exists(folder_));
    Download done;
    download(sandbox().baseUrl() + "/video/clip01.mp4", done);
    ASSERT_TRUE(done.path);
    const std::string served = kit::files::join(sandbox().server().options().storageFolder, "videos/clip01.mp4");
    EXPECT_EQ(kit::files::read(*done.path), kit::files::read(served)) << "the whole movie, as served";
    EXPECT_EQ(filesInFolder().size(), 1u);
}

TEST_F(VideoCacheTest, FailedDownloadKeepsTheEarlierFile)
{
    const std::string url = sandbox().baseUrl() + "/video/clip02.mp4";
    Download first;
    download(url, first);
    ASSERT_TRUE(first.path);

    sandbox::Fault fault;
    // The server cuts the body short. The download must then complete once without a path and
    // leave the whole file from the first download under the same name.
    fault.kind = sandbox::Fault::Kind::truncated;
    sandbox().server().setFault("/video/clip02.mp4", fault);
    Download second;
    download(url, second);
    EXPECT_FALSE(second.path);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(kit::files::read(*first.path),
              kit::files::read(kit::files::join(sandbox().server().options().storageFolder, "videos/clip02.mp4")));

    sandbox().server().clearFaults();
    Download missing;
    // The dot segment is resolved before sending: this asks for /video/no-such.txt, which is missing.
    download(sandbox().baseUrl() + "/video/sub/../no-such.txt", missing);
    EXPECT_FALSE(missing.path);
    // Only the entry of the first download remains: neither the truncated body nor the answer for
    // the missing file was stored.
    EXPECT_EQ(filesInFolder().size(), 1u);
}

TEST_F(VideoCacheTest, DownloadsReplaceTheEntryAndConcurrentOnesShareIt)
{
    const std::string url = sandbox().baseUrl() + "/video/clip03.mp4";
    auto name = XQVideoCache::fileNameForUrl(url);
    ASSERT_TRUE(name);
    const std::string entry = cache_->cacheFilePath() + *name;
    // The old content sits under the name the cache itself computes. If loadVideoData answered
    // from disk, the final comparison with the served file would fail.
    ASSERT_TRUE(kit::files::writeAtomically(entry, "stale"));

    // Two downloads of one address at once: both finish, each once, with the same path; the entry
    // holds one whole body and no partial file is left behind.
    Download first, second;
    // Unlike the download helper this does not wait, so the second request starts while the first
    // is still under way.
    auto start = [this, &url](Download& out) {
        cache_->loadVideoData(
            url, [](float) {},
            [&out](const std::optional<std::string>& path) {
                ++out.calls;
                out.done = true;
                out.path = path;
            });
    };
    start(first);
    start(second);
    ASSERT_TRUE(waitFor([&] { return first.done && second.done; }));
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    // Both callers get the path of the one shared entry, not a name of their own.
    EXPECT_EQ(first.path, std::optional<std::string>(entry));
    EXPECT_EQ(second.path, std::optional<std::string>(entry));
    EXPECT_EQ(kit::files::read(entry),
              kit::files::read(kit::files::join(sandbox().server().options().storageFolder, "videos/clip03.mp4")));
    EXPECT_EQ(filesInFolder().size(), 1u);
}

TEST_F(VideoCacheTest, HostileAddressesStayInsideTheFolder)
{
    const std::string base = sandbox().baseUrl();
    // The second field says whether the address yields a file name. The encoded cases hide
    // separators, %2F for a slash and %5C for a backslash, which would climb out of the folder if
    // they were decoded into a path.
    struct Case {
        std::string url;
        bool cacheable;
    } cases[] = {
        {"../../x", false},
        {base + "/video/", false}, // empty last component
        {base + "/", false},
        {"file:///etc/passwd", false},
        {"", false},
        {base + "/video/..%2F..%2Fescape.mp4", true},
        {base + "/video/%2e%2e%2fescape.mp4", true},
        {base + "/video/a/../../../../x.mp4", true},
        {base + "/video/a%5C..%5Cb.mp4", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto name = XQVideoCache::fileNameForUrl(c.url);
        EXPECT_EQ(name.has_value(), c.cacheable);
        if (name) {
            EXPECT_EQ(name->find('/'), std::string::npos);
            // The length is 68 characters whatever the address, so neither a long address nor its
            // separators show in the name.
            EXPECT_EQ(name->size(), 64u + 4u);
        }
        EXPECT_FALSE(cache_->loadVideoFromCacheFile(c.url));
        Download out;
        download(c.url, out);
        // The case holds whether or not the server has such a file; only a reported path has to
        // lie directly in the folder. Both sides are made canonical, so dot segments and links
        // cannot make equal folders look different.
        if (out.path) {
            auto parent = std::filesystem::path(*out.path).parent_path();
            EXPECT_EQ(std::filesystem::weakly_canonical(parent),
                      std::filesystem::weakly_canonical(std::filesystem::path(folder_)));
        }
    }
    // Whatever the server answered, nothing was written outside the folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder_) / ".." / "escape.mp4"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(kit::files::documentsFolder()) / "x.mp4"));
    // The listing is recursive, so a slash in a name would mean that an entry had landed in a
    // subfolder.
    for (const auto& file : filesInFolder())
        EXPECT_EQ(file.find('/'), std::string::npos) << file;
}

TEST_F(VideoCacheTest, EmptyFileCountsAndSharedInstanceUsesDocuments)
{
    const std::string url = "https://cdn.example.invalid/v/a.mp4";
    auto name = XQVideoCache::fileNameForUrl(url);
    ASSERT_TRUE(name);
    // A lookup asks whether the file exists, not whether it has content, so an entry of zero bytes
    // is still a hit.
    ASSERT_TRUE(kit::files::writeAtomically(cache_->cacheFilePath() + *name, ""));
    EXPECT_EQ(cache_->loadVideoFromCacheFile(url), cache_->cacheFilePath() + *name);

    // After the folder is cleared, lookups answer none and a new cache makes the folder again.
    kit::files::remove(folder_);
    EXPECT_FALSE(cache_->loadVideoFromCacheFile(url));
    // The constructor creates the folder, so a cache object made after a clearing can be used at
    // once.
    XQVideoCache again(folder_);
    EXPECT_TRUE(kit::files::isDirectory(folder_));

    std::string shared = XQVideoCache::sharedInstance().cacheFilePath();
    // The path ends with a slash, which is why the tests can append a file name to cacheFilePath()
    // directly.
    EXPECT_TRUE(shared.ends_with("/Documents/cache/video/")) << shared;
}

// A negative total stands for an unknown length. It gives 0, as does a total of 0, so 10 of -1
// never turns into a negative fraction and 0 of 0 never into a NaN. Known totals divide as usual:
// 50 of 100 is 0.5.
TEST(VideoCacheProgress, FractionSurvivesUnknownAndZeroTotals)
{
    struct Case {
        int64_t completed, total;
        float fraction;
    } cases[] = {{0, 100, 0.0f}, {50, 100, 0.5f}, {100, 100, 1.0f}, {10, -1, 0.0f}, {10, 0, 0.0f}, {0, 0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.completed) + "/" + std::to_string(c.total));
        float fraction = XQVideoCache::progressFraction(c.completed, c.total);
        EXPECT_FLOAT_EQ(fraction, c.fraction);
    }
}

} // namespace
