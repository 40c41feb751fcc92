#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATKolModel;
struct ATGiftModel;

// One page of consulting reports.
struct ATSolveListModel {
    static constexpr const char* className = "ATSolveListModel";

    std::vector<ATKolModel> lists;
    std::string lastId;
    std::vector<ATGiftModel> rewardGift;

    template <class Visitor> void fields(Visitor& v)
    {
        v("lists", lists);
        v("lastId", lastId);
        v("rewardGift", rewardGift);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/room/ATGiftModel.h"
#include "api/users/ATKolModel.h"
