// The application's named pictures against its catalogue (assets/images/catalogue.tsv):
//  - every recipe can be made (known kinds and glyphs, files present, aliases that resolve);
//  - every name the screens ask for (assets/images/named-pictures.txt) is in the catalogue;
//  - every name the code passes to a picture call, directly, through a constant or through a table
//    of pictures, is in the catalogue;
//  - a contact sheet shows every picture with its name (written next to the test binary, or to
//    $KIV_CONTACT_SHEET), and none of them is the placeholder or empty.
#include <algorithm>
#include "kiv/SourceDir.h"
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/IconFont.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/ImageCatalogue.h"

namespace {

namespace fs = std::filesystem;

const std::string kSource = KIV_SOURCE_DIR;
const std::string kAssets = kSource + "/assets/images";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string joined(const std::set<std::string>& names)
{
    std::string out;
    for (const std::string& n : names)
        out += "\n  " + n;
    return out;
}

// --- Reading the application's sources ---------------------------------------------------------------

// The text with comments blanked out (string and character literals kept as they are).
std::string withoutComments(const std::string& text)
{
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        char c = out[i];
        if (c == '"' || c == '\'') {
            for (++i; i < out.size() && out[i] != c; ++i)
                if (out[i] == '\\')
                    ++i;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            for (; i < out.size() && out[i] != '\n'; ++i)
                out[i] = ' ';
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            size_t end = out.find("*/", i + 2);
            end = end == std::string::npos ? out.size() : end + 2;
            for (; i < end; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
            --i;
        }
    }
    return out;
}

// The index just past the bracket that closes the one at `open`, skipping literals.
size_t closing(const std::string& text, size_t open)
{
    char o = text[open], c = o == '(' ? ')' : o == '{' ? '}' : ']';
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '"' || ch == '\'') {
            for (++i; i < text.size() && text[i] != ch; ++i)
                if (text[i] == '\\')
                    ++i;
        } else if (ch == o) {
            ++depth;
        } else if (ch == c && --depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

// The top-level parts of a bracketed list ("a, f(b, c), {d}" gives three), trimmed.
std::vector<std::string> topLevelParts(const std::string& inside)
{
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = 0; i < inside.size(); ++i) {
        char ch = inside[i];
        if (ch == '"' || ch == '\'') {
            size_t start = i;
            for (++i; i < inside.size() && inside[i] != ch; ++i)
                if (inside[i] == '\\')
                    ++i;
            current += inside.substr(start, i - start + 1);
        } else if (ch == '(' || ch == '{' || ch == '[') {
            size_t end = closing(inside, i);
            current += inside.substr(i, end - i);
            i = end - 1;
        } else if (ch == ',') {
            parts.push_back(current);
            current.clear();
        } else {
            current += ch;
        }
    }
    parts.push_back(current);
    for (std::string& p : parts) {
        p.erase(0, p.find_first_not_of(" \t\n"));
        p.erase(p.find_last_not_of(" \t\n") + 1);
    }
    return parts;
}

// A part that is exactly one string literal gives its text.
std::optional<std::string> literal(const std::string& part)
{
    if (part.size() < 2 || part.front() != '"' || part.back() != '"' || part.find('"', 1) != part.size() - 1)
        return std::nullopt;
    return part.substr(1, part.size() - 2);
}

// A name as the catalogue writes names: no spaces, no address or format characters.
bool nameShaped(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '.' || c == '/' || c == '-' || c == '@';
    });
}

// Calls whose name speaks of a picture: Image::named, namedIfExists, setImage, iconButton, ...
const std::regex kPictureCall(R"((\w*(?:[Ii]mage|[Ii]con|named|[Ll]ogo|[Pp]icture)\w*)\s*\()");
// Struct members that hold a picture name: `const char* image;`, `std::string selectedImage;`.
const std::regex kPictureMember(R"(\w*(?:[Ii]mage|[Ii]con)\w*)");

struct Found {
    std::set<std::string> names;
    std::map<std::string, std::string> where;

    void add(const std::string& name, const std::string& file)
    {
        if (!nameShaped(name))
            return;
        names.insert(name);
        where.emplace(name, file);
    }
};

