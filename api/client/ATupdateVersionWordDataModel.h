/*
 * Carries a title and a summary as plain text, both empty by default, and offers them to a visitor
 * by key.
 */
#pragma once

#include <string>

struct ATupdateVersionWordDataModel {
    static constexpr const char* className = "ATupdateVersionWordDataModel";

    std::string title;
    std::string summary;

    template <class Visitor> void fields(Visitor& v)
    {
        v("title", title);
        v("summary", summary);
    }
};
