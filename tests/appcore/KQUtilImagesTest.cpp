#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/net/DisplayImageLoading.h"
#include "kit/net/HttpSession.h"
#include "kit/net/ImageLoader.h"
#include "sandbox/InProcess.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/graphics/ImageReduction.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include "core/ImageViewUrl.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilToast.h"

namespace {

TEST(KQUtilImageUrls, SizingAndCroppingSuffixes)
{
    kit::Screen::configureMain(kit::Size{375, 667}, 2);
    struct Case {
        std::string url;
        kit::Size size;
        bool didCrop;
        bool mogr2DidCrop;
        std::string expected;
    };
    const std::string crop = "http://img.example.com/a.jpg?imageMogr2/crop/!400x400a0a120";
    const std::vector<Case> cases = {
        {"http://img.example.com/a.jpg",
         {100, 75.5},
         true,
         false,
         "http://img.example.com/a.jpg?imageView/1/w/200/h/151"},
        {"http://img.example.com/a.jpg",
         {100, 75.5},
         false,
         false,
         "http://img.example.com/a.jpg?imageView/2/w/200/h/151"},
        {crop, {100, 75.5}, true, false, crop + "/thumbnail/200x151!"},
        {crop, {100, 75.5}, true, true, crop + "/thumbnail/200x151"},
        {"http://img.example.com/a.png?imageMogr2/crop/!10x20a1a2",
         {10, 10},
         false,
         false,
         "http://img.example.com/a.png?imageMogr2/crop/!10x20a1a2/thumbnail/20x20!"},
        // An https address with a crop suffix stays one query: it gets the thumbnail suffix.
        {"https://img.example.com/a.jpg?imageMogr2/crop/!400x400a0a120",
         {50, 50},
         true,
         false,
         "https://img.example.com/a.jpg?imageMogr2/crop/!400x400a0a120/thumbnail/100x100!"},
        {"https://img.example.com/a.png?imageMogr2/crop/!400x400a0a120",
         {50, 50},
         true,
         true,
         "https://img.example.com/a.png?imageMogr2/crop/!400x400a0a120/thumbnail/100x100"},
        {"", {0.4, 0.6}, true, false, "?imageView/1/w/0/h/1"},
        // Sizes come from answers: past the range of the pixel count they hold at its limit.
        {"http://a/b.jpg", {2000000000, 1}, true, false, "http://a/b.jpg?imageView/1/w/2147483647/h/2"},
        {"http://a/b.jpg", {-1e300, std::nan("")}, true, false, "http://a/b.jpg?imageView/1/w/-2147483648/h/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(KQUtil::matchUrl(c.url, c.size, c.didCrop, c.mogr2DidCrop), c.expected);
    }
    EXPECT_EQ(KQUtil::matchUrl(crop, {100, 75.5}), crop + "/thumbnail/200x151!");
    EXPECT_EQ(KQUtil::videoPreviewUrl("http://v.example.com/v.mp4", {100, 50}),
              "http://v.example.com/v.mp4?vframe/jpg/offset/0%7CimageView/1/w/200/h/100");
    auto cover = KQUtil::videoCoverUrl("http://v.example.com/v.mp4", {100, 50});
    EXPECT_EQ(
        cover.rfind("http://v.example.com/v.mp4?vframe/jpg/offset/0%7CimageView/1/w/200/h/100%7Cwatermark/1/image/", 0),
        0u);
    EXPECT_NE(cover.find("/gravity/Center/dx/0/dy/0/ws/.343"), std::string::npos);
}

TEST(KQUtilImageUrls, ProcessedKeyCarriesEveryOption)
{
    KQUtil::ImageLoadOptions options;
    options.scaleSize = {60, 40.5};
    options.round = true;
    options.opque = false;
    options.color = kit::Color::whiteColor();
    EXPECT_EQ(KQUtil::processedImageKey("http://a/b.jpg", options), "http://a/b.jpg_60.000000_40.500000_1_0_1.000000");
}

class ImageLoadingTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        sandbox::InProcess::Options options;
        options.samplePictures = true;
        sandbox_ = std::make_unique<sandbox::InProcess>(options);
        kit::net::ImageLoader::resetShared();
        kit::net::ImageLoader::shared().imageCache().clearDisk();
        kit::net::ImageLoader::shared().imageCache().clearMemory();
    }
    void TearDown() override
    {
        kit::RunLoop::main().runUntilIdle();
        kit::net::ImageLoader::resetShared();
        sandbox_.reset();
        VirtualClockTest::TearDown();
    }
    std::string pictureUrl() { return sandbox_->baseUrl() + "/storage/samples/sample01.jpg"; }
    std::unique_ptr<sandbox::InProcess> sandbox_;
};

