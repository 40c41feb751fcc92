/*
 * Computes MD5, SHA-256 and HMAC digests as hex text, and converts bytes to and from Base64 and
 * gzip. Both digests hand cryptoBlocks a closure that folds one 64-byte block into a local state,
 * and the HMAC runs SHA-256 twice. Base64 is worked out here, while gzip goes through zlib. No
 * call leaves state behind for the next. The decoders report bad input as nullopt, and
 * gzipCompress reports failure as an empty string.
 */
#include "kit/base/Crypto.h"

#include <array>
#include <cstdint>
#include <cstring>

#include <zlib.h>

// MD5 (RFC 1321) and SHA-256 (FIPS 180-4) are computed here rather than by a crypto library: the
// program then maps none before `main` (docs/performance.md), and both are small.

namespace kit {

namespace {

constexpr char kCryptoHex[] = "0123456789abcdef";

template <size_t N> std::string cryptoHex(const std::array<uint8_t, N>& digest)
{
    std::string out;
    out.reserve(N * 2);
    for (uint8_t byte : digest) {
        out += kCryptoHex[byte >> 4];
        out += kCryptoHex[byte & 0x0F];
    }
    return out;
}

// `n` must be 1 to 31, since shifting a 32-bit value by 32 is undefined; the MD5 shift table stays
// within 4 to 23.
uint32_t cryptoRotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

uint32_t cryptoRotateRight(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

// Runs `block` over every 64-byte block of the message with its padding: 0x80, zeros, then the
// length in bits, 8 bytes, little-endian for MD5 and big-endian for SHA-256.
template <class Block> void cryptoBlocks(std::string_view bytes, bool bigEndianLength, Block&& block)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // Whole blocks are read in place and only the remainder is copied: 150 bytes give 128 here and
    // a rest of 22.
    const size_t whole = bytes.size() / 64 * 64;
    for (size_t at = 0; at < whole; at += 64)
        block(data + at);
    uint8_t tail[128] = {};
    const size_t rest = bytes.size() - whole;
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (rest > 0)
        std::memcpy(tail, data + whole, rest);
    tail[rest] = 0x80;
    // The 0x80 marker and the length need 9 bytes. A rest of 55 just fits one block (55 + 1 + 8 =
    // 64); a rest of 56 spills into a second.
    const size_t tailSize = rest < 56 ? 64 : 128;
    const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i) {
        // A 3-byte message has 24 bits (0x18): little-endian puts that byte first of the eight, at
        // tail[56], big-endian last, at tail[63].
        const int shift = bigEndianLength ? 56 - 8 * i : 8 * i;
        tail[tailSize - 8 + i] = static_cast<uint8_t>(bits >> shift);
    }
    for (size_t at = 0; at < tailSize; at += 64)
        block(tail + at);
}

} // namespace

std::string md5Hex(std::string_view bytes)
{
    static constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                       5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                       4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                       6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    // floor(abs(sin(i + 1)) * 2^32)
    static constexpr uint32_t kSine[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    cryptoBlocks(bytes, false, [&state](const uint8_t* block) {
        uint32_t m[16];
        // Words are put together byte by byte, lowest byte first, so the result does not depend on
        // the host's byte order or on the block's alignment.
        for (int i = 0; i < 16; ++i)
            m[i] = uint32_t{block[4 * i]} | uint32_t{block[4 * i + 1]} << 8 | uint32_t{block[4 * i + 2]} << 16 |
                   uint32_t{block[4 * i + 3]} << 24;
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        // Four rounds of 16 steps, each with its own mixing function. Within a round `g` visits
        // every message word once in a different order: step 17 takes word (5 * 17 + 1) % 16 = 6.
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            // The old d becomes the new a, so it is saved before the shift overwrites it. `a`
            // itself must stay untouched until b has been computed from it.
            const uint32_t next = d;
            d = c;
            c = b;
            b = b + cryptoRotateLeft(a + f + kSine[i] + m[g], kShift[i]);
            a = next;
        }
        // Adding the block's result to the earlier state chains the blocks together. The sums wrap
        // modulo 2^32, as the algorithm requires, which is why everything here is unsigned.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
    });
    std::array<uint8_t, 16> digest;
    // Each state word is written lowest byte first: digest byte 5 is state[1] >> 8.
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<uint8_t>(state[i / 4] >> (8 * (i % 4)));
    return cryptoHex(digest);
}

