#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/clockIn/ATClockInModel.h"
#include "api/clockIn/ATClockInUsersModel.h"

struct ATTrendCoterieModel;

// The page of one clock-in: the clock-in, its ranking head and its check-in records.
struct ATClockInDetailModel {
    static constexpr const char* className = "ATClockInDetailModel";

    ATClockInModel detail;
    std::vector<ATClockInUsersModel> top;
    ATClockInUsersModel my;
    std::vector<ATTrendCoterieModel> list;
    std::vector<ATTrendCoterieModel> hotList;
    std::vector<ATTrendCoterieModel> shortList;
    std::string lastId;
    int32_t isClockIn = 0;
    int32_t isAttend = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("detail", detail);
        v("top", top);
        v("my", my);
        v("list", list);
        v("hotList", hotList);
        v("shortList", shortList);
        v("lastId", lastId);
        v("isClockIn", isClockIn);
        v("isAttend", isAttend);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATTrendCoterieModel.h"