TEST_F(ImageLoadingTest, PlaceholderThenFadeThenCacheHitWithoutFade)
{
    auto view = kit::create<kit::ImageView>(kit::Rect{0, 0, 40, 40});
    auto placeholder = KQUtil::createImageWithColor(kit::Color::fromRGB255(235, 235, 240));
    KQUtil::ImageLoadOptions options;
    options.defaultImage = placeholder;
    options.scaleSize = {40, 40};
    KQUtil::loadImage(view, pictureUrl(), options);
    EXPECT_EQ(view->image(), placeholder);
    auto key = KQUtil::processedImageKey(pictureUrl(), options);
    EXPECT_EQ(imageViewUrl(*view), key);

    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return view->image() != placeholder; }, 180));
    EXPECT_LT(view->alpha(), 1.0 + 1e-9);
    advance(0.6);
    EXPECT_DOUBLE_EQ(view->alpha(), 1.0);
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return kit::net::ImageLoader::shared().imageCache().diskImageExists(key); }, 10.0));

    // A second view with the same address and options is served from the processed copy at once.
    auto second = kit::create<kit::ImageView>(kit::Rect{0, 0, 40, 40});
    auto downloads = kit::net::ImageLoader::shared().downloadCount();
    KQUtil::loadImage(second, pictureUrl(), options);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return second->image() != placeholder; }, 180));
    EXPECT_DOUBLE_EQ(second->alpha(), 1.0);
    EXPECT_EQ(kit::net::ImageLoader::shared().downloadCount(), downloads);
}

TEST_F(ImageLoadingTest, ALateDownloadForAReusedViewIsNotShown)
{
    auto view = kit::create<kit::ImageView>(kit::Rect{0, 0, 40, 40});
    auto placeholder = KQUtil::createImageWithColor(kit::Color::whiteColor());
    KQUtil::ImageLoadOptions options;
    options.defaultImage = placeholder;
    KQUtil::loadImage(view, pictureUrl(), options);
    // The cell is reused for a picture that fails before the first one arrives.
    const std::string missing = sandbox_->baseUrl() + "/storage/samples/missing.jpg";
    KQUtil::loadImage(view, missing, options);
    // Both answers in: the first picture's waiters (the view's among them) have run with it.
    bool firstAnswered = false;
    kit::net::ImageLoader::shared().loadImage(
        pictureUrl(), kit::net::ImageLoader::retryFailed | kit::net::ImageLoader::cacheMemoryOnly, nullptr,
        [&](std::shared_ptr<kit::Image>, const std::optional<kit::Error>&, kit::net::ImageCacheType, bool finished,
            const std::string&) { firstAnswered = firstAnswered || finished; });
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return firstAnswered && kit::net::ImageLoader::shared().isFailedURL(missing); }, 10.0));
    // What a shown picture would go through: processed off the main thread, then set on it.
    for (int round = 0; round < 2; ++round) {
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
    }
    EXPECT_EQ(view->image(), placeholder);
}

