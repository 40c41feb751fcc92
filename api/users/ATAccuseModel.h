#pragma once

#include <cstdint>
#include <string>

// One report reason of the configuration document.
struct ATAccuseModel {
    static constexpr const char* className = "ATAccuseModel";

    int32_t accuseId = 0;
    std::string title;

    template <class Visitor> void fields(Visitor& v)
    {
        v("accuseId", accuseId);
        v("title", title);
    }
};
