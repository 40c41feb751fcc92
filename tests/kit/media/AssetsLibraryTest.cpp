/*
 * Tests the assets library against real files in a throwaway home folder, on a virtual clock.
 * Albums are folders under the library's folder, and a file's modification date decides its place
 * in them, so the tests write pictures with chosen dates and check order, counts and pixels. The
 * library answers through callbacks, and the helpers run the main run loop until an answer or an
 * error has come. Home folder, authorization status and sample seeding are process-wide settings,
 * which the fixture sets before it creates the library.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/AssetsLibrary.h"
#include "kit/media/SampleLibrary.h"
#include "kit/testing/VirtualClock.h"

using namespace kit;

namespace {

class AssetsLibraryTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        std::string pattern = ::testing::TempDir() + "kiv-library-XXXXXX";
        // mkdtemp replaces the X's in place, so pattern holds the real folder name only after this
        // call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home = pattern;
        // Read before setHome() replaces it, so that TearDown can put it back.
        previousHome = files::home();
        files::setHome(home);
        // Without this a fresh home would be filled with sample albums, and the counts in the
        // tests would not hold.
        AssetsLibrary::setSeedsSampleLibrary(false);
        AssetsLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
        library = AssetsLibrary::create();
    }
    void TearDown() override
    {
        // The library goes first, while its home still exists; the base class, which was set up
        // first, is torn down last.
        library.reset();
        AssetsLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
        files::setHome(previousHome);
        files::remove(home);
        VirtualClockTest::TearDown();
    }

    // A picture file in an album folder, dated `date`.
    std::string addPicture(const std::string& album, const std::string& name, int w, int h, double date,
                           int exifOrientation = 1)
    {
        // Writes straight into the folder rather than through the library, as another program
        // would, so the library has to find the file by looking.
        std::string folder = files::join(AssetsLibrary::libraryFolder(), album);
        files::makeFolders(folder);
        std::string path = files::join(folder, name);
        auto picture = media_test::pictureOfTime(w, h, 0);
        // The orientation reaches only JPEG files; for a name ending in ".png" the argument has no
        // effect.
        bool ok = name.ends_with(".png") ? picture->writePNG(path)
                                         : media::writeJpegWithOrientation(*picture, path, exifOrientation);
        EXPECT_TRUE(ok);
        // Set after the writing, which would otherwise leave the current time as the file's date.
        files::setModificationDate(path, date);
        return path;
    }

    // Returns the albums in the order the library reports them. An empty group marks the end of
    // the enumeration; an error ends the wait as well and leaves the list as it stands, so a
    // refused request gives an empty one.
    std::vector<AssetsGroupPtr> groups(uint32_t types = kAssetsGroupAll)
    {
        std::vector<AssetsGroupPtr> out;
        bool ended = false;
        library->enumerateGroupsWithTypes(
            types,
            [&](const AssetsGroupPtr& group, bool*) {
                if (group)
                    out.push_back(group);
                else
                    ended = true;
            },
            [&](const Error&) { ended = true; });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return ended; }, 180));
        return out;
    }

    // A null result stands both for an unknown URL and for a failed lookup, since the error itself
    // is dropped.
    AssetPtr assetForURL(const std::string& url)
    {
        AssetPtr found;
        bool done = false;
        library->assetForURL(
            url,
            [&](const AssetPtr& asset) {
                found = asset;
                done = true;
            },
            [&](const Error&) { done = true; });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, 180));
        return found;
    }

    std::string home;
    std::string previousHome;
    std::shared_ptr<AssetsLibrary> library;
};

TEST_F(AssetsLibraryTest, AlbumsCountsAndOrder)
{
    addPicture("Camera Roll", "roll.jpg", 40, 30, 1000);
    addPicture("Kiv", "saved.png", 30, 30, 3000);
    addPicture("Kiv", "older.jpg", 50, 20, 2000);
    std::string movie = media_test::writeMovie("clip.mp4", {1, 64, 48, 15, false, "mp4"});
    files::makeFolders(files::join(AssetsLibrary::libraryFolder(), "Kiv"));
    std::string clip = files::join(files::join(AssetsLibrary::libraryFolder(), "Kiv"), "clip.mp4");
    ASSERT_TRUE(files::writeAtomically(clip, files::read(movie).value_or("")));
    files::setModificationDate(clip, 4000);
    // Not a picture or a video: "Kiv" now has four files but must report three assets.
    files::writeAtomically(files::join(files::join(AssetsLibrary::libraryFolder(), "Kiv"), "notes.txt"), "not media");
    // A folder without any media still counts as an album.
    files::makeFolders(files::join(AssetsLibrary::libraryFolder(), "Empty"));

    auto all = groups();
    // "Camera Roll" leads and the rest follow by name: "Empty" comes before "Kiv" although its
    // folder was made later.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name(), "Camera Roll");
    EXPECT_EQ(all[0]->type(), kAssetsGroupSavedPhotos);
    EXPECT_EQ(all[1]->name(), "Empty");
    EXPECT_EQ(all[2]->name(), "Kiv");
    EXPECT_EQ(all[2]->type(), kAssetsGroupAlbum);

    // The Camera Roll also counts what lies in the other albums: its own picture and the three
    // assets of "Kiv" make 4, of which 3 are photos and 1 is a video.
    struct Count {
        AssetsFilter filter;
        int64_t roll, kiv;
    };
    for (auto c : {Count{AssetsFilter::allAssets, 4, 3}, Count{AssetsFilter::allPhotos, 3, 2},
                   Count{AssetsFilter::allVideos, 1, 1}}) {
        all[0]->setAssetsFilter(c.filter);
        all[2]->setAssetsFilter(c.filter);
        EXPECT_EQ(all[0]->numberOfAssets(), c.roll);
        EXPECT_EQ(all[2]->numberOfAssets(), c.kiv);
    }
    // A filter stays on its group until it is replaced, and the loop left both groups showing
    // videos only.
    all[0]->setAssetsFilter(AssetsFilter::allAssets);
    all[2]->setAssetsFilter(AssetsFilter::allAssets);
    std::vector<std::string> newestFirst;
    for (const auto& asset : all[0]->assetsNewestFirst())
        newestFirst.push_back(asset->defaultRepresentation()->filename());
    // The dates 4000, 3000, 2000 and 1000 give this order, whatever folder each file lies in.
    EXPECT_EQ(newestFirst, (std::vector<std::string>{"clip.mp4", "saved.png", "older.jpg", "roll.jpg"}));

    // Enumeration goes oldest first and ends with the platform's empty call.
    std::vector<int64_t> indexes;
    // With dates 2000, 3000 and 4000 the clip comes last, at index 2. The closing call has no
    // asset and the index -1, hence the check before asset is used.
    all[2]->enumerateAssets([&](const AssetPtr& asset, int64_t index, bool*) {
        indexes.push_back(index);
        if (asset)
            EXPECT_EQ(asset->type() == AssetType::video, index == 2);
    });
    EXPECT_EQ(indexes, (std::vector<int64_t>{0, 1, 2, -1}));

    auto video = all[2]->assetsNewestFirst().front();
    EXPECT_EQ(video->type(), AssetType::video);
    EXPECT_NEAR(video->duration(), 1.0, 0.1);
    ASSERT_TRUE(video->thumbnail());
    EXPECT_EQ(video->thumbnail()->pixelWidth(), 150);
    ASSERT_TRUE(all[2]->posterImage());
    EXPECT_EQ(std::string(assetTypeName(video->type())), "ALAssetTypeVideo");
    // An album with nothing in it has no picture to stand for it.
    ASSERT_TRUE(all[1]->posterImage() == nullptr);
}

TEST_F(AssetsLibraryTest, RotatedPictureReportsItsOrientationAndShowsUpright)
{
    // Exif orientation 6 means the stored picture must be turned a quarter clockwise to be
    // upright, which is ImageOrientation::right.
    addPicture("Camera Roll", "turned.jpg", 80, 60, 1000, 6);
    auto roll = groups(kAssetsGroupSavedPhotos);
    ASSERT_EQ(roll.size(), 1u);
    auto asset = roll[0]->assetsNewestFirst().at(0);
    auto representation = asset->defaultRepresentation();
    EXPECT_EQ(representation->orientation(), ImageOrientation::right);
    // The representation reports the size as stored, 80 by 60; only the images meant for showing
    // have their sides swapped.
    EXPECT_EQ(representation->dimensions(), Size(80, 60));
    auto raw = representation->fullResolutionImage();
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->pixelWidth(), 80); // as stored
    auto screen = representation->fullScreenImage();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->pixelWidth(), 60); // turned upright
    EXPECT_EQ(screen->pixelHeight(), 80);
    auto aspect = asset->aspectRatioThumbnail();
    ASSERT_TRUE(aspect);
    // Only the proportions are compared: an upright 60 by 80 picture is taller than wide at any
    // thumbnail size.
    EXPECT_LT(aspect->pixelWidth(), aspect->pixelHeight());
}

TEST_F(AssetsLibraryTest, SavedPictureAndVideoAreFoundByURL)
{
    int changes = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(kAssetsLibraryChangedNotification,
                                                                 [&](const Notification&) { ++changes; });
    groups(); // the library has looked once

    std::string url;
    std::optional<Error> error;
    bool done = false;
    library->writeImageToSavedPhotosAlbum(media_test::pictureOfTime(64, 48, 2), ImageOrientation::right,
                                          [&](const std::string& u, const std::optional<Error>& e) {
                                              url = u;
                                              error = e;
                                              done = true;
                                          });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 180));
    ASSERT_FALSE(error);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the id after it open.
    EXPECT_EQ(url.rfind("assets-library://asset/asset.JPG?id=", 0), 0u);
    // Exactly one: saving a picture must not be announced a second time when the library later
    // comes across its own file.
    EXPECT_EQ(changes, 1);

    auto asset = assetForURL(url);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->type(), AssetType::photo);
    EXPECT_EQ(asset->defaultRepresentation()->orientation(), ImageOrientation::right);
    EXPECT_EQ(asset->defaultRepresentation()->dimensions(), Size(64, 48));
    // Can be compared exactly because the test runs on the virtual clock.
    EXPECT_EQ(asset->date(), Clock::now());
    // The picture was drawn for second 2, and reading that back from its pixels shows that the
    // right content was stored, not just a file of the right size.
    EXPECT_EQ(media_test::secondShown(*asset->defaultRepresentation()->fullResolutionImage()), 2);
    // The mask 077 keeps the permission bits of group and others: mode 0600 leaves 0, while 0644
    // would leave 044 and fail.
    EXPECT_EQ(media_test::modeOf(asset->path()) & 077, 0u) << "a saved picture is private like the rest of the home";
    // Well formed but with an id no asset has, so the lookup must come back empty instead of
    // giving some other picture.
    EXPECT_EQ(assetForURL("assets-library://asset/asset.JPG?id=0000&ext=JPG"), nullptr);

    // A video is copied in; something that is not a video is refused.
    std::string movie = media_test::writeMovie("saved-clip.mp4", {1, 64, 48, 15, true, "mp4"});
    EXPECT_TRUE(library->videoAtPathIsCompatibleWithSavedPhotosAlbum(movie));
    // The flag is shared by all the requests here; left at true, the next wait would end before
    // its answer came.
    done = false;
    library->writeVideoAtPathToSavedPhotosAlbum(movie, [&](const std::string& u, const std::optional<Error>& e) {
        url = u;
        error = e;
        done = true;
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 180));
    ASSERT_FALSE(error);
    auto video = assetForURL(url);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->type(), AssetType::video);

    // The name ends like a movie's but the content is plain text, so the refusal has to come from
    // looking into the file.
    std::string text = files::join(files::temporaryFolder(), "fake.mp4");
    files::writeAtomically(text, "not a movie");
    EXPECT_FALSE(library->videoAtPathIsCompatibleWithSavedPhotosAlbum(text));
    done = false;
    library->writeVideoAtPathToSavedPhotosAlbum(text, [&](const std::string&, const std::optional<Error>& e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 180));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, kAssetsLibraryWriteInvalidDataError);

    // A file dropped into a folder from outside is noticed by the periodic look.
    int before = changes;
    addPicture("Elsewhere", "dropped.png", 10, 10, 5000);
    // Moves the virtual clock far enough for a periodic look to fall due, without any real
    // waiting. One new file must give one notification.
    advance(2.5);
    EXPECT_EQ(changes, before + 1);
}

TEST_F(AssetsLibraryTest, DeniedAccessGivesNoAlbumsAndNoWrites)
{
    // With a picture in place, seeing no albums can only come from the denied access, not from an
    // empty library.
    addPicture("Camera Roll", "roll.jpg", 40, 30, 1000);
    AssetsLibrary::setAuthorizationStatus(AuthorizationStatus::denied);
    std::optional<Error> failure;
    int groupsSeen = 0;
    // The callback counts the empty closing call too, so zero groups seen means that a denied
    // request answers through the error callback alone.
    library->enumerateGroupsWithTypes(
        kAssetsGroupAll, [&](const AssetsGroupPtr&, bool*) { ++groupsSeen; }, [&](const Error& e) { failure = e; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return failure.has_value(); }, 180));
    EXPECT_EQ(failure->domain, kAssetsLibraryErrorDomain);
    EXPECT_EQ(failure->code, kAssetsLibraryAccessUserDeniedError);
    EXPECT_EQ(groupsSeen, 0);

    std::optional<Error> writeError;
    bool done = false;
    library->writeImageToSavedPhotosAlbum(media_test::pictureOfTime(8, 8, 0), ImageOrientation::up,
                                          [&](const std::string&, const std::optional<Error>& e) {
                                              writeError = e;
                                              done = true;
                                          });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 180));
    ASSERT_TRUE(writeError);
    EXPECT_EQ(writeError->code, kAssetsLibraryAccessUserDeniedError);

    // Not yet determined: the first access asks, and the answer here is yes.
    AssetsLibrary::setAuthorizationStatus(AuthorizationStatus::notDetermined);
    // The one album is the Camera Roll with the picture added at the start, which was there all
    // along but out of reach.
    EXPECT_EQ(groups().size(), 1u);
    EXPECT_EQ(AssetsLibrary::authorizationStatus(), AuthorizationStatus::authorized);
}

TEST_F(AssetsLibraryTest, FreshHomeIsSeededWithTheSampleLibrary)
{
    // The library was created with seeding off and is switched over only now, so seeding must
    // happen when the library first looks, not when it is created.
    AssetsLibrary::setSeedsSampleLibrary(true);
    auto all = groups();
    // Switched off before the first assertion, so that a failing one cannot leave seeding on for
    // later tests.
    AssetsLibrary::setSeedsSampleLibrary(false);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name(), "Camera Roll");
    EXPECT_EQ(all[1]->name(), "Sneakers");
    EXPECT_EQ(all[2]->name(), "Streets");
    all[0]->setAssetsFilter(AssetsFilter::allPhotos);
    EXPECT_GE(all[0]->numberOfAssets(), 40);
    all[0]->setAssetsFilter(AssetsFilter::allVideos);
    EXPECT_EQ(all[0]->numberOfAssets(), 2);
    // The loop below needs photos as well, and the last filter let only the two videos through.
    all[0]->setAssetsFilter(AssetsFilter::allAssets);

    // Each flag turns true once any asset matches and stays so; the samples must include at least
    // one of each kind, in whatever order.
    bool big = false, turned = false, square = false, panorama = false, small = false;
    for (const auto& asset : all[0]->assetsNewestFirst()) {
        auto r = asset->defaultRepresentation();
        Size d = r->dimensions();
        big |= d == Size(4032, 3024);
        turned |= r->orientation() == ImageOrientation::right;
        // Limited to photos, so that a square video could not pass for the square picture.
        square |= d.width == d.height && asset->type() == AssetType::photo;
        panorama |= d == Size(4000, 1000);
        small |= d == Size(200, 150);
    }
    EXPECT_TRUE(big && turned && square && panorama && small);
    // Newest first: the two videos were made last.
    EXPECT_EQ(all[0]->assetsNewestFirst().front()->type(), AssetType::video);
    // A second look does not seed again.
    EXPECT_EQ(groups()[0]->numberOfAssets(), all[0]->numberOfAssets());
}

} // namespace