// Rows of a list show large pictures (1080 x 1440 and 1440 x 1080, addresses without a size) in
// 80-point thumbnails at 2x: each view gets a copy of the pixels it covers, the memory tier keeps
// only those copies (no full-size picture), and a row reused for the other picture gets its copy.
TEST_F(ImageLoadingTest, ListRowsKeepTheirPicturesAtTheSizeTheyShowThem)
{
    kit::Screen::configureMain(kit::Size{375, 667}, 2);
    const std::string portrait = sandbox_->baseUrl() + "/storage/samples/sample16.jpg";
    const std::string landscape = sandbox_->baseUrl() + "/storage/samples/sample17.jpg";
    auto placeholder = KQUtil::createImageWithColor(kit::Color::whiteColor());
    auto list = kit::create<kit::View>(kit::Rect{0, 0, 375, 600});
    std::vector<std::shared_ptr<kit::ImageView>> thumbnails;
    KQUtil::ImageLoadOptions options;
    options.defaultImage = placeholder;
    options.scaleSize = {80, 80};
    for (int row = 0; row < 6; ++row) {
        auto cell = kit::create<kit::View>(kit::Rect{0, row * 100.0, 375, 100});
        auto thumbnail = kit::create<kit::ImageView>(kit::Rect{10, 10, 80, 80});
        thumbnail->setContentMode(kit::ContentMode::scaleAspectFill);
        thumbnail->setClipsToBounds(true);
        cell->addSubview(thumbnail);
        list->addSubview(cell);
        thumbnails.push_back(thumbnail);
        KQUtil::loadImage(thumbnail, row % 2 ? landscape : portrait, options);
    }
    auto allShown = [&] {
        return std::all_of(thumbnails.begin(), thumbnails.end(),
                           [&](const auto& t) { return t->image() != placeholder; });
    };
    ASSERT_TRUE(kit::RunLoop::main().runUntil(allShown, 180));
    auto& cache = kit::net::ImageLoader::shared().imageCache();
    const kit::DisplayBox box{160, 160, kit::DisplayBox::Fit::aspectFill};
    for (size_t row = 0; row < thumbnails.size(); ++row) {
        SCOPED_TRACE(row);
        const auto& image = thumbnails[row]->image();
        EXPECT_TRUE(kit::isReducedForDisplay(*image));
        EXPECT_EQ(image->pixelWidth(), row % 2 ? 213 : 160);
        EXPECT_EQ(image->pixelHeight(), row % 2 ? 160 : 213);
        EXPECT_EQ(image->size(), (row % 2 ? kit::Size{1440, 1080} : kit::Size{1080, 1440}));
        EXPECT_EQ(thumbnails[row]->contentMode(), kit::ContentMode::scaleAspectFill);
    }
    // The copies the memory tier keeps, one per picture and box, and nothing else (the full-size
    // pictures and their processed copies are not kept in memory).
    for (const auto& url : {portrait, landscape}) {
        auto kept = cache.imageFromMemory(kit::net::keyForDisplay(KQUtil::processedImageKey(url, options), box));
        ASSERT_TRUE(kept);
        EXPECT_EQ(uint64_t(kept->pixelWidth()) * uint64_t(kept->pixelHeight()), 160u * 213u);
        EXPECT_FALSE(cache.imageFromMemory(url));
        EXPECT_FALSE(cache.imageFromMemory(KQUtil::processedImageKey(url, options)));
    }
    EXPECT_EQ(cache.totalCost(), 2u * 160u * 213u);

    // A row reused for the other picture is served its copy at once, without a download.
    const auto downloads = kit::net::ImageLoader::shared().downloadCount();
    KQUtil::loadImage(thumbnails[0], landscape, options);
    EXPECT_EQ(thumbnails[0]->image(),
              cache.imageFromMemory(kit::net::keyForDisplay(KQUtil::processedImageKey(landscape, options), box)));
    EXPECT_EQ(thumbnails[0]->image()->pixelWidth(), 213);
    EXPECT_EQ(kit::net::ImageLoader::shared().downloadCount(), downloads);

    // A view that has no size yet is shown the processed picture whole, as before.
    auto unsized = kit::create<kit::ImageView>();
    unsized->setContentMode(kit::ContentMode::scaleAspectFill);
    KQUtil::loadImage(unsized, portrait, options);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return unsized->image() != placeholder; }, 180));
    EXPECT_FALSE(kit::isReducedForDisplay(*unsized->image()));
    EXPECT_EQ(unsized->image()->pixelWidth(), 1080);
    kit::Screen::configureMain(kit::Screen::Preset::standard);
}

