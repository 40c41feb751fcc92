#include "kit/testing/Screenshot.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/base/Files.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Renderer.h"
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

} // namespace

bool screenshot(View& view, const std::string& path)
{
    BlurView::updateLiveBlurs(); // as the screen would before drawing a frame
    view.layoutIfNeeded();
    Size size = view.bounds().size;
    if (size.width <= 0 || size.height <= 0)
        return false;
    RenderSurface surface(size);
    surface.render(view, Color::clearColor());
    archive(surface, path);
    return surface.writePNG(path);
}

bool screenshot(const std::shared_ptr<View>& view, const std::string& path)
{
    return view && screenshot(*view, path);
}

} // namespace kit::testing
