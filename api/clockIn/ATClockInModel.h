/*
 * Describes one clock-in as plain data that starts out zero or empty, and offers it to a visitor
 * member by member.
 */
#pragma once

#include <cstdint>
#include <string>

// One clock-in challenge.
struct ATClockInModel {
    static constexpr const char* className = "ATClockInModel";

    int32_t clockInId = 0;
    std::string title;
    int32_t total = 0;
    int32_t num = 0;
    int32_t remind = 0;
    // Kept as an integer like the other numbers here, so it is 0 and not false until a visitor
    // sets it.
    int32_t isImg = 0;
    std::string icon;
    int32_t usersTotal = 0;
    std::string about;
    std::string cover;
    std::string backgroundImage;
    std::string hint;
    int32_t currentClockIn = 0;

    // The thirteen members are visited in declaration order. A member added above but not here
    // would stay at its default, whatever data a visitor holds.
    template <class Visitor> void fields(Visitor& v)
    {
        v("clockInId", clockInId);
        v("title", title);
        v("total", total);
        v("num", num);
        v("remind", remind);
        v("isImg", isImg);
        v("icon", icon);
        v("usersTotal", usersTotal);
        v("about", about);
        v("cover", cover);
        v("backgroundImage", backgroundImage);
        v("hint", hint);
        v("currentClockIn", currentClockIn);
    }
};
