/*
 * Describes one entrance in five plain fields that `fields` hands to a visitor by reference, so a
 * visitor can fill them as well as read them.
 */
#pragma once

#include <cstdint>
#include <string>

// One publishing entrance.
struct ATEntryModel {
    static constexpr const char* className = "ATEntryModel";

    int32_t entryId = 0;
    std::string title;
    std::string icon;
    std::string desc;
    std::string color;

    template <class Visitor> void fields(Visitor& v)
    {
        v("entryId", entryId);
        v("title", title);
        v("icon", icon);
        v("desc", desc);
        v("color", color);
    }
};
