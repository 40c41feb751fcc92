/*
 * Holds a title, an image and a count, starting empty or zero, and shows them by name to a
 * visitor.
 */
#pragma once

#include <cstdint>
#include <string>

// The identify entrance of the news list.
struct ATEntryIdentifyModel {
    static constexpr const char* className = "ATEntryIdentifyModel";

    std::string title;
    std::string image;
    int32_t count = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("title", title);
        v("image", image);
        v("count", count);
    }
};
