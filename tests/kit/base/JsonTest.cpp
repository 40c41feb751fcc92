/*
 * Checks kit's JSON code in four areas: the compact writer, the parser, the lenient readers that
 * take a value by key, and the value class itself. The parser is held to the library parser's
 * results over one list of texts, read once from a copy and once in place from a padded body that
 * paddedAnswer prepares. Further tests watch the buffers that each thread's parser keeps between
 * reads, through counters and capacities that belong to the thread. The last test covers the
 * conversion of doubles to integers of limited range.
 */
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kit/base/Json.h"
#include "kit/base/JsonFastReader.h"
#include "kit/base/Numbers.h"

namespace {

using kit::Json;

// One value and the exact text the writer must give for it; `name` is printed when they differ.
struct CompactCase {
    const char* name;
    Json value;
    const char* expected;
};

TEST(Json, CompactWriterMatchesThePlatformWriter)
{
    // The writer escapes the solidus and control characters, but leaves DEL and text outside ASCII
    // as raw bytes. The control character case passes its length because it holds a zero byte. A
    // broken byte becomes U+FFFD, so the output stays valid UTF-8. Doubles get the few digits that
    // read back to the same value, 0.1 and not 0.10000000000000001, and 5.0 loses its fraction and
    // is written "5". JSON has no form for NaN, which becomes null.
    const CompactCase cases[] = {
        {"solidus", "http://a.b/c", R"("http:\/\/a.b\/c")"},
        {"quotes and backslash", "say \"hi\" \\ ok", R"("say \"hi\" \\ ok")"},
        {"named control characters", "a\nb\rc\td\be\ff", R"("a\nb\rc\td\be\ff")"},
        {"other control characters", std::string("\x01\x1f\x00", 3), R"("\u0001\u001f\u0000")"},
        {"delete is raw", "\x7f", "\"\x7f\""},
        {"CJK as UTF-8", "球鞋", "\"球鞋\""},
        {"emoji as UTF-8", "👟😀", "\"👟😀\""},
        {"invalid UTF-8 replaced", "a\xff", "\"a\xEF\xBF\xBD\""},
        {"integer", 42, "42"},
        {"negative integer", -7, "-7"},
        {"large unsigned", 18446744073709551615ull, "18446744073709551615"},
        {"smallest integer", INT64_MIN, "-9223372036854775808"},
        {"double", 0.1, "0.1"},
        {"double with fraction", 1.5, "1.5"},
        {"negative double", -2.25, "-2.25"},
        {"integral double", 5.0, "5"},
        {"large double", 1e20, "1e+20"},
        {"small double", 1e-5, "1e-05"},
        {"small fixed double", 0.0001, "0.0001"},
        {"long double digits", 3.141592653589793, "3.141592653589793"},
        {"not a number", std::nan(""), "null"},
        {"true", true, "true"},
        {"false", false, "false"},
        {"null", nullptr, "null"},
        {"empty list", Json::array(), "[]"},
        {"empty object", Json::object(), "{}"},
        {"nested", Json::parse(R"({"b":[1,"x/y",{"c":null}],"a":{"d":[]}})"),
         R"({"b":[1,"x\/y",{"c":null}],"a":{"d":[]}})"},
        {"key escaped too", Json{{"a/b", 1}}, R"({"a\/b":1})"},
        {"list of text", Json::array({"abc"}), R"(["abc"])"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::json::compact(c.value), c.expected) << c.name;
}

TEST(Json, CompactWriterKeepsInsertionOrder)
{
    // The keys are added out of alphabetical order, since a sorting container would give a, m, z
    // and fail here.
    Json object;
    object["z"] = 1;
    object["a"] = 2;
    object["m"] = 3;
    EXPECT_EQ(kit::json::compact(object), R"({"z":1,"a":2,"m":3})");
}

TEST(Json, ParseAcceptsBareValuesAndRejectsGarbage)
{
    EXPECT_EQ(kit::json::parse("5"), Json(5));
    EXPECT_EQ(kit::json::parse("\"a\""), Json("a"));
    EXPECT_EQ(kit::json::parse("null"), Json(nullptr));
    EXPECT_EQ(kit::json::parse(" [1, 2] "), Json::parse("[1,2]"));
    // A UTF-8 byte order mark before the value is skipped.
    EXPECT_EQ(kit::json::parse("\xEF\xBB\xBF{\"a\":1}"), Json::parse(R"({"a":1})"));
    // Refused in turn: no value, an unclosed object, a trailing comma, a bare word, text after the
    // value, a byte that is not UTF-8, and a leading zero.
    for (const char* bad : {"", "{", "[1,]", "abc", "{\"a\":1} x", "\"\xff\"", "01"})
        EXPECT_FALSE(kit::json::parse(bad).has_value()) << bad;
    // Up to 512 levels of lists and objects read, one more does not, whatever the innermost holds
    // (the fast reader refuses some texts of exactly 512 levels itself and hands them on).
    struct JsonNesting {
        int wrappers; // lists, or objects holding "a", around `inner`
        bool objects;
        // Put inside the innermost wrapper as it stands; it adds a level of its own when it is a
        // list or an object.
        const char* inner;
        bool reads;
    };
    // The limit counts levels, not wrappers: 511 lists around "[]" make 512 levels and read, while
    // 512 around "[]" make 513 and do not. A number adds no level, so 512 around "1" still read.
    const JsonNesting nestings[] = {
        {500, false, "", true},    {511, false, "1", true},  {512, false, "1", true},   {512, false, "", true},
        {511, false, "[]", true},  {511, true, "{}", true},  {512, true, "1", true},    {511, true, "[1]", true},
        {513, false, "", false},   {513, false, "1", false}, {512, false, "[]", false}, {512, true, "{}", false},
        {512, true, "[1]", false},
    };
    // Two object wrappers around 1, for example, give {"a":{"a":1}}.
    for (const JsonNesting& n : nestings) {
        std::string text;
        for (int i = 0; i < n.wrappers; ++i)
            text += n.objects ? "{\"a\":" : "[";
        text += n.inner;
        for (int i = 0; i < n.wrappers; ++i)
            text += n.objects ? "}" : "]";
        EXPECT_EQ(kit::json::parse(text).has_value(), n.reads)
            << n.wrappers << (n.objects ? " objects around " : " lists around ") << n.inner;
    }
    // Nesting this deep must end in a refusal and not in an exhausted stack. The same brackets
    // inside a string are plain text and do not count as levels.
    EXPECT_FALSE(kit::json::parse(std::string(100000, '[') + std::string(100000, ']')));
    EXPECT_TRUE(kit::json::parse("\"" + std::string(100000, '[') + "\""));
}

// The same value, type by type: a number that is unsigned in one and signed in the other differs.
bool sameValue(const Json& a, const Json& b)
{
    // Comes first because == compares numbers by value across types, so that 1 and 1.0 would pass
    // as equal.
    if (a.type() != b.type())
        return false;
    if (a.is_array()) {
        // Equal sizes are what keeps the index below within both lists.
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i]))
                return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        // Both objects are walked side by side, so the order of the keys must agree too. The equal
        // sizes checked above let one end test serve both iterators.
        auto left = a.items().begin();
        auto right = b.items().begin();
        for (; left != a.items().end(); ++left, ++right)
            if (left.key() != right.key() || !sameValue(left.value(), right.value()))
                return false;
        return true;
    }
    // -0.0 == 0.0 is true, so the sign is compared on its own.
    if (a.is_number_float())
        return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}

