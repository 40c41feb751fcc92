#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/base/Dispatch.h"

#include "kit/media/AssetsLibrary.h"
#include "tests/Controller/Editor/EditorFixture.h"

#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Tools/Browser/VQBZoomingScrollView.h"
#include "Model/Browser/VQBPhoto.h"
#include "View/Browser/VQBCaptionView.h"
#include "View/Browser/VQBTapDetectingView.h"
#include "View/Base/XQTagLabel.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilText.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Files.h"
#include "kit/base/MemoryPressure.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/PhotoAlbum.h"
#include "kit/net/ImageLoader.h"
#include "kit/store/ObjectCache.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Button.h"
#include "kit/ui/Event.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Screen.h"

namespace {

// The three phone widths the screens are looked at.
const std::vector<std::pair<kit::Screen::Preset, double>> kPhotoBrowserPhones = {
    {kit::Screen::Preset::compact, 320}, {kit::Screen::Preset::standard, 375}, {kit::Screen::Preset::large, 414}};

// A two-frame animated GIF of 1 x 1 pixels (black, then white), looping.
std::string twoFrameGif()
{
    const unsigned char bytes[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  1,   0,   1,   0,   0x80, 0,   0, // screen, 2-colour table
        0,    0,    0,    0xFF, 0xFF, 0xFF,                                   // black, white
        0x21, 0xFF, 0x0B, 'N',  'E',  'T',  'S', 'C', 'A', 'P', 'E',  '2', '.',  '0',  3, 1, 0, 0, 0, // loop
        0x21, 0xF9, 4,    0,    10,   0,    0,   0,                                                   // 0.1 s
        0x2C, 0,    0,    0,    0,    1,    0,   1,   0,   0,   2,    2,   0x44, 0x01, 0,             // pixel 0
        0x21, 0xF9, 4,    0,    10,   0,    0,   0,                                                   //
        0x2C, 0,    0,    0,    0,    1,    0,   1,   0,   0,   2,    2,   0x4C, 0x01, 0,             // pixel 1
        0x3B};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string jpegOf(int w, int h)
{
    kit::ImageContext context({double(w), double(h)}, true, 1);
    context.canvas().fillRect({0, 0, double(w), double(h)}, kit::Color::fromRGB255(30, 120, 200));
    context.canvas().fillRect({0, 0, double(w) / 3, double(h) / 3}, kit::Color::fromRGB255(240, 200, 40));
    return context.image()->jpegData(0.9);
}

ATImageModel taggedPicture(const std::string& url, int tags)
{
    ATImageModel model;
    model.url = url;
    for (int i = 0; i < tags; ++i) {
        ATTagModel tag;
        tag.tagId = i + 1;
        tag.tagName = i == 0 ? "AJ1 芝加哥" : "Supreme";
        tag.x = 0.3 + 0.4 * i;
        tag.y = 0.4 + 0.3 * i;
        tag.direction = i % 2;
        model.tagList.push_back(tag);
    }
    return model;
}

// Holds every slot of a limited queue until released (at the latest when it goes): work put on the
// queue meanwhile waits there, not begun.
class QueueHold {
public:
    explicit QueueHold(kit::dispatch::LimitedQueue& queue)
    {
        auto held = promise_.get_future().share();
        for (size_t i = 0; i < queue.limit(); ++i)
            queue.async([held] { held.wait(); });
    }
    ~QueueHold() { release(); }
    QueueHold(const QueueHold&) = delete;
    QueueHold& operator=(const QueueHold&) = delete;
    void release()
    {
        if (!std::exchange(released_, true))
            promise_.set_value();
    }

private:
    std::promise<void> promise_;
    bool released_ = false;
};

class PhotoBrowserTest : public editor_test::EditorTest {
protected:
    const char* homeTag() const override { return "browser"; }

    void TearDown() override
    {
        VQBPhoto::setSessionForTesting(nullptr);
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        EditorTest::TearDown();
    }
    void releaseScreens() override
    {
        browser_.reset();
        EditorTest::releaseScreens();
    }

    // A file served by the sandbox at /storage/<name>.
    std::string serve(const std::string& name, const std::string& data)
    {
        std::string folder = kit::files::join(sandbox().storageFolder(), "uploads");
        kit::files::makeFolders(folder);
        EXPECT_TRUE(kit::files::writeAtomically(kit::files::join(folder, name), data));
        return sandbox().server().baseUrl() + "/storage/" + name;
    }

    // Loads the photo and waits for its end notice; answers how many notices came. `rightAfter`
    // looks at the photo as the call returns.
    int load(const std::shared_ptr<VQBPhoto>& photo, const std::function<void()>& rightAfter = {})
    {
        int ends = 0;
        auto token = kit::NotificationCenter::defaultCenter().addObserver(kVQBPhotoLoadingDidEndNotification,
                                                                          [&](const kit::Notification& n) {
                                                                              if (n.object.get() == photo.get())
                                                                                  ++ends;
                                                                          });
        photo->loadUnderlyingImageAndNotify();
        if (rightAfter)
            rightAfter();
        EXPECT_TRUE(waitFor([&] { return ends > 0; }));
        settle();
        return ends;
    }

    void present(std::shared_ptr<VQBPhotoBrowser> browser)
    {
        browser_ = std::move(browser);
        nav_->presentViewController(browser_, true);
        settle();
    }

    std::shared_ptr<VQBPhotoBrowser> browser_;
};

TEST_F(PhotoBrowserTest, PhotosComeFromAddressesTextsOnly)
{
    kit::Json mixed = kit::Json::array({"http://a.example/1.jpg", 7, "https://b.example/2.png", nullptr, true,
                                        kit::Json::object(), "http://c.example/3.gif"});
    auto photos = VQBPhoto::photosWithURLs(mixed);
    ASSERT_EQ(photos.size(), 3u);
    EXPECT_EQ(*photos[0]->photoURL(), "http://a.example/1.jpg");
    EXPECT_EQ(*photos[2]->photoURL(), "http://c.example/3.gif");
    EXPECT_EQ(VQBPhoto::photosWithImages({nullptr, kit::Image::named("icon_save"), nullptr}).size(), 1u);

    EXPECT_EQ(VQBPhoto::gifCacheName(std::string("http://x/y.gif")),
              "VQBPhotogifcache_" + KQUtil::getMd5_32Bit_String("http://x/y.gif"));
    EXPECT_EQ(VQBPhoto::gifCacheName(std::nullopt), "VQBPhotogifcache_" + KQUtil::getMd5_32Bit_String("urlNull"));
}

// The serializer accepts image types only; GIF data passes untouched, other pictures decode.
TEST_F(PhotoBrowserTest, ImageSerializerResults)
{
    std::string gif = twoFrameGif();
    std::string jpeg = jpegOf(40, 30);
    struct Case {
        const char* name;
        long status;
        const char* type;
        std::string body;
        bool image, gifData, error;
    };
    const std::vector<Case> cases = {
        {"jpeg", 200, "image/jpeg", jpeg, true, false, false},
        {"gif stays data", 200, "image/gif", gif, false, true, false},
        {"web page", 200, "text/html", "<html>not a picture</html>", false, false, true},
        {"not found", 404, "image/jpeg", jpeg, false, false, true},
        {"empty", 200, "image/png", "", false, false, false},
        {"bytes that are no picture", 200, "image/png", "garbage", false, false, true},
    };
    RZImageSerializer serializer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::net::Response response;
        response.statusCode = c.status;
        response.headers = {{"Content-Type", c.type}};
        std::optional<kit::Error> error;
        VQBPhotoContent content = serializer.responseObjectForResponse(response, c.body, error);
        EXPECT_EQ(content.image != nullptr, c.image);
        EXPECT_EQ(content.gifData != nullptr, c.gifData);
        EXPECT_EQ(error.has_value(), c.error);
        if (c.gifData) {
            EXPECT_EQ(*content.gifData, gif);
        }
        // The body handed over gives the same; GIF data is taken over from it, any other body is
        // left as it was (the disk tier stores it).
        std::string body = c.body;
        std::optional<kit::Error> handedError;
        VQBPhotoContent handed = serializer.responseObjectForResponse(response, std::move(body), handedError);
        EXPECT_EQ(handed.image != nullptr, c.image);
        EXPECT_EQ(handed.gifData != nullptr, c.gifData);
        EXPECT_EQ(handedError.has_value(), c.error);
        if (c.gifData)
            EXPECT_EQ(*handed.gifData, gif);
        EXPECT_EQ(body, c.gifData ? std::string() : c.body);
    }
    RZImageSerializer changed;
    changed.imageScale = 3.0;
    changed.automaticallyInflatesResponseImage = false;
    RZImageSerializer restored = RZImageSerializer::unarchive(changed.archive());
    EXPECT_EQ(restored.imageScale, 3.0);
    EXPECT_FALSE(restored.automaticallyInflatesResponseImage);
}

// A GIF downloads once into its named store; a picture goes to the downloader's caches; a web page,
// a missing file and a non-web address end without a picture, each with its notice.
TEST_F(PhotoBrowserTest, LoadingCachesAndFailures)
{
    std::string gifUrl = serve("moving.gif", twoFrameGif());
    auto gif = VQBPhoto::photoWithURL(gifUrl);
    EXPECT_FALSE(gif->isUrlCached());
    EXPECT_EQ(load(gif), 1);
    ASSERT_TRUE(gif->underlyingImage().gifData);
    EXPECT_EQ(*gif->underlyingImage().gifData, twoFrameGif());
    EXPECT_EQ(sandbox().requestLog("/storage/moving.gif").size(), 1u);

    kit::dispatch::drainBackground(); // the store written to disk
    RZAutoCodingWarp::dropMemoryTier();
    auto again = VQBPhoto::photoWithURL(gifUrl);
    again->lookForCachedPicture();
    kit::dispatch::drainBackground(); // the look off the main thread
    EXPECT_TRUE(again->isUrlCached());
    EXPECT_EQ(again->gifCache()->specialFileName(), "VQBPhotogifcache_" + KQUtil::getMd5_32Bit_String(gifUrl));
    EXPECT_EQ(load(again), 1);
    EXPECT_TRUE(again->underlyingImage().gifData);
    EXPECT_EQ(sandbox().requestLog("/storage/moving.gif").size(), 1u) << "found without a second download";

    std::string jpegUrl = serve("still.jpg", jpegOf(60, 40));
    auto still = VQBPhoto::photoWithURL(jpegUrl);
    std::vector<float> progress;
    still->progressUpdateBlock = [&](float p) { progress.push_back(p); };
    load(still);
    ASSERT_TRUE(still->underlyingImage().image);
    auto& cache = kit::net::ImageLoader::shared().imageCache();
    EXPECT_FALSE(cache.imageFromMemory(jpegUrl)) << "the photo holds its full picture, the memory tier none";
    EXPECT_TRUE(cache.diskImageExists(jpegUrl));
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    still->unloadUnderlyingImage();
    EXPECT_TRUE(still->underlyingImage().empty());

    std::string missing = sandbox().server().baseUrl() + "/storage/nothing-here.jpg";
    std::string page = serve("page.html", "<html><body>hello</body></html>");
    for (const std::string& url : {missing, page, std::string("file:///etc/hostname"), std::string("ftp://x/y.jpg")}) {
        SCOPED_TRACE(url);
        auto photo = VQBPhoto::photoWithURL(url);
        EXPECT_EQ(load(photo), 1);
        EXPECT_TRUE(photo->underlyingImage().empty());
        EXPECT_FALSE(photo->loadingInProgress());
    }

    // A picture given directly stays through an unload.
    auto given = VQBPhoto::photoWithImage(kit::Image::named("icon_save"));
    given->unloadUnderlyingImage();
    EXPECT_TRUE(given->underlyingImage().image);
}

// A downloaded GIF's store is written off the main thread: the load ends with the store holding the
// GIF in the records' memory tier while its write waits on the records' background queue (held
// here), and once written a new photo finds it on disk, without a second download.
TEST_F(PhotoBrowserTest, ADownloadedGifsStoreIsWrittenOffTheMainThread)
{
    const std::string gifUrl = serve("written.gif", twoFrameGif());
    const std::string name = VQBPhoto::gifCacheName(gifUrl);
    // Let go at the latest when the test ends, however it ends.
    struct Hold {
        std::promise<void> promise;
        bool released = false;
        void release()
        {
            if (!std::exchange(released, true))
                promise.set_value();
        }
        ~Hold() { release(); }
    } hold;
    RZAutoCodingWarp::backgroundSaves().async([held = hold.promise.get_future().share()] { held.wait(); });
    auto photo = VQBPhoto::photoWithURL(gifUrl);
    EXPECT_EQ(load(photo), 1);
    ASSERT_TRUE(photo->underlyingImage().gifData);
    EXPECT_FALSE(kit::store::ObjectCache::shared().dataForKey(name)) << "nothing written on the main thread";
    EXPECT_EQ(RZAutoCodingWarp::readFromFileName(name), photo->gifCache());
    EXPECT_TRUE(photo->gifCache()->modelDict().contains(gifUrl));
    hold.release();
    kit::dispatch::drainBackground();
    EXPECT_TRUE(kit::store::ObjectCache::shared().dataForKey(name));

    RZAutoCodingWarp::dropMemoryTier();
    auto again = VQBPhoto::photoWithURL(gifUrl);
    EXPECT_EQ(load(again), 1);
    ASSERT_TRUE(again->underlyingImage().gifData);
    EXPECT_EQ(*again->underlyingImage().gifData, twoFrameGif());
    EXPECT_EQ(sandbox().requestLog("/storage/written.gif").size(), 1u) << "found without a second download";
}

// A downloaded GIF's store is let go once written: the photo holds the GIF's data, not the store's
// text, and the records' memory tier keeps the record only until its save is written. Loaded again,
// the photo reads it from disk and shows the same data without a second download. A store someone
// else holds stays through a memory warning; held by nobody, a memory warning lets it go.
TEST_F(PhotoBrowserTest, AGifsStoreIsLetGoOnceWrittenAndReadsAgain)
{
    const std::string gifUrl = serve("warned.gif", twoFrameGif());
    const std::string name = VQBPhoto::gifCacheName(gifUrl);
    auto photo = VQBPhoto::photoWithURL(gifUrl);
    std::weak_ptr<RZAutoCodingWarp> store;
    {
        QueueHold saves(RZAutoCodingWarp::backgroundSaves());
        EXPECT_EQ(load(photo), 1);
        store = RZAutoCodingWarp::readFromFileName(name);
        ASSERT_FALSE(store.expired());
        EXPECT_TRUE(store.lock()->modelDict().contains(gifUrl)) << "kept in memory until written";
    }
    kit::dispatch::drainBackground();
    EXPECT_TRUE(kit::store::ObjectCache::shared().dataForKey(name));
    EXPECT_TRUE(store.expired()) << "written: its text is let go";
    ASSERT_TRUE(photo->underlyingImage().gifData);

    photo->unloadUnderlyingImage();
    photo->lookForCachedPicture();
    kit::dispatch::drainBackground();
    EXPECT_TRUE(photo->isUrlCached());
    EXPECT_EQ(load(photo), 1);
    ASSERT_TRUE(photo->underlyingImage().gifData);
    EXPECT_EQ(*photo->underlyingImage().gifData, twoFrameGif());
    EXPECT_EQ(sandbox().requestLog("/storage/warned.gif").size(), 1u) << "read again without a second download";
    EXPECT_TRUE(RZAutoCodingWarp::readFromFileName(name).use_count() <= 2) << "the load kept no store";

    auto held = photo->gifCache();
    kit::NotificationCenter::defaultCenter().post(kit::kApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(RZAutoCodingWarp::readFromFileName(name), held) << "held: it stays";
    store = held;
    held.reset();
    ASSERT_FALSE(store.expired()) << "in the records' memory tier";
    kit::NotificationCenter::defaultCenter().post(kit::kApplicationDidReceiveMemoryWarningNotification);
    EXPECT_TRUE(store.expired()) << "held by nobody: let go";
}

// Whether a photo's picture is cached is looked for once, by whichever thread comes first: asked
// while the picture work threads are held (the look not begun), the asker looks itself and gives the
// right answer, and the held look finds it done; the picture itself is read on the picture work
// threads only: while those are held the load does not end, however often the main run loop turns.
// A photo whose look found nothing answers cached once a load brought its picture.
TEST_F(PhotoBrowserTest, TheCachedLookIsDoneOnceAndTheReadsWaitForThePictureWork)
{
    auto& cache = kit::net::ImageLoader::shared().imageCache();
    const std::string jpegUrl = serve("looked.jpg", jpegOf(60, 40));
    const std::string gifUrl = serve("looked.gif", twoFrameGif());
    for (const auto& url : {jpegUrl, gifUrl})
        EXPECT_EQ(load(VQBPhoto::photoWithURL(url)), 1);
    kit::dispatch::drainBackground(); // the GIF's store written
    const auto listCopy = kit::Image::withColor(kit::Color::fromRGB255(30, 120, 200), {12, 8}, 1);
    struct Case {
        const char* name;
        std::string url;
        bool inMemory;
        bool cached;
    };
    const std::vector<Case> cases = {
        {"the disk tier", jpegUrl, false, true},
        {"the GIF store", gifUrl, false, true},
        {"the list's copy in the memory tier", jpegUrl, true, true},
        {"nothing stored", sandbox().server().baseUrl() + "/storage/never-loaded.jpg", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cache.clearMemory();
        RZAutoCodingWarp::dropMemoryTier();
        if (c.inMemory)
            cache.storeInMemory(listCopy, c.url);
        auto photo = VQBPhoto::photoWithURL(c.url);
        int ends = 0;
        auto token = kit::NotificationCenter::defaultCenter().addObserver(kVQBPhotoLoadingDidEndNotification,
                                                                          [&](const kit::Notification& n) {
                                                                              if (n.object.get() == photo.get())
                                                                                  ++ends;
                                                                          });
        {
            QueueHold work(kit::net::pictureWork());
            photo->lookForCachedPicture();
            if (c.cached && !c.inMemory)
                photo->loadUnderlyingImageAndNotify();
            settle();
            EXPECT_EQ(photo->isUrlCached(), c.cached) << "the look not begun: done by the asker";
            EXPECT_EQ(ends, 0);
            EXPECT_TRUE(photo->underlyingImage().empty()) << "nothing read or decoded on the main thread";
        }
        kit::dispatch::drainBackground();
        settle();
        EXPECT_EQ(photo->isUrlCached(), c.cached);
        if (c.cached && !c.inMemory) {
            EXPECT_EQ(ends, 1);
            EXPECT_FALSE(photo->underlyingImage().empty());
        }
    }
    EXPECT_EQ(sandbox().requestLog("/storage/looked.jpg").size(), 1u);
    EXPECT_EQ(sandbox().requestLog("/storage/looked.gif").size(), 1u);

    const std::string laterUrl = serve("looked-later.jpg", jpegOf(60, 40));
    auto later = VQBPhoto::photoWithURL(laterUrl);
    later->lookForCachedPicture();
    kit::dispatch::drainBackground();
    EXPECT_FALSE(later->isUrlCached());
    EXPECT_EQ(load(later), 1);
    EXPECT_TRUE(later->isUrlCached()) << "downloaded after its look";
}

// Where a photo's picture comes from decides when it is there: the memory tier (the list's reduced
// copy under the address) gives it inside the call, the same copy, so what the browser shows first
// is what the list showed; the disk tier, the GIF store and a download are read, checked and decoded
// off the main thread, so the call returns without it and the end notice brings it, at full size
// (the page zooms into it), held by the photo and not put in the memory tier.
TEST_F(PhotoBrowserTest, PicturesOffTheMemoryTierAreReadOffTheMainThreadAtFullSize)
{
    auto& cache = kit::net::ImageLoader::shared().imageCache();
    const std::string jpegUrl = serve("large.jpg", jpegOf(1200, 900));
    const std::string gifUrl = serve("moving-too.gif", twoFrameGif());
    const auto listCopy = kit::Image::withColor(kit::Color::fromRGB255(30, 120, 200), {120, 90}, 1);
    enum class From { download, memory, disk, gifStore };
    struct Case {
        const char* name;
        std::string url;
        From from;
    };
    const std::vector<Case> cases = {
        {"a download", jpegUrl, From::download},   {"the memory tier", jpegUrl, From::memory},
        {"the disk tier", jpegUrl, From::disk},    {"a GIF downloaded", gifUrl, From::download},
        {"the GIF store", gifUrl, From::gifStore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.from == From::memory)
            cache.storeInMemory(listCopy, jpegUrl);
        if (c.from == From::disk)
            cache.clearMemory();
        if (c.from == From::gifStore) {
            kit::dispatch::drainBackground(); // the store written to disk
            RZAutoCodingWarp::dropMemoryTier();
        }
        auto photo = VQBPhoto::photoWithURL(c.url);
        EXPECT_EQ(load(photo,
                       [&] {
                           EXPECT_EQ(photo->underlyingImage().empty(), c.from != From::memory)
                               << "inside the call";
                       }),
                  1);
        EXPECT_FALSE(photo->loadingInProgress());
        const auto& content = photo->underlyingImage();
        if (c.url == gifUrl) {
            ASSERT_TRUE(content.gifData);
            EXPECT_EQ(*content.gifData, twoFrameGif());
            continue;
        }
        ASSERT_TRUE(content.image);
        EXPECT_TRUE(cache.diskImageExists(jpegUrl));
        if (c.from == From::memory) {
            EXPECT_EQ(content.image, listCopy) << "the list's copy, as before";
            cache.clearMemory();
            continue;
        }
        EXPECT_EQ(content.image->pixelWidth(), 1200);
        EXPECT_EQ(content.image->pixelHeight(), 900);
        EXPECT_FALSE(cache.imageFromMemory(jpegUrl)) << "the full picture is the photo's alone";
    }
    EXPECT_EQ(sandbox().requestLog("/storage/large.jpg").size(), 1u);
    EXPECT_EQ(sandbox().requestLog("/storage/moving-too.gif").size(), 1u);
}

// A photo unloaded (the browser's memory warning, a reload of its pages) or loaded again while its
// picture is read off the main thread (the disk tier's picture, the GIF store's text decoded) stays
// as the last call left it: the late read neither fills it nor says its load ended.
TEST_F(PhotoBrowserTest, AReadEndingAfterAnUnloadLeavesThePhotoUnloaded)
{
    for (const std::string& url : {serve("late.jpg", jpegOf(80, 60)), serve("late.gif", twoFrameGif())}) {
        SCOPED_TRACE(url);
        auto photo = VQBPhoto::photoWithURL(url);
        EXPECT_EQ(load(photo), 1);        // now in the disk tier or the GIF store
        kit::dispatch::drainBackground(); // the store written
        for (const bool loadAgain : {false, true}) {
            SCOPED_TRACE(loadAgain ? "loaded again" : "unloaded");
            photo->unloadUnderlyingImage();
            kit::net::ImageLoader::shared().imageCache().clearMemory();
            RZAutoCodingWarp::dropMemoryTier();
            int ends = 0;
            auto token = kit::NotificationCenter::defaultCenter().addObserver(kVQBPhotoLoadingDidEndNotification,
                                                                              [&](const kit::Notification& n) {
                                                                                  if (n.object.get() == photo.get())
                                                                                      ++ends;
                                                                              });
            photo->loadUnderlyingImageAndNotify(); // read off the main thread
            photo->unloadUnderlyingImage();
            if (loadAgain)
                photo->loadUnderlyingImageAndNotify();
            kit::dispatch::drainBackground();
            settle();
            if (loadAgain) {
                ASSERT_TRUE(waitFor([&] { return ends > 0; }));
                settle();
            }
            EXPECT_EQ(ends, loadAgain ? 1 : 0);
            EXPECT_EQ(photo->underlyingImage().empty(), !loadAgain);
        }
        EXPECT_EQ(sandbox().requestLog(url.substr(url.find("/storage/"))).size(), 1u) << "never downloaded again";
    }
}

TEST_F(PhotoBrowserTest, CaptionAndTapCounts)
{
    auto plain = VQBCaptionView::initWithPhoto(VQBPhoto::photoWithURL("http://x/y.jpg"));
    EXPECT_EQ(plain->label()->text(), " ");
    auto emptyCaption = VQBPhoto::photoWithURL("http://x/y.jpg");
    emptyCaption->setCaption(std::string());
    EXPECT_EQ(VQBCaptionView::initWithPhoto(emptyCaption)->sizeThatFits({320, 0}), (kit::Size{0, 0}));
    auto captioned = VQBPhoto::photoWithURL("http://x/y.jpg");
    captioned->setCaption("新鞋上脚");
    kit::Size fitted = VQBCaptionView::initWithPhoto(captioned)->sizeThatFits({320, 0});
    EXPECT_EQ(fitted.width, 320);
    EXPECT_GT(fitted.height, 20);

    struct Counter final : VQBTapDetectingViewDelegate {
        void singleTapDetected(VQBTapDetectingView&, const kit::Touch&) override { reports.push_back("single"); }
        void doubleTapDetected(VQBTapDetectingView&, const kit::Touch&) override { reports.push_back("double"); }
        void tripleTapDetected(VQBTapDetectingView&, const kit::Touch&) override { reports.push_back("triple"); }
        void longTapDetected(VQBTapDetectingView&, const kit::Touch&) override { reports.push_back("long"); }
        std::vector<std::string> reports;
    };
    auto counter = std::make_shared<Counter>();
    auto view = VQBTapDetectingView::create({0, 0, 100, 100});
    view->setTapDelegate(counter);
    for (int taps : {1, 2, 3, 4, 0}) {
        auto touch = std::make_shared<kit::Touch>();
        touch->setTapCount(taps);
        view->touchesEnded({touch}, nullptr);
    }
    EXPECT_EQ(counter->reports, (std::vector<std::string>{"single", "double", "triple", "long", "long"}));
}

TEST_F(PhotoBrowserTest, TagJsonKeepsElementsWithAnAddress)
{
    kit::Json list = kit::Json::parse(R"([
        {"url": "http://p/1.jpg", "tagList": [{"tagName": "AJ1", "x": 0.5, "y": 0.5, "direction": 1}]},
        {"tagList": []},
        7,
        {"url": "http://p/3.jpg", "width": 1080, "height": 1440}
    ])");
    auto browser = VQBPhotoBrowser::initWithPhotoTagJson(list, 1);
    ASSERT_EQ(browser->numberOfPhotos(), 2u);
    EXPECT_EQ(*browser->photoAtIndex(0)->photoURL(), "http://p/1.jpg");
    EXPECT_EQ(*browser->photoAtIndex(1)->photoURL(), "http://p/3.jpg");
    EXPECT_FALSE(browser->photoAtIndex(2));
    EXPECT_FALSE(VQBPhotoBrowser::makeFromParameters({{"photoURLs", kit::Json::array()}})) << "no pictures, no browser";
}

// Pages tile around the current one; the counter follows; at most 2 pages are kept aside.
TEST_F(PhotoBrowserTest, TilingAndCounter)
{
    struct Case {
        size_t count;
        size_t initial;
        size_t expectedIndex;
        const char* counter;
    };
    const std::vector<Case> cases = {{1, 0, 0, ""}, {3, 1, 1, "2 / 3"}, {5, 9, 4, "5 / 5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<std::string> urls;
        for (size_t i = 0; i < c.count; ++i)
            urls.push_back(serve("p" + std::to_string(i) + ".jpg", jpegOf(300, 400)));
        auto browser = VQBPhotoBrowser::initWithPhotoURLs(urls, 0);
        browser->displayDoneButton = false;
        browser->displayCounterLabel = true;
        browser->setInitialPageIndex(c.initial);
        present(browser);
        EXPECT_EQ(browser->currentPageIndex(), c.expectedIndex);
        EXPECT_EQ(browser->counterLabel()->text(), c.counter);
        ASSERT_EQ(browser->visiblePages().size(), 1u);
        EXPECT_TRUE(browser->isDisplayingPageForIndex(c.expectedIndex));
        auto page = browser->pageDisplayedAtIndex(c.expectedIndex);
        double width = browser->pagingScrollView()->frame().size.width;
        EXPECT_DOUBLE_EQ(page->frame().origin.x, width * double(c.expectedIndex) + 10);
        EXPECT_DOUBLE_EQ(page->frame().size.width, width - 20);
        ASSERT_TRUE(waitFor([&] { return page->photoImageView()->image() != nullptr; }));

        // Swipe through every page to the first.
        for (size_t i = c.expectedIndex; i-- > 0;) {
            browser->pagingScrollView()->setContentOffset({width * double(i), 0});
            settle();
            EXPECT_EQ(browser->currentPageIndex(), i);
            EXPECT_LE(browser->recycledPageCount(), 2u);
        }
        if (c.count > 1) {
            EXPECT_EQ(browser->counterLabel()->text(), "1 / " + std::to_string(c.count));
        }
        browser->dismissPhotoBrowserAnimated(false);
        settle();
    }
}

// The opening asks whether the first page's picture is cached: the look started when the browser
// was given its photos answers once done, and one not begun yet (the picture work held) is done by
// the opening itself; either way the picture in the disk tier is found, so the browser shows at
// once, without the opening picture's flight.
TEST_F(PhotoBrowserTest, TheOpeningTakesTheCachedLookStartedAhead)
{
    const std::string url = serve("opened.jpg", jpegOf(300, 400));
    EXPECT_EQ(load(VQBPhoto::photoWithURL(url)), 1); // now in the disk tier
    auto openingPictures = [this] {
        return std::count_if(window_->subviews().begin(), window_->subviews().end(),
                             [](const auto& view) { return dynamic_cast<kit::ImageView*>(view.get()) != nullptr; });
    };
    for (const bool workHeld : {false, true}) {
        SCOPED_TRACE(workHeld ? "the look not begun" : "the look done");
        kit::net::ImageLoader::shared().imageCache().clearMemory();
        std::optional<QueueHold> hold;
        if (workHeld)
            hold.emplace(kit::net::pictureWork());
        auto browser = VQBPhotoBrowser::initWithPhotoURLs({url}, 0);
        if (!workHeld)
            kit::dispatch::drainBackground();
        browser_ = browser;
        nav_->presentViewController(browser, true);
        EXPECT_EQ(openingPictures(), 0);
        EXPECT_EQ(browser->view()->alpha(), 1.0);
        hold.reset();
        kit::dispatch::drainBackground();
        settle();
        EXPECT_EQ(openingPictures(), 0);
        EXPECT_EQ(browser->view()->alpha(), 1.0);
        browser->dismissPhotoBrowserAnimated(false);
        settle();
    }
}

// The tag button hides and shows the tags, carries over to later pages and stays hidden for a
// picture without tags.
TEST_F(PhotoBrowserTest, TagButtonSwitchesTheTags)
{
    std::vector<std::string> urls{serve("t0.jpg", jpegOf(400, 400)), serve("t1.jpg", jpegOf(400, 400)),
                                  serve("t2.jpg", jpegOf(400, 400))};
    std::vector<ATImageModel> models{taggedPicture(urls[0], 2), taggedPicture(urls[1], 1), taggedPicture(urls[2], 0)};
    auto browser = VQBPhotoBrowser::initWithPhotoURLs(urls, 1, models);
    browser->displayDoneButton = false;
    browser->displayCounterLabel = true;
    present(browser);
    auto first = browser->pageDisplayedAtIndex(0);
    ASSERT_TRUE(waitFor([&] { return first->photoImageView()->image() != nullptr; }));
    settle();
    auto button = browser->displayTagButton();
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->titleForState(kit::ControlState::normal).value_or(""), "隐藏标签");
    ASSERT_EQ(first->tagLabels().size(), 2u);
    EXPECT_FALSE(first->tagLabels()[0]->isHidden());

    browser->displayTagButtonTaped();
    EXPECT_EQ(button->titleForState(kit::ControlState::normal).value_or(""), "显示标签");
    EXPECT_TRUE(first->tagLabels()[0]->isHidden());
    EXPECT_EQ(events().back(), (kiv_test::Event{"previewPhoto", R"({"version_1":"HideTag"})"}));

    double width = browser->pagingScrollView()->frame().size.width;
    browser->pagingScrollView()->setContentOffset({width, 0});
    settle();
    auto second = browser->pageDisplayedAtIndex(1);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->tagLabels().size(), 1u);
    EXPECT_TRUE(second->tagLabels()[0]->isHidden()) << "the switch carries over";

    browser->pagingScrollView()->setContentOffset({2 * width, 0});
    settle();
    window_->layoutIfNeeded();
    EXPECT_TRUE(button->isHidden()) << "a picture without tags hides the button";

    // Zoomed in, a page hides its tags and the button.
    browser->pagingScrollView()->setContentOffset({0, 0});
    settle();
    browser->displayTagButtonTaped();
    auto page = browser->pageDisplayedAtIndex(0);
    page->setZoomScale(page->maximumZoomScale());
    settle();
    window_->layoutIfNeeded();
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(button->titleForState(kit::ControlState::normal).value_or(""), "显示标签");
}

// A single tap closes the browser, posts the dismissal and gives the presenter its style back; a
// tap on another browser's page does not close this one.
TEST_F(PhotoBrowserTest, ATapClosesOnlyItsOwnBrowser)
{
    nav_->modalPresentationStyle = kit::ModalPresentationStyle::overFullScreen;
    std::vector<std::string> urls{serve("c0.jpg", jpegOf(200, 200))};
    auto browser = VQBPhotoBrowser::initWithPhotoURLs(urls, 0);
    present(browser);
    ASSERT_EQ(nav_->presentedViewController(), browser);
    EXPECT_EQ(nav_->modalPresentationStyle, kit::ModalPresentationStyle::currentContext);

    auto stranger = VQBPhotoBrowser::initWithPhotoURLs(urls, 0);
    auto strangersPage = VQBZoomingScrollView::initWithPhotoBrowser(stranger, 0);
    auto touch = std::make_shared<kit::Touch>();
    strangersPage->singleTapDetected(*VQBTapDetectingView::create(), *touch);
    settle();
    EXPECT_EQ(nav_->presentedViewController(), browser);

    int dismissed = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(kNotifyPhotoBrowserDismissed,
                                                                      [&](const kit::Notification&) { ++dismissed; });
    auto page = browser->pageDisplayedAtIndex(0);
    ASSERT_TRUE(page);
    page->singleTapDetected(*VQBTapDetectingView::create(), *touch);
    settle();
    EXPECT_FALSE(nav_->presentedViewController());
    EXPECT_EQ(dismissed, 1);
    stranger.reset();
    strangersPage.reset();
    EXPECT_EQ(nav_->modalPresentationStyle, kit::ModalPresentationStyle::overFullScreen);
}

TEST_F(PhotoBrowserTest, ScreenshotsWithTags)
{
    std::vector<std::string> urls{serve("s0.jpg", jpegOf(1080, 1440)), serve("s1.jpg", jpegOf(1080, 1080))};
    std::vector<ATImageModel> models{taggedPicture(urls[0], 2), taggedPicture(urls[1], 1)};
    // The tags lie on the picture by the model's own size.
    models[0].width = 1080;
    models[0].height = 1440;
    for (auto [preset, width] : kPhotoBrowserPhones) {
        SCOPED_TRACE(width);
        kit::Screen::configureMain(preset);
        window_->setFrame(kit::Screen::mainScreen().bounds());
        settle();
        auto browser = VQBPhotoBrowser::makeFromParameters(
            {{"photoURLs", urls},
             {"sizeFixed", true},
             {"imageModelArray", kit::Json::array({kit::classInfoOf<ATImageModel>()->archive(&models[0]),
                                                   kit::classInfoOf<ATImageModel>()->archive(&models[1])})},
             {"displayActionButton", true},
             {"displayArrowButton", false},
             {"displayCounterLabel", true},
             {"usePopAnimation", true},
             {"displayDoneButton", false},
             {"initialPageIndex", 0}});
        ASSERT_TRUE(browser);
        present(browser);
        auto page = browser->pageDisplayedAtIndex(0);
        ASSERT_TRUE(waitFor([&] { return page->photoImageView()->image() != nullptr; }));
        settle();
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(EDITOR_SHOTS_DIR) + "/browser-tags-" +
                                                          std::to_string(int(width)) + ".png"));
        browser->dismissPhotoBrowserAnimated(false);
        settle();
    }
}

} // namespace

