/*
 * Edits text whose attributes are held in runs, and measures, draws and hit-tests it with Pango
 * and cairo. The text is stored as UTF-8 while ranges and run positions count UTF-16 units, so
 * edits convert an index with utf8Offset before they touch the bytes. A range edit clamps the
 * range, splits the runs at its ends, changes the runs in between and coalesces. Measuring and
 * drawing fill a LayoutRequest and look in the calling thread's layout cache; on a miss layOut
 * turns the runs into Pango attributes, sets up the paragraph and measures the visible lines.
 * Layouts stay with their thread, while the on/off flag, the generation and the total count are
 * atomics shared between threads.
 */
#include "kit/graphics/AttributedString.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "kit/base/Dispatch.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/CompactFaces.h"
#include "kit/graphics/GraphicsPrivate.h"
#include "kit/graphics/TextLayoutCache.h"

namespace kit {

using graphics_detail::GObjectPtr;

// --- Attributes ------------------------------------------------------------------------------------

void TextAttributes::merge(const TextAttributes& o)
{
    // A field that is unset in `o` leaves this one as it was, so merging can add or replace an
    // attribute but cannot remove one; setAttributes can, as it replaces the whole set.
    if (o.font)
        font = o.font;
    if (o.foregroundColor)
        foregroundColor = o.foregroundColor;
    if (o.backgroundColor)
        backgroundColor = o.backgroundColor;
    if (o.kern)
        kern = o.kern;
    if (o.paragraphStyle)
        paragraphStyle = o.paragraphStyle;
    if (o.underlineStyle)
        underlineStyle = o.underlineStyle;
    if (o.underlineColor)
        underlineColor = o.underlineColor;
    if (o.strikethroughStyle)
        strikethroughStyle = o.strikethroughStyle;
    if (o.baselineOffset)
        baselineOffset = o.baselineOffset;
    if (o.link)
        link = o.link;
}

// --- Editing ---------------------------------------------------------------------------------------

AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)), length_(utf16Length(text_))
{
    // An empty text gets no run, so attributes given with it are dropped. Runs cover the text from
    // 0 to length_ in order and without gaps.
    if (length_ > 0)
        runs_.push_back({{0, length_}, std::move(attributes)});
}

// The editing methods pass their ranges through here first, so the code after it can index the
// text and the runs without further checks.
TextRange AttributedString::clamp(TextRange range) const
{
    // kNotFound and locations past the end both become the end of the text, which leaves an empty
    // range there.
    size_t location = std::min(range.location == kNotFound ? length_ : range.location, length_);
    // Limiting the length to the room left, rather than adding first, keeps a huge length from
    // overflowing: in a text of 10 units {8, 5} ends at 10.
    size_t end = location + std::min(range.length, length_ - location);
    // Never split a surrogate pair: move both ends back to the start of a pair they fall inside.
    location = utf16Index(text_, utf8Offset(text_, location));
    // In "a", one surrogate pair and "b" (4 units), the range {2, 1} starts inside the pair: its
    // start moves back to 1, its end stays at 3, and the result is {1, 2}.
    end = utf16Index(text_, utf8Offset(text_, end));
    return {location, end - location};
}

// Makes a run start at `index` and returns that run's position, or runs_.size() when no run starts
// there, as at the end of the text. With runs {0, 5} and {5, 3}, splitAt(2) leaves {0, 2}, {2, 3},
// {5, 3} and returns 1. For a range, split the start before the end: the later split does not move
// the position already returned.
size_t AttributedString::splitAt(size_t index)
{
    for (size_t i = 0; i < runs_.size(); ++i) {
        TextRun& run = runs_[i];
        if (run.range.location == index)
            return i;
        if (index > run.range.location && index < run.range.end()) {
            // The tail takes its length from the run's old end, so it is made before the run is
            // shortened. Both are done before the insertion, which may move the vector's elements
            // and leave `run` dangling.
            TextRun tail = run;
            tail.range = {index, run.range.end() - index};
            run.range.length = index - run.range.location;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
    }
    return runs_.size();
}

// Drops empty runs and joins neighbours with equal attributes. Joining only adds up lengths, so
// the runs must already be in order and touch each other; edits therefore shift positions before
// they call this.
void AttributedString::coalesce()
{
    std::vector<TextRun> merged;
    for (TextRun& run : runs_) {
        if (run.range.length == 0)
            continue;
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().range.length += run.range.length;
        else
            merged.push_back(std::move(run));
    }
    runs_ = std::move(merged);
}

// Finds the run that holds `index` by a linear scan. At or past the end there is no such run, and
// the caller gets empty attributes and the range {kNotFound, 0}.
TextAttributes AttributedString::attributesAt(size_t index, TextRange* effectiveRange) const
{
    for (const TextRun& run : runs_) {
        if (index >= run.range.location && index < run.range.end()) {
            if (effectiveRange)
                *effectiveRange = run.range;
            return run.attributes;
        }
    }
    if (effectiveRange)
        *effectiveRange = {kNotFound, 0};
    return {};
}

// The inserted text keeps its own attributes and takes none from its surroundings. Inserting 3
// units at 2 into a single run {0, 5} splits it into {0, 2} and {2, 3}, moves the second to {5, 3}
// and puts the new run between them at {2, 3}.
void AttributedString::insert(const AttributedString& other, size_t index)
{
    if (other.empty())
        return;
    index = clamp({index, 0}).location;
    // Splitting comes before the text and length change, because run positions still describe the
    // old text here.
    size_t position = splitAt(index);
    text_.insert(utf8Offset(text_, index), other.text_);
    for (size_t i = position; i < runs_.size(); ++i)
        runs_[i].range.location += other.length_;
    // The runs are copied because their positions count from the start of `other` and have to be
    // moved by `index`.
    std::vector<TextRun> inserted = other.runs_;
    for (TextRun& run : inserted)
        run.range.location += index;
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(position), inserted.begin(), inserted.end());
    length_ += other.length_;
    coalesce();
}

