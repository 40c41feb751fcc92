#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATIdentifyModel;

// A member's identify requests and the ones they took part in.
struct ATMyIdentifyModel {
    static constexpr const char* className = "ATMyIdentifyModel";

    std::vector<ATIdentifyModel> identify;
    std::vector<ATIdentifyModel> attend;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("identify", identify);
        v("attend", attend);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/identify/ATIdentifyModel.h"