std::string sha256Hex(std::string_view bytes)
{
    static constexpr uint32_t kRound[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    cryptoBlocks(bytes, true, [&state](const uint8_t* block) {
        uint32_t w[64];
        // Unlike MD5, SHA-256 reads its words highest byte first.
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t{block[4 * i]} << 24 | uint32_t{block[4 * i + 1]} << 16 | uint32_t{block[4 * i + 2]} << 8 |
                   uint32_t{block[4 * i + 3]};
        // Stretches the 16 message words to 64, each new one built from four earlier ones: w[16]
        // uses w[0], w[1], w[9] and w[14]. The loop must run upwards, because later words build on
        // these.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = cryptoRotateRight(w[i - 15], 7) ^ cryptoRotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = cryptoRotateRight(w[i - 2], 17) ^ cryptoRotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t s1 = cryptoRotateRight(e, 6) ^ cryptoRotateRight(e, 11) ^ cryptoRotateRight(e, 25);
            const uint32_t choose = (e & f) ^ (~e & g);
            const uint32_t t1 = h + s1 + choose + kRound[i] + w[i];
            const uint32_t s0 = cryptoRotateRight(a, 2) ^ cryptoRotateRight(a, 13) ^ cryptoRotateRight(a, 22);
            const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
            const uint32_t t2 = s0 + majority;
            // The variables move along by one, from h back to a, so that each takes its
            // neighbour's old value. t1 and t2 were computed beforehand from the values being
            // replaced.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    });
    std::array<uint8_t, 32> digest;
    // Each state word is written highest byte first: digest byte 5 is state[1] >> 16.
    for (int i = 0; i < 32; ++i)
        digest[i] = static_cast<uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
    return cryptoHex(digest);
}

// Hashes the message behind one masked copy of the key, then hashes that digest behind a second,
// differently masked copy.
std::string hmacSha256Hex(std::string_view key, std::string_view message)
{
    constexpr size_t kBlock = 64;
    // HMAC chains the 32 raw digest bytes, not their 64 hex digits, so each pair of digits is
    // turned back into one byte.
    auto rawDigest = [](std::string_view bytes) {
        const std::string hex = sha256Hex(bytes);
        std::string raw(hex.size() / 2, '\0');
        for (size_t i = 0; i < raw.size(); ++i)
            raw[i] = static_cast<char>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
        return raw;
    };
    // A key longer than one block is replaced by its 32-byte digest; a key of exactly 64 bytes is
    // used as it is. The resize then fills up with zero bytes, so the masking loop can index all
    // 64.
    std::string block = key.size() > kBlock ? rawDigest(key) : std::string(key);
    block.resize(kBlock, '\0');
    std::string inner(kBlock, '\0');
    std::string outer(kBlock, '\0');
    for (size_t i = 0; i < kBlock; ++i) {
        inner[i] = static_cast<char>(block[i] ^ 0x36);
        outer[i] = static_cast<char>(block[i] ^ 0x5c);
    }
    inner.append(message);
    // The second pass covers 64 + 32 = 96 bytes, whatever the length of the message.
    outer += rawDigest(inner);
    return sha256Hex(outer);
}

namespace {

// The position of a character is its 6-bit value, so the order must agree with base64Value, which
// computes the reverse without this table.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Compares directly instead of calling std::isspace, which depends on the locale and is undefined
// for negative char values.
bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    // Rounds up to whole groups, as padding fills the last one: 4 bytes give (4 + 2) / 3 * 4 = 8
    // characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form a 24-bit number that is cut into four 6-bit indexes: "Man" becomes
        // "TWFu".
        uint32_t n = (uint32_t{b[i]} << 16) | (uint32_t{b[i + 1]} << 8) | b[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    size_t rest = bytes.size() - i;
    // A leftover byte sits at the top of the 24 bits, so two characters hold it: "M" (77) gives
    // indexes 19 and 16, hence "TQ==". Two leftover bytes need three characters: "Ma" becomes
    // "TWE=".
    if (rest == 1) {
        uint32_t n = uint32_t{b[i]} << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t n = (uint32_t{b[i]} << 16) | (uint32_t{b[i + 1]} << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t accumulator = 0;
    int count = 0;   // characters in the current group of four
    int padding = 0; // '=' seen; only more '=' and white space may follow
    for (char c : text) {
        if (isAsciiSpace(c))
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int v = base64Value(c);
        // Once an '=' was seen, further data is refused, so two padded texts joined together do
        // not decode.
        if (v < 0 || padding > 0)
            return std::nullopt;
        accumulator = (accumulator << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            out += static_cast<char>((accumulator >> 16) & 0xFF);
            out += static_cast<char>((accumulator >> 8) & 0xFF);
            out += static_cast<char>(accumulator & 0xFF);
            accumulator = 0;
            count = 0;
        }
    }
    // A single character carries only 6 bits, too few for a byte.
    if (count == 1)
        return std::nullopt;
    // Padding may be left out, but if present it must complete the group: "TQ" and "TQ==" pass,
    // while "TQ=" (2 + 1) and "TWFu=" (nothing to complete) do not.
    if (padding > 0 && (count == 0 || count + padding != 4))
        return std::nullopt;
    // Two characters hold 12 bits, of which the low 4 are filler; three hold 18, with 2 of filler.
    // The filler is dropped without being checked.
    if (count == 2) {
        out += static_cast<char>((accumulator >> 4) & 0xFF);
    } else if (count == 3) {
        out += static_cast<char>((accumulator >> 10) & 0xFF);
        out += static_cast<char>((accumulator >> 2) & 0xFF);
    }
    return out;
}

std::string gzipCompress(std::string_view bytes)
{
    z_stream stream{};
    // 15 window bits + 16 asks zlib for a gzip header and trailer.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out;
    // Sized for the worst case, so that the single deflate call with Z_FINISH can complete.
    out.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Any other result means an incomplete stream. Even empty input compresses to a header and
    // trailer, so an empty return value stands for failure alone.
    if (result != Z_STREAM_END)
        return {};
    return out;
}

std::optional<std::string> gzipDecompress(std::string_view bytes, size_t maxOutput)
{
    z_stream stream{};
    // 15 window bits + 32: detect a gzip or zlib header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return std::nullopt;
    std::string out;
    char buffer[64 * 1024];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    bool ok = false;
    while (true) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        int result = inflate(&stream, Z_NO_FLUSH);
        size_t produced = sizeof buffer - stream.avail_out;
        // Checked before appending, so `out` never grows past the limit; output of exactly
        // `maxOutput` bytes is accepted.
        if (out.size() + produced > maxOutput)
            break;
        out.append(buffer, produced);
        if (result == Z_STREAM_END) {
            // Success needs the input to end exactly where a stream does. Whatever remains must be
            // another complete stream, so stray bytes at the end turn the whole result into
            // nullopt.
            if (stream.avail_in == 0) {
                ok = true;
                break;
            }
            // Another gzip member follows (concatenated streams).
            if (inflateReset(&stream) != Z_OK)
                break;
            continue;
        }
        if (result != Z_OK && !(result == Z_BUF_ERROR && stream.avail_in > 0))
            break; // damaged data, or the input ended before the stream did
        // Used-up input alone does not prove truncation, since a full buffer can leave output
        // waiting inside zlib. Only a call that also produced nothing does.
        if (result == Z_OK && produced == 0 && stream.avail_in == 0)
            break; // truncated
    }
    inflateEnd(&stream);
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace kit
