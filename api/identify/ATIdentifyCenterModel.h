#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATUsersModel;
struct ATIdentifyModel;

// One page of the identify home.
struct ATIdentifyCenterModel {
    static constexpr const char* className = "ATIdentifyCenterModel";

    std::vector<ATUsersModel> recommend;
    std::vector<ATIdentifyModel> list;
    std::string lastId;
    int32_t isExpert = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("recommend", recommend);
        v("list", list);
        v("lastId", lastId);
        v("isExpert", isExpert);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/identify/ATIdentifyModel.h"
#include "api/users/ATUsersModel.h"
