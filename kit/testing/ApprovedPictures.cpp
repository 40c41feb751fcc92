/*
 * Checks test screenshots against approved pictures and leaves the evidence of a mismatch on disk.
 * expectApproved takes a picture already reduced by atOnePixelAPoint and a name in the form
 * approvedName gives, finds the folders and passes all to compareWithApproved, which classifies
 * the picture and writes or clears the pending files. The outcome then becomes a test failure, or
 * a line on the error stream for a listed name. The unsettled lists are the only state kept
 * between calls.
 */
#include "kit/testing/ApprovedPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include "kit/base/Files.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Renderer.h"

#ifndef KIV_APPROVED_DIR
// With an empty folder here and none in the environment, expectApproved passes every picture
// without comparing it.
#define KIV_APPROVED_DIR ""
#endif
#ifndef KIV_APPROVAL_PENDING_DIR
#define KIV_APPROVAL_PENDING_DIR ""
#endif
#ifndef KIV_SHOTS_ROOT
#define KIV_SHOTS_ROOT ""
#endif

namespace kit::testing {

namespace {

std::shared_ptr<Image> reduce(const uint8_t* data, int width, int height, int stride, double scale)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const int whole = static_cast<int>(std::lround(scale));
    // Scale 2.0 takes the averaging path; 1.5 rounds to 2, lies 0.5 away from it and is sampled
    // instead. When averaging, a remainder is dropped: 101 pixels at scale 2 give 50, so no square
    // reaches past the edge.
    const bool boxes = whole >= 1 && std::abs(scale - whole) < 1e-9;
    const int w = boxes ? width / whole : static_cast<int>(std::lround(width / scale));
    const int h = boxes ? height / whole : static_cast<int>(std::lround(height / scale));
    if (w <= 0 || h <= 0)
        return nullptr;
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    auto pixel = [&](int x, int y) {
        // The stride is in bytes, so the row offset is added before the cast to 32-bit pixels; x
        // then counts pixels.
        return reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride)[x];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!boxes) {
                // The clamp matters when the size was rounded up: 3 pixels at scale 1.2 give 2.5,
                // hence 3 columns, and the last centre, 2.5 * 1.2 = 3, lies one past column 2.
                const int sx = std::min(width - 1, static_cast<int>((x + 0.5) * scale));
                const int sy = std::min(height - 1, static_cast<int>((y + 0.5) * scale));
                out[size_t(y) * w + x] = pixel(sx, sy);
                continue;
            }
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < whole; ++dy)
                for (int dx = 0; dx < whole; ++dx) {
                    const uint32_t p = pixel(x * whole + dx, y * whole + dy);
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (p >> (8 * c)) & 0xFF;
                }
            const unsigned n = unsigned(whole * whole);
            uint32_t p = 0;
            // Adding half of n rounds to nearest: 10, 11, 11, 11 sum to 43, and (43 + 2) / 4 gives
            // 11 where plain division gives 10. An average never exceeds 255, so no channel spills
            // into the next.
            for (int c = 0; c < 4; ++c)
                p |= ((sum[c] + n / 2) / n) << (8 * c);
            out[size_t(y) * w + x] = p;
        }
    }
    return Image::fromPixels(w, h, std::move(out), 1);
}

// The largest difference in any one of the four channels, alpha included, from 0 to 255. Channels
// become int before the subtraction, as an unsigned one would wrap. 0xFF102030 against 0xFF182030
// gives 8, which is within kChangedStep.
int step(uint32_t a, uint32_t b)
{
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return largest;
}

