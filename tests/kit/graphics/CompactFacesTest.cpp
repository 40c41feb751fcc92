#include <gtest/gtest.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "kit/base/Files.h"
#include "kit/graphics/CompactFaces.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/GraphicsPrivate.h"

using namespace kit;

namespace {

constexpr const char* kCollection = "Noto Sans CJK SC";

// The folder the program found the compact faces in.
std::string facesFolder()
{
    for (const std::string& folder : compact_faces::folderCandidates()) {
        if (files::exists(files::join(folder, compact_faces::kRegularFile)) &&
            files::exists(files::join(folder, compact_faces::kBoldFile)))
            return folder;
    }
    return {};
}

struct DrawnText {
    std::vector<unsigned char> pixels;
    int unknownGlyphs = 0;
    int width = 0;
};

// A Pango font map over fontconfig's configuration as the system alone gives it, without the
// compact faces: what the program draws with when they are missing.
PangoFontMap* fontMapWithoutCompactFaces()
{
    static PangoFontMap* map = [] {
        FcConfig* config = FcInitLoadConfigAndFonts();
        PangoFontMap* made = pango_cairo_font_map_new();
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(made), config);
        FcConfigDestroy(config);
        return made;
    }();
    return map;
}

// `text` drawn black on transparent in the families as kit draws text (its context's options), at a
// position off the pixel grid, so that the glyphs' outlines, advances and positions all show. The
// font map is the thread's own (with the compact faces) unless one is given.
DrawnText drawText(const std::string& families, PangoWeight weight, double size, const std::string& text,
                   int ellipsizedWidth = 0, PangoFontMap* map = nullptr)
{
    constexpr int kWidth = 640, kHeight = 96;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    PangoContext* context = pango_font_map_create_context(map ? map : pango_cairo_font_map_get_default());
    pango_cairo_update_context(cr, context);
    graphics_detail::configureContext(context);
    PangoLayout* layout = pango_layout_new(context);
    g_object_unref(context);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, families.c_str());
    pango_font_description_set_weight(description, weight);
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text.c_str(), -1);
    if (ellipsizedWidth > 0) {
        pango_layout_set_width(layout, ellipsizedWidth * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 3.3, 2.6);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);

    DrawnText drawn;
    drawn.unknownGlyphs = pango_layout_get_unknown_glyphs_count(layout);
    int logicalWidth = 0;
    pango_layout_get_pixel_size(layout, &logicalWidth, nullptr);
    drawn.width = logicalWidth;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    drawn.pixels.assign(data, data + static_cast<size_t>(cairo_image_surface_get_stride(surface)) * kHeight);
    pango_font_description_free(description);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return drawn;
}

// The families of the faces that draw the runs of `text`, in order without repeats.
std::vector<std::string> runFamilies(const std::string& families, const std::string& text, PangoFontMap* map)
{
    PangoContext* context = pango_font_map_create_context(map);
    graphics_detail::configureContext(context);
    PangoLayout* layout = pango_layout_new(context);
    g_object_unref(context);
    PangoFontDescription* description = pango_font_description_from_string((families + " 17px").c_str());
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.c_str(), -1);
    std::vector<std::string> used;
    for (GSList* run = pango_layout_get_line_readonly(layout, 0)->runs; run; run = run->next) {
        PangoFontDescription* face = pango_font_describe(static_cast<PangoGlyphItem*>(run->data)->item->analysis.font);
        const std::string family = pango_font_description_get_family(face);
        pango_font_description_free(face);
        if (used.empty() || used.back() != family)
            used.push_back(family);
    }
    g_object_unref(layout);
    return used;
}

// The tests below need the faces the build makes when it has HarfBuzz's subsetter.
bool facesMade()
{
#ifdef KIV_COMPACT_FACES_MADE
    return true;
#else
    return false;
#endif
}

size_t inkedBytes(const DrawnText& drawing)
{
    size_t count = 0;
    for (unsigned char byte : drawing.pixels)
        count += byte != 0;
    return count;
}

} // namespace

// The test build makes the compact faces, as the program's build does; the families kit gives Pango
// name them before the installed collection.
TEST(CompactFaces, AreRegisteredAheadOfTheInstalledCollection)
{
    if (!facesMade())
        GTEST_SKIP() << "this build has no HarfBuzz subsetter to make the compact faces";
    ASSERT_TRUE(compact_faces::ensureRegistered()) << "no compact faces in " << facesFolder();
    const std::string expected = std::string(compact_faces::kFamily) + "," + kCollection;
    EXPECT_EQ(Font::systemFont(17).installedFamilies(), expected);
    EXPECT_EQ(Font::named("PingFangSC-Semibold", 14).installedFamilies(), expected);
    const std::string latin = Font::named("HelveticaNeue", 14).installedFamilies();
    EXPECT_EQ(latin.substr(latin.size() - expected.size()), expected) << latin;
}

