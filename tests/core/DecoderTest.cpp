/*
 * Pins down how JSON becomes model objects, and how models become JSON again. A model lists its
 * members in a fields() template, and a visitor passed to it reads or writes each one by key. The
 * first tests parse a text to a kit::Json tree, decode it with DTJsonDecoder and check the
 * conversion rules one kind of value at a time. Two further tests run the same texts through
 * kit::reflect::decodeText, which takes the text itself, and require the result the tree gives.
 * The last test takes a model through archive and unarchive, where unset members must stay unset.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "core/DTJsonDecoder.h"
#include "kit/base/ClassRegistration.h"
#include "kit/base/ReflectionDocument.h"

namespace {

// The small model nested in the others; it appears as a plain member, behind a pointer, in lists,
// in dictionaries and in an optional.
struct InnerModel {
    static constexpr const char* className = "TestInnerModel";
    int32_t count = 0;
    std::string name;
    template <class V> void fields(V& v)
    {
        // The visitor gets the key and a reference to the member, so this one walk serves both
        // decoding and archiving. A member left out here would be neither read nor written.
        v("count", count);
        v("name", name);
    }
};

// One member for each kind of field the conversion rules tell apart. The members start at zero or
// empty, so a test sees at once whether a value arrived.
struct KindsModel {
    static constexpr const char* className = "TestKindsModel";
    // Takes the value of the JSON key "id", while the member id below stays at 0;
    // IdReadsIntoIntidOnly holds this.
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
    // Keeps the JSON value as it came, without conversion.
    kit::Json raw;
    InnerModel inner;
    // Null in a fresh model. Decoding makes an InnerModel here even when the key is missing, while
    // an archive round trip keeps the null.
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

// The parse result is dereferenced unchecked, so json must be valid JSON; it need not be an
// object. This helper goes through the tree, unlike kit::reflect::decodeText further down.
KindsModel decodeText(const char* json)
{
    return DTJsonDecoder::decoder().decode<KindsModel>(*kit::json::parse(json));
}

// An int32_t takes the leading number of a text, drops a fraction towards zero and stops at its
// limits: 1e20 gives INT32_MAX. Null, lists and objects give 0.
TEST(Decoder, IntegerFromEveryKindOfValue)
{
    // value is JSON source pasted into the document as it stands, so a text brings its own quotes:
    // 7 is a number, "\"12abc\"" a text.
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
    // A missing key gives the same 0 as null does.
    EXPECT_EQ(decodeText("{}").i32, 0);
}

// Narrow and unsigned fields keep the low bits of a number, where int32_t above stops at its
// limit. For int8_t, 300 - 256 leaves 44; for uint8_t, 257 leaves 1; for int16_t, 70000 - 65536
// leaves 4464.
TEST(Decoder, WidthsKeepTheirBits)
{
    auto m = decodeText(R"({"i8":"300","u8":257,"i16":"70000","u16":-1,"u32":"-1","i64":"9223372036854775807",
                           "u64":18446744073709551615})");
    EXPECT_EQ(m.i8, static_cast<int8_t>(300));
    EXPECT_EQ(m.u8, 1);
    EXPECT_EQ(m.i16, static_cast<int16_t>(70000));
    EXPECT_EQ(m.u16, 65535);
    // -1 has all bits set, so its low 32 bits read as 4294967295, from a text as well as from a
    // number.
    EXPECT_EQ(m.u32, 4294967295u);
    EXPECT_EQ(m.i64, INT64_MAX);
    // Both 64-bit limits must arrive exactly. A detour through double would lose them, since the
    // double nearest to 18446744073709551615 is one higher.
    EXPECT_EQ(m.u64, UINT64_MAX);
}

// A text field takes numbers as they print, booleans as "1" or "0", null as empty, and a list as
// its compact JSON.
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

// The key "id" is claimed by the member intid, though the model also lists a member under "id"
// itself.
TEST(Decoder, IdReadsIntoIntidOnly)
{
    auto m = decodeText(R"({"id":7})");
    EXPECT_EQ(m.intid, 7);
    EXPECT_EQ(m.id, 0);
}

// Numbers in texts are read up to the first character that no longer fits: "9.3.2" gives 9.3. Any
// decoder change that refuses such texts breaks this.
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
    // Each value stands for the list and the dictionary at once. None of them is a list, so list
    // ends up empty each time; "{}" is the one that is a proper dictionary.
    for (const char* value : {"null", "\"x\"", "5", "{}"}) {
        SCOPED_TRACE(value);
        auto m = decodeText((std::string(R"({"list":)") + value + R"(,"dict":)" + value + "}").c_str());
        EXPECT_TRUE(m.list.empty());
        EXPECT_TRUE(m.dict.empty() || std::string(value) == "{}");
    }
    // Mixes fitting and unfitting elements, to show that an unfitting one keeps its place rather
    // than being dropped.
    auto m = decodeText(R"({"list":[{"count":"2"},3,null],"texts":["a",1,null],"dict":{"k":{"name":5},"j":7}})");
    ASSERT_EQ(m.list.size(), 3u);
    EXPECT_EQ(m.list[0].count, 2);
    EXPECT_EQ(m.list[1].count, 0); // elements that are not objects become models of defaults
    // Elements of a text list are stricter than a text field: the number 1 becomes "" here, where
    // a field of its own would become "1".
    EXPECT_EQ(m.texts, (std::vector<std::string>{"a", "", ""}));
    // The key "j" stays although 7 is not an object. The size is checked first because operator[]
    // on a map adds a missing key.
    ASSERT_EQ(m.dict.size(), 2u);
    // Inside the nested model the ordinary field rules apply, so the number 5 becomes the text
    // "5".
    EXPECT_EQ(m.dict["k"].name, "5");
    // A missing nested model is a model of defaults, never none.
    EXPECT_EQ(m.inner.count, 0);
    // An assertion that ends the test, since the next check dereferences the pointer.
    ASSERT_NE(m.held, nullptr);
    EXPECT_EQ(m.held->name, "");
}

// Null leaves an optional empty; another value is converted by the rules of the type inside, so 3
// becomes "3" in an optional text.
TEST(Decoder, OptionalAndRaw)
{
    auto m = decodeText(R"({"maybe":null,"raw":{"a":[1]}})");
    EXPECT_FALSE(m.maybe.has_value());
    EXPECT_EQ(m.raw, *kit::json::parse(R"({"a":[1]})"));
    EXPECT_EQ(decodeText(R"({"maybe":3})").maybe, "3");
}

// A document that is valid JSON but no object still gives a model, with its members at their
// defaults, rather than an error.
TEST(Decoder, NonObjectGivesDefaults)
{
    for (const char* json : {"[1,2]", "\"x\"", "12", "null"}) {
        auto m = decodeText(json);
        EXPECT_EQ(m.i32, 0);
        EXPECT_EQ(m.text, "");
    }
}

// Decoding by a class found at run time: the result is a boxed object, nil when there is no class
// to make.
TEST(Decoder, ByClassName)
{
    // The registry is shared by the process, and the lookups by name below find the class only
    // after this call.
    kit::registerClass<KindsModel>();
    auto decoder = DTJsonDecoder::decoder();
    EXPECT_TRUE(decoder.decodeWithClassName("NoSuchClassAnywhere", kit::Json::object()).isNil());
    EXPECT_TRUE(decoder.decodeWithClass(nullptr, kit::Json::object()).isNil());
    // The name may also come wrapped as @"Name", the form Objective-C type encodings give an
    // object's class; the wrapping is stripped before the lookup.
    auto object = decoder.decodeWithClassName("@\"TestKindsModel\"", *kit::json::parse(R"({"id":3})"));
    ASSERT_TRUE(object.as<KindsModel>());
    EXPECT_EQ(object.as<KindsModel>()->intid, 3);
    auto info = kit::ClassRegistry::shared().find("TestKindsModel");
    // Malformed text is reported through the result's error message. The empty text below is
    // checked only for giving no object.
    auto bad = decoder.decodeWithClassFromJSONString(info, "{oops");
    EXPECT_EQ(bad.error, "The specified string is not a valid JSON string");
    EXPECT_TRUE(decoder.decodeWithClassFromJSONString(info, "").object.isNil());
}

// Every kind of field once more, in the containers the first model leaves out.
struct DecoderWideModel {
    static constexpr const char* className = "TestWideModel";
    // Puts every kind of KindsModel one level down, so the fields are also reached through a
    // nested model.
    KindsModel kinds;
    std::vector<int32_t> numbers;
    // Lists within lists need the element rules applied twice: [[1,2],[3]] is two rows, and a row
    // that is no list must not upset the others.
    std::vector<std::vector<int32_t>> nested;
    std::vector<KindsModel> rows;
    std::vector<kit::Json> raws;
    std::map<std::string, int64_t> counts;
    std::map<std::string, std::string> names;
    std::map<std::string, std::vector<int32_t>> listsByKey;
    std::optional<int32_t> maybeNumber;
    std::optional<InnerModel> maybeInner;
    template <class V> void fields(V& v)
    {
        v("kinds", kinds);
        v("numbers", numbers);
        v("nested", nested);
        v("rows", rows);
        v("raws", raws);
        v("counts", counts);
        v("names", names);
        v("listsByKey", listsByKey);
        v("maybeNumber", maybeNumber);
        v("maybeInner", maybeInner);
    }
};

// Wraps the number 1 in depth pairs of brackets: depth 2 gives [[1]]. The surrounding document
// adds its own levels, which count towards the reader's limit too.
std::string decoderNestedText(int depth)
{
    return std::string(static_cast<size_t>(depth), '[') + "1" + std::string(static_cast<size_t>(depth), ']');
}

// An object of 30 keys, ten of them repeated, and one repeated again as null.
std::string decoderManyKeysText(bool texts)
{
    std::string text = "{";
    // i % 30 makes k0 to k9 come round again with a later value: k0 is 0 first and 30 at the end.
    for (int i = 0; i < 40; ++i) {
        const std::string value = texts ? "\"s" + std::to_string(i) + "\"" : std::to_string(i);
        text += "\"k" + std::to_string(i % 30) + "\":" + value + ",";
    }
    // Each turn of the loop leaves a comma, so another pair has to follow it. It makes k3 appear
    // three times, as 3, 33 and finally null.
    text += "\"k3\":null}";
    return text;
}

// Decoding from the text's document gives the model decoding from the kit::Json tree gives.
TEST(Decoder, TextDecodingMatchesTheTree)
{
    const std::string kinds = R"({"id":1,"i8":-5,"u8":200,"i16":-300,"u16":60000,"i32":-7,"u32":4000000000,
        "i64":-9000000000,"u64":18000000000000000000,"flag":true,"f":0.25,"d":1e300,"text":"词/\"q\"",
        "raw":[1,{"a":null}],"inner":{"count":4},"held":{"name":"h"},"list":[{"count":1},{"name":"n"}],
        "texts":["x","y"],"dict":{"a":{"count":9}},"maybe":"m"})";
    const std::string texts[] = {
        // Shapes that are not a model's object.
        "",
        "   ",
        "null",
        "12",
        "\"x\"",
        "[1,2]",
        "{oops",
        R"({"kinds":1} trailing)",
        "\xEF\xBB\xBF{\"numbers\":[1]}",
        R"({"kinds":)" + kinds + "}",
        // Wrong types in every field.
        R"({"kinds":{"id":"7x","i8":"300","u8":-1,"i16":true,"u16":1.9e9,"i32":[1],"u32":{"a":1},"i64":"-12e3",
            "u64":-3,"flag":"1","f":"2.5x","d":"9.3.2","text":{"a":[1,"/"]},"raw":"r","inner":5,"held":[1],
            "list":{"count":1},"texts":[1,true,null,["a"],{"b":2}],"dict":[1],"maybe":false},
            "numbers":["3",true,null,4.7,-2.2,"x",[1],{"a":1}],"nested":[[1,2],[3]],"rows":[null,5,"s",{"i32":"9"}],
            "raws":[null,1,"a",[{}],{"x":-0.0}],"counts":{"a":"12","b":null,"c":[1],"d":2.9},
            "names":{"a":1,"b":null,"c":"n","d":-1.5,"e":{"x":1}},"listsByKey":{"a":[1]},
            "maybeNumber":"12","maybeInner":{"count":"3"}})",
        // Nulls everywhere.
        R"({"kinds":{"id":null,"i8":null,"u8":null,"i16":null,"u16":null,"i32":null,"u32":null,"i64":null,
            "u64":null,"flag":null,"f":null,"d":null,"text":null,"raw":null,"inner":null,"held":null,"list":null,
            "texts":null,"dict":null,"maybe":null},"numbers":null,"nested":null,"rows":null,"raws":null,
            "counts":null,"names":null,"listsByKey":null,"maybeNumber":null,"maybeInner":null})",
        // Huge and odd numbers: beyond 64 bits either way, overflowing doubles, negative zeros.
        R"({"kinds":{"i64":18446744073709551616,"u64":18446744073709551615,"i32":-9223372036854775809,
            "u32":123456789012345678901234567890,"d":1e400,"f":-1e400,"text":18446744073709551616,
            "raw":[-0.0,1E2,0.1e-400]},"numbers":[1e100,-1e100]})",
        R"({"kinds":{"i32":-0,"text":-0,"raw":-0}})",
        R"({"kinds":{"i32":-0.0,"text":-0.0,"raw":[-0e5]}})",
        R"({"kinds":{"text":1.5e-7,"raw":[2.0,1e21,123456789.125]}})",
        // Escapes and non-ASCII text.
        R"({"kinds":{"text":"\u00e9\ud83d\ude00\n\t\"\\\/\u0000x","texts":["\u4e2d","\/"],
            "dict":{"\u006b":{"name":"\u00fc"}},"raw":{"\u00e9":"\ud83d\ude00"}}})",
        R"({"kinds":{"text":"\ud800"}})",
        "{\"kinds\":{\"text\":\"\xff\"}}",
        // Deep nesting at and beyond the reader's limit.
        R"({"kinds":{"raw":)" + decoderNestedText(510) + R"(,"text":)" + decoderNestedText(200) + "}}",
        R"({"kinds":{"raw":)" + decoderNestedText(511) + "}}",
        R"({"kinds":{"raw":)" + decoderNestedText(512) + "}}",
        R"({"kinds":{"raw":)" + std::string(510, '[') + std::string(510, ']') + "}}",
        R"({"kinds":{"raw":)" + std::string(511, '[') + std::string(511, ']') + "}}",
        R"({"nested":)" + decoderNestedText(3) + R"(,"listsByKey":{"a":)" + decoderNestedText(2) + "}}",
        // Repeated keys: the last value counts, for fields, models and dictionaries.
        R"({"kinds":{"i32":1,"text":"a","i32":"2","inner":{"count":1},"inner":{"name":"x"},"id":3,"id":"4",
            "dict":{"k":{"count":1,"name":"a"},"k":{"count":2}},"raw":{"a":1,"b":2,"a":3}},
            "counts":{"a":1,"a":2},"names":{"x":"1","y":"2","x":"3"}})",
        R"({"counts":)" + decoderManyKeysText(false) + R"(,"names":)" + decoderManyKeysText(true) + "}",
        R"({"rows":[)" + kinds + "," + kinds + R"(],"kinds":{},"kinds":)" + kinds + "}",
    };
    for (const auto& text : texts) {
        // Some texts run to over a thousand brackets, so the trace shows only the first 300 bytes.
        SCOPED_TRACE(text.substr(0, 300));
        std::optional<kit::Json> tree = kit::json::parse(text);
        std::optional<DecoderWideModel> fromText = kit::reflect::decodeText<DecoderWideModel>(text);
        // Both routes must accept or refuse the same texts; a refused one leaves no models to
        // compare.
        ASSERT_EQ(fromText.has_value(), tree.has_value());
        if (!tree)
            continue;
        const DecoderWideModel fromTree = DTJsonDecoder::decoder().decode<DecoderWideModel>(*tree);
        // Comparing the archives as text covers the members listed in fields() in one check, and a
        // failure prints both models.
        EXPECT_EQ(kit::json::compact(kit::reflect::archive(*fromText)),
                  kit::json::compact(kit::reflect::archive(fromTree)));
        // The raw values are equal as values, too (the archive writes numbers of either sign alike).
        EXPECT_EQ(fromText->kinds.raw, fromTree.kinds.raw);
        EXPECT_EQ(fromText->raws, fromTree.raws);
    }
}

// A class whose fields stretch the per-class key table: more keys than the table holds slots for
// (listed in a loop), a key read by two fields, keys alike in their first eight bytes, and
// defaults that a missing key replaces (a text cleared, a list emptied, a held model made).
struct DecoderTableModel {
    static constexpr const char* className = "TestTableModel";
    // Must stay above the number of slots in the per-class key table, or the keys past its end go
    // untested.
    static constexpr int kWide = 70;
    std::array<int32_t, kWide> wide{};
    std::string text = "default";
    std::string sameKey = "default too";
    std::vector<int32_t> list{1, 2};
    std::optional<int32_t> maybe = 7;
    kit::Json raw = 5;
    std::shared_ptr<InnerModel> held;
    InnerModel inner{3, "inner default"};
    std::string backgroundImage, backgroundColor;
    template <class V> void fields(V& v)
    {
        // Built once and kept for the life of the program, so the c_str() pointers handed to the
        // visitor stay valid after fields() returns.
        static const std::array<std::string, kWide> names = [] {
            std::array<std::string, kWide> out;
            for (int i = 0; i < kWide; ++i)
                out[static_cast<size_t>(i)] = "w" + std::to_string(i);
            return out;
        }();
        for (size_t i = 0; i < wide.size(); ++i)
            v(names[i].c_str(), wide[i]);
        v("text", text);
        // Lists the key "text" a second time on purpose: both members must receive the value, not
        // just the first one found.
        v("text", sameKey);
        v("list", list);
        v("maybe", maybe);
        v("raw", raw);
        v("held", held);
        v("inner", inner);
        // This key and the next share the ten letters "background" and are both 15 long, so
        // neither a prefix nor the length tells them apart.
        v("backgroundImage", backgroundImage);
        v("backgroundColor", backgroundColor);
    }
};

// Covers from up to but not including to: (0, 2) gives "w0":1,"w1":2, with a trailing comma, so
// the caller must append another pair. Values are i + 1, so that w0 also differs from the default
// 0.
std::string decoderWideKeysText(int from, int to)
{
    std::string text;
    for (int i = from; i < to; ++i)
        text += "\"w" + std::to_string(i) + "\":" + std::to_string(i + 1) + ",";
    return text;
}

// The same for a class whose keys outgrow the per-class table, and for defaults a missing key
// replaces.
TEST(Decoder, TextDecodingMatchesTheTreeForEveryKey)
{
    const std::string texts[] = {
        "{}",
        "[]",
        "{" + decoderWideKeysText(0, 70) + R"("text":"t","backgroundImage":"i","backgroundColor":"c"})",
        // Keys beyond the table's slots, repeated; the last value counts there too.
        "{" + decoderWideKeysText(60, 70) + decoderWideKeysText(66, 70) + R"("w69":"-3","w0":1})",
        R"({"text":"a","text":["x"],"maybe":null,"raw":null,"inner":{"name":"n"},"held":{"count":2}})",
        R"({"list":[5],"list":null,"maybe":"4","backgroundColor":1,"backgroundColor":"c","backgroundImag":"x"})",
        R"({"unknown":{"text":"t"},"w":1,"w700":2,"":3,"backgroundImageX":4})",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const std::optional<kit::Json> tree = kit::json::parse(text);
        // Unlike the test above, each text here is valid JSON, so a failed parse is a failure and
        // not a case to skip.
        ASSERT_TRUE(tree.has_value());
        const std::optional<DecoderTableModel> fromText = kit::reflect::decodeText<DecoderTableModel>(text);
        ASSERT_TRUE(fromText.has_value());
        const DecoderTableModel fromTree = DTJsonDecoder::decoder().decode<DecoderTableModel>(*tree);
        EXPECT_EQ(kit::json::compact(kit::reflect::archive(*fromText)),
                  kit::json::compact(kit::reflect::archive(fromTree)));
        ASSERT_NE(fromText->held, nullptr);
    }
    // w69 comes twice, as 70 and then as "-3"; the later one must win and be converted from text.
    const auto all = kit::reflect::decodeText<DecoderTableModel>("{" + decoderWideKeysText(0, 70) + R"("w69":"-3"})");
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->wide[0], 1);
    EXPECT_EQ(all->wide[64], 65);
    EXPECT_EQ(all->wide[69], -3);
    // The keys text, list and maybe are missing, and each member loses its initial value:
    // "default", {1, 2} and 7 do not survive decoding.
    EXPECT_EQ(all->text, "");
    EXPECT_TRUE(all->list.empty());
    EXPECT_FALSE(all->maybe.has_value());
}

// Archiving must keep what decoding would fill in or convert, so the model comes back equal,
// pointers and optionals included.
TEST(Archive, EveryKindRoundTrips)
{
    auto m = decodeText(R"({"id":1,"i8":-5,"u8":200,"i16":-300,"u16":60000,"i32":-7,"u32":4000000000,
        "i64":-9000000000,"u64":18000000000000000000,"flag":true,"f":0.25,"d":1e300,"text":"词/\"q\"",
        "raw":[1,{"a":null}],"inner":{"count":4},"held":{"name":"h"},"list":[{"count":1},{"name":"n"}],
        "texts":["x","y"],"dict":{"a":{"count":9}},"maybe":"m"})");
    // Goes through compact text and a fresh parse, so the archive is shown to survive being
    // written out and read again.
    auto back = kit::reflect::unarchive<KindsModel>(
        kit::json::parse(kit::json::compact(kit::reflect::archive(m))).value());
    EXPECT_TRUE(kit::reflect::equal(m, back));
    EXPECT_EQ(back.held->name, "h");
    KindsModel empty;
    // JSON text has no literal for infinity; this second trip keeps the archive as a kit::Json
    // value and must still return it.
    empty.d = std::numeric_limits<double>::infinity();
    auto emptyBack = kit::reflect::unarchive<KindsModel>(kit::reflect::archive(empty));
    EXPECT_FALSE(emptyBack.maybe.has_value());
    // Unarchiving restores a null pointer as null, where DTJsonDecoder would make a model of
    // defaults.
    EXPECT_EQ(emptyBack.held, nullptr);
    EXPECT_TRUE(std::isinf(emptyBack.d));
}

} // namespace