namespace {

// A double tap zooms to the maximum (2 on a 2x screen) and hides the tags; a second one zooms back
// out. A long press offers "保存图片", which saves the watermarked picture into "Kiv"; a failing
// album toasts "保存失败".
TEST_F(PhotoBrowserTest, DoubleTapZoomsAndLongPressSavesIntoTheAlbum)
{
    std::vector<std::string> urls{serve("z0.jpg", jpegOf(1200, 900))};
    std::vector<ATImageModel> models{taggedPicture(urls[0], 1)};
    auto browser = VQBPhotoBrowser::initWithPhotoURLs(urls, 1, models);
    present(browser);
    auto page = browser->pageDisplayedAtIndex(0);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return page->photoImageView()->image() != nullptr; }));
    settle();
    EXPECT_DOUBLE_EQ(page->maximumZoomScale(), 2);
    ASSERT_EQ(page->tagLabels().size(), 1u);
    EXPECT_FALSE(page->tagLabels()[0]->isHidden());
    page->handleDoubleTap({100, 200});
    settle();
    window_->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(page->zoomScale(), 2);
    EXPECT_TRUE(page->tagLabels()[0]->isHidden());
    page->handleDoubleTap({100, 200});
    settle();
    EXPECT_DOUBLE_EQ(page->zoomScale(), page->minimumZoomScale());

    struct Case {
        std::optional<kit::PhotoAlbumError> failure;
        const char* toast;
        size_t saved;
    };
    struct AccessCase : Case {
        kit::AuthorizationStatus access = kit::AuthorizationStatus::authorized;
    };
    // Photo access refused or restricted saves nothing and says so.
    const auto access = kit::AssetsLibrary::authorizationStatus();
    const std::vector<AccessCase> cases = {{{std::nullopt, "保存成功", 1}},
                                           {{kit::PhotoAlbumError{"disk full"}, "保存失败", 1}},
                                           {{std::nullopt, "保存失败", 1}, kit::AuthorizationStatus::denied},
                                           {{std::nullopt, "保存失败", 1}, kit::AuthorizationStatus::restricted},
                                           {{std::nullopt, "保存成功", 2}, kit::AuthorizationStatus::authorized}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        kit::AssetsLibrary::setAuthorizationStatus(c.access);
        kit::PhotoAlbum::setForcedFailure(c.failure);
        KQUtil::clearRecentToasts();
        page->longPressBegan();
        settle();
        ASSERT_TRUE(page->actionSheetView());
        page->savePhoto();
        EXPECT_EQ(events().back(), (kiv_test::Event{"previewPhoto", R"({"version_1":"savePhoto"})"}));
        ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); }));
        EXPECT_EQ(KQUtil::recentToasts().back(), c.toast);
        EXPECT_EQ(kit::files::enumerate(kit::PhotoAlbum::albumFolder("Kiv")).size(), c.saved);
        page->actionSheetView()->hideActionSheet();
        settle();
    }
    kit::PhotoAlbum::setForcedFailure(std::nullopt);
    kit::AssetsLibrary::setAuthorizationStatus(access);
}

