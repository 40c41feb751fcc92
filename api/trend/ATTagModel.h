#pragma once

#include <cstdint>
#include <string>

// One tag placed on a picture; `x` and `y` are fractions (0 to 1) of the picture's width and
// height, `direction` 0 puts the label right of its dot, 1 left.
struct ATTagModel {
    static constexpr const char* className = "ATTagModel";

    int32_t tagId = 0;
    std::string tagName;
    double x = 0;
    double y = 0;
    int32_t direction = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("tagId", tagId);
        v("tagName", tagName);
        v("x", x);
        v("y", y);
        v("direction", direction);
    }
};
