#include "sandbox/SamplePictures.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include <vips/vips8>

#include "kit/graphics/VipsOption.h"

#include "kit/base/Files.h"

namespace sandbox {

namespace {

struct SampleSpec {
    int width;
    int height;
    double red, green, blue; // base colour
};

const std::vector<SampleSpec>& specs()
{
    static const std::vector<SampleSpec> list = {
        {640, 640, 220, 60, 50},
        {640, 640, 40, 120, 200},
        {750, 1000, 30, 30, 30},
        {640, 480, 240, 200, 60},
        {640, 640, 1, 194, 195},
        {480, 640, 150, 90, 200},
        {640, 640, 250, 250, 245},
        {1080, 720, 90, 160, 80},
        {640, 640, 200, 120, 60},
        {320, 320, 255, 140, 170},
        {640, 360, 60, 60, 90},
        {200, 200, 120, 120, 120},
        // A single landscape, portrait and square picture of the trend lists.
        {1200, 800, 70, 140, 210},
        {800, 1200, 210, 90, 120},
        {1000, 1000, 120, 200, 150},
        // Camera sizes: portrait and landscape photos as phones take them.
        {1080, 1440, 70, 110, 170},
        {1440, 1080, 180, 150, 110},
        // A topic cover and a recommended topic's banner.
        {600, 600, 230, 110, 40},
        {1125, 372, 40, 90, 160},
        // A landscape post picture at the phone's width.
        {750, 500, 160, 60, 40},
        // A tall narrow chat picture (twice as high as wide).
        {300, 600, 100, 170, 220},
    };
    return list;
}

void ensureVips()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (VIPS_INIT("kiv-sandbox") == 0)
            // Each picture is made once and kept by the storage's own cache; libvips' operation
            // cache would keep the operations of every resize alive (their input blobs and output
            // pipelines) and drop them later from whichever thread trims it. In the embedded setup
            // the program shares this libvips, which runs with no operation cache as well.
            vips_cache_set_max(0);
    });
}

