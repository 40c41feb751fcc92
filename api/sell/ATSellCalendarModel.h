#pragma once

#include <cstdint>
#include <string>

// The release-calendar card of the news list and the guest page.
struct ATSellCalendarModel {
    static constexpr const char* className = "ATSellCalendarModel";

    std::string title;
    std::string about;
    std::string image;
    int32_t count = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("title", title);
        v("about", about);
        v("image", image);
        v("count", count);
    }
};
