// The short-video player view against the sandbox's movies, on the virtual clock: the cellular
// question, downloads with the ring, playback, the end, looping, resets and failed downloads.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"

#include "Util/XQVideoCache.h"
#include "View/Trends/XQVideoPlayerView.h"
#include "core/XQNetWorkTool.h"
#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"
#include "kit/media/Player.h"
#include "kit/media/SampleVideo.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/CircularProgressView.h"
#include "kit/ui/ImageView.h"

namespace {

using trends_test::TrendsTest;

// Drives real player views against the local server. Downloads and item loading are awaited in
// real time with waitFor, while playback moves only as a test advances the virtual clock. The
// video cache and the network state are singletons, so they are set before each test and put back
// after it.
class VideoPlayerTest : public TrendsTest {
protected:
    void SetUp() override
    {
        TrendsTest::SetUp();
        XQVideoCache::sharedInstance().setCacheFilePath(kit::files::join(kit::files::documentsFolder(), "cache/video"));
        XQVideoCache::sharedInstance().setMaxBytes(XQVideoCache::kMaxVideoBytes);
        XQNetWorkTool::sharedInstance().setCurrentStatus(XQNetWorkTool::kReachableViaWiFi);
        // Reset together with the network status, so that agreeing to cellular playback in one
        // test does not silence the question in the next.
        XQNetWorkTool::sharedInstance().setIsHint(false);
    }
    void TearDown() override
    {
        // The views go first, while what the base fixture set up for them still exists.
        views_.clear();
        // The cache outlives the test: a lowered limit would abandon the next tests' downloads.
        XQVideoCache::sharedInstance().setMaxBytes(XQVideoCache::kMaxVideoBytes);
        XQNetWorkTool::sharedInstance().setCurrentStatus(XQNetWorkTool::kReachableViaWiFi);
        XQNetWorkTool::sharedInstance().setIsHint(false);
        TrendsTest::TearDown();
    }

    // The full address is also what the cache is asked with, so tests use this for both playing
    // and looking up a clip.
    std::string movie(const std::string& name) { return sandbox().baseUrl() + "/video/" + name; }

    // Sets the form type and address before layout and keeps the view in views_, so a player lives
    // until TearDown even when the test drops its own pointer.
    std::shared_ptr<XQVideoPlayerView> view(const std::string& url, XQformType type = XQformType::trendsHome)
    {
        auto player = XQVideoPlayerView::init();
        player->setFrame({0, 0, 375, 375});
        player->setFormType(type);
        player->setVideoUrl(url);
        player->layoutIfNeeded();
        views_.push_back(player);
        return player;
    }

    // The item loads on a thread of its own: ready (or failed) is awaited in real time.
    bool ready(const std::shared_ptr<XQVideoPlayerView>& player)
    {
        return waitFor([&] {
            auto item = player->player()->currentItem();
            return item && item->status() != kit::PlayerItemStatus::unknown;
        });
    }

    // Wants an item as well as a positive rate, so a player without anything loaded does not count
    // as playing.
    static bool playing(const std::shared_ptr<XQVideoPlayerView>& player)
    {
        return player->player()->currentItem() && player->player()->rate() > 0;
    }

    // Counts the server's logged requests for a clip; comparing two counts shows whether the cache
    // was used.
    size_t fetches(const std::string& name) { return sandbox().requestLog("/video/" + name).size(); }

