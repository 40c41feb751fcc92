#include "kit/testing/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/Files.h"
#include "kit/testing/ApprovedPictures.h"
#include "kit/graphics/ImageReduction.h"
#include "kit/ui/Animation.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"

namespace kit::testing {

namespace {

// The command line of this process (a test's filter included), hashed: two tests of one program
// that write pictures of the same name keep apart in the archive. The program counts by its file
// name alone, so that two build folders archive a test's pictures under the same names.
std::string commandLineHash()
{
    std::string line = files::read("/proc/self/cmdline").value_or(std::string());
    size_t programEnd = line.find('\0');
    size_t programStart = line.find_last_of('/', programEnd);
    if (programStart != std::string::npos)
        line.erase(0, programStart + 1);
    uint64_t hash = 1469598103934665603ull;
    for (char c : line)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// With KIV_SHOTS_ARCHIVE set, every screenshot is also kept in that folder under a name made of
// the picture's name and the test's command line, so that two runs (before and after a change of
// the renderer) can be compared picture by picture with scripts/compare-shots.
void archive(const RenderSurface& surface, const std::string& path)
{
    const char* folder = std::getenv("KIV_SHOTS_ARCHIVE");
    if (!folder || !*folder)
        return;
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        name.resize(name.size() - 4);
    files::makeFolders(folder);
    surface.writePNG(files::join(folder, name + "-" + commandLineHash() + ".png"));
}

// A window's surface kept from shot to shot, as the screen keeps it from frame to frame: a shot
// draws what changed since the last one (the damage, scrolled pixels moved, the layers' kept
// drawings), so that comparing it with the window drawn afresh tells whether those changed
// the picture. The few windows shot last are kept.
struct KeptWindowSurface {
    std::weak_ptr<Layer> root;
    const Layer* address = nullptr;
    std::unique_ptr<RenderSurface> surface;
};

RenderSurface& keptSurface(Layer& root, Size size)
{
    // Never destroyed: the renderer's own records of surfaces may be gone by the end of the process.
    static auto& kept = *new std::vector<KeptWindowSurface>();
    std::erase_if(kept, [](const KeptWindowSurface& k) { return k.root.expired(); });
    auto it = std::find_if(kept.begin(), kept.end(), [&](const KeptWindowSurface& k) { return k.address == &root; });
    KeptWindowSurface entry;
    if (it != kept.end()) {
        entry = std::move(*it);
        kept.erase(it);
    }
    if (!entry.surface || entry.surface->pointSize() != size || entry.surface->scale() != Screen::mainScreen().scale())
        entry = {root.weak_from_this(), &root, std::make_unique<RenderSurface>(size)};
    kept.insert(kept.begin(), std::move(entry));
    constexpr size_t kKeptWindows = 4;
    if (kept.size() > kKeptWindows)
        kept.resize(kKeptWindows);
    return *kept.front().surface;
}

// How many pixels of two surfaces of one size differ, and the largest difference of a channel.
struct ShotDifference {
    int64_t pixels = 0;
    int largest = 0;
};

ShotDifference difference(const RenderSurface& a, const RenderSurface& b)
{
    ShotDifference d;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(a.data() + ptrdiff_t(y) * a.stride());
        const auto* rb = reinterpret_cast<const uint32_t*>(b.data() + ptrdiff_t(y) * b.stride());
        for (int x = 0; x < a.pixelWidth(); ++x) {
            if (ra[x] == rb[x])
                continue;
            ++d.pixels;
            for (int shift = 0; shift < 32; shift += 8)
                d.largest = std::max(d.largest, std::abs(int((ra[x] >> shift) & 0xFF) - int((rb[x] >> shift) & 0xFF)));
        }
    }
    return d;
}

// The first pixel where two surfaces of one size differ, with both colours, the number of
// differing pixels and the rectangle around them; none when they are the same.
std::optional<std::string> firstDifference(const RenderSurface& a, const RenderSurface& b)
{
    std::optional<std::string> first;
    int64_t count = 0;
    int x0 = a.pixelWidth(), y0 = a.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(a.data() + ptrdiff_t(y) * a.stride());
        const auto* rb = reinterpret_cast<const uint32_t*>(b.data() + ptrdiff_t(y) * b.stride());
        for (int x = 0; x < a.pixelWidth(); ++x) {
            if (ra[x] == rb[x])
                continue;
            if (!first) {
                char text[96];
                std::snprintf(text, sizeof text, "first at pixel %d,%d: %08x kept, %08x afresh", x, y, ra[x], rb[x]);
                first = text;
            }
            ++count;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (first)
        *first += "; " + std::to_string(count) + " pixels differ within " + std::to_string(x0) + "," +
                  std::to_string(y0) + " to " + std::to_string(x1) + "," + std::to_string(y1);
    return first;
}

// "dir/name.png" -> "dir/name-afresh.png" (with `suffix` "afresh")
std::string besideShotPath(const std::string& path, const std::string& suffix)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + "-" + suffix + ".png";
    return path.substr(0, dot) + "-" + suffix + path.substr(dot);
}

// A program that takes screenshots keeps, from its start, the full picture of every copy reduced
// for display, so that its windows can also be drawn with the pictures as they were before they
// were reduced (RenderSurface::AfreshPictures::full).
[[maybe_unused]] const bool screenshotKeepsFullPictures = [] {
    keepPicturesReducedFrom(true);
    return true;
}();

// How many shots of this program were compared with their window drawn afresh, and how many were
// of a part of a window; told on the way out.
struct ShotCounts {
    int compared = 0;
    int alone = 0;
    // Shots that differ from their window drawn with the full pictures, their differing pixels and
    // the largest step of a channel.
    int reducedDiffer = 0;
    int64_t reducedPixels = 0;
    int reducedLargest = 0;
    ~ShotCounts()
    {
        if (compared + alone > 0)
            std::fprintf(stderr,
                         "screenshots: %d compared with the window drawn afresh, %d of a part of a window; %d differ "
                         "from the window drawn with the full pictures of its reduced pictures (%lld pixels, at most "
                         "%d steps)\n",
                         compared, alone, reducedDiffer, static_cast<long long>(reducedPixels), reducedLargest);
    }
};

ShotCounts& shotCounts()
{
    static ShotCounts counts;
    return counts;
}

// Compares the shot, at one pixel a point, with its approved picture (kit/testing/ApprovedPictures.h).
void approve(const RenderSurface& surface, const std::string& path)
{
    if (auto picture = atOnePixelAPoint(surface))
        expectApproved(*picture, approvedName(path));
}

} // namespace

bool screenshot(View& view, const std::string& path)
{
    // Endless animations (a pulsing dot) at their first frame: how far the clock moved since they
    // began depends on how the waits before the shot went, not on the screen.
    struct EndlessAtStart {
        EndlessAtStart() { drawEndlessAnimationsAtTheirStart(true); }
        ~EndlessAtStart() { drawEndlessAnimationsAtTheirStart(false); }
    } endlessAtStart;
    BlurView::updateLiveBlurs(); // as the screen would before drawing a frame
    view.layoutIfNeeded();
    Size size = view.bounds().size;
    if (size.width <= 0 || size.height <= 0)
        return false;
    if (view.layer().superlayer()) {
        // A part of a window: drawn alone, as no frame of a window draws it; nothing to compare.
        RenderSurface surface(size);
        surface.render(view, Color::clearColor());
        archive(surface, path);
        ++shotCounts().alone;
        const bool written = surface.writePNG(path);
        approve(surface, path);
        return written;
    }
    RenderSurface& kept = keptSurface(view.layer(), size);
    kept.render(view, Color::clearColor());
    RenderSurface afresh(size);
    afresh.renderAfresh(view, Color::clearColor());
    ++shotCounts().compared;
    if (auto first = firstDifference(kept, afresh)) {
        const std::string besidePath = besideShotPath(path, "afresh");
        afresh.writePNG(besidePath);
        ADD_FAILURE() << "The screenshot " << path << " differs from its window drawn afresh without kept drawings ("
                      << besidePath << "): " << *first;
    }
    RenderSurface full(size);
    full.renderAfresh(view, Color::clearColor(), RenderSurface::AfreshPictures::full);
    if (const ShotDifference d = difference(afresh, full); d.pixels > 0) {
        const std::string besidePath = besideShotPath(path, "full");
        full.writePNG(besidePath);
        auto& counts = shotCounts();
        ++counts.reducedDiffer;
        counts.reducedPixels += d.pixels;
        counts.reducedLargest = std::max(counts.reducedLargest, d.largest);
        std::fprintf(stderr,
                     "screenshot %s: %lld pixels differ from the window drawn with the full pictures its reduced "
                     "pictures were made from (%s), by at most %d steps\n",
                     path.c_str(), static_cast<long long>(d.pixels), besidePath.c_str(), d.largest);
    }
    archive(kept, path);
    const bool written = kept.writePNG(path);
    approve(kept, path);
    return written;
}

bool screenshot(const std::shared_ptr<View>& view, const std::string& path)
{
    return view && screenshot(*view, path);
}

} // namespace kit::testing
