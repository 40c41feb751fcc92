#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Digests and codecs over byte buffers held in std::string.
namespace kit {

// MD5 of all the bytes, as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);
// SHA-256 of all the bytes, as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);
// HMAC-SHA256 (RFC 2104) of the message under the key, as 64 lower-case hexadecimal digits.
std::string hmacSha256Hex(std::string_view key, std::string_view message);

// Standard Base64 with padding and without line breaks.
std::string base64Encode(std::string_view bytes);
// Accepts missing padding and skips ASCII white space; nullopt for any other character outside the
// alphabet, misplaced padding or a dangling single character.
std::optional<std::string> base64Decode(std::string_view text);

// gzip (RFC 1952) at zlib's default level.
std::string gzipCompress(std::string_view bytes);
// Reads gzip (and, as a convenience, zlib) streams, several gzip members included. Nullopt for a
// damaged or truncated stream, or when the output would exceed `maxOutput` bytes.
std::optional<std::string> gzipDecompress(std::string_view bytes, size_t maxOutput = size_t{1} << 30);

} // namespace kit
