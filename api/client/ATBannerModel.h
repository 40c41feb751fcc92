#pragma once

#include <cstdint>
#include <string>

// A banner of the trends hot page; `key` names the destination kind, `val` its argument.
struct ATBannerModel {
    static constexpr const char* className = "ATBannerModel";

    int32_t bannerId = 0;
    std::string title;
    std::string url;
    int32_t key = 0;
    std::string val;

    template <class Visitor> void fields(Visitor& v)
    {
        v("bannerId", bannerId);
        v("title", title);
        v("url", url);
        v("key", key);
        v("val", val);
    }
};