namespace {

// The counts of the memory report's account of pictures shown whole for want of a display box,
// on the line of `reason` for views under a plain kit::View: shown whole, reduced once sized.
std::pair<uint64_t, uint64_t> wholePictureCounts(const std::string& reason)
{
    const std::string path = kit::files::join(kit::files::temporaryFolder(), "whole-pictures-report.txt");
    kit::files::remove(path); // the report is appended to its file
    EXPECT_TRUE(kit::memory::writeReport(path));
    std::istringstream report(kit::files::read(path).value_or(""));
    const std::string wanted = reason + " | root kit::View";
    std::string line;
    while (std::getline(report, line)) {
        const auto at = line.find(wanted);
        if (at == std::string::npos || line.size() != at + wanted.size())
            continue;
        unsigned long long shown = 0, reduced = 0;
        if (std::sscanf(line.c_str(), "%llu shown whole %llu reduced once sized", &shown, &reduced) == 2)
            return {shown, reduced};
    }
    return {0, 0};
}

} // namespace

// A view without a display box when its picture comes (not laid out yet, or turned above) is shown
// the processed picture whole, downloaded or read from the disk tier, and the memory tier keeps
// nothing of it. Once the view is laid out it gets the copy reduced for its box, which the memory
// tier keeps under the box's key as for a view sized from the start; a view turned above has no box
// and keeps the whole picture. The memory report counts both.
TEST_F(ImageLoadingTest, AViewWithoutABoxGetsItsCopyOnceLaidOut)
{
    kit::Screen::configureMain(kit::Size{375, 667}, 2);
    const std::string url = sandbox_->baseUrl() + "/storage/samples/sample16.jpg"; // 1080 x 1440
    auto placeholder = KQUtil::createImageWithColor(kit::Color::whiteColor());
    KQUtil::ImageLoadOptions options;
    options.defaultImage = placeholder;
    options.scaleSize = {80, 80};
    const std::string key = KQUtil::processedImageKey(url, options);
    const kit::DisplayBox box{160, 160, kit::DisplayBox::Fit::aspectFill};
    auto& cache = kit::net::ImageLoader::shared().imageCache();
    struct Case {
        const char* name;
        bool onDisk;  // the processed bytes already in the disk tier, else downloaded
        bool turned;  // the row is turned: the view never has a box
    };
    const Case cases[] = {
        {"downloaded, laid out later", false, false},
        {"read from disk, laid out later", true, false},
        {"downloaded, turned above", false, true},
        {"read from disk, turned above", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cache.clearMemory();
        if (!c.onDisk)
            cache.clearDisk();
        ASSERT_EQ(cache.diskImageExists(key), c.onDisk);
        const std::string reason = c.turned ? "turned or scaled above" : "not laid out";
        const auto before = wholePictureCounts(reason);
        const auto downloads = kit::net::ImageLoader::shared().downloadCount();

        auto row = kit::create<kit::View>(kit::Rect{0, 0, 375, 100});
        if (c.turned)
            row->setTransform(kit::AffineTransform::makeRotation(0.1));
        auto view = kit::create<kit::ImageView>();
        view->setContentMode(kit::ContentMode::scaleAspectFill);
        view->setClipsToBounds(true);
        row->addSubview(view);
        KQUtil::loadImage(view, url, options);
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return view->image() != placeholder; }, 180));
        EXPECT_FALSE(kit::isReducedForDisplay(*view->image()));
        EXPECT_EQ(view->image()->pixelWidth(), 1080);
        EXPECT_EQ(cache.totalCost(), 0u) << "the whole picture is kept in memory";
        EXPECT_TRUE(cache.diskImageExists(key));
        EXPECT_EQ(kit::net::ImageLoader::shared().downloadCount(), downloads + (c.onDisk ? 0 : 1));

        view->setFrame({10, 10, 80, 80});
        row->layoutIfNeeded();
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
        const auto after = wholePictureCounts(reason);
        EXPECT_EQ(after.first, before.first + 1);
        if (c.turned) {
            EXPECT_FALSE(kit::isReducedForDisplay(*view->image()));
            EXPECT_EQ(view->image()->pixelWidth(), 1080);
            EXPECT_EQ(cache.totalCost(), 0u);
            EXPECT_EQ(after.second, before.second);
            continue;
        }
        EXPECT_TRUE(kit::isReducedForDisplay(*view->image()));
        EXPECT_EQ(view->image()->pixelWidth(), 160);
        EXPECT_EQ(view->image()->pixelHeight(), 213);
        EXPECT_EQ(cache.imageFromMemory(kit::net::keyForDisplay(key, box)), view->image());
        EXPECT_FALSE(cache.imageFromMemory(key));
        EXPECT_EQ(cache.totalCost(), 160u * 213u);
        EXPECT_EQ(after.second, before.second + 1);

        // Laid out again at another size: the view keeps its copy until it is given a picture again.
        view->setFrame({10, 10, 40, 40});
        row->layoutIfNeeded();
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
        EXPECT_EQ(view->image()->pixelWidth(), 160);
    }
    kit::Screen::configureMain(kit::Screen::Preset::standard);
}

