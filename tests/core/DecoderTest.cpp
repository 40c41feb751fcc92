#include <gtest/gtest.h>

#include <map>

#include "core/DTJsonDecoder.h"
#include "kit/base/ClassRegistration.h"

namespace {

struct InnerModel {
    static constexpr const char* className = "TestInnerModel";
    int32_t count = 0;
    std::string name;
    template <class V> void fields(V& v)
    {
        v("count", count);
        v("name", name);
    }
};

struct KindsModel {
    static constexpr const char* className = "TestKindsModel";
    int32_t intid = 0;
    int32_t id = 0;
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    bool flag = false;
    float f = 0;
    double d = 0;
    std::string text;
    kit::Json raw;
    InnerModel inner;
    std::shared_ptr<InnerModel> held;
    std::vector<InnerModel> list;
    std::vector<std::string> texts;
    std::map<std::string, InnerModel> dict;
    std::optional<std::string> maybe;
    template <class V> void fields(V& v)
    {
        v("intid", intid);
        v("id", id);
        v("i8", i8);
        v("u8", u8);
        v("i16", i16);
        v("u16", u16);
        v("i32", i32);
        v("u32", u32);
        v("i64", i64);
        v("u64", u64);
        v("flag", flag);
        v("f", f);
        v("d", d);
        v("text", text);
        v("raw", raw);
        v("inner", inner);
        v("held", held);
        v("list", list);
        v("texts", texts);
        v("dict", dict);
        v("maybe", maybe);
    }
};

KindsModel decodeText(const char* json)
{
    return DTJsonDecoder::decoder().decode<KindsModel>(*kit::json::parse(json));
}

TEST(Decoder, IntegerFromEveryKindOfValue)
{
    struct Case {
        const char* value;
        int32_t expected;
    } cases[] = {
        {"7", 7},
        {"\"12abc\"", 12},
        {"\"abc\"", 0},
        {"3.9", 3},
        {"-3.9", -3},
        {"true", 1},
        {"false", 0},
        {"null", 0},
        {"[1]", 0},
        {"{}", 0},
        {"\" 42\"", 42},
        {"1e20", INT32_MAX},
        {"\"99999999999\"", INT32_MAX},
        {"-1e20", INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto m = decodeText((std::string(R"({"i32":)") + c.value + "}").c_str());
        EXPECT_EQ(m.i32, c.expected);
    }
    EXPECT_EQ(decodeText("{}").i32, 0);
}

TEST(Decoder, WidthsKeepTheirBits)
{
    auto m = decodeText(R"({"i8":"300","u8":257,"i16":"70000","u16":-1,"u32":"-1","i64":"9223372036854775807",
                           "u64":18446744073709551615})");
    EXPECT_EQ(m.i8, static_cast<int8_t>(300));
    EXPECT_EQ(m.u8, 1);
    EXPECT_EQ(m.i16, static_cast<int16_t>(70000));
    EXPECT_EQ(m.u16, 65535);
    EXPECT_EQ(m.u32, 4294967295u);
    EXPECT_EQ(m.i64, INT64_MAX);
    EXPECT_EQ(m.u64, UINT64_MAX);
}

TEST(Decoder, TextFromEveryKindOfValue)
{
    struct Case {
        const char* value;
        const char* expected;
    } cases[] = {
        {"\"a/b\"", "a/b"}, {"15", "15"}, {"1.5", "1.5"}, {"true", "1"},
        {"false", "0"},     {"null", ""}, {"-2", "-2"},   {"[1,\"x\"]", "[1,\"x\"]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto m = decodeText((std::string(R"({"text":)") + c.value + "}").c_str());
        EXPECT_EQ(m.text, c.expected);
    }
    EXPECT_EQ(decodeText("{}").text, "");
}

TEST(Decoder, IdReadsIntoIntidOnly)
{
    auto m = decodeText(R"({"id":7})");
    EXPECT_EQ(m.intid, 7);
    EXPECT_EQ(m.id, 0);
}

TEST(Decoder, FloatsAndBools)
{
    auto m = decodeText(R"({"f":"2.5x","d":"9.3.2","flag":2})");
    EXPECT_FLOAT_EQ(m.f, 2.5f);
    EXPECT_DOUBLE_EQ(m.d, 9.3);
    EXPECT_TRUE(m.flag);
    EXPECT_FALSE(decodeText(R"({"flag":"1"})").flag); // a text leaves a boolean unchanged
}

TEST(Decoder, ContainersAndNestedModels)
{
    for (const char* value : {"null", "\"x\"", "5", "{}"}) {
        SCOPED_TRACE(value);
        auto m = decodeText((std::string(R"({"list":)") + value + R"(,"dict":)" + value + "}").c_str());
        EXPECT_TRUE(m.list.empty());
        EXPECT_TRUE(m.dict.empty() || std::string(value) == "{}");
    }
    auto m = decodeText(R"({"list":[{"count":"2"},3,null],"texts":["a",1,null],"dict":{"k":{"name":5},"j":7}})");
    ASSERT_EQ(m.list.size(), 3u);
    EXPECT_EQ(m.list[0].count, 2);
    EXPECT_EQ(m.list[1].count, 0); // elements that are not objects become models of defaults
    EXPECT_EQ(m.texts, (std::vector<std::string>{"a", "", ""}));
    ASSERT_EQ(m.dict.size(), 2u);
    EXPECT_EQ(m.dict["k"].name, "5");
    // A missing nested model is a model of defaults, never none.
    EXPECT_EQ(m.inner.count, 0);
    ASSERT_NE(m.held, nullptr);
    EXPECT_EQ(m.held->name, "");
}

TEST(Decoder, OptionalAndRaw)
{
    auto m = decodeText(R"({"maybe":null,"raw":{"a":[1]}})");
    EXPECT_FALSE(m.maybe.has_value());
    EXPECT_EQ(m.raw, *kit::json::parse(R"({"a":[1]})"));
    EXPECT_EQ(decodeText(R"({"maybe":3})").maybe, "3");
}

TEST(Decoder, NonObjectGivesDefaults)
{
    for (const char* json : {"[1,2]", "\"x\"", "12", "null"}) {
        auto m = decodeText(json);
        EXPECT_EQ(m.i32, 0);
        EXPECT_EQ(m.text, "");
    }
}

TEST(Decoder, ByClassName)
{
    kit::registerClass<KindsModel>();
    auto decoder = DTJsonDecoder::decoder();
    EXPECT_TRUE(decoder.decodeWithClassName("NoSuchClassAnywhere", kit::Json::object()).isNil());
    EXPECT_TRUE(decoder.decodeWithClass(nullptr, kit::Json::object()).isNil());
    auto object = decoder.decodeWithClassName("@\"TestKindsModel\"", *kit::json::parse(R"({"id":3})"));
    ASSERT_TRUE(object.as<KindsModel>());
    EXPECT_EQ(object.as<KindsModel>()->intid, 3);
    auto info = kit::ClassRegistry::shared().find("TestKindsModel");
    auto bad = decoder.decodeWithClassFromJSONString(info, "{oops");
    EXPECT_EQ(bad.error, "The specified string is not a valid JSON string");
    EXPECT_TRUE(decoder.decodeWithClassFromJSONString(info, "").object.isNil());
}

TEST(Archive, EveryKindRoundTrips)
{
    auto m = decodeText(R"({"id":1,"i8":-5,"u8":200,"i16":-300,"u16":60000,"i32":-7,"u32":4000000000,
        "i64":-9000000000,"u64":18000000000000000000,"flag":true,"f":0.25,"d":1e300,"text":"词/\"q\"",
        "raw":[1,{"a":null}],"inner":{"count":4},"held":{"name":"h"},"list":[{"count":1},{"name":"n"}],
        "texts":["x","y"],"dict":{"a":{"count":9}},"maybe":"m"})");
    auto back = kit::reflect::unarchive<KindsModel>(
        kit::json::parse(kit::json::compact(kit::reflect::archive(m))).value());
    EXPECT_TRUE(kit::reflect::equal(m, back));
    EXPECT_EQ(back.held->name, "h");
    KindsModel empty;
    empty.d = std::numeric_limits<double>::infinity();
    auto emptyBack = kit::reflect::unarchive<KindsModel>(kit::reflect::archive(empty));
    EXPECT_FALSE(emptyBack.maybe.has_value());
    EXPECT_EQ(emptyBack.held, nullptr);
    EXPECT_TRUE(std::isinf(emptyBack.d));
}

} // namespace
