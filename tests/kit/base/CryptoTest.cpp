#include <gtest/gtest.h>

#include "kit/base/Crypto.h"

namespace {

TEST(Crypto, Md5InLowerCaseHex)
{
    EXPECT_EQ(kit::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(kit::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(kit::md5Hex("球鞋"), "51cedc9829ab15693fc30a5717214f03");
}

TEST(Crypto, Base64WithoutLineBreaks)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string(1, '\0') + "\xff", "AP8="},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(kit::base64Encode(plain), encoded);
        EXPECT_EQ(kit::base64Decode(encoded), plain);
    }
    std::string longText(200, 'x');
    EXPECT_EQ(kit::base64Encode(longText).find('\n'), std::string::npos);
    EXPECT_EQ(kit::base64Decode("Zg"), "f");
    EXPECT_EQ(kit::base64Decode("Zm8"), "fo");
    EXPECT_EQ(kit::base64Decode("Zm9v\r\nYg=="), "foob");
    for (const char* bad : {"Z", "Zm9v!", "Zg==Zg", "Z===", "=Zg"})
        EXPECT_FALSE(kit::base64Decode(bad)) << bad;
}

TEST(Crypto, GzipRoundTripAndDamage)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "event " + std::to_string(i) + " 球鞋\n";
    std::string packed = kit::gzipCompress(text);
    ASSERT_GE(packed.size(), 10u);
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8b);
    EXPECT_LT(packed.size(), text.size());
    EXPECT_EQ(kit::gzipDecompress(packed), text);
    EXPECT_EQ(kit::gzipDecompress(kit::gzipCompress("")), "");
    EXPECT_EQ(kit::gzipDecompress(kit::gzipCompress("ab") + kit::gzipCompress("cd")), "abcd");

    EXPECT_FALSE(kit::gzipDecompress(packed.substr(0, packed.size() / 2)));
    EXPECT_FALSE(kit::gzipDecompress("not gzip at all"));
    EXPECT_FALSE(kit::gzipDecompress(""));
    EXPECT_FALSE(kit::gzipDecompress(packed, 100)); // output limit
}

} // namespace
