#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATUsersStatusModel;

// One page of members found, paged by page number.
struct ATSearchUsersModel {
    static constexpr const char* className = "ATSearchUsersModel";

    std::vector<ATUsersStatusModel> list;
    int32_t pageCount = 0;
    int32_t page = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("pageCount", pageCount);
        v("page", page);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/users/ATUsersStatusModel.h"
