/*
 * Pins down the text a request signature is made from and the MD5 taken of it. Parameters parsed
 * from JSON go through requestSignText, which appends the salt, and requestSignWithSalt must give
 * the digest of exactly that text. A table covers the value types, and one literal digest keeps
 * the check from resting on kit::md5Hex alone.
 */
#include <gtest/gtest.h>

#include "core/KQUtilSign.h"
#include "core/KQUtilText.h"
#include "kit/base/Crypto.h"
#include "kit/base/Json.h"

namespace {

constexpr const char* kSalt = "d4b89e2a5fd3d463856546bc33731162";

struct SignCase {
    const char* name;
    const char* params; // JSON
    // Excludes the salt, which the test appends: {"n":5} expects n5 followed by kSalt.
    const char* signedText;
};

// The text that is digested, for the cases the signature rule names.
const SignCase kCases[] = {
    {"no parameters", "{}", ""},
    {"null parameters", "null", ""},
    {"keys sorted by code", R"({"b":"2","a":"1","_timestamp":"9","Z":"0"})", "Z0_timestamp9a1b2"},
    {"empty list leaves nothing", R"({"ids":[],"a":"x"})", "ax"},
    {"one-element list", R"({"ids":["abc"]})", "ids[\"abc\"]"},
    {"list with a solidus", R"({"u":["a/b"]})", "u[\"a\\/b\"]"},
    {"list of numbers", R"({"n":[1,2]})", "n[1,2]"},
    {"empty text keeps its key", R"({"q":""})", "q"},
    {"integer", R"({"n":5})", "n5"},
    {"negative and double", R"({"a":-3,"b":1.5})", "a-3b1.5"},
    {"booleans", R"({"t":true,"f":false})", "f0t1"},
    {"null and dictionary sign empty", R"({"a":null,"d":{"x":1}})", "ad"},
    {"caller's sign enters the digest", R"({"sign":"abc","a":"1"})", "a1signabc"},
    {"chinese text", R"({"c":"你好"})", "c你好"},
};

TEST(RequestSignature, TextAndDigestFollowTheRule)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto params = *kit::json::parse(c.params);
        std::string expected = std::string(c.signedText) + kSalt;
        EXPECT_EQ(KQUtil::requestSignText(params, kSalt), expected);
        EXPECT_EQ(KQUtil::requestSignWithSalt(params, kSalt), kit::md5Hex(expected));
    }
}

TEST(RequestSignature, KnownDigest)
{
    // The digest of ids["abc"]n5q followed by the salt, computed with md5sum.
    auto params = *kit::json::parse(R"({"q":"","n":5,"ids":["abc"],"e":[]})");
    // The keys come out as ids, n, q whatever their order in the JSON; e vanishes with its empty
    // list, while q stays without a value.
    EXPECT_EQ(KQUtil::requestSignText(params, kSalt), std::string("ids[\"abc\"]n5q") + kSalt);
    EXPECT_EQ(KQUtil::requestSignWithSalt(params, kSalt), "6c8e4776266e57c8e970eb30ce65bd54");
}

TEST(RequestSignature, StringFromMD5)
{
    // Empty input yields no value, not the digest of zero bytes.
    EXPECT_FALSE(KQUtil::stringFromMD5("").has_value());
    EXPECT_EQ(KQUtil::stringFromMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The view's explicit length carries all seven bytes, yet the digest is that of abc: hashing
    // stops at the first NUL.
    EXPECT_EQ(KQUtil::getMd5_32Bit_String(std::string_view("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
