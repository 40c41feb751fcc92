#include "kit/ui/PngWriter.h"

#include <cstdio>
#include <vector>

#include <zlib.h>

namespace kit {

namespace {

void appendBigEndian(std::string& out, uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                           static_cast<char>(value)};
    out.append(bytes, 4);
}

void appendChunk(std::string& out, const char kind[4], const std::string& body)
{
    appendBigEndian(out, static_cast<uint32_t>(body.size()));
    const size_t start = out.size();
    out.append(kind, 4);
    out += body;
    const auto* typed = reinterpret_cast<const Bytef*>(out.data() + start);
    appendBigEndian(out, static_cast<uint32_t>(crc32(0, typed, static_cast<uInt>(out.size() - start))));
}

const uint32_t* row(const uint8_t* pixels, int stride, int y)
{
    return reinterpret_cast<const uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * stride);
}

bool everyPixelOpaque(const uint8_t* pixels, int width, int height, int stride)
{
    for (int y = 0; y < height; ++y) {
        const uint32_t* line = row(pixels, stride, y);
        for (int x = 0; x < width; ++x)
            if ((line[x] >> 24) != 0xff)
                return false;
    }
    return true;
}

// The rows as PNG scanlines, each led by filter type 0 (none).
std::vector<uint8_t> scanlines(const uint8_t* pixels, int width, int height, int stride, bool opaque)
{
    const size_t channels = opaque ? 3 : 4;
    const size_t lineBytes = 1 + channels * static_cast<size_t>(width);
    std::vector<uint8_t> out(lineBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        uint8_t* b = out.data() + lineBytes * static_cast<size_t>(y);
        *b++ = 0;
        const uint32_t* line = row(pixels, stride, y);
        for (int x = 0; x < width; ++x, b += channels) {
            const uint32_t pixel = line[x];
            const uint32_t alpha = pixel >> 24;
            const uint32_t red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
            if (opaque) {
                b[0] = static_cast<uint8_t>(red);
                b[1] = static_cast<uint8_t>(green);
                b[2] = static_cast<uint8_t>(blue);
            } else if (alpha == 0) {
                b[0] = b[1] = b[2] = b[3] = 0;
            } else {
                // Cairo's unpremultiplication, rounding included.
                b[0] = static_cast<uint8_t>((red * 255 + alpha / 2) / alpha);
                b[1] = static_cast<uint8_t>((green * 255 + alpha / 2) / alpha);
                b[2] = static_cast<uint8_t>((blue * 255 + alpha / 2) / alpha);
                b[3] = static_cast<uint8_t>(alpha);
            }
        }
    }
    return out;
}

} // namespace

bool writeArgbPNG(const uint8_t* pixels, int width, int height, int stride, const std::string& path)
{
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4)
        return false;
    const bool opaque = everyPixelOpaque(pixels, width, height, stride);
    const std::vector<uint8_t> raw = scanlines(pixels, width, height, stride, opaque);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_SPEED) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::string header;
    appendBigEndian(header, static_cast<uint32_t>(width));
    appendBigEndian(header, static_cast<uint32_t>(height));
    // Depth 8; colour type 2 (RGB) or 6 (RGBA); deflate; adaptive filtering; no interlace.
    const char rest[5] = {8, static_cast<char>(opaque ? 2 : 6), 0, 0, 0};
    header.append(rest, 5);

    std::string file("\x89PNG\r\n\x1a\n", 8);
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", {});
    // Written plainly, as Cairo writes: a picture of a frame is not worth a synchronised write.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}

} // namespace kit
