// The markup of coloured and linked words in member names, replies and answers. Any text reads in
// time linear in its length; on short texts the result is also checked against the pattern the
// markup is defined by (colour anchor first, shortest parts, matches left to right), run through the
// bounded regex engine.
#include <optional>
#include <string>
#include <vector>

#include "core/KQUtilLayout.h"
#include "core/KQUtilTextStyle.h"
#include "fuzz/FuzzSupport.h"
#include "kit/base/Text.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Color.h"

namespace {

constexpr std::string_view kDefiningPattern =
    R"re((?:<a.*?color="(.*?)".*?>(.*?)</a>)|(?:<a.*?href="(.*?)">(.*?)</a>))re";
constexpr size_t kReferenceLimit = 512; // bytes; the reference backtracks, so it gets short texts only

// The markup read by its defining pattern; nothing when the regex ran out of steps.
std::optional<kit::AttributedString> reference(std::string_view text, const kit::Color& stand,
                                               const kit::Color& highlight, bool useConfigColor)
{
    static const auto pattern = kit::Regex::compile(kDefiningPattern, kit::Regex::dotAll);
    auto matches = pattern->allMatchesWithinLimit(text);
    if (!matches)
        return std::nullopt;
    auto colored = [](const kit::Color& color) {
        kit::TextAttributes attributes;
        attributes.foregroundColor = color;
        return attributes;
    };
    kit::AttributedString result;
    size_t cursor = 0;
    for (const auto& match : *matches) {
        kit::TextRange whole = match.range();
        if (whole.location > cursor)
            result.append(kit::utf16Substring(text, cursor, whole.location - cursor), colored(stand));
        if (match.took(1) && match.took(2) && !match.text(2).empty())
            result.append(match.text(2), colored(useConfigColor ? KQUtil::colorWithHexString(match.text(1)) : stand));
        if (match.took(3) && match.took(4) && !match.text(4).empty())
            result.append(match.text(4), colored(highlight));
        cursor = whole.end();
    }
    size_t length = kit::utf16Length(text);
    if (cursor < length)
        result.append(kit::utf16Substring(text, cursor, length - cursor), colored(stand));
    return result;
}

bool sameRuns(const kit::AttributedString& a, const kit::AttributedString& b)
{
    if (a.string() != b.string() || a.runs().size() != b.runs().size())
        return false;
    for (size_t i = 0; i < a.runs().size(); ++i) {
        if (a.runs()[i].range != b.runs()[i].range)
            return false;
        if (a.runs()[i].attributes.foregroundColor != b.runs()[i].attributes.foregroundColor)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text = fuzz::textOf(data, size);
    const kit::Color stand = kit::Color::fromRGB255(1, 2, 3);
    const kit::Color highlight = kit::Color::fromRGB255(4, 5, 6);
    const bool useConfigColor = size % 2 == 0;
    auto parsed = KQUtil::parseAtString(text, stand, highlight, useConfigColor);
    fuzz::require(parsed.has_value() == !text.empty(), "every text but the empty one reads");
    (void)KQUtil::colorWithHexString(text);
    if (!parsed || size > kReferenceLimit)
        return 0;
    // The markup reads bytes that are not UTF-8 as U+FFFD throughout; the pattern is applied to the
    // same reading.
    auto expected = reference(kit::toUtf8(kit::toUtf16(text)), stand, highlight, useConfigColor);
    if (expected)
        fuzz::require(sameRuns(*parsed, *expected), "the markup reads as its defining pattern does");
    return 0;
}
