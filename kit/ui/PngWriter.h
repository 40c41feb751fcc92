#pragma once

#include <cstdint>
#include <string>

// A PNG writer for drawn frames, quicker than Cairo's own: the same file contents as Cairo writes
// for a 32-bit premultiplied surface (8-bit RGB when every pixel is opaque, else 8-bit RGBA with
// the colour unpremultiplied and rounded as Cairo rounds it), compressed with zlib's fastest level.
// A screenshot of a phone-sized frame at 2x takes a fraction of the time; the pixels read back are
// the same.
namespace kit {

// `pixels` are rows of native-endian 0xAARRGGBB premultiplied words (Cairo's ARGB32), `stride`
// bytes apart. Writes (or replaces) the file at `path`; false when it cannot.
bool writeArgbPNG(const uint8_t* pixels, int width, int height, int stride, const std::string& path);

} // namespace kit
