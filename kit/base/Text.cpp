/*
 * Implements text helpers over UTF-8 strings whose positions are counted in UTF-16 units, as ICU
 * counts them. Nearly all decoding goes through nextCodePoint(), so malformed bytes count the same
 * way in lengths, offsets and trimming. The number readers first cut out a leading number and then
 * convert it, independently of the process locale. Regex searches build a BoundedMatcher per call,
 * whose StepBudget stops a runaway search. Costly ICU objects are kept per thread, while the type
 * name cache is shared under a mutex.
 */
#include "kit/base/Text.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <locale.h>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include <sys/random.h>
#include <unicode/brkiter.h>
#include <unicode/regex.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "kit/base/Log.h"

namespace kit {

namespace {

// Decodes the code point at `i` and advances `i`; invalid sequences give U+FFFD.
char32_t nextCodePoint(std::string_view text, size_t& i)
{
    UChar32 c = 0;
    int32_t pos = static_cast<int32_t>(i);
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    // The macro moves `pos` forward by at least one byte even on malformed input, so the loops
    // built on this function end. The caller must make sure that `i` is inside the text.
    U8_NEXT_OR_FFFD(s, pos, static_cast<int32_t>(text.size()), c);
    i = static_cast<size_t>(pos);
    return static_cast<char32_t>(c);
}

// Code points above U+FFFF take a surrogate pair in UTF-16, so U+1F600 counts as 2 and "a" as 1.
size_t unitsOf(char32_t c)
{
    return c >= 0x10000 ? 2 : 1;
}

icu::UnicodeString toIcu(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string fromIcu(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Byte offset of the first character that is not white space or a line break.
size_t skipLeadingSpace(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i;
        // `next` is a probe: `i` moves only once the character proved to be white space, so it
        // ends at the start of the first other one.
        if (!isWhitespaceOrNewline(nextCodePoint(text, next)))
            break;
        i = next;
    }
    return i;
}

// Reads sign and digits at the start (after white space), saturating at the given bounds.
int64_t leadingInteger(std::string_view text, int64_t low, int64_t high)
{
    size_t i = skipLeadingSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so that INT64_MIN is reachable.
    int64_t value = 0;
    bool saturated = false;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        // Once saturated, the remaining digits are passed over without changing the result.
        if (saturated)
            continue;
        int digit = text[i] - '0';
        // Tests whether the next step would pass INT64_MIN. With value -922337203685477580, digit
        // 8 still fits and gives INT64_MIN exactly, while digit 9 makes the limit
        // -922337203685477579 and saturates.
        if (value < (INT64_MIN + digit) / 10) {
            saturated = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (saturated)
        return negative ? low : high;
    // INT64_MIN has no positive counterpart, so "9223372036854775808" without a minus becomes
    // INT64_MAX instead of overflowing on negation.
    if (!negative)
        value = value == INT64_MIN ? INT64_MAX : -value;
    // Applies the narrower range of a caller such as intValue(): "3000000000" fits 64 bits but
    // comes back as 2147483647. Text without digits arrives here as 0.
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

// The decimal number at the start of the text (after white space) as a plain ASCII text that
// strtod accepts, or empty when there is none.
std::string leadingDecimal(std::string_view text)
{
    size_t i = skipLeadingSpace(text);
    std::string out;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // Only a minus is kept; a plus adds nothing to the value.
        if (text[i] == '-')
            out += '-';
        ++i;
    }
    size_t digits = 0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i, ++digits)
        out += text[i];
    if (i < text.size() && text[i] == '.') {
        out += '.';
        for (++i; i < text.size() && isAsciiDigit(text[i]); ++i, ++digits)
            out += text[i];
    }
    // Digits on either side of the point are enough, so "5." and ".5" pass while "-" and "." alone
    // give empty. Words such as "inf" or "nan" end here too, and "0x1F" reads as "0".
    if (digits == 0)
        return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        // The exponent is gathered apart and added only if it has digits: "2e3" stays whole, while
        // "2em" gives "2".
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            exponent += text[j++];
        size_t expDigits = 0;
        for (; j < text.size() && isAsciiDigit(text[j]); ++j, ++expDigits)
            exponent += text[j];
        if (expDigits > 0)
            out += exponent;
    }
    return out;
}

// strtod in the "C" locale whatever the process locale is (GTK sets the user's).
locale_t cLocale()
{
    // Created once on first use and kept for the life of the process, since doubleValue() and
    // floatValue() share it.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

// --- UTF-8 / UTF-16 ---------------------------------------------------------------------------

size_t utf16Length(std::string_view text)
{
    size_t units = 0;
    for (size_t i = 0; i < text.size();)
        units += unitsOf(nextCodePoint(text, i));
    return units;
}

size_t utf8Offset(std::string_view text, size_t index)
{
    size_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i;
        size_t n = unitsOf(nextCodePoint(text, next));
        // An index inside a surrogate pair rounds down to the start of its character. In "a😀b",
        // index 2 gives byte 1 because 1 + 2 > 2, and index 3 gives byte 5. An index past the end
        // gives the text's size.
        if (units + n > index)
            return i;
        units += n;
        i = next;
    }
    return text.size();
}

size_t utf16Index(std::string_view text, size_t offset)
{
    size_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i;
        size_t n = unitsOf(nextCodePoint(text, next));
        // The reverse of utf8Offset(): a byte offset inside a character gives that character's
        // index. In "a😀b", offset 3 gives 1, since the emoji occupies bytes 1 to 4.
        if (next > offset)
            return units;
        units += n;
        i = next;
    }
    return units;
}

std::string utf16Substring(std::string_view text, size_t location, size_t length)
{
    // A huge length, meaning "to the end", must not wrap around to a small end index.
    size_t end = length > SIZE_MAX - location ? SIZE_MAX : location + length;
    size_t from = utf8Offset(text, location);
    size_t to = utf8Offset(text, end);
    // Both ends round down, so a range covering half a pair can be empty: location 1, length 1 in
    // "a😀b" maps to bytes 1 and 1. A location past the end also ends here.
    if (to <= from)
        return {};
    return std::string(text.substr(from, to - from));
}

std::string utf16Substring(std::string_view text, TextRange range)
{
    if (!range.found())
        return {};
    return utf16Substring(text, range.location, range.length);
}

std::string utf16Prefix(std::string_view text, size_t count)
{
    // Uses the same rounding as utf16Suffix(), so prefix and suffix at one index join up to the
    // whole text, without splitting or repeating a character.
    return std::string(text.substr(0, utf8Offset(text, count)));
}

std::string utf16Suffix(std::string_view text, size_t index)
{
    return std::string(text.substr(utf8Offset(text, index)));
}

std::u16string toUtf16(std::string_view text)
{
    std::u16string out;
    // The byte count is an upper bound for the units: a character of one unit has at least one
    // byte, and one of two units has four.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = nextCodePoint(text, i);
        // Splits a large code point into its surrogates, for example U+1F600 into D83D and DE00.
        if (c >= 0x10000) {
            out += static_cast<char16_t>(U16_LEAD(c));
            out += static_cast<char16_t>(U16_TRAIL(c));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view text)
{
    // This constructor only borrows the caller's buffer, and `false` says that it need not end in
    // a zero. `text` must therefore stay valid until the conversion returns.
    icu::UnicodeString s(false, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()));
    return fromIcu(s);
}

std::vector<TextRange> composedCharacterRanges(std::string_view text)
{
    std::vector<TextRange> ranges;
    if (text.empty())
        return ranges;
    // Creating a break iterator loads rules; keep one per thread.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    icu::UnicodeString s = toIcu(text);
    // Without the break iterator each code point becomes a range of its own, so pairs stay whole
    // but combining marks are separated from their letters.
    if (!iterator) {
        for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1))
            ranges.push_back({static_cast<size_t>(i), static_cast<size_t>(s.moveIndex32(i, 1) - i)});
        return ranges;
    }
    // The iterator refers to `s` without owning it. It outlives this call, so each call has to set
    // its text before moving it.
    iterator->setText(s);
    int32_t start = iterator->first();
    // Each boundary closes one range and opens the next, so the ranges cover the text without
    // gaps. "e" followed by U+0301 gives a single range of location 0 and length 2.
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next())
        ranges.push_back({static_cast<size_t>(start), static_cast<size_t>(end - start)});
    return ranges;
}