// "保存图片" in the long press's sheet saves the picture shown, marked with the share logo at its
// top right and unchanged elsewhere, into the album "Kiv", closes the sheet and toasts; the HUD
// goes. A failing album toasts "保存失败" and adds no file.
TEST_F(PhotoBrowserTest, TheSheetRowSavesTheWatermarkedPicture)
{
    std::vector<std::string> urls{serve("w0.jpg", jpegOf(750, 500))};
    auto browser = VQBPhotoBrowser::initWithPhotoURLs(urls, 1, {taggedPicture(urls[0], 0)});
    present(browser);
    auto page = browser->pageDisplayedAtIndex(0);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return page->photoImageView()->image() != nullptr; }));
    settle();
    const kit::ImagePtr shown = page->photoImageView()->image();
    const std::string album = kit::PhotoAlbum::albumFolder("Kiv");

    struct Case {
        std::optional<kit::PhotoAlbumError> failure;
        const char* toast;
        size_t files;
    };
    const std::vector<Case> cases = {{kit::PhotoAlbumError{"disk full"}, "保存失败", 0}, {std::nullopt, "保存成功", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        kit::PhotoAlbum::setForcedFailure(c.failure);
        KQUtil::clearRecentToasts();
        page->imageViewLongTapDetected(*page->photoImageView(), nullptr);
        settle();
        auto sheet = page->actionSheetView();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(sheet->isShowing());
        ASSERT_EQ(sheet->rows().size(), 1u);
        EXPECT_EQ(sheet->rows()[0]->titleForState(kit::ControlState::normal).value_or(""), "保存图片");
        const size_t before = events().size();
        sheet->rows()[0]->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
        auto recorded = events();
        EXPECT_NE(std::find(recorded.begin() + std::ptrdiff_t(before), recorded.end(),
                            kiv_test::Event{"previewPhoto", R"({"version_1":"savePhoto"})"}),
                  recorded.end());
        ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); }));
        settle();
        EXPECT_EQ(KQUtil::recentToasts().back(), c.toast);
        EXPECT_FALSE(sheet->isShowing());
        for (const auto& sub : page->subviews())
            if (auto hud = std::dynamic_pointer_cast<kit::ProgressHUD>(sub))
                EXPECT_FALSE(hud->mode() == kit::ProgressHUDMode::indeterminate && hud->isShowing()) << "the HUD went";
        EXPECT_EQ(kit::files::enumerate(album).size(), c.files);
    }
    kit::PhotoAlbum::setForcedFailure(std::nullopt);

    auto saved = kit::Image::fromFile(kit::files::join(album, kit::files::enumerate(album).at(0)));
    ASSERT_TRUE(saved);
    EXPECT_NEAR(double(saved->pixelWidth()) / saved->pixelHeight(), 1.5, 0.01);
    // The same picture away from the mark: the yellow corner and the blue rest.
    auto near = [](kit::Color a, kit::Color b) {
        return std::abs(a.red - b.red) < 0.08 && std::abs(a.green - b.green) < 0.08 && std::abs(a.blue - b.blue) < 0.08;
    };
    auto at = [](const kit::ImagePtr& picture, double fx, double fy) {
        return picture->pixelColor(int(fx * picture->pixelWidth()), int(fy * picture->pixelHeight()));
    };
    for (auto [fx, fy] : std::vector<std::pair<double, double>>{{0.1, 0.1}, {0.5, 0.5}, {0.9, 0.9}, {0.2, 0.8}}) {
        SCOPED_TRACE(std::to_string(fx) + "," + std::to_string(fy));
        EXPECT_TRUE(near(at(saved, fx, fy), at(shown, fx, fy)));
    }
    // The mark: 26 points a side, 12 from the top and the right edge, in points of a screen as wide
    // as the picture; somewhere in it the picture's blue gives way to the logo.
    const kit::Rect mark = KQUtil::watermarkLocation(shown->size());
    const kit::Size size = shown->size();
    EXPECT_NEAR(mark.maxX() + mark.height() / 26 * 12, size.width, 0.01);
    bool marked = false;
    for (double y = mark.minY(); y < mark.maxY() && !marked; y += mark.height() / 8)
        for (double x = mark.minX(); x < mark.maxX() && !marked; x += mark.width() / 8)
            marked = !near(at(saved, x / size.width, y / size.height), at(shown, x / size.width, y / size.height));
    EXPECT_TRUE(marked);
}

} // namespace