// The approved picture faded towards white, with the changed pixels in red.
std::shared_ptr<Image> differencePicture(const Image& approved, const Image& picture)
{
    // Both pictures must have the same size, because one index runs through both;
    // compareWithApproved asks for this picture only after checking that.
    const int w = picture.pixelWidth(), h = picture.pixelHeight();
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    const uint32_t* a = approved.pixels();
    const uint32_t* b = picture.pixels();
    for (size_t i = 0; i < out.size(); ++i) {
        // The same test as the count in compareWithApproved, so the red pixels are exactly the
        // counted ones.
        if (step(a[i], b[i]) > kChangedStep) {
            out[i] = 0xFFFF0000u;
            continue;
        }
        const uint32_t p = a[i];
        const unsigned alpha = p >> 24;
        uint32_t faded = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            // Straight colour over white, then three quarters of the way to white.
            const unsigned premultiplied = (p >> shift) & 0xFF;
            // Premultiplied colour over white only needs the uncovered part of white added: a
            // fully transparent pixel gives 0 + 255, plain white. The next line fades it, so
            // opaque black becomes (0 + 765) / 4 = 191 and white stays 255.
            const unsigned over = premultiplied + (255 - alpha);
            faded |= (std::min(255u, over) + 3 * 255) / 4 << shift;
        }
        out[i] = faded;
    }
    return Image::fromPixels(w, h, std::move(out), 1);
}

// The name may hold slashes, so the path can lie in subfolders that do not exist yet; writeInto
// makes them.
std::string pendingPath(const ApprovalFolders& folders, const std::string& name, const char* suffix)
{
    return files::join(folders.pending, name + suffix + ".png");
}

bool writeInto(const Image& picture, const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        files::makeFolders(path.substr(0, slash), 0755);
    return picture.writePNG(path);
}

} // namespace

ApprovalFolders defaultApprovalFolders()
{
    ApprovalFolders folders{KIV_APPROVED_DIR, KIV_APPROVAL_PENDING_DIR};
    // The environment wins over the folder built in; a variable that is set but empty counts as
    // not set.
    if (const char* approved = std::getenv("KIV_APPROVED_DIR"); approved && *approved)
        folders.approved = approved;
    if (const char* pending = std::getenv("KIV_APPROVAL_PENDING_DIR"); pending && *pending)
        folders.pending = pending;
    return folders;
}

std::string approvedName(const std::string& shotPath)
{
    std::string name = shotPath;
    std::string root = KIV_SHOTS_ROOT;
    if (const char* given = std::getenv("KIV_SHOTS_ROOT"); given && *given)
        root = given;
    // The root loses its trailing slashes because the test below expects the separator right after
    // it.
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    while (name.find("//") != std::string::npos)
        name.erase(name.find("//"), 1);
    // Checking for the slash keeps a sibling out: with root "/build", "/build2/a.png" shares the
    // prefix but is not inside.
    if (root.empty() || name.size() <= root.size() + 1 || name.compare(0, root.size(), root) != 0 ||
        name[root.size()] != '/')
        return {};
    // With root "/build", "/build/tests/Login/a.png" becomes "tests/Login/a.png", then
    // "Login/a.png", then "Login/a".
    name.erase(0, root.size() + 1);
    if (name.starts_with("tests/"))
        name.erase(0, 6);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        name.resize(name.size() - 4);
    return name;
}

std::shared_ptr<Image> atOnePixelAPoint(const RenderSurface& surface)
{
    return reduce(surface.data(), surface.pixelWidth(), surface.pixelHeight(), surface.stride(), surface.scale());
}

std::shared_ptr<Image> atOnePixelAPoint(const Image& picture, double scale)
{
    // An Image's pixels are read as rows without padding, four bytes a pixel, hence this stride.
    return reduce(reinterpret_cast<const uint8_t*>(picture.pixels()), picture.pixelWidth(), picture.pixelHeight(),
                  picture.pixelWidth() * 4, scale);
}

