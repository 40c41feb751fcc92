/*
 * Works out how many device pixels an image view gives its picture, and counts the pictures shown
 * without that knowledge. displayBoxOf answers from the content mode, the bounds and the
 * transforms up the superview chain. When it gives none, noteShownWhole builds a line from the
 * same conditions and counts under it; the caller keeps that line for noteReducedOnceSized, so
 * both counts land in one row of the memory report.
 */
#include "kit/ui/ImageDisplay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <typeinfo>

#include "kit/base/MemoryPressure.h"
#include "kit/base/Text.h"
#include "kit/ui/Screen.h"

namespace kit {

namespace {

bool isScaling(ContentMode mode)
{
    return mode == ContentMode::scaleToFill || mode == ContentMode::scaleAspectFit ||
           mode == ContentMode::scaleAspectFill;
}

bool isTurnedOrScaled(const View& view)
{
    for (const View* v = &view; v; v = v->superview().get()) {
        // One transform anywhere up the chain is enough, since bounds times screen scale then no
        // longer gives the pixels covered.
        if (!v->layer().transform().isIdentity())
            return true;
    }
    return false;
}

// The account's line of a view: why it has no box, its root and its nearest cell.
std::string wholePictureKey(const ImageView& view)
{
    // The first reason that applies wins; "not laid out" is what remains once the mode scales and
    // no transform is found.
    const char* reason = !isScaling(view.contentMode()) ? "content mode not scaling"
                         : isTurnedOrScaled(view)       ? "turned or scaled above"
                                                        : "not laid out";
    std::string cell;
    const View* root = &view;
    for (const View* v = &view; v; v = v->superview().get()) {
        root = v;
        const std::string name = typeName(typeid(*v));
        // The walk goes upwards, so the first match is the nearest cell. A class called just
        // "Cell" does not count, as the name must be longer than the suffix.
        if (cell.empty() && name.size() > 4 && name.compare(name.size() - 4, 4, "Cell") == 0)
            cell = name;
    }
    return std::string(reason) + " | root " + typeName(typeid(*root)) + (cell.empty() ? "" : " | cell " + cell);
}

struct WholePictures {
    std::mutex mutex;
    // shown whole, reduced once sized
    std::map<std::string, std::pair<uint64_t, uint64_t>> counts;
};

WholePictures& wholePictures()
{
    static auto* account = new WholePictures(); // never destroyed: the report may run at exit
    // The static's initializer registers the section once, on first use. The section's function
    // calls wholePictures() again, so it must not run until this initialization has finished.
    static const bool reported = [] {
        memory::addReportedSection("pictures shown whole for want of a display box", [] {
            auto& account = wholePictures();
            std::lock_guard lock(account.mutex);
            std::string out;
            char line[768];
            for (const auto& [key, counts] : account.counts) {
                std::snprintf(line, sizeof line, "%8llu shown whole %8llu reduced once sized  %s\n",
                              static_cast<unsigned long long>(counts.first),
                              static_cast<unsigned long long>(counts.second), key.c_str());
                out += line;
            }
            return out.empty() ? std::string("(none)\n") : out;
        });
        return true;
    }();
    (void)reported;
    return *account;
}

} // namespace

std::string noteShownWhole(const ImageView& view)
{
    std::string line = wholePictureKey(view);
    auto& account = wholePictures();
    std::lock_guard lock(account.mutex);
    // A new line starts with both counts at zero.
    ++account.counts[line].first;
    return line;
}

void noteReducedOnceSized(const std::string& line)
{
    auto& account = wholePictures();
    std::lock_guard lock(account.mutex);
    // Needs the exact line noteShownWhole returned; the view's present state may give another,
    // which would open a separate row.
    ++account.counts[line].second;
}

std::optional<DisplayBox> displayBoxOf(const ImageView& view)
{
    return displayBoxOf(view, view.contentMode());
}

std::optional<DisplayBox> displayBoxOf(const ImageView& view, ContentMode mode)
{
    DisplayBox box;
    switch (mode) {
    case ContentMode::scaleToFill: box.fit = DisplayBox::Fit::stretch; break;
    case ContentMode::scaleAspectFit: box.fit = DisplayBox::Fit::aspectFit; break;
    case ContentMode::scaleAspectFill: box.fit = DisplayBox::Fit::aspectFill; break;
    default: return std::nullopt;
    }
    const Rect bounds = view.bounds();
    const double scale = Screen::mainScreen().scale();
    box.width = bounds.width() * scale;
    box.height = bounds.height() * scale;
    // Bounds of 100 by 50 at scale 2 give 200 by 100, while a width of 0.4 gives 0.8, less than
    // one pixel, and so no box.
    if (!std::isfinite(box.width) || !std::isfinite(box.height) || box.width < 1 || box.height < 1)
        return std::nullopt;
    if (isTurnedOrScaled(view))
        return std::nullopt;
    return box;
}

} // namespace kit
