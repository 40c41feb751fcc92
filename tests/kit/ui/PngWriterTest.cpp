/*
 * Checks writeArgb32Png against Cairo's own PNG writer, then checks the inputs it must refuse. A
 * generator with a fixed seed fills a Cairo surface, both writers save that surface, and both
 * files come back through the same reader, so a mismatch points at the writing. The surface has to
 * live until both files are written, and the pixels are compared in memory after that.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/base/Files.h"
#include "kit/ui/PngWriter.h"

namespace kit {
namespace {

// A Cairo surface of premultiplied pixels from a small generator: `kind` 0 opaque, 1 a mix of clear,
// opaque and translucent pixels.
cairo_surface_t* pngTestSurface(int width, int height, int kind)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo wants a flush before its pixel memory is touched directly, and the mark_dirty call
    // below once the writing is done.
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint32_t seed = 0x2545F491u;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            uint32_t alpha = 255;
            if (kind == 1) {
                const uint32_t pick = (seed >> 8) % 4;
                // A quarter of the picks give alpha 0, a quarter 255, and the rest 1 to 254, so
                // the translucent branch never yields a fully clear or opaque pixel.
                alpha = pick == 0 ? 0 : pick == 1 ? 255 : 1 + (seed >> 16) % 254;
            }
            // Flat runs with noise, like a screen: the filter and the deflate both have work.
            const uint32_t base = (x / 7 + y / 5) * 37;
            // Scaling by alpha / 255 keeps a channel at or below alpha, as premultiplied pixels
            // require: a value of 200 at alpha 128 becomes 100.
            auto channel = [&](int shift) { return ((base + (seed >> shift)) & 0xff) * alpha / 255; };
            row[x] = (alpha << 24) | (channel(3) << 16) | (channel(11) << 8) | channel(19);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The pixels of a PNG file as Cairo reads them (premultiplied ARGB32), and the file's colour type.
struct PngTestPixels {
    bool read = false;
    int width = 0, height = 0;
    int colourType = -1;
    std::vector<uint32_t> pixels;
};

PngTestPixels pngTestRead(const std::string& path)
{
    PngTestPixels out;
    auto bytes = files::read(path);
    // The colour type is the byte at offset 25: 8 bytes of signature, 8 of chunk length and name,
    // 4 each of width and height, 1 of bit depth. A shorter file returns with read still false.
    if (!bytes || bytes->size() < 26)
        return out;
    out.colourType = static_cast<uint8_t>((*bytes)[25]);
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        out.read = true;
        out.width = cairo_image_surface_get_width(surface);
        out.height = cairo_image_surface_get_height(surface);
        const uint8_t* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < out.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            // Copies only the width's pixels of a row, so stride padding never enters the
            // comparison.
            out.pixels.insert(out.pixels.end(), row, row + out.width);
        }
    }
    cairo_surface_destroy(surface);
    return out;
}

// The fast writer's pictures read back exactly as Cairo's own writer's do, in the same PNG colour
// type (RGB for an opaque picture, RGBA otherwise): screenshots keep every pixel.
TEST(PngWriterTest, WritesThePixelsCairosWriterWrites)
{
    const std::string folder = std::filesystem::temp_directory_path() / "kit-png-writer-test";
    files::remove(folder);
    ASSERT_TRUE(files::makeFolders(folder));
    struct Case {
        int width, height, kind;
    };
    // The 1x1 picture of kind 1 also needs RGBA: the first seed is 0xE29724BC, which picks 0, so
    // its only pixel is clear.
    for (const Case& c : {Case{750, 400, 0}, Case{750, 400, 1}, Case{1, 1, 0}, Case{1, 1, 1}, Case{333, 97, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " kind " + std::to_string(c.kind));
        cairo_surface_t* surface = pngTestSurface(c.width, c.height, c.kind);
        const std::string byCairo = folder + "/cairo.png", byKit = folder + "/kit.png";
        ASSERT_EQ(cairo_surface_write_to_png(surface, byCairo.c_str()), CAIRO_STATUS_SUCCESS);
        ASSERT_TRUE(writeArgb32Png(byKit, cairo_image_surface_get_data(surface), c.width, c.height,
                                   cairo_image_surface_get_stride(surface)));
        cairo_surface_destroy(surface);
        const auto expected = pngTestRead(byCairo);
        const auto actual = pngTestRead(byKit);
        ASSERT_TRUE(expected.read);
        ASSERT_TRUE(actual.read);
        EXPECT_EQ(actual.colourType, expected.colourType);
        EXPECT_EQ(actual.colourType, c.kind == 0 ? 2 : 6);
        EXPECT_EQ(actual.width, c.width);
        EXPECT_EQ(actual.height, c.height);
        EXPECT_TRUE(actual.pixels == expected.pixels);
    }
    files::remove(folder);
}

TEST(PngWriterTest, RefusesWhatItCannotWrite)
{
    const uint32_t pixel = 0xff102030u;
    EXPECT_FALSE(writeArgb32Png("/nonexistent-folder/x.png", reinterpret_cast<const uint8_t*>(&pixel), 1, 1, 4));
    EXPECT_FALSE(writeArgb32Png("/tmp/never.png", reinterpret_cast<const uint8_t*>(&pixel), 0, 1, 4));
    // Two pixels need 8 bytes a row, so a stride of 4 is too short.
    EXPECT_FALSE(writeArgb32Png("/tmp/never.png", reinterpret_cast<const uint8_t*>(&pixel), 2, 1, 4));
    EXPECT_FALSE(files::exists("/tmp/never.png"));
}

} // namespace
} // namespace kit
