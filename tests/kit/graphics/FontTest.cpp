#include <gtest/gtest.h>

#include <algorithm>

#include "kit/graphics/Font.h"

using namespace kit;

namespace {

bool isCJKFamily(const std::string& family)
{
    return family.find("CJK") != std::string::npos;
}

class FontTest : public ::testing::Test {
protected:
    void TearDown() override { Font::resetSystemFontNames(); }
};

} // namespace

TEST_F(FontTest, PlatformNamesMapToInstalledFaces)
{
    struct Case {
        const char* name;
        Font::Weight weight;
        const char* family;
    };
    const Case cases[] = {
        {"PingFangSC-Light", Font::light, "PingFang SC"},
        {"PingFangSC-Regular", Font::regular, "PingFang SC"},
        {"PingFangSC-Medium", Font::medium, "PingFang SC"},
        {"PingFangSC-Semibold", Font::semibold, "PingFang SC"},
        {"HelveticaNeue", Font::regular, "Helvetica Neue"},
        {"HelveticaNeue-Light", Font::light, "Helvetica Neue"},
        {"HelveticaNeue-Medium", Font::medium, "Helvetica Neue"},
        {"HelveticaNeue-Bold", Font::bold, "Helvetica Neue"},
    };
    for (const Case& c : cases) {
        auto font = Font::fontWithName(c.name, 14);
        ASSERT_TRUE(font) << c.name;
        EXPECT_EQ(font->fontName(), c.name);
        EXPECT_EQ(font->familyName(), c.family);
        EXPECT_EQ(font->weight(), c.weight) << c.name;
        EXPECT_EQ(font->pointSize(), 14);
        // Every mapped face can draw Chinese with a CJK face.
        auto families = font->resolvedFamilies("动态");
        ASSERT_FALSE(families.empty()) << c.name;
        EXPECT_TRUE(std::all_of(families.begin(), families.end(), isCJKFamily)) << c.name << ": " << families.front();
    }
    EXPECT_FALSE(Font::fontWithName("NoSuchFont-Regular", 14));
    Font fallback = Font::named("NoSuchFont-Regular", 15);
    EXPECT_EQ(fallback, Font::systemFont(15));
}

TEST_F(FontTest, SystemFontCanBeReplacedForTheProcess)
{
    EXPECT_EQ(Font::systemFont(14).fontName(), ".SystemFont");
    EXPECT_TRUE(Font::boldSystemFont(14).isBold());

    Font::setSystemFontNames("PingFangSC-Light", "PingFangSC-Medium");
    EXPECT_EQ(Font::systemFont(14).fontName(), "PingFangSC-Light");
    EXPECT_EQ(Font::boldSystemFont(12).fontName(), "PingFangSC-Medium");
    EXPECT_EQ(Font::boldSystemFont(12).pointSize(), 12);
    EXPECT_EQ(Font::named("Unknown", 13).fontName(), "PingFangSC-Light") << "the fallback is the replaced font";

    Font::setSystemFontNames("HelveticaNeue-Light", "HelveticaNeue-Medium");
    EXPECT_EQ(Font::systemFont(14), *Font::fontWithName("HelveticaNeue-Light", 14));

    // A provider asked on every call, as a replacement that reads the system version each time.
    double version = 8.4;
    Font::setSystemFontProvider([&version](double size, bool bold) {
        const char* name = version < 9.0 ? (bold ? "HelveticaNeue-Medium" : "HelveticaNeue-Light")
                                         : (bold ? "PingFangSC-Medium" : "PingFangSC-Light");
        return Font::fontWithName(name, size);
    });
    EXPECT_EQ(Font::systemFont(14).fontName(), "HelveticaNeue-Light");
    version = 9.0;
    EXPECT_EQ(Font::systemFont(14).fontName(), "PingFangSC-Light");
    EXPECT_EQ(Font::boldSystemFont(14).fontName(), "PingFangSC-Medium");
}

TEST_F(FontTest, MetricsArePlausibleAndScaleWithSize)
{
    Font font = *Font::fontWithName("PingFangSC-Regular", 16);
    EXPECT_GT(font.ascender(), 0);
    EXPECT_LT(font.descender(), 0);
    EXPECT_NEAR(font.lineHeight(), font.ascender() - font.descender() + font.leading(), 1e-9);
    EXPECT_GT(font.lineHeight(), 16);
    EXPECT_LT(font.lineHeight(), 16 * 1.7);
    EXPECT_GT(font.capHeight(), 0.5 * 16);
    EXPECT_LT(font.capHeight(), font.ascender());
    EXPECT_GT(font.xHeight(), 0);
    EXPECT_LT(font.xHeight(), font.capHeight());

    // PingFang SC keeps the platform's line height of 1.4 em, whatever face stands in for it.
    EXPECT_NEAR(font.lineHeight(), 22.4, 1e-9);

    Font doubled = font.withSize(32);
    EXPECT_NEAR(doubled.lineHeight(), 2 * font.lineHeight(), 1e-6);
    EXPECT_EQ(doubled.fontName(), font.fontName());
}
