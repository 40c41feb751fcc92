#include "kit/base/Crypto.h"

#include <cstdint>

#include <openssl/evp.h>
#include <zlib.h>

namespace kit {

std::string md5Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0x0F];
    }
    return out;
}

namespace {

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

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t n = (uint32_t{b[i]} << 16) | (uint32_t{b[i + 1]} << 8) | b[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    size_t rest = bytes.size() - i;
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
    if (count == 1)
        return std::nullopt;
    if (padding > 0 && (count == 0 || count + padding != 4))
        return std::nullopt;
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
    out.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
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
        if (out.size() + produced > maxOutput)
            break;
        out.append(buffer, produced);
        if (result == Z_STREAM_END) {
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
        if (result == Z_OK && produced == 0 && stream.avail_in == 0)
            break; // truncated
    }
    inflateEnd(&stream);
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace kit