void AttributedString::append(const AttributedString& other)
{
    // At the end nothing is split or moved, and only the seam can merge (both sides' runs are
    // coalesced already): the cost is the appended part's, so text built piece by piece takes time
    // linear in its length.
    if (other.empty())
        return;
    // Taken before length_ grows: it is the amount by which the appended runs move.
    const size_t base = length_;
    text_ += other.text_;
    runs_.reserve(runs_.size() + other.runs_.size());
    for (const TextRun& run : other.runs_) {
        if (run.range.length == 0)
            continue;
        // The appended run starts where the last one ends, so growing the last run's length is
        // enough and the run's own position is not needed.
        if (!runs_.empty() && runs_.back().attributes == run.attributes) {
            runs_.back().range.length += run.range.length;
            continue;
        }
        runs_.push_back(run);
        runs_.back().range.location += base;
    }
    length_ += other.length_;
}

void AttributedString::append(std::string_view text, const TextAttributes& attributes)
{
    append(AttributedString(std::string(text), attributes));
}

// After the two splits the runs from `first` up to `last` cover the range exactly. Deleting {2, 3}
// from one run {0, 8} gives {0, 2}, {2, 3}, {5, 3}; the middle one goes, the last moves to {2, 3},
// and coalescing leaves {0, 5}.
void AttributedString::deleteCharacters(TextRange range)
{
    range = clamp(range);
    if (range.length == 0)
        return;
    size_t first = splitAt(range.location);
    size_t last = splitAt(range.end());
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
    for (size_t i = first; i < runs_.size(); ++i)
        runs_[i].range.location -= range.length;
    // Both byte offsets are read from the unchanged text; after the erase the end index would
    // point elsewhere.
    size_t begin = utf8Offset(text_, range.location);
    size_t end = utf8Offset(text_, range.end());
    text_.erase(begin, end - begin);
    length_ -= range.length;
    coalesce();
}

// The range is clamped here too, so that the insertion goes where the deletion began even if the
// given range reached past the end. An empty range makes this a plain insertion, an empty `with` a
// plain deletion.
void AttributedString::replaceCharacters(TextRange range, const AttributedString& with)
{
    range = clamp(range);
    deleteCharacters(range);
    insert(with, range.location);
}

// Replaces the whole set of attributes in the range: those unset in `attributes` are lost, unlike
// in addAttributes.
void AttributedString::setAttributes(const TextAttributes& attributes, TextRange range)
{
    range = clamp(range);
    if (range.length == 0)
        return;
    size_t first = splitAt(range.location);
    size_t last = splitAt(range.end());
    for (size_t i = first; i < last; ++i)
        runs_[i].attributes = attributes;
    coalesce();
}

// Merges into the runs one by one, so differences between them in attributes that are not given
// here survive.
void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range)
{
    range = clamp(range);
    if (range.length == 0)
        return;
    size_t first = splitAt(range.location);
    size_t last = splitAt(range.end());
    for (size_t i = first; i < last; ++i)
        runs_[i].attributes.merge(attributes);
    coalesce();
}

// Cuts each run to its overlap with the range and moves it to count from the range's start. From
// runs {0, 4} and {4, 6}, the range {3, 4} gives {0, 1} and {1, 3}. Cutting a coalesced list
// creates no equal neighbours, so none are joined here.
AttributedString AttributedString::substring(TextRange range) const
{
    range = clamp(range);
    AttributedString result;
    result.text_ = utf16Substring(text_, range.location, range.length);
    result.length_ = range.length;
    for (const TextRun& run : runs_) {
        size_t begin = std::max(run.range.location, range.location);
        size_t end = std::min(run.range.end(), range.end());
        if (begin < end)
            result.runs_.push_back({{begin - range.location, end - begin}, run.attributes});
    }
    return result;
}

// A run without a font is given the one the layout would have used for it, at the new size: a
// factor of 1.5 sets Helvetica 18.
AttributedString AttributedString::withFontsScaled(double factor) const
{
    AttributedString copy = *this;
    for (TextRun& run : copy.runs_) {
        const Font font = run.attributes.font ? *run.attributes.font : Font::named("Helvetica", 12);
        run.attributes.font = font.withSize(font.pointSize() * factor);
    }
    // A run without a font and one set to the default font can become equal by scaling, so
    // neighbours may now be joined.
    copy.coalesce();
    return copy;
}

