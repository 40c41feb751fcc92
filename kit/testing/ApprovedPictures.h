#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kit {
class Image;
class RenderSurface;
} // namespace kit

namespace kit::testing {

// Approved pictures: every screenshot a test takes is compared, at one pixel a point, with the
// picture a person approved, kept in the source tree (tests/approved/NAME.png). NAME is the shot's
// path inside the build folder without "tests/" and ".png" ("Controller/Login/register"). A shot
// written elsewhere (a test's temporary folder: pictures a test makes to read back) is not compared.
//
// A pixel counts as changed when a channel (premultiplied) differs by more than kChangedStep; a
// picture differs when more than kChangedPixelsAllowed pixels changed, or when its size changed.
// A picture that differs, or has no approved picture yet, fails the test and is written, with a
// difference picture beside it (NAME-diff.png: the approved picture faded, changed pixels red), into
// the build folder's approved-new/ ; `make approve` copies those over the approved ones. A picture
// that matches removes what an earlier run left there for it.
inline constexpr int kChangedStep = 12;
inline constexpr int64_t kChangedPixelsAllowed = 20;

struct ApprovalOutcome {
    enum class Kind { matches, differs, sizeChanged, missing, unreadable };
    Kind kind = Kind::matches;
    int64_t changedPixels = 0;
    int largestStep = 0;
    // What went wrong, with the paths of the pictures written; empty when it matches.
    std::string message;
    bool matches() const { return kind == Kind::matches; }
};

// Where the approved pictures are and where new ones go; the build sets both.
struct ApprovalFolders {
    std::string approved;
    std::string pending;
};
ApprovalFolders defaultApprovalFolders();

// The stable name of a shot written at `shotPath` (see above); empty for a shot outside the build
// folder ($KIV_SHOTS_ROOT, else the build's).
std::string approvedName(const std::string& shotPath);

// The picture at one pixel a point: whole scales are averaged over each point's square of pixels,
// other scales take the pixel under the point's centre.
std::shared_ptr<Image> atOnePixelAPoint(const RenderSurface& surface);
std::shared_ptr<Image> atOnePixelAPoint(const Image& picture, double scale);

// Compares a picture at one pixel a point with the approved picture of `name`, writing the new and
// difference pictures when it does not match. No test failure is raised here.
ApprovalOutcome compareWithApproved(const Image& picture, const std::string& name, const ApprovalFolders& folders);

// The same with the build's folders, adding a test failure when the picture does not match, unless
// the approved folder's unsettled.txt lists the name (a screen whose picture still changes from run
// to run: told on the error stream, not failed).
bool expectApproved(const Image& picture, const std::string& name);

} // namespace kit::testing
