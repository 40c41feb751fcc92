#include "kit/graphics/Image.h"
#include "kit/graphics/NamedImageCache.h"
#include "kiv/SourceDir.h"

#include <cairo.h>
#include <unistd.h>
#include <vips/vips8>

#include "kit/graphics/VipsOption.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>

#include "kit/base/Files.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/StartupTrace.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/GraphicsPrivate.h"
#include "kit/graphics/ImageCatalogue.h"
#include "kit/graphics/ImageReduction.h"

namespace kit {

using graphics_detail::logLine;

namespace graphics_detail {

namespace {
// libvips records its install prefix in the environment (VIPSHOME) when it starts. Adding a
// variable moves the process's environment array, and a thread reading the environment at that
// moment (libcurl's resolver, for one) reads the freed array and crashes. libvips starts lazily,
// with the first picture, when network threads may already run; so the variable is set here,
// before main starts any thread, and the start finds it in place. libvips itself is mapped only
// with that first picture (kit/base/LazyLibrary.h), so the value is set without calling it; a
// value already in the environment is kept, as libvips keeps it.
//
// The value also keeps libvips' loadable modules out. libvips looks for them under its prefix
// (<prefix>/lib/vips-modules-X.Y, or its configured library folder when the prefix is its install
// prefix) and loads all of them at start: PDF, HEIF and AVIF, JPEG XL, ImageMagick's formats and
// OpenSlide, with poppler, ImageMagick, two HEVC and two AV1 codecs and the libraries they bring,
// about 4 MB resident and 30 libraries mapped for formats no picture here comes in. Pictures here
// are JPEG, PNG, GIF and WebP (from the servers, the photo library and the app's own files), which
// libvips decodes itself; so the prefix named is one under libvips' install prefix that holds no
// modules. The prefix serves libvips for nothing else than its modules and its messages'
// translations (<prefix>/share/locale; English is what we log). A process that needs those formats
// sets VIPSHOME itself.
[[maybe_unused]] const bool gVipsHomeInPlace = [] {
    return setenv("VIPSHOME", KIT_VIPS_PREFIX "/share/kit/vips-without-modules", 0) == 0;
}();
} // namespace

bool ensureVips()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = VIPS_INIT("kit") == 0;
        if (ok) {
            // Our images are short-lived and made once; the operation cache would only hold memory.
            vips_cache_set_max(0);
            // Pictures here are small and decoded from several threads at once: one worker per
            // operation avoids starting a pool of threads for every picture.
            vips_concurrency_set(1);
        } else {
            logLine("libvips could not start: " + std::string(vips_error_buffer()));
            vips_error_clear();
        }
    });
    return ok;
}

} // namespace graphics_detail

namespace {

// The most pixels a decoded picture (all frames together) may hold: 64 M pixels, 256 MB.
constexpr double kMaxDecodedPixels = 64.0 * 1024 * 1024;

constexpr uint32_t pack(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

unsigned premultiply(unsigned c, unsigned a)
{
    return (c * a + 127) / 255;
}
unsigned unpremultiply(unsigned c, unsigned a)
{
    return graphics_detail::unpremultiplied(c, a);
}

std::vector<unsigned char> toRGBA(const Image& image)
{
    size_t count = static_cast<size_t>(image.pixelWidth()) * static_cast<size_t>(image.pixelHeight());
    std::vector<unsigned char> out(count * 4);
    const uint32_t* px = image.pixels();
    for (size_t i = 0; i < count; ++i) {
        uint32_t p = px[i];
        unsigned a = p >> 24;
        out[i * 4 + 0] = static_cast<unsigned char>(unpremultiply((p >> 16) & 0xff, a));
        out[i * 4 + 1] = static_cast<unsigned char>(unpremultiply((p >> 8) & 0xff, a));
        out[i * 4 + 2] = static_cast<unsigned char>(unpremultiply(p & 0xff, a));
        out[i * 4 + 3] = static_cast<unsigned char>(a);
    }
    return out;
}

// A decoded (sRGB or grey, any depth) picture to premultiplied words.
std::vector<uint32_t> decodedPixels(vips::VImage image)
{
    if (image.interpretation() != VIPS_INTERPRETATION_sRGB || image.format() != VIPS_FORMAT_UCHAR)
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.format() != VIPS_FORMAT_UCHAR)
        image = image.cast(VIPS_FORMAT_UCHAR);
    if (image.bands() == 3)
        image = image.bandjoin_const({255});
    else if (image.bands() > 4)
        image = image.extract_band(0, kit::vipsOption()->set("n", 4));
    if (image.bands() != 4)
        return {};
    // libvips writes the RGBA bytes into the words' own memory, where they are then turned into
    // premultiplied words one by one: the picture's pixels are held once while it is decoded, not
    // twice (pictures are decoded several at a time: at the top of a list, the process's highest
    // moment).
    const size_t count = static_cast<size_t>(image.width()) * static_cast<size_t>(image.height());
    std::vector<uint32_t> out(count);
    VipsImage* target = vips_image_new_from_memory(out.data(), count * 4, image.width(), image.height(), 4,
                                                   VIPS_FORMAT_UCHAR);
    if (!target)
        throw vips::VError();
    const int failed = vips_image_write(image.get_image(), target);
    g_object_unref(target);
    if (failed)
        throw vips::VError();
    auto* rgba = reinterpret_cast<const unsigned char*>(out.data());
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = rgba + i * 4;
        const unsigned r = p[0], g = p[1], b = p[2], a = p[3];
        out[i] = pack(a, premultiply(r, a), premultiply(g, a), premultiply(b, a));
    }
    return out;
}

} // namespace

