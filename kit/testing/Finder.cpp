/*
 * Searches view trees depth first for views that satisfy a predicate, and prints a tree as text
 * for diagnosis. Each search ends in findViews, which collects a parent before its children, so
 * the front of its result is the outermost match of the first matching branch. The searches
 * without a root go through the visible windows from the back of the list and also demand that the
 * match and its ancestors can be seen. Those given a root skip that check and find hidden views
 * too.
 */
#include "kit/testing/Finder.h"

#include <cstdio>
#include <typeinfo>

#include "kit/base/Text.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

namespace kit::testing {

// The casts accept subclasses of these controls too. Other views give an empty string, so a search
// for empty text matches plain containers as well.
std::string textOf(const View& view)
{
    if (auto* label = dynamic_cast<const Label*>(&view))
        return label->text();
    if (auto* button = dynamic_cast<const Button*>(&view))
        return button->currentTitle().value_or("");
    if (auto* field = dynamic_cast<const TextField*>(&view))
        return field->text();
    // A toast: the HUD draws its text itself.
    if (auto* hud = dynamic_cast<const ProgressHUD*>(&view))
        return hud->labelText();
    return "";
}

namespace {

// Each alpha is tested by itself, not multiplied down the tree: a view at 0.05 inside a parent at
// 0.05 counts as visible, although their product is 0.0025.
bool visibleInTree(const View& v)
{
    for (const View* p = &v; p; p = p->superview().get())
        if (p->isHidden() || p->alpha() < 0.01)
            return false;
    return true;
}

void walk(const std::shared_ptr<View>& v, const std::function<bool(const View&)>& match,
          std::vector<std::shared_ptr<View>>& out)
{
    if (match(*v))
        out.push_back(v);
    for (const auto& s : v->subviews())
        walk(s, match, out);
}

std::shared_ptr<View> first(const std::function<bool(const View&)>& match)
{
    auto windows = Window::visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        // Visibility belongs inside the predicate: a hidden match is then passed over and the
        // search goes on to later views and lower windows. The climb to the root runs just for
        // views that already match.
        auto found = findViews(*it, [&](const View& v) { return match(v) && visibleInTree(v); });
        if (!found.empty())
            return found.front();
    }
    return nullptr;
}

std::string className(const View& v)
{
    // Through a reference to a polymorphic type, typeid gives the class of the object itself, so a
    // subclass is named and not View.
    return typeName(typeid(v));
}

void describe(const View& v, int depth, std::string& out)
{
    // Four %g numbers take at most 13 characters each, as in -1.23457e+100; with the 7 of
    // punctuation that is 59, well within the buffer.
    char frame[128];
    Rect f = v.frame();
    std::snprintf(frame, sizeof frame, " (%g %g; %g %g)", f.x(), f.y(), f.width(), f.height());
    out += std::string(size_t(depth) * 2, ' ') + className(v) + frame;
    if (auto t = textOf(v); !t.empty())
        out += " \"" + t + "\"";
    if (!v.accessibilityIdentifier().empty())
        out += " #" + v.accessibilityIdentifier();
    if (v.isHidden())
        out += " hidden";
    out += "\n";
    for (const auto& s : v.subviews())
        describe(*s, depth + 1, out);
}

} // namespace

std::vector<std::shared_ptr<View>> findViews(const std::shared_ptr<View>& root,
                                             const std::function<bool(const View&)>& match)
{
    std::vector<std::shared_ptr<View>> out;
    if (root)
        walk(root, match, out);
    return out;
}

std::shared_ptr<View> findViewByText(const std::string& text)
{
    return first([&](const View& v) { return textOf(v) == text; });
}

std::vector<std::shared_ptr<View>> findViewsByText(const std::string& text)
{
    std::vector<std::shared_ptr<View>> all;
    auto windows = Window::visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto found = findViews(*it, [&](const View& v) { return textOf(v) == text && visibleInTree(v); });
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

// A null root gives an empty list from findViews, and so null here.
std::shared_ptr<View> findViewByText(const std::shared_ptr<View>& root, const std::string& text)
{
    auto found = findViews(root, [&](const View& v) { return textOf(v) == text; });
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<View> findViewByIdentifier(const std::string& identifier)
{
    return first([&](const View& v) { return v.accessibilityIdentifier() == identifier; });
}

std::shared_ptr<View> findViewByIdentifier(const std::shared_ptr<View>& root, const std::string& identifier)
{
    auto found = findViews(root, [&](const View& v) { return v.accessibilityIdentifier() == identifier; });
    return found.empty() ? nullptr : found.front();
}

std::string viewTree(const std::shared_ptr<View>& root)
{
    std::string out;
    if (root)
        describe(*root, 0, out);
    return out;
}

} // namespace kit::testing
