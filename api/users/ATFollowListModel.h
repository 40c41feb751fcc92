#pragma once

#include <string>
#include <vector>

#include "api/users/ATUsersStatusModel.h"

// One page of members with follow state.
struct ATFollowListModel {
    static constexpr const char* className = "ATFollowListModel";

    std::vector<ATUsersStatusModel> unReadList; // new followers not yet seen
    std::vector<ATUsersStatusModel> list;
    std::string lastId; // paging cursor

    template <class Visitor> void fields(Visitor& v)
    {
        v("unReadList", unReadList);
        v("list", list);
        v("lastId", lastId);
    }
};