// A view asked for one picture twice (a cell filled again before its first picture came) shows the
// same pixels in its own content mode whichever way the two loads meet: the second asked once the
// first showed, while the first still waited, or while the first's picture was being processed;
// each downloaded or read back from the disk tier.
TEST_F(ImageLoadingTest, OnePictureAskedTwiceEndsTheSameWhicheverLoadEndsFirst)
{
    kit::Screen::configureMain(kit::Size{375, 667}, 2);
    const std::string url = sandbox_->baseUrl() + "/storage/samples/sample16.jpg"; // 1080 x 1440
    auto placeholder = KQUtil::createImageWithColor(kit::Color::whiteColor());
    // The tile's own mode stretches; its placeholder is drawn aspect fit meanwhile.
    const kit::Size tile{150, 95};
    auto& cache = kit::net::ImageLoader::shared().imageCache();
    auto quiet = [] {
        for (int round = 0; round < 4; ++round) {
            kit::RunLoop::main().runUntil([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }, 180);
            kit::dispatch::drainBackground();
            kit::RunLoop::main().runUntilIdle();
            kit::testing::settleAnimations();
        }
    };
    enum class Second { onceShown, whileWaiting, whileProcessing };
    struct Case {
        const char* name;
        bool onDisk;
        Second second;
    };
    const Case cases[] = {
        {"downloaded, asked again once shown", false, Second::onceShown},
        {"downloaded, asked again while waiting", false, Second::whileWaiting},
        {"downloaded, asked again while processed", false, Second::whileProcessing},
        {"on disk, asked again once shown", true, Second::onceShown},
        {"on disk, asked again while waiting", true, Second::whileWaiting},
    };
    std::vector<uint32_t> first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cache.clearMemory();
        if (!c.onDisk)
            cache.clearDisk();
        auto row = kit::create<kit::View>(kit::Rect{0, 0, 375, 120});
        auto view = kit::create<kit::ImageView>(kit::Rect{10, 10, tile.width, tile.height});
        view->setContentMode(kit::ContentMode::scaleToFill);
        row->addSubview(view);
        KQUtil::loadImage(view, url, placeholder, tile);
        EXPECT_EQ(view->contentMode(), kit::ContentMode::scaleAspectFit) << "the placeholder's mode";
        switch (c.second) {
        case Second::onceShown: quiet(); break;
        case Second::whileWaiting: break;
        case Second::whileProcessing:
            // The download is in and the view back in its own mode: its picture is being processed.
            ASSERT_TRUE(kit::RunLoop::main().runUntil(
                [&] { return view->contentMode() == kit::ContentMode::scaleToFill; }, 180));
            break;
        }
        KQUtil::loadImage(view, url, placeholder, tile);
        quiet();
        ASSERT_TRUE(view->image() && view->image() != placeholder);
        EXPECT_EQ(view->contentMode(), kit::ContentMode::scaleToFill);
        EXPECT_TRUE(kit::isReducedForDisplay(*view->image()));
        ASSERT_EQ(view->image()->pixelWidth(), 300);
        ASSERT_EQ(view->image()->pixelHeight(), 190);
        const auto* pixels = view->image()->pixels();
        std::vector<uint32_t> shown(pixels, pixels + 300 * 190);
        if (first.empty())
            first = shown;
        else
            EXPECT_TRUE(shown == first) << "other pixels than the first case's";
    }
    kit::Screen::configureMain(kit::Screen::Preset::standard);
}