bool writePicture(const SampleSpec& spec, const std::string& path)
{
    try {
        using vips::VImage;
        VImage xy = VImage::xyz(spec.width, spec.height);
        VImage x = xy[0] / static_cast<double>(spec.width);
        VImage y = xy[1] / static_cast<double>(spec.height);
        // A diagonal gradient around the base colour with a lighter disc in the middle.
        VImage shade = (x + y) * 0.5;
        VImage dx = x - 0.5, dy = y - 0.5;
        VImage disc = ((dx * dx + dy * dy) < 0.06).ifthenelse(40.0, 0.0);
        VImage red = shade * 60.0 + (spec.red * 0.8) + disc;
        VImage green = shade * 60.0 + (spec.green * 0.8) + disc;
        VImage blue = shade * 60.0 + (spec.blue * 0.8) + disc;
        VImage picture = red.bandjoin(green).bandjoin(blue).cast(VIPS_FORMAT_UCHAR);
        picture = picture.copy(kit::vipsOption()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        // Drawn by one worker: each worker of libvips' pool holds a strip of every step above, and
        // a server process that started libvips itself has a worker for every core (some 90 MB for
        // the twenty pictures on 15 cores). The bytes are the same.
        vips_image_set_int(picture.get_image(), VIPS_META_CONCURRENCY, 1);
        VipsBlob* blob = picture.jpegsave_buffer(kit::vipsOption()->set("Q", 85));
        size_t size = 0;
        const void* bytes = vips_blob_get(blob, &size);
        std::string data(static_cast<const char*>(bytes), size);
        vips_area_unref(VIPS_AREA(blob));
        return kit::files::writeAtomically(path, data);
    } catch (const vips::VError& error) {
        std::fprintf(stderr, "sandbox: sample picture failed: %s\n", error.what());
        return false;
    }
}

// A transparent sticker: a coloured disc with a light ring, nothing outside it. `index` picks the
// colour.
bool writeSticker(int index, const std::string& path)
{
    try {
        using vips::VImage;
        const int side = 240;
        VImage xy = VImage::xyz(side, side);
        VImage dx = xy[0] / double(side) - 0.5, dy = xy[1] / double(side) - 0.5;
        VImage r2 = dx * dx + dy * dy;
        VImage inside = (r2 < 0.2);
        VImage ring = (r2 > 0.14).ifthenelse(70.0, 0.0);
        const double hues[][3] = {{240, 80, 60}, {40, 160, 230}, {250, 200, 40}, {60, 200, 120}, {180, 90, 220}};
        const double* c = hues[index % 5];
        VImage red = ring + c[0] * 0.8, green = ring + c[1] * 0.8, blue = ring + c[2] * 0.8;
        VImage alpha = inside.ifthenelse(255.0, 0.0);
        VImage picture = red.bandjoin(green).bandjoin(blue).bandjoin(alpha).cast(VIPS_FORMAT_UCHAR);
        picture = picture.copy(kit::vipsOption()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        VipsBlob* blob = picture.pngsave_buffer();
        size_t size = 0;
        const void* bytes = vips_blob_get(blob, &size);
        std::string data(static_cast<const char*>(bytes), size);
        vips_area_unref(VIPS_AREA(blob));
        return kit::files::writeAtomically(path, data);
    } catch (const vips::VError& error) {
        std::fprintf(stderr, "sandbox: sample sticker failed: %s\n", error.what());
        return false;
    }
}

// "sticker01.png" ... "sticker40.png": the index, or 0 for another name.
int stickerIndex(const std::string& name)
{
    int index = 0;
    char tail[8] = {0};
    if (std::sscanf(name.c_str(), "sticker%2d.%3s", &index, tail) != 2 || std::string(tail) != "png")
        return 0;
    if (name.size() != std::string("sticker00.png").size() || index < 1 || index > 40)
        return 0;
    return index;
}

} // namespace

std::optional<std::string> resizedJpeg(const std::string& data, int width, int height, bool crop)
{
    if (width < 1 || height < 1 || width > kMaxResizeSide || height > kMaxResizeSide || data.empty())
        return std::nullopt;
    ensureVips();
    try {
        using vips::VImage;
        const auto programs = kit::lockVipsPrograms(); // released after the pipeline's images
        auto options = kit::vipsOption()->set("height", height)->set("size", VIPS_SIZE_DOWN);
        if (crop)
            options->set("crop", VIPS_INTERESTING_CENTRE);
        // A copy of `data` of libvips' own, so that nothing libvips keeps of the pipeline below can
        // reach the caller's buffer once this returns; released on every way out.
        std::unique_ptr<VipsBlob, void (*)(VipsBlob*)> source(vips_blob_copy(data.data(), data.size()),
                                                              [](VipsBlob* b) { vips_area_unref(VIPS_AREA(b)); });
        VImage picture = VImage::thumbnail_buffer(source.get(), width, options);
        VipsBlob* blob = picture.jpegsave_buffer(kit::vipsOption()->set("Q", 85));
        size_t size = 0;
        const void* bytes = vips_blob_get(blob, &size);
        std::string out(static_cast<const char*>(bytes), size);
        vips_area_unref(VIPS_AREA(blob));
        return out;
    } catch (const vips::VError& error) {
        std::fprintf(stderr, "sandbox: resize failed: %s\n", error.what());
        return std::nullopt;
    }
}

std::vector<std::string> samplePictureNames()
{
    std::vector<std::string> names;
    char name[32];
    for (size_t i = 0; i < specs().size(); ++i) {
        std::snprintf(name, sizeof name, "sample%02zu.jpg", i + 1);
        names.emplace_back(name);
    }
    return names;
}

bool generateSamplePicture(const std::string& folder, const std::string& name)
{
    static std::mutex mutex;
    if (int sticker = stickerIndex(name)) {
        std::lock_guard lock(mutex);
        std::string path = kit::files::join(folder, name);
        if (kit::files::exists(path))
            return true;
        kit::files::makeFolders(folder);
        ensureVips();
        return writeSticker(sticker - 1, path);
    }
    auto names = samplePictureNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] != name)
            continue;
        std::lock_guard lock(mutex);
        std::string path = kit::files::join(folder, name);
        if (kit::files::exists(path))
            return true;
        kit::files::makeFolders(folder);
        ensureVips();
        return writePicture(specs()[i], path);
    }
    return false;
}

size_t generateSamplePictures(const std::string& folder)
{
    kit::files::makeFolders(folder);
    auto names = samplePictureNames();
    size_t present = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string path = kit::files::join(folder, names[i]);
        if (kit::files::exists(path)) {
            ++present;
            continue;
        }
        ensureVips();
        if (writePicture(specs()[i], path))
            ++present;
    }
    return present;
}

} // namespace sandbox