// --- Making ----------------------------------------------------------------------------------------

namespace {

// The bytes of every picture's pixels alive, whoever holds them (a view, a cache, a closure in
// flight), in all and by the picture's size: the memory report sets them beside the caches' own
// figures.
constexpr uint64_t kPictureSizeBounds[] = {16 << 10, 64 << 10, 256 << 10, 1 << 20};
constexpr const char* kPictureSizeNames[] = {"under 16 KB", "16 to 64 KB", "64 to 256 KB", "256 KB to 1 MB",
                                             "1 MB and more"};
std::atomic<uint64_t> gPicturePixelBytes[std::size(kPictureSizeNames)];

size_t pictureSizeClass(uint64_t bytes)
{
    size_t index = 0;
    while (index < std::size(kPictureSizeBounds) && bytes >= kPictureSizeBounds[index])
        ++index;
    return index;
}

std::shared_ptr<const std::vector<uint32_t>> countedPixels(std::vector<uint32_t>&& pixels)
{
    static const bool reported = [] {
        memory::addReportedHolder("pictures' pixels alive (every picture, cached or not)", [] {
            uint64_t bytes = 0;
            for (const auto& sized : gPicturePixelBytes)
                bytes += sized.load(std::memory_order_relaxed);
            return bytes;
        });
        for (size_t i = 0; i < std::size(kPictureSizeNames); ++i)
            memory::addReportedHolder(std::string("  of them pictures of ") + kPictureSizeNames[i],
                                      [i] { return gPicturePixelBytes[i].load(std::memory_order_relaxed); });
        return true;
    }();
    (void)reported;
    const uint64_t bytes = uint64_t(pixels.size()) * sizeof(uint32_t);
    std::atomic<uint64_t>& sized = gPicturePixelBytes[pictureSizeClass(bytes)];
    sized.fetch_add(bytes, std::memory_order_relaxed);
    return std::shared_ptr<const std::vector<uint32_t>>(new std::vector<uint32_t>(std::move(pixels)),
                                                        [bytes, &sized](const std::vector<uint32_t>* buffer) {
                                                            sized.fetch_sub(bytes, std::memory_order_relaxed);
                                                            delete buffer;
                                                        });
}

} // namespace

Image::Image(int width, int height, std::shared_ptr<const std::vector<uint32_t>> pixels, double scale)
    : width_(width), height_(height), scale_(scale > 0 ? scale : 1), pixels_(std::move(pixels))
{}

ImagePtr Image::fromPixels(int pixelWidth, int pixelHeight, std::vector<uint32_t> pixels, double scale)
{
    if (pixelWidth <= 0 || pixelHeight <= 0 ||
        pixels.size() != static_cast<size_t>(pixelWidth) * static_cast<size_t>(pixelHeight))
        return nullptr;
    return std::make_shared<Image>(pixelWidth, pixelHeight, countedPixels(std::move(pixels)), scale);
}

ImagePtr Image::blank(int pixelWidth, int pixelHeight, double scale)
{
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return nullptr;
    return fromPixels(pixelWidth, pixelHeight,
                      std::vector<uint32_t>(static_cast<size_t>(pixelWidth) * static_cast<size_t>(pixelHeight), 0),
                      scale);
}

ImagePtr Image::withColor(const Color& color, Size size, double scale)
{
    ImageContext context(size, false, scale > 0 ? scale : 1);
    context.canvas().fill(color);
    return context.takeImage();
}

