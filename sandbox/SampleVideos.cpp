/*
 * Makes the sandbox's sample movies on demand and cuts still pictures from their first frames. A
 * checked name leads to a movie file that is drawn once and found on disk afterwards; from there
 * the frame functions decode the first picture, scale and crop it, and return JPEG bytes, while
 * covers are written as whole PNG frames. Failures come back as an empty string or a null image.
 * The only shared state is the table of one mutex per movie path.
 */
#include "sandbox/SampleVideos.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
#include "kit/graphics/Image.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/SampleVideo.h"

namespace sandbox {

std::vector<std::string> sampleVideoNames()
{
    return {"sample.mp4",         "vod9001.mp4",        "vod9002.mp4",      "vod9003.mp4",
            "trend_square_a.mp4", "trend_square_b.mp4", "trend_tall_a.mp4", "trend_tall_b.mp4"};
}

bool isSampleVideoName(const std::string& name)
{
    // The allowed characters leave out slashes, so a joined path stays directly inside its folder,
    // and the leading dot is refused to keep out hidden names. The name need not be in
    // sampleVideoNames().
    if (name.empty() || name.size() > 120 || name[0] == '.' || !name.ends_with(".mp4"))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; });
}

std::string makeSampleVideo(const std::string& folder, const std::string& name)
{
    if (!isSampleVideoName(name))
        return {};
    // One writer per movie: a movie takes a moment to draw and encode, and two requests for the
    // same name must not both write it; a request for one movie does not wait for another's.
    std::string path = kit::files::join(folder, name);
    // Guards the table only for the lookup, not while a movie is drawn. Entries are never erased
    // and each mutex sits behind a unique_ptr, so the raw pointer stays valid after the guard is
    // gone.
    static std::mutex mutexes;
    static std::map<std::string, std::unique_ptr<std::mutex>> byPath;
    std::mutex* mutex = nullptr;
    {
        std::lock_guard guard(mutexes);
        auto& slot = byPath[path];
        if (!slot)
            slot = std::make_unique<std::mutex>();
        mutex = slot.get();
    }
    std::lock_guard lock(*mutex);
    // Checked under the movie's lock, so a request that waited for another writer finds the
    // finished file and does not draw it again.
    if (kit::files::exists(path))
        return path;
    kit::files::makeFolders(folder);
    // Eight hex digits are 32 bits and fit an unsigned. The variant depends on the name alone, so
    // a deleted movie is made again with the same one.
    unsigned variant = static_cast<unsigned>(std::stoul(kit::md5Hex(name).substr(0, 8), nullptr, 16));
    bool replay = name.starts_with("vod");
    bool written = false;
    if (replay)
        written = kit::media::writeSampleVideo(path, 640, 360, 4, variant);
    else if (name.starts_with("trend_square_"))
        written = kit::media::writeSampleVideo(path, 640, 640, name == "trend_square_a.mp4" ? 4 : 6, variant);
    else if (name.starts_with("trend_tall_"))
        written = kit::media::writeSampleVideo(path, 720, 1280, name == "trend_tall_a.mp4" ? 5 : 10, variant);
    else
        written = kit::media::writeSampleVideo(path, 360, 360, 2, variant);
    return written ? path : std::string();
}

kit::ImagePtr sampleVideoFirstFrame(const std::string& path)
{
    auto asset = kit::MediaAsset::assetWithURL(path);
    return asset ? asset->copyImageAtTime(0) : nullptr;
}

namespace {

// Aspect fill: scale to cover, then take the middle. `release` lets the caller's frame go once
// the scaled copy is made, and the scaled copy goes once its middle is cut.
std::string frameAnswer(const kit::Image& firstFrame, int width, int height, const std::function<void()>& release)
{
    constexpr int kLargestSide = 2048;
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide)
        return {};
    kit::Size size = firstFrame.size();
    // The larger ratio makes both sides cover the target. For a 640 x 360 frame and a 180 x 180
    // request the ratios are 0.28125 and 0.5, so it scales by 0.5 to 320 x 180 and the crop starts
    // at x = 70, y = 0. Rounding up keeps a fraction from leaving a side short.
    double scale = std::max(width / size.width, height / size.height);
    auto scaled = firstFrame.resized({std::ceil(size.width * scale), std::ceil(size.height * scale)}, 1);
    // `firstFrame` may be destroyed by this call and must not be touched below it.
    release();
    if (!scaled)
        return {};
    double x = std::floor((scaled->size().width - width) / 2);
    double y = std::floor((scaled->size().height - height) / 2);
    auto cropped = scaled->cropped({x, y, static_cast<double>(width), static_cast<double>(height)});
    if (cropped)
        scaled.reset();
    // When the crop fails, the whole scaled picture is encoded, which can be larger than asked.
    return (cropped ? cropped : scaled)->jpegData(0.8);
}

} // namespace

std::string sampleVideoFrame(const kit::Image& firstFrame, int width, int height)
{
    // The caller owns this frame, so there is nothing to release.
    return frameAnswer(firstFrame, width, height, [] {});
}

// Takes the pointer by value: a caller that moves its last reference in lets the full-size frame
// be freed before the JPEG is encoded.
std::string sampleVideoFrame(kit::ImagePtr firstFrame, int width, int height)
{
    if (!firstFrame)
        return {};
    const kit::Image& frame = *firstFrame;
    return frameAnswer(frame, width, height, [&firstFrame] { firstFrame.reset(); });
}

std::string sampleVideoFrame(const std::string& path, int width, int height)
{
    // The same limits as in frameAnswer(), tested here first so that a size that would be refused
    // does not cost opening and decoding the movie.
    constexpr int kLargestSide = 2048;
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide)
        return {};
    auto frame = sampleVideoFirstFrame(path);
    return frame ? sampleVideoFrame(std::move(frame), width, height) : std::string();
}

std::string sampleVideoCoverPath(const std::string& dataFolder, const std::string& name)
{
    if (!isSampleVideoName(name))
        return {};
    // Builds the path without looking at the disk. The extension is appended, as in
    // "sample.mp4.png", and must match what writeSampleVideoCovers() writes.
    return kit::files::join(kit::files::join(dataFolder, "covers"), name + ".png");
}

size_t writeSampleVideoCovers(const std::string& movieFolder, const std::string& coverFolder)
{
    size_t written = 0;
    kit::files::makeFolders(coverFolder);
    for (const auto& name : sampleVideoNames()) {
        std::string movie = makeSampleVideo(movieFolder, name);
        auto frame = movie.empty() ? nullptr : sampleVideoFirstFrame(movie);
        std::string png = frame ? frame->pngData() : std::string();
        // Adds one for each cover written. Existing covers are written again, and a movie that
        // fails is skipped without stopping the rest.
        written += !png.empty() && kit::files::writeAtomically(kit::files::join(coverFolder, name + ".png"), png);
    }
    return written;
}

size_t generateSampleVideos(const std::string& folder)
{
    size_t present = 0;
    // Movies already on disk count too, since makeSampleVideo() returns their path as well.
    for (const auto& name : sampleVideoNames())
        present += !makeSampleVideo(folder, name).empty();
    return present;
}

} // namespace sandbox
