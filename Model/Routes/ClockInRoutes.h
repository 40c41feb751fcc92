#pragma once

#include <cstdint>

#include "api/clockIn/ATClockInModel.h"

// The clock-in screens other features open (core/ScreenRouter.h).

// A clock-in's main page: for a clock-in record ("clockInModel"), or for a bare id ("clockInId":
// reminders, pushes, banners and links) when no record with an id is given.
struct XQClockInMainRoute {
    static constexpr const char* className = "XQClockInMainViewController";
    ATClockInModel clockInModel;
    int64_t clockInId = 0;

    template <class V> void fields(V& v)
    {
        v("clockInModel", clockInModel);
        v("clockInId", clockInId);
    }
};

// "全部版块", every clock-in.
struct XQClockInListRoute {
    static constexpr const char* className = "XQClockInListViewController";

    template <class V> void fields(V&) {}
};