// cairo draws the compact faces from FreeType faces that read the files (each outline read on its
// own), not from faces over a mapping of the whole file, whose pages would stay resident: the face
// every pattern of the family carries is the one the drawing locks, and it is read, not mapped.
TEST(CompactFaces, AreDrawnFromFacesThatReadTheFiles)
{
    if (!facesMade())
        GTEST_SKIP() << "this build has no HarfBuzz subsetter to make the compact faces";
    ASSERT_TRUE(compact_faces::ensureRegistered());
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    graphics_detail::configureContext(context);
    for (const PangoWeight weight : {PANGO_WEIGHT_NORMAL, PANGO_WEIGHT_BOLD}) {
        SCOPED_TRACE(weight);
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, compact_faces::kFamily);
        pango_font_description_set_weight(description, weight);
        pango_font_description_set_absolute_size(description, 17 * PANGO_SCALE);
        PangoFont* font = pango_font_map_load_font(map, context, description);
        pango_font_description_free(description);
        ASSERT_NE(font, nullptr);
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
        FcChar8* family = nullptr;
        ASSERT_EQ(FcPatternGetString(pattern, FC_FAMILY, 0, &family), FcResultMatch);
        EXPECT_STREQ(reinterpret_cast<const char*>(family), compact_faces::kFamily);
        FT_Face carried = nullptr;
        ASSERT_EQ(FcPatternGetFTFace(pattern, FC_FT_FACE, 0, &carried), FcResultMatch);
        cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
        FT_Face drawn = cairo_ft_scaled_font_lock_face(scaled);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn, carried);
        // A stream FreeType reads from memory (a mapped file) has no read function.
        EXPECT_NE(drawn->stream->read, nullptr);
        // Its outlines load through the reads: a glyph of the common set has ink.
        const FT_UInt glyph = FT_Get_Char_Index(drawn, 0x4E2D); // 中
        ASSERT_NE(glyph, 0u);
        ASSERT_EQ(FT_Load_Glyph(drawn, glyph, FT_LOAD_NO_SCALE), 0);
        EXPECT_GT(drawn->glyph->outline.n_points, 0);
        cairo_ft_scaled_font_unlock_face(scaled);
        g_object_unref(font);
    }
    g_object_unref(context);
}

// What the compact faces hold is drawn from them; what they lack (characters outside the common
// set) is drawn from the installed collection, never as a box for a missing glyph.
TEST(CompactFaces, RareCharactersStillDrawFromTheInstalledCollection)
{
    if (!facesMade())
        GTEST_SKIP() << "this build has no HarfBuzz subsetter to make the compact faces";
    ASSERT_TRUE(compact_faces::ensureRegistered());
    struct Case {
        const char* fontName;
        const char* text;
        std::vector<std::string> families;
    };
    const std::string compact = compact_faces::kFamily;
    const Case cases[] = {
        {"PingFangSC-Regular", "动态，发现「潮流」！", {compact}},
        {"PingFangSC-Semibold", "我的 ＡＢＣ１２３", {compact}},
        {"PingFangSC-Regular", "兙兡", {kCollection}},
        {"PingFangSC-Semibold", "瓩", {kCollection}},
        {"PingFangSC-Regular", "动态兙", {compact, kCollection}},
    };
    for (const Case& c : cases) {
        const Font font = *Font::fontWithName(c.fontName, 17);
        EXPECT_EQ(font.resolvedFamilies(c.text), c.families) << c.fontName << " " << c.text;
        const DrawnText drawn = drawText(font.installedFamilies(), static_cast<PangoWeight>(font.weight()), 17, c.text);
        EXPECT_EQ(drawn.unknownGlyphs, 0) << c.text;
        EXPECT_GT(inkedBytes(drawn), 0u) << c.text;
    }
}

