/*
 * Pins down the text helpers through tables and single examples: UTF-16 measures, trimming, case
 * mapping, number reading and printing, escaping, regular expressions, identifiers and type names.
 * Strings are held as UTF-8, while lengths, indexes and ranges count UTF-16 units, so many cases
 * mix characters whose sizes differ between the two. Much of the rest covers odd input, such as
 * invalid bytes, numbers out of range and searches that would not end in reasonable time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "kit/base/Text.h"

namespace {

namespace names {
struct Shoe {};
template <class T> struct Box {};
} // namespace names

TEST(Text, Utf16LengthsOfCjkAndEmoji)
{
    EXPECT_EQ(kit::utf16Length(""), 0u);
    EXPECT_EQ(kit::utf16Length("abc"), 3u);
    EXPECT_EQ(kit::utf16Length("球鞋"), 2u);
    EXPECT_EQ(kit::utf16Length("😀"), 2u);
    // Characters above U+FFFF take two units, so this is 1 + 2 + 1.
    EXPECT_EQ(kit::utf16Length("a😀球"), 4u);
    EXPECT_EQ(kit::utf16Length("👨‍👩‍👧"), 8u); // three people joined by two zero-width joiners
    // An invalid byte still counts as one unit.
    EXPECT_EQ(kit::utf16Length("\xff"), 1u);
}

TEST(Text, IndexesAndSubstringsNeverSplitAPair)
{
    // The bytes start at 0, 1, 5 and 8 and the units at 0, 1, 3 and 4, nine bytes and five units
    // in all. The expected offsets below follow from these two rows.
    const std::string s = "a😀球b";
    EXPECT_EQ(kit::utf8Offset(s, 1), 1u);
    EXPECT_EQ(kit::utf8Offset(s, 2), 1u); // inside the pair: back to its start
    EXPECT_EQ(kit::utf8Offset(s, 3), 5u);
    EXPECT_EQ(kit::utf8Offset(s, 99), s.size());
    EXPECT_EQ(kit::utf16Index(s, 5), 3u);
    // Byte 6 lies inside the three-byte character that starts at 5, so it maps to that character's
    // unit.
    EXPECT_EQ(kit::utf16Index(s, 6), 3u);
    EXPECT_EQ(kit::utf16Index(s, 8), 4u);
    EXPECT_EQ(kit::utf16Substring(s, 1, 2), "😀");
    EXPECT_EQ(kit::utf16Substring(s, 3, 1), "球");
    // The end, unit 2, falls inside the pair and moves back to 1, so nothing is left.
    EXPECT_EQ(kit::utf16Substring(s, 1, 1), "");
    EXPECT_EQ(kit::utf16Substring(s, 3, 100), "球b");
    EXPECT_EQ(kit::utf16Substring(s, 100, 1), "");
    // Both cuts fall inside the pair, and the pair is dropped whole. The prefix ends at unit 2 and
    // keeps "a"; the suffix starts at 5 - 3 = 2 and moves forward to the next character.
    EXPECT_EQ(kit::utf16Prefix(s, 2), "a");
    EXPECT_EQ(kit::utf16Suffix(s, 3), "球b");
    EXPECT_EQ(kit::toUtf8(kit::toUtf16(s)), s);
    EXPECT_EQ(kit::toUtf16(s).size(), 5u);
}

TEST(Text, ComposedCharacters)
{
    // Five pieces from many code points: a letter with its combining accent, one Han character, an
    // emoji with its skin tone, a carriage return with its line feed, and a keycap sequence.
    auto pieces = kit::composedCharacters("e\u0301球👍🏽\r\n1️⃣");
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[0], "e\u0301");
    EXPECT_EQ(pieces[2], "👍🏽");
    EXPECT_EQ(pieces[3], "\r\n");
    auto ranges = kit::composedCharacterRanges("a😀");
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1], (kit::TextRange{1, 2}));
}

TEST(Text, TrimRemovesWhiteSpaceAndLineBreaks)
{
    EXPECT_EQ(kit::trim("  a b \n\t"), "a b");
    EXPECT_EQ(kit::trim("\u3000球鞋\u2028"), "球鞋");
    EXPECT_EQ(kit::trim(" \r\n "), "");
    EXPECT_EQ(kit::uppercased("zhōng abc"), "ZHŌNG ABC");
    // ASCII text (mapped without ICU) and text beyond it map the same way.
    EXPECT_EQ(kit::uppercased("e3b0c442-98fc_1c14 {z}@~\x7f"), "E3B0C442-98FC_1C14 {Z}@~\x7f");
    EXPECT_EQ(kit::lowercased("E3B0C442-98FC_1C14 [Z]@`\x01"), "e3b0c442-98fc_1c14 [z]@`\x01");
    // The view's length decides where the text ends, so a zero byte in the middle must neither
    // stop the mapping nor be lost.
    EXPECT_EQ(kit::uppercased(std::string_view("a\0b", 3)), std::string_view("A\0B", 3));
    EXPECT_EQ(kit::lowercased("ÀÉ ABC"), "àé abc");
    // Case mapping can lengthen a text, here from six letters to seven, so it cannot be done in
    // place character by character.
    EXPECT_EQ(kit::uppercased("straße"), "STRASSE");
    EXPECT_EQ(kit::uppercased(""), "");
    EXPECT_EQ(kit::split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(kit::join({"a", "b"}, "-"), "a-b");
    EXPECT_EQ(kit::replaceOccurrences("a.b.c", ".", "::"), "a::b::c");
}

TEST(Text, TrimWhitespaceKeepsLineBreaks)
{
    struct Case {
        const char* text;
        const char* trimmed;
    };
    // Trimming stops at the first character that is not a space separator or tab, and a line break
    // is such a character: " \n" at the front loses its space and keeps the break.
    const Case cases[] = {
        {"  名字\t", "名字"},
        {"\u3000\u00a0张三\u2003", "张三"}, // full-width, no-break and em spaces are space separators
        {" \t \u3000", ""},
        {"\n", "\n"},
        {" \n经验\n ", "\n经验\n"},
        {"a \u2028", "a \u2028"}, // a line separator is a line break
        {"\xff ", "\xff"},        // invalid UTF-8 is kept, not cut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kit::trimWhitespace(c.text), c.trimmed);
    }
}

TEST(Text, LeadingNumberReadings)
{
    struct Case {
        const char* text;
        int32_t intValue;
        int64_t longLong;
        double doubleValue;
        bool boolValue;
    };
    // Integers stop at the first character that cannot continue them and clamp to their type's
    // range, so "3000000000" gives INT32_MAX but fits 64 bits. "1e3x" is 1 as an integer and 1000
    // as a double. The bool is not the double compared with zero: ".5" and "0.9" are false, while
    // "YES" and "true" are true although they read as 0.
    const Case cases[] = {
        {"12abc", 12, 12, 12, true},
        {"abc", 0, 0, 0, false},
        {" 7", 7, 7, 7, true},
        {"\n\t-3x", -3, -3, -3, true},
        {"+5", 5, 5, 5, true},
        {"9.3.2", 9, 9, 9.3, true},
        {"", 0, 0, 0, false},
        {"-", 0, 0, 0, false},
        {"00", 0, 0, 0, false},
        {"007", 7, 7, 7, true},
        {"3000000000", INT32_MAX, 3000000000LL, 3e9, true},
        {"-3000000000", INT32_MIN, -3000000000LL, -3e9, true},
        {"99999999999999999999", INT32_MAX, INT64_MAX, 1e20, true},
        {"-99999999999999999999", INT32_MIN, INT64_MIN, -1e20, true},
        {"1e3x", 1, 1, 1000, true},
        {"1e", 1, 1, 1, true},
        {".5", 0, 0, 0.5, false},
        {"0x10", 0, 0, 0, false},
        {"inf", 0, 0, 0, false},
        {"YES", 0, 0, 0, true},
        {"true", 0, 0, 0, true},
        {"no", 0, 0, 0, false},
        {"  0.9", 0, 0, 0.9, false},
        {"2.10", 2, 2, 2.1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::intValue(c.text), c.intValue) << c.text;
        EXPECT_EQ(kit::integerValue(c.text), c.longLong) << c.text;
        EXPECT_EQ(kit::longLongValue(c.text), c.longLong) << c.text;
        EXPECT_DOUBLE_EQ(kit::doubleValue(c.text), c.doubleValue) << c.text;
        EXPECT_EQ(kit::boolValue(c.text), c.boolValue) << c.text;
    }
    EXPECT_FLOAT_EQ(kit::floatValue("9.3.2"), 9.3f);
    EXPECT_TRUE(std::isinf(kit::doubleValue("1e999")));
    EXPECT_EQ(kit::doubleValue("1e-999"), 0.0);
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so narrowing gives infinity.
    EXPECT_TRUE(std::isinf(kit::floatValue("1e39")));
    EXPECT_LT(kit::doubleValue("2.9"), kit::doubleValue("2.10") + 1); // versions read as numbers
    EXPECT_LT(kit::doubleValue("2.10"), kit::doubleValue("2.9"));
}

TEST(Text, NumbersAsThePlatformPrintsThem)
{
    EXPECT_EQ(kit::numberText(5), "5");
    EXPECT_EQ(kit::numberText(-12L), "-12");
    EXPECT_EQ(kit::numberText(uint64_t{18446744073709551615ull}), "18446744073709551615");
    EXPECT_EQ(kit::numberText(true), "1");
    EXPECT_EQ(kit::numberText(false), "0");
    EXPECT_EQ(kit::numberText(3.0), "3");
    EXPECT_EQ(kit::numberText(0.1), "0.1");
    // A float is widened to double before printing, which exposes the digits of its nearest binary
    // value. The double 0.1 above prints short because those digits already read back to it.
    EXPECT_EQ(kit::numberText(0.1f), "0.10000000149011612");
    EXPECT_EQ(kit::numberText(123456789.125), "123456789.125");
    EXPECT_EQ(kit::numberText(1e16), "10000000000000000");
    // The exponent layout starts between 1e16 and 1e17 for large values, and its exponent has at
    // least two digits.
    EXPECT_EQ(kit::numberText(1e17), "1e+17");
    EXPECT_EQ(kit::numberText(-1.5e-7), "-1.5e-07");
    EXPECT_EQ(kit::numberText(1e100), "1e+100");

    // Every layout reads back to the same value.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-30, 30);
    // The fixed seed repeats the same generator sequence on each run. Exponents from -30 to 30
    // reach both layouts, and the comparison is exact because a printed number must not drift when
    // it is read again.
    for (int i = 0; i < 2000; ++i) {
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        EXPECT_EQ(kit::doubleValue(kit::doubleText(value)), value) << kit::doubleText(value);
    }
}

TEST(Text, PercentEscaping)
{
    // Escaping works on UTF-8 bytes, so one Han character becomes three escapes.
    EXPECT_EQ(kit::percentEscape("a b&c=d/球~"), "a%20b%26c%3Dd%2F%E7%90%83~");
    EXPECT_EQ(kit::percentEscape("a b&c=d/?", kit::kUrlQueryAllowedCharacters), "a%20b&c=d/?");
    // A plus sign stays a plus sign; it is not read as a space, as form encoding would.
    EXPECT_EQ(kit::percentUnescape("a%20b%E7%90%83+"), "a b球+");
    EXPECT_EQ(kit::percentUnescape(kit::percentEscape("x/y 球👟")), "x/y 球👟");
    // Unescaping yields no value at all, rather than a partial text, for a cut escape, for digits
    // that are not hexadecimal and for bytes that are not UTF-8.
    EXPECT_FALSE(kit::percentUnescape("100%"));
    EXPECT_FALSE(kit::percentUnescape("%zz"));
    EXPECT_FALSE(kit::percentUnescape("%ff"));
}

TEST(Text, RegexSearchReplaceAndRanges)
{
    auto email = kit::Regex::compile("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}");
    ASSERT_TRUE(email);
    EXPECT_TRUE(email->fullMatch("a.b@x.cn"));
    EXPECT_FALSE(email->fullMatch("a@x.c"));
    EXPECT_FALSE(email->fullMatch("a@x.abcdef"));
    EXPECT_TRUE(email->search("mail me: a.b@x.cn!"));

    // Groups 1 and 2 belong to the first alternative and 3 and 4 to the second, so took() tells
    // which kind of link matched. dotAll lets the second link's text run across its line break.
    auto anchor = kit::Regex::compile("<a.*?color=\"(.*?)\".*?>(.*?)</a>|<a.*?href=\"(.*?)\">(.*?)</a>",
                                      kit::Regex::dotAll);
    ASSERT_TRUE(anchor);
    auto matches = anchor->allMatches("😀 <a color=\"FF4455\">new</a> and <a href=\"u\">mo\nre</a>");
    ASSERT_EQ(matches.size(), 2u);
    // A range is a start and a length in units: the emoji and the space fill 0 to 2, and the first
    // link is 25 units long.
    EXPECT_EQ(matches[0].range(), (kit::TextRange{3, 25}));
    EXPECT_EQ(matches[0].text(1), "FF4455");
    EXPECT_EQ(matches[0].text(2), "new");
    EXPECT_FALSE(matches[0].took(3));
    EXPECT_TRUE(matches[1].took(4));
    EXPECT_EQ(matches[1].text(4), "mo\nre");

    auto word = kit::Regex::compile("(sh)oe", kit::Regex::caseInsensitive);
    ASSERT_TRUE(word);
    EXPECT_EQ(word->replaceAll("SHOE shoe", "[$1]"), "[SH] [sh]");
    EXPECT_FALSE(kit::Regex::compile("(unclosed"));
    EXPECT_TRUE(kit::Regex::compile("a*")->allMatches("bbb").size() > 0); // empty matches end
}

TEST(Text, RegexSearchesStopAtTheirStepLimit)
{
    // A pattern that backtracks exponentially on a text that almost matches.
    auto nested = kit::Regex::compile("(a+)+$");
    ASSERT_TRUE(nested);
    // Forty letters can be divided among the nested repeats in 2^39 ways, and the final "!" makes
    // each of them fail. Only the WithinLimit form reports the stop; the others treat it as no
    // match.
    const std::string almost = std::string(40, 'a') + "!";
    EXPECT_FALSE(nested->allMatchesWithinLimit(almost).has_value());
    EXPECT_TRUE(nested->allMatches(almost).empty());
    EXPECT_FALSE(nested->search(almost));
    EXPECT_FALSE(nested->fullMatch(almost));
    EXPECT_EQ(nested->replaceAll(almost, "x"), almost) << "a stopped replacement leaves the text";
    // Without the "!" the first greedy attempt succeeds, so the same pattern stays far below the
    // limit.
    EXPECT_TRUE(nested->fullMatch(std::string(40, 'a')));

    // The limit is per search: a long text with many cheap matches is read whole.
    auto word = kit::Regex::compile("<a>(\\d+)</a>");
    ASSERT_TRUE(word);
    std::string many;
    for (int i = 0; i < 100000; ++i)
        many += "<a>" + std::to_string(i) + "</a> ";
    auto all = word->allMatchesWithinLimit(many);
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->size(), 100000u);
    EXPECT_EQ(all->back().text(1), "99999");
    // Each replacement removes the three characters of the opening tag and the four of the closing
    // one.
    EXPECT_EQ(word->replaceAll(many, "$1").size(), many.size() - 100000u * 7);
}

TEST(Text, HanToLatinStripsTones)
{
    EXPECT_EQ(kit::uppercased(kit::hanToLatin("张三")), "ZHANG SAN");
    // Accents on Latin letters are removed as well, not just the tones of converted Han
    // characters.
    EXPECT_EQ(kit::hanToLatin("Émile"), "Emile");
    EXPECT_EQ(kit::hanToLatin("abc"), "abc");
}

TEST(Text, UuidsAreRandomVersionFourInUpperCase)
{
    std::set<std::string> seen;
    // The third group begins with the version, 4, and the fourth with 8, 9, A or B, which are the
    // digits whose top two bits are 10.
    auto shape = kit::Regex::compile("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    for (int i = 0; i < 50; ++i) {
        std::string id = kit::uuidString();
        EXPECT_TRUE(shape->fullMatch(id)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50u);
}

} // namespace

// Type names as the source writes them, each its own however often and in whatever order asked
// (they are kept once demangled).
TEST(Text, TypeNamesAreTheSourcesAndEachTypesOwn)
{
    // The last name is libstdc++'s own spelling of std::string, so this table is tied to that
    // library.
    const std::pair<const std::type_info*, std::string> cases[] = {
        {&typeid(int), "int"},
        {&typeid(names::Shoe), "(anonymous namespace)::names::Shoe"},
        {&typeid(names::Box<names::Shoe>), "(anonymous namespace)::names::Box<(anonymous namespace)::names::Shoe>"},
        {&typeid(std::string), "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >"},
    };
    // The second round asks again for names already kept, so an entry stored under the wrong type
    // would show up here.
    for (int round = 0; round < 2; ++round)
        for (const auto& [type, name] : cases)
            EXPECT_EQ(kit::typeName(*type), name);
}
