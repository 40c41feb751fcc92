#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATUsersNoticeModel;

// One page of official notices.
struct ATNoticeOfficialsListModel {
    static constexpr const char* className = "ATNoticeOfficialsListModel";

    std::vector<ATUsersNoticeModel> list;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/users/ATUsersNoticeModel.h"