// Patterns that name the installed collection get the compact faces first, also those Pango makes
// on its own (a Latin face's fallback for Chinese, through the system's rule for zh-cn); a font map
// over the system's configuration alone draws with the collection, as the program does without
// the compact faces.
TEST(CompactFaces, PatternsNamingTheCollectionGetThemFirst)
{
    if (!facesMade())
        GTEST_SKIP() << "this build has no HarfBuzz subsetter to make the compact faces";
    ASSERT_TRUE(compact_faces::ensureRegistered());
    const std::string compact = compact_faces::kFamily;
    const std::string withCompact = compact + "," + kCollection;
    struct Case {
        const char* families;
        bool withoutCompactFaces;
        std::vector<std::string> used;
    };
    const Case cases[] = {
        {kCollection, false, {compact}},
        {"DejaVu Sans", false, {"DejaVu Sans", compact}},
        {kCollection, true, {kCollection}},
        {withCompact.c_str(), true, {kCollection}},
        {"DejaVu Sans", true, {"DejaVu Sans", kCollection}},
    };
    for (const Case& c : cases) {
        PangoFontMap* map = c.withoutCompactFaces ? fontMapWithoutCompactFaces() : pango_cairo_font_map_get_default();
        EXPECT_EQ(runFamilies(c.families, "Aa 动态", map), c.used) << c.families << " " << c.withoutCompactFaces;
    }
}

// The compact faces are the installed faces' outlines, metrics and layout tables: the same text
// draws the same pixels with them as with the installed collection alone, in every weight kit asks
// for, at small and large sizes, with Latin, punctuation and text the collection completes.
TEST(CompactFaces, DrawTheSamePixelsAsTheInstalledCollection)
{
    if (!facesMade())
        GTEST_SKIP() << "this build has no HarfBuzz subsetter to make the compact faces";
    ASSERT_TRUE(compact_faces::ensureRegistered());
    const std::string withCompact = std::string(compact_faces::kFamily) + "," + kCollection;
    const char* texts[] = {
        "今天的球鞋，明天的潮流。「新品」发售！",
        "Sneakers & Streetwear 2026 — ½ off, 30 € · naïve",
        "ＡＢＣ１２３：（全角）〜【限定】",
        "动态兙兡发现瓩我的",
        "鉴定 → 真品 ✓ 1/3 第①期",
    };
    const PangoWeight weights[] = {PANGO_WEIGHT_LIGHT, PANGO_WEIGHT_NORMAL, PANGO_WEIGHT_MEDIUM, PANGO_WEIGHT_SEMIBOLD,
                                   PANGO_WEIGHT_BOLD};
    for (const char* text : texts) {
        for (PangoWeight weight : weights) {
            for (double size : {11.0, 17.0, 29.5}) {
                const DrawnText compact = drawText(withCompact, weight, size, text);
                const DrawnText installed = drawText(kCollection, weight, size, text, 0, fontMapWithoutCompactFaces());
                EXPECT_EQ(compact.width, installed.width) << text << " weight " << weight << " size " << size;
                EXPECT_TRUE(compact.pixels == installed.pixels) << text << " weight " << weight << " size " << size;
                EXPECT_GT(inkedBytes(installed), 0u);
            }
        }
        // Text cut short ends with the ellipsis Pango draws for Chinese (U+22EF).
        const DrawnText compact = drawText(withCompact, PANGO_WEIGHT_NORMAL, 17, text, 120);
        const DrawnText installed = drawText(kCollection, PANGO_WEIGHT_NORMAL, 17, text, 120,
                                             fontMapWithoutCompactFaces());
        EXPECT_TRUE(compact.pixels == installed.pixels) << text << " cut short";
    }
}

// Both faces or none: one weight alone would be picked for both, a file that is not a face is not
// added, and neither is a face that is not the cut of the installed face of its weight. Adding from such folders leaves the registered faces as they are.
TEST(CompactFaces, AFolderWithoutBothFacesAddsNone)
{
    if (!facesMade())
        GTEST_SKIP() << "this build has no HarfBuzz subsetter to make the compact faces";
    const std::string source = facesFolder();
    ASSERT_FALSE(source.empty());
    const auto regular = files::read(files::join(source, compact_faces::kRegularFile));
    ASSERT_TRUE(regular);
    const auto bold = files::read(files::join(source, compact_faces::kBoldFile));
    ASSERT_TRUE(bold);
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> contents;
    };
    const Case cases[] = {
        {"empty", {}},
        {"regular only", {{compact_faces::kRegularFile, *regular}}},
        {"bold not a face", {{compact_faces::kRegularFile, *regular}, {compact_faces::kBoldFile, "OTTO not a face"}}},
        {"bold cut short",
         {{compact_faces::kRegularFile, *regular}, {compact_faces::kBoldFile, regular->substr(0, 64)}}},
    };
    for (const Case& c : cases) {
        const std::string folder = files::join(files::temporaryFolder(), std::string("faces-") + c.name);
        ASSERT_TRUE(files::makeFolders(folder));
        for (const auto& [name, bytes] : c.contents)
            ASSERT_TRUE(files::writeAtomically(files::join(folder, name), bytes));
        EXPECT_FALSE(compact_faces::addFromFolder(folder)) << c.name;
    }
    EXPECT_TRUE(compact_faces::ensureRegistered());
}