ApprovalOutcome compareWithApproved(const Image& picture, const std::string& name, const ApprovalFolders& folders)
{
    using Kind = ApprovalOutcome::Kind;
    ApprovalOutcome outcome;
    const std::string approvedPath = files::join(folders.approved, name + ".png");
    const std::string newPath = pendingPath(folders, name, "");
    const std::string diffPath = pendingPath(folders, name, "-diff");
    // Existence is asked separately so that a null picture can be told apart: no file means
    // missing, a file that does not load means unreadable.
    std::shared_ptr<Image> approved = files::exists(approvedPath) ? Image::fromFile(approvedPath) : nullptr;
    if (!files::exists(approvedPath)) {
        outcome.kind = Kind::missing;
        outcome.message = "no approved picture " + approvedPath;
    } else if (!approved) {
        outcome.kind = Kind::unreadable;
        outcome.message = "the approved picture " + approvedPath + " cannot be read";
    } else if (approved->pixelWidth() != picture.pixelWidth() || approved->pixelHeight() != picture.pixelHeight()) {
        outcome.kind = Kind::sizeChanged;
        outcome.message = "the size changed from " + std::to_string(approved->pixelWidth()) + "x" +
                          std::to_string(approved->pixelHeight()) + " (" + approvedPath + ") to " +
                          std::to_string(picture.pixelWidth()) + "x" + std::to_string(picture.pixelHeight());
    } else {
        const uint32_t* a = approved->pixels();
        const uint32_t* b = picture.pixels();
        const size_t count = size_t(picture.pixelWidth()) * size_t(picture.pixelHeight());
        // The loop does not stop at the limit, so the message can give the full count. largestStep
        // is recorded even for a picture that matches.
        for (size_t i = 0; i < count; ++i) {
            const int s = step(a[i], b[i]);
            outcome.largestStep = std::max(outcome.largestStep, s);
            outcome.changedPixels += s > kChangedStep;
        }
        // Exactly kChangedPixelsAllowed changed pixels, 20, still match; 21 do not.
        if (outcome.changedPixels > kChangedPixelsAllowed) {
            outcome.kind = Kind::differs;
            outcome.message = std::to_string(outcome.changedPixels) + " pixels changed from " + approvedPath +
                              " (at most " + std::to_string(kChangedPixelsAllowed) + " may)";
        }
    }
    if (outcome.matches()) {
        files::remove(newPath);
        files::remove(diffPath);
        return outcome;
    }
    writeInto(picture, newPath);
    outcome.message += "; the new picture is " + newPath;
    // Only a picture that differs has an approved one of equal size to draw over, so the kind is
    // tested before the pointer is used. In the other cases a difference picture from an earlier
    // run would mislead, and it is removed.
    if (outcome.kind == Kind::differs && writeInto(*differencePicture(*approved, picture), diffPath))
        outcome.message += ", the changes in red in " + diffPath;
    else
        files::remove(diffPath);
    return outcome;
}

// The shots listed in the approved folder's unsettled.txt ("NAME  why", one a line, # for a note):
// screens whose picture still changes from run to run. They are compared and written like any
// other, but a difference is only told, not a failure.
static bool isUnsettled(const ApprovalFolders& folders, const std::string& name)
{
    static std::mutex mutex;
    // Keyed by approved folder and read once per process: a later edit of the file is not seen
    // until the next run. A file that cannot be read gives an empty list, which is kept too.
    static std::map<std::string, std::set<std::string>> lists;
    std::lock_guard lock(mutex);
    auto it = lists.find(folders.approved);
    if (it == lists.end()) {
        std::set<std::string> names;
        std::istringstream text(files::read(files::join(folders.approved, "unsettled.txt")).value_or(""));
        for (std::string line; std::getline(text, line);) {
            std::istringstream words(line);
            std::string first;
            // Only the first word counts, the rest being the reason. A blank line yields no word
            // and is skipped.
            if (words >> first && first[0] != '#')
                names.insert(first);
        }
        it = lists.emplace(folders.approved, std::move(names)).first;
    }
    return it->second.count(name) > 0;
}

bool expectApproved(const Image& picture, const std::string& name)
{
    const ApprovalFolders folders = defaultApprovalFolders();
    if (name.empty() || folders.approved.empty() || folders.pending.empty())
        return true; // a picture outside the build folder, or a build that keeps no approved pictures
    const ApprovalOutcome outcome = compareWithApproved(picture, name, folders);
    // The comparison has already written the pending pictures by now, so an unsettled name still
    // leaves them to look at.
    if (!outcome.matches() && isUnsettled(folders, name)) {
        std::fprintf(stderr, "unsettled picture %s (tests/approved/unsettled.txt): %s\n", name.c_str(),
                     outcome.message.c_str());
        return true;
    }
    // ADD_FAILURE does not end the test, so the caller goes on and can use the returned value.
    if (!outcome.matches())
        ADD_FAILURE() << "The picture " << name << " is not the approved one: " << outcome.message
                      << " (look at it; `make approve` takes it)";
    return outcome.matches();
}

} // namespace kit::testing