ImagePtr Image::decode(std::string_view data, double scale)
{
    if (data.empty() || !graphics_detail::ensureVips())
        return nullptr;
    const char* loader = vips_foreign_find_load_buffer(data.data(), data.size());
    if (!loader) {
        vips_error_clear();
        return nullptr;
    }
    std::string loaderName = loader;
    for (char& ch : loaderName)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    bool paged = loaderName.find("gif") != std::string::npos || loaderName.find("webp") != std::string::npos;
    bool jpeg = loaderName.find("jpeg") != std::string::npos;
    try {
        vips::VOption* options = kit::vipsOption()->set("access", VIPS_ACCESS_SEQUENTIAL);
        if (paged)
            options->set("n", -1);
        vips::VImage image = vips::VImage::new_from_buffer(data.data(), data.size(), "", options);
        // Refuse pictures whose pixels would not fit in memory (a small file can claim a huge size).
        if (static_cast<double>(image.width()) * image.height() > kMaxDecodedPixels) {
            logLine("refused a picture of " + std::to_string(image.width()) + " x " + std::to_string(image.height()) +
                    " pixels");
            return nullptr;
        }
        if (jpeg)
            image = image.autorot();

        int pageHeight = image.height();
        if (paged && image.get_typeof("page-height") != 0)
            pageHeight = std::clamp(image.get_int("page-height"), 1, image.height());
        int frameCount = pageHeight > 0 ? image.height() / pageHeight : 1;
        if (frameCount <= 1) {
            auto pixels = decodedPixels(image);
            // (a start-up trace marks each picture decoded: bench/app's time to content)
            kit::startup::mark("decode");
            return fromPixels(image.width(), image.height(), std::move(pixels), scale);
        }

        std::vector<int> delays;
        if (image.get_typeof("delay") != 0)
            delays = image.get_array_int("delay");
        int width = image.width();
        auto all = decodedPixels(image);
        size_t framePixels = static_cast<size_t>(width) * static_cast<size_t>(pageHeight);
        std::vector<ImagePtr> frames;
        std::vector<double> frameDelays;
        for (int i = 0; i < frameCount; ++i) {
            std::vector<uint32_t> frame(all.begin() + static_cast<std::ptrdiff_t>(framePixels * i),
                                        all.begin() + static_cast<std::ptrdiff_t>(framePixels * (i + 1)));
            frames.push_back(fromPixels(width, pageHeight, std::move(frame), scale));
            double delay = i < static_cast<int>(delays.size()) ? delays[static_cast<size_t>(i)] / 1000.0 : 0.1;
            // Very short delays play at 0.1 s, as the platform's decoder does.
            frameDelays.push_back(delay < 0.011 ? 0.1 : delay);
        }
        auto result = std::make_shared<Image>(*frames.front());
        result->frames_ = std::move(frames);
        result->delays_ = frameDelays;
        for (double d : frameDelays)
            result->duration_ += d;
        kit::startup::mark("decode");
        return result;
    } catch (const vips::VError& error) {
        std::string reason = error.what();
        if (reason.empty())
            reason = vips_error_buffer();
        if (reason.empty())
            reason = "the data is damaged";
        logLine("could not decode a picture: " + reason.substr(0, reason.find('\n')));
        vips_error_clear();
        return nullptr;
    }
}

ImagePtr Image::fromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string data = buffer.str();
    double scale = 1;
    std::string stem = path.substr(0, path.rfind('.'));
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0)
        scale = 2;
    else if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0)
        scale = 3;
    return decode(data, scale);
}

ImagePtr Image::animated(std::vector<ImagePtr> frames, double duration)
{
    frames.erase(std::remove(frames.begin(), frames.end(), nullptr), frames.end());
    if (frames.empty())
        return nullptr;
    auto result = std::make_shared<Image>(*frames.front());
    double delay = duration > 0 ? duration / static_cast<double>(frames.size()) : 1.0 / 30.0;
    result->delays_.assign(frames.size(), delay);
    result->duration_ = delay * static_cast<double>(frames.size());
    result->frames_ = std::move(frames);
    return result;
}

// --- Named assets ------------------------------------------------------------------------------------

namespace {

struct AssetRegistry {
    std::mutex mutex;
    std::vector<std::string> extraFolders;
    std::map<std::string, ImagePtr> cache;
    std::set<std::string> reportedMissing;
    int preferredScale = 2;
};

AssetRegistry& registry()
{
    static AssetRegistry r;
    static const bool reported = [] {
        memory::addReportedHolder("named pictures", [] {
            std::lock_guard lock(registry().mutex);
            uint64_t bytes = 0;
            for (const auto& [name, image] : registry().cache)
                if (image)
                    bytes += uint64_t(image->pixelWidth()) * uint64_t(image->pixelHeight()) * 4;
            return bytes;
        });
        return true;
    }();
    (void)reported;
    return r;
}

bool isSafeAssetName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        std::string_view part = name.substr(start,
                                            end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == ".." || part == ".")
            return false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return true;
}

std::string executableFolder()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    std::string path(buffer, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

} // namespace

std::vector<std::string> graphics_detail::assetFolders()
{
    std::vector<std::string> folders;
    {
        std::lock_guard lock(registry().mutex);
        folders = registry().extraFolders;
    }
#ifdef KIV_SOURCE_DIR
    folders.push_back(std::string(KIV_SOURCE_DIR) + "/assets/images");
#endif
    static const std::string exe = executableFolder();
    if (!exe.empty()) {
        folders.push_back(exe + "/assets/images");
        folders.push_back(exe + "/../assets/images");
    }
    return folders;
}

