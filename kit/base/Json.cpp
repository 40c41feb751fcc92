/*
 * Reads JSON text into Json values, writes them back out as text, and gives forgiving typed access
 * to what they hold. Reading cuts the byte-order mark, tries the fast reader, and turns to the
 * library's parser when that reader hands the text back. The compact writer builds its output
 * recursively in one string, byte by byte, while the indented one is the library's dump. The reads
 * by key share one lookup that gives null for a missing key or a non-object, then leave the
 * conversion to the as... functions.
 */
#include "kit/base/Json.h"

#include <algorithm>
#include <cmath>

#include <unicode/utf8.h>

#include "kit/base/JsonFastReader.h"
#include "kit/base/Numbers.h"
#include "kit/base/Text.h"

namespace kit::json_detail {

// Walks the bytes once without building anything, keeping just the bracket depth and whether it is
// inside a string. It does not check that brackets match or that the text is JSON; that stays with
// the parser.
TextScan scanText(std::string_view text)
{
    TextScan scan;
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // The byte after a backslash is skipped, so the quote in \" does not end the string
            // and brackets inside texts do not count as nesting.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The depth is raised before the test, so exactly kMaxDepth open levels pass and the
            // next one ends the scan.
            if (++depth > kMaxDepth) {
                scan.withinLimit = false;
                return scan;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '0') {
            // At the end of the text '\0' stands in for the next byte, so a closing -0 still sets
            // the flag. -0 before a comma sets it too; -0.5 and -0e1 do not.
            const char next = i + 2 < text.size() ? text[i + 2] : '\0';
            if (next != '.' && next != 'e' && next != 'E')
                scan.negativeZeroInteger = true;
        }
    }
    return scan;
}

void cutByteOrderMark(std::string_view& text)
{
    // The platform reader skips a UTF-8 byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
}

} // namespace kit::json_detail

namespace kit::json {

namespace {

void writeString(std::string& out, std::string_view s)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const int32_t length = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < length;) {
        uint8_t c = bytes[i];
        if (c >= 0x80) {
            // Non-ASCII goes out as raw UTF-8; a byte sequence that is not UTF-8 becomes U+FFFD so
            // that the output is always valid JSON text.
            int32_t start = i;
            UChar32 cp = 0;
            // U8_NEXT moves i past the sequence and makes cp negative when it is malformed, so the
            // start is saved first to copy the original bytes.
            U8_NEXT(bytes, i, length, cp);
            if (cp < 0)
                out += "\xEF\xBF\xBD";
            else
                out.append(s.data() + start, static_cast<size_t>(i - start));
            continue;
        }
        ++i;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Appends to the caller's string and calls itself for nested values, one stack frame per level.
// Object entries go out in the order items() gives them; sorting them would change the bytes.
void writeCompact(std::string& out, const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first)
                out += ',';
            first = false;
            writeString(out, key);
            out += ':';
            writeCompact(out, item);
        }
        out += '}';
        return;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first)
                out += ',';
            first = false;
            writeCompact(out, item);
        }
        out += ']';
        return;
    }
    case Json::value_t::string: writeString(out, value.get_ref<const std::string&>()); return;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case Json::value_t::number_integer: out += integerText(value.get<int64_t>()); return;
    case Json::value_t::number_unsigned: out += unsignedText(value.get<uint64_t>()); return;
    case Json::value_t::number_float: {
        double d = value.get<double>();
        // JSON has no spelling for these; the platform refuses them, we write null.
        out += std::isfinite(d) ? doubleText(d) : "null";
        return;
    }
    case Json::value_t::binary: // never produced by our reader; no JSON spelling
    case Json::value_t::discarded:
    case Json::value_t::null: out += "null"; return;
    }
}

// The pointer refers to the value inside the object, so it must not be used after the object is
// destroyed or that entry removed. A key that holds null is still found here.
const Json* member(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    if (it == object.end())
        return nullptr;
    return &*it;
}

} // namespace

