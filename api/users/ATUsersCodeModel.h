/*
 * Holds the invite code data and lists its JSON keys once in fields, where a visitor gets each
 * member by reference.
 */
#pragma once

#include <cstdint>
#include <string>

// The member's invite code page.
struct ATUsersCodeModel {
    static constexpr const char* className = "ATUsersCodeModel";

    std::string describe;
    int32_t type = 0;
    std::string unionId;
    std::string img;

    template <class Visitor> void fields(Visitor& v)
    {
        v("describe", describe);
        v("type", type);
        v("unionId", unionId);
        v("img", img);
    }
};
