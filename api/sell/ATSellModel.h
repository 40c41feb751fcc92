/*
 * Holds one release as the calendar and detail pages receive it, and walks its members by name.
 * ATSellListModel keeps these in two lists, and ATSellDetailModel holds a single one.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One release of the release calendar.
struct ATSellModel {
    static constexpr const char* className = "ATSellModel";

    int32_t sellId = 0;
    std::string title;
    // A list of strings, while ATSellCalendarModel has a single string under the same name.
    std::vector<std::string> image;
    // Kept as text, so it must be parsed before any arithmetic.
    std::string price;
    std::string address;
    std::string sellTime;
    std::string formatTime;
    std::string month;
    std::string day;
    std::string week;
    std::string barCode;
    std::string about;
    int32_t remind = 0;
    std::string color;
    int32_t replyCount = 0;
    std::string clock;
    std::string clock1;
    std::string clock2;

    template <class Visitor> void fields(Visitor& v)
    {
        // Each key equals its member's name; keep the two in step when renaming.
        v("sellId", sellId);
        v("title", title);
        v("image", image);
        v("price", price);
        v("address", address);
        v("sellTime", sellTime);
        v("formatTime", formatTime);
        v("month", month);
        v("day", day);
        v("week", week);
        v("barCode", barCode);
        v("about", about);
        v("remind", remind);
        v("color", color);
        v("replyCount", replyCount);
        v("clock", clock);
        v("clock1", clock1);
        v("clock2", clock2);
    }
};