namespace {

// Padding is the count of spare bytes after the end of the text. Cutting the mark moves just the
// start of the view, so the count stays right.
std::optional<Json> parseWithPadding(std::string_view text, std::size_t padding)
{
    json_detail::cutByteOrderMark(text);
    Json fast;
    switch (json_detail::parseFast(text, padding, fast)) {
    case json_detail::FastRead::value: return fast;
    case json_detail::FastRead::notJson: return std::nullopt;
    case json_detail::FastRead::useTree: break;
    }
    // What the fast reader refused or could not match exactly, read by the library's parser,
    // which decides, after the check of the nesting the fast reader did not make.
    if (!json_detail::scanText(text).withinLimit)
        return std::nullopt;
    // With exceptions off, bad text comes back as a discarded value, which is turned into nullopt
    // below so that callers do not meet it.
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Json> parse(std::string_view text)
{
    // A view says nothing about the memory after it, so no padding is promised.
    return parseWithPadding(text, 0);
}

std::optional<Json> parseInPlace(const std::string& text)
{
    return parseWithPadding(text, text.capacity() - text.size());
}

void releaseReaderBuffers()
{
    json_detail::releaseEveryThreadParser();
}

void appendPadded(std::string& text, std::string_view bytes)
{
    // With size 100 and capacity 164, adding 50 bytes needs 214, so 328 is reserved. Doubling
    // keeps a run of small appends from copying the whole text each time. The bytes must not point
    // into the text itself, since reserve may move it.
    const std::size_t needed = text.size() + bytes.size() + kReadPadding;
    if (text.capacity() < needed)
        text.reserve(std::max(needed, text.capacity() * 2));
    text.append(bytes);
}

std::string compact(const Json& value)
{
    std::string out;
    out.reserve(128);
    writeCompact(out, value);
    return out;
}

std::string pretty(const Json& value)
{
    // The replace handler writes U+FFFD for bytes that are not UTF-8, where dump's default would
    // throw.
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string asText(const Json& value, std::string fallback)
{
    switch (value.type()) {
    case Json::value_t::string: return value.get<std::string>();
    case Json::value_t::boolean: return value.get<bool>() ? "1" : "0";
    case Json::value_t::number_integer: return integerText(value.get<int64_t>());
    case Json::value_t::number_unsigned: return unsignedText(value.get<uint64_t>());
    case Json::value_t::number_float: return doubleText(value.get<double>());
    default: return fallback;
    }
}

int64_t asInteger(const Json& value, int64_t fallback)
{
    switch (value.type()) {
    // The fallback is not used for texts: one without a number gives whatever longLongValue makes
    // of it.
    case Json::value_t::string: return kit::longLongValue(value.get_ref<const std::string&>());
    case Json::value_t::boolean: return value.get<bool>() ? 1 : 0;
    case Json::value_t::number_integer: return value.get<int64_t>();
    case Json::value_t::number_unsigned: {
        uint64_t u = value.get<uint64_t>();
        // Values above INT64_MAX are held at it; a bare cast would turn 18446744073709551615 into
        // -1.
        return u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
    }
    case Json::value_t::number_float: return clampedInteger<int64_t>(value.get<double>());
    default: return fallback;
    }
}

double asNumber(const Json& value, double fallback)
{
    switch (value.type()) {
    case Json::value_t::string: return kit::doubleValue(value.get_ref<const std::string&>());
    case Json::value_t::boolean: return value.get<bool>() ? 1 : 0;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    // Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
    case Json::value_t::number_float: return value.get<double>();
    default: return fallback;
    }
}

bool asBoolean(const Json& value, bool fallback)
{
    switch (value.type()) {
    case Json::value_t::string: return kit::boolValue(value.get_ref<const std::string&>());
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    // Nonzero counts as true, so 0.5 is true and -0.0 is false.
    case Json::value_t::number_float: return value.get<double>() != 0;
    default: return fallback;
    }
}

std::string text(const Json& object, std::string_view key, std::string fallback)
{
    const Json* v = member(object, key);
    // The fallback is moved just in the branch that found a value, so the other can still return
    // it. A key holding null also ends in the fallback, through asText.
    return v ? asText(*v, std::move(fallback)) : fallback;
}

int64_t integer(const Json& object, std::string_view key, int64_t fallback)
{
    const Json* v = member(object, key);
    return v ? asInteger(*v, fallback) : fallback;
}

double number(const Json& object, std::string_view key, double fallback)
{
    const Json* v = member(object, key);
    return v ? asNumber(*v, fallback) : fallback;
}

bool boolean(const Json& object, std::string_view key, bool fallback)
{
    const Json* v = member(object, key);
    return v ? asBoolean(*v, fallback) : fallback;
}

Json list(const Json& object, std::string_view key)
{
    const Json* v = member(object, key);
    // The result is a copy, so changing it leaves the object as it was; find gives access without
    // copying.
    return v && v->is_array() ? *v : Json::array();
}

Json dictionary(const Json& object, std::string_view key)
{
    const Json* v = member(object, key);
    return v && v->is_object() ? *v : Json::object();
}

// Differs from member in treating a null value as missing. The pointer has the same lifetime
// limits.
const Json* find(const Json& object, std::string_view key)
{
    const Json* v = member(object, key);
    return v && !v->is_null() ? v : nullptr;
}

} // namespace kit::json
