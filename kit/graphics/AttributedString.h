#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Text.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"

// Attributed text: a UTF-8 text with runs of attributes over UTF-16 ranges (as the platform counts
// them), measured and drawn with Pango.
namespace kit {

class Canvas;

enum class TextAlignment { left, center, right, justified, natural };

enum class LineBreakMode {
    byWordWrapping,
    byCharWrapping,
    byClipping,
    byTruncatingHead,
    byTruncatingTail,
    byTruncatingMiddle,
};

enum class UnderlineStyle { none, single, thick, double_ };

struct ParagraphStyle {
    double lineSpacing = 0;      // extra space between the lines of a paragraph
    double paragraphSpacing = 0; // extra space after a paragraph
    TextAlignment alignment = TextAlignment::natural;
    LineBreakMode lineBreakMode = LineBreakMode::byWordWrapping;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double minimumLineHeight = 0; // 0: no minimum
    double maximumLineHeight = 0; // 0: no maximum

    bool operator==(const ParagraphStyle&) const = default;
};

// The attributes of a run. An attribute that is not set is absent (the platform's missing key):
// text without a font is drawn in the 12-point Helvetica of the platform's default, without a colour
// in black.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<double> kern;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<UnderlineStyle> underlineStyle;
    std::optional<Color> underlineColor;
    std::optional<UnderlineStyle> strikethroughStyle;
    std::optional<double> baselineOffset;
    // The link's address (a URL or any text the app gives it).
    std::optional<std::string> link;

    bool operator==(const TextAttributes&) const = default;
    // Sets every attribute that `other` has, keeping the others.
    void merge(const TextAttributes& other);
    bool empty() const { return *this == TextAttributes(); }

    // Shorthand for the most common pair.
    static TextAttributes make(const Font& font, const Color& color)
    {
        TextAttributes a;
        a.font = font;
        a.foregroundColor = color;
        return a;
    }
};

// Options of boundingRect, as the platform names them.
enum TextDrawingOptions : uint32_t {
    // Lay out in lines wrapped at the maximum width; without it the text is one line.
    usesLineFragmentOrigin = 1 << 0,
    usesFontLeading = 1 << 1,
    truncatesLastVisibleLine = 1 << 5,
};

struct TextRun {
    TextRange range;
    TextAttributes attributes;

    bool operator==(const TextRun&) const = default;
};

class AttributedString {
public:
    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return text_; }
    // Length in UTF-16 code units.
    size_t length() const { return length_; }
    bool empty() const { return text_.empty(); }

    // The runs, in order, covering the whole text; neighbours have different attributes.
    const std::vector<TextRun>& runs() const { return runs_; }
    // The attributes at a UTF-16 index and the range of the run that holds it.
    TextAttributes attributesAt(size_t index, TextRange* effectiveRange = nullptr) const;

    // Editing. Ranges are clamped to the text; they never split a surrogate pair.
    void append(const AttributedString& other);
    void append(std::string_view text, const TextAttributes& attributes = {});
    void insert(const AttributedString& other, size_t index);
    void replaceCharacters(TextRange range, const AttributedString& with);
    void deleteCharacters(TextRange range);
    // Replaces the attributes over the range.
    void setAttributes(const TextAttributes& attributes, TextRange range);
    // Adds the attributes that are set in `attributes` over the range, keeping the others.
    void addAttributes(const TextAttributes& attributes, TextRange range);
    void addAttributes(const TextAttributes& attributes) { addAttributes(attributes, {0, length_}); }
    AttributedString substring(TextRange range) const;

    // A copy with every font scaled by `factor` (a label shrinking its text to fit); runs without a
    // font get the default font scaled.
    AttributedString withFontsScaled(double factor) const;

    // Calls `body` for each run that has a link, with its range and address.
    void enumerateLinks(const std::function<void(TextRange, const std::string&)>& body) const;

    // --- Measuring and drawing --------------------------------------------------------------------

    // The platform's boundingRectWithSize:options:. With usesLineFragmentOrigin the text is wrapped
    // at maxSize.width and the lines that fit maxSize.height are kept (at least one); without it the
    // text is measured as one line. The answer is fractional: callers round up with ceil as the
    // platform's views do (see ceilSize).
    Rect boundingRect(Size maxSize, uint32_t options = usesLineFragmentOrigin) const;
    // The platform's size: an unbounded single line.
    Size size() const;

    // The size that a label with this text would take: lines wrapped at maxSize.width (or unbounded
    // when 0), at most numberOfLines lines (0: any number) and as many as fit maxSize.height (0:
    // unbounded); each side rounded up to a whole point.
    Size sizeThatFits(Size maxSize, int numberOfLines = 0) const;
    // The number of lines at that width.
    int lineCount(double width) const;
    // The distance from the top to the baseline of the first line.
    double firstBaseline() const;

    // Draws the text in the rect from its top-left corner, wrapped at the rect's width; lines beyond
    // the rect's height are left out (the last visible line truncated when the line-break mode is a
    // truncating one). numberOfLines limits the lines as a label does (0: any number).
    void draw(Canvas& canvas, const Rect& rect, int numberOfLines = 0) const;

    // The UTF-16 index of the character under `point` of text laid out at `width` (as `draw` lays it
    // out in a rect at the origin), or nullopt when the point is beside the text.
    std::optional<size_t> characterIndexAt(Point point, double width, int numberOfLines = 0) const;

    bool operator==(const AttributedString&) const = default;

private:
    // Splits the run that holds `index` so that a run starts there; answers the run's position.
    size_t splitAt(size_t index);
    void coalesce();
    TextRange clamp(TextRange range) const;

    std::string text_;
    size_t length_ = 0;
    std::vector<TextRun> runs_;
};

// A size with each side rounded up to a whole point, as the platform's views round text sizes.
inline Size ceilSize(Size s)
{
    return {std::ceil(s.width), std::ceil(s.height)};
}

// Plain-text helpers: the size of a text in a font (and colour-free), wrapped at maxWidth (0:
// unbounded), before rounding.
Size textSize(std::string_view text, const Font& font, double maxWidth = 0);
// The same, rounded up to whole points.
Size textSizeCeiled(std::string_view text, const Font& font, double maxWidth = 0);

} // namespace kit