// Goes run by run, in text order: a link whose text has two styles is reported twice, with the
// same target and adjoining ranges. The body must not edit this string, since the loop walks its
// runs.
void AttributedString::enumerateLinks(const std::function<void(TextRange, const std::string&)>& body) const
{
    for (const TextRun& run : runs_) {
        if (run.attributes.link)
            body(run.range, *run.attributes.link);
    }
}

// --- Layout ----------------------------------------------------------------------------------------

namespace {

// Must stay the same font as the fallback in withFontsScaled, or scaling by 1 would change the
// look of runs without a font.
const Font& defaultFont()
{
    static const Font font = Font::named("Helvetica", 12);
    return font;
}

// Points to Pango units, kept in a range that an int holds (lengths past a million points are
// treated as a million; NaN as 0).
int pangoUnits(double points)
{
    // The clamp below lets NaN through, and rounding it to an integer has no defined result.
    if (std::isnan(points))
        return 0;
    // With 1024 units to a point, a million points make 1,024,000,000, which still fits a 32-bit
    // int; 1.5 points make 1536.
    return static_cast<int>(std::lround(std::clamp(points, -1e6, 1e6) * PANGO_SCALE));
}

// A maximum length as the layout takes it: 0 for none (unbounded, zero, negative or not finite).
double boundedLength(double v)
{
    // NaN fails both comparisons and so gives 0 as well. The upper limit is the one that
    // pangoUnits clamps to.
    return v > 0 && v < 1e6 ? v : 0;
}

guint16 channel16(double v)
{
    return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
}

// Pango keeps colour and opacity as separate attributes, so two go in over the same bytes. The
// list takes ownership of both.
void addColor(PangoAttrList* list, const Color& c, guint start, guint end, bool background)
{
    PangoAttribute* color = background
                                ? pango_attr_background_new(channel16(c.red), channel16(c.green), channel16(c.blue))
                                : pango_attr_foreground_new(channel16(c.red), channel16(c.green), channel16(c.blue));
    color->start_index = start;
    color->end_index = end;
    pango_attr_list_insert(list, color);
    // Pango's renderer takes an alpha of 0 as not set and would paint the colour opaque, so a
    // clear colour gets 1 out of 65535, which cannot be seen.
    PangoAttribute* alpha = background ? pango_attr_background_alpha_new(std::max<guint16>(1, channel16(c.alpha)))
                                       : pango_attr_foreground_alpha_new(std::max<guint16>(1, channel16(c.alpha)));
    alpha->start_index = start;
    alpha->end_index = end;
    pango_attr_list_insert(list, alpha);
}

// `start` and `end` are byte offsets into the text given to Pango, with `end` exclusive. The list
// owns the attribute afterwards, so the caller must not free it.
void insertAttr(PangoAttrList* list, PangoAttribute* attr, guint start, guint end)
{
    attr->start_index = start;
    attr->end_index = end;
    pango_attr_list_insert(list, attr);
}

PangoUnderline underlineOf(UnderlineStyle style)
{
    switch (style) {
    case UnderlineStyle::none: return PANGO_UNDERLINE_NONE;
    case UnderlineStyle::double_: return PANGO_UNDERLINE_DOUBLE;
    default: return PANGO_UNDERLINE_SINGLE;
    }
}

// Alignment, spacing and indents are set for a Pango layout as a whole, so the first paragraph
// style found serves the entire text, later paragraphs included.
ParagraphStyle paragraphStyleOf(const AttributedString& text)
{
    for (const TextRun& run : text.runs()) {
        if (run.attributes.paragraphStyle)
            return *run.attributes.paragraphStyle;
    }
    return {};
}

bool isTruncating(LineBreakMode mode)
{
    return mode == LineBreakMode::byTruncatingHead || mode == LineBreakMode::byTruncatingMiddle ||
           mode == LineBreakMode::byTruncatingTail;
}

// A width of 0 and forceSingleLine are different things: without a width, line breaks in the text
// still start new lines, while a forced single line ignores them.
struct LayoutRequest {
    double width = 0;     // <= 0: unbounded (one line per paragraph)
    int maxLines = 0;     // 0: any
    double maxHeight = 0; // 0: any
    bool forceSingleLine = false;
};

// A laid-out text and the lines of it that are visible under the request.
struct Laidout {
    GObjectPtr<PangoLayout> layout;
    int visibleLines = 0;
    double width = 0;   // the widest visible line, in points
    double height = 0;  // from the top of the first to the bottom of the last visible line
    // Pango does not know about this offset: the layout is made narrower by it, draw adds it to x
    // and characterIndexAt takes it off.
    double xOffset = 0; // the head indent
    // Byte indexes that Pango returns refer to this copy. The original's bytes can differ, since
    // U+FFFD takes three bytes where a NUL took one.
    std::string text;   // the text as laid out (valid UTF-8, same UTF-16 indexes as the original)
};

// Pango needs valid UTF-8 without NUL. Each invalid sequence and each NUL becomes U+FFFD, which
// counts as one UTF-16 unit as they did, so the runs' indexes still fit.
std::string pangoText(const std::string& text)
{
    // Given an explicit length, GLib's check also fails on a NUL, so one test covers both cases
    // and ordinary text is returned unchanged. "a", NUL, "b" grows from 3 bytes to 5 but stays 3
    // UTF-16 units.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return text;
    std::u16string units = toUtf16(text);
    for (char16_t& unit : units) {
        if (unit == 0)
            unit = 0xFFFD;
    }
    return toUtf8(units);
}

// The attributes of every run as a Pango list, plus the fixed line height the paragraph style
// asks for (a minimum above the natural height, a maximum below it, or min = max).
PangoAttrList* pangoAttributes(const AttributedString& text, const std::string& s, const ParagraphStyle& style)
{
    // The caller owns the returned list and has to unref it.
    PangoAttrList* list = pango_attr_list_new();
    double firstLineHeight = 0;
    for (const TextRun& run : text.runs()) {
        // The offsets come from `s`, the text Pango is given, and not from the original string,
        // whose bytes may be fewer.
        guint start = static_cast<guint>(utf8Offset(s, run.range.location));
        guint end = static_cast<guint>(utf8Offset(s, run.range.end()));
        const TextAttributes& a = run.attributes;
        const Font& font = a.font ? *a.font : defaultFont();
        // The first run's font stands for the whole text when the style's line height limits are
        // compared with the natural height below.
        if (firstLineHeight == 0)
            firstLineHeight = font.lineHeight();
        auto description = graphics_detail::fontDescription(font);
        insertAttr(list, pango_attr_font_desc_new(description.get()), start, end);
        if (font.lineHeightEm() > 0)
            insertAttr(list, pango_attr_line_height_new_absolute(pangoUnits(font.lineHeight())), start, end);
        addColor(list, a.foregroundColor.value_or(Color::blackColor()), start, end, false);
        if (a.backgroundColor && !a.backgroundColor->isClear())
            addColor(list, *a.backgroundColor, start, end, true);
        if (a.kern && *a.kern != 0)
            insertAttr(list, pango_attr_letter_spacing_new(pangoUnits(*a.kern)), start, end);
        if (a.underlineStyle && *a.underlineStyle != UnderlineStyle::none) {
            insertAttr(list, pango_attr_underline_new(underlineOf(*a.underlineStyle)), start, end);
            if (a.underlineColor) {
                const Color& c = *a.underlineColor;
                insertAttr(list,
                           pango_attr_underline_color_new(channel16(c.red), channel16(c.green), channel16(c.blue)),
                           start, end);
            }
        }
        if (a.strikethroughStyle && *a.strikethroughStyle != UnderlineStyle::none)
            insertAttr(list, pango_attr_strikethrough_new(TRUE), start, end);
        if (a.baselineOffset && *a.baselineOffset != 0)
            insertAttr(list, pango_attr_rise_new(pangoUnits(*a.baselineOffset)), start, end);
    }
    // With a natural height of 14, a minimum of 20 fixes the height at 20 and a maximum of 10
    // fixes it at 10, while limits of 12 and 18 leave 0, meaning that no height is imposed.
    double fixedLineHeight = 0;
    if (style.minimumLineHeight > 0 && style.minimumLineHeight == style.maximumLineHeight)
        fixedLineHeight = style.minimumLineHeight;
    else if (style.minimumLineHeight > firstLineHeight)
        fixedLineHeight = style.minimumLineHeight;
    else if (style.maximumLineHeight > 0 && style.maximumLineHeight < firstLineHeight)
        fixedLineHeight = style.maximumLineHeight;
    if (fixedLineHeight > 0)
        insertAttr(list, pango_attr_line_height_new_absolute(pangoUnits(fixedLineHeight)), 0,
                   PANGO_ATTR_INDEX_TO_TEXT_END);
    return list;
}

// Alignment, spacing, indents, wrapping and truncation of the layout.
void configureParagraph(PangoLayout* layout, const ParagraphStyle& style, const LayoutRequest& request)
{
    switch (style.alignment) {
    case TextAlignment::center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case TextAlignment::right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    case TextAlignment::justified: pango_layout_set_justify(layout, TRUE); break;
    default: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
    }
    pango_layout_set_spacing(layout, pangoUnits(style.lineSpacing));
    // The head indent itself is applied through xOffset, so Pango gets just the difference: with
    // 20 for the first line and 8 for the rest, the layout is drawn 8 in and its first line
    // another 12, which makes 20.
    pango_layout_set_indent(layout, pangoUnits(style.firstLineHeadIndent - style.headIndent));
    if (request.forceSingleLine)
        pango_layout_set_single_paragraph_mode(layout, TRUE);
    if (request.width <= 0)
        return;

    // A single line that is not truncated is given no width, because Pango would wrap it there.
    bool wraps = !request.forceSingleLine;
    bool truncates = isTruncating(style.lineBreakMode);
    // A head indent larger than the width would give a negative number, which Pango reads as no
    // limit at all; 1 point keeps the layout bounded.
    if (wraps || truncates)
        pango_layout_set_width(layout, pangoUnits(std::max(1.0, request.width - style.headIndent)));
    if (wraps)
        pango_layout_set_wrap(layout, style.lineBreakMode == LineBreakMode::byCharWrapping ? PANGO_WRAP_CHAR
                                                                                           : PANGO_WRAP_WORD_CHAR);
    if (!truncates)
        return;
    PangoEllipsizeMode mode = style.lineBreakMode == LineBreakMode::byTruncatingHead     ? PANGO_ELLIPSIZE_START
                              : style.lineBreakMode == LineBreakMode::byTruncatingMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                         : PANGO_ELLIPSIZE_END;
    pango_layout_set_ellipsize(layout, mode);
    // Pango reads a negative height as a number of lines per paragraph and a positive one as a
    // height for the whole layout. With 2 lines allowed, two long paragraphs can therefore still
    // yield 4 lines, and measureVisibleLines applies the limit to the whole text.
    if (!wraps || request.maxLines == 1)
        pango_layout_set_height(layout, -1);
    else if (request.maxLines > 0)
        pango_layout_set_height(layout, -request.maxLines);
    else if (request.maxHeight > 0)
        pango_layout_set_height(layout, pangoUnits(request.maxHeight));
}

// Counts the lines that the request lets show and measures them: the widest line (with its
// indent) and the height from the first line's top to the last visible line's bottom.
void measureVisibleLines(Laidout& out, const ParagraphStyle& style, const LayoutRequest& request)
{
    // Walks the lines from the top and stops at the first that breaks a limit; draw later shows
    // exactly the number of lines counted here.
    double indent = style.firstLineHeadIndent - style.headIndent;
    PangoLayoutIter* iter = pango_layout_get_iter(out.layout.get());
    double top = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        double lineTop = logical.y / double(PANGO_SCALE);
        double lineBottom = (logical.y + logical.height) / double(PANGO_SCALE);
        if (out.visibleLines == 0)
            top = lineTop;
        if (request.maxLines > 0 && out.visibleLines >= request.maxLines)
            break;
        if (request.maxHeight > 0 && out.visibleLines > 0 && lineBottom - top > request.maxHeight + 0.001)
            break;
        ++out.visibleLines;
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle lineLogical;
        // These extents give the line's own width without the indent that shifts it, so the indent
        // is added by hand. With 20 for the first line and 8 for the rest, a first line of 100
        // counts as 112 here, and layOut adds the remaining 8.
        pango_layout_line_get_extents(line, nullptr, &lineLogical);
        // A positive indent moves the first line of a paragraph in, a negative one the others.
        double lineIndent = line->is_paragraph_start ? std::max(0.0, indent) : std::max(0.0, -indent);
        out.width = std::max(out.width, lineLogical.width / double(PANGO_SCALE) + lineIndent);
        out.height = lineBottom - top;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

// Text, attributes and paragraph settings must be in place before measuring, since that is when
// Pango breaks the lines.
Laidout layOut(PangoContext* context, const AttributedString& text, const LayoutRequest& request)
{
    Laidout out;
    out.layout.reset(pango_layout_new(context));
    PangoLayout* layout = out.layout.get();
    out.text = pangoText(text.string());
    const std::string& s = out.text;
    pango_layout_set_text(layout, s.c_str(), static_cast<int>(s.size()));

    ParagraphStyle style = paragraphStyleOf(text);
    PangoAttrList* list = pangoAttributes(text, s, style);
    pango_layout_set_attributes(layout, list);
    // The layout holds its own reference to the list, so ours is given back.
    pango_attr_list_unref(list);
    configureParagraph(layout, style, request);
    out.xOffset = style.headIndent;

    measureVisibleLines(out, style, request);
    // Pango keeps one line with a font's height even for an empty text; without this an empty
    // string would take up room.
    if (text.empty()) {
        out.width = 0;
        out.height = 0;
    } else {
        // The lines were measured from the indented edge; adding the head indent makes the width
        // count from the left edge of the drawing rectangle.
        out.width += style.headIndent;
    }
    return out;
}

// --- Kept layouts ------------------------------------------------------------------------------------

// What a layout depends on: the text with its attributes, the request, and for drawing the scale the
// faces are loaded at (the context takes the user-to-device matrix without its translation) and
// the kind of surface (whose font options the context merges).
struct LayoutKey {
    // A copy, because a kept entry outlives the string it was made for.
    AttributedString text;
    LayoutRequest request;
    bool drawing = false;
    double matrix[4] = {0, 0, 0, 0};
    int surfaceType = 0;
};

// The same fields as LayoutKey but with references, so that a lookup copies no text. It must not
// outlive the call whose arguments it refers to.
struct LayoutProbe {
    const AttributedString& text;
    const LayoutRequest& request;
    bool drawing;
    double matrix[4];
    int surfaceType;
};

bool sameRequest(const LayoutRequest& a, const LayoutRequest& b)
{
    return a.width == b.width && a.maxLines == b.maxLines && a.maxHeight == b.maxHeight &&
           a.forceSingleLine == b.forceSingleLine;
}

bool keyMatches(const LayoutKey& key, const LayoutProbe& probe)
{
    return key.drawing == probe.drawing && key.surfaceType == probe.surfaceType &&
           std::memcmp(key.matrix, probe.matrix, sizeof key.matrix) == 0 && sameRequest(key.request, probe.request) &&
           key.text == probe.text;
}

// The result depends on the order of mixing, so the same values in other places, such as width and
// height swapped, generally hash differently.
size_t mixHash(size_t seed, size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

size_t doubleHash(double v)
{
    return std::hash<double>{}(v);
}

// Covers only part of the key: two texts that differ in colour alone share a hash, and keyMatches
// tells them apart. Whatever is hashed here must also be compared there, or equal keys could hash
// differently and miss each other.
size_t probeHash(const LayoutProbe& probe)
{
    size_t h = std::hash<std::string_view>{}(probe.text.string());
    h = mixHash(h, probe.text.runs().size());
    for (const TextRun& run : probe.text.runs()) {
        h = mixHash(h, run.range.location);
        if (run.attributes.font)
            h = mixHash(h, doubleHash(run.attributes.font->pointSize()));
    }
    h = mixHash(h, doubleHash(probe.request.width));
    h = mixHash(h, doubleHash(probe.request.maxHeight));
    h = mixHash(h, static_cast<size_t>(probe.request.maxLines));
    h = mixHash(h, probe.request.forceSingleLine ? 1 : 0);
    h = mixHash(h, probe.drawing ? 1 : 0);
    if (probe.drawing) {
        for (double m : probe.matrix)
            h = mixHash(h, doubleHash(m));
        h = mixHash(h, static_cast<size_t>(probe.surfaceType));
    }
    return h;
}

// Turning this off leaves kept layouts in place; they are not looked at until it is on again.
std::atomic<bool> layoutCacheEnabled{true};

// Texts longer than this are laid out each time: one would push out hundreds of short ones.
constexpr size_t kLongestKeptText = 64 * 1024;

// The layouts every thread's cache holds (tests).
std::atomic<size_t> layoutsKeptEveryThread{0};

// One thread's layouts, the most recently used first.
class LayoutCache {
public:
    // Different keys can share a hash, so each candidate is compared in full. A hit moves to the
    // front by splicing, which keeps the iterators stored in index_ valid. The shared pointer
    // keeps the layout alive for the caller even if the entry is dropped meanwhile.
    std::shared_ptr<const Laidout> find(const LayoutProbe& probe, size_t hash)
    {
        auto [begin, end] = index_.equal_range(hash);
        for (auto it = begin; it != end; ++it) {
            if (keyMatches(it->second->key, probe)) {
                entries_.splice(entries_.begin(), entries_, it->second);
                ++reused_;
                return it->second->laid;
            }
        }
        return nullptr;
    }

    // To be called after find has missed with the same probe and hash: it does not look for an
    // equal entry. A text too long to keep is still counted as made.
    void keep(const LayoutProbe& probe, size_t hash, std::shared_ptr<const Laidout> laid)
    {
        ++made_;
        if (probe.text.string().size() > kLongestKeptText)
            return;
        LayoutKey key{probe.text, probe.request, probe.drawing, {}, probe.surfaceType};
        std::memcpy(key.matrix, probe.matrix, sizeof key.matrix);
        entries_.push_front(Entry{std::move(key), hash, std::move(laid)});
        index_.emplace(hash, entries_.begin());
        layoutsKeptEveryThread.fetch_add(1, std::memory_order_relaxed);
        trim();
    }

    // For layouts made while the cache is off, so that the count of layouts made stays complete.
    void countMade() { ++made_; }

    void clear()
    {
        // This cache's share is taken off the total while entries_ still knows its size. The made
        // and reused counters are not reset.
        layoutsKeptEveryThread.fetch_sub(entries_.size(), std::memory_order_relaxed);
        index_.clear();
        entries_.clear();
    }
    // When a thread ends, its layouts leave the total as well.
    ~LayoutCache() { clear(); }
    size_t count() const { return entries_.size(); }
    void setLimit(size_t limit)
    {
        // At a limit of 0 trim would throw out the layout that keep had just added.
        limit_ = std::max<size_t>(1, limit);
        trim();
    }
    size_t made() const { return made_; }
    size_t reused() const { return reused_; }

private:
    struct Entry {
        LayoutKey key;
        size_t hash = 0;
        std::shared_ptr<const Laidout> laid;
    };

    // Drops entries from the back, the least recently used. The index can hold several entries
    // under one hash, so the right one is found by its list iterator and erased before the list
    // node goes; otherwise the index would keep a dangling iterator.
    void trim()
    {
        while (entries_.size() > limit_) {
            auto last = std::prev(entries_.end());
            auto [begin, end] = index_.equal_range(last->hash);
            for (auto it = begin; it != end; ++it) {
                if (it->second == last) {
                    index_.erase(it);
                    break;
                }
            }
            entries_.pop_back();
            layoutsKeptEveryThread.fetch_sub(1, std::memory_order_relaxed);
        }
    }

    std::list<Entry> entries_;
    std::unordered_multimap<size_t, std::list<Entry>::iterator> index_;
    // Counts layouts, not bytes, and holds for one thread's cache.
    size_t limit_ = 1024;
    size_t made_ = 0;
    size_t reused_ = 0;
};

// Grows at every clearEveryThread: a thread's cache that was filled before empties itself on its
// next use, or when the pool wakes its idle thread for it. Each thread lets go of its layouts
// itself: a layout holds the faces of its thread's font map, and Pango's font maps are not made to
// be used by two threads, so a layout is never freed by another thread.
std::atomic<uint64_t> layoutCacheGeneration{0};

// The cache functions here reach the cache through this one, since the comparison of generations
// is what empties an outdated cache. A new thread starts at 0 and may clear an empty cache once,
// which does nothing. The reference must stay on the calling thread.
LayoutCache& threadLayoutCache()
{
    thread_local LayoutCache cache;
    thread_local uint64_t generation = 0;
    const uint64_t now = layoutCacheGeneration.load(std::memory_order_acquire);
    if (generation != now) {
        generation = now;
        cache.clear();
    }
    return cache;
}

// The layout of `text` under `request` in the thread's measuring context.
std::shared_ptr<const Laidout> measuredLayout(const AttributedString& text, const LayoutRequest& request)
{
    LayoutCache& cache = threadLayoutCache();
    if (!layoutCacheEnabled.load(std::memory_order_relaxed)) {
        cache.countMade();
        return std::make_shared<Laidout>(layOut(graphics_detail::measuringContext(), text, request));
    }
    // Measuring does not depend on a surface, so the matrix and surface type are fixed at 0 and
    // `drawing` keeps these entries apart from those made for a canvas.
    LayoutProbe probe{text, request, false, {0, 0, 0, 0}, 0};
    size_t hash = probeHash(probe);
    if (auto laid = cache.find(probe, hash))
        return laid;
    auto laid = std::make_shared<const Laidout>(layOut(graphics_detail::measuringContext(), text, request));
    cache.keep(probe, hash, laid);
    return laid;
}

// The layout of `text` under `request` for drawing on `cr`, in a context made as Pango makes one
// for it.
std::shared_ptr<const Laidout> drawingLayout(cairo_t* cr, const AttributedString& text, const LayoutRequest& request)
{
    auto layOutFresh = [&] {
        (void)compact_faces::ensureRegistered(); // before the thread's font map is made
        GObjectPtr<PangoContext> context(pango_cairo_create_context(cr));
        // The layout keeps its own reference to the context, so it remains usable after this local
        // pointer lets go.
        graphics_detail::configureContext(context.get());
        return std::make_shared<const Laidout>(layOut(context.get(), text, request));
    };
    LayoutCache& cache = threadLayoutCache();
    if (!layoutCacheEnabled.load(std::memory_order_relaxed)) {
        cache.countMade();
        return layOutFresh();
    }
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The translation is left out, so a text drawn at another place, as when scrolling, reuses its
    // layout, while a change of scale or rotation makes a new one.
    LayoutProbe probe{
        text, request, true, {m.xx, m.yx, m.xy, m.yy}, static_cast<int>(cairo_surface_get_type(cairo_get_target(cr)))};
    size_t hash = probeHash(probe);
    if (auto laid = cache.find(probe, hash))
        return laid;
    auto laid = layOutFresh();
    cache.keep(probe, hash, laid);
    return laid;
}

} // namespace

namespace text_layout_cache {

void setEnabled(bool enabled)
{
    layoutCacheEnabled.store(enabled, std::memory_order_relaxed);
}

bool isEnabled()
{
    return layoutCacheEnabled.load(std::memory_order_relaxed);
}

// Empties the calling thread's cache alone.
void clear()
{
    threadLayoutCache().clear();
}

void clearEveryThread()
{
    static std::once_flag sweepAdded;
    // The sweep merely asks for the thread's cache: the generation check inside does the clearing.
    // It is registered once, however often this is called.
    std::call_once(sweepAdded, [] { dispatch::addPoolThreadSweep([] { threadLayoutCache(); }); });
    // Must come before the pool is woken, or a thread could compare against the old generation and
    // keep its layouts.
    layoutCacheGeneration.fetch_add(1, std::memory_order_acq_rel);
    threadLayoutCache().clear();
    dispatch::sweepPoolThreads();
}

size_t countEveryThread()
{
    // After clearEveryThread this can stay above 0 until the other threads have emptied their own
    // caches.
    return layoutsKeptEveryThread.load(std::memory_order_relaxed);
}

size_t count()
{
    return threadLayoutCache().count();
}

void setCountLimit(size_t limit)
{
    // Sets the limit for the calling thread; other threads keep theirs.
    threadLayoutCache().setLimit(limit);
}

size_t layoutsMade()
{
    // Counts for the calling thread since it first used its cache, and clearing does not set it
    // back.
    return threadLayoutCache().made();
}

size_t layoutsReused()
{
    return threadLayoutCache().reused();
}

} // namespace text_layout_cache

// Without usesLineFragmentOrigin the maximum size is ignored and the text is measured as one line.
// With it, the width is capped: a line measured at 103 under a limit of 100 is reported as 100.
Rect AttributedString::boundingRect(Size maxSize, uint32_t options) const
{
    LayoutRequest request;
    if (options & usesLineFragmentOrigin) {
        request.width = boundedLength(maxSize.width);
        request.maxHeight = boundedLength(maxSize.height);
    } else {
        request.forceSingleLine = true;
    }
    auto laid = measuredLayout(*this, request);
    double width = laid->width;
    if (request.width > 0)
        width = std::min(width, request.width);
    return {0, 0, width, laid->height};
}

// Line breaks in the text do not start new lines here; for the size of several paragraphs use
// boundingRect with usesLineFragmentOrigin.
Size AttributedString::size() const
{
    LayoutRequest request;
    request.forceSingleLine = true;
    auto laid = measuredLayout(*this, request);
    return {laid->width, laid->height};
}

// A zero or negative numberOfLines sets no line limit, and a side of maxSize that is zero or
// negative leaves that direction unbounded.
Size AttributedString::sizeThatFits(Size maxSize, int numberOfLines) const
{
    LayoutRequest request;
    request.width = boundedLength(maxSize.width);
    request.maxHeight = boundedLength(maxSize.height);
    request.maxLines = std::max(0, numberOfLines);
    auto laid = measuredLayout(*this, request);
    double width = laid->width;
    if (request.width > 0)
        width = std::min(width, request.width);
    return ceilSize({width, laid->height});
}

// With a width of 0 nothing wraps, so paragraphs are counted.
int AttributedString::lineCount(double width) const
{
    if (empty())
        return 0;
    LayoutRequest request;
    request.width = boundedLength(width);
    return measuredLayout(*this, request)->visibleLines;
}

double AttributedString::firstBaseline() const
{
    if (empty())
        return 0;
    // With no width the whole first paragraph is one line, so a tall font late in it lowers the
    // baseline even where a narrower layout would have wrapped it to a later line.
    LayoutRequest request;
    auto laid = measuredLayout(*this, request);
    return pango_layout_get_baseline(laid->layout.get()) / double(PANGO_SCALE);
}

// Lines that do not fit the rectangle's height are left out, except the first. No clip is set, so
// that line may reach below the rectangle.
void AttributedString::draw(Canvas& canvas, const Rect& rect, int numberOfLines) const
{
    if (empty())
        return;
    auto* cr = static_cast<cairo_t*>(canvas.nativeHandle());
    LayoutRequest request;
    request.width = boundedLength(rect.width());
    request.maxHeight = boundedLength(rect.height());
    request.maxLines = std::max(0, numberOfLines);
    // Holding the shared pointer until the end keeps the layout alive while it is drawn, whatever
    // happens to the cache.
    std::shared_ptr<const Laidout> kept = drawingLayout(cr, *this, request);
    const Laidout& laid = *kept;

    cairo_save(cr);
    PangoLayoutIter* iter = pango_layout_get_iter(laid.layout.get());
    int index = 0;
    do {
        // The layout can hold more lines than the request lets show, which is why the lines are
        // drawn one at a time instead of the layout as a whole.
        if (index++ >= laid.visibleLines)
            break;
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        double baseline = pango_layout_iter_get_baseline(iter) / double(PANGO_SCALE);
        // Pango draws a line from its baseline, not its top: in a rectangle at y 10, a baseline at
        // 12 puts the pen at 22. logical.x carries the shift from alignment and first-line indent.
        cairo_move_to(cr, rect.x() + laid.xOffset + logical.x / double(PANGO_SCALE), rect.y() + baseline);
        pango_cairo_show_layout_line(cr, line);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    cairo_restore(cr);
}

// `point` counts from the top left corner of the text. Pass the width and line limit used for
// drawing, or the lines will break elsewhere and the index will not match what is on screen.
std::optional<size_t> AttributedString::characterIndexAt(Point point, double width, int numberOfLines) const
{
    if (empty())
        return std::nullopt;
    LayoutRequest request;
    request.width = boundedLength(width);
    request.maxLines = std::max(0, numberOfLines);
    std::shared_ptr<const Laidout> kept = measuredLayout(*this, request);
    const Laidout& laid = *kept;
    // laid.height ends at the last visible line, so points on lines hidden by the limit give
    // nothing.
    if (point.y < 0 || point.y > laid.height || point.x < laid.xOffset)
        return std::nullopt;
    int byteIndex = 0, trailing = 0;
    bool inside = pango_layout_xy_to_index(laid.layout.get(), pangoUnits(point.x - laid.xOffset), pangoUnits(point.y),
                                           &byteIndex, &trailing);
    // Pango fills in the nearest index even for a point beside a line, so its return value has to
    // be checked to keep empty space from counting as a character.
    if (!inside)
        return std::nullopt;
    // `trailing` is left unused: the result is the start of the character under the point, also
    // when its right half is hit.
    return utf16Index(laid.text, static_cast<size_t>(byteIndex));
}

// --- Plain text --------------------------------------------------------------------------------------

Size textSize(std::string_view text, const Font& font, double maxWidth)
{
    AttributedString s{std::string(text), TextAttributes::make(font, Color::blackColor())};
    // The height of 0 means no limit. Without a maximum width the same option is still passed
    // below, so that line breaks in the text keep starting new lines.
    if (maxWidth > 0)
        return s.boundingRect({maxWidth, 0}, usesLineFragmentOrigin).size;
    return s.boundingRect({0, 0}, usesLineFragmentOrigin).size;
}

Size textSizeCeiled(std::string_view text, const Font& font, double maxWidth)
{
    return ceilSize(textSize(text, font, maxWidth));
}

} // namespace kit
