/*
 * Holds the three texts of a topic's activity, empty by default.
 */
#pragma once

#include <cstdint>
#include <string>

// The activity attached to a topic.
struct ATForumsActivityModel {
    static constexpr const char* className = "ATForumsActivityModel";

    std::string title;
    std::string desc;
    // Kept as text; nothing here parses or checks the colour.
    std::string color;

    template <class Visitor> void fields(Visitor& v)
    {
        v("title", title);
        v("desc", desc);
        v("color", color);
    }
};