    std::vector<std::shared_ptr<XQVideoPlayerView>> views_;
};

// Follows one clip through its whole life: tap, ring, playback, end and replay. It pins down which
// of the cover, button and ring is visible at each stage.
TEST_F(VideoPlayerTest, WifiTapDownloadsWithTheRingPlaysAndEndsAtTheCover)
{
    auto player = view(movie("clip_a.mp4"));
    EXPECT_FALSE(player->playButton()->isHidden());
    EXPECT_FALSE(player->previewImageView()->isHidden());
    EXPECT_TRUE(player->progressView()->isHidden());

    player->playTaped();
    EXPECT_FALSE(player->progressView()->isHidden()) << "the ring shows while downloading";
    EXPECT_TRUE(player->playButton()->isHidden());
    ASSERT_TRUE(waitFor([&] { return playing(player); }));
    ASSERT_TRUE(ready(player));
    EXPECT_TRUE(player->progressView()->isHidden());
    EXPECT_TRUE(XQVideoCache::sharedInstance().loadVideoFromCacheFile(movie("clip_a.mp4")));

    // The cover goes 0.048 s after the rate turned 1.
    EXPECT_FALSE(player->previewImageView()->isHidden());
    // The two steps fall on either side of the 0.048 s delay: the cover is still there at 0.04 and
    // gone at 0.05.
    advance(0.04);
    EXPECT_FALSE(player->previewImageView()->isHidden());
    advance(0.01);
    EXPECT_TRUE(player->previewImageView()->isHidden());
    EXPECT_GT(player->videoDuration(), 1.0);

    // The end of the clip is recognised by the rate falling to 0, with at most 30 virtual seconds
    // to get there.
    ASSERT_TRUE(advanceUntil([&] { return player->player()->rate() == 0; }, 30));
    settle();
    EXPECT_FALSE(player->playButton()->isHidden());
    EXPECT_FALSE(player->previewImageView()->isHidden());
    // Back at the start, so the next tap plays from the beginning and not from the last frame.
    EXPECT_DOUBLE_EQ(player->player()->currentTime(), 0);

    // The next tap plays the cached file: no ring, no second fetch.
    size_t fetched = fetches("clip_a.mp4");
    player->playTaped();
    EXPECT_TRUE(player->progressView()->isHidden());
    // No waiting here: with the file in the cache, playback starts within the tap itself.
    EXPECT_TRUE(playing(player));
    EXPECT_EQ(fetches("clip_a.mp4"), fetched);
}

// Checks the threshold twice: first with reports fed by hand, where each value is known, then with
// a real download, where only the size of the steps can be checked.
TEST_F(VideoPlayerTest, RingRedrawsOnlyPastOneHundredth)
{
    // A slow answer keeps the download open while the reports are fed by hand.
    sandbox::Fault slow;
    slow.delay = 1.5;
    slow.kind = sandbox::Fault::Kind::trickle;
    sandbox().server().setFault("/video/clip_b.mp4", slow);
    auto player = view(movie("clip_b.mp4"));
    player->playTaped();
    struct Report {
        float fraction;
        double drawn;
    };
    // A report is compared with the last drawn value, not with the last report. 0.004 and 0.008
    // stay below 0.01, 0.012 is drawn, 0.02 is only 0.008 further and is skipped; likewise 0.505
    // is skipped after 0.5 and 0.52 is drawn.
    for (const auto& r : {Report{0.004f, 0}, Report{0.008f, 0}, Report{0.012f, 0.012}, Report{0.02f, 0.012},
                          Report{0.5f, 0.5}, Report{0.505f, 0.5}, Report{0.52f, 0.52}}) {
        player->downloadProgress(r.fraction);
        runUntilIdle();
        EXPECT_NEAR(player->progressView()->progress(), r.drawn, 1e-6) << r.fraction;
    }
    // Reset also returns the drawn value to 0, so the next download starts with an empty ring.
    player->reset();
    EXPECT_TRUE(player->progressView()->isHidden());
    EXPECT_DOUBLE_EQ(player->progressView()->progress(), 0);

    // The download's own reports go the same way: a trickled download draws the ring on its way up
    // in steps of more than 0.01.
    sandbox::Fault trickle;
    trickle.kind = sandbox::Fault::Kind::trickle;
    // Small pieces at short intervals make the file arrive gradually enough for the ring to be
    // seen at several values.
    trickle.tricklePiece = 2048;
    trickle.trickleInterval = 0.005;
    sandbox().server().setFault("/video/clip_ring.mp4", trickle);
    auto downloading = view(movie("clip_ring.mp4"));
    downloading->playTaped();
    std::vector<double> drawn;
    // Polling can miss a drawn value, but that only makes the recorded steps larger, so the check
    // for more than 0.01 between neighbours still holds.
    ASSERT_TRUE(waitFor([&] {
        double now = downloading->progressView()->progress();
        if (!downloading->progressView()->isHidden() && (drawn.empty() || now != drawn.back()))
            drawn.push_back(now);
        return playing(downloading);
    }));
    ASSERT_GE(drawn.size(), 2u) << "the ring moved while the file came";
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_GT(drawn[i] - drawn[i - 1], 0.01) << i;
}

// Agreement counts for the connection and not for one view: refusing leaves the question open,
// agreeing silences it for other views, and a new cellular connection brings it back.
TEST_F(VideoPlayerTest, CellularAsksOnceUntilTheNetworkChanges)
{
    XQNetWorkTool::sharedInstance().setCurrentStatus(XQNetWorkTool::kReachableViaWWAN);
    auto player = view(movie("clip_c.mp4"));
    player->playTaped();
    auto alert = player->cellularAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "正在使用移动数据流量，是否继续？");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "继续播放");
    alert->tapButtonAtIndex(0);
    settle();
    EXPECT_FALSE(player->playButton()->isHidden());
    EXPECT_TRUE(player->progressView()->isHidden());
    EXPECT_EQ(fetches("clip_c.mp4"), 0u) << "取消 fetches nothing";

    player->playTaped();
    // Each tap that asks puts up a new alert, so the pointer is fetched again before its button is
    // pressed.
    alert = player->cellularAlert();
    ASSERT_TRUE(alert) << "asked again until agreed";
    alert->tapButtonAtIndex(1);
    settle();
    ASSERT_TRUE(waitFor([&] { return playing(player); }));

    // Agreed: another view plays without asking; a new cellular connection asks again.
    auto other = view(movie("clip_c.mp4"));
    other->playTaped();
    EXPECT_FALSE(other->cellularAlert());
    // Playing at once, without a wait, because the first view has already put this clip in the
    // cache.
    EXPECT_TRUE(playing(other));
    // Passing through Wi-Fi is what makes this a new cellular connection. The clip is cached by
    // now and the question still comes, so having the file does not spare the user the question.
    XQNetWorkTool::sharedInstance().setCurrentStatus(XQNetWorkTool::kReachableViaWiFi);
    XQNetWorkTool::sharedInstance().setCurrentStatus(XQNetWorkTool::kReachableViaWWAN);
    other->reset();
    other->playTaped();
    ASSERT_TRUE(other->cellularAlert());
    // Answers the alert so that it is not left open when the test ends.
    other->cellularAlert()->tapButtonAtIndex(0);
    settle();
}