std::vector<std::string> composedCharacters(std::string_view text)
{
    std::vector<std::string> pieces;
    // The ranges are in UTF-16 units, so they must be cut from the converted string and not from
    // the UTF-8 bytes. Both functions convert in the same way, which keeps the indexes in step.
    icu::UnicodeString s = toIcu(text);
    for (TextRange r : composedCharacterRanges(text))
        pieces.push_back(
            fromIcu(icu::UnicodeString(s, static_cast<int32_t>(r.location), static_cast<int32_t>(r.length))));
    return pieces;
}

// --- Trimming, case, splitting -----------------------------------------------------------------

bool isWhitespaceOrNewline(char32_t c)
{
    // U+0085 needs its own test: Unicode classes it as a control character, so the separator
    // categories below would miss it.
    if (c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    // Settles the remaining ASCII characters without a lookup in ICU's tables.
    if (c < 0x80)
        return false;
    int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::string trim(std::string_view text)
{
    size_t begin = skipLeadingSpace(text);
    size_t end = begin;
    for (size_t i = begin; i < text.size();) {
        char32_t c = nextCodePoint(text, i);
        // `end` moves only past characters that are kept. For " a b " begin is 1 and end goes to
        // 2, then 4, which leaves "a b". Text of white space alone keeps end equal to begin and
        // gives an empty string.
        if (!isWhitespaceOrNewline(c))
            end = i;
    }
    return std::string(text.substr(begin, end - begin));
}

bool isWhitespace(char32_t c)
{
    // Unlike isWhitespaceOrNewline(), line breaks are not included.
    if (c == ' ' || c == '\t')
        return true;
    if (c < 0x80)
        return false;
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

std::string trimWhitespace(std::string_view text)
{
    size_t begin = 0;
    while (begin < text.size()) {
        size_t next = begin;
        // A line break stops the trimming: "\n a " keeps its start and loses only the last space.
        if (!isWhitespace(nextCodePoint(text, next)))
            break;
        begin = next;
    }
    size_t end = begin;
    for (size_t i = begin; i < text.size();) {
        char32_t c = nextCodePoint(text, i);
        if (!isWhitespace(c))
            end = i;
    }
    return std::string(text.substr(begin, end - begin));
}

namespace {

// ASCII text maps by the root rules as by the table of a-z and A-Z alone, with no other change: done
// here without ICU (identifiers and digests, often before the first frame). Empty for other text.
std::optional<std::string> textAsciiCaseMapped(std::string_view text, bool upper)
{
    std::string out(text);
    for (char& c : out) {
        // A single non-ASCII byte drops the partly mapped copy, and the caller starts over from
        // the original text with ICU.
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace

std::string uppercased(std::string_view text)
{
    if (auto ascii = textAsciiCaseMapped(text, true))
        return std::move(*ascii);
    icu::UnicodeString s = toIcu(text);
    // The root locale keeps the result independent of the user's language, such as the Turkish
    // dotted i. The length may change: "ß" becomes "SS".
    s.toUpper(icu::Locale::getRoot());
    return fromIcu(s);
}

std::string lowercased(std::string_view text)
{
    if (auto ascii = textAsciiCaseMapped(text, false))
        return std::move(*ascii);
    icu::UnicodeString s = toIcu(text);
    s.toLower(icu::Locale::getRoot());
    return fromIcu(s);
}

std::vector<std::string> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    // An empty separator would be found at the same place again and again, so the text comes back
    // as one piece.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    size_t start = 0;
    for (size_t found = text.find(separator); found != std::string_view::npos; found = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    // The rest is added even when empty, so the result has at least one piece. "a,,b" gives "a",
    // "" and "b", and "a," gives "a" and "".
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator)
{
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Separators go only between pieces, so joining the result of split() with the same
        // separator restores the text.
        if (i > 0)
            out += separator;
        out += pieces[i];
    }
    return out;
}

std::string replaceOccurrences(std::string_view text, std::string_view target, std::string_view replacement)
{
    // An empty target would match without moving `start`, and the loop below would not end.
    if (target.empty())
        return std::string(text);
    std::string out;
    size_t start = 0;
    // Searching resumes after the match in the original text, so replacements are not scanned
    // again and matches do not overlap: "aaa" with "aa" to "b" gives "ba".
    for (size_t found = text.find(target); found != std::string_view::npos; found = text.find(target, start)) {
        out += text.substr(start, found - start);
        out += replacement;
        start = found + target.size();
    }
    out += text.substr(start);
    return out;
}

// --- Leading-number readings ---------------------------------------------------------------------

int32_t intValue(std::string_view text)
{
    // The bounds already limit the value to 32 bits, so the cast loses nothing.
    return static_cast<int32_t>(leadingInteger(text, INT32_MIN, INT32_MAX));
}

int64_t integerValue(std::string_view text)
{
    return leadingInteger(text, INT64_MIN, INT64_MAX);
}

int64_t longLongValue(std::string_view text)
{
    return leadingInteger(text, INT64_MIN, INT64_MAX);
}

double doubleValue(std::string_view text)
{
    std::string number = leadingDecimal(text);
    if (number.empty())
        return 0;
    return strtod_l(number.c_str(), nullptr, cLocale());
}

float floatValue(std::string_view text)
{
    std::string number = leadingDecimal(text);
    if (number.empty())
        return 0;
    // Parsed directly as a float, since going through a double could round twice.
    return strtof_l(number.c_str(), nullptr, cLocale());
}

bool boolValue(std::string_view text)
{
    size_t i = skipLeadingSpace(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Leading zeros are skipped so that the first other character decides: "007" is true, "000" is
    // false, and "0Y" is true as well.
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i >= text.size())
        return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// --- Numbers to text --------------------------------------------------------------------------

std::string integerText(int64_t value)
{
    return std::to_string(value);
}

std::string unsignedText(uint64_t value)
{
    return std::to_string(value);
}

std::string doubleText(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Negative zero compares equal to 0, so only the sign bit tells the two apart.
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";

    // Shortest round-trip digits, in scientific form: "-d.ddde+XX".
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view sci(buffer, static_cast<size_t>(result.ptr - buffer));
    bool negative = sci.front() == '-';
    if (negative)
        sci.remove_prefix(1);
    size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = 0;
    // from_chars does not accept a plus sign, so it is stepped over; a minus is read as part of
    // the number.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);

    std::string out = negative ? "-" : "";
    // The exponent picks the form: 0.0001 (exponent -4) stays plain and 0.00001 becomes "1e-05",
    // while 1e16 is written out in full and 1e17 becomes "1e+17".
    if (exponent < -4 || exponent >= 17) {
        // Scientific, as %g: one digit, the rest after a point, exponent with sign and >= 2 digits.
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += exponent < 0 ? "e-" : "e+";
        int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        // Fills the places between the point and the first digit. For 0.00012 the digits are "12"
        // and the exponent is -4, so three zeros follow "0.".
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    size_t integerDigits = static_cast<size_t>(exponent) + 1;
    // A whole number is padded up to its magnitude: 1200 has digits "12" and exponent 3, so two
    // zeros are added to reach four places.
    if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
        return out;
    }
    // The point falls inside the digits: 1234.5 has digits "12345" and exponent 3, so four of them
    // go before it.
    out += digits.substr(0, integerDigits);
    out += '.';
    out += digits.substr(integerDigits);
    return out;
}

// --- Percent escaping -------------------------------------------------------------------------

std::string percentEscape(std::string_view text, std::string_view allowed)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // `allowed` extends the letters and digits, but only within ASCII. Bytes of multi-byte
        // characters are escaped one by one, so "é" becomes "%C3%A9".
        if (alnum || (c < 0x80 && allowed.find(static_cast<char>(c)) != std::string_view::npos)) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 0x0F];
    }
    return out;
}

std::optional<std::string> percentUnescape(std::string_view text)
{
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Missing characters count as invalid digits, so a text that ends in "%" or "%4" is
        // rejected without reading past the end.
        int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%41" gives 4 * 16 + 1 = 65, the letter A. A plus sign is not turned into a space.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // The result must be valid UTF-8.
    const auto* s = reinterpret_cast<const uint8_t*>(out.data());
    int32_t length = static_cast<int32_t>(out.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        // U8_NEXT reports a malformed sequence as a negative code point, so "%FF" yields no value.
        // The check has to follow the decoding because one character may be spread over several
        // escapes.
        if (c < 0)
            return std::nullopt;
    }
    return out;
}

// --- Regular expressions ------------------------------------------------------------------------

struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

std::optional<Regex> Regex::compile(std::string_view pattern, unsigned options)
{
    uint32_t flags = 0;
    if (options & caseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & dotAll)
        flags |= UREGEX_DOTALL;
    if (options & anchorsMatchLines)
        flags |= UREGEX_MULTILINE;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    auto compiled = std::make_shared<Compiled>();
    compiled->pattern.reset(icu::RegexPattern::compile(toIcu(pattern), flags, parseError, status));
    // A pattern that ICU cannot parse gives no value, so a Regex returned from here has a pattern
    // its methods can dereference.
    if (U_FAILURE(status) || !compiled->pattern)
        return std::nullopt;
    return Regex(std::move(compiled));
}

namespace {

// Builds two parallel lists in which index 0 is the whole match and the others are the capture
// groups.
RegexMatch matchAt(const icu::RegexMatcher& matcher, const icu::UnicodeString& input)
{
    RegexMatch match;
    int32_t groups = matcher.groupCount();
    for (int32_t g = 0; g <= groups; ++g) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t start = matcher.start(g, status);
        int32_t end = matcher.end(g, status);
        // A group that took no part in the match has start -1. It still gets an empty entry, so
        // that later groups keep their index.
        if (U_FAILURE(status) || start < 0) {
            match.ranges.push_back({});
            match.texts.emplace_back();
            continue;
        }
        match.ranges.push_back({static_cast<size_t>(start), static_cast<size_t>(end - start)});
        match.texts.push_back(fromIcu(icu::UnicodeString(input, start, end - start)));
    }
    return match;
}

// The step budget of one search. ICU reports the steps a matcher has taken since it was set up (in
// its ticks of about ten thousand engine steps) every tick; a search that goes past its budget is
// stopped. The count is of steps, not of time, so the outcome is the same on every machine.
struct StepBudget {
    int32_t seen = 0;  // the last count ICU reported
    int32_t start = 0; // the count when the current search began

    // The reported count covers the matcher's whole life, so each search is measured from the last
    // count seen. If that was 40 and ICU now reports 45, the search has used 5.
    void beginSearch() { start = seen; }

    static UBool check(const void* context, int32_t steps)
    {
        // ICU hands the context back as const, although this object has to record the count.
        auto* budget = static_cast<StepBudget*>(const_cast<void*>(context));
        budget->seen = steps;
        // Returning false makes ICU stop the search with U_REGEX_STOPPED_BY_CALLER.
        return steps - budget->start <= Regex::kSearchStepLimit;
    }
};

// A matcher over `input` whose every search runs within its budget.
struct BoundedMatcher {
    std::unique_ptr<icu::RegexMatcher> matcher;
    StepBudget budget;

    BoundedMatcher(const icu::RegexPattern& pattern, const icu::UnicodeString& input)
    {
        UErrorCode status = U_ZERO_ERROR;
        // The matcher refers to `input` instead of copying it, so the string must outlive this
        // object.
        matcher.reset(pattern.matcher(input, status));
        if (U_FAILURE(status)) {
            matcher.reset();
            return;
        }
        // ICU keeps the address of `budget`, which is why this type must not be copied.
        matcher->setMatchCallback(&StepBudget::check, &budget, status);
    }
    BoundedMatcher(const BoundedMatcher&) = delete;
    BoundedMatcher& operator=(const BoundedMatcher&) = delete;

    explicit operator bool() const { return matcher != nullptr; }

    // The next match; false at the end, and for a search that ran out of steps (`exhausted` set).
    bool find(bool& exhausted)
    {
        budget.beginSearch();
        UErrorCode status = U_ZERO_ERROR;
        bool found = matcher->find(status);
        // Tells a stopped search from a plain end of matches, since both return false.
        exhausted = status == U_REGEX_STOPPED_BY_CALLER;
        return found && U_SUCCESS(status);
    }
};

void warnExhausted()
{
    log::warning("regex: a search ran past its step limit and was stopped");
}

} // namespace

bool Regex::fullMatch(std::string_view text) const
{
    icu::UnicodeString input = toIcu(text);
    BoundedMatcher bounded(*compiled_->pattern, input);
    if (!bounded)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // matches() succeeds only when the pattern covers the entire input. The matcher is fresh, so
    // its budget starts at zero without a call to beginSearch().
    bool matched = bounded.matcher->matches(status);
    if (status == U_REGEX_STOPPED_BY_CALLER)
        warnExhausted();
    return U_SUCCESS(status) && matched;
}

bool Regex::search(std::string_view text) const
{
    return firstMatch(text).has_value();
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const
{
    icu::UnicodeString input = toIcu(text);
    BoundedMatcher bounded(*compiled_->pattern, input);
    bool exhausted = false;
    // If no matcher could be created, find() is not called and `exhausted` stays false, so no
    // warning is logged.
    if (!bounded || !bounded.find(exhausted)) {
        if (exhausted)
            warnExhausted();
        return std::nullopt;
    }
    return matchAt(*bounded.matcher, input);
}

std::optional<std::vector<RegexMatch>> Regex::allMatchesWithinLimit(std::string_view text) const
{
    std::vector<RegexMatch> matches;
    icu::UnicodeString input = toIcu(text);
    BoundedMatcher bounded(*compiled_->pattern, input);
    if (!bounded)
        return matches;
    // ICU's find() steps past empty matches itself, so this loop always ends.
    bool exhausted = false;
    while (bounded.find(exhausted))
        matches.push_back(matchAt(*bounded.matcher, input));
    // Matches found before the stop are dropped, so a caller cannot mistake a partial list for a
    // complete one.
    if (exhausted) {
        warnExhausted();
        return std::nullopt;
    }
    return matches;
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const
{
    // Here a stopped search looks the same as one without matches; allMatchesWithinLimit() keeps
    // the two apart.
    return allMatchesWithinLimit(text).value_or(std::vector<RegexMatch>{});
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacementTemplate) const
{
    icu::UnicodeString input = toIcu(text);
    BoundedMatcher bounded(*compiled_->pattern, input);
    if (!bounded)
        return std::string(text);
    icu::UnicodeString replacement = toIcu(replacementTemplate);
    icu::UnicodeString result;
    bool exhausted = false;
    while (bounded.find(exhausted)) {
        UErrorCode status = U_ZERO_ERROR;
        // Appends the text since the previous match and then the expanded template, in which $1
        // stands for a group. With pattern "[0-9]" and template "<$0>", "a1b2" becomes "a<1>b<2>".
        bounded.matcher->appendReplacement(result, replacement, status);
        // A template that ICU rejects, such as one naming a group that does not exist, returns the
        // original text and not a half-replaced one.
        if (U_FAILURE(status))
            return std::string(text);
    }
    if (exhausted) {
        warnExhausted();
        return std::string(text);
    }
    // Adds what follows the last match; without any match this is the whole input.
    bounded.matcher->appendTail(result);
    return fromIcu(result);
}

// --- Transliteration and ids --------------------------------------------------------------------

std::string hanToLatin(std::string_view text)
{
    // Creating the transform compiles its rules (tens of milliseconds); keep one per thread, since a
    // transliterator must not be used by two threads at once.
    thread_local std::unique_ptr<icu::Transliterator> transform = [] {
        UErrorCode status = U_ZERO_ERROR;
        // The steps run in order: Han characters become Latin syllables with tone marks, NFD
        // splits off the marks, they are removed, and NFC composes the rest. "中" goes through
        // "zhōng" to "zhong". Accents on other letters are lost too, so "é" becomes "e".
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            "Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(t) : nullptr;
    }();
    if (!transform)
        return std::string(text);
    icu::UnicodeString s = toIcu(text);
    transform->transliterate(s);
    return fromIcu(s);
}

std::string uuidString()
{
    unsigned char bytes[16];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // The system's random source never fails in practice; fall back to the C library's.
        for (auto& b : bytes)
            b = static_cast<unsigned char>(std::rand() & 0xFF);
    }
    // Replaces the upper four bits and keeps the random lower ones: 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    // Fixes the top two bits, so this byte's first hex digit is 8, 9, A or B; 0xFF becomes 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, 36
        // characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0x0F];
    }
    return out;
}

std::string typeName(const std::type_info& type)
{
    // Demangled once per type: memory reports and page events name a class for every view and screen.
    static std::mutex mutex;
    static auto* names = new std::unordered_map<std::type_index, std::string>(); // never destroyed
    std::lock_guard lock(mutex);
    auto found = names->find(type);
    if (found == names->end()) {
        int status = 0;
        char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        // If demangling fails, the raw type name is stored instead, so the attempt is not repeated
        // for that type.
        found = names->emplace(type, status == 0 && name ? name : type.name()).first;
        // The demangled name is allocated with malloc and belongs to the caller; the map holds its
        // own copy. Freeing null after a failure does nothing.
        std::free(name);
    }
    return found->second;
}

} // namespace kit