namespace {

// How many faces of the program's own come from files in `folder`.
int applicationFacesIn(const std::string& folder)
{
    const FcFontSet* set = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
    int count = 0;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            std::string(reinterpret_cast<char*>(file)).starts_with(folder + "/"))
            ++count;
    }
    return count;
}

// How many times the compact family stands in a pattern naming the installed collection once the
// configuration's pattern rules have run: once per preferring rule loaded.
int compactFamilyPreferences()
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kCollection));
    FcConfigSubstitute(FcConfigGetCurrent(), pattern, FcMatchPattern);
    int count = 0;
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        count += std::string(reinterpret_cast<char*>(family)) == compact_faces::kFamily;
    FcPatternDestroy(pattern);
    return count;
}

// How many of the process's descriptors are open on files in `folder`.
int descriptorsOpenIn(const std::string& folder)
{
    int count = 0;
    DIR* descriptors = opendir("/proc/self/fd");
    if (!descriptors)
        return -1;
    while (const dirent* entry = readdir(descriptors)) {
        char target[PATH_MAX] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target).starts_with(folder + "/"))
            ++count;
    }
    closedir(descriptors);
    return count;
}

} // namespace

// A face that fontconfig does not add although it reads as a face (the add fails, or answers as
// done with no face of the file among the program's own) takes the face added before it out
// again, and the compact family is not preferred: fontconfig's faces and rules are as before, and
// no file of the folder stays open.
TEST(CompactFaces, AFaceFontconfigDoesNotAddTakesTheOtherOutAndLeavesNoPreference)
{
    if (!facesMade())
        GTEST_SKIP() << "this build has no HarfBuzz subsetter to make the compact faces";
    const std::string source = facesFolder();
    ASSERT_FALSE(source.empty());
    ASSERT_TRUE(compact_faces::ensureRegistered());
    const auto regular = files::read(files::join(source, compact_faces::kRegularFile));
    const auto bold = files::read(files::join(source, compact_faces::kBoldFile));
    ASSERT_TRUE(regular && bold);
    struct Case {
        const char* name;
        const char* failing; // the file whose add fails
        bool answersDone;    // fontconfig answers the add as done, adding nothing
    };
    const Case cases[] = {
        {"bold refused", compact_faces::kBoldFile, false},
        {"bold answered as added, not added", compact_faces::kBoldFile, true},
        {"regular refused", compact_faces::kRegularFile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = files::join(files::temporaryFolder(), std::string("faces-failing-") + c.failing +
                                                                             (c.answersDone ? "-done" : ""));
        ASSERT_TRUE(files::makeFolders(folder));
        ASSERT_TRUE(files::writeAtomically(files::join(folder, compact_faces::kRegularFile), *regular));
        ASSERT_TRUE(files::writeAtomically(files::join(folder, compact_faces::kBoldFile), *bold));
        const std::string failing = files::join(folder, c.failing);
        std::vector<std::string> asked;
        auto add = [&](const std::string& path) {
            asked.push_back(path);
            if (path == failing)
                return c.answersDone;
            return compact_faces::addFaceFileToConfiguration(path);
        };
        const int preferences = compactFamilyPreferences();
        EXPECT_FALSE(compact_faces::addFromFolderWith(folder, add));
        EXPECT_NE(std::find(asked.begin(), asked.end(), failing), asked.end()) << "the failing file was asked for";
        EXPECT_EQ(applicationFacesIn(folder), 0);
        EXPECT_EQ(compactFamilyPreferences(), preferences);
        EXPECT_EQ(descriptorsOpenIn(folder), 0) << "a face of the folder is still open";
    }
    // The faces registered before are still the ones drawn.
    EXPECT_EQ(Font::systemFont(17).resolvedFamilies("动态"), std::vector<std::string>{compact_faces::kFamily});
}
