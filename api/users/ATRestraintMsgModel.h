/*
 * Carries one condition as two texts and two integers; isAllow starts at 0, so it reads 0 until a
 * visitor writes it.
 */
#pragma once

#include <cstdint>
#include <string>

// One condition of a restraint answer.
struct ATRestraintMsgModel {
    static constexpr const char* className = "ATRestraintMsgModel";

    std::string msg;
    int32_t isAllow = 0;
    int32_t type = 0;
    std::string title;

    template <class Visitor> void fields(Visitor& v)
    {
        v("msg", msg);
        v("isAllow", isAllow);
        v("type", type);
        v("title", title);
    }
};
