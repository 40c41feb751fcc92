/*
 * Encodes an ARGB32 image as a PNG in memory, then writes it to disk in one go. writeArgb32Png
 * scans the pixels to choose RGB or RGBA, then converts, filters and deflates one row at a time
 * and appends the compressed bytes to a string as chunks. The file is opened only once encoding
 * has succeeded, so a failed encode leaves an existing file at the path untouched.
 */
#include "kit/ui/PngWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include <zlib.h>

namespace kit {

namespace {

void pngWriterPut32(std::string& out, uint32_t value)
{
    // PNG integers are big-endian; shifting gives that order on any host. 300 becomes 00 00 01 2C.
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

// One chunk: length, type, body, and the CRC of type and body.
void pngWriterChunk(std::string& out, const char type[4], const void* body, size_t size)
{
    pngWriterPut32(out, static_cast<uint32_t>(size));
    // The length field counts the body alone and stays outside the CRC, so the checksum starts
    // here, at the type.
    const size_t start = out.size();
    out.append(type, 4);
    if (size > 0)
        out.append(static_cast<const char*>(body), size);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.data() + start),
                            static_cast<uInt>(out.size() - start));
    pngWriterPut32(out, static_cast<uint32_t>(crc));
}

bool pngWriterAllOpaque(const uint8_t* data, int width, int height, int stride)
{
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        // The AND of a row keeps 0xff on top only if every alpha in it is 0xff; a single 0x80
        // clears bits for good. The scan stops at the first row that fails.
        uint32_t all = 0xff000000u;
        for (int x = 0; x < width; ++x)
            all &= row[x];
        if ((all & 0xff000000u) != 0xff000000u)
            return false;
    }
    return true;
}

// A row as the PNG's bytes: R, G, B (and A), straight colour as Cairo's writer makes it.
void pngWriterConvertRow(const uint32_t* row, int width, bool alpha, uint8_t* out)
{
    if (!alpha) {
        for (int x = 0; x < width; ++x, out += 3) {
            const uint32_t pixel = row[x];
            out[0] = static_cast<uint8_t>(pixel >> 16);
            out[1] = static_cast<uint8_t>(pixel >> 8);
            out[2] = static_cast<uint8_t>(pixel);
        }
        return;
    }
    for (int x = 0; x < width; ++x, out += 4) {
        const uint32_t pixel = row[x];
        const uint32_t a = pixel >> 24;
        // Handled apart because the division below would be by zero; the colour of a fully clear
        // pixel is dropped.
        if (a == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
        } else if (a == 255) {
            out[0] = static_cast<uint8_t>(pixel >> 16);
            out[1] = static_cast<uint8_t>(pixel >> 8);
            out[2] = static_cast<uint8_t>(pixel);
            out[3] = 255;
        } else {
            // Adding a / 2 rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 =
            // 128. A channel must not exceed its alpha, or the result passes 255 and the cast cuts
            // it.
            out[0] = static_cast<uint8_t>((((pixel >> 16) & 0xff) * 255 + a / 2) / a);
            out[1] = static_cast<uint8_t>((((pixel >> 8) & 0xff) * 255 + a / 2) / a);
            out[2] = static_cast<uint8_t>(((pixel & 0xff) * 255 + a / 2) / a);
            out[3] = static_cast<uint8_t>(a);
        }
    }
}

} // namespace

bool writeArgb32Png(const std::string& path, const uint8_t* data, int width, int height, int stride)
{
    // The stride may be larger than the pixels need; bytes past width * 4 are not read.
    if (!data || width <= 0 || height <= 0 || stride < width * 4)
        return false;
    const bool alpha = !pngWriterAllOpaque(data, width, height, stride);
    const size_t channels = alpha ? 4 : 3;
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    // zlib counts its input in uInt, and a whole row with its filter byte is handed over at once.
    if (rowBytes + 1 > std::numeric_limits<uInt>::max())
        return false;

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    pngWriterPut32(header, static_cast<uint32_t>(width));
    pngWriterPut32(header, static_cast<uint32_t>(height));
    header += static_cast<char>(8);             // bits per channel
    header += static_cast<char>(alpha ? 6 : 2); // RGBA or RGB
    header.append(3, '\0');                     // deflate, adaptive filtering, no interlace
    pngWriterChunk(png, "IHDR", header.data(), header.size());
    // A white background, as Cairo's writer states it.
    const uint8_t white[6] = {0, 255, 0, 255, 0, 255};
    pngWriterChunk(png, "bKGD", white, sizeof white);

    // Zeroed fields make zlib use its default allocators; deflateInit2 reads them, so they must be
    // set first.
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // The compressed stream goes out in IDAT chunks of at most 64 KB as it comes.
    std::vector<uint8_t> out(64 * 1024);
    size_t used = 0;
    // The row above the first one counts as all zeros in PNG, hence the zeroed start.
    std::vector<uint8_t> previous(rowBytes, 0), current(rowBytes), filtered(rowBytes + 1);
    filtered[0] = 2; // "up": each byte less the one above it
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        pngWriterConvertRow(reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride), width, alpha,
                            current.data());
        // The difference wraps modulo 256, which the decoder's addition undoes: 10 less 250 is
        // stored as 16.
        for (size_t i = 0; i < rowBytes; ++i)
            filtered[i + 1] = static_cast<uint8_t>(current[i] - previous[i]);
        // The row just converted becomes the one above; the older buffer is wholly overwritten
        // next time.
        current.swap(previous);
        stream.next_in = filtered.data();
        stream.avail_in = static_cast<uInt>(filtered.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        for (;;) {
            // Output continues behind what earlier rows left, so a chunk can span many rows.
            stream.next_out = out.data() + used;
            stream.avail_out = static_cast<uInt>(out.size() - used);
            const int result = deflate(&stream, flush);
            const size_t before = used;
            used = out.size() - stream.avail_out;
            // A buffer error without new output means no progress was possible, and looping on
            // would not end.
            if (result == Z_STREAM_ERROR || (result == Z_BUF_ERROR && used == before)) {
                ok = false;
                break;
            }
            if (used == out.size()) { // full: there may be more to take
                pngWriterChunk(png, "IDAT", out.data(), used);
                used = 0;
                continue;
            }
            // Earlier rows are done when their input is used up; the last must go on until zlib
            // has written the stream's end.
            if (flush == Z_FINISH ? result == Z_STREAM_END : stream.avail_in == 0)
                break;
        }
    }
    deflateEnd(&stream);
    if (!ok)
        return false;
    if (used > 0)
        pngWriterChunk(png, "IDAT", out.data(), used);
    pngWriterChunk(png, "IEND", nullptr, 0);

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // fclose can still fail while flushing, so its result counts too. It is called first so that
    // the file is closed even after a short write.
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written;
}

} // namespace kit
