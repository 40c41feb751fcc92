/*
 * Checks how pictures are compared with approved copies: slight noise passes, while a moved
 * square, another size or an absent copy fails and leaves the new picture in a pending folder. The
 * fixture gives a test its own approved and pending folders, with one drawn square already
 * approved as Screens/home. The comparison is called directly first, then the reduction to one
 * pixel a point, and last the screenshot function, which is pointed at the same folders through
 * environment variables.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/Image.h"
#include "kit/testing/ApprovedPictures.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"

namespace kit::testing {
namespace {

namespace fs = std::filesystem;

// A 40 x 30 picture: white with a dark 10 x 10 square at (x, 8).
std::shared_ptr<Image> squareAt(int x, int width = 40, int height = 30)
{
    // Pixels lie row by row, so (x, y) is at y * width + x. The size_t cast makes the product be
    // computed in the wider type.
    std::vector<uint32_t> pixels(size_t(width) * height, 0xFFFFFFFFu);
    // Both loops are also bounded by the picture's size, so a square that reaches past an edge is
    // clipped instead of written outside the vector.
    for (int y = 8; y < 18 && y < height; ++y)
        for (int i = x; i < x + 10 && i < width; ++i)
            pixels[size_t(y) * width + i] = 0xFF15151Au;
    return Image::fromPixels(width, height, std::move(pixels));
}

class ApprovedPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Naming the folder after the running test keeps tests from clearing each other's files.
        root_ = fs::path(::testing::TempDir()) /
                ("approved-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run that did not reach TearDown may have left, since stale
        // pending files would upset the existence checks.
        fs::remove_all(root_);
        folders_ = {(root_ / "approved").string(), (root_ / "new").string()};
        fs::create_directories(folders_.approved + "/Screens");
        ASSERT_TRUE(squareAt(5)->writePNG(folders_.approved + "/Screens/home.png"));
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    ApprovalFolders folders_;
};

TEST_F(ApprovedPicturesTest, ToleratesNoiseAndFailsOnChangedMovedResizedOrMissingPictures)
{
    using Kind = ApprovalOutcome::Kind;
    auto noisy = [] {
        // Anti-aliasing noise: every pixel a few steps off, and a few edge pixels far off.
        auto base = squareAt(5);
        std::vector<uint32_t> pixels = base->pixelVector();
        // White drops from 0xFF to 0xF4, 11 steps in each colour channel; the dark square keeps
        // its colour.
        for (auto& p : pixels)
            p = p == 0xFFFFFFFFu ? 0xFFF4F4F4u : p;
        // These pixels sit in column 4, just left of the square that starts at 5. The row repeats
        // after ten, from 8 to 17.
        for (int i = 0; i < int(kChangedPixelsAllowed); ++i)
            pixels[size_t(8 + i % 10) * 40 + 4] = 0xFF808080u;
        return Image::fromPixels(40, 30, std::move(pixels));
    };
    struct Case {
        const char* what;
        std::string name;
        std::shared_ptr<Image> picture;
        Kind kind;
        // True only for the moved square: a pixel by pixel diff needs two pictures of the same
        // size.
        bool diffWritten;
    };
    const std::vector<Case> cases = {
        {"the same picture", "Screens/home", squareAt(5), Kind::matches, false},
        {"anti-aliasing noise", "Screens/home", noisy(), Kind::matches, false},
        {"the square moved 4 points", "Screens/home", squareAt(9), Kind::differs, true},
        {"the picture grew", "Screens/home", squareAt(5, 40, 32), Kind::sizeChanged, false},
        {"no approved picture", "Screens/away", squareAt(5), Kind::missing, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ApprovalOutcome outcome = compareWithApproved(*c.picture, c.name, folders_);
        EXPECT_EQ(outcome.kind, c.kind) << outcome.message;
        const fs::path written = fs::path(folders_.pending) / (c.name + ".png");
        const fs::path diff = fs::path(folders_.pending) / (c.name + "-diff.png");
        EXPECT_EQ(fs::exists(written), c.kind != Kind::matches);
        // The size case follows the moved one under the same name, so this also checks that the
        // earlier diff does not linger.
        EXPECT_EQ(fs::exists(diff), c.diffWritten);
        if (c.kind != Kind::matches) {
            auto back = Image::fromFile(written.string());
            ASSERT_TRUE(back);
            EXPECT_EQ(back->pixelVector(), c.picture->pixelVector()) << "the new picture is written as it is";
            EXPECT_NE(outcome.message.find(written.string()), std::string::npos) << outcome.message;
        }
        if (c.diffWritten) {
            auto d = Image::fromFile(diff.string());
            ASSERT_TRUE(d);
            // The approved square covers columns 5 to 14 and the moved one 9 to 18. In row 10,
            // column 6 is only in the first, 17 only in the second and 10 in both, so just the
            // first two are marked red.
            EXPECT_EQ(d->pixelVector()[size_t(10) * 40 + 6], 0xFFFF0000u) << "left in the approved square";
            EXPECT_EQ(d->pixelVector()[size_t(10) * 40 + 17], 0xFFFF0000u) << "new at the moved square";
            EXPECT_NE(d->pixelVector()[size_t(10) * 40 + 10], 0xFFFF0000u) << "in both squares";
            EXPECT_NE(d->pixelVector()[0], 0xFFFF0000u);
        }
        EXPECT_GE(outcome.largestStep, 0);
    }
    // A picture that matches again takes away what its failure left.
    EXPECT_TRUE(compareWithApproved(*squareAt(5), "Screens/home", folders_).matches());
    EXPECT_FALSE(fs::exists(fs::path(folders_.pending) / "Screens/home.png"));
    EXPECT_FALSE(fs::exists(fs::path(folders_.pending) / "Screens/home-diff.png"));
}

TEST_F(ApprovedPicturesTest, ReducesToOnePixelAPointByAveragingEachPointsPixels)
{
    // 4 x 2 pixels at scale 2: two points, the first half black and half white, the second red.
    std::vector<uint32_t> pixels = {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFFFF0000u,
                                    0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFFFF0000u};
    // At scale 2 a point is a block of 2 x 2 pixels, so the result is 2 x 1.
    auto picture = Image::fromPixels(4, 2, pixels, 2);
    auto one = atOnePixelAPoint(*picture, 2);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->pixelWidth(), 2);
    ASSERT_EQ(one->pixelHeight(), 1);
    // Two black and two white pixels average 127.5, which rounds to 128, or 0x80.
    EXPECT_EQ(one->pixelVector()[0], 0xFF808080u);
    EXPECT_EQ(one->pixelVector()[1], 0xFFFF0000u);
}

// A screenshot goes through the comparison: without an approved picture the test fails and the new
// picture waits; once approved, the same screen passes and a changed one fails.
TEST_F(ApprovedPicturesTest, ScreenshotsFailUntilApprovedAndWhenTheScreenChanges)
{
    setenv("KIV_APPROVED_DIR", folders_.approved.c_str(), 1);
    setenv("KIV_APPROVAL_PENDING_DIR", folders_.pending.c_str(), 1);
    // The shot below is written under this root, which makes it subject to comparison, and its
    // path from there gives the name screen.
    setenv("KIV_SHOTS_ROOT", root_.c_str(), 1);
    // At scale 2 the window of 120 points is drawn 240 pixels wide, so the width of 120 checked
    // below shows the reduction.
    Screen::configureMain({320, 480}, 2);
    auto window = View::create(Rect{0, 0, 120, 60});
    window->setBackgroundColor(Color::whiteColor());
    auto title = View::create({8, 10, 40, 30});
    title->setBackgroundColor(Color::fromHex(0x15151A));
    window->addSubview(title);
    const std::string shot = (root_ / "screen.png").string();

    // The macro expects a failure with this text and absorbs it, so the failing screenshot does
    // not fail this test.
    EXPECT_NONFATAL_FAILURE(screenshot(window, shot), "no approved picture");
    const fs::path waiting = fs::path(folders_.pending) / "screen.png";
    ASSERT_TRUE(fs::exists(waiting));
    auto pending = Image::fromFile(waiting.string());
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->pixelWidth(), 120) << "kept at one pixel a point";
    // Copying the waiting picture into the approved folder is what approving it amounts to.
    fs::copy_file(waiting, fs::path(folders_.approved) / "screen.png");

    EXPECT_TRUE(screenshot(window, shot));
    // The match must also clear away the picture left by the failure before it.
    EXPECT_FALSE(fs::exists(waiting));

    title->setFrame({60, 10, 40, 30}); // an item moved over another's place
    EXPECT_NONFATAL_FAILURE(screenshot(window, shot), "pixels changed");
    EXPECT_TRUE(fs::exists(fs::path(folders_.pending) / "screen-diff.png"));
    // A picture a test writes outside the build folder is its own, not compared.
    EXPECT_TRUE(screenshot(window, (fs::path(::testing::TempDir()) / "scratch-shot.png").string()));
    EXPECT_FALSE(fs::exists(fs::path(folders_.pending) / "scratch-shot.png"));
    // The environment belongs to the whole process, so the variables are removed to keep later
    // tests from using these folders.
    unsetenv("KIV_SHOTS_ROOT");
    unsetenv("KIV_APPROVED_DIR");
    unsetenv("KIV_APPROVAL_PENDING_DIR");
}

} // namespace
} // namespace kit::testing
