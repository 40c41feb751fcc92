#pragma once

#include <cstdint>

#include "api/users/ATUsersModel.h"

// A member with the viewer's relation to it.
struct ATUsersStatusModel {
    static constexpr const char* className = "ATUsersStatusModel";

    ATUsersModel userInfo;
    int32_t isFollow = 0;   // 0 not following, 1 following, 2 following each other
    int32_t isSelected = 0; // not sent by the server; the mention picker keeps its selection here

    template <class Visitor> void fields(Visitor& v)
    {
        v("userInfo", userInfo);
        v("isFollow", isFollow);
        v("isSelected", isSelected);
    }
};