namespace {

bool fileExists(const std::string& path)
{
    return access(path.c_str(), R_OK) == 0;
}

// The first file that holds the named picture.
std::optional<std::string> findAsset(std::string_view name)
{
    if (!isSafeAssetName(name))
        return std::nullopt;
    std::string stem(name);
    std::string extension;
    for (const char* known : {".png", ".jpg", ".jpeg", ".gif", ".webp"}) {
        std::string_view k = known;
        if (stem.size() > k.size() && stem.compare(stem.size() - k.size(), k.size(), k) == 0) {
            extension = std::string(k);
            stem.resize(stem.size() - k.size());
            break;
        }
    }
    int preferred;
    {
        std::lock_guard lock(registry().mutex);
        preferred = registry().preferredScale;
    }
    std::vector<std::string> suffixes;
    suffixes.push_back("@" + std::to_string(preferred) + "x");
    for (const char* s : {"@3x", "@2x", ""}) {
        if (suffixes.front() != s)
            suffixes.emplace_back(s);
    }
    std::vector<std::string> extensions = extension.empty() ? std::vector<std::string>{".png", ".jpg"}
                                                            : std::vector<std::string>{extension};
    for (const std::string& folder : graphics_detail::assetFolders()) {
        for (const std::string& suffix : suffixes) {
            for (const std::string& ext : extensions) {
                std::string path = folder + "/" + stem + suffix + ext;
                if (fileExists(path))
                    return path;
            }
        }
    }
    return std::nullopt;
}

// A clearly marked stand-in for a missing picture: magenta with a black frame and cross.
ImagePtr makePlaceholder()
{
    ImageContext context({24, 24}, false, 2);
    Canvas& c = context.canvas();
    c.fill(Color::magentaColor());
    StrokeStyle line;
    line.width = 1.5;
    c.strokeRect({0.75, 0.75, 22.5, 22.5}, Color::blackColor(), 1.5);
    Path cross;
    cross.moveTo({0, 0});
    cross.lineTo({24, 24});
    cross.moveTo({24, 0});
    cross.lineTo({0, 24});
    c.strokePath(cross, Color::blackColor(), line);
    return context.takeImage();
}

} // namespace

namespace {

int preferredScale()
{
    std::lock_guard lock(registry().mutex);
    return registry().preferredScale;
}

// The picture a name stands for, without the cache: the catalogue's recipe first (an alias
// followed for a few steps), then a loose file of that name.
ImagePtr makeNamed(std::string_view name, int hops = 0)
{
    auto catalogue = ImageCatalogue::shared();
    if (const auto* recipe = catalogue->find(name)) {
        if (recipe->kind == "alias")
            return hops < 4 ? makeNamed(recipe->argument, hops + 1) : nullptr;
        if (recipe->kind != "file")
            return ImageCatalogue::render(*recipe, preferredScale());
    }
    if (auto path = findAsset(name))
        return Image::fromFile(*path);
    return nullptr;
}

} // namespace

// A named picture is made as the catalogue (ImageCatalogue, the "catalogue.tsv" of the asset
// folders) says: drawn at the preferred scale from its recipe, or read from its file. A name the
// catalogue lacks is still looked up as a loose file.
ImagePtr Image::named(std::string_view name)
{
    if (name.empty())
        return nullptr;
    std::string key(name);
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().cache.find(key);
        if (it != registry().cache.end())
            return it->second;
    }
    ImagePtr image = isSafeAssetName(name) ? makeNamed(name) : nullptr;
    if (!image) {
        auto placeholder = std::make_shared<Image>(*makePlaceholder());
        placeholder->placeholder_ = true;
        image = placeholder;
        std::lock_guard lock(registry().mutex);
        if (registry().reportedMissing.insert(key).second)
            logLine("missing image asset \"" + key + "\"; showing a placeholder");
    }
    std::lock_guard lock(registry().mutex);
    return registry().cache.emplace(key, image).first->second;
}

bool Image::assetExists(std::string_view name)
{
    if (isSafeAssetName(name) && ImageCatalogue::shared()->find(name))
        return true;
    return findAsset(name).has_value();
}

ImagePtr Image::namedIfExists(std::string_view name)
{
    if (!assetExists(name))
        return nullptr;
    ImagePtr image = named(name);
    return image && !image->isPlaceholder() ? image : nullptr;
}

void Image::addAssetFolder(const std::string& folder)
{
    {
        std::lock_guard lock(registry().mutex);
        registry().extraFolders.insert(registry().extraFolders.begin(), folder);
        registry().cache.clear();
    }
    // Outside the registry's lock: reading the catalogue asks for the folders.
    ImageCatalogue::reloadShared();
}

