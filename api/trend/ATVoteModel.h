#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATVoteOptionModel;

// The vote of a trend; `elect` is the option the member chose, 0 before voting.
struct ATVoteModel {
    static constexpr const char* className = "ATVoteModel";

    int32_t voteId = 0;
    int32_t count = 0;
    int32_t radio = 0;
    int32_t isClose = 0;
    std::vector<ATVoteOptionModel> option;
    int32_t elect = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("voteId", voteId);
        v("count", count);
        v("radio", radio);
        v("isClose", isClose);
        v("option", option);
        v("elect", elect);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATVoteOptionModel.h"