// `text` as the session holds an answer body (kit::json::appendPadded), the bytes after it within
// the padding filled with text that would change the value if the reader took it for part of it.
std::string paddedAnswer(std::string_view text)
{
    std::string body;
    kit::json::appendPadded(body, text);
    const std::size_t size = body.size();
    // Filling stops at the capacity, so the string is not reallocated and the padding stays where
    // it is. The filler depends on the position: after a text of 30 digits it starts with '9' (30
    // % 6 = 0), which would lengthen the number if the reader went on past the end.
    while (body.size() < body.capacity())
        body.push_back("9]\",}e"[body.size() % 6]);
    // Shrinking sets the size back but keeps the capacity, so the filler now lies behind the end
    // of the text.
    body.resize(size);
    return body;
}

// kit::json::parse reads answers through a fast parser; what it builds, accepts and refuses must be
// what the library's own parser gives for the same text, read from a copy or where it lies.
TEST(Json, ParseGivesTheLibraryParsersValues)
{
    // The numbers sit at and just past the limits of signed and unsigned 64-bit integers, and
    // where a double overflows or vanishes. The strings cover escapes, surrogate pairs and lone
    // halves; the objects cover repeated keys. The rest are malformed or cut short. Texts with a
    // zero byte inside give their length, since they would otherwise end at that byte.
    const std::vector<std::string> texts = {
        "0",
        "-0",
        "-0.0",
        "0.0",
        "[-0,1]",
        "{\"a\":-0}",
        "[-0e1]",
        "\"-0\"",
        "[\"-0\",0]",
        "12",
        "-12",
        "9223372036854775807",
        "9223372036854775808",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "123456789012345678901234567890",
        "1e2",
        "1E-2",
        "2.5",
        "-2.5e+3",
        "1e400",
        "-1e400",
        "1e-400",
        "0.1",
        "3.141592653589793238462643383279",
        "true",
        "false",
        "null",
        "\"\"",
        R"("a\/b\"c\\d\n\t\u0041\u00e9\u4e2d")",
        "\"\\ud83d\\ude00\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\u0041\"",
        "\"鞋\"",
        "\"\xed\xa0\x80\"",
        "\"\xc0\xaf\"",
        "[]",
        "{}",
        "[1,2.5,\"x\",null,true,{\"a\":[{}]}]",
        R"({"b":1,"a":2})",
        R"({"a":1,"b":2,"a":3})",
        R"({"a":{"x":1},"a":[2]})",
        " \t\r\n[ 1 , 2 ]\n",
        "\"a\x01\"",
        "[1,]",
        "{\"a\":}",
        "01",
        "1.",
        ".5",
        "+1",
        "-",
        "NaN",
        "Infinity",
        "[1 2]",
        "{\"a\" 1}",
        "\"\\x\"",
        "\"\\u12\"",
        "tru",
        "nul",
        "[",
        "]",
        std::string("[1,\0]", 5),
        std::string("\"a\0b\"", 5),
        "\"\xff\"",
        "1 2",
    };
    for (const auto& text : texts) {
        // With exceptions off, the library marks a refused text by a discarded value, which the
        // next check turns into the expected refusal.
        const Json expected = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        const auto parsed = kit::json::parse(text);
        if (expected.is_discarded()) {
            EXPECT_FALSE(parsed.has_value()) << text;
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_TRUE(sameValue(*parsed, expected)) << text << " read as " << kit::json::compact(*parsed);
        // The written form is compared as well, so a value must also look the same when it is sent
        // on.
        EXPECT_EQ(kit::json::compact(*parsed), kit::json::compact(expected)) << text;
    }
    // The same texts again, now as padded bodies read where they lie.
    for (const auto& text : texts) {
        const std::string body = paddedAnswer(text);
        // parseInPlace is meant for a body with this padding, so the test makes sure of it before
        // reading.
        ASSERT_TRUE(kit::json::hasReadPadding(body));
        const Json expected = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        const auto parsed = kit::json::parseInPlace(body);
        if (expected.is_discarded()) {
            EXPECT_FALSE(parsed.has_value()) << text;
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_TRUE(sameValue(*parsed, expected)) << text << " read in place as " << kit::json::compact(*parsed);
    }
}

// An answer body with the padding is read where it lies; other text is copied into the parser. The
// thread's parser keeps its buffers for answers up to kKeptParserBytes and lets them go after a
// larger one.
TEST(Json, AnswerBodiesAreReadWithoutACopyAndHugeOnesLeaveNoBuffers)
{
    using kit::json_detail::kKeptParserBytes;
    using kit::json_detail::threadParserCapacity;
    using kit::json_detail::threadReads;
    const std::string item = R"({"id":"1234567890","n":12,"x":2.5},)";
    // Adds whole items while the text stays below `bytes`, then closes with "0]", as each item
    // ends in a comma. For 200 bytes that gives "[", five items of 35 bytes and "0]", 178 bytes in
    // all.
    auto listOfSize = [&item](std::size_t bytes) {
        std::string text = "[";
        while (text.size() + item.size() < bytes)
            text += item;
        text += "0]";
        return text;
    };
    struct Case {
        const char* name;
        std::size_t bytes;
        bool padded;
        // Whether the thread's parser should still hold its buffers after this read.
        bool keepsBuffers;
    };
    // The text misses the size asked for by less than one item, so 4096 bytes of distance put it
    // clearly on its side of the bound.
    const Case cases[] = {
        {"a small answer", 200, true, true},
        {"a small text", 200, false, true},
        {"an answer just within the bound", kKeptParserBytes - 4096, true, true},
        {"a text just within the bound", kKeptParserBytes - 4096, false, true},
        {"an answer past the bound", kKeptParserBytes + 4096, true, false},
        {"a text past the bound", kKeptParserBytes + 4096, false, false},
        {"an answer of a megabyte", std::size_t(1) << 20, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = listOfSize(c.bytes);
        const std::string body = c.padded ? paddedAnswer(text) : text;
        // The counters run on through all reads of this thread, so the test looks at the
        // difference made by a single read.
        const auto before = threadReads();
        const auto parsed = c.padded ? kit::json::parseInPlace(body) : kit::json::parse(text);
        ASSERT_TRUE(parsed && parsed->is_array());
        // Takes off the 3 bytes of "[" and "0]", divides by the item length and adds 1 for the
        // final 0: (178 - 3) / 35 + 1 = 6.
        EXPECT_EQ(parsed->size(), (text.size() - 3) / item.size() + 1);
        EXPECT_EQ(parsed->back(), Json(0));
        const auto after = threadReads();
        EXPECT_EQ(after.inPlace - before.inPlace, c.padded ? 1u : 0u);
        EXPECT_EQ(after.copied - before.copied, c.padded ? 0u : 1u);
        // A kept buffer has at least the size of the text just read. After a larger text, what
        // remains may not exceed the bound.
        if (c.keepsBuffers)
            EXPECT_GE(threadParserCapacity(), text.size());
        else
            EXPECT_LE(threadParserCapacity(), kKeptParserBytes);
    }
}

// Releasing the reader's buffers (a memory warning) reaches the calling thread's parser and that of
// a thread that read an answer and waits for its next task; both read the same values afterwards,
// and a thread that ended is no longer reached.
TEST(Json, ReleasingTheReaderBuffersReachesEveryThread)
{
    using kit::json_detail::parserCapacityEveryThread;
    using kit::json_detail::threadParserCapacity;
    using kit::json_detail::kKeptParserBytes;
    // An answer whose buffers the reader keeps after its use (up to kKeptParserBytes).
    std::string text = "[";
    // Half the bound leaves room for the parser to allocate more than the text needs and still
    // keep its buffers.
    while (text.size() < kKeptParserBytes / 2)
        text += R"({"id":"1234567890","n":12},)";
    text += "0]";
    const auto expected = kit::json::parse(text);
    ASSERT_TRUE(expected);
    ASSERT_GE(threadParserCapacity(), text.size());
    ASSERT_LE(threadParserCapacity(), kKeptParserBytes) << "kept after its use";

    // A worker that reads an answer for each task it is given, until it is told to end.
    struct Worker {
        // Guards the other fields; both threads read and change them with this lock held.
        std::mutex mutex;
        // Signals both directions, a new task or the end to the worker and a finished task to the
        // test.
        std::condition_variable changed;
        // Tasks given and tasks finished, both counted up; the worker has work while `tasks` is
        // ahead.
        int tasks = 0, done = 0;
        bool ending = false;
        std::optional<Json> last;
    } worker;
    std::thread thread([&] {
        std::unique_lock lock(worker.mutex);
        for (;;) {
            // The condition is checked before sleeping and after each wake-up, so a task given
            // before the thread got here is not missed.
            worker.changed.wait(lock, [&] { return worker.ending || worker.tasks > worker.done; });
            if (worker.ending)
                return;
            // The lock is released during the read, which touches nothing in `worker`.
            lock.unlock();
            // The temporary body lives until the end of this statement, so it is still there while
            // the parser reads it in place.
            auto read = kit::json::parseInPlace(paddedAnswer(text));
            lock.lock();
            worker.last = std::move(read);
            ++worker.done;
            worker.changed.notify_all();
        }
    });
    // Hands over one task and blocks until it is done. By then the worker has stored its result
    // and goes back to waiting with its parser still alive, which is the state that a release has
    // to reach. The result is copied while the lock is held.
    auto readOnWorker = [&] {
        std::unique_lock lock(worker.mutex);
        ++worker.tasks;
        worker.changed.notify_all();
        worker.changed.wait(lock, [&] { return worker.done == worker.tasks; });
        return worker.last;
    };

    kit::json::releaseReaderBuffers(); // what earlier tests left on their threads
    // The second round shows that a released parser still reads correctly and builds its buffers
    // up again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first reads" : "reads after a release");
        EXPECT_EQ(kit::json::parse(text), expected);
        EXPECT_EQ(readOnWorker(), expected);
        EXPECT_GE(threadParserCapacity(), text.size());
        // Each of the two threads holds at least one text's worth, so the sum is at least twice
        // that.
        EXPECT_GE(parserCapacityEveryThread(), 2 * text.size()) << "both threads keep their buffers";
        kit::json::releaseReaderBuffers();
        EXPECT_LT(threadParserCapacity(), text.size());
        // The sum is now below one text's worth, so neither thread can have kept its buffers.
        EXPECT_LT(parserCapacityEveryThread(), text.size()) << "the waiting worker's buffers went too";
    }

    // Fills the worker's buffers once more after the last release; without them, the check after
    // the join would pass whether or not the thread's parser went away.
    readOnWorker();
    {
        // The lock is given up at the end of this block, before the join. The worker needs it to
        // wake and see `ending`, so joining with it held would block both threads.
        std::lock_guard lock(worker.mutex);
        worker.ending = true;
        worker.changed.notify_all();
    }
    thread.join();
    // Holds only after the join, when the thread has ended and its own parser with it.
    EXPECT_LT(parserCapacityEveryThread(), text.size()) << "the ended thread's parser went with it";
    kit::json::releaseReaderBuffers();
}

TEST(Json, RoundTripKeepsValues)
{
    // Already in the compact writer's form, with the solidus escaped and no spaces, so the output
    // can be compared with it directly.
    const char* text = R"({"id":12,"name":"鞋\/\"x\"","ratio":0.25,"ok":true,"tags":["a",{"b":-1}],"none":null})";
    auto value = kit::json::parse(text);
    ASSERT_TRUE(value);
    EXPECT_EQ(kit::json::compact(*value), text);
    // The indented form must read back to the same value, though its text differs.
    EXPECT_EQ(kit::json::parse(kit::json::pretty(*value)), value);
}

