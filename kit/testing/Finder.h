#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class View;
}

// Finding views in the windows (or under a root) for headless tests.
namespace kit::testing {

// The text a view shows: a label's text, a button's current title, a text field's text, a progress
// HUD's label (a toast); "" else.
std::string textOf(const kit::View& view);
// First visible match in the visible windows, topmost window first, depth first.
std::shared_ptr<kit::View> findViewByText(const std::string& text);
std::shared_ptr<kit::View> findViewByText(const std::shared_ptr<kit::View>& root, const std::string& text);
// Every visible match in the visible windows, topmost window first.
std::vector<std::shared_ptr<kit::View>> findViewsByText(const std::string& text);
std::shared_ptr<kit::View> findViewByIdentifier(const std::string& identifier);
std::shared_ptr<kit::View> findViewByIdentifier(const std::shared_ptr<kit::View>& root, const std::string& identifier);
std::vector<std::shared_ptr<kit::View>> findViews(const std::shared_ptr<kit::View>& root,
                                                  const std::function<bool(const kit::View&)>& match);
template <class T> std::vector<std::shared_ptr<T>> findViewsOfClass(const std::shared_ptr<kit::View>& root)
{
    std::vector<std::shared_ptr<T>> out;
    for (auto& v : findViews(root, [](const kit::View& v) { return dynamic_cast<const T*>(&v) != nullptr; }))
        out.push_back(std::dynamic_pointer_cast<T>(v));
    return out;
}
// One line per view: indentation, class, frame, text or identifier, and "hidden".
std::string viewTree(const std::shared_ptr<kit::View>& root);

} // namespace kit::testing