void Image::setPreferredAssetScale(int scale)
{
    std::lock_guard lock(registry().mutex);
    if (scale >= 1 && scale <= 3 && scale != registry().preferredScale) {
        registry().preferredScale = scale;
        registry().cache.clear();
    }
}

bool isNamedImageCached(std::string_view name)
{
    std::lock_guard lock(registry().mutex);
    return registry().cache.count(std::string(name)) != 0;
}

size_t Image::releaseUnusedNamed()
{
    return releaseUnusedNamedOf(nullptr);
}

size_t Image::releaseUnusedNamed(const std::vector<std::string>& names)
{
    return releaseUnusedNamedOf(&names);
}

size_t Image::releaseUnusedNamedOf(const std::vector<std::string>* names)
{
    // Held by more than the cache: the picture, its frames or their pixels (an animated picture
    // shares its first frame's pixels).
    auto heldElsewhere = [](const ImagePtr& image) {
        long own = 1;
        for (const auto& frame : image->frames_)
            own += frame->pixels_ == image->pixels_;
        if (image.use_count() > 1 || image->pixels_.use_count() > own)
            return true;
        for (const auto& frame : image->frames_)
            if (frame.use_count() > 1 || (frame->pixels_ != image->pixels_ && frame->pixels_.use_count() > 1))
                return true;
        return false;
    };
    std::vector<ImagePtr> gone; // freed outside the lock
    {
        std::lock_guard lock(registry().mutex);
        auto& cache = registry().cache;
        for (auto it = cache.begin(); it != cache.end();) {
            const bool named = !names || std::find(names->begin(), names->end(), it->first) != names->end();
            if (!named || (it->second && heldElsewhere(it->second))) {
                ++it;
                continue;
            }
            gone.push_back(std::move(it->second));
            it = cache.erase(it);
        }
    }
    return gone.size();
}

void Image::clearNamedCache()
{
    std::lock_guard lock(registry().mutex);
    registry().cache.clear();
    registry().reportedMissing.clear();
}

// --- Reading -----------------------------------------------------------------------------------------

namespace {

// The size in points of the pictures reduced for display, kept beside the class by their pixel
// buffer (which every variant of a copy shares): a copy stands for the picture it was made from.
// An entry whose buffer is gone is dropped when met, and all such entries now and then.
struct ReducedPictures {
    struct Entry {
        std::weak_ptr<const std::vector<uint32_t>> pixels;
        Size points;
        // The picture the copy was made from, while keepPicturesReducedFrom is on.
        ImagePtr source;
    };
    std::mutex mutex;
    std::unordered_map<const void*, Entry> entries;
    std::atomic<size_t> count{0};
    size_t addedSinceSweep = 0;

    static ReducedPictures& shared()
    {
        static auto* pictures = new ReducedPictures();
        return *pictures;
    }

    std::atomic<bool> keepSources{false};

    void add(const std::shared_ptr<const std::vector<uint32_t>>& pixels, Size points, ImagePtr source)
    {
        std::lock_guard lock(mutex);
        // Kept full pictures go with their copies: swept at every addition then.
        if (++addedSinceSweep >= 256 || keepSources.load(std::memory_order_relaxed)) {
            addedSinceSweep = 0;
            std::erase_if(entries, [](const auto& entry) { return entry.second.pixels.expired(); });
        }
        entries[pixels.get()] = Entry{pixels, points, std::move(source)};
        count.store(entries.size(), std::memory_order_release);
    }

    std::optional<Size> find(const std::shared_ptr<const std::vector<uint32_t>>& pixels)
    {
        if (count.load(std::memory_order_acquire) == 0 || !pixels)
            return std::nullopt;
        std::lock_guard lock(mutex);
        auto it = entries.find(pixels.get());
        if (it == entries.end())
            return std::nullopt;
        // Another buffer at the address of one that is gone.
        if (it->second.pixels.owner_before(pixels) || pixels.owner_before(it->second.pixels)) {
            entries.erase(it);
            count.store(entries.size(), std::memory_order_release);
            return std::nullopt;
        }
        return it->second.points;
    }

    // The same for a buffer known by its address only (alive while its image is).
    std::optional<Size> findByAddress(const void* address)
    {
        if (count.load(std::memory_order_acquire) == 0)
            return std::nullopt;
        std::lock_guard lock(mutex);
        auto it = entries.find(address);
        if (it == entries.end())
            return std::nullopt;
        auto pixels = it->second.pixels.lock();
        if (pixels.get() != address)
            return std::nullopt;
        return it->second.points;
    }

    ImagePtr sourceByAddress(const void* address)
    {
        if (count.load(std::memory_order_acquire) == 0)
            return nullptr;
        std::lock_guard lock(mutex);
        auto it = entries.find(address);
        if (it == entries.end() || it->second.pixels.lock().get() != address)
            return nullptr;
        return it->second.source;
    }
};

} // namespace