void scanCalls(const std::string& text, const std::string& file, Found& found)
{
    std::set<std::string> constants;
    for (std::sregex_iterator it(text.begin(), text.end(), kPictureCall), end; it != end; ++it) {
        size_t start = static_cast<size_t>(it->position(0));
        // Fonts are looked up by name too (Font::named): not pictures.
        if (start >= 6 && text.compare(start - 6, 6, "Font::") == 0)
            continue;
        // A sprite sheet is named by its description (SpriteSheet::named("car.plist")), whose
        // picture the catalogue lists under the sheet's own name.
        if (start >= 13 && text.compare(start - 13, 13, "SpriteSheet::") == 0)
            continue;
        size_t open = static_cast<size_t>(it->position(0) + it->length(0) - 1);
        size_t close = closing(text, open);
        bool namedCall = std::regex_match((*it)[1].str(), std::regex("named|namedIfExists|assetExists"));
        for (const std::string& part : topLevelParts(text.substr(open + 1, close - open - 2))) {
            if (auto name = literal(part))
                found.add(*name, file);
            else if (namedCall && std::regex_match(part, std::regex(R"(k[A-Z]\w*)")))
                constants.insert(part);
        }
    }
    for (const std::string& constant : constants) {
        std::regex definition("\\b" + constant + R"re(\s*=\s*"([^"]*)")re");
        for (std::sregex_iterator it(text.begin(), text.end(), definition), end; it != end; ++it)
            found.add((*it)[1].str(), file);
    }
}

// The data members of a struct body, in order.
std::vector<std::string> members(const std::string& body)
{
    std::vector<std::string> out;
    std::stringstream in(body);
    std::string declaration;
    while (std::getline(in, declaration, ';')) {
        std::smatch m;
        if (declaration.find("::*") != std::string::npos) {
            if (std::regex_search(declaration, m, std::regex(R"(::\*\s*(\w+))")))
                out.push_back(m[1].str()); // a member function pointer
            continue;
        }
        if (declaration.find('(') != std::string::npos)
            continue; // a member function
        if (std::regex_search(declaration, m, std::regex(R"((\w+)\s*(?:=[^=]*)?\s*$)")))
            out.push_back(m[1].str());
    }
    return out;
}

// Tables of pictures: structs with a member named for a picture (`image`, `darkImage`, `icon`),
// and the rows written for them: the brace lists inside the block that follows a use of the
// struct's name (an array's initialiser, the body of a function returning one).
void scanTables(const std::string& text, const std::string& file, Found& found)
{
    const std::regex structHead(R"(struct\s+(\w+)\s*\{)");
    for (std::sregex_iterator it(text.begin(), text.end(), structHead), end; it != end; ++it) {
        std::string type = (*it)[1].str();
        size_t open = static_cast<size_t>(it->position(0) + it->length(0) - 1);
        size_t close = closing(text, open);
        auto names = members(text.substr(open + 1, close - open - 2));
        std::set<size_t> positions;
        for (size_t i = 0; i < names.size(); ++i)
            if (std::regex_match(names[i], kPictureMember))
                positions.insert(i);
        if (positions.empty())
            continue;
        std::regex use("\\b" + type + "\\b");
        for (std::sregex_iterator u(text.begin() + static_cast<std::ptrdiff_t>(close), text.end(), use), uend;
             u != uend; ++u) {
            size_t from = close + static_cast<size_t>(u->position(0));
            size_t block = text.find('{', from);
            size_t statement = text.find(';', from);
            if (block == std::string::npos || (statement != std::string::npos && statement < block))
                continue;
            size_t blockEnd = closing(text, block);
            for (size_t row = text.find('{', block + 1); row != std::string::npos && row < blockEnd;
                 row = text.find('{', row + 1)) {
                size_t rowEnd = closing(text, row);
                std::string inside = text.substr(row + 1, rowEnd - row - 2);
                if (inside.find('{') != std::string::npos || inside.find(';') != std::string::npos)
                    continue;
                auto parts = topLevelParts(inside);
                if (parts.size() != names.size())
                    continue;
                for (size_t i : positions)
                    if (auto name = literal(parts[i]))
                        found.add(*name, file);
            }
        }
    }
}

Found namesUsedInCode()
{
    Found found;
    for (const char* folder : {"api", "core", "Util", "Model", "ui", "View", "Tools", "Controller", "shell", "app"}) {
        fs::path root = fs::path(kSource) / folder;
        if (!fs::exists(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h")
                continue;
            std::string text = withoutComments(readFile(entry.path().string()));
            std::string file = fs::relative(entry.path(), kSource).string();
            scanCalls(text, file, found);
            scanTables(text, file, found);
        }
    }
    return found;
}

std::shared_ptr<const kit::ImageCatalogue> catalogue()
{
    static auto c = std::make_shared<const kit::ImageCatalogue>(
        kit::ImageCatalogue::parse(readFile(kAssets + "/catalogue.tsv")));
    return c;
}

// --- The checks --------------------------------------------------------------------------------------------

TEST(NamedPicturesTest, TheCatalogueReadsAndEveryRecipeCanBeMade)
{
    ASSERT_TRUE(kit::IconFont::isAvailable()) << "install the icon font (scripts/setup)";
    std::vector<std::string> errors;
    auto parsed = kit::ImageCatalogue::parse(readFile(kAssets + "/catalogue.tsv"), &errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_GT(parsed.size(), 300u);
    auto problems = parsed.problems({kAssets});
    std::string text;
    for (const std::string& p : problems)
        text += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << text;
}

// A picture kept as a file comes at both screen scales, drawn for each: NAME@3x.png is half as
// large again as NAME@2x.png. Sprite sheets (NAME.plist beside them) count @2x pixels, so they
// stay @2x only.
TEST(NamedPicturesTest, PicturesKeptAsFilesComeAtBothScales)
{
    for (const std::string& name : catalogue()->names()) {
        const auto* recipe = catalogue()->find(name);
        if (!recipe || recipe->kind != "file" || std::filesystem::exists(kAssets + "/" + name + ".plist"))
            continue;
        SCOPED_TRACE(name);
        auto two = kit::Image::fromFile(kAssets + "/" + name + "@2x.png");
        auto three = kit::Image::fromFile(kAssets + "/" + name + "@3x.png");
        ASSERT_TRUE(two && three);
        EXPECT_EQ(three->pixelWidth() * 2, two->pixelWidth() * 3);
        EXPECT_EQ(three->pixelHeight() * 2, two->pixelHeight() * 3);
    }
}

TEST(NamedPicturesTest, EveryNameTheScreensAskForIsInTheCatalogue)
{
    std::istringstream in(readFile(kAssets + "/named-pictures.txt"));
    std::set<std::string> missing;
    std::string line;
    size_t count = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        ++count;
        if (!catalogue()->find(line))
            missing.insert(line);
    }
    EXPECT_GT(count, 300u);
    EXPECT_TRUE(missing.empty()) << "named by the screens but not in assets/images/catalogue.tsv:" << joined(missing);
}

TEST(NamedPicturesTest, EveryNameTheCodeUsesIsInTheCatalogue)
{
    Found found = namesUsedInCode();
    // The scan must see the direct calls, the constants and the tables of today's code.
    for (const char* known : {"iocn_back", "17_share_logo", "tab_trends_sel", "share_weixin_gray", "follow_each",
                              "share_qq1_highlight", "231_login_tavu"})
        EXPECT_TRUE(found.names.count(known)) << known << " was not found in the code";
    std::set<std::string> missing;
    for (const std::string& name : found.names)
        if (!catalogue()->find(name))
            missing.insert(name + "  (" + found.where[name] + ")");
    EXPECT_TRUE(missing.empty()) << "used in the code but not in assets/images/catalogue.tsv:" << joined(missing);
}

// Every picture once, in a grid with its name under it: the sheets a person looks at to see that
// each picture shows what its name says. Pages of 60 pictures, written as
// catalogue-contact-sheet-N.png next to the test binary, or into $KIV_CONTACT_SHEET (a folder).
TEST(NamedPicturesTest, ContactSheetShowsEveryPictureWithItsName)
{
    kit::Image::clearNamedCache();
    const auto names = catalogue()->names();
    constexpr size_t columns = 10, perPage = 60;
    constexpr double cell = 96, picture = 60;
    const char* target = std::getenv("KIV_CONTACT_SHEET");
    const fs::path folder = target ? fs::path(target) : fs::read_symlink("/proc/self/exe").parent_path();
    std::set<std::string> bad;
    for (size_t page = 0; page * perPage < names.size(); ++page) {
        size_t count = std::min(perPage, names.size() - page * perPage);
        double rows = std::ceil(static_cast<double>(count) / columns);
        kit::ImageContext sheet({cell * columns, cell * rows}, true, 2);
        kit::Canvas& c = sheet.canvas();
        c.fill(kit::Color::fromHex(0xE4E4EC));
        for (size_t k = 0; k < count; ++k) {
            const std::string& name = names[page * perPage + k];
            double x = cell * static_cast<double>(k % columns), y = cell * static_cast<double>(k / columns);
            auto image = kit::Image::named(name);
            const auto* recipe = catalogue()->find(name);
            // White pictures show on a dark tile, the others on a light one.
            bool light = recipe && recipe->color && recipe->color->red > 0.9 && recipe->color->green > 0.9 &&
                         recipe->color->blue > 0.9;
            c.fillRect({x + 2, y + 2, cell - 4, cell - 4},
                       light ? kit::Color::fromHex(0x3A3D48) : kit::Color::whiteColor());
            if (!image || image->isPlaceholder()) {
                bad.insert(name + " is a placeholder");
                continue;
            }
            // The first frame of the tick's drawing is empty by design, like the empty picture.
            bool mayBeEmpty = recipe &&
                              (recipe->kind == "empty" || (recipe->kind == "tick" && recipe->argument == "0"));
            bool anyInk = std::any_of(image->pixelVector().begin(), image->pixelVector().end(),
                                      [](uint32_t p) { return (p >> 24) != 0; });
            if (!anyInk && !mayBeEmpty)
                bad.insert(name + " is empty");
            kit::Size s = image->size();
            double scale = std::min({1.0, picture / s.width, picture / s.height});
            kit::Size shown{s.width * scale, s.height * scale};
            c.drawImage(*image, {x + (cell - shown.width) / 2, y + 8 + (picture - shown.height) / 2, shown.width,
                                 shown.height});
            std::string label = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
            kit::Font font = kit::Font::systemFont(label.size() > 16 ? 7.5 : 10);
            c.drawText(label, {x + 5, y + picture + 14}, font, kit::Color::fromHex(light ? 0xFFFFFF : 0x15151A));
        }
        auto image = sheet.takeImage();
        ASSERT_TRUE(image);
        std::string path = (folder / ("catalogue-contact-sheet-" + std::to_string(page + 1) + ".png")).string();
        EXPECT_TRUE(image->writePNG(path)) << path;
    }
    EXPECT_TRUE(bad.empty()) << joined(bad);
}

} // namespace