TEST_F(VideoPlayerTest, StopNotificationResetsEveryView)
{
    auto first = view(movie("clip_d.mp4"));
    first->playTaped();
    ASSERT_TRUE(waitFor([&] { return playing(first); }));
    // A tenth of a second is past the cover's 0.048 s delay, so the cover is really gone and its
    // return below is the work of the notification.
    advance(0.1);
    EXPECT_TRUE(first->previewImageView()->isHidden());
    kit::NotificationCenter::defaultCenter().post(kNotificationVideoStop);
    settle();
    EXPECT_FALSE(first->previewImageView()->isHidden());
    EXPECT_FALSE(first->playButton()->isHidden());
    // Stopping lets go of the item altogether instead of pausing it, so the player holds no clip
    // afterwards.
    EXPECT_FALSE(first->player()->currentItem());
}

// The result of a download has to be matched with the address the view shows now, because cells
// are reused while downloads are still running.
TEST_F(VideoPlayerTest, AReusedViewNeverPlaysTheDownloadItNoLongerShows)
{
    sandbox::Fault slow;
    // The delay keeps the first download open long enough for the address to change before the
    // answer arrives.
    slow.delay = 0.5;
    slow.kind = sandbox::Fault::Kind::trickle;
    slow.tricklePiece = 1 << 16;
    slow.trickleInterval = 0.001;
    sandbox().server().setFault("/video/clip_e.mp4", slow);
    auto player = view(movie("clip_e.mp4"));
    player->playTaped();
    // The cell is reused for another trend mid-download.
    player->setVideoUrl(movie("clip_f.mp4"));
    // The overtaken download still finishes and is kept in the cache. Waiting for it matters:
    // before that point the view would be idle anyway and the checks below would prove nothing.
    ASSERT_TRUE(waitFor(
        [&] { return XQVideoCache::sharedInstance().loadVideoFromCacheFile(movie("clip_e.mp4")).has_value(); }));
    settle();
    EXPECT_FALSE(player->player()->currentItem()) << "the first video never starts";
    EXPECT_FALSE(player->playButton()->isHidden());
    EXPECT_TRUE(player->progressView()->isHidden());
}

// Covers a 404 answer, a dropped connection and a body cut short. Each case has its own file name,
// so neither faults nor cache entries mix between them.
TEST_F(VideoPlayerTest, AFailedDownloadReturnsToThePlayButton)
{
    struct Case {
        const char* name;
        sandbox::Fault::Kind kind;
    };
    for (const auto& c :
         {Case{"missing.mp4", sandbox::Fault::Kind::http404}, Case{"dropped.mp4", sandbox::Fault::Kind::drop},
          Case{"cut.mp4", sandbox::Fault::Kind::truncated}}) {
        SCOPED_TRACE(c.name);
        sandbox::Fault fault;
        fault.kind = c.kind;
        sandbox().server().setFault(std::string("/video/") + c.name, fault);
        auto player = view(movie(c.name));
        player->playTaped();
        // The tap hides the button, so its return is the sign that the failure has reached the
        // view.
        ASSERT_TRUE(waitFor([&] { return !player->playButton()->isHidden(); }));
        EXPECT_TRUE(player->progressView()->isHidden());
        EXPECT_FALSE(player->player()->currentItem());
        // A failed download must leave no entry, above all the cut one, whose partial file would
        // otherwise be played at the next tap.
        EXPECT_FALSE(XQVideoCache::sharedInstance().loadVideoFromCacheFile(movie(c.name)));
    }
}

