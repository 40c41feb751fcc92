#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

// Text helpers. Strings are UTF-8 in std::string; lengths, indexes and ranges that the application
// sees are counted in UTF-16 code units, as the platform counts them. Invalid UTF-8 is read as
// U+FFFD (one unit per maximal invalid sequence) and never crashes a helper.
namespace kit {

// A range of UTF-16 code units. `location` is kNotFound for a range that is absent (a regex
// group that took no part in a match).
inline constexpr size_t kNotFound = static_cast<size_t>(-1);

struct TextRange {
    size_t location = kNotFound;
    size_t length = 0;

    size_t end() const { return location + length; }
    bool found() const { return location != kNotFound; }
    bool operator==(const TextRange&) const = default;
};

// --- UTF-8 / UTF-16 ---------------------------------------------------------------------------

size_t utf16Length(std::string_view text);

// Byte offset in `text` of the UTF-16 index `index`. An index inside a surrogate pair moves back to
// the start of that pair; an index past the end gives text.size().
size_t utf8Offset(std::string_view text, size_t index);

// UTF-16 index of the byte offset `offset`. An offset inside a multi-byte character moves back to
// that character's start; past the end gives utf16Length(text).
size_t utf16Index(std::string_view text, size_t offset);

// The text of the UTF-16 range [location, location + length), clamped to the text. Both ends move
// back to the start of a surrogate pair they fall inside, so the result is always valid UTF-8.
std::string utf16Substring(std::string_view text, size_t location, size_t length);
std::string utf16Substring(std::string_view text, TextRange range);
// The first `count` UTF-16 units (never splitting a pair), and everything from `index` on.
std::string utf16Prefix(std::string_view text, size_t count);
std::string utf16Suffix(std::string_view text, size_t index);

std::u16string toUtf16(std::string_view text);
std::string toUtf8(std::u16string_view text);

// Composed character sequences (user-perceived characters: a base with its marks, an emoji with
// its modifiers and joiners, a CRLF pair), found with the ICU character break iterator.
std::vector<TextRange> composedCharacterRanges(std::string_view text);
std::vector<std::string> composedCharacters(std::string_view text);

// --- Trimming, case, splitting -----------------------------------------------------------------

// True for white space and line breaks: Unicode space separators, tab, LF, VT, FF, CR, NEL,
// line and paragraph separators.
bool isWhitespaceOrNewline(char32_t c);

// Removes white space and line breaks from both ends.
std::string trim(std::string_view text);

// True for Unicode space separators (the full-width space included) and tab; false for line breaks.
bool isWhitespace(char32_t c);
// Removes white space (isWhitespace) from both ends and keeps line breaks.
std::string trimWhitespace(std::string_view text);

// Case mapping with the root locale (full Unicode, not only ASCII).
std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);

// Splits at every occurrence of `separator` (a non-empty text); empty pieces are kept, as the
// platform's componentsSeparatedByString does. An empty text gives one empty piece.
std::vector<std::string> split(std::string_view text, std::string_view separator);
std::string join(const std::vector<std::string>& pieces, std::string_view separator);
std::string replaceOccurrences(std::string_view text, std::string_view target, std::string_view replacement);

// --- Leading-number readings ---------------------------------------------------------------------
// As the platform reads a number at the start of a text: leading white space is skipped, then an
// optional sign and the longest decimal number; whatever follows is ignored. No number gives 0.

// 32-bit; overflow clamps to INT32_MAX / INT32_MIN.
int32_t intValue(std::string_view text);
// 64-bit; overflow clamps to INT64_MAX / INT64_MIN.
int64_t integerValue(std::string_view text);
int64_t longLongValue(std::string_view text);
// Decimal mantissa with an optional exponent ("9.3.2" reads 9.3, "1e3x" reads 1000); overflow gives
// an infinity, underflow 0. Hexadecimal, "inf" and "nan" read as 0.
double doubleValue(std::string_view text);
float floatValue(std::string_view text);
// True when, after white space, an optional sign and leading zeros, the text starts with one of
// Y, y, T, t or a digit 1-9.
bool boolValue(std::string_view text);

// --- Numbers to text --------------------------------------------------------------------------
// As the platform writes numbers: integers without a point, booleans as 1 and 0, doubles in the
// shortest form that reads back to the same value, laid out like "%.17g": fixed notation for
// decimal exponents from -4 to 16 ("0.1", "1.5", "100", "0.0001"), scientific otherwise with a
// signed exponent of at least two digits ("1e+20", "1e-05", "1.2345678901234568e+17").
// Not-a-number writes "nan", infinities "inf" and "-inf".
std::string integerText(int64_t value);
std::string unsignedText(uint64_t value);
std::string doubleText(double value);

