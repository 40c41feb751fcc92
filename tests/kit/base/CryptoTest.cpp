/*
 * Checks kit's digest, HMAC, base64 and gzip helpers against fixed answers, and the two digests
 * against OpenSSL as well. Encoded text is compared character by character, and decoders must give
 * the input back. A decoder reports failure as a result that tests false, which keeps a valid
 * empty result apart from refused input. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "kit/base/Crypto.h"

namespace {

TEST(Crypto, Md5InLowerCaseHex)
{
    EXPECT_EQ(kit::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(kit::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(kit::md5Hex("球鞋"), "51cedc9829ab15693fc30a5717214f03");
}

TEST(Crypto, Sha256InLowerCaseHex)
{
    // A million bytes is exactly 15625 blocks of 64, so the padding takes a whole block of its
    // own.
    const std::pair<std::string, std::string> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the last block
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(kit::sha256Hex(text), digest) << text.size() << " bytes";
    EXPECT_EQ(kit::md5Hex(std::string(1000000, 'a')), "7707d6ae4e027c70eea2a935c2296f21");
}

// Every length across the block and padding boundaries, against OpenSSL's digests.
TEST(Crypto, DigestsAgreeWithOpenSslAtEveryLength)
{
    auto openSsl = [](const EVP_MD* kind, const std::string& bytes) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, kind, nullptr);
        static constexpr char hex[] = "0123456789abcdef";
        std::string out;
        for (unsigned int i = 0; i < length; ++i) {
            // High four bits first, so byte 0xd4 becomes "d4".
            out += hex[digest[i] >> 4];
            out += hex[digest[i] & 0x0F];
        }
        return out;
    };
    std::string bytes;
    // The fixed seed gives the same bytes on each run, so a failing length can be reproduced.
    uint32_t seed = 12345;
    for (size_t length = 0; length <= 300; ++length) {
        ASSERT_EQ(kit::md5Hex(bytes), openSsl(EVP_md5(), bytes)) << length << " bytes";
        ASSERT_EQ(kit::sha256Hex(bytes), openSsl(EVP_sha256(), bytes)) << length << " bytes";
        seed = seed * 1103515245 + 12345;
        // The low bits of this generator repeat after short periods, so the byte is taken from
        // bits 16 to 23.
        bytes += static_cast<char>(seed >> 16);
    }
}

// RFC 4231 cases 1, 2 and 6 (a key longer than the block is hashed first).
TEST(Crypto, HmacSha256)
{
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto& [key, message, mac] : cases)
        EXPECT_EQ(kit::hmacSha256Hex(key, message), mac) << message;
}

TEST(Crypto, Base64WithoutLineBreaks)
{
    // One left-over byte gives two digits and "==", two give three digits and "=". The last case
    // starts with a zero byte, built by count because a literal would end there; 00 ff splits into
    // 0, 15 and 60, written A, P and 8.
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
    // A lone digit holds six bits, too few for a byte. The others have a foreign character, text
    // after the padding, or padding in the wrong place.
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
    // Empty text still packs to a complete stream, unlike the empty input refused below.
    EXPECT_EQ(kit::gzipDecompress(kit::gzipCompress("")), "");
    EXPECT_EQ(kit::gzipDecompress(kit::gzipCompress("ab") + kit::gzipCompress("cd")), "abcd");

    // A cut stream must fail as a whole, not return the part already unpacked; so must output past
    // the limit.
    EXPECT_FALSE(kit::gzipDecompress(packed.substr(0, packed.size() / 2)));
    EXPECT_FALSE(kit::gzipDecompress("not gzip at all"));
    EXPECT_FALSE(kit::gzipDecompress(""));
    EXPECT_FALSE(kit::gzipDecompress(packed, 100)); // output limit
}

} // namespace