Size Image::size() const
{
    Size s{width_ / scale_, height_ / scale_};
    if (auto points = ReducedPictures::shared().find(pixels_))
        s = *points;
    switch (orientation_) {
    case ImageOrientation::left:
    case ImageOrientation::right:
    case ImageOrientation::leftMirrored:
    case ImageOrientation::rightMirrored: return {s.height, s.width};
    default: return s;
    }
}

Color Image::pixelColor(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return Color::clearColor();
    return Color::fromPremultipliedARGB32(
        (*pixels_)[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]);
}

bool Image::hasAlpha() const
{
    return std::any_of(pixels_->begin(), pixels_->end(), [](uint32_t p) { return (p >> 24) != 0xff; });
}

// --- Variants ----------------------------------------------------------------------------------------

ImagePtr Image::resizable(const EdgeInsets& capInsets, ImageResizingMode mode) const
{
    auto image = std::make_shared<Image>(*this);
    image->capInsets_ = capInsets;
    image->resizingMode_ = mode;
    return image;
}

ImagePtr Image::withRenderingMode(ImageRenderingMode mode) const
{
    auto image = std::make_shared<Image>(*this);
    image->renderingMode_ = mode;
    return image;
}

ImagePtr Image::withScale(double scale) const
{
    auto image = std::make_shared<Image>(*this);
    image->scale_ = scale > 0 ? scale : 1;
    return image;
}

ImagePtr Image::withOrientation(ImageOrientation orientation) const
{
    auto image = std::make_shared<Image>(*this);
    image->orientation_ = orientation;
    return image;
}

// --- Encoding ----------------------------------------------------------------------------------------

std::string Image::jpegData(double quality) const
{
    // The file holds the picture as shown: a turned picture is written upright.
    if (orientation_ != ImageOrientation::up) {
        ImagePtr up = upright();
        return up ? up->jpegData(quality) : std::string();
    }
    int q = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    // Translucent pixels flattened on black (libvips' flatten and saver gave the same bytes, behind
    // a pipeline of threads that could stall under load).
    std::string file;
    if (graphics_detail::encodeJpeg(*this, q, file))
        return file;
    logLine("could not encode JPEG");
    return {};
}

