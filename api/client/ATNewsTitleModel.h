/*
 * Pairs a news category's id with its display name; ATInitModel carries a list of these as
 * newsTitle.
 */
#pragma once

#include <cstdint>
#include <string>

// A news category tab.
struct ATNewsTitleModel {
    static constexpr const char* className = "ATNewsTitleModel";

    int32_t newsTitleId = 0;
    std::string newsTitleName;

    template <class Visitor> void fields(Visitor& v)
    {
        v("newsTitleId", newsTitleId);
        v("newsTitleName", newsTitleName);
    }
};
