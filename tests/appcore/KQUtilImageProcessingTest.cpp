/*
 * Checks the KQUtil picture functions on small pictures built in memory: each test makes a picture
 * with known pixels, passes it through one or more functions and reads back size, scale and single
 * pixels. A fixture sets a scale-2 screen before each test, so a result drawn at scale 2 has twice
 * as many pixels as points, and pixel coordinates in the checks are doubled to match. A derived
 * fixture adds a key window for the tests that save to the photo album and read the recorded
 * toasts. Those saving tests wait on the main run loop, because the outcome arrives after the call
 * returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/PhotoAlbum.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include "api/trend/ATImageModel.h"
#include "api/trend/ATTrendModel.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilToast.h"
#include "core/XQTagImageModel.h"

namespace {

using kit::Color;
using kit::Rect;
using kit::Size;

// Screen and default context scale are global settings, so they are set again before each test.
// The watermark test picks a narrower screen of its own and relies on this to leave the next test
// unaffected.
class ImageProcessingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Screen::configureMain(Size{375, 667}, 2);
        kit::ImageContext::setDefaultScale(2);
    }
};

// A picture of `w` x `h` pixels at `scale` whose pixel (x, y) has red x, green y (0..255).
KQUtil::ImagePtr gradient(int w, int h, double scale = 1)
{
    // Pixels are appended row after row, so pixel (x, y) sits at index y * w + x. Since a colour
    // tells its own position, a crop's origin can be read from its first pixel, as long as the
    // coordinates stay below 256.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.push_back(Color::fromRGB255(x % 256, y % 256, 0).premultipliedARGB32());
    return kit::Image::fromPixels(w, h, std::move(pixels), scale);
}

KQUtil::ImagePtr solid(const Color& color, int w, int h, double scale = 1)
{
    // The width is widened to size_t before multiplying, so the product is not computed in int.
    // The colour is stored premultiplied, which matters for the half-transparent pictures used
    // below.
    return kit::Image::fromPixels(w, h, std::vector<uint32_t>(size_t(w) * h, color.premultipliedARGB32()), scale);
}

TEST_F(ImageProcessingTest, ColourPicturesScalingMergingAndCropping)
{
    // Without a size the picture is a single pixel, and its scale is 1 even though the fixture's
    // default context scale is 2.
    auto one = KQUtil::createImageWithColor(Color::redColor());
    EXPECT_EQ(one->pixelWidth(), 1);
    EXPECT_EQ(one->scale(), 1);
    auto block = KQUtil::createImageWithColor(Color::blueColor(), {3, 2});
    EXPECT_EQ(block->pixelWidth(), 3);
    EXPECT_EQ(block->pixelHeight(), 2);
    EXPECT_EQ(block->pixelColor(2, 1), Color::blueColor());

    // The target size is in points: 20 points at scale 2 give 40 pixels. The source is half
    // transparent, so the missing alpha in the result comes from the context it is drawn into and
    // not from the source.
    auto scaled = KQUtil::scaleImage(solid(Color::greenColor().withAlpha(0.5), 10, 10, 2), {20, 10});
    EXPECT_EQ(scaled->scale(), 2);
    EXPECT_EQ(scaled->pixelWidth(), 40);
    EXPECT_FALSE(scaled->hasAlpha()) << "an opaque context";

    // Half-transparent white over a black background: mid grey, stretched to the background.
    auto merged = KQUtil::mergeImage(solid(Color::whiteColor().withAlpha(0.5), 2, 2),
                                     solid(Color::blackColor(), 10, 6));
    EXPECT_EQ(merged->size(), (Size{10, 6}));
    EXPECT_EQ(merged->scale(), 2);
    // The result is 20 x 12 pixels, and (15, 9) lies in its lower right part. A 2 x 2 picture left
    // unstretched would cover no more than the top left 4 x 4 pixels and leave this one black. The
    // tolerance of three steps of 255 absorbs rounding in the blend.
    EXPECT_TRUE(merged->pixelColor(15, 9).isClose(Color::fromWhite(0.5), 3.0 / 255));

    auto picture = gradient(100, 50);
    // The rectangle reaches 120 across and 70 down on a 100 x 50 bitmap, so only the 10 columns
    // from 90 to 99 remain. The first pixel keeps the colour of (90, 40), which shows that
    // clipping did not move the origin.
    auto crop = KQUtil::cropImage(picture, {90, 40, 30, 30});
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->pixelWidth(), 10) << "clipped to the bitmap";
    EXPECT_EQ(crop->pixelColor(0, 0), Color::fromRGB255(90, 40, 0));
    // A rectangle that misses the bitmap altogether gives null instead of an empty picture, so
    // callers have to check the result.
    EXPECT_EQ(KQUtil::cropImage(picture, {200, 0, 10, 10}), nullptr);
    EXPECT_EQ(KQUtil::cropImage(nullptr, {0, 0, 1, 1}), nullptr);
}

TEST_F(ImageProcessingTest, RoundedCornersFollowThePictureScale)
{
    // At the screen's scale 2 a 3-point radius leaves pixel (1, 1) outside the corner; a 1.5-point
    // radius keeps it inside.
    struct Case {
        double pictureScale;
        bool cornerPixelClear;
    };
    // The centre of pixel (1, 1) is at 0.75 points. With radius 3 it is 2.25 * 1.414 = 3.18 from
    // the arc's centre, just outside; with radius 1.5 it is 0.75 * 1.414 = 1.06, well inside. The
    // radius follows the source's scale, while the result has the screen's scale in all three
    // cases.
    for (const auto& c : std::vector<Case>{{1, true}, {3, true}, {2, false}}) {
        SCOPED_TRACE(c.pictureScale);
        auto rounded = KQUtil::roundImage(solid(Color::redColor(), 40, 40, c.pictureScale), Size{20, 20});
        ASSERT_TRUE(rounded);
        EXPECT_EQ(rounded->scale(), 2);
        EXPECT_EQ(rounded->pixelWidth(), 40);
        double alpha = rounded->pixelColor(1, 1).alpha;
        // The pixel lies close to the arc and may be partly covered by smoothing, so the check is
        // a threshold on alpha and not an exact zero.
        EXPECT_EQ(alpha < 0.3, c.cornerPixelClear) << alpha;
        EXPECT_EQ(rounded->pixelColor(20, 20), Color::redColor());
    }
}

TEST_F(ImageProcessingTest, OrientationIsRepairedIntoUprightPixels)
{
    // Two pixels side by side, A then B.
    const Color a = Color::redColor(), b = Color::blueColor();
    // Two different pixels are enough to tell the tested turns and mirrorings apart by their order
    // and by whether they end up in a row or a column.
    auto stored = kit::Image::fromPixels(2, 1, {a.premultipliedARGB32(), b.premultipliedARGB32()}, 1);
    EXPECT_EQ(KQUtil::fixOrientation(stored), stored) << "an upright picture is returned as it is";

    struct Case {
        kit::ImageOrientation orientation;
        int width, height;
        std::vector<Color> expected; // row after row
    };
    // Down and upMirrored give the same result here, since a picture one pixel high cannot show a
    // vertical flip. The quarter turns swap width and height: right puts A on top, left puts B on
    // top.
    const std::vector<Case> cases = {
        {kit::ImageOrientation::down, 2, 1, {b, a}},
        {kit::ImageOrientation::upMirrored, 2, 1, {b, a}},
        {kit::ImageOrientation::right, 1, 2, {a, b}},
        {kit::ImageOrientation::left, 1, 2, {b, a}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.orientation));
        auto fixed = KQUtil::fixOrientation(stored->withOrientation(c.orientation));
        ASSERT_TRUE(fixed);
        EXPECT_EQ(fixed->orientation(), kit::ImageOrientation::up);
        EXPECT_EQ(fixed->scale(), 1);
        ASSERT_EQ(fixed->pixelWidth(), c.width);
        ASSERT_EQ(fixed->pixelHeight(), c.height);
        // The index i runs in the order of the expected list: the remainder by the width is the
        // column and the quotient is the row.
        for (int i = 0; i < c.width * c.height; ++i)
            EXPECT_EQ(fixed->pixelColor(i % c.width, i / c.width), c.expected[size_t(i)]) << i;
    }
}

TEST_F(ImageProcessingTest, TagPictureCropsOnAScaleTwoScreen)
{
    auto tall = gradient(400, 600, 2); // 200 x 300 points
    std::vector<ATImageModel> one(1), two(2);

    // One model gives the inset crop: 3 points, or 6 pixels, come off each side, so 400 x 600
    // becomes 388 x 588 and the first pixel is the source's (6, 6).
    auto single = KQUtil::genTagImagesWithImageModels(one, {tall}, {});
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0]->pixelWidth(), 388);
    EXPECT_EQ(single[0]->pixelHeight(), 588);
    EXPECT_EQ(single[0]->pixelColor(0, 0), Color::fromRGB255(6, 6, 0));

    // With several models a tall picture is cut to its centred square: (600 - 400) / 2 = 100 rows
    // are dropped at the top, so the first pixel is the source's (0, 100).
    auto pair = KQUtil::genTagImagesWithImageModels(two, {tall, tall}, {});
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[1]->pixelWidth(), 400);
    EXPECT_EQ(pair[1]->pixelHeight(), 400);
    EXPECT_EQ(pair[1]->pixelColor(0, 0), Color::fromRGB255(0, 100, 0));

    // A square picture among several keeps the inset crop; missing pictures are skipped.
    auto square = gradient(200, 200, 2);
    // Three models come with two pictures, one of them null, and the result holds one entry.
    // Result positions therefore need not match model positions. The inset again takes 12 pixels:
    // 200 - 12 = 188.
    auto mixed = KQUtil::genTagImagesWithImageModels(std::vector<ATImageModel>(3), {square, nullptr}, {});
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0]->pixelWidth(), 188);

    auto withPicture = std::make_shared<XQTagImageModel>();
    withPicture->image = tall;
    auto withoutPicture = std::make_shared<XQTagImageModel>();
    // The number of models decides the crop, not the number of pictures found: two of the three
    // entries yield nothing, yet the remaining picture is still cut as one of several.
    auto tagged = KQUtil::genTagImagesWithTagImageModels({withPicture, withoutPicture, nullptr}, {});
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_EQ(tagged[0]->pixelHeight(), 400) << "three models: the centred square";

    EXPECT_TRUE(KQUtil::genTagImagesWithTrendModel(ATTrendModel{}, {100, 100}).empty());
}

TEST_F(ImageProcessingTest, SharedPictureLayoutByCount)
{
    auto wide = solid(Color::redColor(), 800, 600);
    auto square = solid(Color::redColor(), 50, 50);
    struct Case {
        std::vector<KQUtil::ImagePtr> images;
        double height;
        std::vector<Rect> rects;
    };
    // The top of the second row: a full-width square of 1080 plus the 0.9 gap.
    const double a = 1080.9;
    // Canvas heights add up each row's step and take off 1.9. For six pictures that is 1080.9 +
    // 540.45 + 360.3 - 1.9 = 1979.75, where 540.45 and 360.3 are 1080.9 divided by two and by
    // three. A single picture keeps its proportions, 1080 * 600 / 800 = 810, so the canvas is 809.
    // Eight pictures get one rectangle, for the first of them.
    const std::vector<Case> cases = {
        {{}, 0, {}},
        {{wide}, 809, {{0, 0, 1080, 810}}},
        {{square, square}, 2159.9, {{0, 0, 1080, 1080}, {0, a, 1080, 1080}}},
        {{square, square, square}, 1619.45, {{0, 0, 1080, 1080}, {0, a, 539.6, 539.6}, {540.45, a, 539.6, 539.6}}},
        {std::vector<KQUtil::ImagePtr>(4, square),
         1439.3,
         {{0, 0, 1080, 1080}, {0, a, 359.4, 359.4}, {360.3, a, 359.4, 359.4}, {720.6, a, 359.4, 359.4}}},
        {std::vector<KQUtil::ImagePtr>(5, square),
         2159.9,
         {{0, 0, 1080, 1080},
          {0, a, 539.6, 539.6},
          {540.45, a, 539.6, 539.6},
          {0, a + 540.45, 539.6, 539.6},
          {540.45, a + 540.45, 539.6, 539.6}}},
        {std::vector<KQUtil::ImagePtr>(6, square),
         1979.75,
         {{0, 0, 1080, 1080},
          {0, a, 539.6, 539.6},
          {540.45, a, 539.6, 539.6},
          {0, a + 540.45, 359.4, 359.4},
          {360.3, a + 540.45, 359.4, 359.4},
          {720.6, a + 540.45, 359.4, 359.4}}},
        {std::vector<KQUtil::ImagePtr>(8, square), 1079, {{0, 0, 1080, 1080}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.images.size());
        auto layout = KQUtil::sharedImageLayout(c.images);
        EXPECT_NEAR(layout.canvas.height, c.height, 1e-6);
        ASSERT_EQ(layout.rects.size(), c.rects.size());
        for (size_t i = 0; i < c.rects.size(); ++i) {
            EXPECT_NEAR(layout.rects[i].origin.x, c.rects[i].origin.x, 1e-6);
            EXPECT_NEAR(layout.rects[i].origin.y, c.rects[i].origin.y, 1e-6);
            EXPECT_NEAR(layout.rects[i].size.width, c.rects[i].size.width, 1e-6);
            EXPECT_NEAR(layout.rects[i].size.height, c.rects[i].size.height, 1e-6);
        }
    }
    // An empty list has a layout of height 0, but drawing it gives null rather than an empty
    // picture.
    EXPECT_EQ(KQUtil::genSharedImageWithTagImages({}, nullptr, "x"), nullptr);
}

TEST_F(ImageProcessingTest, SharedPictureOfTwoIsDrawnOnBlackWithTheLogo)
{
    auto first = solid(Color::redColor(), 60, 60);
    auto second = solid(Color::blueColor(), 30, 30);
    // The shared picture is drawn at scale 1, so layout coordinates can be used directly as pixel
    // coordinates. Its height of 2159.9 is rounded up to 2160.
    auto shared = KQUtil::genSharedImageWithTagImages({first, second}, nullptr, "");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->scale(), 1);
    EXPECT_EQ(shared->pixelWidth(), 1080);
    EXPECT_EQ(shared->pixelHeight(), 2160);
    EXPECT_EQ(shared->pixelColor(500, 500), Color::redColor());
    EXPECT_EQ(shared->pixelColor(500, 1600), Color::blueColor());
    // The rows are 0.9 apart and the canvas stops 1.9 short of the last row's end, so the second
    // picture runs to the bottom edge and only a sliver of black separates the two.
    EXPECT_EQ(shared->pixelColor(500, 2159), Color::blueColor());
    // The first square ends at 1080 and the second starts at 1080.9, so this pixel row is black
    // apart from about a tenth covered by blue. That is why the limit for blue is looser than the
    // one for red.
    Color gap = shared->pixelColor(500, 1080);
    EXPECT_LT(gap.red, 0.05);
    EXPECT_LT(gap.blue, 0.2);
    EXPECT_NE(shared->pixelColor(1000, 76), Color::redColor()) << "the logo covers the first picture";
    EXPECT_EQ(shared->pixelColor(950, 76), Color::redColor());
}

// Six pictures: the first across the top, a row of two, then a row of three, each in its own
// square on black; the picture is kept next to the test program for review.
TEST_F(ImageProcessingTest, SharedPictureOfSixStacksItsRows)
{
    const std::vector<Color> colors = {Color::redColor(),    Color::greenColor(), Color::blueColor(),
                                       Color::yellowColor(), Color::cyanColor(),  Color::magentaColor()};
    std::vector<KQUtil::ImagePtr> pictures;
    for (const auto& color : colors)
        pictures.push_back(solid(color, 40, 30));
    auto shared = KQUtil::genSharedImageWithTagImages(pictures, nullptr, "");
    ASSERT_TRUE(shared);
    // Sampling points are taken from the layout function, so this checks that the drawing follows
    // the layout; the layout's own numbers are checked in the table test above.
    auto layout = KQUtil::sharedImageLayout(pictures);
    ASSERT_EQ(layout.rects.size(), 6u);
    EXPECT_EQ(shared->pixelWidth(), 1080);
    EXPECT_EQ(shared->pixelHeight(), static_cast<int>(std::ceil(1080 + 0.9 + 540.45 + 360.3 - 1.9)));
    for (size_t i = 0; i < colors.size(); ++i) {
        const Rect& r = layout.rects[i];
        SCOPED_TRACE(i);
        // The middle of each rectangle is away from the gaps and from the logo, and should show
        // the picture's colour whether it was fitted into the square or filled it, although the
        // sources are 40 x 30.
        EXPECT_EQ(shared->pixelColor(int(r.origin.x + r.size.width / 2), int(r.origin.y + r.size.height / 2)),
                  colors[i]);
    }
    EXPECT_NE(shared->pixelColor(1000, 76), colors[0]) << "the logo over the first picture";

    // The path comes from the running program's own link in /proc, so the folder does not depend
    // on the working directory. This ties the test to systems that provide that link.
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(shared->writePNG((folder / "shared_picture_six.png").string()));
}

TEST_F(ImageProcessingTest, WatermarkSitsInTheTopRightCorner)
{
    kit::Screen::configureMain(Size{320, 568}, 2);
    auto location = KQUtil::watermarkLocation({640, 400});
    // The mark ends at 564 + 52 = 616, which leaves 24 to the right edge of 640, the same distance
    // as from the top.
    EXPECT_EQ(location, (Rect{564, 24, 52, 52}));

    auto marked = KQUtil::printWatermarkOnImage(solid(Color::greenColor(), 640, 400, 1));
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->size(), (Size{640, 400}));
    EXPECT_EQ(marked->scale(), 2);
    // The source has scale 1 and the result scale 2, so points are doubled to reach pixels. (590,
    // 50) is the centre of the rectangle above, and (540, 50) lies 24 points to its left, where
    // the picture must be unchanged.
    EXPECT_NE(marked->pixelColor(2 * 590, 2 * 50), Color::greenColor());
    EXPECT_EQ(marked->pixelColor(2 * 540, 2 * 50), Color::greenColor());
    EXPECT_EQ(KQUtil::printWatermarkOnImage(nullptr), nullptr);
}

TEST_F(ImageProcessingTest, SnapshotsAndBlurReadTheView)
{
    auto view = kit::create<kit::View>(Rect{0, 0, 20, 10});
    view->setBackgroundColor(Color::redColor());
    // The view is in no window, so the snapshot must not depend on being on screen. Its 20 x 10
    // points become 40 x 20 pixels, with (20, 10) in the middle.
    auto snapshot = KQUtil::capture(view);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->pixelWidth(), 40);
    EXPECT_EQ(snapshot->pixelColor(20, 10), Color::redColor());

    auto blurred = KQUtil::blurImage(view);
    ASSERT_TRUE(blurred);
    Color middle = blurred->pixelColor(20, 10);
    // Pure red has no green, so any green in the middle comes from the tint. Red must still lead,
    // or the tint would have hidden the view.
    EXPECT_GT(middle.green, 0.2) << "the white tint lightens the red";
    EXPECT_GT(middle.red, middle.green);
    auto tinted = KQUtil::blurImage(view, Color::blueColor().withAlpha(0.5));
    EXPECT_GT(tinted->pixelColor(20, 10).blue, 0.3);
    EXPECT_EQ(KQUtil::capture(nullptr), nullptr);
}

// Toasts and the album's forced failure are shared by the whole process, so the fixture clears the
// first before each test and the second after it.
class SaveToAlbumTest : public ImageProcessingTest {
protected:
    void SetUp() override
    {
        ImageProcessingTest::SetUp();
        window = kit::Window::create(Rect{0, 0, 375, 667});
        window->makeKeyAndVisible();
        KQUtil::clearRecentToasts();
    }
    void TearDown() override
    {
        kit::PhotoAlbum::setForcedFailure(std::nullopt);
        window->setHidden(true);
    }
    // Turns the main run loop until a toast is recorded or the limit of 180 is reached. Any toast
    // already in the list ends the wait at once, so the list has to be cleared before the action
    // being watched.
    bool waitForToast()
    {
        return kit::RunLoop::main().runUntil([] { return !KQUtil::recentToasts().empty(); }, 180);
    }
    std::shared_ptr<kit::Window> window;
};

TEST_F(SaveToAlbumTest, SavedPicturesCarryTheWatermarkAndTheOutcomeIsShown)
{
    std::string album = kit::PhotoAlbum::albumFolder("Kiv");
    // The album folder may already hold files from earlier tests or runs, so the new picture is
    // found by comparing the names before and after saving.
    auto before = kit::files::enumerate(album);
    KQUtil::saveImageToLocal(solid(Color::greenColor(), 375, 200, 1), true);
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"保存成功"});
    std::vector<std::string> added;
    for (const auto& name : kit::files::enumerate(album))
        if (std::find(before.begin(), before.end(), name) == before.end())
            added.push_back(name);
    ASSERT_EQ(added.size(), 1u);
    auto saved = kit::Image::fromFile(kit::files::join(album, added.front()));
    ASSERT_TRUE(saved);
    // The picture is 375 points wide and is stored at scale 2, so the doubled coordinates read the
    // point (340, 25), near the top right corner.
    EXPECT_NE(saved->pixelColor(2 * 340, 2 * 25), Color::greenColor()) << "the logo";

    // Without this the success toast would satisfy the next wait immediately and the failure would
    // never be seen.
    KQUtil::clearRecentToasts();
    kit::PhotoAlbum::setForcedFailure(kit::PhotoAlbumError{"full"});
    KQUtil::saveImageToLocal(solid(Color::greenColor(), 10, 10), true);
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"保存失败"});
}

TEST_F(SaveToAlbumTest, WithoutHintNothingIsShown)
{
    std::string album = kit::PhotoAlbum::albumFolder("Kiv");
    size_t before = kit::files::enumerate(album).size();
    KQUtil::saveImageToLocal(solid(Color::greenColor(), 10, 10), false);
    // No toast is expected, so the new file is the sign that saving has finished. Running the loop
    // until idle afterwards gives a toast queued late the chance to appear before the list is
    // checked.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return kit::files::enumerate(album).size() == before + 1; }, 180));
    kit::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(KQUtil::recentToasts().empty());
    // An album name that climbs out of its parent folder is replaced by the default name.
    EXPECT_EQ(kit::PhotoAlbum::albumFolder("../x"), kit::PhotoAlbum::albumFolder("Saved"));
}

TEST_F(ImageProcessingTest, FirstFrameOfAVideo)
{
    // An 8 x 8 two-frame YUV4MPEG video: a bright first frame, a dark second one.
    std::string path = kit::files::join(kit::files::temporaryFolder(), "first-frame.y4m");
    {
        std::ofstream out(path, std::ios::binary);
        out << "YUV4MPEG2 W8 H8 F25:1 Ip A1:1 C420jpeg\n";
        for (unsigned char luma : {230, 20}) {
            // Each frame has 8 * 8 = 64 brightness bytes, then two colour planes of 4 * 4 = 16
            // bytes. The value 128 is neutral, so the frames are grey and red alone shows the
            // brightness: about 230 / 255 = 0.9 for the first frame and under 0.1 for the second.
            out << "FRAME\n" << std::string(64, char(luma)) << std::string(32, char(128));
        }
    }
    auto frame = KQUtil::videoPreViewImage(path);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixelWidth(), 8);
    EXPECT_EQ(frame->pixelHeight(), 8);
    EXPECT_GT(frame->pixelColor(4, 4).red, 0.8);
    EXPECT_TRUE(frame->pixelColor(4, 4).isOpaque());

    std::string notVideo = kit::files::join(kit::files::temporaryFolder(), "not-a-video.mp4");
    std::ofstream(notVideo) << "hello";
    // The last address puts a prefix before the path of the valid video, so null there shows that
    // such a prefix is not followed to the file.
    for (const std::string& url :
         {notVideo, path + ".missing", std::string(), std::string("pipe:0"), std::string("concat:") + path})
        EXPECT_EQ(KQUtil::videoPreViewImage(url), nullptr) << url;
}

} // namespace
