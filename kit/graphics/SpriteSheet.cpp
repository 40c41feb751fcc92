/*
 * Turns the XML text of a sprite sheet's description into a map of frames by name. A forward-only
 * tag reader holds the position in the text, and the parsing functions share it by reference, each
 * consuming exactly the tags of its own element. That keeps nesting right without a tree: when
 * readFrame returns at its "/dict", the next "/dict" its caller sees closes the whole frames
 * dictionary. Looking up by file name only finds the text, then parses it the same way.
 */
#include "kit/graphics/SpriteSheet.h"

#include <cctype>
#include <vector>

#include "kit/base/Files.h"
#include "kit/graphics/GraphicsPrivate.h"

namespace kit {

namespace {

// A small reader of the property-list elements the descriptions use: dict, key, integer, real.
class PlistReader {
public:
    // Keeps a view, not a copy: the text must outlive the reader.
    explicit PlistReader(std::string_view text) : text_(text) {}

    // The next tag's name ("dict", "/dict", "key", ...), skipping text, comments and declarations.
    std::optional<std::string> nextTag()
    {
        while (true) {
            size_t open = text_.find('<', at_);
            if (open == std::string_view::npos)
                return std::nullopt;
            size_t close = text_.find('>', open);
            if (close == std::string_view::npos)
                return std::nullopt;
            at_ = close + 1;
            std::string_view inside = text_.substr(open + 1, close - open - 1);
            if (inside.empty() || inside.front() == '?' || inside.front() == '!')
                continue;
            size_t end = 0;
            while (end < inside.size() && !std::isspace(static_cast<unsigned char>(inside[end])) && inside[end] != '/')
                ++end;
            // A closing tag keeps its slash, so "</dict>" gives "/dict" and callers can tell it
            // from "dict".
            if (inside.front() == '/') {
                end = 1;
                while (end < inside.size() && !std::isspace(static_cast<unsigned char>(inside[end])))
                    ++end;
            }
            std::string name(inside.substr(0, end));
            if (inside.back() == '/' && name.front() != '/')
                name += "/"; // an empty element: <true/>
            return name;
        }
    }
    // The text up to the next tag (the content of the element just opened).
    std::string content()
    {
        // Stops on the "<" without consuming it, so the caller's next nextTag() returns the
        // closing tag.
        size_t open = text_.find('<', at_);
        std::string value(text_.substr(at_, open == std::string_view::npos ? std::string_view::npos : open - at_));
        at_ = open == std::string_view::npos ? text_.size() : open;
        return value;
    }
    // Skips the rest of an element whose opening tag was just read.
    void skipElement(const std::string& name)
    {
        // An empty element such as "true/" has no closing tag; looking for one would run through
        // the rest of the text.
        if (!name.empty() && name.back() == '/')
            return;
        // Only tags of the same name count: for an array within an array the depth goes 1, 2, 1,
        // 0. Running out of text also ends the skip.
        int depth = 1;
        while (depth > 0) {
            auto tag = nextTag();
            if (!tag)
                return;
            if (*tag == name)
                ++depth;
            else if (*tag == "/" + name)
                --depth;
        }
    }

private:
    std::string_view text_;
    size_t at_ = 0;
};

std::optional<double> number(const std::string& text)
{
    // std::stod throws when no number starts the text or it is out of range; both become nullopt.
    // Trailing characters are accepted: "12px" gives 12.
    try {
        size_t used = 0;
        double value = std::stod(text, &used);
        return used > 0 ? std::optional<double>(value) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// Reads a frame's dictionary (its opening tag read); none without x, y, w and h.
std::optional<SpriteFrame> readFrame(PlistReader& reader)
{
    std::map<std::string, double> values;
    std::string key;
    while (auto tag = reader.nextTag()) {
        if (*tag == "/dict")
            break;
        if (*tag == "key") {
            key = reader.content();
            reader.nextTag();
        } else if (*tag == "integer" || *tag == "real") {
            if (auto value = number(reader.content()))
                values[key] = *value;
            reader.nextTag();
        } else {
            // Skipping a nested dictionary whole keeps its "/dict" from ending this frame early.
            reader.skipElement(*tag);
        }
    }
    for (const char* needed : {"x", "y", "w", "h"})
        if (!values.count(needed))
            return std::nullopt;
    // A missing "oX" or "oY" becomes 0, as operator[] inserts a zero.
    return SpriteFrame{{values["x"], values["y"], values["w"], values["h"]}, {values["oX"], values["oY"]}};
}

} // namespace

std::optional<SpriteSheet> SpriteSheet::fromPropertyList(std::string_view text)
{
    PlistReader reader(text);
    // Down to the top-level dictionary, then to its "frames" key.
    while (auto tag = reader.nextTag()) {
        if (*tag != "key")
            continue;
        if (reader.content() != "frames")
            continue;
        reader.nextTag(); // </key>
        if (reader.nextTag() != "dict")
            return std::nullopt;
        SpriteSheet sheet;
        std::string name;
        while (auto inner = reader.nextTag()) {
            if (*inner == "/dict")
                return sheet;
            if (*inner == "key") {
                name = reader.content();
                reader.nextTag();
            } else if (*inner == "dict") {
                // A rejected frame has still been read to its end, so the loop goes on with the
                // next key. A repeated name replaces the earlier frame.
                if (auto frame = readFrame(reader))
                    sheet.frames[name] = *frame;
            } else {
                reader.skipElement(*inner);
            }
        }
        // Text that ends before the closing "/dict" still yields the frames read so far.
        return sheet;
    }
    return std::nullopt;
}

std::optional<SpriteSheet> SpriteSheet::named(std::string_view fileName)
{
    if (fileName.empty() || fileName.find("..") != std::string_view::npos || fileName.front() == '/')
        return std::nullopt;
    // The first folder with a readable file decides: if its text does not parse, later folders are
    // not tried.
    for (const auto& folder : graphics_detail::assetFolders()) {
        if (auto text = files::read(files::join(folder, std::string(fileName))))
            return fromPropertyList(*text);
    }
    return std::nullopt;
}

} // namespace kit
