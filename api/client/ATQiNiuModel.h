#pragma once

#include <string>

// An object-storage upload grant; an uploaded object's address is domain + "/" + key.
struct ATQiNiuModel {
    static constexpr const char* className = "ATQiNiuModel";

    std::string qiNiuToken;
    std::string domain;

    template <class Visitor> void fields(Visitor& v)
    {
        v("qiNiuToken", qiNiuToken);
        v("domain", domain);
    }
};
