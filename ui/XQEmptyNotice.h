#pragma once

#include <memory>
#include <string>

#include "kit/graphics/Geometry.h"

namespace kit {
class Label;
class View;
} // namespace kit

// What an empty list shows: the empty-box picture, `pictureOffset` points from the middle, and a
// grey line of text under it, in a view of `bounds` that follows its superview's size and starts
// hidden. The label is handed out for what a screen places under it.
struct XQEmptyNotice {
    std::shared_ptr<kit::View> view;
    std::shared_ptr<kit::Label> label;
};
XQEmptyNotice makeEmptyNotice(const kit::Rect& bounds, const std::string& text, double pictureOffset);