template <class T> std::string numberText(T value)
{
    static_assert(std::is_arithmetic_v<T>, "numberText takes a number");
    if constexpr (std::is_same_v<T, bool>)
        return value ? "1" : "0";
    else if constexpr (std::is_floating_point_v<T>)
        return doubleText(static_cast<double>(value));
    else if constexpr (std::is_signed_v<T>)
        return integerText(static_cast<int64_t>(value));
    else
        return unsignedText(static_cast<uint64_t>(value));
}

// --- Percent escaping -------------------------------------------------------------------------
// Letters and digits of ASCII are never escaped; the sets below list the further ASCII characters
// left as they are. Everything else is written as %XX (upper-case hex) per UTF-8 byte.
inline constexpr std::string_view kUnreservedCharacters = "-._~";
inline constexpr std::string_view kUrlQueryAllowedCharacters = "!$&'()*+,-./:;=?@_~";
inline constexpr std::string_view kUrlPathAllowedCharacters = "!$&'()*+,-./:=@_~";
inline constexpr std::string_view kUrlFragmentAllowedCharacters = "!$&'()*+,-./:;=?@_~";
inline constexpr std::string_view kUrlHostAllowedCharacters = "!$&'()*+,-.:;=[]_~";

std::string percentEscape(std::string_view text, std::string_view allowed = kUnreservedCharacters);
// Replaces every %XX with its byte. Gives nullopt for a "%" not followed by two hex digits or for a
// result that is not valid UTF-8, as the platform gives nil. "+" stays "+".
std::optional<std::string> percentUnescape(std::string_view text);

// --- Regular expressions (ICU syntax) -----------------------------------------------------------

struct RegexMatch {
    // ranges[0] is the whole match, ranges[i] group i (not found when the group took no part).
    std::vector<TextRange> ranges;
    // The matched text of each range (empty for a group that took no part).
    std::vector<std::string> texts;

    TextRange range(size_t group = 0) const { return group < ranges.size() ? ranges[group] : TextRange{}; }
    std::string text(size_t group = 0) const { return group < texts.size() ? texts[group] : std::string(); }
    bool took(size_t group) const { return range(group).found(); }
};

class Regex final {
public:
    enum Options : unsigned {
        none = 0,
        caseInsensitive = 1u << 0,
        dotAll = 1u << 1,            // "." also matches line breaks
        anchorsMatchLines = 1u << 2, // "^" and "$" match at every line
    };

    // Every search is bounded: one that takes more than kSearchStepLimit ticks of ICU's engine
    // (about ten thousand steps each; a pattern that backtracks badly on the text at hand) is
    // stopped and finds nothing, so no text from outside can stall the caller. The limit counts
    // steps, not time: the outcome does not depend on the machine.
    static constexpr int32_t kSearchStepLimit = 2000;

    // Nullopt for a pattern ICU cannot compile.
    static std::optional<Regex> compile(std::string_view pattern, unsigned options = none);

    // The whole text matches.
    bool fullMatch(std::string_view text) const;
    // Some part of the text matches.
    bool search(std::string_view text) const;
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    // All non-overlapping matches over the whole text, in order; none when a search ran out of
    // steps (allMatchesWithinLimit tells that case apart).
    std::vector<RegexMatch> allMatches(std::string_view text) const;
    std::optional<std::vector<RegexMatch>> allMatchesWithinLimit(std::string_view text) const;
    // Replaces every match with `replacementTemplate` ($0, $1 ... name groups; "\" escapes). The
    // text comes back unchanged when a search ran out of steps.
    std::string replaceAll(std::string_view text, std::string_view replacementTemplate) const;

    struct Compiled;

private:
    explicit Regex(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}
    std::shared_ptr<const Compiled> compiled_;
};

// --- Transliteration and ids --------------------------------------------------------------------

// Chinese characters to pinyin (syllables separated by spaces) with tone marks and other
// diacritics removed, via ICU ("Han-Latin", then NFD and removal of non-spacing marks). Latin text
// passes through without its accents. Lower case; callers upper-case when they need.
std::string hanToLatin(std::string_view text);

// A new random (version 4) UUID in its 36-character text form, upper-case hex as the platform
// prints it: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string uuidString();

// A type's name as the source writes it, namespaces included ("kit::ImageView"); the compiler's
// mangled name when it cannot be demangled. Each type is demangled once. Any thread.
std::string typeName(const std::type_info& type);

} // namespace kit
