#include <gtest/gtest.h>

#include <cairo-ft.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <thread>

#include "kit/graphics/Font.h"
#include "kit/graphics/GraphicsPrivate.h"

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

namespace {

// What a thread's text layout uses of a font: its thread's font map, the FreeType face cairo draws
// its glyphs from and the HarfBuzz face Pango shapes with. The font stays loaded while `held` does.
struct FaceInUse {
    graphics_detail::GObjectPtr<PangoFont> held;
    PangoFontMap* map = nullptr;
    FT_Face face = nullptr;
    hb_face_t* shaping = nullptr;
};

FaceInUse faceInUse(const Font& font)
{
    FaceInUse use;
    PangoContext* context = graphics_detail::measuringContext();
    use.map = pango_context_get_font_map(context);
    auto description = graphics_detail::fontDescription(font);
    use.held.reset(pango_context_load_font(context, description.get()));
    if (!use.held)
        return use;
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(use.held.get()));
    if (scaled && cairo_font_face_get_type(cairo_scaled_font_get_font_face(scaled)) == CAIRO_FONT_TYPE_FT) {
        use.face = cairo_ft_scaled_font_lock_face(scaled);
        cairo_ft_scaled_font_unlock_face(scaled);
    }
    if (hb_font_t* shaper = pango_font_get_hb_font(use.held.get()))
        use.shaping = hb_font_get_face(shaper);
    return use;
}

} // namespace

// Every thread that lays out text has a Pango font map of its own (Pango's rule), yet the maps
// share a face's file: cairo keeps one FreeType face per font file and face for all the maps, so
// a font on two threads draws from the same FT_Face, regular and bold, at any size.
// (HarfBuzz's face, the shaper's tables, is each map's own: see docs/performance.md.)
TEST_F(FontTest, TwoThreadsFontMapsDrawFromOneFreeTypeFace)
{
    const Font fonts[] = {Font::systemFont(15), Font::boldSystemFont(15), Font::systemFont(40),
                          Font::named("PingFangSC-Medium", 12)};
    for (const Font& font : fonts) {
        SCOPED_TRACE(font.fontName() + " " + std::to_string(font.pointSize()));
        FaceInUse here = faceInUse(font);
        ASSERT_TRUE(here.face);
        ASSERT_TRUE(here.shaping);
        PangoFontMap* otherMap = nullptr;
        FT_Face otherFace = nullptr;
        hb_face_t* otherShaping = nullptr;
        std::thread other([&] {
            FaceInUse there = faceInUse(font);
            otherMap = there.map;
            otherFace = there.face;
            otherShaping = there.shaping;
        });
        other.join();
        EXPECT_NE(otherMap, here.map) << "the threads share a font map";
        EXPECT_EQ(otherFace, here.face);
        EXPECT_TRUE(otherShaping);
    }
}