// The memory tier, nearly filled by one full-size picture alone, holds the copies of the rows on
// screen. A row that loads a 1080 x 1440 picture adds its copy and pushes out none of them: the
// picture is decoded and reduced without ever being put in the tier (storing it there first, even
// for a moment, would push out the oldest copies).
TEST_F(ImageLoadingTest, ALargePictureForARowPushesOutNoCopyOnScreen)
{
    kit::Screen::configureMain(kit::Size{375, 667}, 2);
    auto& cache = kit::net::ImageLoader::shared().imageCache();
    cache.setTotalCostLimit(1'600'000);
    auto placeholder = KQUtil::createImageWithColor(kit::Color::whiteColor());
    KQUtil::ImageLoadOptions options;
    options.defaultImage = placeholder;
    options.scaleSize = {80, 80};
    const kit::DisplayBox box{160, 160, kit::DisplayBox::Fit::aspectFill};
    auto load = [&](const std::string& name) {
        auto thumbnail = kit::create<kit::ImageView>(kit::Rect{10, 10, 80, 80});
        thumbnail->setContentMode(kit::ContentMode::scaleAspectFill);
        thumbnail->setClipsToBounds(true);
        const std::string url = sandbox_->baseUrl() + "/storage/samples/" + name;
        KQUtil::loadImage(thumbnail, url, options);
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return thumbnail->image() != placeholder; }, 180)) << name;
        return kit::net::keyForDisplay(KQUtil::processedImageKey(url, options), box);
    };
    std::vector<std::string> shown;
    for (const char* name : {"sample01.jpg", "sample02.jpg", "sample05.jpg", "sample07.jpg"})
        shown.push_back(load(name));
    const uint64_t shownCost = cache.totalCost();
    EXPECT_EQ(shownCost, 4u * 160u * 160u);

    const std::string large = load("sample16.jpg");
    for (const auto& key : shown)
        EXPECT_TRUE(cache.imageFromMemory(key)) << key;
    EXPECT_TRUE(cache.imageFromMemory(large));
    EXPECT_FALSE(cache.imageFromMemory(sandbox_->baseUrl() + "/storage/samples/sample16.jpg"));
    EXPECT_EQ(cache.totalCost(), shownCost + 160u * 213u);
    kit::Screen::configureMain(kit::Screen::Preset::standard);
}

// A row's picture is let go when the row leaves the window (a cell put in the reuse pool) and comes
// back with it, without a placeholder between and without a download: from the memory tier in the
// same turn, else (the tier emptied by a memory warning) from the processed bytes on disk, read and
// decoded off the main thread while the view waits for it (the screen keeps its last frame).
TEST_F(ImageLoadingTest, ARowsPictureLetGoOffScreenComesBackWithoutAPlaceholder)
{
    kit::Screen::configureMain(kit::Size{375, 667}, 2);
    const std::string portrait = sandbox_->baseUrl() + "/storage/samples/sample16.jpg";
    auto window = kit::Window::create({0, 0, 375, 667});
    auto row = kit::create<kit::View>(kit::Rect{0, 0, 375, 100});
    auto thumbnail = kit::create<kit::ImageView>(kit::Rect{10, 10, 80, 80});
    thumbnail->setContentMode(kit::ContentMode::scaleAspectFill);
    thumbnail->setClipsToBounds(true);
    row->addSubview(thumbnail);
    window->addSubview(row);
    auto placeholder = KQUtil::createImageWithColor(kit::Color::whiteColor());
    KQUtil::ImageLoadOptions options;
    options.defaultImage = placeholder;
    options.scaleSize = {80, 80};
    KQUtil::loadImage(thumbnail, portrait, options);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return thumbnail->image() != placeholder; }, 180));
    for (int round = 0; round < 2; ++round) {
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
    }
    ASSERT_TRUE(thumbnail->image() && kit::isReducedForDisplay(*thumbnail->image()));
    std::vector<kit::Color> seen;
    for (int y : {20, 80, 140})
        seen.push_back(thumbnail->image()->pixelColor(80, y));
    const auto downloads = kit::net::ImageLoader::shared().downloadCount();
    auto& cache = kit::net::ImageLoader::shared().imageCache();

    for (const bool tierEmptied : {false, true}) {
        SCOPED_TRACE(tierEmptied ? "the memory tier emptied" : "the memory tier keeps the copy");
        std::weak_ptr<kit::Image> shown = thumbnail->image();
        row->removeFromSuperview();
        kit::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(thumbnail->hasLetPictureGo());
        if (tierEmptied) {
            cache.clearMemory();
            EXPECT_TRUE(shown.expired()) << "the row held the only copy";
        }
        const size_t waiting = kit::ImageView::picturesComingBack();
        window->addSubview(row);
        if (tierEmptied) {
            EXPECT_TRUE(thumbnail->isPictureComingBack()) << "not read on the main thread";
            EXPECT_TRUE(thumbnail->hasLetPictureGo());
            EXPECT_EQ(thumbnail->image(), nullptr) << "no placeholder meanwhile";
            EXPECT_EQ(kit::ImageView::picturesComingBack(), waiting + 1);
            ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !thumbnail->isPictureComingBack(); }, 180));
        }
        EXPECT_FALSE(thumbnail->isPictureComingBack());
        EXPECT_EQ(kit::ImageView::picturesComingBack(), waiting);
        EXPECT_FALSE(thumbnail->hasLetPictureGo());
        const auto& back = thumbnail->image();
        ASSERT_TRUE(back);
        EXPECT_NE(back, placeholder);
        EXPECT_TRUE(kit::isReducedForDisplay(*back));
        EXPECT_EQ(back->pixelWidth(), 160);
        EXPECT_EQ(back->pixelHeight(), 213);
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_TRUE(back->pixelColor(80, 20 + 60 * int(i)).isClose(seen[i], 0.08)) << i;
    }
    EXPECT_EQ(kit::net::ImageLoader::shared().downloadCount(), downloads);
    kit::Screen::configureMain(kit::Screen::Preset::standard);
}