TEST(Json, LenientReadsByKey)
{
    // One object with a value of each kind, so that each reader below also meets kinds it was not
    // made for.
    Json o = Json::parse(R"({"n":12,"f":2.5,"t":"42abc","x":"x","b":true,"z":null,"l":[1],"d":{"k":1},"big":1e30})");
    using namespace kit::json;
    // Numbers and booleans turn into text, true as "1". A list, a missing key and a value that is
    // no object give empty text, and null gives the fallback passed in.
    EXPECT_EQ(text(o, "n"), "12");
    EXPECT_EQ(text(o, "f"), "2.5");
    EXPECT_EQ(text(o, "b"), "1");
    EXPECT_EQ(text(o, "l"), "");
    EXPECT_EQ(text(o, "z", "-"), "-");
    EXPECT_EQ(text(o, "missing"), "");
    EXPECT_EQ(text(Json::array({1}), "n"), "");

    // Text gives its leading digits, 42 for "42abc", and 0 when it has none. A fraction is cut off
    // and 1e30 stops at the largest integer. The fallback is used for null and for a list, which
    // have no number to offer.
    EXPECT_EQ(integer(o, "t"), 42);
    EXPECT_EQ(integer(o, "x"), 0);
    EXPECT_EQ(integer(o, "f"), 2);
    EXPECT_EQ(integer(o, "big"), INT64_MAX);
    EXPECT_EQ(integer(o, "z", 7), 7);
    EXPECT_EQ(integer(o, "l", 7), 7);

    EXPECT_DOUBLE_EQ(number(o, "f"), 2.5);
    EXPECT_DOUBLE_EQ(number(o, "t"), 42);
    // A boolean follows the number a value reads as: 12 and "42abc" are true, while "x" and a
    // missing key are false.
    EXPECT_TRUE(boolean(o, "b"));
    EXPECT_TRUE(boolean(o, "n"));
    EXPECT_TRUE(boolean(o, "t"));
    EXPECT_FALSE(boolean(o, "x"));
    EXPECT_FALSE(boolean(o, "missing"));

    // A value of the wrong kind gives an empty list or object, so the caller can loop over the
    // result without checking its kind.
    EXPECT_EQ(list(o, "l"), Json::array({1}));
    EXPECT_EQ(list(o, "d"), Json::array());
    EXPECT_EQ(dictionary(o, "d"), Json::parse(R"({"k":1})"));
    EXPECT_EQ(dictionary(o, "l"), Json::object());
    // A null is reported like a missing key, which is why the readers above treat both alike.
    EXPECT_EQ(find(o, "z"), nullptr);
    ASSERT_NE(find(o, "n"), nullptr);
}

