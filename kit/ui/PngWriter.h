#pragma once

#include <cstdint>
#include <string>

namespace kit {

// Writes premultiplied ARGB32 rows (Cairo's image layout: native-endian words, alpha in the top
// byte) to `path` as a PNG whose pixels are those Cairo's own PNG writer gives for the same rows:
// 8-bit RGB when every pixel is opaque, else 8-bit RGBA in straight colour (each channel
// unpremultiplied and rounded as Cairo rounds it), with the same white background chunk. Only the
// compression differs: every row is filtered with "up" and deflated at zlib's fastest level,
// several times cheaper than the adaptive filters at the default level (a screenshot is written
// while the program runs; its size matters less than its time). False when the rows cannot be
// encoded or the file cannot be written.
bool writeArgb32Png(const std::string& path, const uint8_t* data, int width, int height, int stride);

} // namespace kit
