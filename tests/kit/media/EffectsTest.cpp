/*
 * Compares the mean colours of a small drawn picture before and after each effect, to show that
 * the effects can be told apart and leave size and transparency alone. Two families go through the
 * same checks: effects chosen by a descriptor string through ImageEffectsController, and the looks
 * of PhotoLook. The mean of the untouched picture is the first entry of each table, so an effect
 * that does nothing fails just as two equal effects do.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/ImageEffects.h"
#include "kit/media/PhotoLook.h"

using namespace kit;
using media_test::MeanColor;
using media_test::meanColor;

namespace {

// A colourful test picture: a warm and a cool half, a grey bar and a transparent corner.
ImagePtr samplePicture(int w = 120, int h = 90)
{
    // At the default size the halves meet at x = 60 and the grey bar covers rows 36 to 54; the
    // pixel positions read in the tests rely on this layout.
    ImageContext context({double(w), double(h)}, false, 1);
    auto& c = context.canvas();
    c.fillRect({0, 0, w / 2.0, double(h)}, Color(0.85, 0.45, 0.25));
    c.fillRect({w / 2.0, 0, w / 2.0, double(h)}, Color(0.2, 0.55, 0.8));
    c.fillRect({0, h * 0.4, double(w), h * 0.2}, Color(0.5, 0.5, 0.5));
    // Cleared last, since the warm half would otherwise paint over the corner.
    c.clearRect({0, 0, 10, 10});
    return context.takeImage();
}

// Straight-line distance between two colours: channel differences of 3, 4 and 0 give 5, enough for
// the 4.0 the tables ask for.
double distance(const MeanColor& a, const MeanColor& b)
{
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// Only the effect part of a descriptor; the test adds the opacity after a "|".
const std::vector<std::string> kDescriptors = {
    "Effect=C360_HDR_Soft",
    "Effect=C360_Skin_Greenish",
    "Effect=C360_Skin_DepthClean",
    "Effect=C360_LightColor_NatureFresh",
    "Effect=C360_LightColor_SweetRed",
    "Effect=C360_LightColor_NatureWarm",
    "Effect=C360_LOMO_Recall",
    "Effect=C360_LOMO_Leaf",
};

TEST(EffectsTest, EightDescriptorsGiveDistinctColoursAndKeepTheirPicture)
{
    // Marked as turned, so that an effect which rotated the pixels or dropped the orientation
    // would show up below.
    auto picture = samplePicture()->withOrientation(ImageOrientation::right);
    std::vector<MeanColor> means{meanColor(*picture)};
    for (const auto& descriptor : kDescriptors) {
        Error error;
        auto out = ImageEffectsController::apply(*picture, descriptor + "|EffectOpacity=100", &error);
        ASSERT_TRUE(out) << descriptor << ": " << error.description;
        EXPECT_EQ(out->pixelWidth(), picture->pixelWidth());
        EXPECT_EQ(out->pixelHeight(), picture->pixelHeight());
        EXPECT_EQ(out->orientation(), ImageOrientation::right);
        // Alpha is the top byte of a pixel, and pixel 0 lies in the cleared corner.
        EXPECT_EQ(out->pixels()[0] >> 24, 0u) << "the transparent corner stays transparent";
        // Row 50, column 60: index 120 * 50 + 60 = 6060, inside the opaque grey bar.
        EXPECT_EQ(out->pixels()[out->pixelWidth() * 50 + 60] >> 24, 255u);
        means.push_back(meanColor(*out));
    }
    // Every effect differs from the original and from every other (a table of mean colours).
    for (size_t i = 0; i < means.size(); ++i)
        for (size_t j = i + 1; j < means.size(); ++j)
            EXPECT_GT(distance(means[i], means[j]), 4.0) << "entries " << i << " and " << j;
}

TEST(EffectsTest, ControllerRendersFromTheUnchangedPictureAndFailsSafely)
{
    auto picture = samplePicture();
    auto controller = ImageEffectsController::create();
    controller->setInputImage(picture, 0);
    controller->setEffectConfig("Effect=C360_LightColor_NatureFresh|EffectOpacity=100");
    ASSERT_TRUE(controller->render());
    controller->setEffectConfig("Effect=C360_LightColor_NatureWarm|EffectOpacity=100");
    ASSERT_TRUE(controller->render());
    auto warm = ImageEffectsController::apply(*picture, "Effect=C360_LightColor_NatureWarm|EffectOpacity=100");
    // Equal to a single direct application, so the second render started from the input; had it
    // worked on the first render's output, both effects would be mixed.
    EXPECT_EQ(controller->outputImage()->pixelVector(), warm->pixelVector());

    // Opacity 0 leaves the picture as it was.
    auto none = ImageEffectsController::apply(*picture, "Effect=C360_LOMO_Leaf|EffectOpacity=0");
    // Compared by mean colour with a small tolerance, not pixel by pixel.
    EXPECT_LT(distance(meanColor(*none), meanColor(*picture)), 0.6);

    // An unknown effect, an opacity without an effect, a key without a value, no descriptor at
    // all, and an opacity that is no number.
    for (std::string bad : {"Effect=C360_Unknown|EffectOpacity=100", "EffectOpacity=100", "Effect", "",
                            "Effect=C360_LOMO_Leaf|EffectOpacity=lots"}) {
        controller->setEffectConfig(bad);
        EXPECT_FALSE(controller->render()) << bad;
        ASSERT_TRUE(controller->lastError()) << bad;
        // Compares pointers: the very input object comes back, and the warm result of the earlier
        // render is no longer given out.
        EXPECT_EQ(controller->outputImage(), picture) << "a failed render gives the input unchanged";
    }
    EXPECT_EQ(ImageEffectsController::effectNames().size(), 8u);
}

TEST(EffectsTest, FivePhotoLooksAreDistinctAndNoirIsGrey)
{
    auto picture = samplePicture();
    std::vector<MeanColor> means{meanColor(*picture)};
    for (const auto& look : PhotoLook::all()) {
        auto out = look.apply(*picture);
        ASSERT_TRUE(out) << look.filterName();
        EXPECT_EQ(out->pixelWidth(), picture->pixelWidth());
        EXPECT_EQ(out->pixels()[0] >> 24, 0u);
        means.push_back(meanColor(*out));
        if (look.kind() == PhotoLookKind::noir || look.kind() == PhotoLookKind::tonal) {
            // Column 30, row 20 is in the warm half above the grey bar, where the channels start
            // far apart (0.85, 0.45, 0.25). A point in the bar would look grey under a look that
            // changed nothing.
            auto middle = out->pixelColor(30, 20);
            EXPECT_NEAR(middle.red, middle.green, 0.02) << look.filterName();
            EXPECT_NEAR(middle.green, middle.blue, 0.02) << look.filterName();
        }
    }
    // The original and five looks; a look missing from the list would otherwise just mean fewer
    // pairs to compare.
    ASSERT_EQ(means.size(), 6u);
    for (size_t i = 0; i < means.size(); ++i)
        for (size_t j = i + 1; j < means.size(); ++j)
            EXPECT_GT(distance(means[i], means[j]), 4.0) << "entries " << i << " and " << j;

    EXPECT_EQ(PhotoLook::withFilterName("CIPhotoEffectChrome")->kind(), PhotoLookKind::chrome);
    // An empty name is a valid one and gives the look that changes nothing, while an unknown name
    // gives no look at all.
    EXPECT_TRUE(PhotoLook::withFilterName("")->isEmpty());
    EXPECT_FALSE(PhotoLook::withFilterName("CIPhotoEffectSepia"));
    EXPECT_EQ(PhotoLook(PhotoLookKind::instant).filterName(), "CIPhotoEffectInstant");
}

} // namespace