// While a row's picture is read back from the disk tier, the row may leave the window again or be
// given another address (a reused cell): the read that comes late shows nothing and the view waits
// no more; left out of the window it stays let go until shown again.
TEST_F(ImageLoadingTest, APictureComingBackLateGoesNowhereElse)
{
    kit::Screen::configureMain(kit::Size{375, 667}, 2);
    const std::string first = sandbox_->baseUrl() + "/storage/samples/sample16.jpg";
    const std::string other = sandbox_->baseUrl() + "/storage/samples/sample17.jpg";
    auto window = kit::Window::create({0, 0, 375, 667});
    enum class Meanwhile { leavesTheWindow, anotherAddress };
    for (Meanwhile meanwhile : {Meanwhile::leavesTheWindow, Meanwhile::anotherAddress}) {
        SCOPED_TRACE(meanwhile == Meanwhile::leavesTheWindow ? "leaves the window" : "another address");
        auto row = kit::create<kit::View>(kit::Rect{0, 0, 375, 100});
        auto thumbnail = kit::create<kit::ImageView>(kit::Rect{10, 10, 80, 80});
        thumbnail->setContentMode(kit::ContentMode::scaleAspectFill);
        row->addSubview(thumbnail);
        window->addSubview(row);
        KQUtil::ImageLoadOptions options;
        options.scaleSize = {80, 80};
        KQUtil::loadImage(thumbnail, first, options);
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return thumbnail->image() != nullptr; }, 180));
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
        std::weak_ptr<kit::Image> firstPicture = thumbnail->image();
        row->removeFromSuperview();
        kit::RunLoop::main().runUntilIdle();
        kit::net::ImageLoader::shared().imageCache().clearMemory();
        ASSERT_TRUE(firstPicture.expired());
        const size_t waiting = kit::ImageView::picturesComingBack();

        window->addSubview(row);
        ASSERT_TRUE(thumbnail->isPictureComingBack());
        if (meanwhile == Meanwhile::leavesTheWindow) {
            row->removeFromSuperview();
            EXPECT_EQ(kit::ImageView::picturesComingBack(), waiting);
        } else {
            KQUtil::loadImage(thumbnail, other, options); // no placeholder: the view keeps waiting
        }
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(thumbnail->isPictureComingBack());
        EXPECT_EQ(kit::ImageView::picturesComingBack(), waiting);
        if (meanwhile == Meanwhile::leavesTheWindow) {
            EXPECT_TRUE(thumbnail->hasLetPictureGo());
            EXPECT_EQ(thumbnail->image(), nullptr);
            window->addSubview(row); // back again: asked once more, and shown
            ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !thumbnail->isPictureComingBack(); }, 180));
            EXPECT_TRUE(thumbnail->image());
        } else {
            ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return thumbnail->image() != nullptr; }, 180));
            // sample17 is a landscape picture: its copy for the box is wider than high.
            EXPECT_GT(thumbnail->image()->pixelWidth(), thumbnail->image()->pixelHeight());
        }
        row->removeFromSuperview();
    }
    kit::Screen::configureMain(kit::Screen::Preset::standard);
}

