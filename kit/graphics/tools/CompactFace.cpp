// Makes a compact face at build time: the installed face of a family and style, cut with HarfBuzz's
// subsetter to the characters the program commonly shows (the GB2312 set, ASCII and Latin-1,
// punctuation, CJK symbols, fullwidth forms and a few symbol blocks). Outlines, hints, metrics and
// every layout feature of the kept glyphs stay as they are, so text drawn from the compact face
// looks as it does from the installed one; kit (kit/graphics/CompactFaces.h) asks for it before the
// installed face, which stays the fallback of every character the compact face lacks.
//
//   kiv_compact_face FAMILY STYLE OUTPUT [TEXT...]
//
// Every character of the TEXT files (UTF-8: the sample data the program shows) is kept too.
//
// Writes OUTPUT when fontconfig finds FAMILY in STYLE, and removes it otherwise (the program then
// draws with the installed faces alone); exits with 0 in both cases, 1 when the face cannot be read
// or written.

#include <fontconfig/fontconfig.h>
#include <hb-subset.h>
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Installed {
    std::string file;
    int index = 0;
};

// The installed face fontconfig gives for the family and style, when its family is that family
// (fontconfig answers its closest face whatever is asked).
std::optional<Installed> findInstalled(const std::string& family, const std::string& style)
{
    if (!FcInit())
        return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;
    std::optional<Installed> found;
    FcChar8* matchedFamily = nullptr;
    FcChar8* matchedStyle = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        FcPatternGetString(match, FC_STYLE, 0, &matchedStyle) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch &&
        family == reinterpret_cast<const char*>(matchedFamily) && style == reinterpret_cast<const char*>(matchedStyle))
        found = Installed{reinterpret_cast<const char*>(file), index};
    FcPatternDestroy(match);
    return found;
}

// Every character of GB2312 (EUC-CN rows 0xA1..0xF7, cells 0xA1..0xFE), as glibc's converter gives
// them; the pairs that are not characters are refused by it and skipped.
bool addGB2312(hb_set_t* unicodes)
{
    iconv_t converter = iconv_open("UTF-32LE", "GB2312");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    for (unsigned row = 0xA1; row <= 0xF7; ++row) {
        for (unsigned cell = 0xA1; cell <= 0xFE; ++cell) {
            char in[2] = {static_cast<char>(row), static_cast<char>(cell)};
            unsigned char out[4] = {};
            char* inAt = in;
            char* outAt = reinterpret_cast<char*>(out);
            size_t inLeft = sizeof in, outLeft = sizeof out;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            if (iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1) || outLeft != 0)
                continue;
            hb_set_add(unicodes, out[0] | out[1] << 8 | out[2] << 16 | static_cast<unsigned>(out[3]) << 24);
        }
    }
    iconv_close(converter);
    return true;
}

// The blocks kept beside GB2312.
constexpr hb_codepoint_t kRanges[][2] = {
    {0x0020, 0x007E}, // ASCII
    {0x00A0, 0x00FF}, // Latin-1
    {0x2000, 0x206F}, // general punctuation
    {0x20A0, 0x20CF}, // currency symbols
    {0x2100, 0x218F}, // letterlike symbols, number forms
    {0x2190, 0x21FF}, // arrows
    {0x2200, 0x22FF}, // mathematical operators (U+22EF ends text Pango cuts short in Chinese, from
                      // the first face of the families, whichever holds the character)
    {0x2460, 0x24FF}, // enclosed alphanumerics
    {0x25A0, 0x25FF}, // geometric shapes
    {0x3000, 0x303F}, // CJK symbols and punctuation
    {0xFF00, 0xFFEF}, // halfwidth and fullwidth forms
};

// Adds the characters of a UTF-8 file; bytes that do not decode are skipped.
bool addCharactersOf(const std::string& path, hb_set_t* unicodes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::string text;
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        text.append(chunk, n);
    std::fclose(file);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        if (infos[i].codepoint >= 0x20 && infos[i].codepoint != 0xFFFD)
            hb_set_add(unicodes, infos[i].codepoint);
    }
    hb_buffer_destroy(buffer);
    return true;
}

bool writeFile(const std::string& path, hb_blob_t* blob)
{
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = length > 0 && std::fwrite(data, 1, length, file) == length;
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

int makeCompactFace(const std::string& family, const std::string& style, const std::string& output,
                    const std::vector<std::string>& texts)
{
    auto installed = findInstalled(family, style);
    if (!installed) {
        std::remove(output.c_str());
        std::printf("compact face: %s %s is not installed; none made\n", family.c_str(), style.c_str());
        return 0;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(installed->file.c_str());
    if (!blob) {
        std::fprintf(stderr, "compact face: cannot read %s\n", installed->file.c_str());
        return 1;
    }
    hb_face_t* face = hb_face_create(blob, installed->index);
    hb_blob_destroy(blob);

    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (const auto& range : kRanges)
        hb_set_add_range(unicodes, range[0], range[1]);
    const bool haveGB2312 = addGB2312(unicodes);
    for (const std::string& text : texts) {
        if (!addCharactersOf(text, unicodes)) {
            std::fprintf(stderr, "compact face: cannot read %s\n", text.c_str());
            hb_subset_input_destroy(input);
            hb_face_destroy(face);
            return 1;
        }
    }
    // Every layout feature and script of the kept glyphs (the subsetter keeps a common set by
    // default), every name, the outline of .notdef, and every table: those the subsetter does not
    // cut are copied (the installed faces' only such table is BASE, the baselines, which names no
    // glyph).
    hb_set_t* features = hb_subset_input_set(input, HB_SUBSET_SETS_LAYOUT_FEATURE_TAG);
    hb_set_clear(features);
    hb_set_invert(features);
    hb_set_t* names = hb_subset_input_set(input, HB_SUBSET_SETS_NAME_ID);
    hb_set_clear(names);
    hb_set_invert(names);
    hb_set_t* nameLanguages = hb_subset_input_set(input, HB_SUBSET_SETS_NAME_LANG_ID);
    hb_set_clear(nameLanguages);
    hb_set_invert(nameLanguages);
    hb_set_clear(hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG));
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NOTDEF_OUTLINE | HB_SUBSET_FLAGS_PASSTHROUGH_UNRECOGNIZED);

    hb_face_t* compact = haveGB2312 ? hb_subset_or_fail(face, input) : nullptr;
    hb_subset_input_destroy(input);
    hb_face_destroy(face);
    if (!compact) {
        std::fprintf(stderr, "compact face: cannot cut %s\n", installed->file.c_str());
        return 1;
    }
    hb_blob_t* bytes = hb_face_reference_blob(compact);
    const bool written = writeFile(output, bytes);
    hb_blob_destroy(bytes);
    hb_face_destroy(compact);
    if (!written) {
        std::fprintf(stderr, "compact face: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FAMILY STYLE OUTPUT [TEXT...]\n", argv[0]);
        return 2;
    }
    const int status = makeCompactFace(argv[1], argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
    FcFini();
    return status;
}
