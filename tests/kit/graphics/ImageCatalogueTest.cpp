#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "GraphicsTestSupport.h"
#include "kit/graphics/IconFont.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/ImageCatalogue.h"
#include "kit/graphics/NamedImageCache.h"

using namespace kit;

namespace {

// An asset folder of its own holding a catalogue, added for the test and cleared after it.
class CatalogueFolder {
public:
    explicit CatalogueFolder(const std::string& catalogue)
    {
        path_ = std::filesystem::temp_directory_path() /
                ("kit-catalogue-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
        std::filesystem::create_directories(path_);
        std::ofstream(path_ / ImageCatalogue::kFileName) << catalogue;
    }
    ~CatalogueFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        Image::setPreferredAssetScale(2);
        Image::clearNamedCache();
    }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
    static inline int count_ = 0;
};

// Pixels with ink in the left and right halves of an image.
std::pair<int, int> inkByHalf(const Image& image)
{
    int left = 0, right = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (image.pixelColor(x, y).alpha > 0.5)
                (x < image.pixelWidth() / 2 ? left : right) += 1;
    return {left, right};
}

// How tall the ink is in the first (or last) column that has any: the point of a chevron is short,
// its open side tall.
int inkSpanAtEdge(const Image& image, bool left)
{
    for (int i = 0; i < image.pixelWidth(); ++i) {
        int x = left ? i : image.pixelWidth() - 1 - i;
        int top = -1, bottom = -1;
        for (int y = 0; y < image.pixelHeight(); ++y) {
            if (image.pixelColor(x, y).alpha > 0.5) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        if (top >= 0)
            return bottom - top + 1;
    }
    return 0;
}

TEST(ImageCatalogue, ReadsRecipesAndReportsLinesItCannotRead)
{
    std::vector<std::string> errors;
    auto catalogue = ImageCatalogue::parse(
        "# a comment\n"
        "\n"
        "heart    icon:favorite   24x20  #FF4455  bg=#FFFFFF shape=round radius=4 template\n"
        "label    text:\"两 字\"   40     #01C2C3  font=\"Noto Sans CJK SC Bold\"\n"
        "one      file\n"
        "same     alias:heart\n"
        "nokind\n"
        "weird    sparkle         10     #000000\n"
        "nosize   icon:favorite\n"
        "badcol   icon:favorite   10     #GG0000\n"
        "heart    icon:star       10     #000000\n",
        &errors);
    EXPECT_EQ(catalogue.names(), (std::vector<std::string>{"heart", "label", "one", "same"}));
    const auto* heart = catalogue.find("heart");
    ASSERT_TRUE(heart);
    EXPECT_EQ(heart->kind, "icon");
    EXPECT_EQ(heart->argument, "favorite");
    EXPECT_EQ(heart->size, (Size{24, 20}));
    EXPECT_EQ(*heart->color, Color::fromHex(0xFF4455));
    EXPECT_EQ(heart->option("shape"), "round");
    EXPECT_EQ(heart->number("radius", 0), 4);
    EXPECT_TRUE(heart->has("template"));
    EXPECT_EQ(catalogue.find("label")->argument, "两 字");
    EXPECT_EQ(catalogue.find("label")->option("font"), "Noto Sans CJK SC Bold");
    EXPECT_EQ(catalogue.find("same")->argument, "heart");

    const std::vector<std::string> expected = {
        "line 7: \"nokind\" has no kind", "line 8: \"weird\" has the unknown kind \"sparkle\"",
        "line 9: \"nosize\" needs a size in points", "line 10: \"badcol\" has the unreadable colour \"#GG0000\"",
        "line 11: \"heart\" is given twice; the first recipe stays"};
    EXPECT_EQ(errors, expected);

    auto problems =
        ImageCatalogue::parse("a alias:nothing\nb icon:no_such_glyph 10 #000000\nc file\n").problems({"/nonexistent"});
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("alias of the unknown name \"nothing\""), std::string::npos);
    EXPECT_NE(problems[1].find("no glyph \"no_such_glyph\""), std::string::npos);
    EXPECT_NE(problems[2].find("no file"), std::string::npos);
}

TEST(ImageCatalogue, NamedPicturesAreDrawnFromTheirRecipeAtTheScreensScale)
{
    ASSERT_TRUE(IconFont::isAvailable()) << "the icon font is part of scripts/setup";
    CatalogueFolder folder("kit_test_heart   icon:favorite   24  #FF4455\n"
                           "kit_test_alias   alias:kit_test_heart\n"
                           "kit_test_bubble  bubble:right    40x36  #01C2C3  caps=18,18,17,24\n"
                           "kit_test_tinted  icon:star       20  #000000  template\n"
                           "kit_test_broken  icon:no_such_glyph 20 #000000\n");
    Image::addAssetFolder(folder.path());

    ImagePtr heart = Image::named("kit_test_heart");
    ASSERT_TRUE(heart);
    EXPECT_FALSE(heart->isPlaceholder());
    EXPECT_EQ(heart->size(), (Size{24, 24}));
    EXPECT_EQ(heart->scale(), 2);
    // The glyph is centred and filled with the recipe's colour.
    Color centre = test::colorAtPoint(*heart, 12, 13);
    EXPECT_NEAR(centre.red, 1.0, 0.02);
    EXPECT_NEAR(centre.green, 0x44 / 255.0, 0.02);
    EXPECT_EQ(test::colorAtPoint(*heart, 0.5, 0.5).alpha, 0) << "the font's margin stays clear";
    EXPECT_EQ(Image::named("kit_test_heart"), heart) << "made once, then from the cache";
    EXPECT_EQ(Image::named("kit_test_alias")->pixelVector(), heart->pixelVector());
    EXPECT_TRUE(Image::assetExists("kit_test_alias"));

    ImagePtr bubble = Image::named("kit_test_bubble");
    EXPECT_TRUE(bubble->isResizable());
    EXPECT_EQ(bubble->capInsets(), (EdgeInsets{18, 18, 17, 24}));
    EXPECT_EQ(Image::named("kit_test_tinted")->renderingMode(), ImageRenderingMode::alwaysTemplate);

    // A recipe that cannot be made shows the placeholder, as a missing name does.
    EXPECT_TRUE(Image::named("kit_test_broken")->isPlaceholder());
    EXPECT_FALSE(Image::namedIfExists("kit_test_broken"));

    // One source for every scale: @3x has the same size in points and more pixels.
    Image::setPreferredAssetScale(3);
    ImagePtr sharper = Image::named("kit_test_heart");
    EXPECT_EQ(sharper->scale(), 3);
    EXPECT_EQ(sharper->size(), (Size{24, 24}));
    EXPECT_EQ(sharper->pixelWidth(), 72);
}

// Letting the unused named pictures go (a memory warning) drops those only the cache holds; asked
// for again, each is made anew from its recipe or file with the same pixels. One still held stays,
// the same picture.
TEST(ImageCatalogue, UnusedNamedPicturesGoAndComeBackTheSame)
{
    ASSERT_TRUE(IconFont::isAvailable());
    CatalogueFolder folder("kit_test_heart   icon:favorite   24  #FF4455\n"
                           "kit_test_bubble  bubble:right    40x36  #01C2C3  caps=18,18,17,24\n"
                           "kit_test_frames  file\n");
    std::vector<uint32_t> words(15);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = 0xFF000000u | uint32_t(i * 0x110D07u & 0xFFFFFFu);
    ImagePtr noisy = Image::fromPixels(5, 3, words, 2);
    ASSERT_TRUE(noisy && noisy->writePNG(folder.path() + "/kit_test_file@2x.png"));
    ASSERT_TRUE(noisy->writePNG(folder.path() + "/kit_test_frames@2x.png"));
    Image::addAssetFolder(folder.path());
    struct Case {
        const char* name;
        bool held;    // a view still shows it
        bool variant; // a variant of it (sharing its pixels) is held
    };
    const Case cases[] = {
        {"kit_test_heart", false, false},  {"kit_test_bubble", false, true},   {"kit_test_file", false, false},
        {"kit_test_frames", false, false}, {"kit_test_missing", false, false}, {"kit_test_heart_held", true, false},
    };
    CatalogueFolder heldFolder("kit_test_heart_held  icon:favorite  20  #000000\n");
    Image::addAssetFolder(heldFolder.path());
    std::vector<std::vector<uint32_t>> pixels;
    std::vector<ImagePtr> held;
    ImagePtr variant;
    for (const Case& c : cases) {
        ImagePtr image = Image::named(c.name);
        ASSERT_TRUE(image) << c.name;
        pixels.push_back(image->pixelVector());
        if (c.held)
            held.push_back(image);
        if (c.variant)
            variant = image->withRenderingMode(ImageRenderingMode::alwaysTemplate);
    }
    // Named ones only: the others stay, unused or not.
    EXPECT_EQ(Image::releaseUnusedNamed({"kit_test_heart", "kit_test_bubble", "kit_test_heart_held"}), 1u);
    for (const Case& c : cases)
        EXPECT_EQ(isNamedImageCached(c.name), std::string_view(c.name) != "kit_test_heart") << c.name;
    EXPECT_GE(Image::releaseUnusedNamed(), 3u);
    for (const Case& c : cases)
        EXPECT_EQ(isNamedImageCached(c.name), c.held || c.variant) << c.name;
    variant.reset();
    Image::releaseUnusedNamed();
    EXPECT_FALSE(isNamedImageCached("kit_test_bubble")) << "once the variant went";
    for (size_t i = 0; i < std::size(cases); ++i) {
        ImagePtr again = Image::named(cases[i].name);
        EXPECT_EQ(again->pixelVector(), pixels[i]) << cases[i].name;
        if (cases[i].held)
            EXPECT_EQ(again, held.front()) << "the picture in use stays the one";
    }
    EXPECT_TRUE(Image::named("kit_test_missing")->isPlaceholder());
}

// Glyphs look like what they name: a play triangle points right (its ink lies left of centre), a
// back chevron has its point on the left and the forward one on the right.
TEST(ImageCatalogue, GlyphsHaveTheirShapes)
{
    ASSERT_TRUE(IconFont::isAvailable());
    auto catalogue = ImageCatalogue::parse("play icon:play_arrow 24 #000000\n"
                                           "back icon:chevron_left 24 #000000\n"
                                           "next icon:chevron_right 24 #000000\n");
    auto play = ImageCatalogue::render(*catalogue.find("play"), 2);
    auto back = ImageCatalogue::render(*catalogue.find("back"), 2);
    auto next = ImageCatalogue::render(*catalogue.find("next"), 2);
    ASSERT_TRUE(play && back && next);
    auto [playLeft, playRight] = inkByHalf(*play);
    EXPECT_GT(playLeft, playRight);
    EXPECT_LT(inkSpanAtEdge(*back, true) * 3, inkSpanAtEdge(*back, false));
    EXPECT_LT(inkSpanAtEdge(*next, false) * 3, inkSpanAtEdge(*next, true));
}

} // namespace