std::string Image::pngData() const
{
    if (orientation_ != ImageOrientation::up) {
        ImagePtr up = upright();
        return up ? up->pngData() : std::string();
    }
    if (!graphics_detail::ensureVips())
        return {};
    try {
        auto rgba = toRGBA(*this);
        vips::VImage image = vips::VImage::new_from_memory(rgba.data(), rgba.size(), width_, height_, 4,
                                                           VIPS_FORMAT_UCHAR);
        image = image.copy(kit::vipsOption()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        VipsBlob* blob = image.pngsave_buffer(kit::vipsOption()->set("compression", 6));
        size_t length = 0;
        const void* data = vips_blob_get(blob, &length);
        std::string out(static_cast<const char*>(data), length);
        vips_area_unref(VIPS_AREA(blob));
        return out;
    } catch (const vips::VError& error) {
        logLine(std::string("could not encode PNG: ") + error.what());
        vips_error_clear();
        return {};
    }
}

bool Image::writePNG(const std::string& path) const
{
    std::string data = pngData();
    if (data.empty())
        return false;
    return files::writeAtomically(path, data);
}

// --- Processing --------------------------------------------------------------------------------------

ImagePtr Image::upright() const
{
    ImagePtr out;
    switch (orientation_) {
    case ImageOrientation::up: out = std::make_shared<Image>(*this); break;
    case ImageOrientation::down: out = rotated(180); break;
    case ImageOrientation::left: out = rotated(270); break;
    case ImageOrientation::right: out = rotated(90); break;
    case ImageOrientation::upMirrored: out = flipped(true, false); break;
    case ImageOrientation::downMirrored: out = flipped(false, true); break;
    case ImageOrientation::leftMirrored: out = rotated(270)->flipped(true, false); break;
    case ImageOrientation::rightMirrored: out = rotated(90)->flipped(true, false); break;
    }
    if (!out)
        return nullptr;
    auto result = std::make_shared<Image>(*out);
    result->orientation_ = ImageOrientation::up;
    return result;
}

ImagePtr Image::resized(Size size, double scale) const
{
    double s = scale > 0 ? scale : scale_;
    double pw = std::round(size.width * s), ph = std::round(size.height * s);
    if (!(pw >= 1 && ph >= 1) || pw > 32767 || ph > 32767 || pw * ph > kMaxDecodedPixels)
        return nullptr;
    // Drawn through Cairo: box-filtered when shrinking, bilinear when growing, on premultiplied
    // pixels so that edges against transparency stay clean.
    ImageContext context({pw / s, ph / s}, false, s);
    if (context.pixelWidth() != static_cast<int>(pw) || context.pixelHeight() != static_cast<int>(ph))
        return nullptr;
    ImagePtr stored = std::make_shared<Image>(*this);
    stored->orientation_ = ImageOrientation::up;
    stored->capInsets_ = EdgeInsets();
    context.canvas().drawImage(*stored, {0, 0, pw / s, ph / s}, BlendMode::copy);
    ImagePtr result = context.takeImage();
    if (result)
        result->orientation_ = orientation_;
    return result;
}

ImagePtr reducedForDisplay(const Image& image, const DisplayBox& box)
{
    auto self = std::make_shared<Image>(image);
    if (image.isAnimated() || image.isResizable() || image.renderingMode() == ImageRenderingMode::alwaysTemplate ||
        image.isPlaceholder() || !std::isfinite(box.width) || !std::isfinite(box.height) || box.width < 1 ||
        box.height < 1)
        return self;
    const Size points = image.size();
    if (!(points.width > 0) || !(points.height > 0))
        return self;
    // Where the renderer puts the picture (kit/ui's rectForGravity), in device pixels.
    double w = box.width, h = box.height;
    if (box.fit != DisplayBox::Fit::stretch) {
        const double sx = box.width / points.width, sy = box.height / points.height;
        const double s = box.fit == DisplayBox::Fit::aspectFit ? std::min(sx, sy) : std::max(sx, sy);
        w = points.width * s;
        h = points.height * s;
    }
    ImagePtr up = image.orientation() == ImageOrientation::up ? self : image.upright();
    if (!up)
        return self;
    const int pw = up->pixelWidth(), ph = up->pixelHeight();
    const double rw = std::round(w), rh = std::round(h);
    if (!(rw >= 1 && rh >= 1) || rw > pw || rh > ph || rw * rh >= double(pw) * double(ph))
        return self;
    const int cw = static_cast<int>(rw), ch = static_cast<int>(rh);
    // As the renderer draws the picture into its place: scaled from its pixels, padded at the edges,
    // box-filtered when it shrinks to under half its size (kit::Canvas, kit/ui's reduced pictures).
    const cairo_filter_t filter = std::max(w, h) / double(std::max(pw, ph)) < 0.5 ? CAIRO_FILTER_GOOD
                                                                                  : CAIRO_FILTER_BILINEAR;
    std::vector<uint32_t> out(static_cast<size_t>(cw) * static_cast<size_t>(ch), 0);
    cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out.data()),
                                                                  CAIRO_FORMAT_ARGB32, cw, ch, cw * 4);
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(up->pixels())), CAIRO_FORMAT_ARGB32, pw, ph, pw * 4);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, rw / pw, rh / ph);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    if (!drawn)
        return self;
    auto buffer = countedPixels(std::move(out));
    auto& reduced = ReducedPictures::shared();
    reduced.add(buffer, points, reduced.keepSources.load(std::memory_order_relaxed) ? self : nullptr);
    return std::make_shared<Image>(cw, ch, std::move(buffer), rw / points.width);
}

bool isReducedForDisplay(const Image& image)
{
    return ReducedPictures::shared().findByAddress(&image.pixelVector()).has_value();
}

void keepPicturesReducedFrom(bool keep)
{
    ReducedPictures::shared().keepSources.store(keep, std::memory_order_relaxed);
}

ImagePtr pictureReducedFrom(const Image& image)
{
    return ReducedPictures::shared().sourceByAddress(&image.pixelVector());
}

ImagePtr Image::cropped(const Rect& pixelRect) const
{
    if (!std::isfinite(pixelRect.x()) || !std::isfinite(pixelRect.y()) || !std::isfinite(pixelRect.width()) ||
        !std::isfinite(pixelRect.height()))
        return nullptr;
    Rect r = pixelRect.standardized().integral().intersection({0, 0, double(width_), double(height_)});
    if (r.isNull() || r.isEmpty())
        return nullptr;
    int x = static_cast<int>(r.x()), y = static_cast<int>(r.y());
    int w = static_cast<int>(r.width()), h = static_cast<int>(r.height());
    std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int row = 0; row < h; ++row) {
        const uint32_t* src = pixels_->data() + static_cast<size_t>(y + row) * static_cast<size_t>(width_) +
                              static_cast<size_t>(x);
        std::copy(src, src + w, out.begin() + static_cast<std::ptrdiff_t>(row) * w);
    }
    return fromPixels(w, h, std::move(out), 1);
}