namespace {

// A page of its own over a browser that is not shown, on a 320-point screen, laid in the window so
// that its animations run.
class BrowserPageTest : public PhotoBrowserTest {
protected:
    void SetUp() override
    {
        PhotoBrowserTest::SetUp();
        kit::Screen::configureMain(kit::Screen::Preset::compact);
        window_->setFrame(kit::Screen::mainScreen().bounds());
        settle();
    }
    std::shared_ptr<VQBZoomingScrollView> pageFor(int sizeFixed)
    {
        owner_ = VQBPhotoBrowser::initWithPhotos({});
        auto page = VQBZoomingScrollView::initWithPhotoBrowser(owner_, sizeFixed);
        page->setFrame(kit::Screen::mainScreen().bounds());
        window_->addSubview(page);
        return page;
    }
    void TearDown() override
    {
        owner_.reset();
        PhotoBrowserTest::TearDown();
    }
    std::shared_ptr<VQBPhotoBrowser> owner_;
};

TEST_F(BrowserPageTest, PictureFramesAndZoomByModeAndKind)
{
    struct Case {
        const char* name;
        int mode;
        VQBPhotoContent content;
        kit::Size frame;
        double minimumZoom;
    };
    auto still = [](double w, double h) {
        return VQBPhotoContent{kit::Image::withColor(kit::Color::fromRGB255(30, 120, 200), {w, h}, 1), nullptr};
    };
    const std::vector<Case> cases = {
        {"landscape, mode 0", 0, still(640, 480), {320, 240}, 1},
        {"landscape, mode 1", 1, still(640, 480), {320, 240}, 1},
        {"small picture is fitted to the width", 1, still(80, 40), {320, 160}, 1},
        {"tall picture fits the page's height", 1, still(400, 1600), {320, 1280}, 568.0 / 1280},
        {"avatar, mode 2", 2, still(640, 480), {320, 320}, 1},
        {"GIF keeps its own size", 1, {nullptr, std::make_shared<std::string>(twoFrameGif())}, {1, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = pageFor(c.mode);
        auto photo = VQBPhoto::photoWithImage(nullptr);
        photo->setUnderlyingImage(c.content);
        page->setPhoto(photo);
        kit::dispatch::drainBackground(); // a GIF is decoded off the main thread
        settle();
        auto picture = page->photoImageView();
        ASSERT_TRUE(picture->image());
        EXPECT_EQ(picture->bounds().size, c.frame);
        EXPECT_EQ(page->contentSize(), (kit::Size{c.frame.width * c.minimumZoom, c.frame.height * c.minimumZoom}));
        EXPECT_NEAR(page->minimumZoomScale(), c.minimumZoom, 1e-9);
        EXPECT_NEAR(page->zoomScale(), c.minimumZoom, 1e-9);
        EXPECT_DOUBLE_EQ(page->maximumZoomScale(), 2) << "4 over the 2x screen";
        EXPECT_FALSE(page->isShowingProgress());
        page->removeFromSuperview();
    }

    // Nothing loaded yet: the picture view hides and the ring shows.
    auto page = pageFor(1);
    owner_ = nullptr;
    page->setPhoto(VQBPhoto::photoWithImage(nullptr));
    EXPECT_TRUE(page->photoImageView()->isHidden());
    EXPECT_TRUE(page->isShowingProgress());
    page->removeFromSuperview();
}

// A GIF's data is decoded off the main thread: the page returns from setPhoto without its picture,
// the ring showing and the picture view waiting (the screen keeps its frame meanwhile), and the
// decoded picture comes on a later turn, the same as one decoded in place; it comes only to a page
// that still waits for that data, not to one reused, given another photo or gone meanwhile.
TEST_F(BrowserPageTest, AGifIsDecodedOffTheMainThreadAndALateOneIsLeft)
{
    // Data of its own for every case: an animation decoded once is kept for its data.
    auto gifPhoto = [] {
        auto photo = VQBPhoto::photoWithImage(nullptr);
        photo->setUnderlyingImage({nullptr, std::make_shared<const std::string>(twoFrameGif())});
        return photo;
    };
    const auto still = kit::Image::withColor(kit::Color::fromRGB255(30, 120, 200), {640, 480}, 1);
    enum class Then { nothing, reuse, stillPhoto, goAway, notAGif };
    struct Case {
        const char* name;
        Then then;
        bool shown; // the GIF's picture on the page at the end
    };
    const std::vector<Case> cases = {
        {"decoded and shown", Then::nothing, true},
        {"page reused before it came", Then::reuse, false},
        {"page given a still photo meanwhile", Then::stillPhoto, false},
        {"page gone before it came", Then::goAway, false},
        {"data that is no picture", Then::notAGif, false},
    };
    const auto inPlace = kit::Image::decode(twoFrameGif());
    ASSERT_TRUE(inPlace && inPlace->isAnimated());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t waitingBefore = kit::ImageView::picturesComingBack();
        auto page = pageFor(1);
        std::shared_ptr<VQBPhoto> photo = gifPhoto();
        if (c.then == Then::notAGif)
            photo->setUnderlyingImage({nullptr, std::make_shared<const std::string>("GIF89a cut short")});
        page->setPhoto(photo);
        auto picture = page->photoImageView();
        EXPECT_FALSE(picture->image()) << "nothing decoded inside the call";
        EXPECT_TRUE(picture->isAwaitingPicture());
        EXPECT_EQ(kit::ImageView::picturesComingBack(), waitingBefore + 1);
        EXPECT_TRUE(page->isShowingProgress());
        std::weak_ptr<VQBZoomingScrollView> weakPage = page;
        switch (c.then) {
        case Then::reuse: page->prepareForReuse(); break;
        case Then::stillPhoto: page->setPhoto(VQBPhoto::photoWithImage(still)); break;
        case Then::goAway:
            page->removeFromSuperview();
            page.reset();
            picture.reset();
            break;
        default: break;
        }
        kit::dispatch::drainBackground();
        settle();
        EXPECT_EQ(kit::ImageView::picturesComingBack(), waitingBefore) << "no view left waiting";
        if (c.then == Then::goAway) {
            EXPECT_TRUE(weakPage.expired());
            continue;
        }
        const auto shown = picture->image();
        EXPECT_FALSE(picture->isAwaitingPicture());
        if (c.shown) {
            ASSERT_TRUE(shown);
            EXPECT_TRUE(shown->isAnimated());
            EXPECT_EQ(shown->frames().size(), inPlace->frames().size());
            for (size_t i = 0; i < shown->frames().size() && i < inPlace->frames().size(); ++i)
                EXPECT_EQ(shown->frames()[i]->pixelVector(), inPlace->frames()[i]->pixelVector()) << "frame " << i;
            EXPECT_EQ(picture->bounds().size, (kit::Size{1, 1}));
            EXPECT_FALSE(page->isShowingProgress());
        } else if (c.then == Then::stillPhoto) {
            EXPECT_EQ(shown, still);
            EXPECT_EQ(picture->bounds().size, (kit::Size{320, 240}));
        } else {
            EXPECT_FALSE(shown);
            EXPECT_TRUE(page->isShowingProgress());
        }
        page->removeFromSuperview();
    }
}

// A GIF page shown again (reused for the same photo, as the browser's tiling does) shows the
// animation decoded the first time, inside the call, without decoding it again; data of the same
// bytes but another load, or the same data after a memory warning, is decoded again.
TEST_F(BrowserPageTest, AGifShownAgainIsNotDecodedAgain)
{
    enum class Then { sameData, otherData, memoryWarning };
    struct Case {
        const char* name;
        Then then;
        bool atOnce;
    };
    const std::vector<Case> cases = {
        {"the same photo again", Then::sameData, true},
        {"the same bytes loaded again", Then::otherData, false},
        {"after a memory warning", Then::memoryWarning, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto photo = VQBPhoto::photoWithImage(nullptr);
        photo->setUnderlyingImage({nullptr, std::make_shared<const std::string>(twoFrameGif())});
        auto page = pageFor(1);
        page->setPhoto(photo);
        kit::dispatch::drainBackground();
        settle();
        const auto first = page->photoImageView()->image();
        ASSERT_TRUE(first && first->isAnimated());

        page->prepareForReuse();
        if (c.then == Then::otherData)
            photo->setUnderlyingImage({nullptr, std::make_shared<const std::string>(twoFrameGif())});
        if (c.then == Then::memoryWarning)
            kit::NotificationCenter::defaultCenter().post(kit::kApplicationDidReceiveMemoryWarningNotification);
        page->setPhoto(photo);
        auto picture = page->photoImageView();
        if (c.atOnce) {
            EXPECT_EQ(picture->image(), first) << "shown inside the call, not decoded again";
            EXPECT_FALSE(picture->isAwaitingPicture());
            EXPECT_FALSE(page->isShowingProgress());
            EXPECT_EQ(picture->bounds().size, (kit::Size{1, 1}));
        } else {
            EXPECT_FALSE(picture->image());
            EXPECT_TRUE(picture->isAwaitingPicture()) << "decoded again";
            kit::dispatch::drainBackground();
            settle();
            ASSERT_TRUE(picture->image());
            EXPECT_NE(picture->image(), first);
        }
        page->removeFromSuperview();
    }
}

// The decoded animations are kept within their budget of decoded bytes, the least recently shown
// let go first; one larger than the budget is not kept, nor one whose data nobody holds any more.
TEST(DecodedGifsTest, KeptWithinTheBudgetLeastRecentlyShownFirstOut)
{
    const auto animation = kit::Image::decode(twoFrameGif());
    ASSERT_TRUE(animation && animation->isAnimated());
    const size_t each = VQBDecodedGifs::decodedBytes(*animation);
    EXPECT_EQ(each, 2u * 4u) << "two frames of one pixel";
    auto data = [] { return std::make_shared<const std::string>(twoFrameGif()); };
    auto a = data(), b = data(), c = data();

    VQBDecodedGifs gifs(2 * each);
    gifs.keep(a, animation);
    gifs.keep(b, animation);
    EXPECT_EQ(gifs.find(a), animation); // a now the most recently shown
    gifs.keep(c, animation);
    EXPECT_FALSE(gifs.find(b)) << "the least recently shown let go";
    EXPECT_TRUE(gifs.find(a));
    EXPECT_TRUE(gifs.find(c));
    EXPECT_EQ(gifs.bytes(), 2 * each);

    std::weak_ptr<const std::string> gone = c;
    c.reset();
    EXPECT_TRUE(gone.expired());
    gifs.dropUnheld();
    EXPECT_EQ(gifs.count(), 1u) << "let go without waiting for the next use";
    EXPECT_EQ(gifs.bytes(), each);
    EXPECT_FALSE(gifs.find(data())) << "other data of the same bytes";
    EXPECT_EQ(gifs.count(), 1u) << "the entry of data let go is dropped";
    EXPECT_EQ(gifs.bytes(), each);

    VQBDecodedGifs small(each - 1);
    small.keep(a, animation);
    EXPECT_FALSE(small.find(a)) << "larger than the budget";
    EXPECT_EQ(small.bytes(), 0u);
    gifs.clear();
    EXPECT_EQ(gifs.bytes(), 0u);
    EXPECT_FALSE(gifs.find(a));
}

// Tags lie on the picture at its zoom-1 size: the screen's width, high by the model's aspect.
TEST_F(BrowserPageTest, TagsSitBesideTheirPoints)
{
    struct Case {
        const char* name;
        int32_t width, height;
        double pictureHeight;
    };
    const std::vector<Case> cases = {
        {"square model", 400, 400, 320}, {"no size", 0, 0, 320}, {"4:3 model", 400, 300, 240}, {"tall", 300, 601, 641}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = pageFor(1);
        ATImageModel model;
        model.width = c.width;
        model.height = c.height;
        // A direction the app does not know (2) is placed and turned as a right-pointing tag alike.
        for (int direction : {0, 1, 2}) {
            ATTagModel tag;
            tag.tagName = direction == 1 ? "Supreme" : "AJ1 芝加哥";
            tag.x = 0.5;
            tag.y = 0.25;
            tag.direction = direction;
            model.tagList.push_back(tag);
        }
        page->imageModel(model, true);
        ASSERT_EQ(page->tagLabels().size(), 3u);
        for (const auto& label : page->tagLabels())
            EXPECT_EQ(label->superview(), page->photoImageView()) << "tags zoom with the picture";
        EXPECT_DOUBLE_EQ(page->tagLabels()[0]->frame().origin.x, 170);
        EXPECT_DOUBLE_EQ(page->tagLabels()[1]->frame().maxX(), 150);
        EXPECT_DOUBLE_EQ(page->tagLabels()[2]->frame().origin.x, 170);
        EXPECT_DOUBLE_EQ(page->tagLabels()[0]->frame().origin.y, c.pictureHeight * 0.25 - 10);
        page->removeFromSuperview();
    }
}

// The first page flies in from the thumbnail's frame over 0.25 s, once.
TEST_F(BrowserPageTest, OriginFrameFliesInOnTheVirtualClock)
{
    auto page = pageFor(1);
    const kit::Rect origin{10, 20, 40, 30};
    page->setOriginFrame(origin);
    page->setPhoto(VQBPhoto::photoWithImage(kit::Image::withColor(kit::Color::whiteColor(), {640, 480}, 1)));
    auto picture = page->photoImageView();
    kit::Rect target = picture->frame();
    EXPECT_EQ(target.size, (kit::Size{320, 240}));
    EXPECT_EQ(page->originFrame(), kit::Rect{});
    auto shown = picture->layer().presentationLayer();
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->frame().size.width, origin.size.width, 1);
    advance(0.125);
    shown = picture->layer().presentationLayer();
    ASSERT_TRUE(shown);
    EXPECT_GT(shown->frame().size.width, origin.size.width + 1);
    EXPECT_LT(shown->frame().size.width, target.size.width - 1);
    advance(0.2);
    settle();
    EXPECT_FALSE(picture->layer().presentationLayer());
    EXPECT_EQ(picture->frame(), target);

    // Shown again (reused), it no longer flies.
    page->prepareForReuse();
    page->setPhoto(VQBPhoto::photoWithImage(kit::Image::withColor(kit::Color::whiteColor(), {640, 480}, 1)));
    EXPECT_FALSE(picture->layer().presentationLayer());
}

// The picture's own taps: a single tap closes the browser, a long press offers saving, a double tap
// zooms in around the point.
TEST_F(BrowserPageTest, ThePictureReportsItsTaps)
{
    auto page = pageFor(1);
    page->setPhoto(VQBPhoto::photoWithImage(kit::Image::withColor(kit::Color::whiteColor(), {640, 480}, 1)));
    settle();
    auto picture = page->photoImageView();
    EXPECT_TRUE(picture->isUserInteractionEnabled());
    int closes = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(kNotifyCloseSelf,
                                                                      [&](const kit::Notification& n) {
                                                                          if (n.object.get() == page.get())
                                                                              ++closes;
                                                                      });
    picture->handleSingleTap(picture->singleTapRecognizer().get());
    EXPECT_EQ(closes, 1);
    picture->handleLongPressBegan();
    settle();
    EXPECT_EQ(events().back(), (kiv_test::Event{"previewPhoto", R"({"version_1":"LongPressPhoto"})"}));
    ASSERT_TRUE(page->actionSheetView());
    page->actionSheetView()->hideActionSheet();
    settle();
    picture->handleDoubleTap(picture->doubleTapRecognizer().get());
    settle();
    EXPECT_DOUBLE_EQ(page->zoomScale(), 2);
}

// A page put aside for reuse takes its caption off the screen; loading progress reaches a page by
// its picture's address and only ever grows.
TEST_F(BrowserPageTest, ReuseRemovesTheCaptionAndProgressFollowsTheAddress)
{
    auto page = pageFor(1);
    auto photo = VQBPhoto::photoWithURL("http://p/a.jpg");
    photo->setCaption("新鞋上脚");
    auto caption = VQBCaptionView::initWithPhoto(photo);
    window_->addSubview(caption);
    page->setCaptionView(caption);
    page->setPhoto(photo);
    page->prepareForReuse();
    EXPECT_FALSE(caption->superview()) << "a reused page leaves no caption behind";
    EXPECT_FALSE(page->captionView());

    page->setPhoto(photo);
    ASSERT_TRUE(page->isShowingProgress());
    struct Case {
        const char* name;
        std::shared_ptr<VQBPhoto> from;
        float progress;
        double shown;
    };
    const std::vector<Case> cases = {
        {"its own photo", photo, 0.3f, 0.3},
        {"another photo of the same address", VQBPhoto::photoWithURL("http://p/a.jpg"), 0.5f, 0.5},
        {"another address", VQBPhoto::photoWithURL("http://p/b.jpg"), 0.9f, 0.5},
        {"a photo without an address", VQBPhoto::photoWithImage(nullptr), 0.9f, 0.5},
        {"less than shown", photo, 0.2f, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->setProgress(c.progress, *c.from);
        EXPECT_NEAR(page->shownProgress(), c.shown, 1e-6);
    }
    page->removeFromSuperview();
}

} // namespace
