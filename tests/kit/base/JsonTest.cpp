#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/base/Json.h"
#include "kit/base/Numbers.h"

namespace {

using kit::Json;

struct CompactCase {
    const char* name;
    Json value;
    const char* expected;
};

TEST(Json, CompactWriterMatchesThePlatformWriter) {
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
        {"nested", Json::parse(R"({"b":[1,"x/y",{"c":null}],"a":{"d":[]}})"), R"({"b":[1,"x\/y",{"c":null}],"a":{"d":[]}})"},
        {"key escaped too", Json{{"a/b", 1}}, R"({"a\/b":1})"},
        {"list of text", Json::array({"abc"}), R"(["abc"])"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::json::compact(c.value), c.expected) << c.name;
}

TEST(Json, CompactWriterKeepsInsertionOrder) {
    Json object;
    object["z"] = 1;
    object["a"] = 2;
    object["m"] = 3;
    EXPECT_EQ(kit::json::compact(object), R"({"z":1,"a":2,"m":3})");
}

TEST(Json, ParseAcceptsBareValuesAndRejectsGarbage) {
    EXPECT_EQ(kit::json::parse("5"), Json(5));
    EXPECT_EQ(kit::json::parse("\"a\""), Json("a"));
    EXPECT_EQ(kit::json::parse("null"), Json(nullptr));
    EXPECT_EQ(kit::json::parse(" [1, 2] "), Json::parse("[1,2]"));
    EXPECT_EQ(kit::json::parse("\xEF\xBB\xBF{\"a\":1}"), Json::parse(R"({"a":1})"));
    for (const char* bad : {"", "{", "[1,]", "abc", "{\"a\":1} x", "\"\xff\"", "01"})
        EXPECT_FALSE(kit::json::parse(bad).has_value()) << bad;
    EXPECT_TRUE(kit::json::parse(std::string(500, '[') + std::string(500, ']')));
    EXPECT_FALSE(kit::json::parse(std::string(100000, '[') + std::string(100000, ']')));
    EXPECT_TRUE(kit::json::parse("\"" + std::string(100000, '[') + "\""));
}

TEST(Json, RoundTripKeepsValues) {
    const char* text = R"({"id":12,"name":"鞋\/\"x\"","ratio":0.25,"ok":true,"tags":["a",{"b":-1}],"none":null})";
    auto value = kit::json::parse(text);
    ASSERT_TRUE(value);
    EXPECT_EQ(kit::json::compact(*value), text);
    EXPECT_EQ(kit::json::parse(kit::json::pretty(*value)), value);
}

TEST(Json, LenientReadsByKey) {
    Json o = Json::parse(R"({"n":12,"f":2.5,"t":"42abc","x":"x","b":true,"z":null,"l":[1],"d":{"k":1},"big":1e30})");
    using namespace kit::json;
    EXPECT_EQ(text(o, "n"), "12");
    EXPECT_EQ(text(o, "f"), "2.5");
    EXPECT_EQ(text(o, "b"), "1");
    EXPECT_EQ(text(o, "l"), "");
    EXPECT_EQ(text(o, "z", "-"), "-");
    EXPECT_EQ(text(o, "missing"), "");
    EXPECT_EQ(text(Json::array({1}), "n"), "");

    EXPECT_EQ(integer(o, "t"), 42);
    EXPECT_EQ(integer(o, "x"), 0);
    EXPECT_EQ(integer(o, "f"), 2);
    EXPECT_EQ(integer(o, "big"), INT64_MAX);
    EXPECT_EQ(integer(o, "z", 7), 7);
    EXPECT_EQ(integer(o, "l", 7), 7);

    EXPECT_DOUBLE_EQ(number(o, "f"), 2.5);
    EXPECT_DOUBLE_EQ(number(o, "t"), 42);
    EXPECT_TRUE(boolean(o, "b"));
    EXPECT_TRUE(boolean(o, "n"));
    EXPECT_TRUE(boolean(o, "t"));
    EXPECT_FALSE(boolean(o, "x"));
    EXPECT_FALSE(boolean(o, "missing"));

    EXPECT_EQ(list(o, "l"), Json::array({1}));
    EXPECT_EQ(list(o, "d"), Json::array());
    EXPECT_EQ(dictionary(o, "d"), Json::parse(R"({"k":1})"));
    EXPECT_EQ(dictionary(o, "l"), Json::object());
    EXPECT_EQ(find(o, "z"), nullptr);
    ASSERT_NE(find(o, "n"), nullptr);
}

TEST(Json, OutsideNumbersConvertToIntegersWithinTheirRange) {
    const double nan = std::nan("");
    struct Case {
        double value;
        int32_t asInt32;
        int64_t asInt64;
        uint8_t asUint8;
    };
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
    EXPECT_EQ(kit::clampedInteger<uint64_t>(1.8446744073709552e19), UINT64_MAX);
    EXPECT_EQ(kit::clampedInteger<uint64_t>(1.8e19), uint64_t(18000000000000000000ull));
}

} // namespace
