#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/clockIn/ATClockInUsersModel.h"

// One page of a clock-in's ranking with the logged-in member's own standing.
struct ATClockInTopModel {
    static constexpr const char* className = "ATClockInTopModel";

    std::vector<ATClockInUsersModel> list;
    ATClockInUsersModel my;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("my", my);
        v("lastId", lastId);
    }
};