// The value class keeps the JSON library's rules for building, changing and reading values.
TEST(Json, ValuesFollowTheLibraryRules)
{
    struct Case {
        const char* name;
        Json value;
        const char* expected;
    };
    // Braces become an object only if each element is a pair that starts with text. One other
    // element, like the 2 in the third case, turns the whole into a list, and array() asks for a
    // list whatever the elements look like. With a repeated key the first value stays. A std::map
    // arrives sorted because it hands over its entries in its own order.
    const Case cases[] = {
        {"pairs make an object", Json{{"a", 1}, {"b", "x"}}, R"({"a":1,"b":"x"})"},
        {"first of a repeated key stays", Json{{"k", 1}, {"k", 2}}, R"({"k":1})"},
        {"a non-pair makes a list", Json{{"a", 1}, 2}, R"([["a",1],2])"},
        {"array() never deduces an object", Json::array({{"a", 1}}), R"([["a",1]])"},
        {"empty braces are null", Json{}, "null"},
        {"a vector is a list", Json(std::vector<std::string>{"a", "b"}), R"(["a","b"])"},
        {"a map is an object in key order", Json(std::map<std::string, int>{{"z", 1}, {"a", 2}}), R"({"a":2,"z":1})"},
        {"unsigned stays unsigned", Json(18446744073709551615ull), "18446744073709551615"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.dump(), c.expected);
    }

    Json object = Json::object();
    object["b"] = 1;
    object["a"]["nested"] = true; // null becomes an object
    object.push_back({"b", 2});   // an existing key stays
    object.push_back({"c", 3});
    EXPECT_EQ(object.dump(), R"({"b":1,"a":{"nested":true},"c":3})");
    std::string keys;
    for (const auto& [key, value] : object.items())
        keys += key + "=" + value.dump() + ";";
    EXPECT_EQ(keys, R"(b=1;a={"nested":true};c=3;)");
    // Returns how many entries went, 0 for a missing key, which is not an error.
    EXPECT_EQ(object.erase("a"), 1u);
    EXPECT_EQ(object.erase("missing"), 0u);

    Json list = Json::array();
    list.push_back(1);
    list.emplace_back("two");
    // The braces form one element, the list [3,4], and do not append two numbers.
    list.push_back({3, 4});
    list[5] = nullptr; // grows to the index
    // Index 5 lies past the three elements present, so 3 and 4 are filled with null before it.
    EXPECT_EQ(list.dump(), R"([1,"two",[3,4],null,null,null])");
    // On a list, items() gives the index as the key, in text form.
    std::string indexes;
    for (const auto& [key, value] : list.items())
        indexes += key;
    EXPECT_EQ(indexes, "012345");

    // Conversion to an integer cuts off the fraction.
    EXPECT_EQ(Json(2.5).get<int>(), 2);
    EXPECT_EQ(Json({1, 2}).get<std::vector<int>>(), (std::vector<int>{1, 2}));
    // The fallback also sets the type of the result: 0 asks for an int, the literal for text.
    EXPECT_EQ(object.value("b", 0), 1);
    EXPECT_EQ(object.value("missing", "fallback"), "fallback");
    // Numbers of different types compare by value; sameValue checks the type first for this
    // reason.
    EXPECT_TRUE(Json(1) == Json(1.0));
    EXPECT_EQ(Json("a"), "a");
    auto found = object.find("c");
    // Ends the test when the key is missing, since the end iterator must not be read.
    ASSERT_NE(found, object.end());
    EXPECT_EQ(found.key(), "c");
    EXPECT_EQ(*found, 3);
    Json moved = std::move(object);
    EXPECT_TRUE(object.is_null()); // NOLINT: a moved-from value is null
    // Two entries remain, "b" and "c", because "a" was erased above.
    EXPECT_EQ(moved.size(), 2u);
}