// A picture loaded for a box is kept under the address and the box: the same
// picture for two boxes gives two copies of their sizes, and a caller that asks for the picture
// itself (the photo browser, an editor) gets it at full size.
TEST_F(ImageLoadingTest, OnePictureForTwoBoxesAndAtFullSize)
{
    const std::string url = sandbox_->baseUrl() + "/storage/samples/sample16.jpg"; // 1080 x 1440
    auto& loader = kit::net::ImageLoader::shared();
    const kit::DisplayBox thumbnail{160, 160, kit::DisplayBox::Fit::aspectFill};
    const kit::DisplayBox page{750, 1000, kit::DisplayBox::Fit::aspectFit};
    std::map<std::string, std::shared_ptr<kit::Image>> got;
    auto load = [&](const std::string& name, std::optional<kit::DisplayBox> box) {
        auto completion = [&got, name](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>& error,
                                       kit::net::ImageCacheType, bool, const std::string&) {
            EXPECT_FALSE(error.has_value());
            got[name] = image;
        };
        if (box)
            kit::net::loadImageForDisplay(loader, url, *box, kit::net::ImageLoader::none, nullptr, completion);
        else
            loader.loadImage(url, kit::net::ImageLoader::none, nullptr, completion);
    };
    load("thumbnail", thumbnail);
    load("page", page);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return got.size() == 2; }, 180));
    EXPECT_EQ(loader.downloadCount(), 1u);
    auto& cache = loader.imageCache();
    auto small = cache.imageFromMemory(kit::net::keyForDisplay(url, thumbnail));
    auto large = cache.imageFromMemory(kit::net::keyForDisplay(url, page));
    ASSERT_TRUE(small && large);
    EXPECT_EQ(small, got["thumbnail"]);
    EXPECT_EQ(large, got["page"]);
    EXPECT_EQ(small->pixelWidth(), 160);
    EXPECT_EQ(small->pixelHeight(), 213);
    EXPECT_EQ(large->pixelWidth(), 750);
    EXPECT_EQ(large->pixelHeight(), 1000);
    EXPECT_FALSE(cache.imageFromMemory(url));
    EXPECT_EQ(cache.totalCost(), 160u * 213u + 750u * 1000u);
    // Asked again, a box is answered from memory inside the call.
    got.clear();
    load("thumbnail", thumbnail);
    EXPECT_EQ(got["thumbnail"], small);

    // The picture itself, from the disk tier that kept the downloaded bytes.
    load("full", std::nullopt);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return got.count("full") != 0; }, 180));
    ASSERT_TRUE(got["full"]);
    EXPECT_EQ(got["full"]->pixelWidth(), 1080);
    EXPECT_EQ(got["full"]->pixelHeight(), 1440);
    EXPECT_FALSE(kit::isReducedForDisplay(*got["full"]));
    EXPECT_EQ(loader.downloadCount(), 1u);
}

TEST(KQUtilToast, ToastHidesAfterOneAndAHalfSeconds)
{
    kit::Clock::useVirtual();
    auto window = kit::Window::create(kit::Rect{0, 0, 375, 667});
    window->makeKeyAndVisible();
    KQUtil::showText("第一条", window);
    kit::RunLoop::main().advance(1.0);
    KQUtil::showText("第二条", nullptr); // the key window
    kit::RunLoop::main().advance(0.4);
    auto countHuds = [&] {
        size_t n = 0;
        for (auto& v : window->subviews())
            if (auto hud = std::dynamic_pointer_cast<kit::ProgressHUD>(v))
                ++n;
        return n;
    };
    EXPECT_EQ(countHuds(), 2u);
    kit::RunLoop::main().advance(0.5); // 1.9 s: the first is gone
    EXPECT_EQ(countHuds(), 1u);
    kit::RunLoop::main().advance(1.0); // 2.9 s: both are gone
    EXPECT_EQ(countHuds(), 0u);
    window->setHidden(true);
    kit::Clock::useReal();
}

} // namespace