// No server fault is set here, so the lowered limit of 4096 bytes is the one thing that ends the
// download. To the view it looks like any other failure.
TEST_F(VideoPlayerTest, TheCacheAbandonsDownloadsPastItsLimit)
{
    XQVideoCache::sharedInstance().setMaxBytes(4096);
    auto player = view(movie("clip_g.mp4"));
    player->playTaped();
    ASSERT_TRUE(waitFor([&] { return !player->playButton()->isHidden(); }));
    EXPECT_FALSE(player->player()->currentItem());
    EXPECT_FALSE(XQVideoCache::sharedInstance().loadVideoFromCacheFile(movie("clip_g.mp4")));
}

// A view made for a local file with looping on starts without cover or button, and its button
// stays hidden through restarts and resets.
TEST_F(VideoPlayerTest, LoopingFileViewRestartsAndKeepsItsButtonHidden)
{
    std::string path = kit::files::join(kit::files::documentsFolder(), "recorded.mp4");
    ASSERT_TRUE(kit::media::writeSampleVideo(path, 160, 160, 1, 7));
    // Cellular on purpose: a view with a web address would ask before playing, and this one must
    // not.
    XQNetWorkTool::sharedInstance().setCurrentStatus(XQNetWorkTool::kReachableViaWWAN);
    auto player = XQVideoPlayerView::initWithFileUrl(path, true);
    player->setFrame({0, 0, 200, 200});
    views_.push_back(player);
    EXPECT_TRUE(player->previewImageView()->isHidden());
    EXPECT_TRUE(player->playButton()->isHidden());
    player->playTaped();
    EXPECT_FALSE(player->cellularAlert()) << "a file view never asks";
    EXPECT_TRUE(playing(player));
    ASSERT_TRUE(ready(player));
    // A restart shows as the playback time falling from above 0.8 to below 0.3. The first wait is
    // needed, since just after the start the second condition already holds.
    ASSERT_TRUE(advanceUntil([&] { return player->player()->currentTime() > 0.8; }, 5));
    ASSERT_TRUE(advanceUntil([&] { return player->player()->currentTime() < 0.3; }, 5)) << "it starts again";
    EXPECT_TRUE(playing(player));
    EXPECT_TRUE(player->playButton()->isHidden());
    player->reset();
    EXPECT_TRUE(player->playButton()->isHidden()) << "reset only covers a looping view";
    EXPECT_TRUE(player->player()->currentItem());
}

// A tap by a guest adds a firstPage event ahead of the event of the form type, if that type has
// one; normal has none, so a logged-in tap there records nothing.
TEST_F(VideoPlayerTest, TapAnalyticsFollowFormTypeAndLogin)
{
    struct Case {
        XQformType type;
        bool loggedIn;
        std::vector<kiv_test::Event> events;
    };
    const kiv_test::Event guest{"firstPage", R"({"version_2":"play"})"};
    const Case cases[] = {
        {XQformType::trendsHome, false, {guest, {"trendsHome", R"({"version_2":"play"})"}}},
        {XQformType::trendsHome, true, {{"trendsHome", R"({"version_2":"play"})"}}},
        {XQformType::recordPreview, true, {{"record", R"({"version_2":"preview"})"}}},
        {XQformType::normal, true, {}},
        {XQformType::normal, false, {guest}},
    };
    sandbox(0);
    for (const auto& c : cases) {
        if (c.loggedIn)
            login(10001);
        else
            KQUserManager::sharedInstance().logout();
        // Counted after the login or logout, so anything those record stays out of the comparison
        // and just the tap's own events are left.
        size_t before = events().size();
        auto player = XQVideoPlayerView::init(); // no address: the tap records and stops
        player->setFormType(c.type);
        player->playTaped();
        auto all = events();
        std::vector<kiv_test::Event> recorded(all.begin() + static_cast<long>(before), all.end());
        EXPECT_EQ(recorded, c.events) << static_cast<int>(c.type) << " " << c.loggedIn;
    }
    // Raw values convert through a checked function: 2 is trendsHome, while 3 matches no form type
    // and gives an empty result instead of an invalid enum value.
    EXPECT_EQ(XQformTypeFromRaw(2), XQformType::trendsHome);
    EXPECT_FALSE(XQformTypeFromRaw(3));
}

} // namespace