TEST(Json, WrongUseThrowsTheLibraryErrors)
{
    // Just the common base class is expected, so the checks hold whichever error type is thrown.
    // The cast to void drops the unused result.
    EXPECT_THROW((void)Json("text").get<int>(), std::exception);
    EXPECT_THROW((void)Json(1).get<std::vector<int>>(), std::exception);
    EXPECT_THROW((void)Json(5).value("a", 1), std::exception);
    EXPECT_THROW((void)Json::object({1, 2}), std::exception);
    EXPECT_THROW((void)Json::parse("{"), std::exception);
    // at() refuses a missing index or key, where [] on a changeable value would add it.
    EXPECT_THROW((void)Json::array().at(0), std::exception);
    EXPECT_THROW((void)Json::object().at("missing"), std::exception);
    // With exceptions off, the same broken text gives a discarded value instead of a throw.
    EXPECT_TRUE(Json::parse("{", nullptr, false).is_discarded());
}

TEST(Json, OutsideNumbersConvertToIntegersWithinTheirRange)
{
    const double nan = std::nan("");
    struct Case {
        // The input, followed by the result expected for each of the three integer types.
        double value;
        int32_t asInt32;
        int64_t asInt64;
        uint8_t asUint8;
    };
    // The fraction is cut toward zero and the result then held to the type's range: -2.9 gives -2,
    // but 0 as uint8_t, and 256 gives 255. 9223372036854775807.0 rounds up to 2^63 as a double,
    // one past INT64_MAX, where a plain cast would be undefined. Infinities go to the nearest
    // limit, and NaN, which has none, gives 0.
    const Case cases[] = {
        {0, 0, 0, 0},
        {-0.9, 0, 0, 0},
        {2.9, 2, 2, 2},
        {-2.9, -2, -2, 0},
        {255.5, 255, 255, 255},
        {256, 256, 256, 255},
        {2147483647.5, INT32_MAX, 2147483647, 255},
        {2e9, 2000000000, 2000000000, 255},
        {4e9, INT32_MAX, 4000000000, 255},
        {-4e9, INT32_MIN, -4000000000, 0},
        {1e300, INT32_MAX, INT64_MAX, 255},
        {-1e300, INT32_MIN, INT64_MIN, 0},
        {9223372036854775807.0, INT32_MAX, INT64_MAX, 255},
        {std::numeric_limits<double>::infinity(), INT32_MAX, INT64_MAX, 255},
        {-std::numeric_limits<double>::infinity(), INT32_MIN, INT64_MIN, 0},
        {nan, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(kit::clampedInteger<int32_t>(c.value), c.asInt32);
        EXPECT_EQ(kit::clampedInteger<int64_t>(c.value), c.asInt64);
        EXPECT_EQ(kit::clampedInteger<uint8_t>(c.value), c.asUint8);
        EXPECT_EQ(kit::json::asInteger(Json(c.value)), c.asInt64) << "the lenient reader holds at the limits too";
    }
    // The first value is 2^64, one past the largest uint64_t, and is held at the limit. 1.8e19 is
    // too large for int64_t but fits here, so it must come through unchanged.
    EXPECT_EQ(kit::clampedInteger<uint64_t>(1.8446744073709552e19), UINT64_MAX);
    EXPECT_EQ(kit::clampedInteger<uint64_t>(1.8e19), uint64_t(18000000000000000000ull));
}

} // namespace
