#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>

#include "kit/base/Files.h"
#include "kit/ui/PngWriter.h"

namespace {

struct Pixels {
    cairo_format_t format = CAIRO_FORMAT_INVALID;
    int width = 0, height = 0;
    std::vector<uint8_t> rows; // without the stride's padding
};

// What Cairo reads back from a PNG file.
Pixels readBack(const std::string& path)
{
    Pixels out;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        out.format = cairo_image_surface_get_format(surface);
        out.width = cairo_image_surface_get_width(surface);
        out.height = cairo_image_surface_get_height(surface);
        const uint8_t* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < out.height; ++y) {
            const uint8_t* line = data + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
            out.rows.insert(out.rows.end(), line, line + out.width * 4);
        }
    }
    cairo_surface_destroy(surface);
    return out;
}

int colourType(const std::string& path)
{
    auto bytes = kit::files::read(path).value_or("");
    return bytes.size() > 25 ? static_cast<unsigned char>(bytes[25]) : -1;
}

// Frames written by kit's writer read back exactly as the same frames written by Cairo, with the
// same colour type: opaque frames as RGB, others as RGBA with Cairo's rounding.
TEST(PngWriter, FilesReadBackAsCairosOwn)
{
    struct Case {
        const char* name;
        int width, height;
        std::function<uint32_t(int x, int y)> pixel; // premultiplied 0xAARRGGBB
    };
    const std::vector<Case> cases = {
        {"opaque gradient", 64, 40, [](int x, int y) { return 0xff000000u | uint32_t(x * 4) << 16 | uint32_t(y * 6) << 8 | 0x30u; }},
        {"every alpha", 256, 9,
         [](int x, int y) {
             const uint32_t a = uint32_t(x);
             const uint32_t c = a * uint32_t(y * 31 % 256) / 255; // a colour at most the alpha
             return a << 24 | c << 16 | (a / 2) << 8 | (a - c);
         }},
        {"transparent", 7, 5, [](int, int) { return 0u; }},
        {"one translucent pixel in an odd width", 33, 3,
         [](int x, int y) { return x == 17 && y == 1 ? 0x80402010u : 0xff102030u; }},
    };
    char folder[] = "/tmp/kiv-png-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    for (const auto& c : cases) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.width, c.height);
        const int stride = cairo_image_surface_get_stride(surface);
        uint8_t* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x] = c.pixel(x, y);
        cairo_surface_mark_dirty(surface);
        const std::string ours = std::string(folder) + "/ours.png", theirs = std::string(folder) + "/cairo.png";
        ASSERT_TRUE(kit::writeArgbPNG(data, c.width, c.height, stride, ours)) << c.name;
        ASSERT_EQ(cairo_surface_write_to_png(surface, theirs.c_str()), CAIRO_STATUS_SUCCESS) << c.name;
        cairo_surface_destroy(surface);

        const Pixels a = readBack(ours), b = readBack(theirs);
        EXPECT_EQ(colourType(ours), colourType(theirs)) << c.name;
        EXPECT_EQ(a.format, b.format) << c.name;
        EXPECT_EQ(a.width, c.width) << c.name;
        EXPECT_EQ(a.height, c.height) << c.name;
        EXPECT_TRUE(a.rows == b.rows) << c.name;
    }
    kit::files::remove(folder);
    EXPECT_FALSE(kit::writeArgbPNG(nullptr, 4, 4, 16, "/tmp/never.png"));
    uint32_t one = 0xff000000u;
    EXPECT_FALSE(kit::writeArgbPNG(reinterpret_cast<uint8_t*>(&one), 1, 1, 4, "/nonexistent-folder/x.png"));
}

} // namespace