ImagePtr Image::rotated(int degreesClockwise) const
{
    int quarter = ((static_cast<int>(std::lround(degreesClockwise / 90.0)) % 4) + 4) % 4;
    if (quarter == 0)
        return std::make_shared<Image>(*this);
    if (quarter == 2)
        return flipped(true, true);
    // A quarter turn: the result is height x width; clockwise, source row y becomes column
    // (height - 1 - y); anticlockwise, source column x becomes row (width - 1 - x).
    int w = height_, h = width_;
    std::vector<uint32_t> out(pixels_->size());
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            int tx = quarter == 1 ? height_ - 1 - y : y;
            int ty = quarter == 1 ? x : width_ - 1 - x;
            out[static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx)] =
                (*pixels_)[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
        }
    }
    return fromPixels(w, h, std::move(out), scale_);
}

ImagePtr Image::flipped(bool horizontally, bool vertically) const
{
    std::vector<uint32_t> out(pixels_->size());
    for (int y = 0; y < height_; ++y) {
        int sy = vertically ? height_ - 1 - y : y;
        for (int x = 0; x < width_; ++x) {
            int sx = horizontally ? width_ - 1 - x : x;
            out[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
                (*pixels_)[static_cast<size_t>(sy) * static_cast<size_t>(width_) + static_cast<size_t>(sx)];
        }
    }
    return fromPixels(width_, height_, std::move(out), scale_);
}

ImagePtr Image::withRoundedCorners(double radius) const
{
    Size s = size();
    ImageContext context(s, false, scale_);
    Canvas& c = context.canvas();
    c.clip(Path::roundedRect({0, 0, s.width, s.height}, radius));
    c.drawImage(*this, {0, 0, s.width, s.height});
    return context.takeImage();
}

ImagePtr Image::tinted(const Color& color) const
{
    Size s = size();
    ImageContext context(s, false, scale_);
    context.canvas().drawImageTinted(*this, {0, 0, s.width, s.height}, color);
    return context.takeImage();
}

ImagePtr Image::applyBlur(double radius, std::optional<Color> tintColor, double saturationDeltaFactor,
                          const Image* maskImage) const
{
    if (width_ <= 0 || height_ <= 0)
        return nullptr;
    Size s = size();
    ImagePtr base = orientation_ == ImageOrientation::up ? std::make_shared<Image>(*this) : upright();
    if (!base)
        return nullptr;
    bool blurs = radius > std::numeric_limits<float>::epsilon();
    bool saturates = std::fabs(saturationDeltaFactor - 1.0) > std::numeric_limits<float>::epsilon();

    ImagePtr effect = base;
    if (blurs || saturates) {
        std::vector<uint32_t> pixels = *base->pixels_;
        if (blurs) {
            // The platform's blur: three box passes of d pixels, d from the radius in pixels.
            double inputRadius = radius * scale_;
            int d = static_cast<int>(std::floor(inputRadius * 3.0 * std::sqrt(2 * kPi) / 4 + 0.5));
            auto* bytes = reinterpret_cast<unsigned char*>(pixels.data());
            for (int channel = 0; channel < 4; ++channel)
                graphics_detail::boxBlur(bytes + channel, width_, height_, 4, width_ * 4, d | 1);
        }
        if (saturates) {
            double k = saturationDeltaFactor;
            for (uint32_t& p : pixels) {
                double a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
                auto channel = [&](double c) {
                    return static_cast<unsigned>(std::clamp(luma + k * (c - luma), 0.0, a) + 0.5);
                };
                p = pack(static_cast<unsigned>(a), channel(r), channel(g), channel(b));
            }
        }
        effect = fromPixels(width_, height_, std::move(pixels), scale_);
    }

    ImageContext context(s, false, scale_);
    Canvas& c = context.canvas();
    Rect all{0, 0, s.width, s.height};
    c.drawImage(*base, all);
    if (effect != base) {
        if (maskImage && maskImage->pixelWidth() > 0) {
            // Only where the mask is opaque does the effect show.
            ImageContext masked(s, false, scale_);
            masked.canvas().drawImage(*effect, all);
            masked.canvas().drawImage(*maskImage, all, BlendMode::destinationIn);
            c.drawImage(*masked.takeImage(), all);
        } else {
            c.drawImage(*effect, all);
        }
    }
    if (tintColor && !tintColor->isClear())
        c.fill(*tintColor);
    return context.takeImage();
}

ImagePtr Image::applyLightEffect() const
{
    return applyBlur(30, Color::fromWhite(1.0, 0.3), 1.8);
}
ImagePtr Image::applyExtraLightEffect() const
{
    return applyBlur(20, Color::fromWhite(0.97, 0.82), 1.8);
}
ImagePtr Image::applyDarkEffect() const
{
    return applyBlur(20, Color::fromWhite(0.11, 0.73), 1.8);
}

ImagePtr Image::applyTintEffect(const Color& tint) const
{
    constexpr double alpha = 0.6;
    return applyBlur(10, tint.withAlpha(alpha), -1.0);
}

} // namespace kit

namespace kit {

std::unique_lock<std::mutex> lockVipsPrograms()
{
    static std::mutex programs;
    return std::unique_lock<std::mutex>(programs);
}

} // namespace kit
